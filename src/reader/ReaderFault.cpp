/*
 * Builds the message for a reader fault: the translated text for its kind, then the list number.
 */
#include "ReaderFault.h"

#include "ElemLang.h"
#include "Utf.h"

namespace bramtolix {

std::u16string ReaderFault::Message() const {
    const std::u16string number = DecimalText(list);
    if (kind == Kind::EndsEarly) return ElemLang->GetText(u"E_FileEndsEarly") + u" " + number;
    return ElemLang->GetText(u"E_ErrInList") + u" " + number + u" ;)";
}

}  // namespace bramtolix
