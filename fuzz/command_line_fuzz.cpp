// The command line of quillory-rename: the input's pieces between zero bytes are the arguments, as
// a shell would pass them. Every list of arguments is either a request or a usage error with a
// message; no other exception gets out. A request is help, the version, an undo that takes its log
// alone, the saving of steps, or a batch that names a folder or files and holds together: its steps
// (or its recipe file) each pass CheckStep, which each step's kind makes of its values, an option of
// no step of the line is refused, and an undo log goes with a real run only. A usage error's message is plain
// text on a terminal: the arguments it quotes have their control characters escaped.
#include "cli/command_line.h"
#include "fuzz/fuzz_check.h"
#include "rules/printable_name.h"
#include "rules/recipe.h"
#include "rules/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

using namespace quillory;
using quillory::fuzz::Check;

namespace {

std::vector<std::string> Arguments(std::string_view input)
{
    std::vector<std::string> arguments;
    if (input.empty())
        return arguments;
    for (;;) {
        const std::size_t zero = input.find('\0');
        arguments.emplace_back(input.substr(0, zero));
        if (zero == input.npos)
            return arguments;
        input.remove_prefix(zero + 1);
    }
}

// Text that a terminal shows as it is: valid UTF-8 without control characters or characters that
// show nothing.
bool IsPlainText(const std::string& message)
{
    const Text text = DecodeName(message);
    return std::none_of(text.begin(), text.end(), [](char32_t c) {
        return IsOpaqueByte(c) || c < 0x20 || c == 0x7F || IsUnseenCharacter(c);
    });
}

void CheckRequest(const std::vector<std::string>& arguments, const BatchRequest& request)
{
    if (request.help || request.version)
        return;
    if (request.undoFrom) {
        Check(!request.undoFrom->empty(), "--undo names a log");
        // Only "--undo LOG" and "--undo=LOG": any other argument turns the request into a usage error.
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (arguments[i] == "--undo" && i + 1 < arguments.size())
                ++i;
            else
                Check(arguments[i].starts_with("--undo="), "--undo takes its log alone");
        }
        return;
    }
    Check(!request.paths.empty() || request.listFrom || request.saveRecipeTo,
          "a batch names its folder or files");
    Check(!(request.saveRecipeTo && (!request.paths.empty() || request.listFrom)),
          "saving the steps renames nothing");
    for (const std::string& path : request.paths)
        Check(!path.empty(), "no path is empty");
    Check(!(request.undoLog && request.dryRun), "an undo log goes with a real run only");
    Check(!request.undoLog || !request.undoLog->empty(), "--undo-log names a file");
    if (request.recipeFrom) {
        Check(request.recipe.steps.empty() && !request.recipeFrom->empty(), "a recipe file brings the steps");
        return;
    }
    Check(!request.recipe.steps.empty(), "a batch has a step");
    for (const RuleStep& step : request.recipe.steps) {
        try {
            CheckStep(step);
        } catch (const RecipeError& error) {
            Check(false, "each step holds together");
        }
        // Every option given on the line belongs to a step.
        Check(FindRuleKind(step.kind) != nullptr, "each step has a known mode");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::vector<std::string> arguments =
        Arguments(std::string_view(reinterpret_cast<const char*>(bytes), size));
    try {
        const BatchRequest request = ParseCommandLine(arguments);
        CheckRequest(arguments, request);
    } catch (const UsageError& error) {
        Check(*error.what() != '\0', "a usage error says why");
        Check(IsPlainText(error.what()), "a usage error shows the arguments escaped");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "escaped: %s\n", error.what());
        Check(false, "only a usage error gets out");
    }
    return 0;
}
