// Small fakes shared by the settings tests.
#pragma once

#include <string>
#include <vector>

#include "app/SettingsStore.h"
#include "platform/Prompts.h"

namespace qv::testing {

// Each Show adds one entry to shown and one to styles, so the same index in both describes the
// same prompt.
class RecordingPrompts : public IPrompts {
public:
    std::vector<unsigned> shown;  // string ids, in order
    std::vector<unsigned> styles;
    std::vector<int> answers;  // given in order; IdOk once they run out
    int Show(unsigned style, unsigned id, const std::u16string&) override {
        shown.push_back(id);
        styles.push_back(style);
        // With one queued answer the first Show returns it and the second returns IdOk.
        if (answers.empty()) return IdOk;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    // Takes the default and records nothing, so these questions do not appear in shown.
    int Advisor(unsigned, int, int def) override { return def; }
    const IStrings& Strings() const override { return strings_; }

private:
    CompiledStrings strings_;
};

class FakeToken : public IProcessToken {
public:
    bool grant = true;
    std::vector<std::u16string> asked;
    // The name is stored before the answer is given, so a refused request can be checked as well.
    bool EnablePrivilege(std::u16string_view name) override {
        asked.emplace_back(name);
        return grant;
    }
};

class FakeCore : public ICoreFolders {
public:
    std::u16string workingFolder = u"C:\\PROGRA~1\\Quorva\\Work";
    std::u16string GetWorkingFolder() override { return workingFolder; }
    bool SetWorkingFolder(const std::u16string& folder) override {
        // A refusal leaves the previous folder in place.
        if (!acceptWorkingFolder) return false;
        workingFolder = folder;
        return true;
    }
    bool acceptWorkingFolder = true;
    std::u16string LongPathOf(const std::u16string& path) override {
        std::u16string p = path;
        const auto at = p.find(u"PROGRA~1");
        // Replaces the 8 units of the first PROGRA~1 and returns other paths unchanged.
        if (at != std::u16string::npos) p.replace(at, 8, u"Program Files");
        return p;
    }
};

class FakeDriver : public IDriverRegistration {
public:
    bool registered = false;
    bool failRegister = false;
    std::vector<bool> registerCalls;
    bool IsRegisteredDriverAndMonitor() override { return registered; }
    bool Register(bool on) override {
        // A failed attempt is recorded too, while registered keeps its old value.
        registerCalls.push_back(on);
        if (failRegister) return false;
        registered = on;
        return true;
    }
};

}  // namespace qv::testing
