#pragma once

#include <string>

namespace quillory {

/// The text an error is shown with: its message, with a full stop appended when the message's last
/// character sorts above the full stop (so «File not found» gains one, «Done.» and «(x)» do not).
std::string ErrorBoxText(const std::string& message);

} // namespace quillory
