#pragma once

#include <functional>
#include <string>

namespace bramtolix::testing {

// Tests of what one user may do to another's files need a second user. Root
// becomes "nobody" in a child process for them; anyone else cannot, and such
// tests skip with the reason.
constexpr unsigned kOtherUser = 65534;

bool RunningAsRoot();

// What a body run in a child process answered: its status and its text.
struct ChildAnswer {
    int status = -1;
    std::string text;
};

// Runs `body` in a child process that has become kOtherUser (user and group);
// the child sends back what `body` answers. Needs root.
ChildAnswer RunAsOtherUser(const std::function<ChildAnswer()>& body);

}  // namespace bramtolix::testing
