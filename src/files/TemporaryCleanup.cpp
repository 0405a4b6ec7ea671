#include "TemporaryCleanup.h"

#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace bramtolix {

namespace {

// Each slot is filled before it is marked taken, and the handler reads only
// taken slots, so it never sees half a name.
struct Slot {
    std::atomic<bool> taken{false};
    int folder = -1;
    char name[64] = {};
};

constexpr int kSlots = 16;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

Slot slots[kSlots];
struct sigaction previous[NSIG];

void RemoveAndPassOn(int signal) {
    for (Slot& slot : slots) {
        if (slot.taken.load(std::memory_order_acquire)) ::unlinkat(slot.folder, slot.name, 0);
    }
    const struct sigaction& before = previous[signal];
    if (before.sa_handler != SIG_DFL && !(before.sa_flags & SA_SIGINFO)) {
        before.sa_handler(signal);
        return;
    }
    // The signal stays blocked until this handler returns; then it ends the
    // process as it would have without us.
    ::sigaction(signal, &before, nullptr);
    ::raise(signal);
}

void InstallHandlers() {
    for (const int signal : kSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        previous[signal] = current;
        struct sigaction ours {};
        ours.sa_handler = RemoveAndPassOn;
        sigemptyset(&ours.sa_mask);
        for (const int other : kSignals) sigaddset(&ours.sa_mask, other);
        ours.sa_flags = SA_RESTART;
        ::sigaction(signal, &ours, nullptr);
    }
}

}  // namespace

int TemporaryCleanup::Remember(int folder, const char* name) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
    static std::mutex taking;
    const std::lock_guard lock(taking);
    for (int index = 0; index < kSlots; ++index) {
        Slot& slot = slots[index];
        if (slot.taken.load(std::memory_order_relaxed)) continue;
        slot.folder = folder;
        std::strncpy(slot.name, name, sizeof slot.name - 1);
        slot.taken.store(true, std::memory_order_release);
        return index;
    }
    return -1;
}

void TemporaryCleanup::Forget(int slot) {
    if (slot >= 0) slots[slot].taken.store(false, std::memory_order_release);
}

}  // namespace bramtolix

#else

namespace bramtolix {

int TemporaryCleanup::Remember(int, const char*) {
    return -1;
}

void TemporaryCleanup::Forget(int) {}

}  // namespace bramtolix

#endif
