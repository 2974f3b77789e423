#include "game/levels/segment_solver.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>

#include "engine/scene/node.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_point_mover.h"
#include "game/cables/cable_config.h"
#include "game/cables/cable_tip_auto_attach_on_start.h"
#include "game/cables/cable_tip_view.h"
#include "game/cables/cable_view.h"
#include "game/colors/electro_color_config.h"
#include "game/colors/electro_color_connector.h"
#include "game/colors/electro_color_hard_connector.h"
#include "game/colors/electro_color_source.h"
#include "game/colors/electro_color_source_switcher.h"
#include "game/colors/electro_color_target.h"
#include "game/colors/electro_colors_config.h"
#include "game/levels/laser_safety.h"
#include "game/obstacles/powered_obstacle_connector.h"
#include "game/obstacles/powered_obstacle_moving.h"

namespace wirecity {
namespace {

constexpr int kNone = -1;
// A drop (a plugged tip pulled out and left free) cannot be played as a move into a point, so a
// solution that needs one only counts when nothing better exists.
constexpr int kDropCost = 1000;

struct Point {
    AttachementPoint* component = nullptr;
    int connector = kNone;
    bool male = false;
    bool takesPlugs = true;  // a tip may be plugged into it
    int tip = kNone;         // the tip it belongs to, if any
    std::array<engine::Vec3, 2> slide{};  // ends of the socket's travel; both the same when it stays
    int slider = kNone;      // the slider that carries it, if any
    engine::Vec3 base{0.0f};   // with a slider: where it is with the slider's node at 0,
    engine::Vec3 along{0.0f};  // and how far it goes for each unit the node slides
};

// A slider that carries sockets. Running, it swings them to and fro along its travel; stopped,
// they rest where it came to a stop. A plan says which, for one way of plugging.
struct Slider {
    PoweredObstacleMoving* component = nullptr;
    int connector = kNone;   // its power
    int powerPoint = kNone;  // the socket of its power
    float restAt = 0.0f;     // where its node stands at start
    float travel = 0.0f;
    bool poweredAtStart = false;
    int startTip = kNone;        // the tip in its power socket at start
    std::vector<int> starters;   // free tips whose cable, plugged into its power, runs it
};

enum class SliderMode { Rest, Running, Stopped };

struct SliderPlan {
    SliderMode mode = SliderMode::Rest;
    float stopAt = 0.0f;
    int tip = kNone;  // the tip whose move out of the slider's power stops it
};

// Stops tried along a slider's travel, as shares of it.
constexpr int kStopSteps = 8;

struct Tip {
    CableTipView* view = nullptr;
    int point = kNone;
    int cable = kNone;
    bool movable = true;
};

struct Cable {
    float reach = 0.0f;
    std::vector<int> tips;
    bool wholeOnly = false;  // two tips a player can move: plugged in with both or not at all
};

struct Source {
    ElectroColorSource* component = nullptr;
    int connector = kNone;
    bool powers = false;  // some colour of it is not "Black"
    std::vector<ElectroColorConfig*> colors;  // more than one for a switching source
    int startIndex = 0;
    bool startsAnywhere = false;  // a switching source that starts at a random colour
};

struct Box {
    int connector = kNone;
    ElectroColorConfig* expected = nullptr;
};

// A small union-find over connector indices.
struct Networks {
    std::vector<int> parent;

    int Find(int i) {
        while (parent[size_t(i)] != i) {
            parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
            i = parent[size_t(i)];
        }
        return i;
    }
    void Join(int a, int b) {
        a = Find(a);
        b = Find(b);
        if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
    }
};

float FarthestApart(const std::array<engine::Vec3, 2>& a, const std::array<engine::Vec3, 2>& b) {
    float farthest = 0.0f;
    for (const engine::Vec3& p : a) {
        for (const engine::Vec3& q : b) farthest = std::max(farthest, glm::length(p - q));
    }
    return farthest;
}

float FarthestApart(const Point& a, const Point& b) { return FarthestApart(a.slide, b.slide); }

class Search {
public:
    Search(engine::Node& root, const CableConfig& cables, const ElectroColorsConfig& colors) : _colors(colors) {
        Read(root, cables);
    }

    SegmentSolveReport Run();

private:
    void Read(engine::Node& root, const CableConfig& cables);
    void Assign(size_t tipIndex);
    bool WithinReach();
    bool RunsWithinReach() const;
    // Lays the sockets the sliders carry where the plans put them.
    void ApplyPlans();
    bool Powered(Networks& networks, int connector) const;
    void ReadSliders(engine::Node& root);
    // The phase index that gives every box its colour with the plugs of partner, or kNone. With
    // restrictToStart, switching sources plugged at start keep the colour they start with.
    int SolvingPhase(const std::vector<int>& partner, bool restrictToStart);
    void Consider(int phase);
    std::vector<int> Played(const std::vector<int>& found) const;
    float StrainOf(const std::vector<int>& partner) const;
    Networks Join(const std::vector<int>& partner) const;
    int CostOf(const std::vector<int>& partner, int phase, const std::vector<SliderPlan>& plans,
               std::vector<SolutionMove>* moves) const;
    ElectroColorConfig* PhaseColor(size_t source, int phase) const;

    const ElectroColorsConfig& _colors;
    std::vector<Point> _points;
    std::vector<Tip> _tips;
    std::vector<Cable> _cables;
    std::vector<Source> _sources;
    std::vector<size_t> _switching;  // indices into _sources of the switching ones
    std::vector<Box> _boxes;
    std::vector<Slider> _sliders;  // those that carry a socket
    std::vector<SliderPlan> _plans;  // of the way being looked at
    Networks _permanent;
    std::vector<int> _initial;  // partner point of each point as the board starts
    uint64_t _phaseCount = 1;

    std::vector<int> _partner;
    SegmentSolveReport _report;
    int _bestCost = 0;
    float _bestStrain = 0.0f;
    std::vector<int> _bestPartner;
    std::vector<SliderPlan> _bestPlans;
    int _bestPhase = kNone;
};

void Search::Read(engine::Node& root, const CableConfig& cables) {
    std::unordered_map<const ElectroColorConnector*, int> connectorIndex;
    for (ElectroColorConnector* connector : root.GetComponentsInChildren<ElectroColorConnector>(true)) {
        connectorIndex.emplace(connector, int(connectorIndex.size()));
    }
    auto indexOf = [&](const ElectroColorConnector* connector) {
        auto it = connector ? connectorIndex.find(connector) : connectorIndex.end();
        return it == connectorIndex.end() ? kNone : it->second;
    };
    _permanent.parent.resize(connectorIndex.size());
    std::iota(_permanent.parent.begin(), _permanent.parent.end(), 0);
    for (ElectroColorHardConnector* hard : root.GetComponentsInChildren<ElectroColorHardConnector>(true)) {
        const auto& joined = hard->connectorsToHardConnect();
        for (size_t i = 1; i < joined.size(); ++i) {
            const int a = indexOf(joined[0]);
            const int b = indexOf(joined[i]);
            if (a != kNone && b != kNone) _permanent.Join(a, b);
        }
    }

    std::unordered_map<const AttachementPoint*, int> pointIndex;
    for (AttachementPoint* component : root.GetComponentsInChildren<AttachementPoint>(true)) {
        Point point;
        point.component = component;
        point.connector = indexOf(component->assosiatedConnector);
        point.male = component->IsMale();
        point.takesPlugs = component->CanPickUp() && !component->IsBlocked();
        const engine::Vec3 at = component->GetConnectPosition();
        point.slide = {at, at};
        if (auto* mover = component->GetComponentInParent<AttachementPointMover>()) {
            // The mover slides its node along its parent's forward axis between 0 and moveDistance.
            const engine::Node& moving = mover->node();
            const engine::Vec3 axis = moving.parent() ? engine::Vec3(moving.parent()->localToWorld() *
                                                                     engine::Vec4(0.0f, 0.0f, 1.0f, 0.0f))
                                                      : engine::Vec3(0.0f, 0.0f, 1.0f);
            const float now = moving.localPosition().z;
            point.slide = {at - axis * now, at + axis * (mover->moveDistance - now)};
        }
        pointIndex.emplace(component, int(_points.size()));
        _points.push_back(point);
    }

    std::unordered_map<const CableView*, int> cableIndex;
    for (CableView* cable : root.GetComponentsInChildren<CableView>(true)) {
        cableIndex.emplace(cable, int(_cables.size()));
        _cables.push_back({cables.GetStrechDistanceForCableType(cable->cableLengthType) * cable->stretchiness, {}});
    }
    _initial.assign(_points.size(), kNone);
    for (CableTipView* view : root.GetComponentsInChildren<CableTipView>(true)) {
        auto point = pointIndex.find(view->attachementPoint);
        if (point == pointIndex.end()) continue;
        Tip tip;
        tip.view = view;
        tip.point = point->second;
        auto cable = cableIndex.find(view->cable());
        tip.cable = cable == cableIndex.end() ? kNone : cable->second;
        tip.movable = view->attachementPoint->CanPickUp();
        const int index = int(_tips.size());
        _points[size_t(tip.point)].tip = index;
        if (tip.cable != kNone) _cables[size_t(tip.cable)].tips.push_back(index);
        if (auto* autoAttach = view->GetComponent<CableTipAutoAttachOnStart>()) {
            auto target = pointIndex.find(autoAttach->targetPoint);
            if (target != pointIndex.end() && _initial[size_t(target->second)] == kNone) {
                _initial[size_t(tip.point)] = target->second;
                _initial[size_t(target->second)] = tip.point;
            }
        }
        _tips.push_back(tip);
    }

    // Tips cable by cable, so the search settles a cable's two ends one after the other.
    std::vector<int> order(_tips.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return _tips[size_t(x)].cable < _tips[size_t(y)].cable; });
    std::vector<Tip> sorted;
    for (int index : order) sorted.push_back(_tips[size_t(index)]);
    _tips = std::move(sorted);
    for (Cable& cable : _cables) cable.tips.clear();
    for (size_t t = 0; t < _tips.size(); ++t) {
        _points[size_t(_tips[t].point)].tip = int(t);
        if (_tips[t].cable != kNone) _cables[size_t(_tips[t].cable)].tips.push_back(int(t));
    }
    for (Cable& cable : _cables) {
        cable.wholeOnly = cable.tips.size() == 2 && _tips[size_t(cable.tips[0])].movable && _tips[size_t(cable.tips[1])].movable;
    }

    std::vector<ElectroColorConfig*> distinct;
    auto count = [&](ElectroColorConfig* color) {
        if (color && std::find(distinct.begin(), distinct.end(), color) == distinct.end()) distinct.push_back(color);
    };
    for (ElectroColorSource* component : root.GetComponentsInChildren<ElectroColorSource>(true)) {
        Source source;
        source.component = component;
        source.connector = indexOf(component->baseConnector());
        auto* switcher = component->GetComponent<ElectroColorSourceSwitcher>();
        if (switcher && switcher->colors.size() > 1) {
            source.colors = switcher->colors;
            source.startsAnywhere = switcher->startAtRandomIndex;
            _switching.push_back(_sources.size());
            _phaseCount *= source.colors.size();
        } else if (component->output) {
            source.colors = {component->output};
        }
        for (ElectroColorConfig* color : source.colors) {
            count(color);
            if (color && color->id != "Black") source.powers = true;
        }
        _sources.push_back(source);
    }
    for (ElectroColorTarget* target : root.GetComponentsInChildren<ElectroColorTarget>(true)) {
        _boxes.push_back({indexOf(target->baseConnector()), target->expectedColor});
        count(target->expectedColor);
    }

    _report.cables = int(_cables.size());
    _report.tips = int(_tips.size());
    _report.sockets = int(_points.size() - _tips.size());
    _report.sources = int(_sources.size());
    _report.switchingSources = int(_switching.size());
    _report.boxes = int(_boxes.size());
    for (const ElectroColorConfig* color : distinct) _report.colors.push_back(color->id);
    _report.phases = _phaseCount;
    ReadSliders(root);
}

void Search::ReadSliders(engine::Node& root) {
    Networks atStart = Join(_initial);
    for (PoweredObstacleMoving* component : root.GetComponentsInChildren<PoweredObstacleMoving>(true)) {
        const engine::Node* moving = component->movingTransform;
        if (!moving) continue;
        Slider slider;
        slider.component = component;
        slider.travel = component->moveDistance;
        slider.restAt = component->OffsetAt(component->startingMoveTimer());
        auto* power = component->GetComponentInChildren<PoweredObstacleConnector>(true);
        const int index = int(_sliders.size());
        bool carries = false;
        for (Point& point : _points) {
            if (point.tip != kNone || point.slider != kNone) continue;
            bool riding = false;
            for (const engine::Node* at = &point.component->node(); at; at = at->parent()) {
                if (at == moving) riding = true;
            }
            if (!riding) continue;
            // The node slides along its parent's x axis.
            const engine::Vec3 axis = moving->parent() ? engine::Vec3(moving->parent()->localToWorld() *
                                                                      engine::Vec4(1.0f, 0.0f, 0.0f, 0.0f))
                                                       : engine::Vec3(1.0f, 0.0f, 0.0f);
            point.slider = index;
            point.along = axis;
            point.base = point.slide[0] - axis * moving->localPosition().x;
            point.slide = {point.base + axis * slider.restAt, point.base + axis * slider.restAt};
            carries = true;
        }
        if (!carries) continue;
        if (power && power->baseConnector()) {
            for (size_t p = 0; p < _points.size(); ++p) {
                if (_points[p].tip != kNone || _points[p].slider != kNone || _points[p].connector == kNone) continue;
                if (_points[p].component->assosiatedConnector != power->baseConnector()) continue;
                slider.powerPoint = int(p);
                slider.connector = _points[p].connector;
                break;
            }
        }
        if (slider.powerPoint != kNone) {
            slider.poweredAtStart = Powered(atStart, slider.connector);
            const int plugged = _initial[size_t(slider.powerPoint)];
            if (plugged != kNone && _points[size_t(plugged)].tip != kNone) slider.startTip = _points[size_t(plugged)].tip;
            // A free tip whose cable is powered at start runs the slider once plugged into its power.
            const Point& powerPoint = _points[size_t(slider.powerPoint)];
            for (size_t t = 0; t < _tips.size() && !slider.poweredAtStart; ++t) {
                const Tip& tip = _tips[t];
                const Point& own = _points[size_t(tip.point)];
                if (!tip.movable || tip.cable == kNone || _initial[size_t(tip.point)] != kNone || own.connector == kNone ||
                    own.male == powerPoint.male || !Powered(atStart, own.connector) || !powerPoint.takesPlugs) {
                    continue;
                }
                const Cable& cable = _cables[size_t(tip.cable)];
                if (cable.tips.size() != 2) continue;
                const int other = cable.tips[0] == int(t) ? cable.tips[1] : cable.tips[0];
                const int held = _initial[size_t(_tips[size_t(other)].point)];
                if (held == kNone || _points[size_t(held)].tip != kNone) continue;
                if (FarthestApart(_points[size_t(held)], powerPoint) > cable.reach) continue;
                slider.starters.push_back(int(t));
            }
        }
        _sliders.push_back(slider);
    }
    _plans.assign(_sliders.size(), SliderPlan{});
}

bool Search::Powered(Networks& networks, int connector) const {
    if (connector == kNone) return false;
    const int network = networks.Find(connector);
    for (const Source& source : _sources) {
        if (source.powers && source.connector != kNone && networks.Find(source.connector) == network) return true;
    }
    return false;
}

void Search::ApplyPlans() {
    for (Point& point : _points) {
        if (point.slider == kNone) continue;
        const Slider& slider = _sliders[size_t(point.slider)];
        const SliderPlan& plan = _plans[size_t(point.slider)];
        const float at = plan.mode == SliderMode::Stopped ? plan.stopAt : slider.restAt;
        point.slide = {point.base + point.along * at, point.base + point.along * at};
        if (plan.mode == SliderMode::Running) point.slide = {point.base, point.base + point.along * slider.travel};
    }
}

ElectroColorConfig* Search::PhaseColor(size_t source, int phase) const {
    const Source& s = _sources[source];
    if (s.colors.size() <= 1) return s.colors.empty() ? nullptr : s.colors.front();
    // Mixed radix over the switching sources, the first one fastest.
    uint64_t rest = uint64_t(phase);
    for (size_t index : _switching) {
        const uint64_t n = _sources[index].colors.size();
        if (index == source) return s.colors[size_t(rest % n)];
        rest /= n;
    }
    return nullptr;
}

int Search::SolvingPhase(const std::vector<int>& partner, bool restrictToStart) {
    Networks networks = Join(partner);
    std::vector<int> networkOfSource(_sources.size());
    for (size_t s = 0; s < _sources.size(); ++s) {
        networkOfSource[s] = _sources[s].connector == kNone ? kNone : networks.Find(_sources[s].connector);
    }
    std::vector<int> networkOfBox(_boxes.size());
    for (size_t b = 0; b < _boxes.size(); ++b) {
        networkOfBox[b] = _boxes[b].connector == kNone ? kNone : networks.Find(_boxes[b].connector);
    }
    for (uint64_t phase = 0; phase < _phaseCount; ++phase) {
        if (restrictToStart) {
            bool startPhase = true;
            for (size_t index : _switching) {
                const Source& s = _sources[index];
                const bool plugged = std::any_of(_points.begin(), _points.end(), [&](const Point& point) {
                    return point.connector == s.connector && partner[size_t(&point - _points.data())] != kNone;
                });
                if (plugged && !s.startsAnywhere && PhaseColor(index, int(phase)) != s.colors[size_t(s.startIndex)]) {
                    startPhase = false;
                }
            }
            if (!startPhase) continue;
        }
        ++_report.evaluations;
        bool allAchieved = true;
        for (size_t b = 0; b < _boxes.size() && allAchieved; ++b) {
            // The colours of the sources on the box's network, each once, in the sources' order;
            // five is enough to tell "four or more".
            std::array<ElectroColorConfig*, 5> arrived{};
            size_t n = 0;
            for (size_t s = 0; s < _sources.size() && n < arrived.size(); ++s) {
                if (networkOfBox[b] == kNone || networkOfSource[s] != networkOfBox[b]) continue;
                ElectroColorConfig* color = PhaseColor(s, int(phase));
                if (color && std::find(arrived.begin(), arrived.begin() + long(n), color) == arrived.begin() + long(n)) {
                    arrived[n++] = color;
                }
            }
            // Four or more colours keep whatever the box had before, which the plugs alone do not
            // tell; such a network does not count as giving the box its colour.
            const auto color = _colors.GetColorForArrivedColors({arrived.data(), n});
            allAchieved = color && *color == _boxes[b].expected;
        }
        if (allAchieved) return int(phase);
    }
    return kNone;
}

// With sliders that carry sockets, each is running if its power is on at the end; else it rests
// where it starts, or, if it can be run and stopped on the way, wherever along its travel the
// cables reach, which costs the moves of running and stopping it.
bool Search::WithinReach() {
    if (_sliders.empty()) return RunsWithinReach();
    Networks networks = Join(_partner);
    std::vector<size_t> open;  // sliders that may rest or stop
    for (size_t i = 0; i < _sliders.size(); ++i) {
        const Slider& slider = _sliders[i];
        SliderPlan& plan = _plans[i];
        plan = SliderPlan{};
        if (Powered(networks, slider.connector)) {
            plan.mode = SliderMode::Running;
            continue;
        }
        if (slider.poweredAtStart) {
            // It runs from the start; the tip in its power, taken out in time, stops it.
            const bool timed = slider.startTip != kNone && _tips[size_t(slider.startTip)].movable &&
                               _partner[size_t(_tips[size_t(slider.startTip)].point)] != slider.powerPoint;
            plan.mode = timed ? SliderMode::Stopped : SliderMode::Running;
            plan.tip = timed ? slider.startTip : kNone;
            if (timed) open.push_back(i);
            continue;
        }
        for (int t : slider.starters) {
            const int to = _partner[size_t(_tips[size_t(t)].point)];
            if (to != kNone && to != slider.powerPoint) {
                plan.tip = t;
                break;
            }
        }
        if (plan.tip != kNone) open.push_back(i);
    }
    if (open.empty() || open.size() > 2) {
        ApplyPlans();
        return RunsWithinReach();
    }
    // Every choice for the open sliders: resting (where allowed) or stopped at one of the steps.
    // The fewest stops win, then the slackest cables.
    const int choices = kStopSteps + 2;
    const int combos = open.size() == 1 ? choices : choices * choices;
    std::vector<SliderPlan> best;
    int bestStops = 0;
    float bestStrain = 0.0f;
    for (int combo = 0; combo < combos; ++combo) {
        int stops = 0;
        bool allowed = true;
        for (size_t k = 0; k < open.size(); ++k) {
            const int choice = k == 0 ? combo % choices : combo / choices;
            const Slider& slider = _sliders[open[k]];
            SliderPlan& plan = _plans[open[k]];
            if (choice == 0) {
                plan.mode = SliderMode::Rest;
                allowed = allowed && !slider.poweredAtStart;
            } else {
                plan.mode = SliderMode::Stopped;
                plan.stopAt = slider.travel * float(choice - 1) / float(kStopSteps);
                ++stops;
            }
        }
        if (!allowed) continue;
        ApplyPlans();
        if (!RunsWithinReach()) continue;
        const float strain = StrainOf(_partner);
        if (best.empty() || stops < bestStops || (stops == bestStops && strain < bestStrain)) {
            best = _plans;
            bestStops = stops;
            bestStrain = strain;
        }
    }
    if (best.empty()) return false;
    _plans = std::move(best);
    ApplyPlans();
    return true;
}

// Every point's partner walked from each fixed point: a run of cables ending in another fixed
// point must span the distance between them.
bool Search::RunsWithinReach() const {
    for (size_t f = 0; f < _points.size(); ++f) {
        if (_points[f].tip != kNone || _partner[f] == kNone) continue;
        float reach = 0.0f;
        int at = _partner[f];
        for (size_t guard = 0; guard <= _tips.size(); ++guard) {
            const Tip& tip = _tips[size_t(_points[size_t(at)].tip)];
            if (tip.cable == kNone) break;
            const Cable& cable = _cables[size_t(tip.cable)];
            if (cable.tips.size() != 2) break;
            reach += cable.reach;
            const int otherTip = cable.tips[0] == _points[size_t(at)].tip ? cable.tips[1] : cable.tips[0];
            const int next = _partner[size_t(_tips[size_t(otherTip)].point)];
            if (next == kNone) break;
            if (_points[size_t(next)].tip == kNone) {
                if (FarthestApart(_points[f], _points[size_t(next)]) > reach) return false;
                break;
            }
            at = next;
        }
    }
    return true;
}

// Tips come cable by cable. A cable counts as plugged in with both tips or not at all: one tip in
// a socket and the other loose carries no power, so such a way differs from leaving the cable
// alone only in the socket it takes. And a cable whose tips are alike is the same plugged either
// way round, so only one order of its two points is tried.
void Search::Assign(size_t tipIndex) {
    if (_report.assignments >= SegmentSolver::kMaxAssignments) return;
    if (tipIndex == _tips.size()) {
        ++_report.assignments;
        if (!WithinReach()) return;
        const int phase = SolvingPhase(_partner, false);
        if (phase != kNone) Consider(phase);
        return;
    }
    const Tip& tip = _tips[tipIndex];
    const int self = tip.point;
    const bool whole = tip.cable != kNone && _cables[size_t(tip.cable)].wholeOnly;
    const bool second = whole && tipIndex > 0 && _tips[tipIndex - 1].cable == tip.cable;
    const int first = second ? _tips[tipIndex - 1].point : kNone;
    const int firstPartner = second ? _partner[size_t(first)] : kNone;
    if (_partner[size_t(self)] != kNone) {
        // An earlier tip is plugged into this one.
        if (!second || firstPartner != kNone) Assign(tipIndex + 1);
        return;
    }
    if (!tip.movable) {
        // It stays as it starts: plugged where it is put at start, or free.
        const int start = _initial[size_t(self)];
        if (start != kNone && _partner[size_t(start)] == kNone) {
            _partner[size_t(self)] = start;
            _partner[size_t(start)] = self;
            Assign(tipIndex + 1);
            _partner[size_t(self)] = _partner[size_t(start)] = kNone;
        } else if (start == kNone) {
            Assign(tipIndex + 1);
        }
        return;
    }
    if (!second || firstPartner == kNone) {
        Assign(tipIndex + 1);  // left free
        if (second) return;    // its other tip is free too
    }
    const bool firstFixed = firstPartner != kNone && _points[size_t(firstPartner)].tip == kNone;
    for (size_t q = 0; q < _points.size(); ++q) {
        const Point& point = _points[q];
        if (_partner[q] != kNone || int(q) == self || point.male == _points[size_t(self)].male) continue;
        if (!point.takesPlugs && _initial[q] != self) continue;
        if (point.tip != kNone) {
            // Tips before this one are settled; one on the same cable is switched off while dragged.
            const Tip& other = _tips[size_t(point.tip)];
            if (size_t(point.tip) < tipIndex || other.cable == tip.cable || !other.movable) continue;
        } else if (firstFixed) {
            // Both ends on one network change nothing; the other order of the two is the same way.
            const Point& firstPoint = _points[size_t(firstPartner)];
            if (point.connector != kNone && firstPoint.connector != kNone &&
                _permanent.Find(point.connector) == _permanent.Find(firstPoint.connector)) {
                continue;
            }
            const bool alike = _points[size_t(first)].male == _points[size_t(self)].male && point.takesPlugs &&
                               firstPoint.takesPlugs;
            if (alike && int(q) < firstPartner) continue;
            // A socket on a slider may come nearer: the whole way is measured at the end.
            const bool riding = point.slider != kNone || firstPoint.slider != kNone;
            if (!riding && FarthestApart(point, firstPoint) > _cables[size_t(tip.cable)].reach) continue;
        }
        _partner[size_t(self)] = int(q);
        _partner[q] = self;
        Assign(tipIndex + 1);
        _partner[size_t(self)] = _partner[q] = kNone;
    }
}

void Search::Consider(int phase) {
    ++_report.solutions;
    std::vector<int> played = Played(_partner);
    const int cost = CostOf(played, phase, _plans, nullptr);
    const float strain = StrainOf(played);
    if (_bestPhase == kNone || cost < _bestCost || (cost == _bestCost && strain < _bestStrain)) {
        _bestCost = cost;
        _bestStrain = strain;
        _bestPartner = std::move(played);
        _bestPlans = _plans;
        _bestPhase = phase;
    }
}

// How far the cables plugged between fixed points are pulled, each as a share of its reach: of
// two ways with as many moves, the one with slacker cables is played.
float Search::StrainOf(const std::vector<int>& partner) const {
    float strain = 0.0f;
    for (const Cable& cable : _cables) {
        if (cable.tips.size() != 2 || cable.reach <= 0.0f) continue;
        const int a = partner[size_t(_tips[size_t(cable.tips[0])].point)];
        const int b = partner[size_t(_tips[size_t(cable.tips[1])].point)];
        if (a == kNone || b == kNone || _points[size_t(a)].tip != kNone || _points[size_t(b)].tip != kNone) continue;
        strain += FarthestApart(_points[size_t(a)], _points[size_t(b)]) / cable.reach;
    }
    return strain;
}

// The way the search found, as a player would leave it: each cable the way round that moves the
// fewest tips, and the cables it leaves alone as they start, where their sockets are still free.
std::vector<int> Search::Played(const std::vector<int>& found) const {
    std::vector<int> played = found;
    auto plug = [&](int a, int b) {
        played[size_t(a)] = b;
        played[size_t(b)] = a;
    };
    for (const Cable& cable : _cables) {
        if (!cable.wholeOnly) continue;
        const int a = _tips[size_t(cable.tips[0])].point;
        const int b = _tips[size_t(cable.tips[1])].point;
        const int pa = played[size_t(a)];
        const int pb = played[size_t(b)];
        if (pa == kNone || pb == kNone || _points[size_t(pa)].tip != kNone || _points[size_t(pb)].tip != kNone) continue;
        const bool alike = _points[size_t(a)].male == _points[size_t(b)].male && _points[size_t(pa)].takesPlugs &&
                           _points[size_t(pb)].takesPlugs;
        const int asFound = int(pa != _initial[size_t(a)]) + int(pb != _initial[size_t(b)]);
        const int swapped = int(pb != _initial[size_t(a)]) + int(pa != _initial[size_t(b)]);
        if (alike && swapped < asFound) {
            plug(a, pb);
            plug(b, pa);
        }
    }
    for (const Cable& cable : _cables) {
        if (!cable.wholeOnly) continue;
        const int a = _tips[size_t(cable.tips[0])].point;
        const int b = _tips[size_t(cable.tips[1])].point;
        if (played[size_t(a)] != kNone || played[size_t(b)] != kNone) continue;
        for (int self : {a, b}) {
            const int start = _initial[size_t(self)];
            if (start != kNone && played[size_t(start)] == kNone) plug(self, start);
        }
    }
    return played;
}

Networks Search::Join(const std::vector<int>& partner) const {
    Networks networks = _permanent;
    for (size_t p = 0; p < _points.size(); ++p) {
        const int q = partner[p];
        if (q > int(p) && _points[p].connector != kNone && _points[size_t(q)].connector != kNone) {
            networks.Join(_points[p].connector, _points[size_t(q)].connector);
        }
    }
    return networks;
}

// Moves from the board's start to partner: a tip that ends elsewhere than it starts is one move;
// a switching source that must change its colour while plugged is taken out and put back.
// With moves, also lists them in an order that finds every point free when its tip comes.
int Search::CostOf(const std::vector<int>& partner, int phase, const std::vector<SliderPlan>& plans,
                   std::vector<SolutionMove>* moves) const {
    struct Pending {
        int tip;
        int point;
        int stops = kNone;  // the slider this move stops
    };
    std::vector<Pending> pending;
    int cost = 0;
    for (size_t t = 0; t < _tips.size(); ++t) {
        const int self = _tips[t].point;
        const int now = partner[size_t(self)];
        if (now == _initial[size_t(self)]) continue;
        if (now == kNone) {
            cost += kDropCost;
            continue;
        }
        const int otherTip = _points[size_t(now)].tip;
        if (otherTip != kNone) {
            if (otherTip < int(t)) continue;  // the pair is counted once
            // Drag the tip that was free onto the other one; two plugged tips need a drop first.
            if (_initial[size_t(now)] == kNone) {
                pending.push_back({int(t), now});
            } else if (_initial[size_t(self)] == kNone) {
                pending.push_back({otherTip, self});
            } else {
                cost += kDropCost;
                pending.push_back({int(t), now});
            }
        } else {
            pending.push_back({int(t), now});
        }
        ++cost;
    }
    // Switching sources whose colour must be caught: the first plug into one of their points waits
    // for the colour; one that stays plugged from the start is plugged again.
    std::vector<std::pair<size_t, int>> waits;  // source, point
    Networks networks = Join(partner);
    for (size_t index : _switching) {
        const Source& s = _sources[index];
        if (s.connector == kNone) continue;
        const int network = networks.Find(s.connector);
        const bool feedsABox = std::any_of(_boxes.begin(), _boxes.end(), [&](const Box& box) {
            return box.connector != kNone && networks.Find(box.connector) == network;
        });
        if (!feedsABox) continue;
        ElectroColorConfig* wanted = PhaseColor(index, phase);
        int plugged = kNone;
        bool pluggedAtStart = false;
        for (size_t p = 0; p < _points.size(); ++p) {
            if (_points[p].connector != s.connector || partner[p] == kNone) continue;
            plugged = int(p);
            pluggedAtStart = partner[p] == _initial[p];
        }
        if (plugged == kNone) continue;
        if (pluggedAtStart && !s.startsAnywhere && wanted == s.colors[size_t(s.startIndex)]) continue;
        waits.push_back({index, plugged});
        if (pluggedAtStart) {
            const int tipPoint = partner[size_t(plugged)];
            const int tip = _points[size_t(plugged)].tip != kNone ? _points[size_t(plugged)].tip
                                                                  : _points[size_t(tipPoint)].tip;
            const int into = _points[size_t(plugged)].tip != kNone ? tipPoint : plugged;
            pending.insert(pending.begin(), {tip, into});
            ++cost;
        }
    }
    // Sliders stopped on the way: the tip that runs one goes into its power first, unless it runs
    // from the start, and its next move, timed, stops it where its sockets are wanted.
    std::vector<Pending> first;
    for (size_t i = 0; i < plans.size(); ++i) {
        if (plans[i].mode != SliderMode::Stopped) continue;
        auto it = std::find_if(pending.begin(), pending.end(), [&](const Pending& m) { return m.tip == plans[i].tip; });
        if (it == pending.end()) {
            cost += kDropCost;
            continue;
        }
        Pending stop = *it;
        stop.stops = int(i);
        pending.erase(it);
        if (!_sliders[i].poweredAtStart) {
            first.push_back({plans[i].tip, _sliders[i].powerPoint});
            ++cost;
        }
        first.push_back(stop);
    }
    pending.insert(pending.begin(), first.begin(), first.end());
    if (!moves) return cost;

    moves->clear();
    std::vector<bool> stopped(plans.size(), false);
    std::vector<int> current = _initial;
    while (!pending.empty()) {
        auto ready = std::find_if(pending.begin(), pending.end(), [&](const Pending& m) {
            const int self = _tips[size_t(m.tip)].point;
            return current[size_t(m.point)] == kNone || current[size_t(m.point)] == self;
        });
        if (ready == pending.end()) {
            moves->clear();  // every remaining point is taken: the moves form a ring
            return cost + kDropCost;
        }
        const int self = _tips[size_t(ready->tip)].point;
        if (current[size_t(self)] != kNone) current[size_t(current[size_t(self)])] = kNone;
        current[size_t(self)] = ready->point;
        current[size_t(ready->point)] = self;
        SolutionMove move;
        move.tip = _tips[size_t(ready->tip)].view;
        move.socket = _points[size_t(ready->point)].component;
        if (ready->stops != kNone) {
            move.stopSlider = _sliders[size_t(ready->stops)].component;
            move.stopAt = plans[size_t(ready->stops)].stopAt;
            stopped[size_t(ready->stops)] = true;
        }
        // A socket on a slider that is to stop takes its tip only after the stop.
        const int riding = _points[size_t(ready->point)].slider;
        if (riding != kNone && plans[size_t(riding)].mode == SliderMode::Stopped && !stopped[size_t(riding)]) {
            cost += kDropCost;
        }
        for (auto it = waits.begin(); it != waits.end(); ++it) {
            const Source& s = _sources[it->first];
            const bool intoSource = _points[size_t(ready->point)].connector == s.connector ||
                                    _points[size_t(self)].connector == s.connector;
            if (intoSource) {
                move.waitForSource = s.component;
                move.waitForColor = PhaseColor(it->first, phase);
                waits.erase(it);
                break;
            }
        }
        moves->push_back(move);
        pending.erase(ready);
    }
    return cost;
}

SegmentSolveReport Search::Run() {
    _report.solvedAtStart = SolvingPhase(_initial, true) != kNone;
    _report.evaluations = 0;
    _partner.assign(_points.size(), kNone);
    Assign(0);
    _report.searchStopped = _report.assignments >= SegmentSolver::kMaxAssignments;
    if (_bestPhase != kNone) {
        _report.shortestMoves = CostOf(_bestPartner, _bestPhase, _bestPlans, &_report.moves);
    }
    return _report;
}

}  // namespace

SegmentSolveReport SegmentSolver::Solve(engine::Node& root) const {
    SegmentSolveReport report = Search(root, _cables, _colors).Run();
    const LaserSafety lasers(root);
    report.laserBeams = int(lasers.beamCount());
    if (report.laserBeams == 0) return report;
    if (auto* recorded = root.GetComponent<SegmentSolution>(); recorded && !recorded->moves.empty()) {
        report.recordedUnsafeMove = lasers.FirstUnsafeMove(recorded->moves);
    }
    // A slider's run and stop keep their order, so their moves are only checked.
    const bool timed = std::any_of(report.moves.begin(), report.moves.end(),
                                   [](const SolutionMove& move) { return move.stopSlider != nullptr; });
    if (timed) report.shortestSafe = !lasers.FirstUnsafeMove(report.moves);
    else if (auto safe = lasers.SafeOrder(report.moves)) report.moves = std::move(*safe);
    else report.shortestSafe = false;
    return report;
}

}  // namespace wirecity
