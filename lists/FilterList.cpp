/*
 * Holds the filter rows and their selection, runs the commands on them, and reads and writes them
 * as an archive section. Rows enter and change through SetFilterRow and leave through DeleteRow;
 * both bring rows_ and selection_ up to date before they tell the view, so the view can read the
 * new state. A changed user value reaches the row's icon only once RefreshFilter has copied it
 * into the item's effective value. The commands call MarkModified themselves, because
 * SetFilterRow, DeleteRow and the per-user methods do not. view_ may be null; the list then works
 * without the display calls.
 */
#include "lists/FilterList.h"

#include <array>
#include <optional>
#include <utility>

#include "base/Archive.h"
#include "base/Text.h"
#include "res/resource.h"

namespace qv {
namespace {

// In a menu text the & marks the access key and the tab sets off the shortcut. UpdateCommand hands
// this text out for ID_EDIT_CLEAR only.
constexpr char16_t kResetFilterText[] = u"&Reset Filter\tCtrl+R";

// The search goes on behind the inserted text, so a replacement that itself contains the pattern
// is not expanded again and the loop ends. The pattern must not be empty, as an empty one is found
// at every position.
void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
    for (std::size_t pos = 0; (pos = text.find(what, pos)) != std::u16string::npos; pos += with.size())
        text.replace(pos, what.size(), with);
}

// Empty fields are kept, because the caller finds its fields by index: "a\t\tb" gives "a", "" and
// "b". An empty text gives one empty field, so the result has at least one element.
std::vector<std::u16string> SplitTabs(const std::u16string& text) {
    std::vector<std::u16string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = text.find(u'\t', start);
        fields.push_back(
            text.substr(start, tab == std::u16string::npos ? std::u16string::npos : tab - start));
        if (tab == std::u16string::npos) return fields;
        start = tab + 1;
    }
}

// Leading decimal digits, taken as one byte; 0 when there are none.
std::uint8_t LeadingByte(const std::u16string& text) {
    unsigned value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        // Masking at each digit keeps the value from overflowing however long the number is, and
        // gives the number modulo 256: "300" goes 3, 30, 300 & 0xFF = 44. "12a" stops at the
        // letter and gives 12.
        value = (value * 10 + (c - u'0')) & 0xFFu;
    }
    return static_cast<std::uint8_t>(value);
}

// An empty tag suits any system; a tag not listed here suits none, so its row is left out.
bool TagSuits(const std::u16string& tag, SystemVersion system) {
    if (tag.empty()) return true;
    if (EqualsNoCase(tag, u"NT")) return system.winNT;
    if (EqualsNoCase(tag, u"2K")) return system.win2K;
    return false;
}

// One row per access command, shared by OnCommand, which stores the value, and UpdateCommand,
// which compares it for the check mark. Full, read-only and no access each appear twice, once
// setting the value and once toggling it.
struct AccessCommand {
    unsigned id;
    std::uint8_t value;
    bool toggling;
};

constexpr AccessCommand kAccessCommands[] = {
    {ID_PROTECT_ACCESS_DEFAULT, AccessDefault, false},
    {ID_PROTECT_FULL, AccessFull, false},
    {ID_PROTECT_READ_ONLY, AccessReadOnly, false},
    {ID_PROTECT_NO_ACCESS, AccessNone, false},
    {ID_TOGGLE_FULL, AccessFull, true},
    {ID_TOGGLE_READ_ONLY, AccessReadOnly, true},
    {ID_TOGGLE_NO_ACCESS, AccessNone, true},
};

// The system folders as one loading of the default filters sees them: each asked of the system
// once, when a text first names it.
class FoldersAskedOnce final : public ISystemFolders {
public:
    // Keeps a reference, so the wrapped folders must outlive this object.
    explicit FoldersAskedOnce(const ISystemFolders& folders) : folders_(folders) {}
    std::u16string CommonAppData() const override { return Once(0, &ISystemFolders::CommonAppData); }
    std::u16string Documents() const override { return Once(1, &ISystemFolders::Documents); }
    std::u16string ProgramFolder() const override { return Once(2, &ISystemFolders::ProgramFolder); }
    std::u16string ProgramFolderShort() const override {
        return Once(3, &ISystemFolders::ProgramFolderShort);
    }
    std::u16string WindowsFolder() const override { return Once(4, &ISystemFolders::WindowsFolder); }
    std::u16string SystemFolder() const override { return Once(5, &ISystemFolders::SystemFolder); }

private:
    // The slot is the cache key: each folder method needs its own number, below the size of kept_.
    // An empty answer is kept too, since the optional then holds a value, and is not asked for
    // again.
    std::u16string Once(std::size_t slot, std::u16string (ISystemFolders::*ask)() const) const {
        std::optional<std::u16string>& kept = kept_[slot];
        if (!kept) kept = (folders_.*ask)();
        return *kept;
    }

    const ISystemFolders& folders_;
    // Mutable because the interface's methods are const and the first call has to fill the slot.
    mutable std::array<std::optional<std::u16string>, 6> kept_;
};

// Null means that the id is no access command; callers then go on to their own switch.
const AccessCommand* FindAccessCommand(unsigned id) {
    for (const AccessCommand& c : kAccessCommands)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

std::u16string ExpandFolderTexts(std::u16string text, const ISystemFolders& folders) {
    // A folder is asked of the system only when the text names it.
    if (text.find(u"%hs") != std::u16string::npos) ReplaceAll(text, u"%hs", folders.ProgramFolderShort());
    // By now no "%hs" is left, so this finds only the plain "%h". A text with "%hs" alone never
    // asks for the long folder.
    if (text.find(u"%h") != std::u16string::npos) ReplaceAll(text, u"%h", folders.ProgramFolder());
    if (text.find(u"%w") != std::u16string::npos) ReplaceAll(text, u"%w", folders.WindowsFolder());
    if (text.find(u"%s") != std::u16string::npos) ReplaceAll(text, u"%s", folders.SystemFolder());
    return text;
}

void FilterList::MarkModified() {
    if (s_.markModified) s_.markModified();
}

// The only place where rows are added or their texts replaced, so the rule that a name is never
// empty is enforced here for the dialog, rename, default and archive paths alike.
std::optional<std::size_t> FilterList::SetFilterRow(bool insert, std::size_t position,
                                                    std::unique_ptr<FilterItemData> item, FilterTexts texts) {
    if (texts[ColName].empty()) return std::nullopt;
    if (insert) {
        // A row's item is never null; a caller without values gets a fresh one.
        if (!item) item = std::make_unique<FilterItemData>();
        if (position > rows_.size()) position = rows_.size();
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(position),
                     FilterRow{std::move(texts), std::move(item)});
        // The selection stays on the same filter: with row 2 selected, an insert at 2 moves it to
        // 3, while an insert at 3 leaves it.
        if (selection_ && *selection_ >= position) ++*selection_;
        if (view_) view_->RowInserted(position);
        return position;
    }
    if (position >= rows_.size()) return std::nullopt;
    rows_[position].texts = std::move(texts);
    // A null item means that only the texts change and the users' values stay.
    if (item) rows_[position].item = std::move(item);
    if (view_) view_->RowChanged(position);
    return position;
}

const FilterRow* FilterList::GetFilterRow(std::size_t position) const {
    return position < rows_.size() ? &rows_[position] : nullptr;
}

// Puts the user's access and visibility in force on the item. The icon is read from the effective
// value, so this has to follow a change of the stored values.
void FilterList::RefreshFilter(std::size_t position, std::uint16_t user) {
    if (position >= rows_.size()) return;
    const AttrPair pair = rows_[position].item->GetUserAttrOrDefault(user);
    rows_[position].item->SetEffective(pair.access, pair.visibility);
    if (view_) view_->RowChanged(position);
}

void FilterList::RefreshFilters(std::uint16_t user) {
    for (std::size_t i = 0; i < rows_.size(); ++i) RefreshFilter(i, user);
}

void FilterList::ResetUserInFilters(std::uint16_t user, bool refresh) {
    for (FilterRow& row : rows_)
        if (!row.item->GetUserAttr(user).IsZero()) row.item->ResetUser(user);
    if (refresh) RefreshFilters(user);
}

// The whole pair is copied, a zero one included, so values that only the target had are
// overwritten.
void FilterList::CopyUserInFilters(std::uint16_t from, std::uint16_t to) {
    for (FilterRow& row : rows_) {
        const AttrPair pair = row.item->GetUserAttr(from);
        if (pair != row.item->GetUserAttr(to)) row.item->SetUserAttr(to, pair);
    }
    // The effective values belong to the current user, so a copy to another user leaves the icons
    // as they are.
    if (to == s_.users.CurrentUser()) RefreshFilters(to);
}

void FilterList::RenumberUserInFilters(std::uint16_t oldUser, std::uint16_t newUser) {
    for (FilterRow& row : rows_) row.item->RenumberUser(oldUser, newUser);
}

// The position must exist; it is not checked here. A selection behind the row moves up with its
// filter (selected 3, deleted 1: now 2), and deleting the selected row leaves none, so commands
// copy the position first and select again afterwards.
void FilterList::DeleteRow(std::size_t position) {
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position));
    if (selection_) {
        if (*selection_ == position)
            selection_.reset();
        else if (*selection_ > position)
            --*selection_;
    }
    if (view_) view_->RowDeleted(position);
}

void FilterList::DeleteAllFilters() {
    while (!rows_.empty()) DeleteRow(rows_.size() - 1);
}

void FilterList::LoadDefaultFilters(bool resetWidths) {
    // The rows are drawn once, when they are all in.
    if (view_) view_->Freeze(true);
    DeleteAllFilters();
    // Comes after the deletion, as the view expects an empty list when its columns are rebuilt.
    if (view_) view_->ColumnsReset(resetWidths);
    const IStrings& strings = s_.prompts.Strings();
    const FoldersAskedOnce folders(s_.folders);
    // Counts only accepted rows, so a skipped string leaves no gap in the positions.
    std::size_t p = 0;
    for (unsigned id = IDS_DEFAULT_FILTER_FIRST; id < kEndDefaultFilters; ++id) {
        std::u16string row;
        if (!strings.Find(id, row) || row.empty()) continue;
        std::vector<std::u16string> fields = SplitTabs(row);
        // Three leading fields and eight column texts make 11. A short row is filled up with empty
        // fields, so the indexes below exist.
        fields.resize(std::max<std::size_t>(fields.size(), 11));
        // Field 0 has to be empty, so a usable row starts with a tab; field 1 is the system tag
        // and field 2 the access value.
        if (!fields[0].empty() || !TagSuits(fields[1], s_.system)) continue;
        // Fields 6 and 7 become columns 3 and 4, the folders to apply to and to except; the other
        // texts are taken over unexpanded.
        fields[6] = ExpandFolderTexts(std::move(fields[6]), folders);
        fields[7] = ExpandFolderTexts(std::move(fields[7]), folders);
        auto item = std::make_unique<FilterItemData>();
        const std::uint8_t access = LeadingByte(fields[2]);
        item->SetUserAttr(0, access, 0);
        // Set before the row is inserted, so the icon is already right when the view hears of it.
        item->SetEffective(access, 0);
        FilterTexts texts;
        for (std::size_t c = 0; c < kFilterColumnCount; ++c) texts[c] = std::move(fields[3 + c]);
        if (SetFilterRow(true, p, std::move(item), std::move(texts))) ++p;
    }
    if (view_) view_->Freeze(false);
    MarkModified();
}

void FilterList::SelectFilter(std::size_t position, bool showView) {
    if (position >= rows_.size()) return;
    selection_ = position;
    if (view_) view_->SelectionChanged(selection_, showView);
}

// The view is not told back, as the change came from there; SelectFilter is the way that notifies
// it. A position outside the list counts as no selection.
void FilterList::OnSelectionChanged(std::optional<std::size_t> position) {
    selection_ = (position && *position < rows_.size()) ? position : std::nullopt;
}

bool FilterList::EditFilter(bool isNew) {
    // A rename still open ends first, so that the dialog reads the row as renamed and its OK
    // does not write the old name back.
    if (editingLabel_ && view_) view_->FinishLabelEdit();
    // A new filter takes the selected row's place and pushes that row down. With nothing selected
    // there is no row to edit, so even a call for an existing filter adds one at the end.
    std::size_t p;
    if (selection_) {
        p = *selection_;
    } else {
        p = rows_.size();
        isNew = true;
    }
    const std::uint16_t user = s_.users.CurrentUser();
    FilterTexts texts;
    if (isNew) {
        texts[ColName] = s_.prompts.Strings().Get(IDS_NEW_FILTER);
    } else {
        texts = rows_[p].texts;
    }
    const std::u16string name = texts[ColName];
    if (!s_.dialogs.EditProperties(texts)) return false;
    texts[ColName] = name;  // the dialog edits the other columns; Rename edits the name
    // Stays null for an existing filter, which makes SetFilterRow keep its item.
    std::unique_ptr<FilterItemData> item;
    if (isNew) item = std::make_unique<FilterItemData>();
    if (!SetFilterRow(isNew, p, std::move(item), std::move(texts))) return false;
    RefreshFilter(p, user);
    if (isNew) {
        // The insert moved the selection on with the old row. The new one is selected before the
        // rename is requested, because the Rename command works on the selection.
        SelectFilter(p, false);
        if (view_) view_->RenameRequested(p);
    }
    MarkModified();
    return true;
}

bool FilterList::DeleteFilter() {
    if (!selection_) return false;
    const std::size_t p = *selection_;
    if (s_.prompts.Msg(MbYesNo | MbIconQuestion, IDP_FILTER_DELETE) != IdYes) return false;
    DeleteRow(p);
    // The filter that moved up into the gap is selected, or the new last one: deleting row 4 of
    // 0-4 leaves four rows, so row 3 is taken.
    if (!rows_.empty()) SelectFilter(p < rows_.size() ? p : p - 1, false);
    MarkModified();
    return true;
}

bool FilterList::MoveFilter(bool down) {
    if (!selection_) return false;
    const std::size_t p = *selection_;
    if (down ? p + 1 >= rows_.size() : p == 0) return false;
    if (view_) view_->Freeze(true);
    // The moved filter keeps its texts and its users' values; its blocks start empty again.
    FilterTexts texts = rows_[p].texts;
    // Texts and values are copied out before DeleteRow destroys the row and its item.
    auto item = std::make_unique<FilterItemData>();
    std::vector<std::uint8_t> buffer(rows_[p].item->SaveToBuffer());
    rows_[p].item->SaveToBuffer(buffer);
    item->LoadFromBuffer(buffer);
    DeleteRow(p);
    // The position counts after the deletion. Moving row 2 down: old row 3 is now row 2, and the
    // insert at 3 lands behind it.
    const std::size_t q = down ? p + 1 : p - 1;
    SetFilterRow(true, q, std::move(item), std::move(texts));
    RefreshFilter(q, s_.users.CurrentUser());
    SelectFilter(q, false);
    MarkModified();
    if (view_) view_->Freeze(false);
    return true;
}

bool FilterList::ResetList() {
    if (s_.prompts.Msg(MbYesNo | MbIconExclamation, IDP_FILTER_RESET_LIST) != IdYes) return false;
    if (view_) view_->ShowWait(true);
    LoadDefaultFilters(false);
    if (view_) view_->ShowWait(false);
    return true;
}

bool FilterList::ResetFilter() {
    if (!selection_ || rows_[*selection_].item->IsDefault()) return false;
    rows_[*selection_].item->ResetAll();
    MarkModified();
    RefreshFilter(*selection_, s_.users.CurrentUser());
    return true;
}

bool FilterList::ModifyAttributes() {
    if (!selection_) return false;
    FilterRow& row = rows_[*selection_];
    if (!s_.dialogs.EditAttributes(row.texts[ColName], *row.item)) return false;
    MarkModified();
    RefreshFilter(*selection_, s_.users.CurrentUser());
    return true;
}

bool FilterList::SetAccess(std::uint8_t value, bool toggling) {
    if (!selection_) return false;
    const std::uint16_t user = s_.users.CurrentUser();
    StoreAttributeValue(*rows_[*selection_].item, user, AttrKind::Access, value, toggling);
    MarkModified();
    RefreshFilter(*selection_, user);
    return true;
}

bool FilterList::OnDoubleClick() {
    return !editingLabel_ && selection_ && EditFilter(false);
}

bool FilterList::BeginRename() {
    if (!selection_ || editingLabel_) return false;
    editingLabel_ = true;
    return true;
}

// Closes the edit that BeginRename opened. The flag is cleared first, so even a cancelled or
// refused name lets the next rename start.
bool FilterList::EndRename(const std::optional<std::u16string>& text) {
    if (!editingLabel_) return false;
    editingLabel_ = false;
    if (!text || text->empty() || !selection_) return false;
    FilterTexts texts = rows_[*selection_].texts;
    texts[ColName] = *text;
    SetFilterRow(false, *selection_, nullptr, std::move(texts));
    MarkModified();
    return true;
}

std::optional<CommandState> FilterList::UpdateCommand(unsigned id) const {
    const bool selected = selection_.has_value();
    if (const AccessCommand* access = FindAccessCommand(id)) {
        if (!selected) return std::nullopt;
        // The check mark shows the current user's own stored access, not the effective one. The
        // setting and the toggling command of the same value are checked together.
        return CommandState{
            true, rows_[*selection_].item->GetUserAttr(s_.users.CurrentUser()).access == access->value, {}};
    }
    switch (id) {
        case ID_FILTER_NEW:
        case ID_FILTER_RESET_LIST:
            return CommandState{true, false, {}};
        case ID_FILTER_PROPERTIES:
        case ID_FILTER_RENAME:
        case ID_FILTER_DELETE:
        case ID_MODIFY_ATTRIBUTES:
            return CommandState{selected, false, {}};
        case ID_FILTER_MOVE_UP:
            return CommandState{selected && *selection_ > 0, false, {}};
        case ID_FILTER_MOVE_DOWN:
            return CommandState{selected && *selection_ + 1 < rows_.size(), false, {}};
        case ID_EDIT_CLEAR:
            return CommandState{selected && !rows_[*selection_].item->IsDefault(), false, kResetFilterText};
        // Claimed only to show them disabled: OnCommand does not handle these ids.
        case ID_TOGGLE_VISIBLE:
        case ID_TOGGLE_EMPTY:
        case ID_TOGGLE_HIDDEN:
            return CommandState{false, false, {}};
        default:
            return std::nullopt;
    }
}

// True means that the id belongs to this list, not that something changed; a cancelled dialog or a
// missing selection still gives true.
bool FilterList::OnCommand(unsigned id) {
    if (const AccessCommand* access = FindAccessCommand(id)) {
        SetAccess(access->value, access->toggling);
        return true;
    }
    switch (id) {
        case ID_FILTER_NEW:
            EditFilter(true);
            return true;
        case ID_FILTER_PROPERTIES:
            EditFilter(false);
            return true;
        case ID_FILTER_RENAME:
            // The edit runs only once the control has started it.
            if (BeginRename() && view_ && !view_->StartLabelEdit(*selection_)) EndRename(std::nullopt);
            return true;
        case ID_FILTER_DELETE:
            DeleteFilter();
            return true;
        case ID_FILTER_MOVE_UP:
            MoveFilter(false);
            return true;
        case ID_FILTER_MOVE_DOWN:
            MoveFilter(true);
            return true;
        case ID_FILTER_RESET_LIST:
            ResetList();
            return true;
        case ID_EDIT_CLEAR:
            ResetFilter();
            return true;
        case ID_MODIFY_ATTRIBUTES:
            ModifyAttributes();
            return true;
        default:
            return false;
    }
}

// The order written here, name, other texts by column, then the item, is the one LoadSection
// reads.
void FilterList::StoreSection(ArchiveWriter& ar) const {
    for (const FilterRow& row : rows_) {
        for (const std::u16string& text : row.texts) ar.String(text);
        row.item->Store(ar);
    }
    ar.String(u"");
}

void FilterList::LoadSection(ArchiveReader& ar, unsigned version) {
    DeleteAllFilters();
    // A U+0000 in a name or mask would cut it short in the rule files; only comments may hold one.
    const auto text = [&ar](bool freeText) {
        // Taken before the read, so the error points to where the text starts.
        const std::size_t offset = ar.Offset();
        std::u16string s = ar.String();
        if (!freeText && s.find(u'\0') != std::u16string::npos)
            throw ArchiveError(ArchiveErrorKind::Format, offset, "a filter text holding U+0000");
        return s;
    };
    try {
        for (std::u16string name = text(false); !name.empty(); name = text(false)) {
            FilterTexts texts;
            texts[ColName] = std::move(name);
            for (std::size_t c = 1; c < kFilterColumnCount; ++c) texts[c] = text(c == ColComments);
            auto item = std::make_unique<FilterItemData>();
            item->Load(ar, version);
            // The loop has already ruled out an empty name, the one thing an insert is refused
            // for, so there is a position to take.
            const std::size_t p = *SetFilterRow(true, kAtEnd, std::move(item), std::move(texts));
            RefreshFilter(p, s_.users.CurrentUser());
        }
    } catch (...) {
        // Rows read before the error go too, so no partly loaded list remains.
        DeleteAllFilters();
        throw;
    }
}

}  // namespace qv
