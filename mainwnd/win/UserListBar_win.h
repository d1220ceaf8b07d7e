// The user-list bar: dialog 501 with the combo box of users (3043). It shows the user list and
// passes the picked entry to the main window, which selects that user. The combo box has a tool
// tip; while it shows, the main window shows the combo box's status prompt.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lists/UserList.h"

namespace qv {

class CUserListBar : public IUserListView {
public:
    // `toolTip` is the combo box's tool tip; `prompt` is told the combo box's id while the tip
    // shows and 0 when it goes.
    CUserListBar(UserList& users, std::function<void(POINT)> contextMenu, std::u16string toolTip,
                 std::function<void(unsigned)> prompt);
    ~CUserListBar() override;
    CUserListBar(const CUserListBar&) = delete;
    CUserListBar& operator=(const CUserListBar&) = delete;

    // Created hidden; its commands (the combo box's selection change) go to `parent`.
    bool Create(HWND parent, unsigned id);
    HWND Hwnd() const { return hwnd_; }
    HWND Combo() const { return GetDlgItem(hwnd_, 3043); }
    HWND ToolTip() const { return tip_; }
    int Height() const;
    // The user index of the combo box's picked entry; none when nothing is picked.
    std::optional<std::uint16_t> PickedUser() const;

    void UsersChanged() override;
    void SelectLine(std::size_t position) override;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    UserList& users_;
    std::function<void(POINT)> contextMenu_;
    std::u16string toolTip_;
    std::function<void(unsigned)> prompt_;
    HWND hwnd_ = nullptr;
    HWND tip_ = nullptr;
    int height_ = 0;
};

}  // namespace qv
