/*
 * Writes a recipe as text lines and reads it back. RecipeFileText puts the settings first and then
 * each step with its values, escaping what would break a line; ReadRecipeFile splits the text into
 * lines, undoes the escapes and hangs each value on the latest step. The order of lines therefore
 * carries meaning: after the first step line no setting of the whole run can follow. The steps are
 * checked only when the whole text has been read.
 */
#include "rules/recipe_file.h"

#include "rules/text.h"

#include <algorithm>

namespace quillory {

namespace {

constexpr std::string_view Header = "quillory-recipe 1";

// Works on the bytes of the value, unlike PrintableName, which writes code points: U+0085 becomes
// "\xC2\x85", so that Unescaped can restore each byte as it was.
void AppendEscaped(std::string& out, std::string_view value)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::size_t i = 0;
    while (i < value.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeOne(value, i, c);
        const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
        if (IsOpaqueByte(c) || control) {
            for (std::size_t k = i; k < i + length; ++k) {
                const auto byte = static_cast<unsigned char>(value[k]);
                out += "\\x";
                out += Hex[byte >> 4];
                out += Hex[byte & 0xF];
            }
        } else if (c == U'\\') {
            out += "\\\\";
        } else {
            // "=" and "#" in a value need no escape: the reader splits at the first "=" only, and
            // a value never begins its line.
            out.append(value.substr(i, length));
        }
        i += length;
    }
}

[[noreturn]] void Fail(std::size_t line, const std::string& why)
{
    throw RecipeError("line " + std::to_string(line) + " of the recipe: " + why);
}

std::string Unescaped(std::string_view value, std::size_t line)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // Both escapes skip their extra characters here, and the loop's own step then passes the
        // last one.
        if (i + 1 < value.size() && value[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        // The length is tested first, so a line that ends in "\x4" falls through to Fail. For
        // "\x0A" the byte is 0 * 16 + 10 = 10, a newline inside the value.
        if (i + 3 < value.size() && value[i + 1] == 'x' && HexDigitValue(value[i + 2]) >= 0 &&
            HexDigitValue(value[i + 3]) >= 0) {
            out += static_cast<char>(HexDigitValue(value[i + 2]) * 16 + HexDigitValue(value[i + 3]));
            i += 3;
            continue;
        }
        Fail(line, "a backslash must be followed by another one or by xHH");
    }
    return out;
}

bool YesOrNo(std::string_view value, std::string_view key, std::size_t line)
{
    if (value == "yes")
        return true;
    if (value != "no")
        Fail(line, std::string(key) + " takes yes or no");
    return false;
}

} // namespace

std::string RecipeFileText(const RenameRecipe& recipe)
{
    std::string text(Header);
    text += "\nkeep-extension=";
    text += recipe.keepExtension ? "yes" : "no";
    text += "\nnumbering=";
    text += recipe.numberOnCollision ? "yes" : "no";
    text += "\norder=";
    text += recipe.naturalOrder ? "natural" : "name";
    text += '\n';
    // Steps are written as they are, without CheckStep; a bad one is found when the text is read.
    for (const RuleStep& step : recipe.steps) {
        text += "step=";
        AppendEscaped(text, step.kind);
        text += '\n';
        for (const auto& [name, value] : step.values) {
            AppendEscaped(text, name);
            text += '=';
            AppendEscaped(text, value);
            text += '\n';
        }
    }
    return text;
}

RenameRecipe ReadRecipeFile(std::string_view text)
{
    if (text.size() > MaxRecipeFileSize)
        throw RecipeError("the recipe is larger than " + std::to_string(MaxRecipeFileSize) + " bytes");
    RenameRecipe recipe;
    std::size_t lineNumber = 0;
    bool headerSeen = false;
    while (!text.empty()) {
        // Without a final newline find gives npos, and the smaller value, the text's size, makes
        // the rest the last line.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank lines and comments are skipped, so messages give the line's real
        // place in the file.
        ++lineNumber;
        // Accepts Windows line ends. A carriage return that belongs to a value is not lost, since
        // it is written as "\x0D".
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.starts_with('#'))
            continue;
        if (!headerSeen) {
            if (line != Header)
                Fail(lineNumber, "a recipe file begins with \"" + std::string(Header) + "\"");
            headerSeen = true;
            continue;
        }
        // The split is made on the raw line, before the escapes are undone: "search=a=b" gives the
        // key "search" and the value "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0)
            Fail(lineNumber, "each line is NAME=VALUE");
        const std::string key = Unescaped(line.substr(0, equals), lineNumber);
        std::string value = Unescaped(line.substr(equals + 1), lineNumber);
        if (key == "step") {
            recipe.steps.push_back({std::move(value), {}});
        } else if (!recipe.steps.empty()) {
            // Find looks in the latest step only, so two steps may each give the same key. A
            // repeat within one step is refused rather than left to replace the first value.
            if (recipe.steps.back().Find(key))
                Fail(lineNumber, "the step gives " + key + " twice");
            recipe.steps.back().values.emplace_back(key, std::move(value));
        } else if (key == "keep-extension") {
            // A setting that is repeated before the first step is not refused: the last line wins.
            // One left out keeps the default of RenameRecipe.
            recipe.keepExtension = YesOrNo(value, key, lineNumber);
        } else if (key == "numbering") {
            recipe.numberOnCollision = YesOrNo(value, key, lineNumber);
        } else if (key == "order") {
            if (value != "name" && value != "natural")
                Fail(lineNumber, "order takes name or natural");
            recipe.naturalOrder = value == "natural";
        } else {
            Fail(lineNumber, "unknown setting " + key + " before the first step");
        }
    }
    // A text of nothing but blank lines and comments ends up here too.
    if (!headerSeen)
        throw RecipeError("the file is empty: a recipe file begins with \"" + std::string(Header) + "\"");
    if (recipe.steps.empty())
        throw RecipeError("the recipe has no step");
    // A required value may stand on a step's last line, so a step can be judged only once all its
    // lines are in.
    for (std::size_t i = 0; i < recipe.steps.size(); ++i) {
        try {
            CheckStep(recipe.steps[i]);
        } catch (const RecipeError& error) {
            throw RecipeError("step " + std::to_string(i + 1) + " of the recipe: " + error.what());
        }
    }
    return recipe;
}

} // namespace quillory
