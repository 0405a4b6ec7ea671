#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <conio.h>
#include <shellapi.h>

#include <cstdio>
#else
#include <csignal>
#endif

#include "Cli.h"
#include "ElemLang.h"
#include "Utf.h"

namespace {

#ifdef _WIN32
// The output is the same bytes as on every system: UTF-8, which the console is
// told, and no CR added before each LF (the summary has its own CR LF).
void PrepareOutput() {
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// Windows hands the command line over as UTF-16; the commands take UTF-8, so a
// path in any script reaches the system as it was typed.
std::vector<std::string> Arguments(int, char**) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide != nullptr && i < count; ++i)
        args.push_back(bramtolix::ToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
    LocalFree(wide);
    return args;
}

// True when no other program shares the console: Windows opened it for this
// process alone (a double click in Explorer) and closes it when it ends.
bool ConsoleIsOurOwn() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty() && ConsoleIsOurOwn()) {
        return bramtolix::RunInOwnConsole(std::cout, [] { _getch(); });
    }
    return bramtolix::RunCli(args, std::cout, std::cerr);
}
#else
// A reader that stops reading (`| head`) makes a write fail with EPIPE, which
// the tool reports, instead of ending it by a signal after the catalogue was
// written.
void PrepareOutput() {
    ::signal(SIGPIPE, SIG_IGN);
}

// Elsewhere a path is the bytes given, whatever their encoding.
std::vector<std::string> Arguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

int Run(const std::vector<std::string>& args) {
    return bramtolix::RunCli(args, std::cout, std::cerr);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    bramtolix::CreateElemLang();
    PrepareOutput();
    return Run(Arguments(argc, argv));
}
