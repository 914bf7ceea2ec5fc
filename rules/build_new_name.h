#pragma once

#include "rules/recipe.h"
#include "rules/rename_options.h"
#include "rules/text.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace quillory {

/// What BuildNewName returns: the built name and whether it may be used.
struct NewNameResult
{
    /// False when the operation put a forbidden character into the name.
    bool Accepted = true;
    /// The built name, extension included, as UTF-8 bytes (opaque bytes restored).
    std::string NewName;
};

/// How one name came out of a NameBuilder.
struct BuiltOutcome
{
    /// False when the steps put a forbidden character into the name.
    bool accepted = true;
    /// Not None when a step made no name for this file: it keeps its name, for this reason.
    RuleRefusal refusal = RuleRefusal::None;
};

/// The compiled steps of one run: builds the new name of each name of a batch from the name and
/// its context. Option texts are decoded and patterns compiled once, so a batch pays for that
/// only once. A builder may hold state of its steps (a pattern's matcher): one thread uses it at
/// a time.
class NameBuilder
{
public:
    /// The main window's mode as its controls give it, followed by `moreSteps`, which are checked
    /// and compiled (RecipeError).
    explicit NameBuilder(const RenameOptions& options, std::span<const RuleStep> moreSteps = {});
    /// A recipe's steps. Throws RecipeError for a bad step, before any name is built.
    explicit NameBuilder(const RenameRecipe& recipe);
    NameBuilder(NameBuilder&&) noexcept;
    ~NameBuilder();

    /// The new name of `name`, extension included (split off first where the extension is
    /// kept); its place in the batch and its facts come in `context`. Throws ConversionError.
    Text BuildText(std::u32string_view name, const NameContext& context, BuiltOutcome& outcome) const;
    /// The same over bytes: see BuildNewName. A refused name comes back unchanged and not accepted.
    NewNameResult Build(std::string_view name, const NameContext& context) const;

    /// The facts of each file that the steps read.
    FactNeeds Needs() const { return m_steps.needs; }
    bool NumberOnCollision() const { return m_numberOnCollision; }

private:
    CompiledSteps m_steps;
    bool m_keepExtension = true;
    bool m_numberOnCollision = true;
};

/// Turns one file name (bytes, without folder) into the name the file is to get, as the only file
/// of its batch: splits off the extension when KeepExtension is on, applies the operation of the
/// selected mode, puts the extension back and checks for forbidden characters. Throws
/// ConversionError when Addition or NumberShift meets a text that is not a number.
NewNameResult BuildNewName(std::string_view name, const RenameOptions& options);

} // namespace quillory
