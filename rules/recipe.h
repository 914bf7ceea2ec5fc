#pragma once

#include "rules/file_facts.h"
#include "rules/text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillory {

/// Where a name stands when a rule builds it.
struct NameContext
{
    std::size_t position = 0; ///< the name's place in its batch's list, from 0
    std::size_t count = 1;    ///< the number of names of the batch
    /// The name's place across a recursive run (the names of the folders walked before this
    /// one come first), from 0; equal to `position` in a run of one folder.
    std::size_t runPosition = 0;
    /// The file's facts, read for the rules that asked for them (Rule::Needs); else null.
    const FileFacts* facts = nullptr;
};

/// Why a rule makes no new name for one file: the file keeps its name, told with this reason.
enum class RuleRefusal {
    None,
    NoDateTaken,        ///< the file holds no date of taking (EXIF DateTimeOriginal)
    NoModificationTime, ///< the file's modification time could not be read
    PatternTimedOut,    ///< the regular expression ran past its time limit on this name
};

/// One compiled step of a recipe: a pure function of the stem and its context. A rule may hold
/// state of its own (a compiled pattern), so a compiled recipe is used by one thread at a time.
class Rule
{
public:
    virtual ~Rule() = default;
    /// Changes `stem` into its new form, or sets `refusal` and leaves the file's name alone.
    /// May throw ConversionError (a text that is not a number stops the walk).
    virtual void Apply(Text& stem, const NameContext& context, RuleRefusal& refusal) const = 0;
    /// The facts of each file that the rule reads.
    virtual FactNeeds Needs() const { return {}; }
};

/// The kinds of value a rule's parameter takes.
enum class ParamType {
    Flag,            ///< on when given; no value
    String,          ///< any text
    Integer,         ///< a whole number in [minimum, maximum]
    Choice,          ///< one of `choices`
    ChoiceOrInteger, ///< one of `choices`, or a whole number in [minimum, maximum]
};

/// One value of a Choice parameter: its name on the command line and in recipe files, and its
/// words in the window.
struct ParamChoice
{
    std::string_view name;
    const char* russian;
    const char* english;
};

/// One parameter of a rule kind.
struct ParamSpec
{
    std::string_view name; ///< the option's name without "--", and the key in recipe files
    ParamType type = ParamType::String;
    std::string_view valueName = {};    ///< what --help shows for the value: TEXT, N, ...
    std::string_view defaultValue = {}; ///< the value when the parameter is not given ("" for a Flag: off)
    std::span<const ParamChoice> choices = {};
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
    bool required = false; ///< a step of this kind must give it
    bool nonEmpty = false; ///< an empty text changes nothing, so it is refused as a mistake
    const char* russian = "";
    const char* english = "";
    std::string_view help = {}; ///< one line of --help and the manual page
    /// "NAME=VALUE" for a parameter that the window keeps a choice of (the punctuation set): when a
    /// step of the command line does not give it and the step's parameter NAME is VALUE, the
    /// stored choice is its value. Empty for every other parameter.
    std::string_view storedWhen = {};
    /// An Integer read as the window reads a number typed into its boxes (TextToInteger: leading
    /// spaces, a sign, hexadecimal "$1F" and "0x1F"), as the rule then reads it, name by name.
    bool typedNumber = false;
};

/// The values a step gives its parameters, by name, in the order given; a flag's value is "1".
using StepValues = std::vector<std::pair<std::string, std::string>>;

/// One step of a recipe as it is typed or stored: a rule kind by name and its values.
struct RuleStep
{
    std::string kind;
    StepValues values;

    /// The value given to `name`, or nothing.
    const std::string* Find(std::string_view name) const;
    /// Sets `name` to `value`, replacing an earlier value.
    void Set(std::string_view name, std::string value);

    friend bool operator==(const RuleStep&, const RuleStep&) = default;
};

/// A step's values as its rule reads them: every parameter of the kind, given or by default.
class ParamValues
{
public:
    ParamValues(std::span<const ParamSpec> specs, const RuleStep& step);
    const std::string& Text(std::string_view name) const;
    bool Flag(std::string_view name) const;
    /// The value of an Integer parameter, or of a ChoiceOrInteger one given as a number.
    std::int64_t Integer(std::string_view name) const;
    /// The index in `choices` of a Choice or ChoiceOrInteger value; -1 for a number.
    int ChoiceIndex(std::string_view name) const;

private:
    std::span<const ParamSpec> m_specs;
    std::vector<std::string> m_values; // one for each spec, in the specs' order
    const ParamSpec& Spec(std::string_view name, std::size_t& index) const;
};

/// One kind of rule: a row of the table that the command line, its help and completions, the
/// manual page, the recipe files and the window's step editor are all made from.
struct RuleKindInfo
{
    std::string_view name; ///< --mode NAME
    const char* russian;   ///< the window's name for it
    const char* english;
    std::string_view help; ///< one line of --help and the manual page
    std::span<const ParamSpec> params;
    /// Builds the rule from checked values. Throws RecipeError for what a check of each value
    /// alone cannot see (a regular expression that does not compile).
    std::unique_ptr<Rule> (*compile)(const ParamValues& values);
};

/// Every rule kind, in the order the help and the window list them.
std::span<const RuleKindInfo* const> RuleKinds();
/// The kind named `name`, or null.
const RuleKindInfo* FindRuleKind(std::string_view name);

/// A recipe that cannot run: a bad value or pattern, told before any file is touched.
class RecipeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Checks one step: its kind exists, every value belongs to a parameter of that kind and has that
/// parameter's type and range, and the required ones are given. Throws RecipeError, whose message
/// names the option and the value.
void CheckStep(const RuleStep& step);

/// What a run does with the names: the steps in order, then the settings of the whole run.
struct RenameRecipe
{
    std::vector<RuleStep> steps;
    bool keepExtension = true;     ///< the steps see the stem; the extension is put back after
    bool numberOnCollision = true; ///< a taken new name gets the first free " (N)"
    bool naturalOrder = false;     ///< the list is walked in natural order (Track 2 before Track 10)

    friend bool operator==(const RenameRecipe&, const RenameRecipe&) = default;
};

/// The compiled steps of a recipe, in order, and the facts they need.
struct CompiledSteps
{
    std::vector<std::unique_ptr<Rule>> rules;
    FactNeeds needs;
};

/// Checks and compiles each step. Throws RecipeError naming the step ("step 2 (regex): ...")
/// when there is more than one.
CompiledSteps CompileSteps(std::span<const RuleStep> steps);

} // namespace quillory
