/*
 * Writes small JSON templates into a temporary folder, instances them through TestScene and checks
 * the nodes that come out. FieldProbe carries the many kinds of field a template can fill, and
 * FickleProbe changes its visiting order on purpose. Templates are instanced several times,
 * because later instances may be built from a recorded tape and must match what the file says.
 * Failed builds must throw a LoadError that names the file and what was expected, and leave no
 * nodes in the scene.
 */
#include "engine/scene/template_instancer.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/data/load_error.h"
#include "engine/scene/type_registry.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace wirecity::testing {

// Every kind of authored field, for templates instanced many times.
ENGINE_ENUM(ProbeMode, Off, Slow, Fast)

struct ProbeAsset final : engine::Asset {
    int value = 0;
    void Reflect(engine::FieldVisitor& v) override { v("value", value); }
};

// A plain value rather than a component. It sits inside FieldProbe both alone and in a vector, so
// a node reference also gets resolved at those depths.
struct ProbePart {
    std::string label;
    float weight = 0.0f;
    engine::Node* anchor = nullptr;
    void Reflect(engine::FieldVisitor& v) {
        v("label", label);
        v("weight", weight);
        v("anchor", anchor);
    }
};

// The defaults matter as much as the fields: what a template leaves out must still hold its
// default after an instance is built.
class FieldProbe final : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string title;
    engine::Vec2 size{0.0f};
    engine::Vec3 offset{0.0f};
    engine::Vec4 box{0.0f};
    engine::Quat turn{1, 0, 0, 0};
    engine::Color tint{};
    engine::TemplateRef spawn;
    ProbeMode mode = ProbeMode::Off;
    ProbeAsset* asset = nullptr;
    // Authored as an explicit null, unlike a field the template never mentions.
    ProbeAsset* none = nullptr;
    engine::Node* target = nullptr;
    FieldProbe* partner = nullptr;
    ProbePart part;
    std::vector<ProbePart> parts;
    std::vector<engine::Node*> chain;
    std::map<std::string, float, std::less<>> weights;

    // The names given here are the keys used in the JSON texts below, so the two must change
    // together. The order is the same on each visit, which a tape depends on.
    void Reflect(engine::FieldVisitor& v) override {
        v("flag", flag);
        v("count", count);
        v("speed", speed);
        v("title", title);
        v("size", size);
        v("offset", offset);
        v("box", box);
        v("turn", turn);
        v("tint", tint);
        v("spawn", spawn);
        v("mode", mode);
        v("asset", asset);
        v("none", none);
        v("target", target);
        v("partner", partner);
        v("part", part);
        v("parts", parts);
        v("chain", chain);
        v("weights", weights);
    }
};

// Visits its two fields one way round, then the other, whichever object: what a tape cannot follow.
class FickleProbe final : public engine::Component {
public:
    int first = 0;
    int second = 0;
    void Reflect(engine::FieldVisitor& v) override {
        if (visits++ % 2 == 0) {
            v("first", first);
            v("second", second);
        } else {
            v("second", second);
            v("first", first);
        }
    }
    // Static, so the order flips with every visit to any instance. A counter in each object would
    // start every new one with the same order.
    static inline int visits = 0;
};

// The JSON texts below refer to these types by the same names in their "type" entries.
ENGINE_REGISTER_ASSET(ProbeAsset);
ENGINE_REGISTER_COMPONENT(FieldProbe);
ENGINE_REGISTER_COMPONENT(FickleProbe);

namespace {

// The name may contain folders, which are created first, and gets ".json" added here; templates
// are then asked for without the ending. The stream is a temporary, so the file is flushed and
// closed before the function returns.
void Write(const TempFolder& folder, const std::string& name, const std::string& text) {
    std::filesystem::create_directories((folder.path / name).parent_path());
    std::ofstream(folder.path / (name + ".json")) << text;
}

// Wraps from the inside out, so the result is one node deeper than levels: Nested(1) is a node N
// holding one empty node.
std::string Nested(int levels) {
    std::string text = "{}";
    for (int i = 0; i < levels; ++i) text = R"({"name": "N", "children": [)" + text + "]}";
    return text;
}

// Wide(2) gives {"children": [{}, {}]}. The root is a node as well, so the tree has children + 1
// of them.
std::string Wide(int children) {
    std::string text = R"({"children": [)";
    for (int i = 0; i < children; ++i) text += i ? ", {}" : "{}";
    return text + "]}";
}

TEST(TemplateInstancer, RefusesTreesTooDeepOrTooLargeAndLeavesNothingBehind) {
    TempFolder folder;
    // With the limit at 64 deep, 40 levels must build and 70 must not.
    Write(folder, "fine", Nested(40));
    Write(folder, "deep", Nested(70));
    Write(folder, "wide", Wide(engine::TemplateInstancer::kMaxNodes + 1));
    // A chain of templates, each instancing the next: deep across files, shallow in each.
    const int chain = 100;
    // Files chain/0 to chain/99 each hold a single child that points to the next, and the last is
    // an empty node that ends the chain. The depth limit has to count across files to catch this.
    for (int i = 0; i < chain; ++i) {
        Write(folder, "chain/" + std::to_string(i),
              i + 1 < chain ? R"({"children": [{"template": "chain/)" + std::to_string(i + 1) + R"("}]})" : "{}");
    }
    // A valid JSON number, but beyond the largest float, about 3.4e38, so it would become infinite
    // as a position.
    Write(folder, "far", R"({"position": [1e39, 0, 0]})");
    TestScene scene(folder.path);
    EXPECT_NO_THROW(scene.Instantiate("fine"));
    struct Case {
        const char* name;
        // Part of the file name the error must report. For the chain the fault shows up in some
        // later link, so only the folder is compared.
        const char* file;
        const char* expected;
    } const cases[] = {
        {"deep", "deep", "nested at most 64 deep"},
        {"wide", "wide", "at most 20000 nodes"},
        {"chain/0", "chain/", "nested at most 64 deep"},
        {"far", "far", "finite numbers"},
    };
    for (const Case& c : cases) {
        const size_t before = scene.scene().root().children().size();
        try {
            scene.Instantiate(c.name);
            // Reached only if Instantiate did not throw. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << c.name << ": built";
        } catch (const engine::LoadError& error) {
            EXPECT_NE(error.file.find(c.file), std::string::npos) << error.what();
            EXPECT_NE(error.expected.find(c.expected), std::string::npos) << error.what();
        }
        // Runs a frame before counting, so nodes that only go at the end of a frame are out of the
        // count.
        scene.Step();
        EXPECT_EQ(scene.scene().root().children().size(), before) << c.name;
    }
}

// A prefab of two probes, placed twice by a board with overrides: every instance of the board
// after the first takes its fields from tapes rather than from the files, and must come out
// the same, its references reaching into its own instance.
TEST(TemplateInstancer, EveryInstanceSetsTheSameFieldsAndResolvesItsOwnReferences) {
    TempFolder folder;
    Write(folder, "assets/heavy", R"({"type": "ProbeAsset", "value": 7})");
    // Paths start at the node that holds the component: for A, ".." is the pair's root, "../B" its
    // sibling and "." A itself. The partner field gives a node's path too, but receives the
    // FieldProbe found there. The spawn field names this very prefab, which is kept as a path and
    // builds nothing.
    Write(folder, "prefabs/pair", R"({
        "children": [
            {"name": "A", "components": [{"type": "FieldProbe", "fields": {
                "flag": true, "count": -3, "speed": 2.5, "title": "Ä pair", "size": [1, 2], "offset": [1, 2, 3],
                "box": [1, 2, 3, 4], "turn": [0, 90, 0], "tint": "#ff8000", "spawn": "prefabs/pair", "mode": "Fast",
                "asset": "assets/heavy", "none": null, "target": "../B", "partner": "../B",
                "part": {"label": "p", "weight": 0.5, "anchor": ".."},
                "parts": [{"label": "x", "anchor": "../B"}, {"label": "y", "weight": 2}],
                "chain": ["..", "../B", "."], "weights": {"low": 0.1, "high": 0.9}}}]},
            {"name": "B", "components": [{"type": "FieldProbe", "fields": {"count": 4, "partner": "../A"}}]}
        ]
    })");
    // Overrides go by node name, then component type, then field. Only the right pair's B is
    // altered: count 4 becomes 9, target is set, and mode is given as the number 1, which must
    // mean Slow. Its partner is not mentioned and has to survive.
    Write(folder, "board", R"({
        "children": [
            {"template": "prefabs/pair", "name": "Left", "position": [-1, 0, 0]},
            {"template": "prefabs/pair", "name": "Right", "position": [1, 0, 0],
             "overrides": {"B": {"position": [0, 1, 0], "components": {"FieldProbe": {"count": 9, "mode": 1, "target": "../A"}}}}}
        ]
    })");
    TestScene scene(folder.path);
    // Each instance's asset field must point to this same object, not to a copy of its own.
    const ProbeAsset& heavy = scene.resources().Load<ProbeAsset>("assets/heavy");
    // Earlier boards stay in the scene, so a reference that reached into a previous instance would
    // show up as a different address.
    for (int instance = 0; instance < 3; ++instance) {
        SCOPED_TRACE(instance);
        engine::Node& board = scene.Instantiate("board");
        for (const char* pair : {"Left", "Right"}) {
            SCOPED_TRACE(pair);
            engine::Node& root = *board.Find(pair);
            const bool overridden = std::string(pair) == "Right";
            engine::Node& a = *root.Find("A");
            engine::Node& b = *root.Find("B");
            const FieldProbe& p = *a.GetComponent<FieldProbe>();
            EXPECT_TRUE(p.flag);
            EXPECT_EQ(p.count, -3);
            EXPECT_EQ(p.speed, 2.5f);
            EXPECT_EQ(p.title, "Ä pair");
            EXPECT_EQ(p.size, engine::Vec2(1, 2));
            EXPECT_EQ(p.offset, engine::Vec3(1, 2, 3));
            EXPECT_EQ(p.box, engine::Vec4(1, 2, 3, 4));
            EXPECT_NEAR(glm::angle(p.turn), glm::radians(90.0f), 1e-5f);
            // The hex pair 80 is 128, hence 128/255 for green; with no alpha pair given, alpha
            // comes out as 1.
            EXPECT_EQ(p.tint.ToVec4(), engine::Vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
            EXPECT_EQ(p.spawn.path, "prefabs/pair");
            EXPECT_EQ(p.mode, ProbeMode::Fast);
            EXPECT_EQ(p.asset, &heavy);
            EXPECT_EQ(p.none, nullptr);
            EXPECT_EQ(p.target, &b);
            EXPECT_EQ(p.partner, b.GetComponent<FieldProbe>());
            EXPECT_EQ(p.part.label, "p");
            EXPECT_EQ(p.part.anchor, &root);
            // Stops the test here on a mismatch, because the lines below index into the vector.
            ASSERT_EQ(p.parts.size(), 2u);
            EXPECT_EQ(p.parts[0].anchor, &b);
            EXPECT_EQ(p.parts[1].label, "y");
            EXPECT_EQ(p.parts[1].weight, 2.0f);
            EXPECT_EQ(p.parts[1].anchor, nullptr);
            EXPECT_EQ(p.chain, (std::vector<engine::Node*>{&root, &b, &a}));
            EXPECT_EQ(p.weights, (std::map<std::string, float, std::less<>>{{"high", 0.9f}, {"low", 0.1f}}));

            const FieldProbe& q = *b.GetComponent<FieldProbe>();
            // The left pair has to show the prefab's own values, which proves the override did not
            // leak into the shared template.
            EXPECT_EQ(q.count, overridden ? 9 : 4);
            EXPECT_EQ(q.mode, overridden ? ProbeMode::Slow : ProbeMode::Off);
            EXPECT_EQ(q.partner, &p);
            EXPECT_EQ(q.target, overridden ? &a : nullptr);
            EXPECT_EQ(q.title, "");
            EXPECT_EQ(b.localPosition(), engine::Vec3(0, overridden ? 1.0f : 0.0f, 0));
            EXPECT_EQ(root.localPosition(), engine::Vec3(overridden ? 1.0f : -1.0f, 0, 0));
        }
    }
}

// A reference that leaves its template resolves where each instance is placed; where it finds
// nothing the instance fails as the first one would have, naming the file and the field.
TEST(TemplateInstancer, AReferenceOutOfItsTemplateFailsWhereItFindsNothingOnAnyInstance) {
    TempFolder folder;
    // From the instance's root this path leads to a sibling, so the result depends on the parent
    // each instance is given.
    Write(folder, "prefabs/hook", R"({"components": [{"type": "FieldProbe", "fields": {"target": "../Anchor"}}]})");
    TestScene scene(folder.path);
    engine::Node& good = scene.scene().CreateNode("Good");
    engine::Node& anchor = scene.scene().CreateNode("Anchor", &good);
    engine::Node& bare = scene.scene().CreateNode("Bare");
    // The good parent comes first in each round, so the template has already been built once when
    // it first fails. The second round checks that a failure does not spoil later instances.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(scene.Instantiate("prefabs/hook", &good).GetComponent<FieldProbe>()->target, &anchor);
        try {
            scene.Instantiate("prefabs/hook", &bare);
            ADD_FAILURE() << "built without its anchor";
        } catch (const engine::LoadError& error) {
            EXPECT_NE(error.file.find("prefabs/hook.json"), std::string::npos) << error.what();
            // A JSON pointer to the very field: the first component, its fields, then target.
            EXPECT_EQ(error.pointer, "/components/0/fields/target");
            EXPECT_NE(error.expected.find("a node at \"../Anchor\""), std::string::npos) << error.what();
        }
        EXPECT_EQ(bare.childCount(), 0u) << "nothing of the failed instance stays";
    }
}

// A component whose fields are visited in another order each time cannot be played from a
// tape: its instances read the file instead, say so once, and still get their values.
TEST(TemplateInstancer, FieldsVisitedInAnotherOrderAreReadFromTheFileAgain) {
    TempFolder folder;
    // The two values differ, so playing them back in the wrong order would swap them and be
    // noticed.
    Write(folder, "fickle", R"({"components": [{"type": "FickleProbe", "fields": {"first": 1, "second": 2}}]})");
    TestScene scene(folder.path);
    // Has to exist before the first instance, or the warning could be missed.
    engine::LogCapture log;
    for (int i = 0; i < 4; ++i) {
        const FickleProbe& p = *scene.Instantiate("fickle").GetComponent<FickleProbe>();
        EXPECT_EQ(p.first, 1) << i;
        EXPECT_EQ(p.second, 2) << i;
    }
    int warnings = 0;
    // Adds 1 for each matching line. Four instances must still give one warning, not one each.
    for (const std::string& line : log.lines) warnings += line.find("FickleProbe reflects its fields in another order") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace wirecity::testing
