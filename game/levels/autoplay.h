#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/flow/stage_config.h"
#include "game/levels/segment_solution.h"

namespace engine {
class Scene;
}

namespace wirecity {

class AttachementPoint;
class CableTipView;
class ParcelView;
class SegmentView;

// Plays the game by each segment's recorded solution (the solver's where none is recorded)
// through the real pointer, as a person would: the finger goes down over the tip, moves to the
// socket, and lifts or rests there. A board its moves leave unfinished, as when a cable comes
// out of its socket on the way, is reset and played again, as a person would.
// Between stages it asks for the next stage and starts it. With a stage limit it ends the run
// after that many stages won, whether it plays or a person does. A board it cannot win ends the
// run with exit status 1 and a message naming the stage, rather than leaving it waiting.
class Autoplay {
public:
    static constexpr int kGaveUpStatus = 1;

    // quit ends the run with the given exit status.
    Autoplay(bool play, std::optional<int> stageLimit, std::function<void(int)> quit,
             std::function<engine::Scene*()> currentScene);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Runs before each frame, so what it injects is the frame's input.
    void Tick(float dt);

    int stagesWon() const { return _stagesWon; }

private:
    enum class Step { Idle, Settle, Press, Drag, Hover, AwaitPlug, AwaitFinish };

    void OnSegmentStarted(SegmentView* segment, int index);
    void OnSegmentFinished(SegmentView* segment, int index);
    void OnSegmentsSpawned(const std::vector<SegmentView*>& segments);
    void OnStageSpawnRequested(int stageId, StageConfig* stageConfig);
    void OnStageStarted(int stageId);
    void OnStageFinished(int stageId, bool success);
    void OnClosestAttachementPointChanged(AttachementPoint* point);
    void OnCableReleased(CableTipView* tip);
    void OnAttached(AttachementPoint* point);
    void OnColorSwitched();
    void OnNextStageRequested();
    void OnGameStartRequested();
    void OnParcelComplete(ParcelView* parcel);
    void OnCityComplete(int cityId);
    void OnParcelClaimed(ParcelView* parcel, bool multiplied);
    void OnCityClaimed(int cityId, bool multiplied);
    // Presses the enabled button of the scene that carries T, as a tap would; false when none.
    // With plainClaim only a claim button for no video counts.
    template <class T>
    bool PressButton(bool plainClaim = false);
    void AskForClaim(float dt);

    std::vector<SolutionMove> SolvedMoves(SegmentView& segment) const;
    void PlayMove(float dt);
    void Retry();
    void NextMove();
    void ResetSegment();
    std::optional<engine::Vec2> ScreenOf(const engine::Vec3& world) const;

    bool _play;
    std::optional<int> _stageLimit;
    std::function<void(int)> _quit;
    int _quitStatus = 0;
    std::string _stageName;  // the record of the stage being played, for messages
    std::function<engine::Scene*()> _currentScene;

    int _stagesWon = 0;
    float _quitTimer = -1.0f;
    float _continueTimer = -1.0f;
    float _startTimer = -1.0f;
    float _askedFor = 0.0f;  // how long the current request has been tried through its button
    bool _continueAsked = false;
    bool _startAsked = false;
    // A completed parcel or city is claimed plainly before the next stage starts, as a player would.
    float _claimTimer = -1.0f;
    float _claimAskedFor = 0.0f;
    bool _claimAsked = false;
    bool _claimingCity = false;

    std::vector<SolutionMove> _moves;
    size_t _moveIndex = 0;
    int _tries = 0;
    int _resets = 0;
    Step _step = Step::Idle;
    float _timer = 0.0f;
    float _progress = 0.0f;
    float _dragTime = 0.0f;
    engine::Vec2 _pressedAt{0.0f};
    engine::Vec3 _pressedWorld{0.0f};  // where the tip was grabbed, so the drag follows the board as the camera tilts
    AttachementPoint* _chosen = nullptr;
    bool _switchedToWanted = false;
    bool _released = false;
    bool _plugged = false;
};

}  // namespace wirecity
