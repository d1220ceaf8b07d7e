// Protection control: the Toggle Protection command with the preparations that must come before
// protection is enabled, the questions asked when the program ends, loading and unloading the
// driver by command, Lock all and Clear password cache, and the notifications to the monitor.
// The decisions are here; the application, the main window and the driver do the work through
// IProtectionHost.
#pragma once

#include <cstdint>
#include <string>

#include "app/Startup.h"
#include "platform/Driver.h"

namespace qv {

// The enable-protection dialog shown at exit: whether protection is on now (shown only), and in
// and out whether to enable it at exit and whether to start it with Windows.
struct EnableProtectionFields {
    bool protectionOn = false;
    bool enableAtExit = true;
    bool startWithWindows = false;
};

class IProtectionHost {
public:
    virtual ~IProtectionHost() = default;
    // The driver as the core library reaches it.
    virtual IProtectionDriver& Driver() = 0;
    virtual bool DoLoadUnload(bool load) = 0;
    virtual bool IsRegisteredDriverAndMonitor() = 0;
    virtual void NotifyQuorvaStarted(std::uint32_t value) = 0;
    virtual bool DoLockAll() = 0;
    virtual void ClearPasswordCache() = 0;
    // The document: whether one is open, and its path (empty for an untitled one).
    virtual bool HasDocument() = 0;
    virtual std::u16string DocumentPath() = 0;
    virtual void MarkDocumentModified() = 0;
    // The framework's SaveAllModified (the document's save question, or a silent save).
    virtual bool SaveAllModified() = 0;
    // The main window's pre-close step (the document's PreCloseStep).
    virtual void PreCloseStep() = 0;
    // Whether the Ctrl key was held when closing began.
    virtual bool CtrlHeldAtClose() = 0;
    // The folder safety advisor's check of the whole folders tree; false stops.
    virtual bool CheckWholeTree() = 0;
    // Whether "Default.QVD" exists in the working folder.
    virtual bool DefaultRuleFileExists() = 0;
    virtual void SaveOptions() = 0;
    // The start-up option (appOptions bit 0x20) and ApplyStartupOptions.
    virtual void SetStartWithWindows(bool on) = 0;
    virtual bool ShowDlgEnableProtection(EnableProtectionFields& fields) = 0;
    virtual int AdvisorMessage(unsigned id, int type, int def) = 0;
    // DlgAdvisor::bSkipAll: while set, the advisor's further messages are skipped.
    virtual bool AdvisorSkipsAll() = 0;
    virtual void SetAdvisorSkipsAll(bool skip) = 0;
    virtual std::uint32_t ReadAdminPW() = 0;
    virtual void CloseSplash() = 0;
    // The page the Settings dialog opens on.
    virtual void SetSettingsPage(std::uint32_t page) = 0;
    virtual void PostCommand(unsigned id) = 0;
    virtual void ShowStatus(unsigned id) = 0;
    virtual void RestoreIdleStatus() = 0;
    virtual void Message(unsigned style, unsigned id) = 0;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

// One attempt to close the main window. What its questions decide holds for the rest of that
// attempt only: the advisor's further messages skipped after the consistency check was declined,
// and whether protection is enabled at exit. An attempt that is given up (a question keeps the
// window open) leaves both as they were before it, so that a later warning is not answered for
// the administrator and a later close decides afresh.
class CloseAttempt {
public:
    CloseAttempt(AppState& state, IProtectionHost& host)
        : state_(state), host_(host), skipAll_(host.AdvisorSkipsAll()), enableAtExit_(state.enableAtExit) {}
    ~CloseAttempt() {
        if (closes_) return;
        host_.SetAdvisorSkipsAll(skipAll_);
        state_.enableAtExit = enableAtExit_;
    }
    CloseAttempt(const CloseAttempt&) = delete;
    CloseAttempt& operator=(const CloseAttempt&) = delete;

    // The advisor skips its further messages from now on, for this attempt.
    void SkipAdvisor() { host_.SetAdvisorSkipsAll(true); }
    void SetEnableAtExit(bool enable) { state_.enableAtExit = enable; }
    // The window closes: what the attempt decided stays. Returns `closes`.
    bool Ends(bool closes) {
        closes_ = closes;
        return closes;
    }

private:
    AppState& state_;
    IProtectionHost& host_;
    const bool skipAll_;
    const bool enableAtExit_;
    bool closes_ = false;
};

class ProtectionControl {
public:
    ProtectionControl(AppState& state, IProtectionHost& host) : state_(state), host_(host) {}

    // Brings protection into the wanted state (with the wait cursor).
    void SetProtection(bool on);
    // The Toggle Protection command; true when the state changed.
    bool ToggleProtection();
    // The questions at the end; false keeps the main window open.
    bool AskProtectionAtExit();
    // Load/Unload driver (34705).
    void LoadUnloadDriver();
    // Lock all unlocked folders (32911) and Clear password cache (32912).
    void LockAll();
    void ClearPasswordCache();
    // "TessmarkMessage" type 6: the state read again, the monitor told.
    void OnProtectionStateQuery();

    // The texts of the commands whose text follows the state: 7033 / 7034 for Toggle Protection,
    // 1074 / 1073 for Load/Unload driver.
    unsigned ToggleTextId() const;
    unsigned LoadUnloadTextId();

private:
    bool PrepareToEnable();
    bool AskExitQuestions(CloseAttempt& attempt);

    AppState& state_;
    IProtectionHost& host_;
};

}  // namespace qv
