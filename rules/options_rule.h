#pragma once

#include "rules/recipe.h"
#include "rules/rename_options.h"

#include <memory>

namespace quillory {

/// The operation of `options.Mode` as one rule (None: no change), its texts decoded once. The
/// window's chosen mode runs through it exactly as the controls give it: a text that is not a
/// number is converted name by name and stops the walk with a ConversionError.
std::unique_ptr<Rule> CompileOptionsRule(const RenameOptions& options);

/// The step of a recipe that does what `options.Mode` does, for saving it or showing it among
/// other steps; None gives no step. Values out of their lists' range are left out (their defaults
/// apply), since no control gives them.
std::optional<RuleStep> StepOfOptions(const RenameOptions& options);

} // namespace quillory
