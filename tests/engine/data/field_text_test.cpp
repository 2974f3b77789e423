/*
 * Checks how an object's reflected fields are listed as lines of text and set again from text.
 * Tuning holds a field of many kinds and reports them through Reflect; ListFieldTexts turns that
 * into rows addressed by JSON pointers, and SetFieldFromText takes such a pointer with a new text.
 * An accepted text changes the object and returns the value as content would store it, while a
 * refused one returns a message and leaves the object alone. Templates and assets are looked up in
 * the fixtures folder.
 */
#include "engine/data/field_text.h"

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/scene/resources.h"

namespace engine {
namespace {

// The values leave gaps, so a member's number differs from its place in the list: Square is second
// but has the value 2.
ENGINE_ENUM(Shape, None, Square = 2, Hexagon = 7);

struct Inner {
    int count = 3;
    void Reflect(FieldVisitor& v) { v("count", count); }
};

struct Tuning {
    bool enabled = true;
    int amount = 5;
    float speed = 0.2f;
    std::string title = "plain";
    Vec3 offset{1.0f, 2.0f, 3.0f};
    // 128/255 is exactly the byte 80 in hexadecimal, so the tint lists as #ff8000 with no rounding
    // in doubt.
    Color tint{1.0f, 128.0f / 255.0f, 0.0f, 1.0f};
    Shape shape = Shape::Square;
    TemplateRef prefab;
    Material* material = nullptr;
    std::vector<float> delays{0.5f, 1.5f};
    // std::vector<bool> packs its elements and gives no bool& to them, so setting one takes a
    // different path from the other lists.
    std::vector<bool> flags{true, false};
    Inner inner;
    // The slash in the key has to be escaped in a JSON pointer, where it separates steps: a/b is
    // written a~1b.
    std::map<std::string, int, std::less<>> limits{{"a/b", 1}};

    // The order of these calls is the order of the listed rows.
    void Reflect(FieldVisitor& v) {
        v("enabled", enabled);
        v("amount", amount);
        v("speed", speed);
        v("title", title);
        v("offset", offset);
        v("tint", tint);
        v("shape", shape);
        v("prefab", prefab);
        v("material", material);
        v("delays", delays);
        v("flags", flags);
        v("inner", inner);
        v("limits", limits);
    }
    auto reflect() {
        // The returned function holds a pointer to this object, so it must not be used after the
        // object is gone.
        return [this](FieldVisitor& v) { Reflect(v); };
    }
};

std::filesystem::path Fixtures() { return std::filesystem::path(WIRECITY_SOURCE_DIR) / "tests/fixtures"; }

TEST(FieldText, ListsEveryFieldInDeclarationOrderWithListsAndObjectsAsHeads) {
    Tuning tuning;
    std::vector<std::string> rows;
    for (const FieldText& f : ListFieldTexts(tuning.reflect())) {
        // Rows that cannot be edited, the heads of lists, maps and objects, show their kind in
        // brackets.
        rows.push_back(f.pointer + " = " + f.text + (f.editable ? "" : " (" + f.kind + ")"));
    }
    const std::vector<std::string> expected = {
        "/enabled = true", "/amount = 5", "/speed = 0.2", "/title = plain", "/offset = 1, 2, 3",
        "/tint = #ff8000", "/shape = Square", "/prefab = ", "/material = ", "/delays =  (list of 2)",
        "/delays/0 = 0.5", "/delays/1 = 1.5", "/flags =  (list of 2)", "/flags/0 = true", "/flags/1 = false",
        "/inner =  (object)", "/inner/count = 3", "/limits =  (map)", "/limits/a~1b = 1",
    };
    EXPECT_EQ(rows, expected);
}

TEST(FieldText, TakesATextItsTypeHoldsAndRefusesOneItCannotWithWhatWasExpected) {
    struct Case {
        const char* pointer;
        const char* text;
        const char* json;  // the value as content writes it, or the message of a refusal
        bool applied;
    };
    // Some cases sit at a limit: 3000000000 is whole but above the 32-bit maximum of 2147483647,
    // and 1e39 is above the largest float, about 3.4e38. A shape may be given by number, so 2 is
    // stored as Square. /delays/5 lies past a list of two, and /delays is a head rather than a
    // value.
    const Case cases[] = {
        {"/enabled", "false", "false", true},
        {"/enabled", "no", "true or false, not \"no\"", false},
        {"/amount", " 12 ", "12", true},
        {"/amount", "1.5", "a whole number, not \"1.5\"", false},
        {"/amount", "3000000000", "a 32-bit whole number, not \"3000000000\"", false},
        {"/speed", "0.35", "0.35", true},
        {"/speed", "2", "2.0", true},
        {"/speed", "abc", "a number, not \"abc\"", false},
        {"/speed", "1e39", "a number within a float's range, not \"1e39\"", false},
        {"/speed", "nan", "a number, not \"nan\"", false},
        {"/title", "Neon nights", "\"Neon nights\"", true},
        {"/offset", "[0, 0.5, -2]", "[0,0.5,-2]", true},
        {"/offset", "1, 2", "3 numbers separated by commas, not \"1, 2\"", false},
        {"/tint", "#00ff00", "\"#00ff00\"", true},
        {"/tint", "0.5, 0.5, 1", "[0.5,0.5,1]", true},
        {"/tint", "green", "a colour: #rrggbb, #rrggbbaa or r, g, b[, a], not \"green\"", false},
        {"/shape", "Hexagon", "\"Hexagon\"", true},
        {"/shape", "2", "\"Square\"", true},
        {"/shape", "Circle", "one of None, Square, Hexagon, not \"Circle\"", false},
        {"/prefab", "materials/lamp", "\"materials/lamp\"", true},
        {"/prefab", "nowhere/at_all", "an existing template, not \"nowhere/at_all\"", false},
        {"/material", "materials/lamp", "\"materials/lamp\"", true},
        {"/material", "materials/missing", "an existing asset, not \"materials/missing\"", false},
        {"/delays/1", "4", "4.0", true},
        {"/flags/1", "true", "true", true},
        {"/inner/count", "9", "9", true},
        {"/limits/a~1b", "6", "6", true},
        {"/delays/5", "1", "a field of the asset at \"/delays/5\"", false},
        {"/delays", "1", "a field of the asset at \"/delays\"", false},
    };
    Resources resources(Fixtures());
    for (const Case& c : cases) {
        // A fresh object for each case, so an accepted edit cannot affect the next one.
        Tuning tuning;
        const auto before = ListFieldTexts(tuning.reflect());
        const FieldTextEdit edit = SetFieldFromText(tuning.reflect(), c.pointer, c.text, resources);
        EXPECT_EQ(edit.applied, c.applied) << c.pointer << " " << c.text;
        if (c.applied) {
            EXPECT_EQ(edit.value.dump(), c.json) << c.pointer << " " << c.text;
        } else {
            EXPECT_EQ(edit.message, c.json) << c.pointer;
            const auto after = ListFieldTexts(tuning.reflect());
            // A refusal must leave every field as it was, not just the one addressed.
            for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].text, before[i].text) << c.pointer;
        }
    }
}

// The cases above check the returned value; this one reads the members themselves, including an
// element of the packed bool list and an asset pointer.
TEST(FieldText, AnAcceptedTextChangesTheValueInMemory) {
    Resources resources(Fixtures());
    Tuning tuning;
    ASSERT_TRUE(SetFieldFromText(tuning.reflect(), "/speed", "0.35", resources).applied);
    ASSERT_TRUE(SetFieldFromText(tuning.reflect(), "/shape", "Hexagon", resources).applied);
    ASSERT_TRUE(SetFieldFromText(tuning.reflect(), "/flags/1", "true", resources).applied);
    ASSERT_TRUE(SetFieldFromText(tuning.reflect(), "/material", "materials/lamp", resources).applied);
    // The fourth number is the alpha, which stays 1 when only three are given.
    ASSERT_TRUE(SetFieldFromText(tuning.reflect(), "/tint", "0.5, 0.25, 1, 0.5", resources).applied);
    EXPECT_FLOAT_EQ(tuning.speed, 0.35f);
    EXPECT_EQ(tuning.shape, Shape::Hexagon);
    EXPECT_TRUE(tuning.flags[1]);
    ASSERT_NE(tuning.material, nullptr);
    EXPECT_EQ(tuning.material->resourcePath(), "materials/lamp");
    EXPECT_EQ(tuning.tint, (Color{0.5f, 0.25f, 1.0f, 0.5f}));
    ASSERT_TRUE(SetFieldFromText(tuning.reflect(), "/material", "", resources).applied);
    EXPECT_EQ(tuning.material, nullptr);
}

}  // namespace
}  // namespace engine
