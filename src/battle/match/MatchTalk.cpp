/*
 * Joins the talk system to the match's objects. MatchTalk holds the installed scene and runtime,
 * and each behaviour picks them up in its OnSyncedStart, so Set has to come before those starts. A
 * behaviour then builds a chain in which equipment feeds the character and the character feeds the
 * talker or controller. NPCs are found through their broadphase item, while players are found
 * through their holder or the input router.
 */
#include "battle/match/MatchTalk.h"

#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/weapons/BaseWeapon.h"
#include "config/tables/CardConfig.h"
#include "battle/level/SerializeData.h"
#include "battle/match/MatchInputServices.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "sim/broadphase/FastPhysicsItem.h"

namespace match {

namespace {

// Shared by the whole process and not owned; whoever calls Set must pass nulls before the scene or
// runtime goes away.
battle::talk::ITalkScene* installedScene = nullptr;
battle::ai::BehaviorManager* installedRuntime = nullptr;
std::function<void()> installedOnEnterTalk;

// The object's own data: the first SerializeData that is neither the builder's nor the scene's.
const battle::level::SerializeData* OwnData(const engine::GameObject& o) {
    // GetComponents also returns derived types, so the two special kinds are sorted out by cast.
    // The first plain one wins, and an object carrying only the special kinds gives null.
    for (const auto* data : o.GetComponents<battle::level::SerializeData>()) {
        if (!dynamic_cast<const battle::level::BuilderCreateSerializeData*>(data) &&
            !dynamic_cast<const battle::level::SceneSerializeData*>(data)) {
            return data;
        }
    }
    return nullptr;
}

// A null component and a missing key both come back as an empty string, which callers take as "not
// set".
std::string ValueOf(const battle::level::SerializeData* data, std::string_view key) {
    if (!data) return {};
    return data->FindValue(key).value_or(std::string());
}

// Null when the installed input services are of another type; player answers are then simply not
// routed.
MatchInputServices* Router() { return dynamic_cast<MatchInputServices*>(&battle::InputServices::Get()); }

}  // namespace

// ---- the talker's equipment ----

namespace {

battle::equipment::EquipmentManager* EquipmentOf(const battle::PropertyHolder& holder) {
    return holder.GetComponent<battle::equipment::EquipmentManager>();
}

}  // namespace

std::string MatchTalkEquipment::WeaponName() const {
    const battle::equipment::EquipmentManager* equipment = EquipmentOf(holder_);
    const battle::weapons::BaseWeapon* weapon = equipment ? equipment->currentWeapon() : nullptr;
    return weapon ? weapon->ToString() : std::string();
}

int MatchTalkEquipment::PickUpCardNum() const {
    const battle::equipment::EquipmentManager* equipment = EquipmentOf(holder_);
    return equipment ? equipment->PickUpCardNum() : 0;
}

void MatchTalkEquipment::ThrowPickUpCard(int position) {
    if (battle::equipment::EquipmentManager* equipment = EquipmentOf(holder_)) equipment->ThrowPickUpCard(position, false);
}

// Returns the index in the card list, or -1 without a manager, a list or a match. Empty slots are
// stepped over but still counted: with cards A, empty, B the answer for B is 2.
int MatchTalkEquipment::FindCard(const std::string& cardId) const {
    const battle::equipment::EquipmentManager* equipment = EquipmentOf(holder_);
    if (!equipment || !equipment->pickUpCardList) return -1;
    const battle::equipment::CardList& cards = *equipment->pickUpCardList;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i] && cards[i]->row && cards[i]->row->ID == cardId) return static_cast<int>(i);
    }
    return -1;
}

void MatchTalkEquipment::PickUpCard(const std::string& cardId) {
    battle::equipment::EquipmentManager* equipment = EquipmentOf(holder_);
    if (!equipment) return;
    config::CardConfig::RowPtr row = config::CardConfig::Current().TryGet(cardId);
    if (!row) {
        engine::Logger::Error("talk: no CardConfig row \"" + cardId + "\" for " + holder_.GetGameObject().Name());
        return;
    }
    // PickUpCard takes no argument and is handed its card through curReadingCard, so the row must
    // be set before the call.
    equipment->curReadingCard = std::move(row);
    equipment->PickUpCard();
}

std::vector<std::string> MatchTalkEquipment::PickUpCardIds() const {
    std::vector<std::string> ids;
    const battle::equipment::EquipmentManager* equipment = EquipmentOf(holder_);
    if (!equipment || !equipment->pickUpCardList) return ids;
    // An empty slot adds an empty string instead of being dropped, so positions here agree with
    // those of FindCard: A, empty, B gives three entries.
    for (const auto& card : *equipment->pickUpCardList) ids.push_back(card && card->row ? card->row->ID : std::string());
    return ids;
}

void MatchTalkEquipment::ThrowCurrentWeapon() {
    if (battle::equipment::EquipmentManager* equipment = EquipmentOf(holder_)) equipment->ThrowCurrentWeapon();
}

void MatchTalkEquipment::MixtureCard() {
    if (battle::equipment::EquipmentManager* equipment = EquipmentOf(holder_)) equipment->MixtureCard();
}

// ---- the installed scene ----

void MatchTalk::Set(battle::talk::ITalkScene* scene, battle::ai::BehaviorManager* runtime,
                    std::function<void()> onEnterTalk) {
    // Parts that have already started keep the scene and callback they took then; a later Set
    // reaches only the parts that start after it.
    installedScene = scene;
    installedRuntime = runtime;
    installedOnEnterTalk = std::move(onEnterTalk);
}

battle::talk::ITalkScene* MatchTalk::Scene() { return installedScene; }
battle::ai::BehaviorManager* MatchTalk::Runtime() { return installedRuntime; }

void MatchTalk::RegisterClasses() {
    engine::ComponentRegistry& classes = engine::ComponentRegistry::Global();
    // The Find checks make a repeated call harmless, so this can run before each battle.
    if (!classes.Find("NPCTalker")) classes.Register<NpcTalkerBehaviour>("NPCTalker");
    if (!classes.Find("BaseTalkController")) classes.Register<TalkControllerBehaviour>("BaseTalkController");
}

// ---- the NPC ----

NpcTalkerBehaviour::NpcTalkerBehaviour() = default;
// Members go in reverse order of declaration, so talker_ is destroyed before the character_ and
// equipment_ it was built on.
NpcTalkerBehaviour::~NpcTalkerBehaviour() = default;

// Builds the talker from the installed scene and the object's placement data. Without a scene it
// logs and leaves talker_ null, which the other methods check for. Without a property holder the
// talker is still made, but with a null character.
void NpcTalkerBehaviour::OnSyncedStart() {
    battle::talk::ITalkScene* scene = MatchTalk::Scene();
    engine::GameObject& o = GetGameObject();
    if (!scene) {
        engine::Logger::Error("NPCTalker " + o.Name() + ": the battle has no talk scene; the NPC does not talk");
        return;
    }
    battle::PropertyHolder* holder = o.GetComponent<battle::PropertyHolder>();
    if (holder) {
        equipment_ = std::make_unique<MatchTalkEquipment>(*holder);
        character_ = std::make_unique<battle::talk::HolderTalkCharacter>(*holder, equipment_.get());
    }
    talker_ = std::make_unique<battle::talk::NPCTalker>(*scene, character_.get());
    // SetDontSerialize may have run before the talker existed, so the remembered flag is handed
    // over here.
    talker_->isDontSerialize = isDontSerialize_;
    battle::talk::NPCTalker::StartData start;
    start.hasHolder = holder != nullptr;
    const battle::level::SerializeData* own = OwnData(o);
    const auto* builder = o.GetComponent<battle::level::BuilderCreateSerializeData>();
    // The placement's value: the builder's when it has one, else the object's own.
    const auto placement = [&](std::string_view key) {
        // The builder's value wins only when it is not empty: builder "" and own "B" give "B",
        // builder "A" and own "B" give "A".
        std::string v = builder ? ValueOf(builder, key) : std::string();
        return v.empty() ? ValueOf(own, key) : v;
    };
    start.npcTalkConfig = placement("NPCTalkConfig");
    // The two tree names are passed on separately and not merged by placement(), so the talker
    // sees which source named a tree.
    start.builderTalkAITree = ValueOf(builder, "TalkAITree");
    start.objectTalkAITree = ValueOf(own, "TalkAITree");
    start.cannotTalk = ValueOf(own, "CannotTalk");
    talker_->OnSyncedStart(start);
    // Applied after the talker's own start, so the carried state lands on top of what the
    // placement set up.
    if (!carried_.empty()) talker_->DeSerialize(carried_);
    if (auto* item = o.GetComponent<sim::FastPhysicsItem>()) {
        // Stored as a plain engine object reference; Of() casts it back to this type when a
        // player's hand reaches the item.
        item->customData2 = engine::Ref<engine::Object>(*this);
    } else {
        engine::Logger::Error("NPCTalker " + o.Name() + " has no broadphase item; no player can reach it");
    }
}

// Writes nothing before the talker exists. An empty filter lets the key through; a filter that
// refuses it ends the call.
void NpcTalkerBehaviour::Serialize(std::map<int, std::string>& map, const std::function<bool(int)>& allowed) const {
    if (!talker_) return;
    if (allowed && !allowed(battle::talk::NPCTalker::SerializeKey)) return;
    talker_->Serialize(map);
}

// A map without the talker's key changes nothing. Otherwise the value goes straight to a running
// talker, or waits in carried_ until OnSyncedStart.
void NpcTalkerBehaviour::DeSerialize(const std::map<int, std::string>& map, const std::function<bool(int)>& allowed) {
    const int key = battle::talk::NPCTalker::SerializeKey;
    if (allowed && !allowed(key)) return;
    const auto it = map.find(key);
    if (it == map.end()) return;
    if (talker_) {
        talker_->DeSerialize(map);
    } else {
        // Only the talker's own key is kept, and a second early read replaces the first.
        carried_[key] = it->second;
    }
}

void NpcTalkerBehaviour::SetDontSerialize(bool isDontSerialize) {
    isDontSerialize_ = isDontSerialize;
    if (talker_) talker_->isDontSerialize = isDontSerialize;
}

void NpcTalkerBehaviour::OnDestroy() {
    if (talker_) talker_->OnHolderDestroy();
}

battle::talk::NPCTalker* NpcTalkerBehaviour::Of(sim::FastPhysicsItem& item) {
    // The slot can hold another kind of object or nothing; the cast turns both into null. An NPC
    // whose talker was not made also gives null.
    auto* npc = dynamic_cast<NpcTalkerBehaviour*>(item.customData2.Get());
    return npc ? npc->Talker() : nullptr;
}

// ---- the player ----

TalkControllerBehaviour::TalkControllerBehaviour() = default;
// Leave can run twice, from OnDestroy and from here; the second run finds index 0 and empty
// pointers and does nothing.
TalkControllerBehaviour::~TalkControllerBehaviour() { Leave(); }

void TalkControllerBehaviour::OnSyncedStart() {
    battle::talk::ITalkScene* scene = MatchTalk::Scene();
    battle::ai::BehaviorManager* runtime = MatchTalk::Runtime();
    battle::PropertyHolder* holder = GetComponent<battle::PropertyHolder>();
    // A missing runtime is reported with the same text as a missing scene, since one Set call
    // installs both.
    if (!scene || !runtime || !holder) {
        engine::Logger::Error("BaseTalkController " + GetGameObject().Name() +
                              (holder ? ": the battle has no talk scene" : ": no property holder") + "; the player cannot talk");
        return;
    }
    equipment_ = std::make_unique<MatchTalkEquipment>(*holder);
    character_ = std::make_unique<battle::talk::HolderTalkCharacter>(*holder, equipment_.get());
    controller_ = std::make_unique<battle::talk::BaseTalkController>(*character_, *scene, *runtime);
    controller_->onEnterTalk = installedOnEnterTalk;
    if (MatchInputServices* router = Router()) {
        // The index is remembered so that Leave removes the same entry even if the holder's index
        // changes later.
        routedIndex_ = holder->index;
        router->talk.Add(routedIndex_, *controller_);
    }
}

void TalkControllerBehaviour::Leave() {
    if (routedIndex_ != 0) {
        // The route goes first, because the router was given a reference to the controller that is
        // destroyed below.
        if (MatchInputServices* router = Router()) router->talk.Remove(routedIndex_);
        routedIndex_ = 0;
    }
    // Reverse order of building: the controller refers to the character, and the character to the
    // equipment.
    controller_.reset();
    character_.reset();
    equipment_.reset();
}

void TalkControllerBehaviour::OnDestroy() { Leave(); }

battle::talk::BaseTalkController* TalkControllerBehaviour::Of(battle::PropertyHolder& holder) {
    auto* part = holder.GetComponent<TalkControllerBehaviour>();
    return part ? part->Controller() : nullptr;
}

}  // namespace match
