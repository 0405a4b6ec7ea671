#include <gtest/gtest.h>

#include <csignal>

#include "ElemLang.h"

// Every test binary starts like the program: the language table first. The
// tests that stop a process by a signal need the signals' own actions, which
// a shell may have set to be ignored (a background job's SIGINT and SIGQUIT,
// nohup's SIGHUP).
int main(int argc, char** argv) {
#ifndef _WIN32
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, SIG_DFL);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    bramtolix::CreateElemLang();
    return RUN_ALL_TESTS();
}
