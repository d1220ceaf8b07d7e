/*
 * Shows and edits the permission records of one user at a time through check lists on four tab
 * pages. RunPermissionsDialog builds the pages over a working copy of the fields, and
 * DlgRestrictions hosts them with the user combo box. The pages share that copy: Load fills their
 * lists from the shown user's record and Store writes the lists back to it. Whatever changes the
 * shown user or a record must therefore call Store on the pages first and Load afterwards.
 */
#include "dialogs/win/PermissionsDlg_win.h"

#include <memory>

#include "framework/win/TabDlg_win.h"
#include "base/win/WinStr.h"
#include "lists/win/UserMgrDlg_win.h"
#include "framework/CheckList.h"
#include "framework/win/CheckListCtrl_win.h"
#include "res/resource.h"

namespace qv {
namespace {

// One check list on a page. Row i of the control shows the flag masks[i] with the caption
// texts[i], so the two vectors must grow together. icons may stay empty, and its rows then have no
// picture.
struct PermList {
    int control;
    unsigned group;
    std::vector<std::uint32_t> masks;
    std::vector<std::u16string> texts;
    std::vector<int> icons;
    CCheckListCtrl ctl;
};

// A page of check lists over the dialog's records: it shows the records of the user the fields
// show. The Common, Advanced and Internet Explorer pages are this class, one list each.
class PP_PermBase : public TabPage {
public:
    PP_PermBase(unsigned templateId, std::u16string title, PermissionsFields& fields, HIMAGELIST icons)
        : TabPage(templateId, std::move(title)), f_(fields), icons_(icons) {}

    // Lists are held by pointer so that the returned reference survives later calls: PP_Drvs still
    // uses its first list after adding the second.
    PermList& AddList(int control, unsigned group) {
        lists_.push_back(std::make_unique<PermList>());
        lists_.back()->control = control;
        lists_.back()->group = group;
        return *lists_.back();
    }

    // The controls show the records of the user the fields show.
    void Load() {
        // shownUser must be a valid index. RunPermissionsDialog checks it at the start, and
        // ShowPermissionsOf refuses any line that would break it.
        const QV_RESTRICTIONS& r = f_.records[f_.shownUser];
        for (auto& l : lists_)
            for (std::size_t i = 0; i < l->masks.size(); ++i)
                l->ctl.SetState(static_cast<int>(i), CheckStateFromFlag(r.GetFlag(l->group, l->masks[i])));
    }
    // Writes to the record of whoever shownUser names at the time of the call, not of the user the
    // lists were loaded for. It must run before shownUser changes.
    void Store() {
        QV_RESTRICTIONS& r = f_.records[f_.shownUser];
        for (auto& l : lists_)
            for (std::size_t i = 0; i < l->masks.size(); ++i)
                r.SetFlag(l->group, l->masks[i], FlagFromCheckState(l->ctl.GetState(static_cast<int>(i))));
    }
    bool OnKillActive() override { return true; }
    // Storing the shown user is enough at OK, because the other users' edits were stored when the
    // selection moved away from them.
    void OnPageOk() override { Store(); }

protected:
    bool OnInitDialog() override {
        for (auto& l : lists_) {
            l->ctl.Attach(GetDlgItem(hwnd_, l->control));
            l->ctl.SetStatePictures(IDB_PERMISSION_STATES, RGB(255, 0, 255));
            if (icons_ && !l->icons.empty()) l->ctl.SetRowIcons(icons_);
            // Rows are added in the order of masks, which Load and Store rely on when they use the
            // row number as index. Load follows because it needs the rows to exist.
            for (std::size_t i = 0; i < l->texts.size(); ++i)
                l->ctl.AddRow(l->texts[i], i < l->icons.size() ? l->icons[i] : -1);
        }
        Load();
        return true;
    }
    bool OnCommand(unsigned id, unsigned code, HWND) override {
        if (code != BN_CLICKED) return false;
        // State 0 is a real choice (restrict), so -1 marks a button that is not one of the three.
        // The choice goes to all lists of the page but reaches the record only with the next
        // Store.
        const int state = id == IDC_PERMIT_ALL     ? 1
                          : id == IDC_RESET_ALL    ? 2
                          : id == IDC_RESTRICT_ALL ? 0
                                                   : -1;
        if (state < 0) return false;
        for (auto& l : lists_) l->ctl.SetAll(state);
        return true;
    }
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override {
        if (msg != WM_NOTIFY) return TabPage::OnMessage(msg, wParam, lParam, result);
        auto* nm = reinterpret_cast<NMCHECKLIST*>(lParam);
        // Just the common header may be read until the code is known, since other notifications
        // carry different structures.
        if (nm->hdr.code != kCheckListInheritedNotify) return false;
        for (auto& l : lists_) {
            if (static_cast<UINT_PTR>(l->control) != nm->hdr.idFrom) continue;
            // The answer comes from record 0 of the working copy. Edits to the Default entry are
            // already there when another user is shown, because switching users stores the lists
            // first. A row outside the list leaves the sender's result as it was.
            if (nm->row >= 0 && static_cast<std::size_t>(nm->row) < l->masks.size())
                nm->result = InheritedAnswer(f_.shownUser, f_.records[0], l->group,
                                             l->masks[static_cast<std::size_t>(nm->row)]);
            result = TRUE;
            return true;
        }
        return false;
    }

private:
    PermissionsFields& f_;
    HIMAGELIST icons_;
    std::vector<std::unique_ptr<PermList>> lists_;
};

// The Drives page: browsing for every drive, formatting for the fixed disks.
class PP_Drvs : public PP_PermBase {
public:
    PP_Drvs(PermissionsFields& fields, HIMAGELIST driveIcons)
        : PP_PermBase(IDD_PP_DRIVES, u"", fields, driveIcons) {
        PermList& browse = AddList(IDC_DRIVES_BROWSE, PermGroupDriveBrowse);
        PermList& format = AddList(IDC_DRIVES_FORMAT, PermGroupDriveFormat);
        // The two lists can number the same drive differently. With A: removable and C: fixed, C:
        // is row 1 under browsing and row 0 under formatting, which is why each list keeps its own
        // masks.
        for (const DriveRow& d : fields.drives) {
            for (PermList* l : {&browse, &format}) {
                if (!DriveShownIn(d, l->group)) continue;
                l->masks.push_back(d.mask);
                l->texts.push_back(d.name);
                l->icons.push_back(d.icon);
            }
        }
    }

protected:
    bool OnInitDialog() override {
        PP_PermBase::OnInitDialog();
        // The program runs on the NT family only: no formatting list to show. It is filled, loaded
        // and stored all the same.
        for (int id : {IDC_DRIVES_FORMAT, IDC_DRIVES_FORMAT_LABEL})
            ShowWindow(GetDlgItem(hwnd_, id), SW_HIDE);
        return true;
    }
};

// The Permissions dialog: the user list, Copy Permissions, and the four pages.
class DlgRestrictions : public CTabDlg {
public:
    // The pages are borrowed, not owned; the caller must keep them alive as long as the dialog.
    // Their order in the vector is the order in which they are added as tabs.
    DlgRestrictions(HWND owner, PermissionsFields& f, IPrompts& prompts, std::vector<PP_PermBase*> pages)
        : CTabDlg(IDD_PERMISSIONS, IDC_TABS, owner, IDI_PERMISSIONS),
          f_(f),
          prompts_(prompts),
          pages_(std::move(pages)) {
        for (PP_PermBase* p : pages_) AddPage(*p);
    }

protected:
    bool OnInitDialog() override {
        // The combo box line is later used directly as the user index, so the names must stand in
        // the same order as the records.
        for (const auto& name : f_.userNames)
            SendDlgItemMessageW(hwnd_, IDC_USER_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(name)));
        SendDlgItemMessageW(hwnd_, IDC_USER_LIST, CB_SETCURSEL, f_.shownUser, 0);
        return CTabDlg::OnInitDialog();
    }
    bool OnCommand(unsigned id, unsigned code, HWND) override {
        if (id == IDC_USER_LIST && code == CBN_SELCHANGE) {
            const auto line = SendDlgItemMessageW(hwnd_, IDC_USER_LIST, CB_GETCURSEL, 0, 0);
            // Store comes before the switch, or the old user's check marks would be written into
            // the new user's record. If the line is refused, shownUser stays and Load shows the
            // same user again.
            for (PP_PermBase* p : pages_) p->Store();
            ShowPermissionsOf(f_, line);
            for (PP_PermBase* p : pages_) p->Load();
            return true;
        }
        if (id == IDC_COPY_PERMISSIONS && code == BN_CLICKED) {
            CopyPermissions();
            return true;
        }
        return false;
    }

private:
    // Nothing reaches the user list before the dialog's OK.
    void CopyPermissions() {
        DlgCopyUserModel model(f_.userNames, f_.shownUser, f_.shownUser, true);
        if (!RunCopyUserDialog(hwnd_, prompts_, model)) return;
        // Storing first lets the copy include marks not yet in the records. Loading afterwards
        // matters when the target is the shown user: the lists would otherwise keep the old marks,
        // and the next Store would undo the copy.
        for (PP_PermBase* p : pages_) p->Store();
        // The qualifier is needed because the member function of the same name hides the free one.
        qv::CopyPermissions(f_, model.from, model.to);
        for (PP_PermBase* p : pages_) p->Load();
    }

    PermissionsFields& f_;
    IPrompts& prompts_;
    std::vector<PP_PermBase*> pages_;
};

}  // namespace

bool RunPermissionsDialog(HWND owner, PermissionsFields& fields, IPrompts& prompts, HIMAGELIST driveIcons) {
    PermissionsFields working = fields;
    // The pages index records with shownUser and read record 0 without checks of their own, so
    // unusable input ends here with the same result as Cancel.
    if (working.records.empty() || working.shownUser >= working.records.size()) return false;
    std::vector<std::unique_ptr<PP_PermBase>> pages;
    for (const PermissionPageSpec& spec : PermissionPages()) {
        pages.push_back(std::make_unique<PP_PermBase>(IDD_PP_PERMISSIONS, prompts.Strings().Get(spec.titleId),
                                                      working, nullptr));
        PermList& l = pages.back()->AddList(IDC_CHECK_LIST, spec.group);
        for (const PermissionRow& row : spec.rows) {
            l.masks.push_back(row.mask);
            l.texts.push_back(prompts.Strings().Get(row.stringId));
        }
    }
    // Drives, after the three check-list pages.
    pages.push_back(std::make_unique<PP_Drvs>(working, driveIcons));
    // The dialog gets plain pointers while pages keeps ownership. working and pages are declared
    // before dlg, so they outlive it.
    std::vector<PP_PermBase*> raw;
    for (auto& p : pages) raw.push_back(p.get());
    DlgRestrictions dlg(owner, working, prompts, raw);
    return RunTabDlgOnCopy(dlg, fields, working);
}

}  // namespace qv
