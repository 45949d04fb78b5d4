#pragma once
// The simulated component that gives a spawned character its mind: it owns a BaseAIController
// over the character's AI unit, loads the tree named in "AITree" when the character starts and
// ticks it in the character's synced update. What every mind shares (the AI's view of the
// battle, the tree assets, the tree runtime) comes from the battle through Services; without
// them the component does nothing. On a player character it is the takeover AI: without a tree
// until the connection hands it one, and thinking only while the connection lets it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "battle/characters/CharacterParts.h"
#include "battle/characters/CloneData.h"
#include "battle/characters/PlayerConnection.h"
#include "sim/math/TDVector2.h"
#include "platform/engine/Fields.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle::ai {

class BaseAIController;
class BehaviorManager;
class CharacterAiUnit;
class CharacterAiWorld;
class ITreeAssetSource;
class ITreeContext;

class CharacterAIController : public sim::TandemBehaviour,
                                   public ITakeoverAI,
                                   public ICharacterAI,
                                   public ISerializePart,
                                   public ICloneObj {
public:
    struct Services {
        CharacterAiWorld* world = nullptr;
        ITreeAssetSource* trees = nullptr;
        ITreeContext* context = nullptr;
        BehaviorManager* manager = nullptr;
    };
    // Set by the battle before its characters start, cleared when it ends.
    static inline Services* services = nullptr;

    // The tree asset path and the start delay in milliseconds (the object-template row's).
    std::string aiTree;
    int delayRunAIWhenStart = 0;
    // The row's speech bubbles (a TalkSelfConfig id) and walk-around tree; empty: none / the
    // default walk-around.
    std::string talkSelfId;
    std::string walkAroundAITreePath;
    // The template's initial camp value (0: a summon takes its summoner's camp).
    int templateCampValue = 0;

    CharacterAIController();
    ~CharacterAIController() override;

    static void DescribeFields(engine::FieldList<CharacterAIController>& f);

    [[nodiscard]] BaseAIController* Controller() const { return controller_.get(); }
    // The spawner's tree and the point it walks the character to: at once when the mind runs,
    // else when it starts.
    void SetSpawnTree(const std::string& path, const sim::TDVector2& target);

    // ---- ITakeoverAI ----
    void SetAITree(const std::string& assetPath) override;
    void SetAIActive(bool active) override;
    [[nodiscard]] bool AIActive() const { return active_; }

    // ---- ICharacterAI: the holder pauses the mind (entrances, show-outs) and asks for the
    // tree's target (its skills aim at it and their target conditions read it).
    void SetAIEnabled(bool enabled) override;
    [[nodiscard]] int TreeTargetIndex() const override;

    // ---- ISerializePart: the tree the mind last loaded (before its start: the one it will
    // load) travels to the next level under key 6, written even when empty, read back only when
    // not empty.
    void Serialize(std::map<int, std::string>& map, const std::function<bool(int)>& allowed) const override;
    void DeSerialize(const std::map<int, std::string>& map, const std::function<bool(int)>& allowed) override;

    // ---- ICloneObj: clone data naming a holder makes the character that holder's summon (it
    // follows it and joins its camp); before the mind starts, the summoner waits for the start.
    void Init(const BaseCloneData& cloneData) override;

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    void OnDestroy() override;

protected:
    // The mind a kind of character thinks with; told once it is made and started.
    virtual std::unique_ptr<BaseAIController> MakeController(CharacterAiUnit& unit, Services& shared);
    virtual void OnControllerStarted() {}
    [[nodiscard]] CharacterAiUnit* unit() const { return unit_; }

private:
    void Release();
    std::unique_ptr<BaseAIController> controller_;
    std::optional<sim::TDVector2> spawnTarget_;
    int pendingSummonerIndex_ = 0;
    CharacterAiUnit* unit_ = nullptr;
    // What a takeover and the holder set before the mind was made.
    bool active_ = true;
    bool enabled_ = true;
};

}  // namespace battle::ai
