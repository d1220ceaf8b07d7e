// The filters list: filters by name pattern, each a row of eight texts that owns a
// FilterItemData with per-user access values. The model holds the rows, the selection and every
// decision of the list's commands; the list view only shows it (through IFilterListView) and
// forwards commands (OnCommand / UpdateCommand).
//
// Every filter has a non-empty name: the QVA file's filter section ends at the first empty name,
// so a filter without a name would take every later filter with it when the file is read back.
// Rows with an empty name are therefore refused, and renaming a filter to an empty name keeps
// its old name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tree/UserAttributeStore.h"
#include "platform/Prompts.h"
#include "platform/SystemFolders.h"
#include "platform/SystemVersion.h"
#include "tree/AttrItemData.h"

namespace qv {

class ArchiveReader;
class ArchiveWriter;

enum FilterColumn : std::size_t {
    ColName = 0,
    ColApplyFiles,
    ColExceptFiles,
    ColApplyFolders,
    ColExceptFolders,
    ColApplyModules,
    ColExceptModules,
    ColComments,
    kFilterColumnCount
};

using FilterTexts = std::array<std::u16string, kFilterColumnCount>;

struct FilterRow {
    FilterTexts texts;
    std::unique_ptr<FilterItemData> item;  // never null

    // The row's icon: the access in force for the current user, an index into the access images.
    std::uint8_t Icon() const { return BoundedAttrValue(item->EffectiveAccess()); }
};

struct CommandState {
    bool enabled = false;
    bool checked = false;
    std::u16string text;  // a menu text the view sets; empty: keep the menu's own
};

class IFilterListView {
public:
    virtual ~IFilterListView() = default;
    virtual void RowInserted(std::size_t position) = 0;
    virtual void RowChanged(std::size_t position) = 0;  // texts or icon
    virtual void RowDeleted(std::size_t position) = 0;
    // Every row is gone and the columns are to be built again (widths back to 100 when asked).
    virtual void ColumnsReset(bool resetWidths) = 0;
    virtual void SelectionChanged(std::optional<std::size_t> position, bool showView) = 0;
    // A new filter wants its name edited in place at once: post the Rename command to the list.
    virtual void RenameRequested(std::size_t position) = 0;
    // The Rename command: open the in-place editor on the row (and switch to the editing keys).
    // False when the control did not start editing.
    virtual bool StartLabelEdit(std::size_t position) = 0;
    // An in-place edit still open is confirmed now, as when the administrator pressed Enter.
    virtual void FinishLabelEdit() = 0;
    // Drawing frozen while rows move.
    virtual void Freeze(bool frozen) = 0;
    // The wait cursor on (nests) and off again, while the list is rebuilt.
    virtual void ShowWait(bool on) = 0;
};

class IFilterDialogs {
public:
    virtual ~IFilterDialogs() = default;
    // The Filter Properties dialog: shows the name, edits the texts of columns 1-7. True on OK.
    virtual bool EditProperties(FilterTexts& texts) = 0;
    // The Attributes dialog for a filter; on OK it has written its result into the item.
    virtual bool EditAttributes(const std::u16string& name, FilterItemData& item) = 0;
};

struct FilterListServices {
    IPrompts& prompts;  // also the string table
    const ISystemFolders& folders;
    IFilterDialogs& dialogs;
    const ICurrentUser& users;
    SystemVersion system;
    std::function<void()> markModified;
};

// The default filters' folder texts: every "%hs", then "%h", "%w", "%s", each replaced to the end
// of the text before the next one starts, so "%hs" never turns into the long folder and an s.
std::u16string ExpandFolderTexts(std::u16string text, const ISystemFolders& folders);

class FilterList : public IUserAttributeStore {
public:
    static constexpr std::size_t kAtEnd = static_cast<std::size_t>(-1);
    static constexpr unsigned kEndDefaultFilters = 8099;

    explicit FilterList(FilterListServices services) : s_(std::move(services)) {}

    void SetView(IFilterListView* view) { view_ = view; }

    std::size_t Count() const { return rows_.size(); }
    // With insert, a new row at `position` (kAtEnd or past the end: at the end); without, the
    // texts (and the item, when one is given) of the row at `position` are replaced. Returns the
    // row's position; nothing, with no change, for an empty name or a missing row.
    std::optional<std::size_t> SetFilterRow(bool insert, std::size_t position,
                                            std::unique_ptr<FilterItemData> item, FilterTexts texts);
    // Nothing when `position` is outside the list.
    const FilterRow* GetFilterRow(std::size_t position) const;

    void RefreshFilter(std::size_t position, std::uint16_t user);
    void RefreshFilters(std::uint16_t user);
    void ResetUserInFilters(std::uint16_t user, bool refresh);
    void CopyUserInFilters(std::uint16_t from, std::uint16_t to);
    void RenumberUserInFilters(std::uint16_t oldUser, std::uint16_t newUser);

    // IUserAttributeStore, for the user list.
    void ResetUser(std::uint16_t user, bool refresh) override { ResetUserInFilters(user, refresh); }
    void RenumberUser(std::uint16_t oldUser, std::uint16_t newUser) override {
        RenumberUserInFilters(oldUser, newUser);
    }
    void CopyUser(std::uint16_t from, std::uint16_t to) override { CopyUserInFilters(from, to); }
    void RefreshUser(std::uint16_t user) override { RefreshFilters(user); }

    // Replaces every row by the default filters of the string table (rows 8001-8098) that suit the
    // system, and marks the document modified.
    void LoadDefaultFilters(bool resetWidths);
    void DeleteAllFilters();

    std::optional<std::size_t> SelectedFilter() const { return selection_; }
    void SelectFilter(std::size_t position, bool showView);
    // A selection made in the list view itself (mouse or keys).
    void OnSelectionChanged(std::optional<std::size_t> position);

    // The commands. Each returns true when it changed something.
    bool EditFilter(bool isNew);
    bool DeleteFilter();
    bool MoveFilter(bool down);
    bool ResetList();
    bool ResetFilter();
    bool ModifyAttributes();
    bool SetAccess(std::uint8_t value, bool toggling);
    bool OnDoubleClick();

    // In-place rename. BeginRename starts it on the selected filter (false when there is none or
    // an edit runs already). EndRename gets the confirmed text, or nothing when it was cancelled;
    // an empty text is refused and the old name stays. True when the name was taken.
    bool BeginRename();
    bool EndRename(const std::optional<std::u16string>& text);
    bool EditingLabel() const { return editingLabel_; }

    // Command routing: the state of a command this list handles, or nothing when the list leaves
    // it alone; and the command itself (false when the list does not handle it).
    std::optional<CommandState> UpdateCommand(unsigned id) const;
    bool OnCommand(unsigned id);

    // The filter section of a QVA file: per filter its eight texts and its item record, ended by
    // an empty name. Load replaces the list; on a damaged section the list is left empty and the
    // ArchiveError goes on.
    void StoreSection(ArchiveWriter& ar) const;
    void LoadSection(ArchiveReader& ar, unsigned version);

private:
    void DeleteRow(std::size_t position);
    void MarkModified();

    FilterListServices s_;
    std::vector<FilterRow> rows_;
    std::optional<std::size_t> selection_;
    bool editingLabel_ = false;
    IFilterListView* view_ = nullptr;
};

}  // namespace qv
