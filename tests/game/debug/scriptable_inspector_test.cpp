// The configuration inspector of the real main scene: every field of every configuration asset,
// edited through the pointer and the keys, refused when its type cannot hold the text, and
// written back to a copy of the content.
#include "game/debug/scriptable_inspector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/script.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/label.h"
#include "engine/ui/text_input.h"
#include "game/debug/debug_config.h"
#include "game/flow/segments_config.h"
#include "game/ui/window.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace wirecity {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::TempFolder;
using testing::TestScene;

// A copy of the content, so a write-back changes nothing committed.
fs::path CopyOfContent(const TempFolder& folder) {
    // The scene reads this copy and the inspector saves into it, so a test may compare, move or
    // replace its files freely.
    fs::copy(testing::ContentFolder(), folder.path / "content", fs::copy_options::recursive);
    return folder.path / "content";
}

// Drives the inspector as a user does, with taps, keys and typed text on the Main scene. A test
// calls Open first, since list stays null until then and Row and Turn read through it.
class Inspector : public ::testing::Test {
protected:
    void Open() {
        scene.scenes().LoadNow("Main");
        scene.Step();
        Press(engine::KeyCode::F12);
        // The tap gets 20 frames, 0.3125 s at this scene's step of 1/64 s, before the window is
        // expected to be open.
        Tap(*scene.scene().Find("Main/Canvas/DebugPanel/Pages/Game/Inspector"), 20);
        ASSERT_TRUE(scene.scene().Find("Main/Canvas/DebugInspector")->GetComponent<Window>()->IsOpened());
        list = scene.scene().Find("Main/Canvas/DebugInspector/Card/List")->GetComponent<ScriptableInspectorList>();
        ASSERT_NE(list, nullptr);
    }
    void Tap(engine::Node& node, int frames = 2) { scene.TapNode(node, frames); }
    void Press(int key) { scene.PressKey(key); }
    void Type(const std::string& text) {
        engine::Input::InjectText(text);
        scene.Step(2);
    }
    // The row of the asset's field, on its page: turned to with the page buttons.
    engine::Node& Row(const std::string& assetPath, const std::string& pointer) {
        // The rows are one flat list in which a name row is followed by the field rows of its
        // asset, so the last name seen tells whose field a row is. An empty pointer asks for the
        // name row itself, which holds the SaveButton.
        const auto& rows = list->rows();
        std::string asset;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (auto* head = rows[i]->GetComponent<ScriptableInspectorNameWidget>()) {
                asset = head->label->text;
                if (asset == assetPath && pointer.empty()) return Turn(i);
            }
            auto* field = rows[i]->GetComponent<ScriptableInspectorFieldWidget>();
            if (field && asset == assetPath && field->pointer() == pointer) return Turn(i);
        }
        // ADD_FAILURE records the failure without leaving the function, and a reference still has
        // to be returned, so the first row stands in. This needs a list with at least one row.
        ADD_FAILURE() << "no row " << assetPath << " " << pointer;
        return *rows.front();
    }
    // Brings the row's page into view, since a row has to be showing before it can be tapped. With
    // 18 rows a page, row 40 is on page 40 / 18 = 2, so from page 0 NextPage is tapped twice and
    // the second loop does nothing.
    engine::Node& Turn(size_t row) {
        engine::Node& next = *scene.scene().Find("Main/Canvas/DebugInspector/Card/NextPage");
        engine::Node& previous = *scene.scene().Find("Main/Canvas/DebugInspector/Card/PreviousPage");
        const int page = int(row) / list->rowsPerPage;
        while (list->currentPage() < page) Tap(next);
        while (list->currentPage() > page) Tap(previous);
        return *list->rows()[row];
    }
    std::string Status() { return scene.scene().Find("Main/Canvas/DebugInspector/Card/Status")->GetComponent<engine::Label>()->text; }

    // Declared before scene, whose initialiser copies the content into it. Members are destroyed
    // in reverse order, so the scene is gone before its folder.
    TempFolder folder;
    TestScene scene{CopyOfContent(folder), 1.0f / 64.0f};
    ScriptableInspectorList* list = nullptr;
};

TEST_F(Inspector, ListsEveryFieldOfEveryConfigurationAssetUnderItsName) {
    Open();
    size_t expected = 0;
    for (engine::Asset* asset : list->scriptableInspectorConfig->configs) {
        // One row for the asset's name and one for each field text its Reflect yields, so a field
        // added to a configuration is counted here without a change to the test.
        expected += 1 + engine::ListFieldTexts([asset](engine::FieldVisitor& v) { asset->Reflect(v); }).size();
    }
    EXPECT_EQ(list->rows().size(), expected);
    // Division rounded up: 36 rows give 53 / 18 = 2 pages and 37 give 54 / 18 = 3.
    EXPECT_EQ(list->pageCount(), int((expected + 17) / 18));
    auto& delay = *Row("configs/segments", "/segmentCheckDelay").GetComponent<ScriptableInspectorFieldWidget>();
    EXPECT_EQ(delay.label->text, "segmentCheckDelay");
    EXPECT_EQ(delay.field->text, "1");
    EXPECT_TRUE(delay.field->node().activeInHierarchy());
    // A list is shown as a summary of its length and cannot be edited in its row.
    auto& colours = *Row("configs/electro_colors", "/colors").GetComponent<ScriptableInspectorFieldWidget>();
    EXPECT_EQ(colours.field->text, "list of 8");
    EXPECT_FALSE(colours.field->interactable);
}

TEST_F(Inspector, RefusesATextTheFieldCannotHoldSaysWhyAndKeepsTheValue) {
    Open();
    auto& config = scene.resources().Load<SegmentsConfig>("configs/segments");
    auto& row = *Row("configs/segments", "/segmentCheckDelay").GetComponent<ScriptableInspectorFieldWidget>();
    // Tapping keeps the text already in the field and typing adds to its end, which is why the
    // refused text is "1abc" and not "abc".
    Tap(row.field->node());
    Type("abc");
    EXPECT_EQ(row.message->text, "Refused: a number, not \"1abc\"");
    EXPECT_EQ(config.segmentCheckDelay, 1.0f);
    // Return puts the kept value back in the field, but the message stays so that the reason can
    // still be read.
    Press(engine::KeyCode::Return);
    EXPECT_EQ(row.field->text, "1") << "the field shows the value it keeps";
    EXPECT_EQ(row.message->text, "Refused: a number, not \"1abc\"");

    Tap(row.field->node());
    // Clears the "1" first; without this the field would read "12.5".
    Press(engine::KeyCode::Backspace);
    // The key is held down while the text arrives, so a shortcut listening for the digit would see
    // it during the two steps of Type. The time scale checked below shows that none acted on it.
    engine::Input::InjectKey('2', true);
    Type("2.5");
    engine::Input::InjectKey('2', false);
    EXPECT_EQ(row.message->text, "");
    EXPECT_EQ(config.segmentCheckDelay, 2.5f) << "the asset in memory changes at once";
    EXPECT_EQ(engine::Time::timeScale, 1.0f) << "digits typed into a field leave the game's speed alone";
}

TEST_F(Inspector, SavingWritesTheEditIntoTheAssetsFileAndNothingElse) {
    const fs::path file = folder.path / "content/configs/segments.json";
    const std::string before = ReadBytes(file);
    Open();
    engine::Node& saveButton = *Row("configs/segments", "").Find("SaveButton");
    // Nothing has been edited yet, so the file must keep its exact bytes, not merely equal values.
    Tap(saveButton);
    EXPECT_THAT(Status(), HasSubstr("Nothing to save in "));
    EXPECT_EQ(ReadBytes(file), before);

    auto& delay = *Row("configs/segments", "/segmentMoveNextDelay").GetComponent<ScriptableInspectorFieldWidget>();
    Tap(delay.field->node());
    // Three presses clear "1.5". The other delay needs one, because a whole number is shown
    // without its decimals, as "2".
    for (int i = 0; i < 3; ++i) Press(engine::KeyCode::Backspace);
    Type("2.25");
    Press(engine::KeyCode::Return);
    auto& hide = *Row("configs/segments", "/segmentsHideDelay").GetComponent<ScriptableInspectorFieldWidget>();
    Tap(hide.field->node());
    Press(engine::KeyCode::Backspace);
    Type("3");
    Press(engine::KeyCode::Return);
    // Looked up again through Row because editing may have turned to another page, and the button
    // must be showing to be tapped.
    Tap(*Row("configs/segments", "").Find("SaveButton"));
    EXPECT_THAT(Status(), HasSubstr("Saved "));

    std::string expected = before;
    // Builds the expected file from the old bytes, so a change of spacing, field order or any
    // other value in the saved file fails the comparison. A text that is not found fails here and
    // leaves expected as it was.
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    replace("\"segmentMoveNextDelay\": 1.5", "\"segmentMoveNextDelay\": 2.25");
    // The typed "3" is written as 3.0, so the number keeps its decimal form in the file.
    replace("\"segmentsHideDelay\": 2.0", "\"segmentsHideDelay\": 3.0");
    EXPECT_EQ(ReadBytes(file), expected);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().find(".tmp") != std::string::npos) names.push_back(entry.path().filename());
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(names.empty()) << names.front();
}

TEST_F(Inspector, AFileThatCannotBeReplacedIsReportedAndTheEditStaysToSaveAgain) {
    const fs::path file = folder.path / "content/configs/segments.json";
    const std::string before = ReadBytes(file);
    Open();
    auto& hide = *Row("configs/segments", "/segmentsHideDelay").GetComponent<ScriptableInspectorFieldWidget>();
    Tap(hide.field->node());
    Press(engine::KeyCode::Backspace);
    Type("5");
    Press(engine::KeyCode::Return);
    // A folder takes the file's place: the rename onto it fails and the folder stays as it was.
    fs::rename(file, folder.path / "aside.json");
    fs::create_directory(file);
    engine::Node& save = *Row("configs/segments", "").Find("SaveButton");
    Tap(save);
    EXPECT_THAT(Status(), HasSubstr("Not saved: "));
    EXPECT_THAT(Status(), HasSubstr("segments.json"));
    EXPECT_TRUE(fs::is_directory(file));
    // remove takes away a folder only if it is empty, so this would throw if the failed save had
    // left something inside.
    fs::remove(file);
    fs::rename(folder.path / "aside.json", file);
    // Nothing is typed again before this second tap. Had the failed save dropped the edit, the
    // status would say there was nothing to save.
    Tap(save);
    EXPECT_THAT(Status(), HasSubstr("Saved "));
    std::string expected = before;
    // 24 is the length of the replaced text, from its opening quote to the end of 2.0.
    expected.replace(expected.find("\"segmentsHideDelay\": 2.0"), 24, "\"segmentsHideDelay\": 5.0");
    EXPECT_EQ(ReadBytes(file), expected);
}

TEST(DebugContent, TheInspectorListsEveryConfigurationAsset) {
    TestScene scene;
    auto& config = scene.resources().Load<ScriptableInspectorConfig>("configs/scriptable_inspector");
    std::vector<std::string> listed;
    for (const engine::Asset* asset : config.configs) listed.push_back(asset->resourcePath());
    std::vector<std::string> present;
    for (const auto& entry : fs::directory_iterator(testing::ContentFolder() / "configs")) {
        // The stem drops the extension, so segments.json becomes configs/segments, the form in
        // which an asset names its path. The inspector's own configuration is left out of the list
        // it holds.
        const std::string path = "configs/" + entry.path().stem().string();
        if (path != "configs/scriptable_inspector") present.push_back(path);
    }
    // Directory order is unspecified, so the found paths are sorted. The configured list is
    // compared as it stands and must therefore be in sorted order too.
    std::sort(present.begin(), present.end());
    EXPECT_EQ(listed, present);
}

}  // namespace
}  // namespace wirecity
