// A wizard: the tab dialog's pages chosen by Back, Next and Finish instead of tabs. Each page
// answers its navigation buttons with a WizardStep; the sheet moves to the page it names. The
// sheet's template holds the control that marks the pages' place (IDC_WIZ_PAGE_AREA), the
// buttons IDC_WIZ_BACK, IDC_WIZ_NEXT, IDC_WIZ_FINISH (shown in place of Next), IDCANCEL and ID_HELP.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/WizardStep.h"
#include "framework/win/TabDlg_win.h"

namespace qv {

class WizardSheet;

class WizardPage : public TabPage {
public:
    explicit WizardPage(unsigned templateId) : TabPage(templateId), templateId_(templateId) {}

    unsigned TemplateId() const { return templateId_; }
    WizardSheet* Sheet() const { return sheet_; }

    virtual WizardStep OnWizBack() { return WizardStep::Neighbour(); }
    virtual WizardStep OnWizNext() { return WizardStep::Neighbour(); }
    virtual WizardStep OnWizFinish() { return WizardStep::Neighbour(); }
    // Cancel was pressed: true lets the wizard close.
    virtual bool OnQueryCancel() { return true; }
    // The Help button or F1.
    virtual void OnHelp() {}
    // The wizard's leave check is the page's Next or Back.
    bool OnKillActive() override { return true; }

private:
    friend class WizardSheet;
    unsigned templateId_;
    WizardSheet* sheet_ = nullptr;
};

class WizardSheet : public CTabDlg {
public:
    WizardSheet(unsigned templateId, HWND parent);

    void AddPage(WizardPage& page);
    // Which buttons are shown and enabled (WizardButtons): Back is enabled with WizBack; Finish
    // replaces Next with WizFinish.
    void SetButtons(unsigned buttons);
    unsigned Buttons() const { return buttons_; }
    // Clicks a button of the sheet as the user would (IDC_WIZ_NEXT, IDCANCEL, ...), after the
    // current message has been handled.
    void PressButton(int id);
    void SetCancelText(const std::u16string& text);
    // The dialog id of the current page; 0 before the sheet runs.
    unsigned CurrentTemplate() const;
    // Moves to the page of that dialog id without asking the current page; false when unknown.
    bool GoToPage(unsigned templateId);

protected:
    bool ShowsTabs() const override { return false; }
    bool OnInitDialog() override;
    bool OnCommand(unsigned id, unsigned code, HWND control) override;
    bool OnDialogMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    // Enter presses Next (or Finish where it is shown); Esc and the close box press Cancel.
    void OnOK() override;
    void OnCancel() override;

private:
    WizardPage* Current() const;
    void Navigate(WizardStep step, bool forward);

    std::vector<WizardPage*> wizardPages_;
    unsigned buttons_ = WizNext | WizBack;
};

}  // namespace qv
