#include "engine/render/font.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "engine/scene/resources.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using wirecity::testing::ReadBytes;
using wirecity::testing::TempFolder;

const fs::path kNoto = "/usr/share/fonts/truetype/noto";

// A content folder holding the game's default font and the given system fonts.
struct FontFolder {
    TempFolder folder;
    Resources resources{folder.path};
    FontFolder() {
        fs::create_directories(folder.path / "fonts");
        fs::copy_file(fs::path(WIRECITY_SOURCE_DIR) / "content/fonts/NotoSans-Regular.ttf",
                      folder.path / "fonts/sans.ttf");
    }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(folder.path / "fonts" / name, std::ios::binary) << bytes;
    }
    Font& Load(const std::string& file) {
        auto& font = _fonts.emplace_back(std::make_unique<Font>());
        font->file = "fonts/" + file;
        font->Prepare(resources);
        return *font;
    }

private:
    std::vector<std::unique_ptr<Font>> _fonts;
};

TEST(Font, DamagedFontsAreRefusedOrLayOutWithoutReadingPastTheirBytes) {
    FontFolder f;
    const std::string whole = ReadBytes(f.folder.path / "fonts/sans.ttf");
    std::string flipped(whole.rbegin(), whole.rend());
    std::string scrambled = whole;
    for (size_t i = 12; i < scrambled.size(); i += 97) scrambled[i] = char(~scrambled[i]);
    f.Put("empty.ttf", "");
    f.Put("flipped.ttf", flipped);
    f.Put("header.ttf", whole.substr(0, 12));
    for (const char* name : {"empty.ttf", "flipped.ttf", "header.ttf", "missing.ttf"}) {
        EXPECT_THROW(f.Load(name), LoadError) << name;
    }
    // Cut anywhere or scrambled, a font either does not load or draws what it can.
    f.Put("scrambled.ttf", scrambled);
    std::vector<std::string> damaged = {"scrambled.ttf"};
    for (size_t cut : {size_t(100), whole.size() / 10, whole.size() / 2, whole.size() - 1}) {
        const std::string name = "cut" + std::to_string(cut) + ".ttf";
        f.Put(name, whole.substr(0, cut));
        damaged.push_back(name);
    }
    for (const std::string& name : damaged) {
        try {
            Font& font = f.Load(name);
            font.Layout("Hello, Wörld! Привет", {400, 100}, TextStyle{});
        } catch (const LoadError& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
}

// The glyphs of a line laid out without a box, left to right as drawn.
std::vector<PlacedGlyph> Line(Font& font, const std::u8string& text) {
    return font.Layout(std::string(text.begin(), text.end()), {0, 0}, TextStyle{}).glyphs;
}

// What a renderer sends again after new glyphs: the rows they went into, and only those.
TEST(Font, GlyphsAddedSinceAVersionLieInTheRowsReportedAndAGrownAtlasChangesWhole) {
    FontFolder f;
    Font& font = f.Load("sans.ttf");
    Font::RowRange rows;
    EXPECT_TRUE(font.ChangedRowsSince(font.atlasVersion(), rows));
    EXPECT_EQ(rows.end, rows.first) << "nothing added since now";
    EXPECT_FALSE(font.ChangedRowsSince(0, rows)) << "before the atlas was made";

    font.Layout("Hello", {0, 0}, TextStyle{});
    const uint64_t seen = font.atlasVersion();
    const std::vector<uint8_t> before = font.atlasPixels();
    const TextLayout added = font.Layout("Жёлтый Wörld", {0, 0}, TextStyle{});
    ASSERT_GT(font.atlasVersion(), seen);
    ASSERT_TRUE(font.ChangedRowsSince(seen, rows));
    ASSERT_LT(rows.first, rows.end);
    EXPECT_LT(rows.end - rows.first, font.atlasHeight() / 4);
    for (const PlacedGlyph& g : added.glyphs) {
        if (std::u32string_view(U"Helo").find(g.codepoint) != std::u32string_view::npos) continue;  // placed before
        EXPECT_GE(g.uvMin.y * float(font.atlasHeight()), float(rows.first) - 0.5f) << uint32_t(g.codepoint);
        EXPECT_LE(g.uvMax.y * float(font.atlasHeight()), float(rows.end) + 0.5f) << uint32_t(g.codepoint);
    }
    const size_t width = size_t(font.atlasWidth());
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + ptrdiff_t(size_t(rows.first) * width), font.atlasPixels().begin()))
        << "rows above the reported ones are as they were";
    EXPECT_TRUE(std::equal(before.begin() + ptrdiff_t(size_t(rows.end) * width), before.end(),
                           font.atlasPixels().begin() + ptrdiff_t(size_t(rows.end) * width)))
        << "and so are the rows below";

    // Enough new letters to fill the atlas: it grows, and every texel counts as changed.
    const int height = font.atlasHeight();
    std::string many;
    for (char32_t c = 0x100; c < 0x52F && font.atlasHeight() == height; ++c) {
        if (!font.HasGlyph(c)) continue;
        many.clear();
        if (c < 0x800) many += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        font.Layout(many, {0, 0}, TextStyle{});
    }
    ASSERT_GT(font.atlasHeight(), height);
    EXPECT_FALSE(font.ChangedRowsSince(seen, rows));
}

TEST(Font, LinesAreShapedSoJoiningAndReorderingScriptsLayOutAsWritten) {
    FontFolder f;
    for (const char* name : {"NotoSansArabic-Regular.ttf", "NotoSansDevanagari-Regular.ttf", "NotoSansThai-Regular.ttf"}) {
        if (!fs::exists(kNoto / name)) GTEST_SKIP() << "fonts-noto-core is not installed";
        fs::copy_file(kNoto / name, f.folder.path / "fonts" / name);
    }

    // Arabic joins its letters and runs right to left: the first letter is drawn rightmost, in
    // its initial form rather than alone.
    Font& arabic = f.Load("NotoSansArabic-Regular.ttf");
    const auto ba = Line(arabic, u8"\u0628\u0627");  // beh, alef
    ASSERT_EQ(ba.size(), 2u);
    EXPECT_EQ(ba[1].codepoint, U'\u0628');
    EXPECT_GT(ba[1].quad.min.x, ba[0].quad.min.x);
    EXPECT_NE(ba[1].glyph, arabic.GlyphIndexOf(U'\u0628'));

    // Devanagari draws the short i before the consonant it follows in the text.
    Font& devanagari = f.Load("NotoSansDevanagari-Regular.ttf");
    const auto ki = Line(devanagari, u8"\u0915\u093F");  // ka, sign i
    ASSERT_EQ(ki.size(), 2u);
    EXPECT_NE(ki[0].glyph, devanagari.GlyphIndexOf(U'\u0915'));  // the sign, in the form that fits ka
    EXPECT_EQ(ki[1].glyph, devanagari.GlyphIndexOf(U'\u0915'));

    // Thai sets a vowel sign above its consonant, over it rather than beside it.
    Font& thai = f.Load("NotoSansThai-Regular.ttf");
    const auto kii = Line(thai, u8"\u0E01\u0E35");  // ko kai, sara ii
    ASSERT_EQ(kii.size(), 2u);
    EXPECT_LT(kii[1].quad.min.x, kii[0].quad.max.x);
    EXPECT_GT(kii[1].quad.min.y, kii[0].quad.min.y);
}

}  // namespace
}  // namespace engine
