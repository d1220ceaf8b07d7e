// Prompts for tests: answers come from a script, every question is recorded.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Prompts.h"

namespace qv::test {

class ScriptedPrompts : public IPrompts {
public:
    struct Asked {
        unsigned id;
        unsigned style;
        std::u16string text;
    };

    explicit ScriptedPrompts(const IStrings& strings) : strings_(strings) {}

    // Answers in order; when the script runs out, message boxes answer IDOK and the advisor its default.
    void Answer(int answer) { answers_.push_back(answer); }

    int Show(unsigned style, unsigned id, const std::u16string& text) override {
        asked.push_back({id, style, text});
        return Next(IdOk);
    }
    int Advisor(unsigned id, int /*type*/, int def) override {
        advised.push_back(id);
        return Next(def);
    }
    const IStrings& Strings() const override { return strings_; }

    std::vector<unsigned> Ids() const {
        std::vector<unsigned> ids;
        for (const auto& a : asked) ids.push_back(a.id);
        return ids;
    }

    std::vector<Asked> asked;
    std::vector<unsigned> advised;

private:
    int Next(int fallback) {
        if (answers_.empty()) return fallback;
        const int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    const IStrings& strings_;
    std::deque<int> answers_;
};

}  // namespace qv::test
