// qvc's entry point on Linux: the arguments are UTF-8 already.
#include <iostream>

#include "cli/Qvc.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return qv::cli::RunQvc(args, std::cout, std::cerr);
}
