#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_points_config.h"
#include "game/cables/cable_config.h"
#include "game/cables/cable_tip_auto_attach_on_start.h"
#include "game/cables/cable_tip_view.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_source.h"
#include "game/colors/electro_colors_config.h"
#include "game/colors/electro_colors_controller.h"
#include "game/economy/skins_config.h"
#include "game/flow/events/event.h"
#include "game/levels/segment_solver.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_config.h"
#include "game/flow/segments_controller.h"
#include "game/levels/segment_solution.h"
#include "game/obstacles/laser_obstacles_config.h"
#include "game/obstacles/powered_obstacles_config.h"
#include "game/presentation/tutorial_3d_text.h"
#include "tests/support/test_scene.h"
#include "tests/support/trace_capture.h"

namespace wirecity::testing {

// A frame time that sums exactly, so delays end on a known frame: 1 s = 64 frames, 1.5 s = 96.
constexpr float kExactFrame = 1.0f / 64.0f;

// A headless scene with the game's colours and skins registered, an in-memory store and the
// colours controller; networks are built in code or from the game's templates.
class PowerScene : public TestScene {
public:
    explicit PowerScene(float frameTime = 1.0f / 60.0f) : TestScene(ContentFolder(), frameTime) {
        colors = &resources().Load<ElectroColorsConfig>("configs/electro_colors");
        skins = &resources().Load<SkinsConfig>("configs/skins");
        skins->ReadPowerBoxSkinViews(resources());
        segments = &resources().Load<SegmentsConfig>("configs/segments");
        cables = &resources().Load<CableConfig>("configs/cables");
        attachementPoints = &resources().Load<AttachementPointsConfig>("configs/attachement_points");
        scene().container().Register(*colors);
        scene().container().Register(*cables);
        scene().container().Register(*attachementPoints);
        scene().container().Register(*skins);
        scene().container().Register(*segments);
        // Boards with obstacles wake only with their settings.
        scene().container().Register(resources().Load<PoweredObstaclesConfig>("configs/powered_obstacles"));
        scene().container().Register(resources().Load<LaserObstaclesConfig>("configs/laser_obstacles"));
        scene().container().Register(resources().Load<TutorialConfig>("configs/tutorial"));
        controller = &Spawn<ElectroColorsController>("ElectroColorsController");
    }

    ElectroColorConfig* Color(const std::string& id) const { return colors->GetColorById(id); }

    ElectroColorConnector& Connector(const std::string& name, engine::Node* parent) {
        return scene().CreateNode(name, parent).AddComponent<ElectroColorConnector>();
    }

    ElectroColorSource& Source(const std::string& name, const std::string& colorId, engine::Node* parent) {
        engine::Node& node = scene().CreateNode(name, parent);
        node.AddComponent<ElectroColorConnector>();
        auto& source = node.AddComponent<ElectroColorSource>();
        source.output = Color(colorId);
        return source;
    }

    // A segment root whose connectors are collected once its pieces exist: build them under
    // root, then call this. SegmentStarted makes it the controller's current segment.
    SegmentView& FinishSegment(engine::Node& root, int index = 0) {
        auto& segment = root.AddComponent<SegmentView>();
        SegmentsController::SegmentStarted.Raise(&segment, index);
        return segment;
    }

    // A plugged link: each side joins the other, as two sockets do.
    static void Link(ElectroColorConnector& a, ElectroColorConnector& b) {
        a.AttachConnector(&b);
        b.AttachConnector(&a);
    }
    static void Unlink(ElectroColorConnector& a, ElectroColorConnector& b) {
        a.DetachConnector(&b);
        b.DetachConnector(&a);
    }

    // Joins the connectors as the board stands once solved: every cable tip that plugs in at the
    // start, and every move of the segment's recorded solution, with the colours it waits for.
    // Joins the connectors as the board's recorded solution plugs them, or the solver's where
    // none is recorded; a tip that moves leaves the socket it started in.
    static void PlugBySolution(SegmentView& segment) {
        auto connectorOf = [](AttachementPoint* point) { return point ? point->assosiatedConnector : nullptr; };
        std::map<CableTipView*, AttachementPoint*> pluggedAtStart;
        for (auto* plug : segment.node().GetComponentsInChildren<CableTipAutoAttachOnStart>()) {
            auto* tip = plug->GetComponent<CableTipView>();
            auto* a = tip ? connectorOf(tip->attachementPoint) : nullptr;
            auto* b = connectorOf(plug->targetPoint);
            if (!a || !b) continue;
            Link(*a, *b);
            pluggedAtStart[tip] = plug->targetPoint;
        }
        std::vector<SolutionMove> moves;
        if (auto* solution = segment.GetComponent<SegmentSolution>()) moves = solution->moves;
        if (moves.empty()) {
            engine::Resources& resources = segment.node().scene().resources();
            moves = SegmentSolver(resources.Load<CableConfig>("configs/cables"),
                                  resources.Load<ElectroColorsConfig>("configs/electro_colors"))
                        .Solve(segment.node())
                        .moves;
        }
        for (const SolutionMove& move : moves) {
            if (!move.tip) continue;
            auto* tipConnector = connectorOf(move.tip->attachementPoint);
            auto start = pluggedAtStart.find(move.tip);
            if (start != pluggedAtStart.end() && start->second != move.socket && tipConnector) {
                if (auto* old = connectorOf(start->second)) Unlink(*tipConnector, *old);
            }
            if (auto* socket = connectorOf(move.socket); tipConnector && socket) Link(*tipConnector, *socket);
            // The player waits for a switching source to show this colour.
            if (move.waitForSource && move.waitForColor) move.waitForSource->ChangeSourceColor(move.waitForColor);
        }
    }

    static std::string IdOf(const ElectroColorConnector& c) {
        return c.GetCurrentColor() ? c.GetCurrentColor()->id : "none";
    }

    ElectroColorsConfig* colors = nullptr;
    SkinsConfig* skins = nullptr;
    SegmentsConfig* segments = nullptr;
    CableConfig* cables = nullptr;
    AttachementPointsConfig* attachementPoints = nullptr;
    ElectroColorsController* controller = nullptr;
};

}  // namespace wirecity::testing
