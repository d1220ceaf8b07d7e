// How a wizard page's Next, Back or Finish ends: the neighbouring page (or, past the last page,
// the end of the wizard), staying on the page, a jump to a page named by its dialog id, or the
// end of the wizard.
#pragma once

namespace qv {

struct WizardStep {
    enum Kind { Default, Stay, Jump, Close };
    Kind kind = Default;
    unsigned page = 0;  // with Jump: the dialog id of the page

    static WizardStep Neighbour() { return {Default, 0}; }
    static WizardStep StayHere() { return {Stay, 0}; }
    static WizardStep GoTo(unsigned page) { return {Jump, page}; }
    static WizardStep CloseSheet() { return {Close, 0}; }
    bool operator==(const WizardStep&) const = default;
};

// The buttons a wizard page shows or enables.
enum WizardButtons : unsigned {
    WizBack = 0x1,
    WizNext = 0x2,
    WizFinish = 0x4,
};

}  // namespace qv
