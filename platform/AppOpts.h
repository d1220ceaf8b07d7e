// The program's options object: two sets of option bits and the option values, loaded from and
// saved to the "Options" key under the product key (which moves to "Quorva.CFG" between runs).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace qv {

// One set of option bits.
class CSOptsLoader {
public:
    explicit CSOptsLoader(std::uint32_t bits = 0) : bits_(bits) {}
    // True when every bit of `bit` is set.
    bool IsOn(std::uint32_t bit) const { return bit != 0 && (bits_ & bit) == bit; }
    void Set(std::uint32_t bit, bool on) { bits_ = on ? (bits_ | bit) : (bits_ & ~bit); }
    std::uint32_t Bits() const { return bits_; }
    void SetBits(std::uint32_t bits) { bits_ = bits; }
    bool operator==(const CSOptsLoader&) const = default;

private:
    std::uint32_t bits_;
};

// appOptions: program options.
namespace AppOpt {
inline constexpr std::uint32_t ShowSplash = 0x1;
inline constexpr std::uint32_t FullPathInTitle = 0x2;
inline constexpr std::uint32_t AdvisorQuestionAnswered = 0x4;
inline constexpr std::uint32_t AdvisorOff = 0x8;
inline constexpr std::uint32_t EnableAtWindowsStartup = 0x20;
inline constexpr std::uint32_t RemovableDrives = 0x40000;
inline constexpr std::uint32_t NoPresetSystemFolders = 0x80000;  // shown inverted
inline constexpr std::uint32_t ExpandAtStartup = 0x2000000;
inline constexpr std::uint32_t PermissionsOff = 0x4000000;  // shown inverted
inline constexpr std::uint32_t NoWizardAtStartup = 0x40000000;
inline constexpr std::uint32_t FirstRunDone = 0x80000000;
}  // namespace AppOpt

// shellOptions: protection options, read by the monitor, the taskbar icon and the key monitor.
namespace ShellOpt {
inline constexpr std::uint32_t HotKey = 0x1;
inline constexpr std::uint32_t ProtectFromTaskManager = 0x2;
inline constexpr std::uint32_t NoPasswordPrompts = 0x4;
inline constexpr std::uint32_t CleanHistoryLists = 0x8;
inline constexpr std::uint32_t TaskbarIcon = 0x10;
inline constexpr std::uint32_t FlashIconWhenOff = 0x20;
inline constexpr std::uint32_t HideIconWhenOn = 0x40;
inline constexpr std::uint32_t LowColorIcon = 0x80;
inline constexpr std::uint32_t IconMenuOpen = 0x100;
inline constexpr std::uint32_t IconMenuClose = 0x200;
inline constexpr std::uint32_t NoOpeningNoAccessFolders = 0x1000;
inline constexpr std::uint32_t RememberPassword = 0x2000;
inline constexpr std::uint32_t NoPasswordWhenLocking = 0x4000;
inline constexpr std::uint32_t AutoLockOnClose = 0x8000;
inline constexpr std::uint32_t PromptToLockOnClose = 0x10000;
inline constexpr std::uint32_t PromptsNotProtected = 0x20000;  // shown inverted
inline constexpr std::uint32_t UnlockForAllUsers = 0x40000;
inline constexpr std::uint32_t ShellMenuCommands = 0x80000;
}  // namespace ShellOpt

inline constexpr std::size_t kFilterColumns = 8;
// A saved window placement is a small binary record; anything longer is not ours.
inline constexpr std::size_t kMaxPlacementBytes = 256;

struct AppOpts {
    CSOptsLoader appOptions{AppOpt::ShowSplash};
    CSOptsLoader shellOptions{ShellOpt::TaskbarIcon | ShellOpt::IconMenuOpen | ShellOpt::IconMenuClose};
    std::uint16_t hotKeyVk = 0;
    std::uint16_t hotKeyModifiers = 0;  // Shift 0x1, Ctrl 0x2, Alt 0x4, extended 0x8
    std::uint32_t passwordMemory = 5;   // minutes, 0-9999
    // Seconds, 0-32000; negative: the feature is off and holds the complement of the seconds.
    std::int32_t screenSaverReenable = ~std::int32_t{60};
    std::uint32_t settingsPage = 0;  // 0-4
    std::uint32_t toolbarSize = 0;   // 0 small, 1 medium, 2 large
    std::array<std::int32_t, kFilterColumns> columnWidths{100, 100, 100, 100, 100, 100, 100, 100};
    std::uint32_t permissionsPage = 0;
    std::vector<std::uint8_t> textEditorPlacement;  // empty until the editor has been shown
    bool updateCheck = true;
    std::uint32_t updateFrequency = 2;  // 0 daily, 1 weekly, 2 monthly, 3 never

    bool operator==(const AppOpts&) const = default;

    // Reads every value from productKey\Options. A value that is missing, of the wrong type or out
    // of its range keeps the value it had (construct a fresh AppOpts for the defaults). False when
    // the key does not exist; nothing changes then.
    bool Load(IRegistry& registry, RegRoot root, std::u16string_view productKey);
    // Writes every value; false when any write failed.
    bool Save(IRegistry& registry, RegRoot root, std::u16string_view productKey) const;
};

inline constexpr std::u16string_view kOptionsKeyName = u"Options";

}  // namespace qv
