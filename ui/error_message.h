#pragma once

#include <QString>

#include <exception>

namespace quillory {

/// The message of an error that ends a handler, in the window's language: the conversion error,
/// the input/output error and the key store's errors are worded from their parts, any other error
/// by its own message.
QString ErrorMessageText(const std::exception& error);

/// The text of the error box for an error: its message with the full stop of ErrorBoxText.
QString ErrorBoxMessage(const std::exception& error);

} // namespace quillory
