#pragma once

namespace bramtolix {

// Named temporary files that exist right now. A SIGINT, SIGTERM, SIGHUP or
// SIGQUIT removes every one of them, then ends the process as that signal
// would have (a signal that was ignored stays ignored, and a handler of the
// program's own runs after the removal). POSIX only; elsewhere it does nothing.
class TemporaryCleanup {
  public:
    // Removes `name` in the open folder `folder` if a signal comes before
    // Forget. Answers a slot for Forget, or -1 when every slot is taken.
    static int Remember(int folder, const char* name);
    static void Forget(int slot);
};

}  // namespace bramtolix
