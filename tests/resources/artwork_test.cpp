// Checks the committed pictures: the background that the window decodes with libjpeg, the glyph and
// icon sizes the widgets are laid out for, and that the resource list names only existing files.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// The build must define the macro as a string with the resource folder, so the tests work from
// whatever folder they are started in.
const std::filesystem::path kResources = QUILLORY_RESOURCES_DIR;

// The defaults are chosen to fail the checks: a picture that was never decoded counts as
// progressive and has no size and no rows.
struct JpegFacts
{
    bool ok = false;
    std::string error;
    bool progressive = true;
    int width = 0;
    int height = 0;
    int components = 0;
    int precision = 0;
    J_COLOR_SPACE colourSpace = JCS_UNKNOWN;
    int rowsDecoded = 0;
};

struct JpegErrorManager
{
    // Must stay the first member: libjpeg hands back only a pointer to this part, and ExitByJump
    // casts it to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that its error handler does not return. This one formats the message while the
// decoder still exists, then jumps back into DecodeJpeg.
void ExitByJump(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// libjpeg only warns about damaged data (and fills the gap with grey); here that counts as an error.
void FailOnWarning(j_common_ptr info, int level)
{
    // Negative levels are warnings; zero and above are trace messages, which are dropped.
    if (level < 0) {
        ExitByJump(info);
    }
}

// Reads the header and decodes every row, as the window does; libjpeg's errors and warnings come
// back as text.
// The setjmp frame holds only plain data, so the jump skips no destructor.
bool DecodeJpeg(std::FILE* file, JpegFacts& facts, char* error)
{
    jpeg_decompress_struct info;
    JpegErrorManager manager;
    // The handlers go in before the decoder is created, because creating it can already report an
    // error.
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = ExitByJump;
    manager.base.emit_message = FailOnWarning;
    // Zero on the direct call, 1 when ExitByJump comes back here. It must be set before the first
    // libjpeg call that can fail.
    if (setjmp(manager.jump)) {
        // The message lives in this frame, so it is copied to the caller's buffer, which must hold
        // JMSG_LENGTH_MAX bytes.
        std::snprintf(error, JMSG_LENGTH_MAX, "%s", manager.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // A file with several scans counts as progressive too, even if its header does not say so.
    facts.progressive = jpeg_has_multiple_scans(&info) || info.progressive_mode;
    facts.width = static_cast<int>(info.image_width);
    facts.height = static_cast<int>(info.image_height);
    facts.components = info.num_components;
    facts.precision = info.data_precision;
    facts.colourSpace = info.jpeg_color_space;
    // Reading the header sets the default output format, so this must come after it and before
    // decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output sizes are known only after the start: 1280 pixels of 3 components make 3840
    // bytes.
    const int rowBytes = static_cast<int>(info.output_width) * info.output_components;
    // The row belongs to the decoder's image pool and is released with it, also after a jump, so
    // nothing here frees it.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(rowBytes), 1);
    while (info.output_scanline < info.output_height) {
        facts.rowsDecoded += static_cast<int>(jpeg_read_scanlines(&info, row, 1));
    }
    // Reads on to the end marker, so damage after the last row can still jump to the error branch.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

JpegFacts ReadJpeg(const std::filesystem::path& path)
{
    JpegFacts facts;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        facts.error = "cannot open " + path.string();
        return facts;
    }
    // Zeroed so that a clean decode leaves an empty error text.
    char error[JMSG_LENGTH_MAX] = {};
    facts.ok = DecodeJpeg(file, facts, error);
    facts.error = error;
    // Reached after a failure as well, since the jump lands inside DecodeJpeg and that returns
    // normally.
    std::fclose(file);
    return facts;
}

TEST(BackgroundPicture, IsABaselineEightBitColourJpegOf1280By800)
{
    const JpegFacts facts = ReadJpeg(kResources / "background.jpg");
    ASSERT_TRUE(facts.ok) << facts.error;
    EXPECT_FALSE(facts.progressive);
    EXPECT_EQ(facts.width, 1280);
    EXPECT_EQ(facts.height, 800);
    EXPECT_EQ(facts.components, 3);
    EXPECT_EQ(facts.precision, 8);
    EXPECT_EQ(facts.colourSpace, JCS_YCbCr);
    // One row per line of the height: the whole picture was decoded, not just its header.
    EXPECT_EQ(facts.rowsDecoded, 800);
}

TEST(BackgroundPicture, ATruncatedCopyIsReported)
{
    // Guards the reader above: a damaged file must come back as an error, so the test on the real
    // picture cannot pass by accident.
    std::ifstream in(kResources / "background.jpg", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto copy = std::filesystem::path(testing::TempDir()) / "truncated_background.jpg";
    // The copy is cut at 20000 bytes, so the original must be longer; otherwise nothing would be
    // missing and the write would run past the string.
    ASSERT_GT(bytes.size(), 20000u);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // copy before it is read.
    std::ofstream(copy, std::ios::binary).write(bytes.data(), 20000);
    const JpegFacts facts = ReadJpeg(copy);
    std::filesystem::remove(copy);
    EXPECT_FALSE(facts.ok) << "a truncated file decoded without notice";
    EXPECT_FALSE(facts.error.empty());
}

struct PngFacts
{
    bool ok = false;
    unsigned width = 0;
    unsigned height = 0;
    int bitDepth = 0;
    // Not 0, because that is a valid PNG colour type (greyscale).
    int colourType = -1;
};

PngFacts ReadPngHeader(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Just enough for the fields needed: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
    // 4 each of width and height, then one each of bit depth and colour type. A shorter file
    // leaves ok false.
    unsigned char header[26] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return {};
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header) ||
        std::string(reinterpret_cast<char*>(header + 12), 4) != "IHDR") {
        return {};
    }
    // PNG stores numbers with the high byte first: 0, 0, 0, 18 gives 18. Each byte becomes
    // unsigned before the shift, so a high top byte does not run into the sign bit of an int.
    auto be32 = [&](int at) {
        return (unsigned{header[at]} << 24) | (unsigned{header[at + 1]} << 16) |
               (unsigned{header[at + 2]} << 8) | unsigned{header[at + 3]};
    };
    return {true, be32(16), be32(20), header[24], header[25]};
}

struct GlyphCase
{
    // Becomes part of the test name, where gtest takes only letters, digits and underscores; the
    // file path has slashes and dots.
    std::string name;
    std::string file;
    unsigned width;
    unsigned height;
};

void PrintTo(const GlyphCase& c, std::ostream* out)
{
    *out << c.file;
}

class Glyph : public testing::TestWithParam<GlyphCase>
{
};

TEST_P(Glyph, HasItsPixelSizeAndAnAlphaChannel)
{
    const GlyphCase& c = GetParam();
    const PngFacts png = ReadPngHeader(kResources / c.file);
    // Stops here on failure, since the remaining fields would only be defaults.
    ASSERT_TRUE(png.ok) << c.file << " is missing or not a PNG";
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, 6) << "expected 8-bit RGBA";
}

std::vector<GlyphCase> GlyphCases()
{
    std::vector<GlyphCase> cases = {
        {"refresh", "glyphs/refresh.png", 18, 18},
        {"refresh_disabled", "glyphs/refresh_disabled.png", 18, 18},
        {"undo", "glyphs/undo.png", 18, 18},
        {"undo_disabled", "glyphs/undo_disabled.png", 18, 18},
        {"tick", "glyphs/tick.png", 18, 18},
        {"tick_disabled", "glyphs/tick_disabled.png", 18, 18},
        {"file_executable", "glyphs/file_executable.png", 16, 15},
        {"file_unknown", "glyphs/file_unknown.png", 16, 15},
        {"folder_open", "glyphs/folder_open.png", 16, 15},
        {"folder_current", "glyphs/folder_current.png", 16, 15},
        {"folder_closed", "glyphs/folder_closed.png", 16, 15},
        {"drive_removable", "glyphs/drive_removable.png", 16, 11},
        {"drive_fixed", "glyphs/drive_fixed.png", 16, 11},
        {"drive_network", "glyphs/drive_network.png", 16, 11},
        {"drive_cd", "glyphs/drive_cd.png", 16, 11},
        {"drive_ram", "glyphs/drive_ram.png", 16, 11},
    };
    // Size 16 gives the case icon_16 for icons/hicolor/16x16/apps/quillory.png, expected to be 16
    // by 16.
    for (unsigned size : {16u, 24u, 32u, 48u, 72u, 96u, 128u}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        cases.push_back(
            {"icon_" + std::to_string(size), "icons/hicolor/" + folder + "/apps/quillory.png", size, size});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Artwork, Glyph, testing::ValuesIn(GlyphCases()),
                         [](const testing::TestParamInfo<GlyphCase>& param) { return param.param.name; });

TEST(ResourceList, NamesOnlyExistingFilesUnderTheirShortNames)
{
    std::ifstream in(kResources / "resources.qrc");
    ASSERT_TRUE(in) << "resources.qrc is missing";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Group 1 is the optional alias and group 2 the path. The raw string needs its own delimiter
    // because the pattern itself contains a parenthesis followed by a quote. An element with
    // attributes other than alias is not matched.
    const std::regex entry(R"re(<file(?:\s+alias="([^"]*)")?\s*>([^<]+)</file>)re");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator();
         ++it) {
        // A group that took no part in the match gives an empty string, so a missing alias and an
        // empty one are treated alike.
        const std::string alias = (*it)[1];
        const std::string file = (*it)[2];
        SCOPED_TRACE(file);
        EXPECT_TRUE(std::filesystem::is_regular_file(kResources / file));
        // An entry glyphs/undo.png with the alias undo.png is recorded as undo.png; without the
        // alias it would keep its full path and the search below would miss it.
        names.push_back(alias.empty() ? file : alias);
    }
    // The window code loads these by name.
    for (const char* wanted :
         {"background.jpg", "refresh.png", "refresh_disabled.png", "undo.png", "undo_disabled.png",
          "tick.png", "tick_disabled.png", "file_executable.png", "file_unknown.png", "folder_open.png",
          "folder_current.png", "folder_closed.png", "drive_removable.png", "drive_fixed.png",
          "drive_network.png", "drive_cd.png", "drive_ram.png", "quillory.svg"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    }
}

} // namespace
