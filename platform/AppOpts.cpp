/*
 * Moves the options between memory and the values of one registry key. Load judges each value by
 * itself: one that is missing or out of range leaves its member as it was, so defaults must be in
 * place before the call. Save writes the members back under the same names and in the same
 * formats, and reports whether every write succeeded.
 */
#include "platform/AppOpts.h"

namespace qv {

namespace {

// Value names under productKey\Options.
constexpr std::u16string_view kAppOptions = u"AppOptions";
constexpr std::u16string_view kShellOptions = u"ShellOptions";
constexpr std::u16string_view kHotKeyVk = u"HotKeyVk";
constexpr std::u16string_view kHotKeyModifiers = u"HotKeyModifiers";
constexpr std::u16string_view kPasswordMemory = u"PasswordMemory";
constexpr std::u16string_view kScreenSaver = u"ScreenSaverReenable";
constexpr std::u16string_view kSettingsPage = u"SettingsPage";
constexpr std::u16string_view kToolbarSize = u"ToolbarSize";
constexpr std::u16string_view kColumnWidths = u"FilterColumnWidths";
constexpr std::u16string_view kPermissionsPage = u"PermissionsPage";
constexpr std::u16string_view kEditorPlacement = u"TextEditorPlacement";
constexpr std::u16string_view kUpdateCheck = u"UpdateCheck";
constexpr std::u16string_view kUpdateFrequency = u"UpdateFrequency";

constexpr std::uint32_t kMaxPasswordMemory = 9999;
constexpr std::int32_t kMaxScreenSaverSeconds = 32000;
// Page counts, not highest pages: Load accepts indexes up to one less, here 0 to 4.
constexpr std::uint32_t kSettingsPages = 5;
constexpr std::uint32_t kPermissionsPages = 16;

// Reads a DWORD no larger than `max` into `out`; anything else leaves `out` alone.
template <typename T>
void LoadNumber(const RegKey& key, std::u16string_view name, std::uint32_t max, T& out) {
    std::uint32_t v = 0;
    // The range is checked on the full 32 bits before the cast, so a large value is refused
    // instead of being cut down to a smaller type.
    if (key.ReadDword(name, v) && v <= max) out = static_cast<T>(v);
}

}  // namespace

bool AppOpts::Load(IRegistry& registry, RegRoot root, std::u16string_view productKey) {
    RegKey key(registry, root, JoinKeyPath(productKey, kOptionsKeyName));
    // Without the key nothing is touched, and false tells the caller that no options were read.
    if (!key.Open(false)) return false;

    std::uint32_t v = 0;
    if (key.ReadDword(kAppOptions, v)) appOptions.SetBits(v);
    if (key.ReadDword(kShellOptions, v)) shellOptions.SetBits(v);
    LoadNumber(key, kHotKeyVk, 0xFFFF, hotKeyVk);
    LoadNumber(key, kHotKeyModifiers, 0xFFFF, hotKeyModifiers);
    LoadNumber(key, kPasswordMemory, kMaxPasswordMemory, passwordMemory);
    if (key.ReadDword(kScreenSaver, v)) {
        const auto seconds = static_cast<std::int32_t>(v);
        // The complement folds negatives without overflow, which negating the lowest int32 would
        // cause. -1 becomes 0 and -32001 becomes 32000, so the accepted range is -32001 to 32000.
        const std::int32_t magnitude = seconds < 0 ? ~seconds : seconds;
        if (magnitude <= kMaxScreenSaverSeconds) screenSaverReenable = seconds;
    }
    LoadNumber(key, kSettingsPage, kSettingsPages - 1, settingsPage);
    LoadNumber(key, kToolbarSize, 2, toolbarSize);
    LoadNumber(key, kPermissionsPage, kPermissionsPages - 1, permissionsPage);
    LoadNumber(key, kUpdateFrequency, 3, updateFrequency);
    if (key.ReadDword(kUpdateCheck, v) && v <= 1) updateCheck = v != 0;

    std::vector<std::uint8_t> bytes;
    // The widths are taken all together or not at all: a blob of another length is ignored.
    if (key.ReadBinary(kColumnWidths, bytes, kFilterColumns * 4) && bytes.size() == kFilterColumns * 4) {
        for (std::size_t i = 0; i < kFilterColumns; ++i) {
            std::uint32_t w = 0;
            // The bytes are stored lowest first, so they are gathered from the top down: 2C 01 00
            // 00 gives 0, 0, 1, then 0x12C = 300.
            for (std::size_t b = 4; b > 0; --b) w = (w << 8) | bytes[i * 4 + b - 1];
            columnWidths[i] = static_cast<std::int32_t>(w);
        }
    }
    if (key.ReadBinary(kEditorPlacement, bytes, kMaxPlacementBytes)) textEditorPlacement = bytes;
    return true;
}

bool AppOpts::Save(IRegistry& registry, RegRoot root, std::u16string_view productKey) const {
    RegKey key(registry, root, JoinKeyPath(productKey, kOptionsKeyName));
    if (!key.Open(true)) return false;
    std::vector<std::uint8_t> widths;
    // Each width becomes four bytes, lowest first, matching Load on any machine. The shift works
    // on the unsigned value, so a negative width keeps its bit pattern.
    for (std::int32_t w : columnWidths)
        for (int b = 0; b < 4; ++b)
            widths.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * b)));
    // `&=` does not short-circuit: after a failed write the remaining values are still written,
    // and the result stays false.
    bool ok = true;
    ok &= key.WriteDword(kAppOptions, appOptions.Bits());
    ok &= key.WriteDword(kShellOptions, shellOptions.Bits());
    ok &= key.WriteDword(kHotKeyVk, hotKeyVk);
    ok &= key.WriteDword(kHotKeyModifiers, hotKeyModifiers);
    ok &= key.WriteDword(kPasswordMemory, passwordMemory);
    // A negative value is stored as its 32-bit pattern, -1 as 0xFFFFFFFF, and Load casts it back.
    ok &= key.WriteDword(kScreenSaver, static_cast<std::uint32_t>(screenSaverReenable));
    ok &= key.WriteDword(kSettingsPage, settingsPage);
    ok &= key.WriteDword(kToolbarSize, toolbarSize);
    ok &= key.WriteBinary(kColumnWidths, widths);
    ok &= key.WriteDword(kPermissionsPage, permissionsPage);
    ok &= key.WriteDword(kUpdateCheck, updateCheck ? 1 : 0);
    ok &= key.WriteDword(kUpdateFrequency, updateFrequency);
    // An empty placement is not written, so one already in the registry stays there.
    if (!textEditorPlacement.empty()) ok &= key.WriteBinary(kEditorPlacement, textEditorPlacement);
    return ok;
}

}  // namespace qv
