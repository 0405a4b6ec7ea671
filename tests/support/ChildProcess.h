#pragma once

#include <functional>
#include <string>

// Child processes are made by fork, so these are for POSIX systems only.
#ifndef _WIN32

namespace bramtolix::test {

// Tests of what one user may do to another's files need a second user. Root
// becomes "nobody" in a child process for them; anyone else cannot, and such
// tests skip with the reason.
constexpr unsigned kOtherUser = 65534;

bool RunningAsRoot();

// What a body run in a child process answered: its status and its text, or
// the signal that ended it.
struct ChildAnswer {
    int status = -1;
    std::string text;
    int signal = 0;
};

// Runs `body` in a child process, which sends back what `body` answers. Tests
// that end a process on purpose (by a signal, a file-size limit) do it there.
ChildAnswer RunInChild(const std::function<ChildAnswer()>& body);

// The same in a child process that has become kOtherUser (user and group).
// Needs root.
ChildAnswer RunAsOtherUser(const std::function<ChildAnswer()>& body);

}  // namespace bramtolix::test

#endif
