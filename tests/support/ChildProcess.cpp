/*
 * Runs a callable in a forked child and returns its exit status, the text it sent down a pipe and
 * the signal that ended it. The parent closes its write end, reads until the pipe closes, then
 * waits for the child. RunAsOtherUser wraps the body so the child first drops to kOtherUser.
 */
#include "ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <grp.h>

#include <cstring>

namespace bramtolix::test {

namespace {

// A short write continues from where it stopped; an error or a zero write gives up quietly.
void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) return;
        done += static_cast<size_t>(wrote);
    }
}

// Ends at end of file, which comes once every write end of the pipe is closed.
std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

}  // namespace

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

ChildAnswer RunInChild(const std::function<ChildAnswer()>& body) {
    int channel[2];
    // If the pipe cannot be made, the default answer comes back: status -1, no text, signal 0.
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const ChildAnswer answer = body();
        WriteAll(channel[1], answer.text);
        ::_exit(answer.status & 0xFF);
    }
    ::close(channel[1]);
    ChildAnswer answer;
    // The read ends only when the child exits, because the parent has already closed its own write
    // end; reading before waiting keeps a child with a full pipe from blocking.
    answer.text = ReadAll(channel[0]);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives status -1 and a nonzero signal; one that exits gives signal
    // 0.
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    answer.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return answer;
}

ChildAnswer RunAsOtherUser(const std::function<ChildAnswer()>& body) {
    return RunInChild([&body] {
        // Groups go first, then the group, then the user, since after setuid the process may no
        // longer change its groups; any failure answers 255.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 ||
            ::setuid(kOtherUser) != 0) {
            return ChildAnswer{255, "cannot become the other user"};
        }
        return body();
    });
}

}  // namespace bramtolix::test
