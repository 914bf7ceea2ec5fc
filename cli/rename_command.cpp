/*
 * Turns the arguments into one action and its exit status. Help, version and undo return before
 * any recipe is handled. Otherwise the recipe is completed in order: a recipe file is merged in, a
 * requested save ends the run, stored choices fill the gaps, and the name builder is made from the
 * result. Each failure caught on this way is told on err and returns ExitUsage before the batch
 * starts.
 */
#include "cli/rename_command.h"

#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/outcome_printer.h"
#include "cli/recipe_files.h"
#include "cli/undo_run.h"

#include "rules/build_new_name.h"
#include "rules/printable_name.h"

#include "quillory_version.h"

#include <optional>

namespace quillory {

namespace {

// Gives the steps that do not give a parameter the window keeps a choice of (ParamSpec::storedWhen)
// the stored choice, read once. Returns why it cannot, or nothing.
std::optional<std::string> TakeStoredChoices(RenameRecipe& recipe, const StoredPunctuation& storedPunctuation)
{
    std::optional<std::string> stored;
    for (RuleStep& step : recipe.steps) {
        const RuleKindInfo& kind = *FindRuleKind(step.kind);
        for (const ParamSpec& spec : kind.params) {
            // storedWhen has the form NAME=VALUE: with "a=b", the stored choice is taken only when
            // the step's a is b and the step does not give this parameter itself. The test for a
            // missing '=' comes first, because the substr calls rely on a valid position.
            const std::size_t equals = spec.storedWhen.find('=');
            if (equals == std::string_view::npos || step.Find(spec.name) ||
                ParamValues(kind.params, step).Text(spec.storedWhen.substr(0, equals)) !=
                    spec.storedWhen.substr(equals + 1))
                continue;
            // Read only when a step needs it, so a store that cannot be read does not stop other
            // recipes. Later steps reuse the same value.
            if (!stored) {
                try {
                    stored = storedPunctuation();
                } catch (const std::runtime_error& error) {
                    return "the stored punctuation set cannot be read: " + std::string(error.what());
                }
                if (!stored)
                    return "no punctuation set is chosen yet: choose one in the window, or pass --" +
                           std::string(spec.name) + " " + std::string(spec.valueName);
            }
            step.Set(spec.name, *stored);
        }
    }
    return std::nullopt;
}

} // namespace

int RunRenameCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     const StoredPunctuation& storedPunctuation, const volatile std::sig_atomic_t* stopSignal,
                     int outFd, const ProgressSettings& progress, std::istream* in)
{
    BatchRequest request;
    try {
        request = ParseCommandLine(arguments);
    } catch (const UsageError& error) {
        err << Program << error.what() << "\nTry 'quillory-rename --help'.\n";
        return ExitUsage;
    }
    if (request.help) {
        out << UsageText();
        // The flush brings out a failed write of buffered text while the status can still tell it.
        return out.flush() ? 0 : ExitOutputFailed;
    }
    if (request.version) {
        out << "quillory-rename " QUILLORY_VERSION "\n";
        return out.flush() ? 0 : ExitOutputFailed;
    }
    // The moves come from the log, so no recipe or name builder is needed.
    if (request.undoFrom)
        return RunUndo(*request.undoFrom, out, outFd, progress, err, stopSignal);
    if (request.recipeFrom) {
        try {
            // Merged before the save below, so that a saved recipe holds the result of both
            // sources.
            request.recipe = RecipeWithLineSettings(request, LoadRecipeFile(*request.recipeFrom));
        } catch (const std::runtime_error& error) {
            // A RecipeError (the text is no recipe) or a RecipeFileError (the file cannot be read).
            err << Program << PrintableName(*request.recipeFrom) << ": " << error.what()
                << "; nothing was renamed\n";
            return ExitUsage;
        }
    }
    // Comes before the stored choices are filled in: the saved file leaves such a parameter open,
    // and the store is not read for a save.
    if (request.saveRecipeTo) {
        try {
            SaveRecipeFile(*request.saveRecipeTo, request.recipe);
        } catch (const RecipeFileError& error) {
            err << Program << PrintableName(*request.saveRecipeTo) << ": " << error.what() << '\n';
            return ExitUsage;
        }
        return 0;
    }
    if (const std::optional<std::string> problem = TakeStoredChoices(request.recipe, storedPunctuation)) {
        err << Program << *problem << '\n';
        return ExitUsage;
    }
    // Optional, so that the builder can be made inside the try block and still live until the
    // batch has run.
    std::optional<NameBuilder> builder;
    try {
        builder.emplace(request.recipe);
    } catch (const RecipeError& error) {
        err << Program << error.what() << "\nTry 'quillory-rename --help'.\n";
        return ExitUsage;
    }
    return RunBatchRequest(request, *builder, out, outFd, err, stopSignal, progress, in);
}

} // namespace quillory
