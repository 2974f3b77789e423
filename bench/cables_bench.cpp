// One frame of a board while a tip is dragged over it: the physics of N long cables lying on the
// floor, the dragged tip's step, the over-stretch tests, the socket choice among every socket
// and the tubes rebuilt along their chains. The game wants this well inside a 60 Hz frame.
#include <cmath>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/app/frame_loop.h"
#include "engine/app/scene_manager.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/container.h"
#include "engine/scene/layers.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/memory_store.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_points_config.h"
#include "game/cables/attachement_points_controller.h"
#include "game/cables/cable_config.h"
#include "game/cables/cable_tip_view.h"
#include "game/cables/cable_view.h"
#include "game/colors/electro_colors_config.h"
#include "game/economy/skins_config.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"
#include "game/input/input_controller.h"

namespace {

using namespace wirecity;

// A headless board ready for dragging. It needs at least one cable, because the dragged tip comes
// from the first and is used without a null check.
struct Board {
    explicit Board(int cables) : resources(std::string(WIRECITY_SOURCE_DIR) + "/content"), scenes(resources, appContainer), loop(scenes) {
        // The store and the configurations are registered before the controller and the cables are
        // created, so they are there to be resolved.
        appContainer.Register<engine::KeyValueStore>(store);
        engine::Scene& scene = scenes.CreateEmpty("Bench");
        auto& skins = resources.Load<SkinsConfig>("configs/skins");
        skins.ReadPowerBoxSkinViews(resources);
        scene.container().Register(resources.Load<ElectroColorsConfig>("configs/electro_colors"));
        scene.container().Register(skins);
        scene.container().Register(resources.Load<SegmentsConfig>("configs/segments"));
        scene.container().Register(resources.Load<CableConfig>("configs/cables"));
        scene.container().Register(resources.Load<AttachementPointsConfig>("configs/attachement_points"));
        scene.CreateNode("AttachementPointsController").AddComponent<AttachementPointsController>();

        engine::Node& root = scene.Instantiate("prefabs/board_colliders");
        for (int i = 0; i < cables; ++i) {
            // Centres the cables in equal shares of a floor 8 units wide: three cables lie at
            // about -2.67, 0 and 2.67, and a single one at 0.
            const float x = -4.0f + 8.0f * (float(i) + 0.5f) / float(cables);
            engine::Node& cable = scene.Instantiate("prefabs/cables/cable_long", &root, {x, 0.12f, -3.0f});
            if (i == 0) dragged = cable.GetComponent<CableView>()->tips().back();
        }
        root.AddComponent<SegmentView>();
        // Starts the segment by hand, since no stage flow runs here to raise the event.
        SegmentsController::SegmentStarted.Raise(root.GetComponent<SegmentView>(), 0);
        // One simulated second for the cables to settle, kept outside the timing.
        for (int i = 0; i < 60; ++i) loop.Tick(1.0f / 60.0f);
        dragged->EnableMovement();
    }

    void Frame() {
        // Time comes from the frame count and not from a clock, so every run drags the tip along
        // the same path however fast it goes.
        const float t = float(frame++) * (1.0f / 60.0f);
        // The target sweeps 3 units to either side in x and 2 in z, at different rates, so the tip
        // crosses the board on changing lines.
        const engine::Vec3 target(std::sin(t) * 3.0f, 0.3f, std::cos(t * 0.7f) * 2.0f);
        dragged->SetMovePoint(target, engine::Vec3(0.0f, 1.0f, 0.0f));
        InputController::CableTargetPositionChanged.Raise(dragged, target);
        loop.Tick(1.0f / 60.0f);
        // Nothing draws here, so the tubes are baked explicitly. This follows the tick so that
        // they are built from the chains' new positions.
        for (engine::Component* c : scenes.current()->components()) {
            if (auto* tube = dynamic_cast<engine::SkinnedMeshRenderer*>(c)) benchmark::DoNotOptimize(tube->BakeMesh());
        }
    }

    // The scenes and the loop are built on the members above them, so this order matters: members
    // are destroyed in reverse.
    engine::Resources resources;
    engine::MemoryStore store;
    engine::Container appContainer;
    engine::SceneManager scenes;
    engine::FrameLoop loop;
    CableTipView* dragged = nullptr;
    int frame = 0;
};

// The board is built and settled before the loop, so only whole frames are timed.
void BM_DragFrame(benchmark::State& state) {
    Board board(int(state.range(0)));
    for (auto _ : state) board.Frame();
    state.SetLabel(std::to_string(state.range(0)) + " long cables");
}
BENCHMARK(BM_DragFrame)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
