// Loads arbitrary bytes as an element file: the reader must answer true or
// false (or raise the error of a file it cannot read), never crash, hang or
// read outside the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ElemLang.h"
#include "ElementItems.h"
#include "FileError.h"
#include "MessageSink.h"
#include "ScratchFolder.h"

namespace {

class IgnoredMessages : public bramtolix::MessageSink {
  public:
    void ShowMessage(const std::u16string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bramtolix::CreateElemLang();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bramtolix::fuzzing::ScratchFolder folder;
    const auto path = folder / "elements.data";
    bramtolix::fuzzing::WriteInputFile(path, data, size);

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
        // A file that cannot be read; the reader names it.
    }
    return 0;
}
