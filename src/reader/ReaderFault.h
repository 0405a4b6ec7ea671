#pragma once

#include <string>

namespace bramtolix {

// A problem found in the element file while walking it; caught where the load
// ends and shown to the user as a message that names the list.
struct ReaderFault {
    enum class Kind {
        EndsEarly,    // a count, length, text or record reaches past the end of the file
        ErrorInList,  // a count out of range, or a length that cannot be read sensibly
    };
    Kind kind;
    int list;

    std::u16string Message() const;
};

}  // namespace bramtolix
