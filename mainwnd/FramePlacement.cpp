/*
 * Stores the frame window's placement and its bars' state in a profile, and checks the values
 * before they are used. ReadPlacement returns the raw numbers, and RestoredRect decides whether
 * they suit a work area. ReadBarState starts from the defaults and overwrites a field only with a
 * value that passes its checks.
 */
#include "mainwnd/FramePlacement.h"

#include <algorithm>
#include <string>

namespace qv {

namespace {

constexpr char16_t kPlacementSection[] = u"Frame Window";
constexpr char16_t kBarsSummary[] = u"Control Bars-Summary";
// Lists to be saved must stay within this, since ReadBarState takes a larger count as damage and
// keeps all the defaults.
constexpr int kMaxBars = 32;

std::u16string BarSection(int index) {
    std::u16string s = u"Control Bars-Bar";
    for (char c : std::to_string(index)) s += static_cast<char16_t>(c);
    return s;
}

}  // namespace

SavedPlacement ReadPlacement(IProfile& p) {
    SavedPlacement s;
    s.show = p.GetInt(kPlacementSection, u"Show", 0);
    s.rect = {p.GetInt(kPlacementSection, u"Left", 0), p.GetInt(kPlacementSection, u"Top", 0),
              p.GetInt(kPlacementSection, u"Right", 0), p.GetInt(kPlacementSection, u"Bottom", 0)};
    return s;
}

void WritePlacement(IProfile& p, const SavedPlacement& s) {
    p.WriteInt(kPlacementSection, u"Show", s.show);
    p.WriteInt(kPlacementSection, u"Left", s.rect.left);
    p.WriteInt(kPlacementSection, u"Top", s.rect.top);
    p.WriteInt(kPlacementSection, u"Right", s.rect.right);
    p.WriteInt(kPlacementSection, u"Bottom", s.rect.bottom);
}

PixelRect ScreenFromWorkspace(const PixelRect& normal, const PixelRect& monitor, const PixelRect& work) {
    // With a 40-pixel taskbar at the top, dy is 40 and a workspace top of 10 becomes 50 on the
    // screen.
    const int dx = work.left - monitor.left, dy = work.top - monitor.top;
    return {normal.left + dx, normal.top + dy, normal.right + dx, normal.bottom + dy};
}

std::optional<PixelRect> RestoredRect(const SavedPlacement& saved, const PixelRect& work) {
    const PixelRect& r = saved.rect;
    // Missing keys are read as 0, so equal edges stand for nothing saved.
    if (r.top == r.bottom) return std::nullopt;
    if (r.Width() > 0 && r.Height() > 0 && r.Intersects(work)) return r;
    // A rectangle turned inside out by a damaged value is taken by its size.
    int width = std::max(r.Width(), -r.Width());
    int height = std::max(r.Height(), -r.Height());
    // A width of 1900 in a work area of 1600 becomes 1580, which leaves 10 pixels on each side; a
    // width of exactly 1600 is kept.
    if (width > work.Width()) width = work.Width() - 20;
    if (height > work.Height()) height = work.Height() - 20;
    const int left = work.left + (work.Width() - width) / 2;
    const int top = work.top + (work.Height() - height) / 2;
    return PixelRect{left, top, left + width, top + height};
}

std::vector<BarState> ReadBarState(IProfile& p, const std::vector<BarState>& defaults,
                                   const std::function<bool(unsigned barId, DockSide side)>& mayDock) {
    std::vector<BarState> bars = defaults;
    const int count = p.GetInt(kBarsSummary, u"Bars", 0);
    if (count <= 0 || count > kMaxBars) return bars;
    for (int i = 0; i < count; ++i) {
        const std::u16string section = BarSection(i);
        const int id = p.GetInt(section, u"BarID", 0);
        // The fallback is -1 because 0 is a real value for both keys: hidden, and docked at the
        // top.
        const int visible = p.GetInt(section, u"Visible", -1);
        const int side = p.GetInt(section, u"Docking", -1);
        auto it = std::find_if(bars.begin(), bars.end(), [id](const BarState& b) { return int(b.id) == id; });
        if (it == bars.end()) continue;
        if (visible == 0 || visible == 1) it->visible = visible == 1;
        // Looks at the default side, not the current one, since an earlier record may have moved
        // the bar to the left. `bars` began as a copy of `defaults`, so positions match.
        const bool fixedLeft = defaults[static_cast<std::size_t>(it - bars.begin())].side == DockSide::Left;
        if (fixedLeft || side < 0 || side > static_cast<int>(DockSide::Right)) continue;
        if (mayDock(it->id, static_cast<DockSide>(side))) it->side = static_cast<DockSide>(side);
    }
    return bars;
}

void WriteBarState(IProfile& p, const std::vector<BarState>& bars) {
    // Records left from a longer list stay in the profile, but the count keeps them from being
    // read.
    p.WriteInt(kBarsSummary, u"Bars", static_cast<int>(bars.size()));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const std::u16string section = BarSection(static_cast<int>(i));
        p.WriteInt(section, u"BarID", static_cast<int>(bars[i].id));
        p.WriteInt(section, u"Visible", bars[i].visible ? 1 : 0);
        p.WriteInt(section, u"Docking", static_cast<int>(bars[i].side));
    }
}

}  // namespace qv
