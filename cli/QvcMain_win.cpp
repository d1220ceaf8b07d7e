// qvc.exe's entry point: UTF-16 arguments become UTF-8, output stays byte for byte, and the real
// shell namespace is there for documents opened without --map.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <iostream>

#include "cli/Qvc.h"
#include "base/Text.h"
#include "platform/win/WinShellNamespace_win.h"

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
    return qv::cli::RunQvc(args, std::cout, std::cerr, platform);
}
