/*
 * Checks that labels show the text of the current language, both on UI labels and on text meshes,
 * and that the next and previous buttons change that language. Each test starts from a Translated,
 * which registers a small two-language table, then builds its nodes by code, spawns a
 * TranslationController and steps the scene so that everything starts. Labels begin with a
 * placeholder text, so a lookup that did not happen is visible. The order of building matters:
 * labels made before the controller's first step follow its first choice, while later ones have to
 * look themselves up.
 */
#include "game/ui/translatable_label.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/text_mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/translation_controller.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

using testing::TestScene;

// A scene whose container already holds the table, so a controller spawned afterwards can find it.
struct Translated {
    Translated() {
        // The first line names the columns, and each further line gives a key and its texts.
        // LANGUAGE_NAME holds each language's name for itself, which is what the current-language
        // label shows.
        config.SetTableText("key;en-us;ru-ru\nLANGUAGE_NAME;English;Русский\nPLAY;PLAY;ИГРАТЬ\n");
        scene.scene().container().Register(config);
    }
    engine::Label& UiLabel(const std::string& name, const std::string& authored) {
        engine::Node& node = scene.scene().CreateNode(name);
        node.AddComponent<engine::RectTransform>();
        auto& label = node.AddComponent<engine::Label>();
        label.text = authored;
        return label;
    }
    TestScene scene;
    TranslationConfig config;
};

TEST(TranslatableLabels, FollowEveryChangeOfLanguage) {
    Translated t;
    engine::Label& play = t.UiLabel("Play", "authored");
    // The code is set in the setup function, before the label wakes, so it is there for the first
    // lookup.
    play.node().AddComponent<TranslatableUILabel>([](TranslatableUILabel& l) { l.translationCode = "PLAY"; });
    engine::Label& missing = t.UiLabel("Missing", "authored");
    missing.node().AddComponent<TranslatableUILabel>([](TranslatableUILabel& l) { l.translationCode = "NO_SUCH_KEY"; });
    engine::Label& name = t.UiLabel("Language", "");
    name.node().AddComponent<TranslationCurrentLanguageLabel>();
    auto& controller = t.scene.Spawn<TranslationController>("Translation");
    t.scene.Step();
    EXPECT_EQ(play.text, "PLAY");
    EXPECT_EQ(missing.text, "NO_SUCH_KEY");  // a key without a text shows the key
    EXPECT_EQ(name.text, "English");
    controller.ChangeLanguage("ru-ru");
    // There is no step after ChangeLanguage: the labels have to follow within the call itself.
    EXPECT_EQ(play.text, "ИГРАТЬ");
    EXPECT_EQ(name.text, "Русский");
}

TEST(TranslatableLabels, ASceneTextBuiltLaterLooksItselfUpOnlyWhenAsked) {
    Translated t;
    // Saved before the controller is spawned, so it starts in Russian and a looked-up text cannot
    // be mistaken for the English one.
    t.scene.store().SetString("LANG", "ru-ru");
    t.scene.Spawn<TranslationController>("Translation");
    t.scene.Step();
    auto make = [&](const std::string& name, bool updateOnStart) -> engine::TextMesh& {
        engine::Node& node = t.scene.scene().CreateNode(name);
        auto& text = node.AddComponent<engine::TextMesh>();
        text.text = "authored";
        node.AddComponent<Translatable3DLabel>([&](Translatable3DLabel& l) {
            l.translationCode = "PLAY";
            l.updateOnStart = updateOnStart;
        });
        return text;
    };
    // Both labels are built after the controller has announced its language, so neither hears of
    // it. Only the one with updateOnStart looks its text up by itself.
    engine::TextMesh& asked = make("Asked", true);
    engine::TextMesh& waiting = make("Waiting", false);
    t.scene.Step();
    EXPECT_EQ(asked.text, "ИГРАТЬ");
    EXPECT_EQ(waiting.text, "authored");  // until the next change of language
}

TEST(TranslationLanguageButtons, StepThroughTheLanguagesWhenClicked) {
    Translated t;
    auto& controller = t.scene.Spawn<TranslationController>("Translation");
    t.scene.Step();
    auto button = [&](const std::string& name) -> engine::Button& {
        engine::Node& node = t.scene.scene().CreateNode(name);
        node.AddComponent<engine::RectTransform>();
        node.AddComponent<engine::Image>();
        return node.AddComponent<engine::Button>();
    };
    engine::Button& next = button("Next");
    next.node().AddComponent<TranslationNextLanguageButton>();
    engine::Button& previous = button("Previous");
    previous.node().AddComponent<TranslationPreviousLanguageButton>();
    next.Click();
    EXPECT_EQ(controller.currentLanguage(), "ru-ru");
    // With two columns the second click wraps from ru-ru back to en-us, and a step back from the
    // first column wraps to the last.
    next.Click();
    EXPECT_EQ(controller.currentLanguage(), "en-us");
    previous.Click();
    EXPECT_EQ(controller.currentLanguage(), "ru-ru");
    EXPECT_EQ(t.scene.store().GetString("LANG"), "ru-ru");
}

}  // namespace
}  // namespace wirecity
