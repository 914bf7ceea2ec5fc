#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace quillory {

/// A line of a store file that cannot be read; the store turns it into a KeyStoreError that names
/// the file.
class StoreSyntaxError : public std::runtime_error
{
public:
    StoreSyntaxError(std::size_t line, const std::string& reason) : std::runtime_error(reason), m_line(line)
    {
    }
    /// The line number, counted from 1.
    std::size_t Line() const { return m_line; }

private:
    std::size_t m_line;
};

} // namespace quillory
