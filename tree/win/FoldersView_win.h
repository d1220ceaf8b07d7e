// The folders view: the tree of the computer's folders and files.
#pragma once

#include "framework/win/View_win.h"

namespace qv {

class CAdminViewFolders : public View {
public:
    CAdminViewFolders() = default;
};

}  // namespace qv
