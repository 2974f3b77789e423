/*
 * Checks how the translation table is read and how the controller picks, saves and changes the
 * language. The table tests use a TranslationConfig alone, while the controller tests with small
 * tables go through TranslationFixture, which registers the config and spawns the controller. A
 * saved or device language must be set before Spawn, because the choice is made there. Lookups and
 * button requests are static, so they reach the controller without a reference to it. The last
 * test reads the game's real table and checks that it is complete.
 */
#include "game/ui/translation_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity {
namespace {

using ::testing::ElementsAre;
using testing::TestScene;

// Keeps the scene and the config together. The constructor only registers the table, which leaves
// a test time to set the saved and device languages before it calls Spawn.
struct TranslationFixture {
    explicit TranslationFixture(std::string table = "caption;en-us;fr-fr\nLANGUAGE_NAME;English;Français\nHELLO;Hello;Bonjour\n") {
        config.SetTableText(std::move(table));
        // Maps a device language to a column code. The default table has no de-de column, so that
        // entry stands for a language that is expected but not translated.
        config.expectedLanguages = {{"fr", "fr-fr"}, {"de", "de-de"}};
        scene.scene().container().Register(config);
    }
    TranslationController& Spawn() {
        auto& c = scene.Spawn<TranslationController>("Translation");
        // The step lets the controller start, so the language is already chosen when the reference
        // is returned.
        scene.Step();
        return c;
    }
    TestScene scene;
    TranslationConfig config;
};

TEST(TranslationConfig, ReadsColumnsInOrderAndIgnoresCarriageReturns) {
    TranslationConfig unix, windows;
    // The first table also lacks the final line break that the second has, so the comparison
    // covers both kinds of line ending and a missing last one.
    unix.SetTableText("caption;en-us;fr-fr\nA;a;à\nB;b;bé");
    windows.SetTableText("caption;en-us;fr-fr\r\nA;a;à\r\nB;b;bé\r\n");
    EXPECT_THAT(unix.GetSupportedLanguages(), ElementsAre("en-us", "fr-fr"));
    EXPECT_EQ(unix.GetLanguageData("fr-fr"), windows.GetLanguageData("fr-fr"));
    EXPECT_EQ(windows.GetLanguageData("fr-fr").at("B"), "bé");
    EXPECT_EQ(windows.GetLanguageData("xx-xx").at("B"), "b");  // a missing column shows "en-us"
}

TEST(TranslationConfig, NamesTheFirstLineThatBreaksTheFormat) {
    struct Case {
        const char* table;
        const char* fault;  // "" when sound
    };
    const Case cases[] = {
        {"k;en-us;fr-fr\nA;a;b\n", ""},
        {"", "line 1: the table is empty"},
        {"k;fr-fr\nA;a\n", "line 1: the header has no \"en-us\" column"},
        {"k;en-us;fr-fr\nA;a\n", "line 2: 2 fields where the header has 3"},
        {"k;en-us\nA;a\n\nB;b\n", "line 3: an empty line"},
        {"k;en-us\nA;a\nA;b\n", "line 3: the key \"A\" is repeated"},
    };
    for (const Case& c : cases) {
        TranslationConfig config;
        config.SetTableText(c.table);
        EXPECT_EQ(config.FirstFault() ? config.FirstFault()->Text() : "", c.fault) << c.table;
    }
}

TEST(TranslationController, ChoosesSavedThenDeviceThenEnglishAndSavesIt) {
    struct Case {
        const char* saved;  // "" for none
        const char* device;
        const char* expected;
    };
    // "fr-ca" has no column but matches the expected entry "fr", which gives "fr-fr". "it-it"
    // matches nothing and falls back to English. The last two rows show that a saved code wins
    // even when the device asks for another language.
    const Case cases[] = {
        {"", "fr-ca", "fr-fr"},
        {"", "fr", "fr-fr"},
        {"", "it-it", "en-us"},
        {"", "", "en-us"},
        {"fr-fr", "de-de", "fr-fr"},
        {"en-us", "fr-fr", "en-us"},
    };
    for (const Case& c : cases) {
        TranslationFixture f;
        // With no saved code the key is left unset, as on a first run, instead of being stored as
        // an empty string.
        if (*c.saved) f.scene.store().SetString("LANG", c.saved);
        f.scene.device().language = c.device;
        testing::TraceCapture trace;
        auto& controller = f.Spawn();
        EXPECT_EQ(controller.currentLanguage(), c.expected) << c.device;
        EXPECT_EQ(f.scene.store().GetString("LANG"), c.expected) << c.device;
        // The trace is not filtered, so this also shows that the start announces the language
        // exactly once and raises no other traced event.
        EXPECT_THAT(trace.Texts(), ElementsAre("TranslationController.LanguageChanged(" + std::string(c.expected) + ")"));
    }
}

TEST(TranslationController, LooksUpTextsAndStepsThroughTheColumns) {
    TranslationFixture f;
    f.scene.store().SetString("LANG", "fr-fr");
    auto& controller = f.Spawn();
    EXPECT_EQ(TranslationController::GetTranslatedString("HELLO"), "Bonjour");
    EXPECT_EQ(TranslationController::GetTranslatedString("NO_SUCH_KEY"), "NO_SUCH_KEY");
    // fr-fr is the last of two columns, so next wraps round to en-us. Previous then wraps from the
    // first column back to fr-fr.
    TranslationNextLanguageButton::RequestNextLanguage.Raise();
    EXPECT_EQ(controller.currentLanguage(), "en-us");
    TranslationPreviousLanguageButton::RequestPreviousLanguage.Raise();
    EXPECT_EQ(controller.currentLanguage(), "fr-fr");
    TranslationPreviousLanguageButton::RequestPreviousLanguage.Raise();
    EXPECT_EQ(controller.currentLanguage(), "en-us");

    // A code without a column shows English and leaves next and previous with nowhere to go.
    controller.ChangeLanguage("de-de");
    EXPECT_EQ(TranslationController::GetTranslatedString("HELLO"), "Hello");
    TranslationNextLanguageButton::RequestNextLanguage.Raise();
    EXPECT_EQ(controller.currentLanguage(), "de-de");
}

TEST(TranslationController, TheGameTableIsSoundAndTranslatesEveryKeyInEveryLanguage) {
    TestScene scene;
    auto& config = scene.resources().Load<TranslationConfig>("configs/translation");
    config.SetTableText(scene.resources().ReadText(config.translationCSV));
    // The streamed text is evaluated only when the check fails, which is when there is a fault to
    // read.
    EXPECT_FALSE(config.FirstFault()) << config.FirstFault()->Text();
    const auto& languages = config.GetSupportedLanguages();
    EXPECT_GE(languages.size(), 5u);
    const auto& english = config.GetLanguageData("en-us");
    for (const auto& language : languages) {
        for (const auto& [key, text] : config.GetLanguageData(language)) {
            EXPECT_FALSE(text.empty()) << language << " " << key;
        }
        // Sizes are compared with English, so a language with fewer keys fails here even if all
        // the texts it has are filled in.
        EXPECT_EQ(config.GetLanguageData(language).size(), english.size()) << language;
    }
    // The reverse check: a device language must not lead to a code that has no column, since such
    // a code would show English texts.
    for (const auto& entry : config.expectedLanguages) {
        EXPECT_NE(std::find(languages.begin(), languages.end(), entry.code), languages.end()) << entry.code;
    }
}

}  // namespace
}  // namespace wirecity
