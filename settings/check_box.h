#pragma once

#include "settings/program_trust.h"

#include <optional>

namespace quillory {

/// A check box as the handlers see it. Setting a state different from the current one runs the
/// box's click handler before SetChecked returns, exactly as a user's click does; setting the state
/// it already has runs nothing.
class CheckBox
{
public:
    virtual ~CheckBox() = default;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
    /// Shows a state without running the click handler: what the box reports, not a change.
    virtual void ShowChecked(bool checked) = 0;
    /// Shows beside the box why the running program leaves the entry as it is; nothing takes the
    /// note away.
    virtual void ShowUntrustedProgram(const std::optional<UntrustedProgram>& untrusted) = 0;
};

} // namespace quillory
