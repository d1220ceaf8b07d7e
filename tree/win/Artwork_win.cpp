/*
 * Loads icons and bitmap strips at the screen's scale and builds menu items from portable menu
 * data. Sizes go through Scaled, which rests on a DPI value read once per process.
 * AppendAttributeMenu adds each text through AppendMenuText and then attaches a picture from the
 * MenuBitmap cache.
 */
#include "tree/win/Artwork_win.h"

#include "base/win/WinStr.h"

namespace qv {

int ScreenDpi() {
    // Read on the first call and kept, so a later change of the screen's scale is not followed; 96
    // stands in when the device reports nothing usable.
    static const int dpi = [] {
        HDC dc = GetDC(nullptr);
        const int d = GetDeviceCaps(dc, LOGPIXELSX);
        ReleaseDC(nullptr, dc);
        return d > 0 ? d : 96;
    }();
    return dpi;
}

int Scaled(int pixels) {
    // MulDiv rounds to the nearest pixel: 16 gives 20 at 120 DPI and 24 at 144 DPI.
    return MulDiv(pixels, ScreenDpi(), 96);
}

HICON LoadIconAt(unsigned id, int size) {
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

HIMAGELIST LoadStripImageList(unsigned bitmapId, unsigned bitmap2xId, int baseSize, int count, COLORREF key) {
    const int size = Scaled(baseSize);
    // With a base size of 16 the limit is 24: 20 pixels still take the normal strip, 24 take the
    // 2x one.
    const bool large = size >= baseSize * 3 / 2;
    HBITMAP strip = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr),
                                                    MAKEINTRESOURCEW(large ? bitmap2xId : bitmapId),
                                                    IMAGE_BITMAP, size * count, size, LR_CREATEDIBSECTION));
    // The list is created even if the strip fails to load; the caller then gets a list without
    // pictures. The caller owns the list.
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, count, 0);
    if (strip) {
        // Pixels of the key colour become transparent. The list copies the pictures, so the strip
        // can be deleted at once.
        ImageList_AddMasked(list, strip, key);
        DeleteObject(strip);
    }
    return list;
}

HBITMAP MenuBitmap(unsigned iconId) {
    // A failed load is cached as null too and not tried again. The cache keeps the bitmaps, so
    // callers must not delete them.
    static std::map<unsigned, HBITMAP> made;
    if (auto it = made.find(iconId); it != made.end()) return it->second;
    const int size = GetSystemMetrics(SM_CXSMICON);
    HICON icon = LoadIconAt(iconId, size);
    HBITMAP bitmap = nullptr;
    if (icon) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = size;
        // A negative height makes the bitmap top-down.
        bi.bmiHeader.biHeight = -size;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC screen = GetDC(nullptr);
        bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dc = CreateCompatibleDC(screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        // The bitmap must be out of the device context before that is deleted and the bitmap goes
        // to a menu.
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        DestroyIcon(icon);
    }
    made[iconId] = bitmap;
    return bitmap;
}

void AppendMenuText(HMENU menu, unsigned command, const IStrings& strings, unsigned stringId, bool enabled) {
    const std::u16string text = strings.Get(stringId);
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, W(text));
}

void AppendAttributeMenu(HMENU menu, const std::vector<AttrMenuItem>& items, const IStrings& strings) {
    for (const AttrMenuItem& item : items) {
        if (item.command == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        AppendMenuText(menu, item.command, strings, item.stringId);
        if (item.icon) {
            // The picture and the default mark are set afterwards by command id (FALSE means not
            // by position), so command ids should be unique within the menu.
            MENUITEMINFOW mii{};
            mii.cbSize = sizeof(mii);
            mii.fMask = MIIM_BITMAP;
            mii.hbmpItem = MenuBitmap(item.icon);
            SetMenuItemInfoW(menu, item.command, FALSE, &mii);
        }
        if (item.isDefault) SetMenuDefaultItem(menu, item.command, FALSE);
    }
}

}  // namespace qv
