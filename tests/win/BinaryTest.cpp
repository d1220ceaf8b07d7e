// Checks of the shipped program file itself: what Wine would not catch by running it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/win/WinStr.h"
#include "res/resource.h"

namespace {

// Looks beside the running test program, whatever the current directory is. The +1 keeps the
// separator: "C:\t\tests.exe" is cut to "C:\t\" before the name is added.
std::wstring ProgramPath() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + L"Quorva64.exe";
}

// A missing resource gives an empty string, so the searches in it fail with no separate check. The
// size is passed explicitly because resource data need not end with a zero, and the copy stays
// valid after FreeLibrary.
std::string Resource(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC info = FindResourceW(module, name, type);
    if (!info) return {};
    HGLOBAL data = LoadResource(module, info);
    const char* bytes = static_cast<const char*>(LockResource(data));
    return std::string(bytes, SizeofResource(module, info));
}

TEST(ProgramFile, GuiX64WithManifestVersionAndIcon) {
    // Loaded as data, the program's code does not run and its imports are not resolved, but its
    // resources can be found.
    HMODULE exe = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(exe, nullptr) << "Quorva64.exe beside the tests";

    const std::string manifest = Resource(exe, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);

    EXPECT_FALSE(Resource(exe, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1)).empty()) << "version resource";
    EXPECT_NE(FindResourceW(exe, MAKEINTRESOURCEW(IDR_MAINFRAME), RT_GROUP_ICON), nullptr);
    EXPECT_NE(FindResourceW(exe, MAKEINTRESOURCEW(IDR_MAINFRAME), RT_MENU), nullptr);
    FreeLibrary(exe);

    // The headers come from the file's bytes, since a handle from a data-file load carries flag
    // bits and is not a plain address.
    HANDLE file =
        CreateFileW(ProgramPath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char header[4096] = {};
    DWORD got = 0;
    ReadFile(file, header, sizeof(header), &got, nullptr);
    CloseHandle(file);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(header);
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    // Keeps the cast below inside the bytes read: with e_lfanew at 128 and 264 bytes of headers,
    // 392 must be less than got.
    ASSERT_LT(static_cast<DWORD>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64), got);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(header + dos->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST(ProgramFile, NeedsNoRuntimeLibrariesBesideIt) {
    // Statically linked: the program loads on a machine without the compiler's runtime libraries.
    HMODULE exe = LoadLibraryExW(ProgramPath().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(exe, nullptr);
    auto* base = reinterpret_cast<const unsigned char*>(exe);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);
    // A descriptor with a zero Name ends the import table.
    for (auto* imp = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name;
         ++imp) {
        std::string name(reinterpret_cast<const char*>(base + imp->Name));
        // Import names may be in any case. The cast to unsigned char matters because tolower is
        // undefined for negative values.
        for (auto& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(name.find("libstdc++"), std::string::npos) << name;
        EXPECT_EQ(name.find("libgcc"), std::string::npos) << name;
        EXPECT_EQ(name.find("libwinpthread"), std::string::npos) << name;
    }
    FreeLibrary(exe);
}

}  // namespace
