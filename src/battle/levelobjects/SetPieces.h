#pragma once
// Set pieces: a timeline on a level object, played in step with the lockstep. While one plays
// the simulation stands still (the lockstep manager skips the rest of its step) and the
// timeline is advanced by exactly one step per tick, so every peer sees the same clips on the
// same tick. The clip kinds raise game events: NPC talk lines, character speech, and the follow
// camera looking at an anchor.
//
// RegisterSetPieceClips() installs the clip kinds in the timeline player (once, at start-up).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"
#include "platform/timeline/Timeline.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"

namespace battle::level {

// A placeholder object of the level editor: it reports the real object it creates, and set
// pieces bind their references to that one.
class IObjChangeForTimeline {
public:
    virtual ~IObjChangeForTimeline() = default;
    engine::Signal<engine::GameObject&> onCreateObj;
};

class BaseTimelineItem final : public sim::TandemBehaviour, public sim::ITimelineItem {
public:
    static void DescribeFields(engine::FieldList<BaseTimelineItem>& f);
    // Simulation time the current set piece has been evaluated.
    static inline sim::FP TimeLineTime;

    int durationMs = 0;        // designer setting: how long it plays
    int delayPlayTimeMs = 0;   // designer setting: wait after the start; 0 plays at once
    sim::FP duration;
    sim::FP delayPlayTime;
    // Raised as the set piece starts playing.
    engine::Signal<> onPlay;

    void Awake() override;
    void OnSyncedStart() override;
    void OnDestroy() override;
    // sim::ITimelineItem
    bool Tick() override;
    [[nodiscard]] engine::GameObject* Object() const override { return &GetGameObject(); }

    [[nodiscard]] engine::timeline::PlayableDirector* director() const { return director_; }

private:
    void StartPlaying();
    // Whether every clip can be built and played; logs the first that cannot.
    [[nodiscard]] bool ClipsPlayable() const;
    engine::timeline::PlayableDirector* director_ = nullptr;
};

// The game's clip behaviours: notifications only in play, none while the scene changes, and no
// end before the set piece has run a step.
class MyPlayableBehaviour : public engine::timeline::ClipBehaviour {
public:
    bool isStart = false;
    void OnGraphStart() final;
    void OnGraphStop() final;
    void OnBehaviourPlay() final;
    void OnBehaviourPause() final;

protected:
    virtual void OnMyGraphStart() {}
    virtual void OnMyGraphStop() {}
    virtual void OnMyBehaviourPlay() {}
    virtual void OnMyBehaviourEnd() {}
};

// The shared picks of talk clips of one graph run, by random group.
struct NpcTalkGroups {
    std::unique_ptr<std::map<int, int>> RandomIndexNpcTalkConfigDic;
    std::unique_ptr<std::map<int, int>> RandomIndexStrDic;
};

// On the director's object: the groups its talk clips share.
class NpcTalkGroupsHolder final : public engine::Component {
public:
    std::shared_ptr<NpcTalkGroups> groups = std::make_shared<NpcTalkGroups>();
};

class NpcTalkPlayableBehaviour final : public MyPlayableBehaviour {
public:
    static constexpr const char* kTalkEvent = "GameEventOnTimelineNpcTalk";
    static constexpr const char* kTalkEndEvent = "GameEventOnTimelineNpcTalkEnd";
    std::vector<std::string> npcTalkConfig;
    std::vector<int> npcTalkConfigProbability;
    bool isStrSameIndexWithNpcTalkConfig = false;
    std::vector<std::string> str;
    std::vector<int> strProbability;
    int randomIndex = 0;
    int index = 0;
    std::shared_ptr<NpcTalkGroups> groups;

protected:
    void OnMyGraphStart() override;
    void OnMyGraphStop() override;
    void OnMyBehaviourPlay() override;
    void OnMyBehaviourEnd() override;

private:
    std::pair<int, int> Random() const;
};

// "GameEventOnSpeak" + holder index with the translated line, when the clip starts.
class HolderSpeakPlayableBehaviour final : public engine::timeline::ClipBehaviour {
public:
    static constexpr const char* kSpeakEvent = "GameEventOnSpeak";
    int holderIndex = 0;
    std::string speakStr;
    engine::Ref<engine::GameObject> speakObj;  // the speaker of a reference clip
    void OnBehaviourPlay() override;
};

// The follow camera looks at an anchor while the clip plays.
class SetCamerFollowTargetPlayableBehaviour final : public engine::timeline::ClipBehaviour {
public:
    static constexpr const char* kHideEyeEvent = "GameEventOnHideEye";
    static constexpr const char* kShowEyeEvent = "GameEventOnShowEye";
    static constexpr const char* kNoLocalPlayer = "SetCamerFollowTargetPlayableBehaviour PropertyManager.Instance.localPlayer为空";
    engine::Ref<engine::GameObject> startTra;
    engine::Ref<engine::GameObject> followCameraTra;
    float setOrthographicSize = 7.5F;
    float resetOrthographicSize = 7.5F;
    void OnBehaviourPlay() override;
    void OnBehaviourPause() override;

private:
    bool playing_ = false;
};

// The clip kinds: "NpcTalkPlayableAsset", "NewHolderSpeakPlayableAsset",
// "HolderSpeakPlayableAsset", "SetCamerFollowTargetPlayableAsset".
void RegisterSetPieceClips();

}  // namespace battle::level
