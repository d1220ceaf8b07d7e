// qvc.exe's entry point: UTF-16 arguments become UTF-8, output stays byte for byte, and the real
// shell namespace is there for documents opened without --map.
#include <windows.h>

#include <shlobj.h>

#include <fcntl.h>
#include <io.h>

#include <iostream>

#include "cli/Qvc.h"
#include "base/Text.h"
#include "platform/win/WinShellNamespace_win.h"

namespace {

std::u16string FolderOf(int csidl) {
    wchar_t buf[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf))) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(buf));
}

std::u16string Parent(std::u16string path) {
    const std::size_t cut = path.find_last_of(u'\\');
    if (cut == std::u16string::npos || cut < 3) return {};
    path.resize(cut);
    return path;
}

// The folders check guards on this machine: the user profiles are where the current user's is, the
// program is installed where qvc.exe is, and its working folder is below the common application
// data.
qv::cli::CheckPlaces MachinePlaces(qv::IShellNamespace& shell) {
    qv::cli::CheckPlaces p;
    p.windows = shell.SpecialFolderPath(qv::SpecialFolder::Windows);
    p.system = shell.SpecialFolderPath(qv::SpecialFolder::System);
    p.programFiles = shell.SpecialFolderPath(qv::SpecialFolder::ProgramFiles);
    p.installation = shell.SpecialFolderPath(qv::SpecialFolder::Installation);
    p.profiles = Parent(FolderOf(CSIDL_PROFILE));
    const std::u16string common = FolderOf(CSIDL_COMMON_APPDATA);
    if (!common.empty()) p.working = common + u"\\Tessmark\\Quorvane";
    return p;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::u16string arg(reinterpret_cast<const char16_t*>(argv[i]));
        args.push_back(qv::ToUtf8(arg));
    }
    qv::cli::QvcPlatform platform;
    platform.realNamespace = [] { return std::make_unique<qv::WinShellNamespace>(); };
    platform.places = [] {
        qv::WinShellNamespace shell;
        return MachinePlaces(shell);
    };
    return qv::cli::RunQvc(args, std::cout, std::cerr, platform);
}
