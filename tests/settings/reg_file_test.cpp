// The registry export text itself, apart from the file that holds it: what reading it costs.
#include "settings/reg_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

using namespace quillory;

// Every allocation of this test program goes through these, so that a test can count the bytes that
// one call asks for.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_allocated{0};
} // namespace

void* operator new(std::size_t size)
{
    if (g_counting)
        g_allocated += size;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

// GCC takes the free() of a replacement delete for a mismatch with operator new, whose memory
// comes from malloc() here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void operator delete(void* memory, std::size_t) noexcept
{
    operator delete(memory);
}

namespace {

constexpr const char* kStart =
    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillory]\n";

// The bytes that reading `text` allocates, freed or not: they bound both its peak memory and every
// copy it makes.
std::size_t BytesAllocatedToRead(const std::string& text, std::optional<RegFileDocument>& document,
                                 std::string& error)
{
    g_allocated = 0;
    g_counting = true;
    try {
        document = RegFileDocument::Parse(text);
    } catch (const StoreSyntaxError& syntaxError) {
        error = "line " + std::to_string(syntaxError.Line()) + ": " + syntaxError.what();
    }
    g_counting = false;
    return g_allocated;
}

std::string Repeated(const std::string& line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

} // namespace

// A value continued over thousands of lines, whether a registry export wrote it or a line that
// continues was repeated (the fuzzer's input): each line's data is appended once, instead of the
// whole value read so far being copied again at every line.
TEST(RegFileRead, ValueContinuedOverManyLinesCostsInProportionToTheText)
{
    struct Case
    {
        std::string text;
        std::string error; // or nothing when the value reads as `data`
        std::string data;
    };
    const Case cases[] = {
        {kStart + ("@=      hex(2):\\\n" + Repeated("  2c,00,2e,00,\\\n", 4000) + "  00,00\n"), "",
         Repeated(std::string(",\0.\0", 4), 4000) + std::string(2, '\0')},
        {kStart + Repeated("@=hex(2):2c,00,2e,00,3b,00,21,00,2d,00,\\\n", 2000) + "  27,00,00,00\n",
         "line 4: a bad hex byte '@=hex(2):2c'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        std::optional<RegFileDocument> document;
        std::string error;
        const std::size_t allocated = BytesAllocatedToRead(c.text, document, error);
        EXPECT_LT(allocated, 32 * c.text.size())
            << "reading a " << c.text.size() << "-byte text allocated " << allocated << " bytes";
        EXPECT_EQ(error, c.error);
        if (document) {
            const auto value = document->Value("HKEY_CURRENT_USER", "Software\\Quillory", "");
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(value->type, kTypeExpandString);
            EXPECT_EQ(value->data, c.data);
            EXPECT_EQ(document->Serialize(), c.text);
        }
    }
}
