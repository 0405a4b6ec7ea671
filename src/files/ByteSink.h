#pragma once

#include <string_view>

namespace bramtolix {

// Where written bytes go, one block after another: a file that replaces its
// target whole (AtomicFile), a file without a name (ScratchFile), nowhere.
class ByteSink {
  public:
    virtual ~ByteSink() = default;

    // Appends `bytes`; throws FileWriteError when they cannot be kept.
    virtual void Write(std::string_view bytes) = 0;
};

// Keeps nothing: for a run that reads and checks everything but writes nothing.
class DiscardedBytes : public ByteSink {
  public:
    void Write(std::string_view) override {}
};

}  // namespace bramtolix
