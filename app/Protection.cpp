/*
 * Decides when protection is switched, when the driver is loaded or unloaded, and whether the main
 * window may close. Toggling on runs PrepareToEnable first, and a refusal there leaves protection
 * off; closing runs AskExitQuestions inside a CloseAttempt, which puts its choices back if the
 * window stays open. The driver's own answer is copied into the shared state_.protectionOn before
 * the toggle and the exit dialog rely on it.
 */
#include "app/Protection.h"

#include "platform/Paths.h"
#include "res/resource.h"

namespace qv {

namespace {

// Ties the wait cursor to a scope; copying is barred so that EndWait runs once for each BeginWait.
class Wait {
public:
    explicit Wait(IProtectionHost& host) : host_(host) { host_.BeginWait(); }
    ~Wait() { host_.EndWait(); }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

private:
    IProtectionHost& host_;
};

}  // namespace

void ProtectionControl::SetProtection(bool on) {
    Wait wait(host_);
    qv::SetProtection(state_, host_.Driver(), on, [this] { host_.SaveOptions(); });
}

// The first refusal stops the remaining steps. activeQvaPath and the active flag are set before
// the first check, so they stay updated even when false is returned.
bool ProtectionControl::PrepareToEnable() {
    if (host_.HasDocument()) {
        state_.activeQvaPath = host_.DocumentPath().substr(0, kMaxPathLength);
        UpdateActiveFlag(state_, host_.DocumentPath());
    }
    if (!host_.CheckWholeTree()) return false;
    // Without the Default user's rule file the document is saved now, which builds the files.
    if (host_.HasDocument() && !host_.DefaultRuleFileExists()) host_.MarkDocumentModified();
    state_.saveSilently = true;
    const bool saved = host_.SaveAllModified();
    // Reset before the result is looked at, so a failed save does not leave later saves silent.
    state_.saveSilently = false;
    if (!saved) return false;
    host_.PreCloseStep();
    return true;
}

bool ProtectionControl::ToggleProtection() {
    state_.protectionOn = host_.Driver().IsEnabledProtection();
    const bool wasOn = state_.protectionOn;
    if (!wasOn && !PrepareToEnable()) return false;
    // The monitor hears 0 before protection goes and 1 only once it is on. If protectionOn is
    // still true after a switch-off, the 1 follows the 0 and the command returns false.
    if (wasOn) host_.NotifyQuorvaStarted(0);
    SetProtection(!wasOn);
    if (state_.protectionOn) host_.NotifyQuorvaStarted(1);
    const bool changed = state_.protectionOn != wasOn;
    if (changed) host_.ShowStatus(state_.protectionOn ? IDS_STATUS_PROTECTION_ON : IDS_STATUS_PROTECTION_OFF);
    return changed;
}

bool ProtectionControl::AskProtectionAtExit() {
    CloseAttempt attempt(state_, host_);
    return attempt.Ends(AskExitQuestions(attempt));
}

bool ProtectionControl::AskExitQuestions(CloseAttempt& attempt) {
    host_.CloseSplash();
    if (host_.AdvisorMessage(IDP_ADV_CHECK_AT_EXIT, 5, 0) == 0) attempt.SkipAdvisor();
    if (host_.ReadAdminPW() == 0 && host_.AdvisorMessage(IDP_ADV_NO_MASTER_PASSWORD, 0, 0) != 0) {
        host_.PostCommand(ID_MASTER_PASSWORD);
        return false;
    }
    // With Ctrl held the dialog is passed over: the driver is unloaded, and the window closes only
    // if that succeeds.
    if (host_.CtrlHeldAtClose()) return host_.DoLoadUnload(false);

    EnableProtectionFields fields;
    fields.startWithWindows = host_.IsRegisteredDriverAndMonitor();
    state_.protectionOn = host_.Driver().IsEnabledProtection();
    fields.protectionOn = state_.protectionOn;
    fields.enableAtExit = host_.Driver().IsDriverLoaded();
    if (!host_.ShowDlgEnableProtection(fields)) return false;
    host_.SetStartWithWindows(fields.startWithWindows);
    if (!fields.enableAtExit) SetProtection(false);
    attempt.SetEnableAtExit(fields.enableAtExit);
    if (state_.protectionOn || state_.enableAtExit || fields.startWithWindows)
        host_.AdvisorMessage(IDP_ADV_BACKUP_REMINDER, 4, 0);
    return host_.AdvisorMessage(IDP_ADV_SAFE_MODE, 3, 1) != 0;
}

void ProtectionControl::LoadUnloadDriver() {
    const bool loaded = host_.Driver().IsDriverLoaded();
    host_.ShowStatus(loaded ? IDS_STATUS_UNLOADING_DRIVER : IDS_STATUS_LOADING_DRIVER);
    host_.DoLoadUnload(!loaded);
    const bool now = host_.Driver().IsDriverLoaded();
    const bool registered = host_.IsRegisteredDriverAndMonitor();
    state_.protectionOn = host_.Driver().IsEnabledProtection();
    int answer = 0;
    // Success is judged by the driver's state before and after, not by DoLoadUnload's result.
    if (now == loaded) {
        host_.RestoreIdleStatus();
        answer = host_.AdvisorMessage(now ? IDP_ADV_UNLOAD_FAILED : IDP_ADV_LOAD_FAILED, 5, 0);
    } else {
        host_.ShowStatus(now ? IDS_STATUS_DRIVER_LOADED : IDS_STATUS_DRIVER_UNLOADED);
        // There is nothing to suggest when the start-up registration already matches. Loaded but
        // not registered gives now true and registered false, so the message is
        // IDP_ADV_SET_STARTUP.
        if (now == registered) return;
        answer = host_.AdvisorMessage(now ? IDP_ADV_SET_STARTUP : IDP_ADV_CLEAR_STARTUP, 5, 0);
    }
    if (answer == 0) return;
    // The start-up option is changed on the Settings dialog's Protection page.
    host_.SetSettingsPage(0);
    host_.PostCommand(ID_SETTINGS);
}

void ProtectionControl::LockAll() {
    if (host_.DoLockAll())
        host_.ShowStatus(IDS_STATUS_ALL_LOCKED);
    else
        host_.Message(MbOk | MbIconError, IDP_LOCK_ALL_FAILED);
}

void ProtectionControl::ClearPasswordCache() {
    host_.ClearPasswordCache();
    host_.ShowStatus(IDS_STATUS_CACHE_CLEARED);
}

void ProtectionControl::OnProtectionStateQuery() {
    state_.protectionOn = host_.Driver().IsEnabledProtection();
    host_.NotifyQuorvaStarted(state_.protectionOn ? 1 : 0);
}

// Uses the stored copy, as fresh as its last update, whereas LoadUnloadTextId asks the driver on
// each call.
unsigned ProtectionControl::ToggleTextId() const {
    return state_.protectionOn ? IDS_MENU_DISABLE_PROTECTION : IDS_MENU_ENABLE_PROTECTION;
}

unsigned ProtectionControl::LoadUnloadTextId() {
    return host_.Driver().IsDriverLoaded() ? IDS_UNLOAD_DRIVER : IDS_LOAD_DRIVER;
}

}  // namespace qv
