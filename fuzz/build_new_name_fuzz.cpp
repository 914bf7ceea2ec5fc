// Feeds random options and random bytes as a file name to the name pipeline and checks what it
// promises for every input: no crash or hang, the kept extension comes back unchanged, the new
// name is bytes that decode and encode to themselves, letter case never changes the length, and
// an unchanged name is always accepted.
#include "fuzz/fuzz_check.h"
#include "rules/build_new_name.h"
#include "rules/conversion_error.h"
#include "rules/file_extension.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace quillory;
using quillory::fuzz::Check;

namespace {

std::string SmallText(FuzzedDataProvider& data)
{
    // Short texts, often made of the characters the operations care about.
    static constexpr const char* pieces[] = {" ", "  ", ".",    "-",    "'",    "?",         ":",
                                             "0", "9",  "x",    "$",    "+",    "a",         "A",
                                             "я", "Я",  "\xff", "\xc3", "\xa9", "2147483647"};
    if (data.ConsumeBool())
        return data.ConsumeRandomLengthString(16);
    std::string text;
    const int count = data.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i)
        text += data.PickValueInArray(pieces);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    RenameOptions options;
    options.Mode = static_cast<RenameMode>(data.ConsumeIntegralInRange(0, RenameModeCount - 1));
    options.CaseStyle = data.ConsumeIntegralInRange(-1, 4);
    options.RemovalKind = data.ConsumeIntegralInRange(-1, 4);
    options.SearchText = SmallText(data);
    options.ReplacementText = SmallText(data);
    options.MatchCase = data.ConsumeBool();
    options.AddPlace = data.ConsumeIntegralInRange(-1, 3);
    options.AddText = SmallText(data);
    options.AddPositionText = SmallText(data);
    options.ShiftDirection = data.ConsumeIntegralInRange(-1, 2);
    options.ShiftFromText = SmallText(data);
    options.KeepExtension = data.ConsumeBool();
    options.Punctuation = SmallText(data);
    const std::string name = data.ConsumeRemainingBytesAsString();

    const NameBuilder builder(options);
    const Text oldText = DecodeName(name);
    Text newText;
    BuiltOutcome outcome;
    try {
        newText = builder.BuildText(oldText, NameContext{}, outcome);
    } catch (const ConversionError&) {
        return 0;
    }
    const bool accepted = outcome.accepted;

    const NewNameResult result = builder.Build(name, NameContext{});
    Check(result.Accepted == accepted, "the name and the text agree on acceptance");
    Check(result.NewName == EncodeName(newText), "the name is the text's bytes");
    Check(EncodeName(DecodeName(result.NewName)) == result.NewName,
          "the new name decodes and encodes to itself");
    if (newText == oldText)
        Check(accepted, "an unchanged name is accepted");
    if (options.KeepExtension) {
        const Text extension = FileExtension(oldText);
        Check(newText.size() >= extension.size() &&
                  newText.compare(newText.size() - extension.size(), extension.size(), extension) == 0,
              "the kept extension comes back unchanged");
    }
    if (options.Mode == RenameMode::LetterCase)
        Check(newText.size() == oldText.size(), "letter case keeps the length");
    if (options.Mode == RenameMode::None)
        Check(result.NewName == name && accepted, "mode None leaves the name alone");
    return 0;
}
