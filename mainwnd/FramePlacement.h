// What the main window remembers between runs: its placement (profile section "Frame Window") and
// the bars' visibility and docking side (profile sections "Control Bars-..."), with the rules that
// keep a restored window on a monitor that exists and repair damaged values.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "framework/Profile.h"

namespace qv {

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Intersects(const PixelRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool operator==(const PixelRect&) const = default;
};

struct SavedPlacement {
    int show = 0;  // 0 normal, 1 minimized, 2 maximized
    PixelRect rect;
};

SavedPlacement ReadPlacement(IProfile& profile);
void WritePlacement(IProfile& profile, const SavedPlacement& placement);

// Where the window goes, given the work area of the monitor nearest to the saved rectangle:
// nothing (the platform's default) when nothing was saved; the saved rectangle when it meets the
// work area; otherwise the saved size (cut to the work area less 20 pixels) centred in it.
std::optional<PixelRect> RestoredRect(const SavedPlacement& saved, const PixelRect& workArea);

// The platform gives a window's normal (restored) position in workspace coordinates: relative to
// the monitor's work area, which starts beside a taskbar at the top or the left. The placement is
// saved and restored in screen coordinates.
PixelRect ScreenFromWorkspace(const PixelRect& normal, const PixelRect& monitor, const PixelRect& workArea);

// The side of the window a bar docks at. Left is also the view bar's fixed place: a bar docked
// there by default stays there.
enum class DockSide { Top = 0, Bottom = 1, Left = 2, Right = 3 };

struct BarState {
    unsigned id = 0;
    bool visible = true;
    DockSide side = DockSide::Top;
    bool operator==(const BarState&) const = default;
};

// The saved state of the bars listed in `defaults`; a bar without a usable saved record keeps its
// default, a record of a bar not listed is ignored, and a side a bar cannot take falls back to its
// default (`mayDock` tells whether a bar may take a side); a bar whose default side is the left
// keeps it.
std::vector<BarState> ReadBarState(IProfile& profile, const std::vector<BarState>& defaults,
                                   const std::function<bool(unsigned barId, DockSide side)>& mayDock);
void WriteBarState(IProfile& profile, const std::vector<BarState>& bars);

}  // namespace qv
