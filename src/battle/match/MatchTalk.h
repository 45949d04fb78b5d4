#pragma once
// NPC dialogue on the match's characters: the talker part of an NPC's object (scene files name it
// "NPCTalker") and the talk-controller part of every player character ("BaseTalkController").
// Both reach the battle's talk scene and tree runtime through MatchTalk::Set; without them the
// parts stay idle (an error names the object). A talker's weapon and picked-up cards are those of
// its object's equipment manager (MatchTalkEquipment), so the pay and card-shop talks see them. The level objects' talk questions (a player's
// hand offering an NPC) go through MatchLevelObjectServices to these parts, and the players'
// dialogue answers from the input record reach their controllers through MatchInputServices.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/CharacterParts.h"
#include "battle/talk/HolderTalk.h"
#include "battle/talk/Talk.h"
#include "platform/engine/Roster.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle {
class PropertyHolder;
}
namespace sim {
class FastPhysicsItem;
}

namespace match {

// A character's weapon and picked-up cards as the talks see them: the equipment manager of the
// holder's object, looked up at each call (none: no weapon and no cards).
class MatchTalkEquipment final : public battle::talk::ITalkEquipment {
public:
    explicit MatchTalkEquipment(battle::PropertyHolder& holder) : holder_(holder) {}
    [[nodiscard]] std::string WeaponName() const override;
    [[nodiscard]] int PickUpCardNum() const override;
    void ThrowPickUpCard(int position) override;
    [[nodiscard]] int FindCard(const std::string& cardId) const override;
    // The card read and taken as from a trigger (the card's own list); an unknown id is logged.
    void PickUpCard(const std::string& cardId) override;
    [[nodiscard]] std::vector<std::string> PickUpCardIds() const override;
    void ThrowCurrentWeapon() override;
    void MixtureCard() override;

private:
    battle::PropertyHolder& holder_;
};

class MatchTalk {
public:
    // The battle's talk scene and the runtime the talk trees tick on (not owned), and what a
    // player's entering a talk tells; nulls take them away.
    static void Set(battle::talk::ITalkScene* scene, battle::ai::BehaviorManager* runtime,
                    std::function<void()> onEnterTalk);
    [[nodiscard]] static battle::talk::ITalkScene* Scene();
    [[nodiscard]] static battle::ai::BehaviorManager* Runtime();
    // The scene-file names of the two parts, registered once.
    static void RegisterClasses();
};

// The talk part of an NPC: at its synced start it reads its placement ("NPCTalkConfig",
// "TalkAITree", "CannotTalk"), loads its tree and puts itself in its broadphase item's second
// custom-data slot, where the players' hands find it.
class NpcTalkerBehaviour final : public sim::TandemBehaviour, public battle::ISerializePart {
public:
    NpcTalkerBehaviour();
    ~NpcTalkerBehaviour() override;
    void OnSyncedStart() override;
    // A carried NPC's mute flag (key 7); one read before the talker exists waits for it.
    void Serialize(std::map<int, std::string>& map, const std::function<bool(int)>& allowed) const override;
    void DeSerialize(const std::map<int, std::string>& map, const std::function<bool(int)>& allowed) override;
    void OnDestroy() override;
    // The object-template row's flag: the NPC is never recorded as its player's. Set at every
    // initialisation; reaches the talker made at the synced start, or the one already made.
    void SetDontSerialize(bool isDontSerialize);
    [[nodiscard]] bool dontSerialize() const { return isDontSerialize_; }
    // Null before the synced start (or without a talk scene).
    [[nodiscard]] battle::talk::NPCTalker* Talker() const { return talker_.get(); }
    // The talker of an item's second custom-data slot; null when it holds none.
    [[nodiscard]] static battle::talk::NPCTalker* Of(sim::FastPhysicsItem& item);

private:
    std::unique_ptr<MatchTalkEquipment> equipment_;
    std::unique_ptr<battle::talk::HolderTalkCharacter> character_;
    std::unique_ptr<battle::talk::NPCTalker> talker_;
    std::map<int, std::string> carried_;
    bool isDontSerialize_ = false;
    engine::Roster<NpcTalkerBehaviour> roster_{*this};  // the bot finds talkers without a walk
};

// The talk controller of a player character: made at its synced start, its answers routed from
// the match's input services by holder index.
class TalkControllerBehaviour final : public sim::TandemBehaviour {
public:
    TalkControllerBehaviour();
    ~TalkControllerBehaviour() override;
    void OnSyncedStart() override;
    void OnDestroy() override;
    [[nodiscard]] battle::talk::BaseTalkController* Controller() const { return controller_.get(); }
    [[nodiscard]] static battle::talk::BaseTalkController* Of(battle::PropertyHolder& holder);

private:
    void Leave();
    std::unique_ptr<MatchTalkEquipment> equipment_;
    std::unique_ptr<battle::talk::HolderTalkCharacter> character_;
    std::unique_ptr<battle::talk::BaseTalkController> controller_;
    int routedIndex_ = 0;
};

}  // namespace match
