/*
 * Gives the AI its view of the battle: CharacterAiUnit wraps one character's holder, and
 * CharacterAiWorld hands out those units and passes on box casts, path requests, timers and texts.
 * Unit methods look the holder up on each call and fall back to a fixed answer or do nothing when
 * it is gone, so a tree may keep a unit past its character's end. The world makes a unit the first
 * time a holder is asked for and finds it again through byHolder_. Box casts answer through a
 * callback that turns physics items into units first.
 */
#include "battle/aicharacters/CharacterAiWorld.h"

#include "battle/ai/BaseBehaviorTree.h"
#include "battle/ai/JobPathRequests.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/CloneData.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/skills/BaseSkillController.h"
#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillHolder.h"
#include "config/ConfigHelper.h"
#include "config/tables/TalkSelfConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDColliderBounds.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::ai {

CharacterAiUnit::CharacterAiUnit(PropertyHolder& holder) : holder_(&holder), name_(holder.GetGameObject().Name()) {}

// Without a holder this is 0, the index that CharacterAiWorld::Holder treats as nobody.
int CharacterAiUnit::Index() const {
    const PropertyHolder* h = Holder();
    return h ? h->index : 0;
}

// Without a holder or transform this is the origin, which a caller can't tell from a character
// standing there.
sim::TDVector2 CharacterAiUnit::Position() const {
    PropertyHolder* h = Holder();
    sim::TDTransform2D* t = h ? h->tdTransform2D() : nullptr;
    return t ? t->position() : sim::TDVector2::zero;
}

int CharacterAiUnit::Layer() const {
    const PropertyHolder* h = Holder();
    return h ? h->GetGameObject().Layer() : 0;
}

void CharacterAiUnit::SetLayer(int layer) {
    PropertyHolder* h = Holder();
    if (!h) return;
    h->GetGameObject().SetLayer(layer);
    // Has to follow SetLayer, so that the refresh sees the new layer.
    h->RefreshLayerMask();
}

// A missing holder or state manager doesn't block the tree. Whether the character still exists is
// answered by IsDead.
bool CharacterAiUnit::CanRunAITree() const {
    const PropertyHolder* h = Holder();
    const BaseStateManager* states = h ? h->stateManager() : nullptr;
    return !states || states->CanRunAITree();
}

// A holder that is gone counts as dead, so callers need no separate check for it.
bool CharacterAiUnit::IsDead() const {
    const PropertyHolder* h = Holder();
    return !h || h->isDestroied || h->isDead();
}

// Unlike IsDead and CannotSetAsTarget, this is false when the holder is gone.
bool CharacterAiUnit::IsDisappear() const {
    const PropertyHolder* h = Holder();
    return h && h->isDisappear;
}

bool CharacterAiUnit::CannotSetAsTarget() const {
    const PropertyHolder* h = Holder();
    return !h || h->cannotSetAsTarget;
}

int CharacterAiUnit::Hp() const {
    const PropertyHolder* h = Holder();
    const auto* health = h ? h->GetComponent<CharacterHealth>() : nullptr;
    return health ? health->curHP() : 0;
}

// Gives 0 without a holder or health component, so a caller working out a health share must allow
// for a zero divisor.
int CharacterAiUnit::MaxHp() const {
    const PropertyHolder* h = Holder();
    const auto* health = h ? h->GetComponent<CharacterHealth>() : nullptr;
    return health ? health->maxHP : 0;
}

void CharacterAiUnit::Move(sim::TDVector2 direction) {
    PropertyHolder* h = Holder();
    if (ICharacterPhysics* physics = h ? h->physicsController() : nullptr) physics->Move(direction);
}

// This and the four weapon methods below look the EquipmentManager up on each call. Without one,
// the queries give false or 0 and the commands do nothing.
bool CharacterAiUnit::IsWeaponHasSpecialSkill() const {
    const PropertyHolder* h = Holder();
    const auto* equipment = h ? h->GetComponent<equipment::EquipmentManager>() : nullptr;
    return equipment && equipment->IsWeaponHasSpecialSkill();
}

sim::FP CharacterAiUnit::GetWeaponAccumlateTime(int skillIndex) const {
    const PropertyHolder* h = Holder();
    const auto* equipment = h ? h->GetComponent<equipment::EquipmentManager>() : nullptr;
    return equipment ? equipment->GetWeaponAccumlateTime(skillIndex) : sim::FP(0);
}

void CharacterAiUnit::StopWeaponAccumlate(int skillIndex) {
    PropertyHolder* h = Holder();
    if (auto* equipment = h ? h->GetComponent<equipment::EquipmentManager>() : nullptr) equipment->StopWeaponAccumlate(skillIndex);
}

void CharacterAiUnit::StartWeaponAccumlate(int skillIndex) {
    PropertyHolder* h = Holder();
    if (auto* equipment = h ? h->GetComponent<equipment::EquipmentManager>() : nullptr) equipment->StartWeaponAccumlate(skillIndex);
}

void CharacterAiUnit::EndWeaponAccumlate(int skillIndex) {
    PropertyHolder* h = Holder();
    if (auto* equipment = h ? h->GetComponent<equipment::EquipmentManager>() : nullptr) equipment->EndWeaponAccumlate(skillIndex);
}

namespace {

// Null for a missing holder as well as for a character without a skill controller, so callers need
// one check.
skills::BaseSkillController* SkillsOf(const PropertyHolder* h) {
    return h ? h->GetGameObject().GetComponent<skills::BaseSkillController>() : nullptr;
}

// Null for an index outside the array, an empty slot or a container of another class. With three
// containers, both -1 and 3 give null. The negative test must come before the cast to size_t,
// which would turn -1 into a huge number.
const skills::SkillContainer* ContainerOf(const PropertyHolder* h, int container) {
    const skills::BaseSkillController* s = SkillsOf(h);
    if (!s || !s->skillHolder || container < 0 ||
        static_cast<std::size_t>(container) >= s->skillHolder->skillContainerArray.size()) {
        return nullptr;
    }
    return dynamic_cast<const skills::SkillContainer*>(s->skillHolder->skillContainerArray[static_cast<std::size_t>(container)].get());
}

}  // namespace

// This and the two calls below pass the index on as given; HasSkillContainer tells beforehand
// whether it names a container.
void CharacterAiUnit::StartSkillAccumlate(int container) {
    if (auto* s = SkillsOf(Holder())) s->StartSkillAccumlate(container, false);
}

void CharacterAiUnit::EndSkillAccumlate(int container) {
    if (auto* s = SkillsOf(Holder())) s->EndSkillAccumlate(container, false);
}

void CharacterAiUnit::StopSkillAccumlate(int container) {
    if (auto* s = SkillsOf(Holder())) s->StopSkillAccumlate(container);
}

bool CharacterAiUnit::HasSkillContainer(int container) const { return ContainerOf(Holder(), container) != nullptr; }

sim::FP CharacterAiUnit::SkillAccumlateTime(int container) const {
    const skills::SkillContainer* c = ContainerOf(Holder(), container);
    return c ? c->accumlateTime : sim::FP(0);
}

sim::FP CharacterAiUnit::Speed() const {
    const PropertyHolder* h = Holder();
    return h ? h->GetSpeed() : sim::FP(0);
}

void CharacterAiUnit::SetPosition(sim::TDVector2 position) {
    PropertyHolder* h = Holder();
    if (sim::TDTransform2D* t = h ? h->tdTransform2D() : nullptr) t->SetPosition(position);
}

std::string CharacterAiUnit::RowId() const {
    const PropertyHolder* h = Holder();
    return h ? h->propertyConfigId : std::string();
}

// The owner is looked up once, at this call. The pet flag is set whether or not the index finds a
// holder.
void CharacterAiUnit::SetPetOf(int ownerIndex) {
    PropertyHolder* h = Holder();
    if (!h) return;
    h->_isPet = true;
    h->targetHolder = PropertyManager::Instance().GetHolder(ownerIndex);
}

// The index is copied at the time of this call and before the flag is set. A later change in the
// tree doesn't reach the holder through here until the next call.
void CharacterAiUnit::SetUseFollowHolderIndexSpeed(bool value) {
    PropertyHolder* h = Holder();
    if (!h) return;
    // The holder's speed reads the followed holder by its own copy of the tree's index.
    h->followTargetIndex = tree_ ? tree_->followTargetIndex : 0;
    h->isUseFollowHolderIndexSpeed = value;
}

void CharacterAiUnit::MarkTransformNotStatic() {
    PropertyHolder* h = Holder();
    if (sim::TDTransform2D* t = h ? h->tdTransform2D() : nullptr) t->isStatic = false;
}

void CharacterAiUnit::DestroyProperty() {
    if (PropertyHolder* h = Holder()) h->DestroyProperty(true, true);
}

// Measured along x on the collider's axis-aligned box: bounds from 2 to 3.5 give 1.5. Without a
// collider the width counts as 1, not 0.
sim::FP CharacterAiUnit::ColliderWidth() const {
    PropertyHolder* h = Holder();
    const sim::TDCollider2D* collider = h ? h->tdCollider2D() : nullptr;
    if (!collider) return sim::FP(1);
    const sim::AABB box = sim::GetTDCollider2DAABB(collider);
    return box.UpperBound.x - box.LowerBound.x;
}

bool CharacterAiUnit::IsPlayer() const {
    const PropertyHolder* h = Holder();
    return h && h->isPlayer();
}

void CharacterAiUnit::SetInvincible(bool value) {
    if (PropertyHolder* h = holder_.Get()) h->InvincibleState(value);
}

// Hands the holder to each clone part of this character. CharacterAIController is such a part, and
// its Init turns the holder back into an index through SummonerIndex. If the index finds no
// holder, the data carries none and that Init ignores it.
void CharacterAiUnit::InitCloneWith(int holderIndex) {
    PropertyHolder* self = holder_.Get();
    if (!self) return;
    PropertyHolderCloneData data;
    data.holder = engine::Ref<PropertyHolder>(PropertyManager::Instance().GetHolder(holderIndex));
    for (ICloneObj* part : self->GetGameObject().GetComponents<ICloneObj>()) part->Init(data);
}

void CharacterAiUnit::SetBelongPlayerHolderIndex(int holderIndex) {
    if (PropertyHolder* h = Holder()) h->belongPlayerHolderIndex = holderIndex;
}

// Finds the holder's unit or makes it. The units are held by pointer, so a returned reference
// stays good when units_ grows. A replaced unit stays in units_ for whoever still refers to it;
// only the map entry moves on to the new one.
CharacterAiUnit& CharacterAiWorld::Unit(PropertyHolder& holder) {
    auto it = byHolder_.find(&holder);
    // A new holder at the address of a destroyed one gets a unit of its own.
    if (it != byHolder_.end() && it->second->Holder() == &holder) return *it->second;
    units_.push_back(std::make_unique<CharacterAiUnit>(holder));
    byHolder_[&holder] = units_.back().get();
    return *units_.back();
}

// Gives 0 for clone data of another kind and for data whose holder is unset or gone.
int CharacterAiWorld::SummonerIndex(const BaseCloneData& cloneData) {
    const auto* data = dynamic_cast<const PropertyHolderCloneData*>(&cloneData);
    const PropertyHolder* summoner = data ? data->holder.Get() : nullptr;
    return summoner ? summoner->index : 0;
}

// Without a loaded table the base class answers. Cells the row leaves unset keep the defaults of
// TalkSelfRow.
std::optional<TalkSelfRow> CharacterAiWorld::TalkSelf(const std::string& key) const {
    const auto& table = config::TalkSelfConfig::Instance();
    if (!table) return IAiWorld::TalkSelf(key);
    const auto& row = table->Get(key);
    TalkSelfRow out;
    out.ID = row->ID;
    if (row->TalkProbability) out.TalkProbability = *row->TalkProbability;
    if (row->Talk_I2Localize) {
        for (const auto& entry : *row->Talk_I2Localize) out.Talk_I2Localize.push_back(config::TalkSelfConfig::GetI2LocalizeTerm(entry));
    }
    // An empty cell: no delay.
    if (row->DelayTime && !row->DelayTime->empty()) out.DelayTime = *row->DelayTime;
    if (row->WaitTime) out.WaitTime = *row->WaitTime;
    return out;
}

std::string CharacterAiWorld::Translate(const std::string& key) const { return config::ConfigHelper::ToI2Localize(key); }

// Null for index 0 and for an index with no holder; otherwise the unit is made on the first
// request.
IAiUnit* CharacterAiWorld::Holder(int index) {
    if (index == 0) return nullptr;
    PropertyHolder* h = PropertyManager::Instance().GetHolder(index);
    return h ? &Unit(*h) : nullptr;
}

// Parks the answer in a slot until the cast reports back, so the physics callback carries only
// this world and a slot number. Freed slots are used again: if slots 0 and 1 wait and 0 is
// answered, the next request takes 0 and the list doesn't grow. The callback keeps a bare pointer
// to the world, which must outlive any cast still waiting.
void CharacterAiWorld::BoxCastAll(sim::TDVector2 centre, sim::TDVector2 size, std::int32_t layerMask, BoxAnswer answer,
                                  bool forceSync) {
    std::size_t slot = pendingAnswers_.size();
    if (freeAnswers_.empty()) {
        pendingAnswers_.push_back(std::move(answer));
    } else {
        slot = freeAnswers_.back();
        freeAnswers_.pop_back();
        pendingAnswers_[slot] = std::move(answer);
    }
    sim::FastPhysicsManager::BoxCastAllInThread(
        centre, size,
        [this, slot](sim::FastPhysicsItems items) {
            // Out of its slot first: the answer may ask again, and the slots may move.
            BoxAnswer held = std::move(pendingAnswers_[slot]);
            // The slot is free before the answer runs, so a cast made from inside the answer may
            // take it.
            freeAnswers_.push_back(slot);
            // Each nesting depth has its own list. An answer at depth 0 fills list 0, and a cast
            // answered while it runs fills list 1, so the outer answer's units aren't overwritten.
            // The lists are kept between casts to reuse their storage.
            if (answerDepth_ == answerUnits_.size()) answerUnits_.emplace_back();
            std::vector<IAiUnit*>& units = answerUnits_[answerDepth_];
            units.clear();
            for (sim::FastPhysicsItem* item : items) {
                PropertyHolder* h = item ? item->GetComponent<PropertyHolder>() : nullptr;
                // Keeps only holders that the PropertyManager still knows under their own index,
                // which drops unregistered and replaced ones. Duplicates aren't removed: a holder
                // reached through two items is listed twice.
                if (h && h->index != 0 && PropertyManager::Instance().GetHolder(h->index) == h) units.push_back(&Unit(*h));
            }
            // Raised only for the answer itself, and lowered by Leave even if the answer throws.
            // Once it returns, the next cast at this depth clears the list, so an answer must copy
            // any units it wants to keep.
            ++answerDepth_;
            struct Leave {
                std::size_t& depth;
                ~Leave() { --depth; }
            } leave{answerDepth_};
            if (held) held(units);
        },
        layerMask, forceSync);
}

void CharacterAiWorld::RequestPath(const AiPathRequest& request, PathAnswer answer) {
    JobPathRequests::Request(request, std::move(answer));
}

std::uint32_t CharacterAiWorld::GetPosArea(sim::TDVector2 pos) const { return JobPathRequests::PosArea(pos); }

int CharacterAiWorld::Ticks() const { return sim::TandemManager::Ticks(); }

// A timer with no delay. Its index is dropped, so the work can't be cancelled, and without a
// running lockstep it is logged and lost.
void CharacterAiWorld::AtEndOfTick(std::function<void()> work) { (void)SetTimer(sim::FP(0), std::move(work)); }

// Returns the index that RemoveTimer takes, or -1 when no lockstep runs, in which case the work is
// discarded. The wrapper swallows the number the timer passes to its callback.
int CharacterAiWorld::SetTimer(sim::FP delay, std::function<void()> work) {
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    if (!timer) {
        engine::Logger::Error("CharacterAiWorld: no running lockstep for a timer");
        return -1;
    }
    return timer->SetTimer([work = std::move(work)](int) { work(); }, delay);
}

// Does nothing once the lockstep's timer is gone, so late clean-up may still call it.
void CharacterAiWorld::RemoveTimer(int index) {
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) timer->RemoveTimer(index);
}

}  // namespace battle::ai
