// window-export: the Generate button's export without a window, for the
// benchmark. It runs the window's own GenerateItemNames (load every record
// into ElemItems, then write the catalogue) on an element file and prints the
// messages that the window would show.
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "ItemNamesExport.h"
#include "MessageSink.h"
#include "Utf.h"

namespace {

class PrintedMessages : public bramtolix::MessageSink {
  public:
    void ShowMessage(const std::u16string& text) override {
        std::cout << bramtolix::ToUtf8(text) << '\n';
    }
};

std::filesystem::path PathOf(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: window-export ELEMENTS_FILE CATALOGUE\n";
        return 2;
    }
    bramtolix::TElemItems items;  // the window's ElemItems
    PrintedMessages messages;
    try {
        const bool written =
            bramtolix::ExportItemNames(bramtolix::FromUtf8(argv[1]),
                                       std::filesystem::absolute(PathOf(argv[2])), items, messages);
        return written ? 0 : 1;
    } catch (const std::exception& error) {
        // What the window's standard error box would show.
        std::cerr << error.what() << '\n';
        return 1;
    }
}
