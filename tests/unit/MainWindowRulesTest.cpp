/*
 * Tests the main window's decisions as plain functions, without creating a window. Toolbar bytes
 * become ids and then buttons through a bar's spec, and window and bar positions pass through an
 * in-memory profile, where missing or damaged values must fall back to defaults. Title, status
 * prompts, key tables, menus and bar layout are computed from small inputs and compared with fixed
 * results. Many expected ids are literal numbers, so renumbering a resource shows up here as a
 * failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/CmdTarget.h"
#include "mainwnd/FrameBar.h"
#include "mainwnd/FramePlacement.h"
#include "mainwnd/FrameRules.h"
#include "mainwnd/TitleBar.h"
#include "res/resource.h"

namespace qv {
namespace {

// Keeps the order of the buttons, with a separator appearing as id 0, so a whole layout can be
// compared as one list.
std::vector<unsigned> Ids(const std::vector<ToolButton>& buttons) {
    std::vector<unsigned> ids;
    for (const ToolButton& b : buttons) ids.push_back(b.id);
    return ids;
}

// Saved bytes are 16-bit ids with the low byte first: E7 84 is 0x84E7, or 34023. An id that is not
// available, such as 0x1234, is left out without spoiling its neighbours.
TEST(ToolbarLayout, SavedValuesGiveTheirButtonsOrTheDefault) {
    const FrameBarSpec& spec = MainToolbarSpec();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::optional<std::vector<unsigned>> shown;  // none: the default layout is used
    };
    // No bytes at all and a single zero id mean different things: the first gives the default
    // layout, the second a bar the user has emptied.
    const Case cases[] = {
        {"missing or empty", {}, std::nullopt},
        {"odd length", {0xE7, 0x84, 0x00}, std::nullopt},
        {"one zero: an empty bar", {0, 0}, std::vector<unsigned>{}},
        {"an unknown id between two buttons",
         {0xE7, 0x84, 0x34, 0x12, 0xE9, 0x84},
         std::vector<unsigned>{ID_TOGGLE_FULL, ID_TOGGLE_READ_ONLY}},
        {"separators stay",
         {0xE7, 0x84, 0, 0, 0x2E, 0x87},
         std::vector<unsigned>{ID_TOGGLE_FULL, 0, ID_TOGGLE_PROTECTION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ids = ParseSavedLayout(c.bytes);
        // An empty optional means the bytes were unusable, and only then does the default layout
        // step in. An empty list is a valid result and must not be replaced.
        const std::vector<ToolButton> buttons = ApplyLayout(spec, ids ? *ids : spec.defaultLayout);
        EXPECT_EQ(Ids(buttons), c.shown ? *c.shown : spec.defaultLayout);
    }
}

// A button's picture number is its index in spec.available, so the list of icons must have the
// same length and order. Reordering one without the other would put wrong pictures on the buttons.
TEST(ToolbarLayout, PicturesFollowThePositionAmongTheAvailableButtonsAndSavingRoundTrips) {
    const FrameBarSpec& spec = MainToolbarSpec();
    ASSERT_EQ(spec.available.size(), 16u);
    ASSERT_EQ(MainToolbarIcons().size(), 16u);
    EXPECT_EQ(spec.defaultLayout.size(), 19u);
    const std::vector<ToolButton> buttons = ApplyLayout(spec, spec.defaultLayout);
    for (const ToolButton& b : buttons) {
        // Separators carry picture -1. They must be skipped here, because -1 cast to size_t would
        // index far outside the list.
        if (b.id == 0) {
            EXPECT_EQ(b.picture, -1);
            continue;
        }
        EXPECT_EQ(spec.available[static_cast<std::size_t>(b.picture)], b.id);
        EXPECT_FALSE(b.dropDown);
    }
    const std::vector<std::uint8_t> saved = SavedLayoutBytes(buttons);
    // 19 entries of two bytes each make 38, so separators are saved as well.
    EXPECT_EQ(saved.size(), 38u);
    EXPECT_EQ(saved[0], 0xE7);
    EXPECT_EQ(saved[1], 0x84);  // 34023, little-endian
    EXPECT_EQ(ParseSavedLayout(saved), spec.defaultLayout);
    // An empty bar is written as one zero id, because an empty value would be read back as the
    // default layout.
    EXPECT_EQ(SavedLayoutBytes({}), (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(MainToolbarIcons()[14], unsigned(IDI_SETTINGS));
    EXPECT_EQ(spec.valueName, u"ToolBar");
    EXPECT_EQ(spec.helpId, 7061u);
}

TEST(ToolbarLayout, SizesArePicturesOf16_24_32AndButtonsSevenLarger) {
    // Only 1 and 2 select larger pictures; other values tried, such as 3 or 0xFFFFFFFF, fall back
    // to 16. Buttons are then 23, 31 or 39 wide.
    const std::pair<std::uint32_t, int> cases[] = {{0, 16}, {1, 24}, {2, 32}, {3, 16}, {0xFFFFFFFF, 16}};
    for (auto [size, image] : cases) {
        SCOPED_TRACE(size);
        EXPECT_EQ(MetricsForSize(size).image, image);
        EXPECT_EQ(MetricsForSize(size).button, image + 7);
    }
}

// A rectangle that touches the work area is kept as saved, even when it hangs over the edge. One
// that lies outside keeps its size and is centred: 600 by 400 in 1024 by 738 starts at (1024 -
// 600) / 2 = 212 and (738 - 400) / 2 = 169. A size too large is cut to leave 10 pixels on each
// side. Swapped edges are put in order first, and the result is centred too, although it would lie
// on the monitor.
TEST(Placement, RestoredRectanglesFollowTheNearestWorkArea) {
    const PixelRect work{0, 0, 1024, 738};
    struct Case {
        const char* name;
        PixelRect saved;
        std::optional<PixelRect> want;
    };
    const Case cases[] = {
        {"nothing saved", {0, 0, 0, 0}, std::nullopt},
        {"on the monitor", {10, 20, 610, 420}, PixelRect{10, 20, 610, 420}},
        {"partly on the monitor", {900, 600, 1500, 1000}, PixelRect{900, 600, 1500, 1000}},
        {"on a monitor that is gone", {2000, 100, 2600, 500}, PixelRect{212, 169, 812, 569}},
        {"gone and larger than the work area", {-3000, 0, -1000, 1200}, PixelRect{10, 10, 1014, 728}},
        {"turned inside out", {700, 500, 100, 100}, PixelRect{212, 169, 812, 569}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RestoredRect({0, c.saved}, work), c.want);
    }
}

TEST(Placement, ValuesRoundTripThroughTheProfile) {
    MemoryProfile profile;
    WritePlacement(profile, {2, {5, 6, 700, 500}});
    const SavedPlacement back = ReadPlacement(profile);
    EXPECT_EQ(back.show, 2);
    EXPECT_EQ(back.rect, (PixelRect{5, 6, 700, 500}));
    // Reads the value by its section and name, since a round trip alone would still pass if writer
    // and reader changed the name together.
    EXPECT_EQ(profile.GetInt(u"Frame Window", u"Bottom", 0), 500);
}

TEST(BarState, SavedStateIsReadBackAndDamageKeepsTheDefaults) {
    // The result of ReadBarState keeps this order, so index 0 is the toolbar, 1 the user list and
    // 2 the status bar in the checks below.
    const std::vector<BarState> defaults{{ID_VIEW_TOOLBAR, true, DockSide::Top},
                                         {ID_VIEW_USER_LIST, false, DockSide::Top},
                                         {ID_VIEW_STATUS_BAR, true, DockSide::Bottom}};
    {
        MemoryProfile profile;
        EXPECT_EQ(ReadBarState(profile, defaults, BarMayDock), defaults) << "nothing saved";
        std::vector<BarState> changed = defaults;
        changed[1] = {ID_VIEW_USER_LIST, true, DockSide::Bottom};
        changed[0].visible = false;
        WriteBarState(profile, changed);
        EXPECT_EQ(ReadBarState(profile, defaults, BarMayDock), changed);
    }
    struct Damage {
        const char* name;
        int bars, id, visible, docking;
    };
    // Each row holds one bad value. The bad counts come with Visible 1, so trusting such a record
    // would show the user list, which is hidden by default.
    const Damage damages[] = {
        {"count out of range", 1000, ID_VIEW_USER_LIST, 1, 0},
        {"negative count", -1, ID_VIEW_USER_LIST, 1, 0},
        {"unknown bar", 1, 4711, 1, 0},
        {"visibility not 0 or 1", 1, ID_VIEW_USER_LIST, 7, 0},
        {"side not top or bottom", 1, ID_VIEW_USER_LIST, 0, 9},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        MemoryProfile profile;
        // The values are written one by one because a BarState cannot hold them: its visible is a
        // bool, and the count comes from the list itself.
        profile.WriteInt(u"Control Bars-Summary", u"Bars", d.bars);
        profile.WriteInt(u"Control Bars-Bar0", u"BarID", d.id);
        profile.WriteInt(u"Control Bars-Bar0", u"Visible", d.visible);
        profile.WriteInt(u"Control Bars-Bar0", u"Docking", d.docking);
        const std::vector<BarState> read = ReadBarState(profile, defaults, BarMayDock);
        EXPECT_EQ(read[0], defaults[0]);
        EXPECT_EQ(read[2], defaults[2]);
        EXPECT_EQ(read[1].side, DockSide::Top);
        EXPECT_FALSE(read[1].visible);
    }
    // The sides each bar may take: the toolbar any, the user list a row at the top or the bottom.
    struct Side {
        unsigned bar;
        int docking;
        DockSide read;
    };
    // The saved codes are 0 for top, 1 bottom, 2 left and 3 right; 4 is no side. A side the bar
    // may not take gives its default: the user list saved at 2 reads as top, the status bar saved
    // at 3 as bottom.
    const Side sides[] = {
        {ID_VIEW_TOOLBAR, 1, DockSide::Bottom},   {ID_VIEW_TOOLBAR, 2, DockSide::Left},
        {ID_VIEW_TOOLBAR, 3, DockSide::Right},    {ID_VIEW_TOOLBAR, 4, DockSide::Top},
        {ID_VIEW_USER_LIST, 1, DockSide::Bottom}, {ID_VIEW_USER_LIST, 2, DockSide::Top},
        {ID_VIEW_USER_LIST, 3, DockSide::Top},    {ID_VIEW_STATUS_BAR, 3, DockSide::Bottom},
    };
    for (const Side& c : sides) {
        MemoryProfile profile;
        profile.WriteInt(u"Control Bars-Summary", u"Bars", 1);
        profile.WriteInt(u"Control Bars-Bar0", u"BarID", static_cast<int>(c.bar));
        profile.WriteInt(u"Control Bars-Bar0", u"Visible", 1);
        profile.WriteInt(u"Control Bars-Bar0", u"Docking", c.docking);
        for (const BarState& b : ReadBarState(profile, defaults, BarMayDock))
            if (b.id == c.bar) {
                EXPECT_EQ(b.side, c.read) << c.bar << " saved at " << c.docking;
            }
    }
    // The status bar's default is a visible bar at the bottom, so hidden and top can only come
    // from the saved record.
    MemoryProfile statusBottomOnly;
    statusBottomOnly.WriteInt(u"Control Bars-Summary", u"Bars", 1);
    statusBottomOnly.WriteInt(u"Control Bars-Bar0", u"BarID", ID_VIEW_STATUS_BAR);
    statusBottomOnly.WriteInt(u"Control Bars-Bar0", u"Visible", 0);
    statusBottomOnly.WriteInt(u"Control Bars-Bar0", u"Docking", 0);
    const std::vector<BarState> read = ReadBarState(statusBottomOnly, defaults, BarMayDock);
    EXPECT_FALSE(read[2].visible);
    EXPECT_EQ(read[2].side, DockSide::Top) << "top is a side every bar may take";
}

// The title is the fixed name followed by the text of each part that is enabled, in the order of
// the ids. Part 153 has no handler here and adds nothing.
TEST(TitleBar, ComposedFromShownPartsAndSetOnlyOnChange) {
    CmdTarget router;
    std::u16string name = u" - My Restrictions";
    bool modified = true;
    // The handlers capture by reference, so changing name or modified below takes effect at the
    // next Update.
    router.OnUpdate(151, [&](CmdUI& ui) { ui.SetText(name); });
    router.OnUpdate(152, [&](CmdUI& ui) {
        ui.SetText(u" *");
        ui.Enable(modified);
        // The check mark stays set when modified becomes false, yet the star disappears: enabling
        // decides whether a part is shown.
        ui.SetCheck(1);
    });
    CTitleBar title(u"Quorvane", {151, 152, 153});
    EXPECT_EQ(title.Update(router), std::u16string(u"Quorvane - My Restrictions *"));
    // An empty result tells the caller that the window text can stay as it is.
    EXPECT_EQ(title.Update(router), std::nullopt) << "nothing changed";
    modified = false;
    EXPECT_EQ(title.Update(router), std::u16string(u"Quorvane - My Restrictions"));
    name.clear();
    EXPECT_EQ(title.Update(router), std::u16string(u"Quorvane"));
    EXPECT_EQ(title.Update(router), std::nullopt);
}

TEST(FrameRules, StatusPromptsInTheFiltersViewSpeakOfFilters) {
    struct Case {
        unsigned id, folders, filters;
    };
    // Prompts that exist for both views come in pairs, with the filters text one id higher: 34009
    // becomes 34010. The commands 34017, 34019, 34021 and 34205 show 57345 in the filters view,
    // and 57600 is the same in both.
    const Case cases[] = {
        {34009, 34009, 34010}, {34011, 34011, 34012}, {34013, 34013, 34014}, {34015, 34015, 34016},
        {34023, 34023, 34024}, {34025, 34025, 34026}, {34027, 34027, 34028}, {34017, 34017, 57345},
        {34019, 34019, 57345}, {34021, 34021, 57345}, {34205, 34205, 57345}, {57600, 57600, 57600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(StatusPromptId(c.id, ShownView::Folders), c.folders);
        EXPECT_EQ(StatusPromptId(c.id, ShownView::Filters), c.filters);
    }
}

// With the second argument true, the view's table becomes 0 and the frame's changes from 128 to
// 132, so both parts of the result must be applied together.
TEST(FrameRules, KeyTablesAndFocusSwitch) {
    EXPECT_EQ(KeyTablesFor(ShownView::Folders, false).view, 131u);
    EXPECT_EQ(KeyTablesFor(ShownView::Folders, false).frame, 128u);
    EXPECT_EQ(KeyTablesFor(ShownView::Filters, false).view, 130u);
    EXPECT_EQ(KeyTablesFor(ShownView::Filters, false).frame, 128u);
    EXPECT_EQ(KeyTablesFor(ShownView::Filters, true).view, 0u);
    EXPECT_EQ(KeyTablesFor(ShownView::Filters, true).frame, 132u);

    // The user list gets the focus for just one combination, true, false, true. The three calls
    // after it each flip one argument and end at the view.
    EXPECT_EQ(FocusSwitchTarget(true, false, true), FocusTarget::UserList);
    EXPECT_EQ(FocusSwitchTarget(true, true, true), FocusTarget::View);
    EXPECT_EQ(FocusSwitchTarget(true, false, false), FocusTarget::View);
    EXPECT_EQ(FocusSwitchTarget(false, false, true), FocusTarget::View);
}

// Workspace coordinates count from the work area's corner, so the shift is the work area's origin
// minus the monitor's. With a taskbar 40 high at the top, 20 becomes 60. On the second monitor the
// shift is (1024 - 1024, 30 - 0), so x stays 5; adding the work area's left edge alone would move
// it by 1024.
TEST(FramePlacement, TheNormalPositionIsTurnedFromWorkspaceIntoScreenCoordinates) {
    struct Case {
        const char* name;
        PixelRect monitor, work, normal, screen;
    };
    const Case cases[] = {
        {"taskbar at the bottom",
         {0, 0, 1024, 768},
         {0, 0, 1024, 728},
         {10, 20, 110, 220},
         {10, 20, 110, 220}},
        {"taskbar at the top", {0, 0, 1024, 768}, {0, 40, 1024, 768}, {10, 20, 110, 220}, {10, 60, 110, 260}},
        {"taskbar at the left",
         {0, 0, 1024, 768},
         {60, 0, 1024, 768},
         {10, 20, 110, 220},
         {70, 20, 170, 220}},
        {"second monitor, taskbar at its top",
         {1024, 0, 2048, 768},
         {1024, 30, 2048, 768},
         {5, 5, 105, 105},
         {5, 35, 105, 135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenFromWorkspace(c.normal, c.monitor, c.work), c.screen);
    }
}

// Windows reports AltGr as Ctrl together with Alt, so this rule keeps AltGr from counting as Ctrl.
TEST(MainWindowRules, OnlyCtrlWithoutAltCountsAsHeldWhenClosingBegins) {
    struct Case {
        bool ctrl, alt, counts;
    };
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        SCOPED_TRACE(std::string(c.ctrl ? "Ctrl" : "") + (c.alt ? "+Alt" : ""));
        EXPECT_EQ(CtrlHeldForClosing(c.ctrl, c.alt), c.counts);
    }
}

std::vector<unsigned> Commands(const std::vector<BarMenuItem>& items) {
    std::vector<unsigned> ids;
    // An item that opens a submenu is listed by its string id, the others by their command.
    for (const BarMenuItem& i : items) ids.push_back(i.submenu.empty() ? i.command : i.stringId);
    return ids;
}

// Rows are placed first, at full width, and columns share the height that is left. The returned
// places follow that order, not the input: in the second case the user list at the bottom comes
// before the toolbar at the left, which ends at 300 - 25 = 275.
TEST(FrameRules, BarsAreLaidOutAsRowsThenColumnsAndTheViewTakesTheRest) {
    constexpr unsigned T = ID_VIEW_TOOLBAR, U = ID_VIEW_USER_LIST, V = ID_VIEW_VIEW_BAR;
    struct Case {
        const char* name;
        // The number in each extent is the height of a row or the width of a column. An extent of
        // 0 marks a hidden bar, which gets no place in the result.
        std::vector<BarExtent> bars;
        std::vector<BarPlace> places;
        PixelRect view;
    };
    const Case cases[] = {
        {"toolbar above the user list, the view bar at the left",
         {{T, DockSide::Top, 30}, {U, DockSide::Top, 25}, {V, DockSide::Left, 40}},
         {{T, {0, 0, 400, 30}}, {U, {0, 30, 400, 55}}, {V, {0, 55, 40, 300}}},
         {40, 55, 400, 300}},
        {"toolbar at the left, outside the view bar; the user list at the bottom",
         {{T, DockSide::Left, 30}, {U, DockSide::Bottom, 25}, {V, DockSide::Left, 40}},
         {{U, {0, 275, 400, 300}}, {T, {0, 0, 30, 275}}, {V, {30, 0, 70, 275}}},
         {70, 0, 400, 275}},
        {"toolbar at the right",
         {{T, DockSide::Right, 30}, {U, DockSide::Top, 25}, {V, DockSide::Left, 40}},
         {{U, {0, 0, 400, 25}}, {T, {370, 25, 400, 300}}, {V, {0, 25, 40, 300}}},
         {40, 25, 370, 300}},
        {"hidden bars take no room",
         {{T, DockSide::Left, 0}, {U, DockSide::Top, 0}, {V, DockSide::Left, 0}},
         {},
         {0, 0, 400, 300}},
        {"a window too small for its bars leaves the view nothing, never less",
         {{T, DockSide::Top, 200}, {U, DockSide::Bottom, 200}},
         {{T, {0, 0, 400, 200}}, {U, {0, 200, 400, 300}}},
         {0, 200, 400, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // LayOutBars shrinks this rectangle to the room left for the view, so each case needs a
        // fresh one. In the last case two rows of 200 want 400 of 300: the second is cut to 100
        // and the view keeps height 0.
        PixelRect area{0, 0, 400, 300};
        EXPECT_EQ(LayOutBars(c.bars, area), c.places);
        EXPECT_EQ(area, c.view);
    }
}

TEST(FrameRules, BarsContextMenus) {
    BarsShown shown;
    shown.userList = true;
    // The last argument is the current size and selects the radio mark in the submenu, here entry
    // 2 of 0 to 2. Items 2 to 5 are the docking sides, 6 is the separator and the bar switches
    // start at 7.
    const auto toolbar = BarsContextMenu(BarKind::MainToolbar, shown, 2);
    EXPECT_EQ(Commands(toolbar),
              (std::vector<unsigned>{1224, 34503, ID_TOOLBAR_DOCK_TOP, ID_TOOLBAR_DOCK_BOTTOM,
                                     ID_TOOLBAR_DOCK_LEFT, ID_TOOLBAR_DOCK_RIGHT, 0, 59392, 59393, 59396}));
    ASSERT_EQ(toolbar[0].submenu.size(), 3u);
    EXPECT_FALSE(toolbar[0].submenu[0].checked);
    EXPECT_TRUE(toolbar[0].submenu[2].checked);
    EXPECT_TRUE(toolbar[0].submenu[2].radio);
    EXPECT_EQ(toolbar[1].stringId, 1068u);
    EXPECT_TRUE(toolbar[2].checked && toolbar[2].radio) << "docked at the top";
    EXPECT_FALSE(toolbar[3].checked || toolbar[4].checked || toolbar[5].checked);
    EXPECT_TRUE(toolbar[7].checked);
    EXPECT_TRUE(toolbar[9].checked);
    shown.toolbarSide = DockSide::Right;
    const auto right = BarsContextMenu(BarKind::MainToolbar, shown, 2);
    EXPECT_TRUE(right[5].checked && right[5].radio) << "docked at the right";
    EXPECT_FALSE(right[2].checked || right[3].checked || right[4].checked);

    // The same shown object is changed from step to step, so the view bar's switch 59402 stays in
    // the menus that follow.
    shown.toolbar = false;
    shown.viewBarExists = true;
    EXPECT_EQ(Commands(BarsContextMenu(BarKind::MainToolbar, shown, 0)),
              (std::vector<unsigned>{59392, 59393, 59402, 59396}))
        << "a hidden toolbar offers no sizes; the view bar's switch only where it exists";
    shown.userListSide = DockSide::Bottom;
    const auto users = BarsContextMenu(BarKind::UserListBar, shown, 0);
    // The user list can only be a row, so its menu offers top and bottom but neither left nor
    // right.
    EXPECT_EQ(Commands(users), (std::vector<unsigned>{34202, ID_USER_LIST_DOCK_TOP, ID_USER_LIST_DOCK_BOTTOM,
                                                      0, 59392, 59393, 59402, 59396}));
    EXPECT_EQ(users[0].stringId, 1071u);
    EXPECT_FALSE(users[1].checked);
    EXPECT_TRUE(users[2].checked) << "docked at the bottom";
    EXPECT_EQ(Commands(BarsContextMenu(BarKind::ViewBar, shown, 0)),
              (std::vector<unsigned>{59392, 59393, 59402, 59396}));
}

TEST(ViewBar, TwoViewButtonsWithTheirToolTipsAndAFixedPlaceOnTheLeft) {
    EXPECT_EQ(ApplyLayout(ViewBarSpec(), ViewBarSpec().defaultLayout),
              (std::vector<ToolButton>{{ID_VIEW_FOLDERS, 0, false}, {ID_VIEW_FILTERS, 1, false}}));
    EXPECT_TRUE(ViewBarSpec().valueName.empty()) << "its layout is not saved";
    struct Case {
        std::u16string_view text;
        int part;
        std::u16string want;
    };
    // Parts are split at line breaks and counted from 0. A part ends at the next break, so part 2
    // of the four-line text is "c" alone, and a part that does not exist gives an empty string.
    const Case cases[] = {{u"Show the list of filters\nView Filters", 1, u"View Filters"},
                          {u"Show the list of filters\nView Filters", 0, u"Show the list of filters"},
                          {u"Show the list of filters\nView Filters", 2, u""},
                          {u"a\nb\nc\nd", 2, u"c"},
                          {u"", 0, u""}};
    for (const Case& c : cases) EXPECT_EQ(CommandStringPart(c.text, c.part), c.want) << c.part;

    EXPECT_EQ(DefaultBarStates(false).size(), 3u);
    const std::vector<BarState> withViewBar = DefaultBarStates(true);
    // The view bar is appended after the three usual bars, which keep their indexes; the checks
    // below read it at 3.
    ASSERT_EQ(withViewBar.size(), 4u);
    EXPECT_EQ(withViewBar[3], (BarState{ID_VIEW_VIEW_BAR, true, DockSide::Left}));
    // A saved state may hide the view bar but never moves it off the left side.
    for (int docking : {0, 1, 2, 9}) {
        MemoryProfile profile;
        WriteBarState(profile, {{ID_VIEW_VIEW_BAR, false, DockSide::Top}});
        // Must follow WriteBarState, which writes its own Docking value; this replaces it with the
        // code under test.
        profile.WriteInt(u"Control Bars-Bar0", u"Docking", docking);
        const std::vector<BarState> read = ReadBarState(profile, withViewBar, BarMayDock);
        EXPECT_EQ(read[3], (BarState{ID_VIEW_VIEW_BAR, false, DockSide::Left})) << docking;
        // The record names just the view bar, so the toolbar must keep its default.
        EXPECT_EQ(read[0], withViewBar[0]);
    }
}

// Each row holds an id, an action and an update handler, and either of the last two may be
// missing.
TEST(CommandTables, ARegisteredTableRunsAndUpdatesEachRow) {
    CmdTarget target;
    std::vector<unsigned> ran;
    target.AddCommands({{1, [&] { ran.push_back(1); }, [](CmdUI& ui) { ui.Enable(false); }},
                        {2, [&] { ran.push_back(2); }, nullptr},
                        {3, nullptr, [](CmdUI& ui) { ui.SetText(u"three"); }}});
    // The action runs although the row's own update handler disables the item: HandleCommand does
    // not consult the enabled state.
    EXPECT_TRUE(target.HandleCommand(1));
    EXPECT_TRUE(target.HandleCommand(2));
    EXPECT_FALSE(target.HandleCommand(3)) << "a row without an action handles no command";
    EXPECT_EQ(ran, (std::vector<unsigned>{1, 2}));
    CmdUI one(1), two(2), three(3);
    target.UpdateItem(one);
    target.UpdateItem(two);
    target.UpdateItem(three);
    EXPECT_FALSE(one.IsEnabled());
    EXPECT_TRUE(two.IsEnabled()) << "no update handler: enabled because it is handled";
    EXPECT_EQ(three.Text(), u"three");
}

}  // namespace
}  // namespace qv
