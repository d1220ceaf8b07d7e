// Test doubles for the strings and prompts seams: a string table holding only the rows a test
// gives it, and message boxes answered from a script that record what was asked.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Prompts.h"

namespace qv::test {

class FakeStrings : public IStrings {
public:
    FakeStrings() = default;
    FakeStrings(std::initializer_list<std::pair<const unsigned, std::u16string>> rows) : rows_(rows) {}
    bool Find(unsigned id, std::u16string& out) const override {
        auto it = rows_.find(id);
        if (it == rows_.end()) return false;
        out = it->second;
        return true;
    }
    void Set(unsigned id, std::u16string text) { rows_[id] = std::move(text); }

private:
    std::map<unsigned, std::u16string> rows_;
};

class FakePrompts : public IPrompts {
public:
    struct Asked {
        unsigned id;
        unsigned style;  // the advisor's type for advisor questions
        std::u16string text;
        bool advisor;
    };

    explicit FakePrompts(const IStrings& strings) : strings_(strings) {}

    // Answers given in order; when the script runs out, message boxes answer IdOk and the advisor
    // its default.
    void Answer(std::initializer_list<int> answers) { answers_.insert(answers_.end(), answers); }

    int Show(unsigned style, unsigned id, const std::u16string& text) override {
        asked.push_back({id, style, text, false});
        return Next(IdOk);
    }
    int Advisor(unsigned id, int type, int def) override {
        asked.push_back({id, static_cast<unsigned>(type), {}, true});
        return Next(def);
    }
    const IStrings& Strings() const override { return strings_; }

    std::vector<unsigned> AskedIds() const {
        std::vector<unsigned> ids;
        for (const Asked& a : asked) ids.push_back(a.id);
        return ids;
    }

    std::vector<Asked> asked;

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
