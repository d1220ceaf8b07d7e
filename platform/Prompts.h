// The prompts seam: message boxes by string id and the advisor box. The Windows program shows
// real boxes; tests answer from a script and record what was asked.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "platform/Strings.h"

namespace qv {

// Message box styles and answers carry the Windows values, so they pass through unchanged.
enum MsgStyle : unsigned {
    MbOk = 0x0,
    MbOkCancel = 0x1,
    MbAbortRetryIgnore = 0x2,
    MbYesNoCancel = 0x3,
    MbYesNo = 0x4,
    MbRetryCancel = 0x5,
    MbIconError = 0x10,
    MbIconQuestion = 0x20,
    MbIconExclamation = 0x30,
    MbIconInformation = 0x40,
    MbDefButton2 = 0x100,
};

enum MsgAnswer : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

class IPrompts {
public:
    virtual ~IPrompts() = default;

    // Shows `text` (already filled in) for string `id`; returns the button pressed.
    virtual int Show(unsigned style, unsigned id, const std::u16string& text) = 0;

    // The advisor box: `type` 0 notice, 3/4 warnings, 5 a Yes/No question. A message the
    // administrator suppressed returns `def` without showing.
    virtual int Advisor(unsigned id, int type, int def) = 0;

    virtual const IStrings& Strings() const = 0;

    int Msg(unsigned style, unsigned id) { return Show(style, id, Strings().Get(id)); }
    int MsgFmt(unsigned style, unsigned id, std::initializer_list<PrintfArg> args) {
        return Show(style, id, FormatPrintf(Strings().Get(id), args));
    }
};

}  // namespace qv
