// Loads arbitrary bytes as an element file: the reader must answer true or
// false (or raise FileReadError), never crash, hang or read outside the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ElemLang.h"
#include "ElementItems.h"
#include "FileError.h"
#include "MessageSink.h"

namespace {

class IgnoredMessages : public bramtolix::MessageSink {
  public:
    void ShowMessage(const std::u16string&) override {}
};

std::string InputPath() {
    return "/dev/shm/bramtolix-fuzz-" + std::to_string(getpid()) + ".data";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bramtolix::CreateElemLang();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = InputPath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    IgnoredMessages messages;
    bramtolix::TElemItems items;
    int version = 0;
    try {
        const bool ok = bramtolix::LoadElementItems(path, items, version, messages);
        if (!ok && !items.empty()) __builtin_trap();  // a refused file leaves nothing behind
        for (const bramtolix::TElemList& item : items) {
            if (item.offset < 0 || static_cast<size_t>(item.offset) >= size) __builtin_trap();
        }
    } catch (const bramtolix::FileReadError&) {
    }
    return 0;
}
