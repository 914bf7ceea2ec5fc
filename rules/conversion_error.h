#pragma once

#include <stdexcept>
#include <string>

namespace quillory {

/// Raised when a text is not a valid integer; the message is
/// "'<text>' is not a valid integer value" with the whole text that failed.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const std::string& text);
    /// The text that failed to convert, as UTF-8 bytes.
    const std::string& FailedText() const { return m_text; }

private:
    std::string m_text;
};

} // namespace quillory
