/*
 * Plays the game by injecting pointer events. Event handlers leave flags and countdowns behind,
 * and Tick acts on them in a fixed order: the end of the run first, then claims, continue and
 * start requests, then the current move. A move passes through Settle, Press, Drag, Hover and
 * AwaitPlug, and the game's own events (socket chosen, tip released, tip attached, colour
 * switched) tell PlayMove when to go on. Retry repeats or skips a move, and ResetSegment replays
 * the board or ends the run. The quit, continue, start and claim countdowns are idle while
 * negative.
 */
#include "game/levels/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/app/script.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "game/cables/attachement_point.h"
#include "game/cables/attachement_points_controller.h"
#include "game/cables/cable_config.h"
#include "game/cables/cable_tip_view.h"
#include "game/cities/cities_controller.h"
#include "game/colors/electro_color_source.h"
#include "game/colors/electro_color_source_switcher.h"
#include "game/colors/electro_colors_config.h"
#include "game/flow/continue_button.h"
#include "game/flow/reset_buttons.h"
#include "game/levels/segment_solver.h"
#include "game/flow/segment_view.h"
#include "game/flow/segments_controller.h"
#include "game/flow/stages_controller.h"
#include "game/flow/start_game_button.h"
#include "game/input/input_controller.h"
#include "game/obstacles/powered_obstacle_moving.h"
#include "game/ui/city_finished_window.h"
#include "game/ui/parcel_finished_window.h"

namespace wirecity {

namespace {

// Timings of the player the autoplay stands in for, in seconds.
constexpr float kSettleTime = 1.2f;       // after a segment starts: the tips plug in, the camera arrives
// Also the pause before a failed move is tried again, since NextMove sets it in both cases.
constexpr float kBetweenMoves = 0.4f;
constexpr float kPressTime = 0.1f;
constexpr float kFingerSpeed = 900.0f;    // pixels per second
constexpr float kHoverTimeout = 4.0f;
constexpr float kColorWaitTimeout = 12.0f;
// Counted from the release; a tip not attached to its socket by then sends the move through Retry.
constexpr float kPlugTimeout = 2.0f;
// A tip that stops a slider is taken when the slider would coast to its mark: the power goes
// about this long after the finger comes down, and the mark may be missed by this share of the
// travel. A slider that never comes by is given up after the timeout.
constexpr float kStopLead = 0.13f;
constexpr float kStopTolerance = 0.05f;
constexpr float kStopTimeout = 20.0f;
// The third failure skips the move instead of ending the run, so the rest of the board is still
// played.
constexpr int kTriesPerMove = 3;
// A board done by its moves finishes a second after its last recalculation. One that does not,
// because a cable came out of its socket on the way, is reset and played again.
constexpr float kFinishTimeout = 3.0f;
// A board is thus played up to three times: once as it comes and once after each reset.
constexpr int kResetsPerSegment = 2;
const engine::Vec3 kHoldBack{0.0f, 0.0f, -2.0f};  // world units towards the viewer
constexpr float kContinueDelay = 1.0f;
constexpr float kStartDelay = 0.5f;
constexpr float kClaimDelay = 0.2f;
constexpr float kQuitDelay = 0.5f;
constexpr float kButtonRetry = 0.25f;  // a window may still refuse taps just after it opens
constexpr float kButtonPatience = 3.0f;  // then the request goes out without its button

}  // namespace

// The handlers are subscribed even when play is false, because the stage limit counts a person's
// wins too. Those that begin claims, starts or moves check _play themselves.
Autoplay::Autoplay(bool play, std::optional<int> stageLimit, std::function<void(int)> quit,
                   std::function<engine::Scene*()> currentScene)
    : _play(play), _stageLimit(stageLimit), _quit(std::move(quit)), _currentScene(std::move(currentScene)) {
    SegmentsController::SegmentStarted.Subscribe<&Autoplay::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Subscribe<&Autoplay::OnSegmentFinished>(this);
    SegmentsController::SegmentsSpawned.Subscribe<&Autoplay::OnSegmentsSpawned>(this);
    StagesController::RequestStageSpawn.Subscribe<&Autoplay::OnStageSpawnRequested>(this);
    StagesController::StageStarted.Subscribe<&Autoplay::OnStageStarted>(this);
    StagesController::StageFinished.Subscribe<&Autoplay::OnStageFinished>(this);
    AttachementPointsController::ClosestAttachementPointChanged.Subscribe<&Autoplay::OnClosestAttachementPointChanged>(this);
    InputController::CableReleased.Subscribe<&Autoplay::OnCableReleased>(this);
    AttachementPoint::Attached.Subscribe<&Autoplay::OnAttached>(this);
    ElectroColorSourceSwitcher::ColorSwitched.Subscribe<&Autoplay::OnColorSwitched>(this);
    ContinueButton::RequestNextStage.Subscribe<&Autoplay::OnNextStageRequested>(this);
    StartGameButton::RequestGameStart.Subscribe<&Autoplay::OnGameStartRequested>(this);
    CitiesController::ParcelComplete.Subscribe<&Autoplay::OnParcelComplete>(this);
    CitiesController::CityComplete.Subscribe<&Autoplay::OnCityComplete>(this);
    CitiesController::ParcelClaimed.Subscribe<&Autoplay::OnParcelClaimed>(this);
    CitiesController::CityClaimed.Subscribe<&Autoplay::OnCityClaimed>(this);
}

// Mirrors the constructor's list pair by pair. The events are static and do not depend on this
// object's lifetime, so a handler left subscribed would be called on a destroyed object; one added
// above has to be added here too.
Autoplay::~Autoplay() {
    SegmentsController::SegmentStarted.Unsubscribe<&Autoplay::OnSegmentStarted>(this);
    SegmentsController::SegmentFinished.Unsubscribe<&Autoplay::OnSegmentFinished>(this);
    SegmentsController::SegmentsSpawned.Unsubscribe<&Autoplay::OnSegmentsSpawned>(this);
    StagesController::RequestStageSpawn.Unsubscribe<&Autoplay::OnStageSpawnRequested>(this);
    StagesController::StageStarted.Unsubscribe<&Autoplay::OnStageStarted>(this);
    StagesController::StageFinished.Unsubscribe<&Autoplay::OnStageFinished>(this);
    AttachementPointsController::ClosestAttachementPointChanged.Unsubscribe<&Autoplay::OnClosestAttachementPointChanged>(this);
    InputController::CableReleased.Unsubscribe<&Autoplay::OnCableReleased>(this);
    AttachementPoint::Attached.Unsubscribe<&Autoplay::OnAttached>(this);
    ElectroColorSourceSwitcher::ColorSwitched.Unsubscribe<&Autoplay::OnColorSwitched>(this);
    ContinueButton::RequestNextStage.Unsubscribe<&Autoplay::OnNextStageRequested>(this);
    StartGameButton::RequestGameStart.Unsubscribe<&Autoplay::OnGameStartRequested>(this);
    CitiesController::ParcelComplete.Unsubscribe<&Autoplay::OnParcelComplete>(this);
    CitiesController::CityComplete.Unsubscribe<&Autoplay::OnCityComplete>(this);
    CitiesController::ParcelClaimed.Unsubscribe<&Autoplay::OnParcelClaimed>(this);
    CitiesController::CityClaimed.Unsubscribe<&Autoplay::OnCityClaimed>(this);
}

// Goes through the components in the scene's order and taps the first T whose node is active and
// whose Button is interactable and has a screen position. True means that a tap was injected, not
// that the button acted on it, so Tick and AskForClaim keep their request open until the matching
// event clears it.
template <class T>
bool Autoplay::PressButton(bool plainClaim) {
    engine::Scene* scene = _currentScene ? _currentScene() : nullptr;
    if (!scene) return false;
    for (engine::Component* c : scene->components()) {
        auto* found = dynamic_cast<T*>(c);
        if (!found || !c->node().activeInHierarchy()) continue;
        // Lets one template serve buttons with and without a multiplied field: for a type that
        // lacks it, the check is dropped at compile time.
        if constexpr (requires { found->multiplied; }) {
            if (plainClaim && found->multiplied) continue;
        }
        auto* button = c->node().GetComponent<engine::Button>();
        engine::Vec2 at{0.0f};
        if (!button || !button->IsInteractable() || !engine::ScreenPositionOf(c->node(), at)) continue;
        // A tap the interface takes in its own turn of the frame, as a finger's would be.
        engine::Input::InjectPointer(engine::PointerPhase::Began, at);
        engine::Input::InjectPointer(engine::PointerPhase::Ended, at);
        return true;
    }
    return false;
}

void Autoplay::OnParcelComplete(ParcelView*) {
    if (!_play) return;
    _claimTimer = kClaimDelay;
    _claimingCity = false;
}

// When a city completes right after its parcel, the single claim slot passes to the city and the
// delay starts afresh. OnParcelClaimed then ignores the parcel's event, so it cannot close the
// city's request.
void Autoplay::OnCityComplete(int) {
    if (!_play) return;
    _claimTimer = kClaimDelay;
    _claimingCity = true;
}

void Autoplay::OnParcelClaimed(ParcelView*, bool) {
    if (_claimingCity) return;
    // Clearing both the flag and the countdown means that a claim made by hand during the delay
    // also cancels the request.
    _claimAsked = false;
    _claimTimer = -1.0f;
}

void Autoplay::OnCityClaimed(int, bool) {
    if (!_claimingCity) return;
    _claimAsked = false;
    _claimTimer = -1.0f;
}

void Autoplay::AskForClaim(float dt) {
    if (_claimTimer >= 0.0f) {
        _claimTimer -= dt;
        // The drop below zero is seen once per countdown, since the outer test fails from the next
        // tick on.
        if (_claimTimer < 0.0f) {
            _claimAsked = true;
            _claimAskedFor = 0.0f;
        }
    }
    if (!_claimAsked) return;
    const bool firstTry = _claimAskedFor == 0.0f;
    const float before = _claimAskedFor;
    _claimAskedFor += dt;
    // Tries again when the elapsed time crosses a multiple of kButtonRetry: going from 0.24 to
    // 0.26 s lifts the floor from 0 to 1 and presses, going from 0.26 to 0.28 s does not. The pace
    // so stays the same at different frame rates.
    const bool retry = firstTry || std::floor(_claimAskedFor / kButtonRetry) > std::floor(before / kButtonRetry);
    if (retry) {
        if (_claimingCity) PressButton<CityClaimButton>(true);
        else PressButton<ParcelClaimButton>(true);
    }
    // A claim with no button on the screen waits out the full patience before it is raised
    // directly, unlike the continue and start requests, which do so on their first try. The flag
    // is read again in case the press above has already closed the request.
    if (_claimAsked && _claimAskedFor > kButtonPatience) {
        if (_claimingCity) CityClaimButton::ClaimCityRequested.Raise(false);
        else ParcelClaimButton::ClaimCityRequested.Raise(false);
    }
}

// Runs whether the button, Tick or a person raised the request, so a request already granted is
// not sent again.
void Autoplay::OnNextStageRequested() {
    _continueAsked = false;
    _continueTimer = -1.0f;
}

void Autoplay::OnGameStartRequested() {
    _startAsked = false;
    _startTimer = -1.0f;
}

void Autoplay::OnSegmentStarted(SegmentView* segment, int) {
    _moves.clear();
    _moveIndex = 0;
    _tries = 0;
    _resets = 0;
    // Idle comes before the early return, so without play or without a segment nothing of the last
    // board goes on.
    _step = Step::Idle;
    if (!_play || !segment) return;
    if (auto* solution = segment->GetComponent<SegmentSolution>()) _moves = solution->moves;
    // The solver is the fallback both when the segment has no SegmentSolution and when its list is
    // empty.
    if (_moves.empty()) _moves = SolvedMoves(*segment);
    if (_moves.empty()) {
        // Unless it finishes by itself, it is reset and in the end given up like any unwinnable board.
        engine::Log::Warning("Autoplay: segment \"" + segment->node().Path() + "\" has no solution to play");
        _step = Step::AwaitFinish;
        _timer = 0.0f;
        return;
    }
    _step = Step::Settle;
    _timer = kSettleTime;
}

// Lifts the finger if it is still down in a drag or hover, since a board can finish before its
// moves run out and the held pointer would carry over into what follows. OnSegmentsSpawned calls
// this with null and -1, so the arguments must stay unused.
void Autoplay::OnSegmentFinished(SegmentView*, int) {
    if (_step == Step::Drag || _step == Step::Hover) {
        engine::Input::InjectPointer(engine::PointerPhase::Ended, engine::Input::pointerPosition());
    }
    _moves.clear();
    _step = Step::Idle;
}

// The moves point at tips and sockets of the old boards, so they are dropped as soon as new boards
// replace them.
void Autoplay::OnSegmentsSpawned(const std::vector<SegmentView*>&) { OnSegmentFinished(nullptr, -1); }

void Autoplay::OnStageSpawnRequested(int stageId, StageConfig* stageConfig) {
    // The id is widened before 1 is added, so the largest int does not overflow. Id 4 reads "stage
    // 5", followed by the resource path in brackets when there is one.
    _stageName = "stage " + std::to_string(int64_t{stageId} + 1) +
                 (stageConfig && !stageConfig->resourcePath().empty() ? " (" + stageConfig->resourcePath() + ")" : "");
    if (_play) _startTimer = kStartDelay;
}

void Autoplay::OnStageStarted(int) {
    _startTimer = -1.0f;
    _startAsked = false;
}

// A lost stage leads to a continue request just as a won one does, but does not count towards the
// limit. At the limit the continue countdown is cancelled and the quit countdown runs instead.
void Autoplay::OnStageFinished(int, bool success) {
    if (success) ++_stagesWon;
    if (_stageLimit && _stagesWon >= *_stageLimit) {
        engine::Log::Info("Autoplay: " + std::to_string(_stagesWon) + " stages won, ending the run");
        _quitTimer = kQuitDelay;
        _continueTimer = -1.0f;
        return;
    }
    if (_play) _continueTimer = kContinueDelay;
}

void Autoplay::OnClosestAttachementPointChanged(AttachementPoint* point) { _chosen = point; }

// Releases of other cables are ignored; Hover waits for this flag in moves that end by resting.
void Autoplay::OnCableReleased(CableTipView* tip) {
    if (_moveIndex < _moves.size() && tip == _moves[_moveIndex].tip) _released = true;
}

// The socket alone is not enough: what it is connected to must be this move's tip, or another
// cable plugged in there would pass for success.
void Autoplay::OnAttached(AttachementPoint* point) {
    if (_moveIndex >= _moves.size()) return;
    const SolutionMove& move = _moves[_moveIndex];
    if (point == move.socket && move.tip && move.socket->GetAttachementPointConnectedTo() == move.tip->attachementPoint) {
        _plugged = true;
    }
}

// The event does not say which source switched, so the awaited source's output is compared
// instead. The flag then holds until the next Press clears it.
void Autoplay::OnColorSwitched() {
    if (_moveIndex >= _moves.size()) return;
    const SolutionMove& move = _moves[_moveIndex];
    if (move.waitForSource && move.waitForSource->output == move.waitForColor) _switchedToWanted = true;
}

// A board without a recorded solution is played by the solver's shortest one.
std::vector<SolutionMove> Autoplay::SolvedMoves(SegmentView& segment) const {
    engine::Scene* scene = _currentScene ? _currentScene() : nullptr;
    auto* cables = scene ? scene->container().Resolve<CableConfig>() : nullptr;
    auto* colors = scene ? scene->container().Resolve<ElectroColorsConfig>() : nullptr;
    if (!cables || !colors) return {};
    return SegmentSolver(*cables, *colors).Solve(segment.node()).moves;
}

// Empty without a scene or a main camera. Press and Drag then stay in their step and ask again on
// the next tick.
std::optional<engine::Vec2> Autoplay::ScreenOf(const engine::Vec3& world) const {
    engine::Scene* scene = _currentScene ? _currentScene() : nullptr;
    engine::Camera* camera = scene ? engine::Camera::Main(*scene) : nullptr;
    if (!camera) return std::nullopt;
    return engine::Vec2(camera->WorldToScreenPoint(world));
}

void Autoplay::Tick(float dt) {
    // While this countdown runs nothing below is reached, so no further tap or move is injected
    // once the end is decided.
    if (_quitTimer >= 0.0f) {
        _quitTimer -= dt;
        if (_quitTimer < 0.0f && _quit) _quit(_quitStatus);
        return;
    }
    // The continue and start requests go through their buttons where the screens have them.
    if (_continueTimer >= 0.0f) {
        _continueTimer -= dt;
        if (_continueTimer < 0.0f) {
            _continueAsked = true;
            _askedFor = 0.0f;
        }
    }
    if (_startTimer >= 0.0f) {
        _startTimer -= dt;
        if (_startTimer < 0.0f) {
            _startAsked = true;
            _askedFor = 0.0f;
        }
    }
    AskForClaim(dt);
    // The start waits for a pending claim, whose window lies over the menu.
    if (_continueAsked || (_startAsked && !_claimAsked && _claimTimer < 0.0f)) {
        const bool firstTry = _askedFor == 0.0f;
        const float before = _askedFor;
        _askedFor += dt;
        const bool retry = firstTry || std::floor(_askedFor / kButtonRetry) > std::floor(before / kButtonRetry);
        // If the first try finds no button, the request is raised at once. Later misses only wait
        // for the next try, or for the patience to run out. Raising it calls OnNextStageRequested,
        // which clears the flag.
        if (_continueAsked && retry && !PressButton<ContinueButton>() && firstTry) {
            ContinueButton::RequestNextStage.Raise();
        } else if (_continueAsked && _askedFor > kButtonPatience) {
            ContinueButton::RequestNextStage.Raise();
        }
        // Same scheme on the same clock, which goes back to zero when either request opens.
        if (_startAsked && retry && !PressButton<StartGameButton>() && firstTry) {
            StartGameButton::RequestGameStart.Raise();
        } else if (_startAsked && _askedFor > kButtonPatience) {
            StartGameButton::RequestGameStart.Raise();
        }
    }
    if (_play) PlayMove(dt);
}

// The finger is lifted first, so the next Press starts with the pointer up. Failures one and two
// repeat the move, the third goes on to the next one.
void Autoplay::Retry() {
    engine::Input::InjectPointer(engine::PointerPhase::Ended, engine::Input::pointerPosition());
    if (++_tries >= kTriesPerMove) {
        engine::Log::Warning("Autoplay: gave up on move " + std::to_string(_moveIndex));
        _tries = 0;
        ++_moveIndex;
    }
    NextMove();
}

// _timer changes its sense with the step: Settle counts it down from kBetweenMoves, AwaitFinish
// counts it up from zero to kFinishTimeout.
void Autoplay::NextMove() {
    _step = _moveIndex < _moves.size() ? Step::Settle : Step::AwaitFinish;
    _timer = _moveIndex < _moves.size() ? kBetweenMoves : 0.0f;
}

// Reached when AwaitFinish runs out of time. The first two calls for a segment reset it; the third
// sets the failing exit status and starts the quit countdown.
void Autoplay::ResetSegment() {
    if (_resets >= kResetsPerSegment) {
        engine::Log::Error("Autoplay: gave up on " + _stageName + " after " + std::to_string(_resets) +
                           " resets of a segment; ending the run");
        _step = Step::Idle;
        _quitStatus = kGaveUpStatus;
        _quitTimer = kQuitDelay;
        _continueTimer = _startTimer = -1.0f;
        return;
    }
    ++_resets;
    engine::Log::Info("Autoplay: the segment is not finished after its moves; resetting it");
    if (!PressButton<ResetSegmentButton>()) ResetSegmentButton::ResetSegmentRequested.Raise();
    // The same moves are played again from the first, which relies on a reset leaving their tips
    // and sockets in place.
    _moveIndex = 0;
    _tries = 0;
    // A board without moves goes straight back to waiting, so it too uses up its resets and
    // reaches the branch that gives up.
    _step = _moves.empty() ? Step::AwaitFinish : Step::Settle;
    _timer = _moves.empty() ? 0.0f : kSettleTime;
}

// Takes at most one step per tick; a step set here is first acted on in the next call.
void Autoplay::PlayMove(float dt) {
    if (_step == Step::AwaitFinish) {
        _timer += dt;
        if (_timer > kFinishTimeout) ResetSegment();
        return;
    }
    if (_step == Step::Idle || _moveIndex >= _moves.size()) return;
    const SolutionMove& move = _moves[_moveIndex];
    // This test comes before the switch, so a move that lacks its tip or socket does not settle
    // between tries: three ticks in a row use them up and skip it.
    if (!move.tip || !move.socket) {
        Retry();
        return;
    }
    switch (_step) {
        case Step::Idle:
        case Step::AwaitFinish:
            return;
        case Step::Settle:
            _timer -= dt;
            if (_timer <= 0.0f) {
                _step = Step::Press;
                _timer = 0.0f;
            }
            return;
        case Step::Press: {
            if (const PoweredObstacleMoving* slider = move.stopSlider) {
                _timer += dt;
                const float miss = std::abs(slider->CoastingOffset(kStopLead) - move.stopAt);
                if (_timer > kStopTimeout) {
                    Retry();
                    return;
                }
                // A slider with a travel of 2 units is caught within 0.1 of its mark. The floor of
                // 0.01 keeps the window from closing entirely when the travel is zero.
                if (miss > kStopTolerance * std::max(slider->moveDistance, 0.01f)) return;
            }
            auto at = ScreenOf(move.tip->GetGrabPosition());
            if (!at) return;
            _pressedAt = *at;
            _pressedWorld = move.tip->GetGrabPosition();
            _chosen = nullptr;
            // Cleared before the finger goes down, or an event left from the last move could pass
            // Hover or AwaitPlug at once.
            _released = _plugged = _switchedToWanted = false;
            engine::Input::InjectPointer(engine::PointerPhase::Began, _pressedAt);
            _step = Step::Drag;
            // Progress is a share of the drag time, and below zero it is clamped to the start of
            // the path. The finger so rests on the tip for the first tenth of that time: 0.05 s
            // for a drag of 0.5 s.
            _progress = -kPressTime;
            _dragTime = 0.0f;
            return;
        }
        case Step::Drag: {
            auto aim = ScreenOf(move.socket->GetConnectPosition());
            if (!aim) return;
            // After a reset the finger goes more carefully: a fast drag at a low frame rate can
            // tug a cable out of its source, and the same drag again would do it again.
            if (_dragTime <= 0.0f) {
                // Worked out on the first tick of the drag, as zero marks it unset. 900 pixels
                // take 1 s and 180 pixels are raised from 0.2 to 0.4 s; after one reset both take
                // twice as long.
                _dragTime = std::clamp(glm::length(*aim - _pressedAt) / kFingerSpeed, 0.4f, 1.5f) * float(1 + _resets);
            }
            _progress += dt / _dragTime;
            const float t = std::clamp(_progress, 0.0f, 1.0f);
            // The finger's path is laid on the board, not the glass: the camera tilts towards it.
            const auto along = ScreenOf(glm::mix(_pressedWorld, move.socket->GetConnectPosition(), t));
            // The socket's position is read anew each tick, so the finger follows a socket that
            // moves. If the point on the board has no screen position, the straight line across
            // the screen is used.
            engine::Input::InjectPointer(engine::PointerPhase::Held, along.value_or(glm::mix(_pressedAt, *aim, t)));
            if (_progress >= 1.0f) {
                _step = Step::Hover;
                _timer = 0.0f;
            }
            return;
        }
        case Step::Hover: {
            // Waiting for a switching source's colour, the finger holds the tip back from the
            // socket, where resting would let it go before the colour comes.
            const bool holdBack = move.waitForSource && !_switchedToWanted;
            auto aim = ScreenOf(move.socket->GetConnectPosition() + (holdBack ? kHoldBack : engine::Vec3(0.0f)));
            if (aim) engine::Input::InjectPointer(engine::PointerPhase::Held, *aim);
            _timer += dt;
            // The chosen point must be this very socket, because lifting the finger plugs the tip
            // into whichever one is chosen.
            const bool ready = _chosen == move.socket && (!move.waitForSource || _switchedToWanted);
            // Here the game lets go of the tip by itself while the finger rests, so the step waits
            // for the release event and not for ready.
            if (move.release == SolutionRelease::Rest && _released) {
                _step = Step::AwaitPlug;
                _timer = 0.0f;
                return;
            }
            if (ready && move.release == SolutionRelease::Lift) {
                engine::Input::InjectPointer(engine::PointerPhase::Ended, aim.value_or(engine::Input::pointerPosition()));
                _step = Step::AwaitPlug;
                _timer = 0.0f;
                return;
            }
            // One timer covers both the colour wait and the release: a source that switches after
            // 11 s leaves about 1 s to let go.
            if (_timer > (move.waitForSource ? kColorWaitTimeout : kHoverTimeout)) Retry();
            return;
        }
        case Step::AwaitPlug:
            _timer += dt;
            // The flag may already be set when this step begins, as attaching can follow the
            // release at once. Zeroing _tries gives the next move its own three.
            if (_plugged) {
                _tries = 0;
                ++_moveIndex;
                NextMove();
            } else if (_timer > kPlugTimeout) {
                Retry();
            }
            return;
    }
}

}  // namespace wirecity
