/*
 * Browses the shell's namespace through COM and answers path questions about drives, special
 * folders and network names. A ShellItemId carries a pointer to an item id list as a number; a
 * folder is named by a chain of such single-level ids starting at the desktop. BindFolder turns a
 * chain into a folder interface for the length of one call, and nothing is kept open in between.
 * Ids handed out by ComputerFolder and EnumChildren belong to the caller until passed to Release.
 * The object sets up COM for its thread, so it should be created and destroyed on the same one.
 */
#include "platform/win/WinShellNamespace_win.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <windows.h>
#include <winnetwk.h>

#include "base/win/WinStr.h"
#include "platform/Paths.h"

namespace qv {

namespace {

LPITEMIDLIST Pidl(ShellItemId id) {
    // Only a change of type: ownership of the list does not move.
    return reinterpret_cast<LPITEMIDLIST>(id.value);
}

// The folder at the end of a chain of single-level ids, bound from the desktop.
IShellFolder* BindFolder(std::span<const ShellItemId> chain) {
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop))) return nullptr;
    // An empty chain means the desktop itself. Here, as below, the caller gets a reference and
    // must release it.
    if (chain.empty()) return desktop;
    LPITEMIDLIST absolute = nullptr;
    for (ShellItemId id : chain) {
        // ILCombine allocates a new list and accepts null as its first part. For the chain A, B, C
        // the list grows from A to AB to ABC, and the shorter one is freed each time; the caller's
        // ids are untouched.
        LPITEMIDLIST next = ILCombine(absolute, Pidl(id));
        ILFree(absolute);
        absolute = next;
        // Out of memory: the bind is skipped and the result is null.
        if (!absolute) break;
    }
    IShellFolder* folder = nullptr;
    if (absolute) {
        if (FAILED(desktop->BindToObject(absolute, nullptr, IID_IShellFolder,
                                         reinterpret_cast<void**>(&folder))))
            folder = nullptr;
        ILFree(absolute);
    }
    desktop->Release();
    return folder;
}

std::u16string NameOf(IShellFolder* folder, LPCITEMIDLIST child, SHGDNF form) {
    STRRET ret{};
    if (FAILED(folder->GetDisplayNameOf(child, form, &ret))) return {};
    wchar_t buf[MAX_PATH + 1] = {};
    // STRRET can hold the name in several forms; this call copies it out and frees a string the
    // shell allocated.
    if (FAILED(StrRetToBufW(&ret, child, buf, MAX_PATH + 1))) return {};
    return U(buf);
}

std::u16string NameIn(std::span<const ShellItemId> chain, ShellItemId child, SHGDNF form) {
    // Without this test an empty id would reach the shell as a null child.
    if (child.IsNone()) return {};
    IShellFolder* folder = BindFolder(chain);
    if (!folder) return {};
    std::u16string name = NameOf(folder, Pidl(child), form);
    folder->Release();
    return name;
}

std::u16string FolderPathOf(int csidl) {
    wchar_t buf[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf))) return {};
    return U(buf);
}

}  // namespace

WinShellNamespace::WinShellNamespace() {
    // S_FALSE, meaning COM was already set up on this thread, counts as success and needs its own
    // CoUninitialize. If the thread uses another threading model the call fails and nothing may be
    // undone later.
    comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

WinShellNamespace::~WinShellNamespace() {
    if (comInitialized_) CoUninitialize();
}

ShellItemId WinShellNamespace::ComputerFolder() {
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &pidl))) return {};
    // The computer folder lies directly below the desktop, so its absolute list is also a
    // single-level id and can start a chain.
    return ShellItemId{reinterpret_cast<std::uintptr_t>(pidl)};
}

bool WinShellNamespace::EnumChildren(std::span<const ShellItemId> chain, ChildKind kind,
                                     std::vector<ShellChild>& out) {
    // Cleared before anything can fail, so a false result comes with an empty list.
    out.clear();
    IShellFolder* folder = BindFolder(chain);
    if (!folder) return false;
    // Folders and other items are listed by separate calls; hidden ones are included in both.
    const SHCONTF flags =
        SHCONTF_INCLUDEHIDDEN | (kind == ChildKind::Folders ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS);
    IEnumIDList* items = nullptr;
    // S_FALSE also means there is nothing to enumerate with.
    if (folder->EnumObjects(nullptr, flags, &items) != S_OK || !items) {
        folder->Release();
        return false;
    }
    LPITEMIDLIST pidl = nullptr;
    while (items->Next(1, &pidl, nullptr) == S_OK) {
        // The mask goes in as the question and comes back as the answer. If the query fails, the
        // child is still listed, with no attributes.
        SFGAOF asked = SFGAO_HASSUBFOLDER | SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_REMOVABLE;
        LPCITEMIDLIST one = pidl;
        if (FAILED(folder->GetAttributesOf(1, &one, &asked))) asked = 0;
        std::uint32_t a = 0;
        if (asked & SFGAO_HASSUBFOLDER) a |= ShellHasSubfolders;
        if (asked & SFGAO_FOLDER) a |= ShellIsFolder;
        if (asked & SFGAO_FILESYSTEM) a |= ShellInFileSystem;
        if (asked & SFGAO_REMOVABLE) a |= ShellRemovable;
        // The list now belongs to the entry in out, so it is not freed here; each entry's id has
        // to go through Release.
        out.push_back(
            {ShellItemId{reinterpret_cast<std::uintptr_t>(pidl)}, NameOf(folder, pidl, SHGDN_FORPARSING), a});
        pidl = nullptr;
    }
    items->Release();
    folder->Release();
    return true;
}

std::u16string WinShellNamespace::ParsingName(std::span<const ShellItemId> chain, ShellItemId child) {
    return NameIn(chain, child, SHGDN_FORPARSING);
}

std::u16string WinShellNamespace::DisplayName(std::span<const ShellItemId> chain, ShellItemId child) {
    return NameIn(chain, child, SHGDN_NORMAL);
}

bool WinShellNamespace::ShortPath(const std::u16string& path, std::u16string& out) {
    wchar_t buf[MAX_PATH + 1] = {};
    const DWORD n = GetShortPathNameW(W(path), buf, MAX_PATH + 1);
    // A count above MAX_PATH is the size needed, not a length. The extra unit in the buffer leaves
    // room for the terminator of a path of exactly 260 units.
    if (n == 0 || n > MAX_PATH) return false;
    out = U(buf, n);
    return true;
}

std::uint32_t WinShellNamespace::DriveType(const std::u16string& root) {
    // The DRIVE_* code is passed on as it is, for example 3 for a fixed disk.
    return GetDriveTypeW(W(root));
}

bool WinShellNamespace::FileAttributes(const std::u16string& path, std::uint32_t& attributes) {
    const DWORD a = GetFileAttributesW(W(path));
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    attributes = a;
    return true;
}

std::u16string WinShellNamespace::SpecialFolderPath(SpecialFolder which) {
    wchar_t buf[MAX_PATH + 1] = {};
    switch (which) {
        case SpecialFolder::Windows: {
            const UINT n = GetWindowsDirectoryW(buf, MAX_PATH + 1);
            return n && n <= MAX_PATH ? U(buf, n) : std::u16string();
        }
        case SpecialFolder::System: {
            const UINT n = GetSystemDirectoryW(buf, MAX_PATH + 1);
            return n && n <= MAX_PATH ? U(buf, n) : std::u16string();
        }
        case SpecialFolder::Installation:
        case SpecialFolder::Working: {
            // Working falls back in steps: the working folder if set, then the installation
            // folder, then the folder of the running program. Installation skips the first step.
            if (which == SpecialFolder::Working && !working_.empty()) return working_;
            if (!installation_.empty()) return installation_;
            const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH + 1);
            // A truncated name returns the full buffer size of 261, so it is rejected here instead
            // of giving a wrong folder.
            if (n == 0 || n > MAX_PATH) return {};
            return std::u16string(FolderPart(U(buf, n)));
        }
        case SpecialFolder::MyDocuments:
            return FolderPathOf(CSIDL_PERSONAL);
        case SpecialFolder::Desktop:
            return FolderPathOf(CSIDL_DESKTOPDIRECTORY);
        case SpecialFolder::ProgramFiles:
            return FolderPathOf(CSIDL_PROGRAM_FILES);
    }
    return {};
}

bool WinShellNamespace::DeviceName(const std::u16string& drive, std::u16string& out) {
    if (!IsDriveSpec(drive)) return false;
    // QueryDosDeviceW wants "C:" without a trailing backslash, so only the first two units are
    // passed.
    const std::u16string name = drive.substr(0, 2);
    wchar_t buf[MAX_PATH + 1] = {};
    // The answer is a list of names; the first is the current one.
    if (QueryDosDeviceW(W(name), buf, MAX_PATH + 1) == 0) return false;
    // Guarantees an end within the buffer; U then stops at the first null, which picks the first
    // name of the list.
    buf[MAX_PATH] = 0;
    out = U(buf);
    return !out.empty();
}

bool WinShellNamespace::UniversalName(const std::u16string& path, std::u16string& out) {
    // mpr.dll is loaded the first time a name is asked for: start-up does without it.
    static const auto getUniversalName = [] {
        HMODULE library = LoadLibraryW(L"mpr.dll");
        FARPROC found = library ? GetProcAddress(library, "WNetGetUniversalNameW") : nullptr;
        return reinterpret_cast<decltype(&WNetGetUniversalNameW)>(reinterpret_cast<void (*)()>(found));
    }();
    if (!getUniversalName) return false;
    // The call writes the structure and, behind it, the string its pointer refers to, so the
    // buffer has room for both and is aligned for the structure.
    alignas(UNIVERSAL_NAME_INFOW) unsigned char buf[sizeof(UNIVERSAL_NAME_INFOW) + 2 * (MAX_PATH + 1)] = {};
    DWORD size = sizeof(buf);
    // Fails for a path that is not on a network drive. On a mapped drive "Z:\a.txt" becomes
    // something like "\\server\share\a.txt".
    if (getUniversalName(W(path), UNIVERSAL_NAME_INFO_LEVEL, buf, &size) != NO_ERROR) return false;
    const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buf);
    // The name points into buf, so it is copied before the buffer goes away.
    out = U(info->lpUniversalName);
    return !out.empty();
}

void WinShellNamespace::Release(ShellItemId id) {
    // The shell allocates these lists with the COM task allocator, which must also free them. An
    // id may be released only once and must not appear in a chain afterwards.
    if (!id.IsNone()) CoTaskMemFree(Pidl(id));
}

}  // namespace qv
