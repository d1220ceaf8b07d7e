// The program's pictures at the screen's scale: icons at a given size, the key-coloured image
// strips as image lists (drawn at twice the size for screens at 150 % and more), and menu items
// built from portable menu data with their icons.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <vector>

#include "platform/Strings.h"
#include "tree/FolderCommands.h"

namespace qv {

// The screen's pixels per inch (96 at 100 %).
int ScreenDpi();
int Scaled(int pixels);

HICON LoadIconAt(unsigned id, int size);
// An image list of `count` square pictures from a strip bitmap: the 2x strip when the screen is at
// 150 % or more, scaled to `size` pixels.
HIMAGELIST LoadStripImageList(unsigned bitmapId, unsigned bitmap2xId, int baseSize, int count, COLORREF key);

// Menu pictures by icon id, made once and kept for the process.
HBITMAP MenuBitmap(unsigned iconId);

// Appends the items to `menu`: texts from `strings`, icons from MenuBitmap, the default item bold.
void AppendAttributeMenu(HMENU menu, const std::vector<AttrMenuItem>& items, const IStrings& strings);
void AppendMenuText(HMENU menu, unsigned command, const IStrings& strings, unsigned stringId,
                    bool enabled = true);

}  // namespace qv
