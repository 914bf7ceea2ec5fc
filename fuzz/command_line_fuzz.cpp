// The command line of quillory-rename: the input's pieces between zero bytes are the arguments, as
// a shell would pass them. Every list of arguments is either a request or a usage error with a
// message; no other exception gets out. A request is help, the version, an undo that takes its log
// alone, or a batch that names a folder and a mode and holds together: a replacement has a text to
// search, an addition a text to add, a numbered place and a starting number are numbers, and an undo
// log goes with a real run only. A usage error's message is plain text on a terminal: the arguments
// it quotes have their control characters escaped.
#include "cli/command_line.h"
#include "fuzz/fuzz_check.h"
#include "rules/conversion_error.h"
#include "rules/printable_name.h"
#include "rules/text.h"
#include "rules/text_to_integer.h"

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

bool IsNumber(const std::string& text)
{
    try {
        TextToInteger(DecodeName(text));
        return true;
    } catch (const ConversionError&) {
        return false;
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
    const RenameOptions& options = request.options;
    Check(!request.paths.empty() || request.listFrom, "a batch names its folder or files");
    for (const std::string& path : request.paths)
        Check(!path.empty(), "no path is empty");
    Check(options.Mode != RenameMode::None, "a batch names its mode");
    Check(!(request.undoLog && request.dryRun), "an undo log goes with a real run only");
    Check(!request.undoLog || !request.undoLog->empty(), "--undo-log names a file");
    Check(options.Mode != RenameMode::Replacement || !options.SearchText.empty(),
          "a replacement searches a text");
    Check(options.Mode != RenameMode::Addition || !options.AddText.empty(), "an addition adds a text");
    Check(options.AddPlace != AfterCharacter || IsNumber(options.AddPositionText), "--at takes a number");
    Check(IsNumber(options.ShiftFromText), "--from takes a number");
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
