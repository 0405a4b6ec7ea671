#include <iostream>
#include <string>
#include <vector>

#include "Cli.h"
#include "ElemLang.h"

int main(int argc, char** argv) {
    bramtolix::CreateElemLang();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return bramtolix::RunCli(args, std::cout, std::cerr);
}
