// The core library's own help pages: the dialogs it shows for the program (the advisor question,
// the master password, the unlocking password, the user-list editor, stealth mode and the folder
// picker) each have a page of the help file.
#pragma once

#include <cstdint>

namespace qv {

// The page of one of the core library's dialogs, by the low 16 bits of `helpId`; null for any
// other id.
const char16_t* GetHtmlPageDLL(std::uint32_t helpId);

}  // namespace qv
