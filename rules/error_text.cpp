/*
 * Decodes the message only to look at its last character; an empty message stays empty.
 */
#include "rules/error_text.h"

#include "rules/text.h"

namespace quillory {

std::string ErrorBoxText(const std::string& message)
{
    const Text text = DecodeName(message);
    return !text.empty() && text.back() > U'.' ? message + "." : message;
}

} // namespace quillory
