/*
 * Checks the colour table at three levels: the game's own data, small tables made by hand, and
 * tables broken on purpose. Mixing looks for a row that holds both colours in either order, falls
 * back to the colour with the id White, and gives null when there is none. Material lookups fall
 * back to first entries in a similar way. The installer's validation guards the data behind these
 * fallbacks and reports a broken rule as a LoadError with the file and the JSON pointer.
 */
#include "game/colors/electro_colors_config.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/load_error.h"
#include "game/colors/electro_color_installer.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

TEST(ElectroColorsConfig, GameColoursMixLikePaintAndEverythingElseGivesWhite) {
    TestScene t;
    auto& config = t.resources().Load<ElectroColorsConfig>("configs/electro_colors");
    // Throws when the game's data breaks a rule, so bad data fails here under its own name and not
    // as a puzzling mix below.
    ElectroColorInstaller::Validate(config, t.resources());
    struct Case {
        const char* a;
        const char* b;
        const char* mixed;
    };
    // The three mixtures are listed in both orders. The last three pairs have no row, among them a
    // colour with itself and a mixture with a further colour, so they give White.
    const Case cases[] = {
        {"Red", "Yellow", "Orange"},  {"Yellow", "Red", "Orange"}, {"Yellow", "Blue", "Green"},
        {"Blue", "Yellow", "Green"},  {"Red", "Blue", "Purple"},   {"Blue", "Red", "Purple"},
        {"Red", "Red", "White"},      {"Orange", "Blue", "White"}, {"Green", "Purple", "White"},
    };
    for (const Case& c : cases) {
        ElectroColorConfig* mixed = config.GetMixedColor(config.GetColorById(c.a), config.GetColorById(c.b));
        ASSERT_NE(mixed, nullptr) << c.a << " + " << c.b;
        EXPECT_EQ(mixed->id, c.mixed) << c.a << " + " << c.b;
    }
    EXPECT_EQ(config.GetEmptyColor(), config.GetColorById("Black"));
    // Lookup by id has no fallback: an unknown id gives null, and callers have to expect it.
    EXPECT_EQ(config.GetColorById("Magenta"), nullptr);
}

// A hand-made table: a pair in two rows, a colour paired with itself, and no "White".
TEST(ElectroColorsConfig, FirstMatchingRowWinsAndAMissingWhiteMixesToNone) {
    ElectroColorConfig a, b, c, d;
    a.id = "A";
    b.id = "B";
    c.id = "C";
    d.id = "D";
    ElectroColorsConfig config;
    config.colors = {&a, &b, &c, &d};
    // The rows read A+B to C, B+A to D and A+A to D. The first two hold the same pair, so only
    // their order decides the result.
    config.combinations = {{{&a, &b}, &c}, {{&b, &a}, &d}, {{&a, &a}, &d}};
    EXPECT_EQ(config.GetMixedColor(&a, &b), &c);
    EXPECT_EQ(config.GetMixedColor(&b, &a), &c) << "the earlier row holds the pair in either order";
    // The first row also contains A, but a match needs both inputs: A with A has to pass over it
    // and reach the third row.
    EXPECT_EQ(config.GetMixedColor(&a, &a), &d);
    // B with B has no row, and no colour here has the id White, so there is nothing to fall back
    // to.
    EXPECT_EQ(config.GetMixedColor(&b, &b), nullptr);
}

TEST(ElectroColorConfig, MaterialLookupsFallBackToTheFirstEntries) {
    engine::Material cable0, cable1, box00, box01, box10, neonCable, output, neonSpatial, neonFlat;
    ElectroColorConfig color;
    // Two cable skins, and two box skins of unequal length, leave room for an index that is valid
    // in one list and beyond the other.
    color.cableSkins = {&cable0, &cable1};
    color.powerBoxesSkins = {{{&box00, &box01}}, {{&box10}}};
    color.neonCable = &neonCable;
    color.output = &output;
    color.neonSpatial = &neonSpatial;
    color.neonFlat = &neonFlat;

    EXPECT_EQ(color.GetMaterialForCableSkin(1), &cable1);
    // Indices above and below the range both give the first material, so a skin number the colour
    // does not know still draws something.
    EXPECT_EQ(color.GetMaterialForCableSkin(2), &cable0);
    EXPECT_EQ(color.GetMaterialForCableSkin(-1), &cable0);
    EXPECT_EQ(color.GetMaterialForPowerBox(0, 1), &box01);
    EXPECT_EQ(color.GetMaterialForPowerBox(1, 1), &box10) << "an index beyond the skin's list gives its first material";
    EXPECT_EQ(color.GetMaterialForPowerBox(5, 1), &box00) << "an unknown skin gives skin 0's first material";

    // None is treated like Cable, and both give the first cable material. Input gives the first
    // material of box skin 0.
    const std::pair<ElectroColorType, engine::Material*> byType[] = {
        {ElectroColorType::None, &cable0},         {ElectroColorType::Cable, &cable0},
        {ElectroColorType::NeonCable, &neonCable}, {ElectroColorType::Output, &output},
        {ElectroColorType::Input, &box00},         {ElectroColorType::NeonSpatial, &neonSpatial},
        {ElectroColorType::NeonFlat, &neonFlat},
    };
    for (const auto& [type, material] : byType) {
        EXPECT_EQ(color.GetMaterialForType(type), material) << engine::EnumName(type);
    }
}

// Each case breaks one rule of an otherwise valid table and expects the error to point at the
// exact place: the table's own file for rules about the list or its rows, the colour's file for
// rules about its materials.
TEST(ElectroColorInstaller, NamesTheFileAndFieldOfABrokenRule) {
    TestScene t;
    engine::Material m;
    // Makes a colour that passes validation: one cable material and one box skin with one
    // material. The resource path is set because the error takes its file name from it.
    auto make = [&](const std::string& id) {
        auto color = std::make_unique<ElectroColorConfig>();
        color->id = id;
        color->SetResourcePath("colors/" + id);
        color->cableSkins = {&m};
        color->powerBoxesSkins = {{{&m}}};
        return color;
    };
    // The twin is a separate object with the id Red, so the duplicate is one of id and not of
    // pointer. Pushed behind three colours it gets index 3, as in /colors/3.
    auto black = make("Black"), white = make("White"), red = make("Red"), twin = make("Red");
    struct Case {
        const char* what;
        // The callbacks capture by reference, so they change the red colour that exists when they
        // run, not the one that was there when the table was written.
        std::function<void(ElectroColorsConfig&)> breakIt;
        std::string file;
        std::string pointer;
    };
    const Case cases[] = {
        {"no White", [&](ElectroColorsConfig& c) { c.colors = {black.get(), red.get()}; }, "configs/test", "/colors"},
        {"two Reds", [&](ElectroColorsConfig& c) { c.colors.push_back(twin.get()); }, "configs/test", "/colors/3"},
        {"no cable material", [&](ElectroColorsConfig&) { red->cableSkins.clear(); }, "colors/Red", "/cableSkins"},
        {"empty box skin", [&](ElectroColorsConfig&) { red->powerBoxesSkins = {{{&m}}, {}}; }, "colors/Red",
         "/powerBoxesSkins/1/skinMaterials"},
        {"one-colour row", [&](ElectroColorsConfig& c) { c.combinations = {{{red.get()}, white.get()}}; },
         "configs/test", "/combinations/0/input"},
    };
    for (const Case& c : cases) {
        // Some cases empty the lists of red itself, so each round starts with a new one. The
        // config is built after it and takes the new pointer.
        red = make("Red");
        ElectroColorsConfig config;
        config.SetResourcePath("configs/test");
        config.colors = {black.get(), white.get(), red.get()};
        c.breakIt(config);
        try {
            ElectroColorInstaller::Validate(config, t.resources());
            // Reached only when validation let the broken table through; without this line such a
            // case would pass unnoticed.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const engine::LoadError& error) {
            // The expected path goes through the same DisplayName as the error's, so the test does
            // not depend on how files are shown.
            EXPECT_EQ(error.file, t.resources().DisplayName(c.file)) << c.what;
            EXPECT_EQ(error.pointer, c.pointer) << c.what;
        }
    }
}

}  // namespace
}  // namespace wirecity
