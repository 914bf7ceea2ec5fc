#pragma once

#include "settings/program_trust.h"

#include <string>

namespace quillory {

/// The modal message boxes that the settings handlers show.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    /// The confirmation box: caption "Confirm", the message, the information icon and one button
    /// "OK" that is both the default and the cancel button. Returns when the user has closed it.
    virtual void ShowConfirmation(const std::string& message) = 0;
    /// Tells why the running program left the entry as it is. Returns when the user has closed it.
    virtual void ShowUntrustedProgram(const UntrustedProgram& untrusted) = 0;
};

} // namespace quillory
