// Names as the file system hands them over: the input's pieces between '/' and zero bytes, any
// other bytes. Each name decodes and encodes back to its bytes, and prints as valid UTF-8 without
// control characters, bidirectional controls, characters that show nothing or "->", in a form that
// gives the name back (so two names never print alike). The file list's order, in the root order and in a
// Russian locale's, is a total order on the names: never both a < b and b < a, transitive, and only equal
// names tie; the list's sort agrees with it.
#include "files/name_order.h"
#include "fuzz/fuzz_check.h"
#include "rules/printable_name.h"
#include "rules/text.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace quillory;
using quillory::fuzz::Check;

namespace {

constexpr std::size_t kMaxNames = 8;

std::vector<std::string> Names(std::string_view input)
{
    std::vector<std::string> names;
    while (!input.empty() && names.size() < kMaxNames) {
        const std::size_t end = input.find_first_of(std::string_view("/\0", 2));
        if (end != 0)
            names.emplace_back(input.substr(0, end));
        input.remove_prefix(end == input.npos ? input.size() : end + 1);
    }
    return names;
}

bool IsBidiControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

// Reads a printed name back: "\\" is a backslash, "\xNN" a byte, "\uNNNN" and "\UNNNNNNNN" a code
// point, anything else itself. Nothing when the text is not such a form.
std::optional<std::string> Unprint(std::string_view printed)
{
    const auto hex = [](std::string_view digits) -> std::optional<unsigned> {
        unsigned value = 0;
        for (const char c : digits) {
            if (HexDigitValue(c) < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(HexDigitValue(c));
        }
        return value;
    };
    std::string name;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] != '\\') {
            name += printed[i];
            continue;
        }
        const std::string_view rest = printed.substr(i + 1);
        if (rest.starts_with('\\')) {
            name += '\\';
            i += 1;
        } else if (const auto byte = rest.starts_with('x') ? hex(rest.substr(1, 2)) : std::nullopt;
                   byte && rest.size() >= 3) {
            name += static_cast<char>(*byte);
            i += 3;
        } else if (const auto c = rest.starts_with('u') ? hex(rest.substr(1, 4)) : std::nullopt;
                   c && rest.size() >= 5) {
            AppendUtf8(name, *c);
            i += 5;
        } else if (const auto wide = rest.starts_with('U') ? hex(rest.substr(1, 8)) : std::nullopt;
                   wide && rest.size() >= 9 && *wide <= 0x10FFFF) {
            AppendUtf8(name, *wide);
            i += 9;
        } else {
            return std::nullopt;
        }
    }
    return name;
}

void CheckName(const std::string& name)
{
    const Text text = DecodeName(name);
    Check(EncodeName(text) == name, "a name decodes and encodes back to its bytes");
    bool opaque = false;
    for (const char32_t c : text) {
        Check(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF || IsOpaqueByte(c)),
              "a name decodes to code points");
        opaque = opaque || IsOpaqueByte(c);
    }
    Check(opaque != IsValidUtf8(name), "only bytes that are not UTF-8 decode as opaque bytes");

    const std::string printed = PrintableName(name);
    Check(IsValidUtf8(printed), "a printed name is valid UTF-8");
    for (const char32_t c : DecodeName(printed)) {
        Check(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F),
              "a printed name holds no control character");
        Check(!IsBidiControl(c), "a printed name holds no bidirectional control");
        Check(!IsUnseenCharacter(c), "a printed name holds no character that shows nothing");
    }
    Check(printed.find("->") == std::string::npos, "a printed name holds no \"->\"");
    Check(Unprint(printed) == name, "a printed name gives the name back");
}

void CheckOrder(const NameOrder& order, const std::vector<std::string>& names)
{
    const std::size_t n = names.size();
    std::vector<char> less(n * n);
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b)
            less[a * n + b] = order.Less(names[a], names[b]);
    }
    const auto before = [&](std::size_t a, std::size_t b) { return less[a * n + b] != 0; };
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) {
            Check(!(before(a, b) && before(b, a)), "the order is antisymmetric");
            Check(before(a, b) || before(b, a) || names[a] == names[b], "only equal names tie");
            for (std::size_t c = 0; c < n; ++c)
                Check(!before(a, b) || !before(b, c) || before(a, c), "the order is transitive");
        }
    }
    const std::vector<std::string_view> views(names.begin(), names.end());
    const std::vector<std::size_t> sorted = order.SortedIndexes(views);
    Check(sorted.size() == n, "the list's sort keeps every name");
    std::vector<char> seen(n);
    for (std::size_t i = 0; i < n; ++i) {
        Check(sorted[i] < n && !seen[sorted[i]], "the list's sort keeps every name once");
        seen[sorted[i]] = 1;
        if (i > 0)
            Check(!before(sorted[i], sorted[i - 1]), "the list's sort agrees with the order");
    }
}

std::unique_ptr<NameOrder> g_rootOrder, g_russianOrder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The order follows the locale variables when it is made.
    unsetenv("LC_ALL");
    unsetenv("LC_COLLATE");
    unsetenv("LANG");
    g_rootOrder = std::make_unique<NameOrder>();
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    g_russianOrder = std::make_unique<NameOrder>();
    unsetenv("LC_ALL");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::vector<std::string> names = Names(std::string_view(reinterpret_cast<const char*>(bytes), size));
    for (const std::string& name : names)
        CheckName(name);
    // The first name again in other letter case, so that names the order takes as equal come up.
    if (!names.empty()) {
        std::string other = names.front();
        for (char& c : other)
            c = (c >= 'a' && c <= 'z')   ? static_cast<char>(c - 'a' + 'A')
                : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a')
                                         : c;
        names.push_back(other);
    }
    CheckOrder(*g_rootOrder, names);
    CheckOrder(*g_russianOrder, names);
    return 0;
}
