/*
 * Builds and runs the main toolbar on a common-controls toolbar window, whose own button list is
 * the layout: the class keeps no copy and reads it back when saving. Create must come first;
 * Rebuild then makes the image list for a size and fills the bar from the saved layout or, failing
 * that, the default one, both through Apply. Changes made in the customize dialog arrive as
 * notifications in OnNotify, which saves when the dialog ends and asks the site for a new layout
 * of the window. Notifications it does not handle itself go to OnCommonBarNotify, which, like
 * UpdateToolbarButtons, depends on no CMainTB object.
 */
#include "mainwnd/win/ToolBar_win.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/win/WinStr.h"
#include "framework/win/Frame_win.h"
#include "res/resource.h"
#include "tree/win/Artwork_win.h"

namespace qv {

namespace {

// A toolbar button brought up to date by its command's update handler.
class ButtonCmdUI : public CmdUI {
public:
    ButtonCmdUI(HWND bar, unsigned id) : CmdUI(id), bar_(bar) {}
    void Enable(bool on) override {
        CmdUI::Enable(on);
        // The control's present state is compared first, so a repeated update that changes nothing
        // sends no change and causes no repaint.
        if (((SendMessageW(bar_, TB_GETSTATE, Id(), 0) & TBSTATE_ENABLED) != 0) != on)
            SendMessageW(bar_, TB_ENABLEBUTTON, Id(), MAKELPARAM(on ? TRUE : FALSE, 0));
    }
    void SetCheck(int state) override {
        CmdUI::SetCheck(state);
        if (((SendMessageW(bar_, TB_GETSTATE, Id(), 0) & TBSTATE_CHECKED) != 0) != (state != 0))
            SendMessageW(bar_, TB_CHECKBUTTON, Id(), MAKELPARAM(state ? TRUE : FALSE, 0));
    }
    // A radio mark shows as the pressed look of the button.
    void SetRadio(bool on) override {
        CmdUI::SetRadio(on);
        SetCheck(on ? 1 : 0);
    }
    // The buttons are added without text, so a handler's new menu text has nowhere to show.
    void SetText(std::u16string_view) override {}

private:
    HWND bar_;
};

constexpr char16_t kRootSection[] = u"";

// The picture of an icon resource as stored, both parts in bottom-up rows: 32-bit BGRA colour,
// then the AND mask (1 bit a pixel, set where the background shows; rows padded to 32 bits).
struct IconPixels {
    // Both pointers lead into the module's resource data: nothing is to be freed, and they stay
    // valid while the module is loaded.
    const std::uint32_t* colour = nullptr;
    const std::uint8_t* mask = nullptr;
};

// Icon resource `id`'s picture of exactly `size` pixels, when it has a 32-bit one of that size.

std::optional<IconPixels> IconResourcePixels(unsigned id, int size) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    void* groupData = group ? LockResource(LoadResource(module, group)) : nullptr;
    if (!groupData) return std::nullopt;
    // This picks the closest picture in the group, not necessarily one of the wanted size or
    // depth, which is why the header is checked below.
    const int entry =
        LookupIconIdFromDirectoryEx(static_cast<PBYTE>(groupData), TRUE, size, size, LR_DEFAULTCOLOR);
    HRSRC icon =
        entry ? FindResourceW(module, MAKEINTRESOURCEW(entry), MAKEINTRESOURCEW(3) /* RT_ICON */) : nullptr;
    const auto* data =
        icon ? static_cast<const std::uint8_t*>(LockResource(LoadResource(module, icon))) : nullptr;
    if (!data) return std::nullopt;
    BITMAPINFOHEADER header;
    const DWORD bytes = SizeofResource(module, icon);
    if (bytes < sizeof header) return std::nullopt;
    std::memcpy(&header, data, sizeof header);
    // Rows are padded to whole 32-bit units: size 24 gives 55 / 32 * 4 = 4 bytes, size 48 gives 79
    // / 32 * 4 = 8.
    const std::size_t maskStride = static_cast<std::size_t>((size + 31) / 32 * 4);
    const std::size_t colourBytes = static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4;
    // An icon's header counts colour and mask rows together, hence the doubled height. The length
    // test keeps later reads inside the resource: at size 32 it needs 40 + 4096 + 128 = 4264
    // bytes. A picture stored as PNG fails at biSize.
    if (header.biSize != sizeof header || header.biWidth != size || header.biHeight != 2 * size ||
        header.biBitCount != 32 || header.biCompression != BI_RGB ||
        bytes < sizeof header + colourBytes + maskStride * static_cast<std::size_t>(size))
        return std::nullopt;
    return IconPixels{reinterpret_cast<const std::uint32_t*>(data + sizeof header),
                      data + sizeof header + colourBytes};
}

}  // namespace

// Joins the icons into one wide bitmap with a mask and adds it in a single call, so an icon's
// image index is its position in `ids`. It is all or nothing: one icon without an exact 32-bit
// picture gives null, and Rebuild then loads the icons one by one. The caller owns the returned
// list.
HIMAGELIST IconStripImageList(const std::vector<unsigned>& ids, int size) {
    std::vector<IconPixels> icons;
    for (unsigned id : ids) {
        const std::optional<IconPixels> pixels = IconResourcePixels(id, size);
        if (!pixels) return nullptr;
        icons.push_back(*pixels);
    }
    const int count = static_cast<int>(icons.size());
    const std::size_t width = static_cast<std::size_t>(size) * icons.size();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = static_cast<LONG>(width);
    // The negative height makes the rows run top-down, so row y of the strip starts at pixel y *
    // width.
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour || !bits) {
        if (colour) DeleteObject(colour);
        return nullptr;
    }
    // The mask strip: 1 bit a pixel, top-down rows padded to 16 bits as CreateBitmap expects.
    const std::size_t maskStride = (width + 15) / 16 * 2;
    // Starts as all zero, meaning opaque; only background bits are set below. Three icons of 24
    // pixels are 72 wide, so a row takes 87 / 16 * 2 = 10 bytes.
    std::vector<std::uint8_t> mask(maskStride * static_cast<std::size_t>(size), 0);
    auto* out = static_cast<std::uint32_t*>(bits);
    const std::size_t iconMaskStride = static_cast<std::size_t>((size + 31) / 32 * 4);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        for (int y = 0; y < size; ++y) {
            const std::size_t from = static_cast<std::size_t>(size - 1 - y);  // icons store bottom-up
            std::memcpy(out + static_cast<std::size_t>(y) * width + i * static_cast<std::size_t>(size),
                        icons[i].colour + from * static_cast<std::size_t>(size),
                        static_cast<std::size_t>(size) * 4);
            for (int x = 0; x < size; ++x) {
                // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted
                // right by 5.
                const bool set =
                    (icons[i].mask[from * iconMaskStride + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) &
                    1;
                if (!set) continue;
                // The pixel's column in the whole strip: for icon 1 at size 24, x = 3 gives column
                // 27, which is byte 3 and bit 0x10.
                const std::size_t column = i * static_cast<std::size_t>(size) + static_cast<std::size_t>(x);
                mask[static_cast<std::size_t>(y) * maskStride + column / 8] |=
                    static_cast<std::uint8_t>(0x80 >> (column % 8));
            }
        }
    }
    HBITMAP maskBitmap = CreateBitmap(static_cast<int>(width), size, 1, 1, mask.data());
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, count, 0);
    // ImageList_Add returns the index of the first new image, 0 for an empty list. The count
    // confirms that the strip was cut into one image for each icon.
    const bool added = list && maskBitmap && ImageList_Add(list, colour, maskBitmap) == 0 &&
                       ImageList_GetImageCount(list) == count;
    // The image list holds its own copy of the pixels, so both bitmaps are deleted whether or not
    // the add worked.
    DeleteObject(colour);
    if (maskBitmap) DeleteObject(maskBitmap);
    if (!added && list) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    return list;
}

CMainTB::CMainTB(const IStrings& strings, IProfile& profile, Site site)
    : strings_(strings), profile_(profile), site_(std::move(site)) {}

// A toolbar control does not destroy the image list it was given, so its owner has to.
CMainTB::~CMainTB() {
    if (images_) ImageList_Destroy(images_);
}

bool CMainTB::Create(HWND parent, unsigned id) {
    // The window starts at size zero, and CCS_NORESIZE with CCS_NOPARENTALIGN stops the control
    // from sizing or placing itself, so that is left to the code that lays out the bars.
    // CCS_ADJUSTABLE lets the user customize the buttons.
    hwnd_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, W(strings_.Get(IDS_TOOLBAR_NAME)),
                            WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_ADJUSTABLE |
                                CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) return false;
    // The control needs the structure size before any button is added, so this must stay ahead of
    // the first Apply.
    SendMessageW(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return true;
}

// Can be called again for another size. It replaces the images and then the buttons, taking the
// layout from the profile rather than from the buttons now shown.
void CMainTB::Rebuild(std::uint32_t toolbarSize) {
    const ToolbarMetrics m = MetricsForSize(toolbarSize);
    const int image = Scaled(m.image);
    HIMAGELIST list = IconStripImageList(MainToolbarIcons(), image);
    if (!list) {
        list = ImageList_Create(image, image, ILC_COLOR32 | ILC_MASK, 16, 0);
        for (unsigned icon : MainToolbarIcons()) {
            HICON h = LoadIconAt(icon, image);
            // A picture that cannot be loaded leaves its slot empty.
            if (h) {
                ImageList_AddIcon(list, h);
                DestroyIcon(h);
            } else {
                // A slot is added even here, because buttons refer to pictures by index and a
                // missing one would shift all that follow.
                HBITMAP empty = CreateBitmap(image, image, 1, 32, nullptr);
                ImageList_Add(list, empty, nullptr);
                DeleteObject(empty);
            }
        }
    }
    SendMessageW(hwnd_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    // The old list goes only after the control has been given the new one, so the control never
    // draws from a destroyed list.
    if (images_) ImageList_Destroy(images_);
    images_ = list;
    SendMessageW(hwnd_, TB_SETBITMAPSIZE, 0, MAKELPARAM(image, image));
    // A button is the picture plus 7 pixels each way, so a 24-pixel picture gives 31. The same
    // size is sent again once the buttons are in place.
    SendMessageW(hwnd_, TB_SETBUTTONSIZE, 0, MAKELPARAM(image + 7, image + 7));
    // Load fails when no layout is stored or the stored bytes do not parse; both cases end in the
    // default layout.
    if (!Load()) Apply(MainToolbarSpec().defaultLayout);
    SendMessageW(hwnd_, TB_SETBUTTONSIZE, 0, MAKELPARAM(image + 7, image + 7));
    SendMessageW(hwnd_, TB_AUTOSIZE, 0, 0);
}

// Replaces every button with those ApplyLayout makes of the ids. Deleting index 0 repeatedly works
// because the rest move down. Nothing is written to the profile here, so loading a layout does not
// save it again.
void CMainTB::Apply(const std::vector<unsigned>& layout) {
    while (SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageW(hwnd_, TB_DELETEBUTTON, 0, 0);
    std::vector<TBBUTTON> buttons;
    for (const ToolButton& b : ApplyLayout(MainToolbarSpec(), layout)) {
        TBBUTTON t{};
        // Id 0 marks a separator, for which the control takes iBitmap as a width and not as a
        // picture index.
        t.iBitmap = b.id ? b.picture : 0;
        t.idCommand = static_cast<int>(b.id);
        // In a vertical bar each button ends its row, which stacks them in one column; SetVertical
        // keeps existing buttons to the same rule.
        t.fsState = static_cast<BYTE>(TBSTATE_ENABLED | (vertical_ ? TBSTATE_WRAP : 0));
        t.fsStyle = static_cast<BYTE>(b.id ? (BTNS_BUTTON | (b.dropDown ? BTNS_DROPDOWN : 0)) : BTNS_SEP);
        buttons.push_back(t);
    }
    if (!buttons.empty())
        SendMessageW(hwnd_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
}

// On false the buttons are untouched, since Apply runs only after the bytes have been read and
// parsed.
bool CMainTB::Load() {
    std::vector<std::uint8_t> bytes;
    if (!profile_.GetBinary(kRootSection, std::u16string(MainToolbarSpec().valueName), bytes)) return false;
    const std::optional<std::vector<unsigned>> ids = ParseSavedLayout(bytes);
    if (!ids) return false;
    Apply(*ids);
    return true;
}

// Asks the control itself, because the customize dialog changes the buttons there without going
// through Apply. A separator becomes a default ToolButton.
std::vector<ToolButton> CMainTB::Buttons() const {
    std::vector<ToolButton> buttons;
    const int count = static_cast<int>(SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON t{};
        SendMessageW(hwnd_, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&t));
        if (t.fsStyle & BTNS_SEP)
            buttons.push_back({});
        else
            buttons.push_back(
                {static_cast<unsigned>(t.idCommand), t.iBitmap, (t.fsStyle & BTNS_DROPDOWN) != 0});
    }
    return buttons;
}

void CMainTB::Save() {
    profile_.WriteBinary(kRootSection, std::u16string(MainToolbarSpec().valueName),
                         SavedLayoutBytes(Buttons()));
}

// The stored value is deleted rather than overwritten with the defaults; as long as it is absent,
// Load returns false and Rebuild chooses the default layout.
void CMainTB::Reset() {
    Apply(MainToolbarSpec().defaultLayout);
    profile_.DeleteEntry(kRootSection, std::u16string(MainToolbarSpec().valueName));
    if (site_.relayout) site_.relayout();
}

void CMainTB::Customize() {
    SendMessageW(hwnd_, TB_CUSTOMIZE, 0, 0);
}

void UpdateToolbarButtons(HWND bar, CmdTarget& router) {
    // A hidden bar is skipped, so its buttons may be out of date until the first update after it
    // is shown.
    if (!bar || !IsWindowVisible(bar)) return;
    const int count = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON t{};
        SendMessageW(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&t));
        // Separators carry no command, so no update handler is asked about them.
        if (t.fsStyle & BTNS_SEP) continue;
        ButtonCmdUI ui(bar, static_cast<unsigned>(t.idCommand));
        router.UpdateItem(ui);
    }
}

// Returns true when the notification was handled, and `result` is then the reply to it; on false
// `result` is left as it was.
bool OnCommonBarNotify(const BarNotifySite& site, NMHDR& hdr, LRESULT& result) {
    switch (hdr.code) {
        case TBN_GETINFOTIPW: {
            auto& tip = reinterpret_cast<NMTBGETINFOTIPW&>(hdr);
            site.tipBuffer = CommandStringPart(site.strings.Get(static_cast<unsigned>(tip.iItem)), 1);
            // lstrcpynW cuts the text to the control's buffer and counts the ending null in
            // cchTextMax.
            if (tip.pszText && tip.cchTextMax > 0) lstrcpynW(tip.pszText, W(site.tipBuffer), tip.cchTextMax);
            result = 0;
            return true;
        }
        case TBN_HOTITEMCHANGE: {
            auto& nm = reinterpret_cast<NMTBHOTITEM&>(hdr);
            if (site.hotButton)
                site.hotButton((nm.dwFlags & HICF_LEAVING) ? 0 : static_cast<unsigned>(nm.idNew));
            result = 0;
            return true;
        }
        case NM_RCLICK: {
            POINT pt{};
            GetCursorPos(&pt);
            if (site.contextMenu) site.contextMenu(pt);
            // TRUE tells the control that the click was dealt with, which suppresses its default
            // handling.
            result = TRUE;
            return true;
        }
        default:
            return false;
    }
}

void CMainTB::UpdateButtons(CmdTarget& router) {
    UpdateToolbarButtons(hwnd_, router);
}

void CMainTB::SetVertical(bool vertical) {
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    const LONG_PTR wanted = vertical ? (style | CCS_VERT) : (style & ~static_cast<LONG_PTR>(CCS_VERT));
    bool changed = wanted != style;
    if (changed) SetWindowLongPtrW(hwnd_, GWL_STYLE, wanted);
    // Kept for Apply, so that buttons added later wrap to match the direction.
    vertical_ = vertical;
    // A column has each button on a row of its own, also buttons the customize dialog put in.
    const int count = static_cast<int>(SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON t{};
        SendMessageW(hwnd_, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&t));
        const bool wraps = (t.fsState & TBSTATE_WRAP) != 0;
        if (wraps == vertical) continue;
        // Setting the state replaces all of its flags, so the wrap flag is changed within the
        // current ones; otherwise a button would lose its enabled or pressed state.
        const BYTE state =
            static_cast<BYTE>(vertical ? (t.fsState | TBSTATE_WRAP) : (t.fsState & ~TBSTATE_WRAP));
        // By position: the separators share one id.
        TBBUTTONINFOW info{};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_BYINDEX | TBIF_STATE;
        info.fsState = state;
        SendMessageW(hwnd_, TB_SETBUTTONINFOW, i, reinterpret_cast<LPARAM>(&info));
        changed = true;
    }
    // Repaints only when the style or some button changed, so repeating the same direction does
    // not flicker.
    if (changed) InvalidateRect(hwnd_, nullptr, TRUE);
}

// The room the bar needs as a single column: one button plus 4 pixels, so a 31-pixel button gives
// 35. A bar that is not shown takes none.
int CMainTB::Width() const {
    if (!BarShown(hwnd_)) return 0;
    const DWORD buttonSize = static_cast<DWORD>(SendMessageW(hwnd_, TB_GETBUTTONSIZE, 0, 0));
    return LOWORD(buttonSize) + 4;
}

int CMainTB::Height() const {
    if (!BarShown(hwnd_)) return 0;
    SIZE size{};
    SendMessageW(hwnd_, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    const DWORD buttonSize = static_cast<DWORD>(SendMessageW(hwnd_, TB_GETBUTTONSIZE, 0, 0));
    // The height of one button is the minimum, so a bar emptied of its buttons still keeps a row.
    const int height = std::max<int>(size.cy, HIWORD(buttonSize));
    return height + 4;
}

bool CMainTB::OnNotify(NMHDR& hdr, LRESULT& result) {
    const FrameBarSpec& spec = MainToolbarSpec();
    switch (hdr.code) {
        case TBN_BEGINADJUST:
        case TBN_ENDADJUST:
            // Only the end of customizing saves; the layout of the window is renewed at both ends.
            if (hdr.code == TBN_ENDADJUST) Save();
            if (site_.relayout) site_.relayout();
            result = 0;
            return true;
        case TBN_QUERYINSERT:
        case TBN_QUERYDELETE:
            // TRUE permits the change, so buttons can be inserted and removed at any position.
            result = TRUE;
            return true;
        case TBN_GETBUTTONINFOW: {
            auto& nm = reinterpret_cast<NMTOOLBARW&>(hdr);
            // The control asks for items 0, 1, 2 and so on until it gets FALSE, so this answer
            // ends the list of available buttons.
            if (nm.iItem < 0 || nm.iItem >= static_cast<int>(spec.available.size())) {
                result = FALSE;
                return true;
            }
            const unsigned id = spec.available[static_cast<std::size_t>(nm.iItem)];
            nm.tbButton = {};
            // The position in `spec.available` doubles as the picture index, so that list and
            // MainToolbarIcons must keep the same order.
            nm.tbButton.iBitmap = nm.iItem;
            nm.tbButton.idCommand = static_cast<int>(id);
            nm.tbButton.fsState = TBSTATE_ENABLED;
            nm.tbButton.fsStyle = BTNS_BUTTON;
            customizeText_ = CommandStringPart(strings_.Get(id), 2);
            if (nm.pszText && nm.cchText > 0) {
                lstrcpynW(nm.pszText, W(customizeText_), nm.cchText);
                nm.cchText = lstrlenW(nm.pszText);
            }
            result = TRUE;
            return true;
        }
        case TBN_RESET:
            Reset();
            // Closes the customize dialog after the reset.
            result = TBNRF_ENDCUSTOMIZE;
            return true;
        case TBN_TOOLBARCHANGE:
            if (site_.relayout) site_.relayout();
            // The frame is repainted as well, since a bar with other buttons can take up a
            // different area.
            InvalidateRect(GetParent(hwnd_), nullptr, TRUE);
            result = 0;
            return true;
        case TBN_CUSTHELP:
            if (site_.help) site_.help(spec.helpId);
            result = 0;
            return true;
        default:
            // The site is built for this call alone, while the tip text goes into a member and
            // outlives it.
            return OnCommonBarNotify({strings_, tipText_, site_.hotButton, site_.contextMenu}, hdr, result);
    }
}

}  // namespace qv
