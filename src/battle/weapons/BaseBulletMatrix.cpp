/*
 * Settles the circle's lifetime in Init, its trigger mask and way of following in OnSyncedStart,
 * then carries it tick by tick in Move. Move and OnTargetSearch share targetHolderIndex: a search
 * answer rewrites it, and later Move calls head for the new character. Enter and Exit work as a
 * pair through buffSkillIndexDic, where Enter notes the buff indices that Exit deletes. Init,
 * OnSyncedStart and ResetObj run the base version first and then adjust its result.
 */
#include "battle/weapons/BaseBulletMatrix.h"

#include "battle/characters/PropertyManager.h"
#include "config/items/RequiredList.h"
#include "platform/engine/Transform.h"
#include "core/text/StringFormat.h"
#include "core/utils/UtilsMath.h"
#include "platform/log/Logger.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::weapons {

using sim::FP;
using sim::TDVector2;

void BaseBulletMatrix::Init(const BaseCloneData& baseCloneData) {
    BaseBullet::Init(baseCloneData);
    configDestroyTime = row->LiveTime == 0 ? BaseDestroyTime : core::Utils::ToMilliFP(row->LiveTime);
    // A reference cast: a record of another type throws std::bad_cast here instead of giving null.
    const auto& record = dynamic_cast<const CreatePrefabCloneData&>(baseCloneData);
    if (PropertyHolder* shooter = record.holder.Get()) {
        if (const auto* bonus = shooter->GetComponent<IAreaLiveTimeBonus>()) {
            if (const auto* entries = bonus->AreaLiveTimeBonus()) {
                FP sum = FP::Zero;
                for (const auto& [kind, t] : *entries) {
                    // An entry counts when the shooter itself is a target of that kind. With a
                    // LiveTime of 5 s and matching entries of 1 s and 0.5 s the circle lasts 6.5
                    // s.
                    if (IsTarget(kind, shooter->GetGameObject(), shooter)) sum += t;
                }
                configDestroyTime += sum;
            }
        }
    }
}

void BaseBulletMatrix::OnSyncedStart() {
    BaseBullet::OnSyncedStart();
    if (fastPhysicsTrigger) {
        if (row->Target) {
            int mask = 0;
            // The kinds are joined into one mask, so kinds with masks 4 and 8 give 12. Which kind
            // a character belongs to is tested again on entry.
            for (const int kind : *row->Target) mask |= GetLayerMask(kind);
            fastPhysicsTrigger->layerMask = mask;
        } else {
            // A row without Target has nobody to buff, so the circle gives up its trigger.
            fastPhysicsTrigger->Destroy();
        }
    }
    customExtrapolateType = 0;
    if (moveHelper->speed() != FP::Zero && row->IsFollowPlayer != 0) {
        // Computed once by hand, because the listener added next only hears later changes.
        OnSpeedChange();
        moveHelper->onSpeedChange.push_back([this] { OnSpeedChange(); });
        customExtrapolateType = 1;
    } else if (moveHelper->speed() == FP::Zero && row->IsFollowPlayer != 0) {
        // 2 follows the target; other non-zero values follow the holder of holderIndex.
        const int followed = row->IsFollowPlayer == 2 ? targetHolderIndex : holderIndex;
        if (PropertyHolder* h = PropertyManager::Instance().GetHolder(followed); h && transform2D_) {
            transform2D_->followTra = engine::Ref<engine::Transform>(&h->GetGameObject().GetTransform());
        }
    }
    if (const auto& c = row->IsChangeTargetWhenTargetDead; c && c->size() >= 4) {
        // Entries 1 and 2 are the search box, entry 3 the pause between searches; entry 0 is used
        // in OnTargetSearch. {7, 8000, 6000, 500} searches a box of 8 by 6 every 0.5 s at most.
        findTargetDeltaTime = core::Utils::ToMilliFP((*c)[3]);
        findTargetSize = TDVector2(core::Utils::ToMilliFP((*c)[1]), core::Utils::ToMilliFP((*c)[2]));
    }
}

// Caches the longest step of one tick and its square, so Move can compare squared distances. Speed
// 6 with a tick of 0.05 s gives 0.3 and 0.09.
void BaseBulletMatrix::OnSpeedChange() {
    deltaTimeMove = moveHelper->speed() * sim::TandemManager::DeltaTime();
    deltaTimeMoveSqr = deltaTimeMove * deltaTimeMove;
}

void BaseBulletMatrix::Move() {
    if (isDestroy) return;
    // A circle that follows nobody also resolves holderIndex here, so IsDestroyWhenPlayerDead ends
    // it with its shooter too.
    const int followedIndex = row->IsFollowPlayer == 2 ? targetHolderIndex : holderIndex;
    if (row->IsFollowPlayer == 0) moveHelper->Update();
    PropertyHolder* followed = PropertyManager::Instance().GetHolder(followedIndex);
    if (followed == nullptr || followed->isDead()) {
        if (row->IsDestroyWhenPlayerDead) {
            Destroy(true);
        } else if (row->IsFollowPlayer == 2 && row->IsChangeTargetWhenTargetDead && Now() >= nextFindTargetTime) {
            // Set before the query goes out, so the next ticks don't start another one: a search
            // at 2.0 s with a pause of 0.5 s allows the next at 2.5 s.
            nextFindTargetTime = Now() + findTargetDeltaTime;
            const TDVector2 center = Position();
            const int queryIndex = index;
            sim::FastPhysicsManager::BoxCastAllInThread(
                center, findTargetSize,
                [this, queryIndex, center](sim::FastPhysicsItems items) { OnTargetSearch(queryIndex, items, center); },
                aimLayerMask);
        }
        return;
    }
    if (row->IsFollowPlayer == 0) return;
    if (moveHelper->speed() == FP::Zero) {
        // Repeated each tick because a search may have changed the followed character since the
        // start.
        SetPosition(followed->pos());
        if (transform2D_) transform2D_->followTra = engine::Ref<engine::Transform>(&followed->GetGameObject().GetTransform());
        return;
    }
    const TDVector2 v = followed->pos() - Position();
    // Within one step the circle lands exactly on the character instead of overshooting: with a
    // step of 0.3, distance 0.2 lands and distance 1 moves 0.3. Distance zero also ends here, so
    // Normalize gets no zero vector.
    if (v.LengthSquared() <= deltaTimeMoveSqr) {
        SetPosition(followed->pos());
    } else {
        SetPosition(Position() + TDVector2::Normalize(v) * deltaTimeMove);
    }
}

void BaseBulletMatrix::OnTargetSearch(int queryIndex, sim::FastPhysicsItems items, const TDVector2& center) {
    // The answer may come after the circle has ended. isDestroy alone can't tell, since
    // PoolStartImmediately clears it for the next life; the index captured with the query covers
    // that case.
    if (queryIndex != index || items.empty() || isDestroy) return;
    sim::FastPhysicsItem* nearest = BaseBullet::NearestSearchItem(items, center);
    if (nearest == nullptr) return;
    const PropertyHolder* h = sim::FastPhysicsItem::As<PropertyHolder>(nearest->customData);
    if (h == nullptr || h->isDead()) return;
    targetHolderIndex = h->index;
    const std::vector<int> block{(*row->IsChangeTargetWhenTargetDead)[0], 0, 0, 0};
    moveHelper->Set(block, 0, spreadDegree, true, isDetermineSpreadDegree);
}

void BaseBulletMatrix::OnFastPhysicsItemEnter(sim::FastPhysicsItem& item) {
    PropertyHolder* character = sim::FastPhysicsItem::As<PropertyHolder>(item.customData);
    if (character == nullptr || character->isDead()) return;
    IAreaBuffs* buffs = character->GetComponent<IAreaBuffs>();
    if (buffs == nullptr) return;
    // A second entry would replace the noted indices, and the buffs of the first could no longer
    // be deleted on exit.
    if (buffSkillIndexDic.ContainsKey(character->index)) {
        const PropertyHolder* shooter = holder1.Get();
        engine::Logger::Error(core::Format(kAlreadyInside, character->GetGameObject().Name(),
                                           shooter ? shooter->GetGameObject().Name() : std::string("null"),
                                           GetGameObject().Name()));
        return;
    }
    sim::TrackableList<int> added;
    // One buff per target kind.
    const auto* buffIds = row->Target ? config::ListEntries(row->BuffSkill, config::BulletConfig::Name, row->BulletName,
                                                            "BuffSkill", row->Target->size())
                                      : nullptr;
    if (buffIds != nullptr) {
        for (std::size_t i = 0; i < row->Target->size(); ++i) {
            // Target and BuffSkill are matched by position. With targets {1, 3} and buffs {a, b},
            // a character that is only of kind 3 gets b; one that fits both kinds gets both.
            if (IsTarget((*row->Target)[i], character->GetGameObject(), character)) {
                added.push_back(buffs->AddBuffSkill((*buffIds)[i], holderIndex, 0));
            }
        }
    }
    // Added even when no kind matched, so the dictionary tells who is inside and not only who has
    // buffs.
    buffSkillIndexDic.Add(character->index, std::move(added));
}

void BaseBulletMatrix::OnFastPhysicsItemExit(sim::FastPhysicsItem& item) {
    PropertyHolder* character = sim::FastPhysicsItem::As<PropertyHolder>(item.customData);
    if (character == nullptr) return;
    IAreaBuffs* buffs = character->GetComponent<IAreaBuffs>();
    // A player is handled even when dead or without a buff component, so its entry still goes;
    // hence the null check below.
    if ((character->isDead() || buffs == nullptr) && !character->isPlayer()) return;
    if (!buffSkillIndexDic.ContainsKey(character->index)) return;
    if (buffs != nullptr) {
        for (const int i : buffSkillIndexDic.at(character->index)) buffs->DeleteBuffSkill(i);
    }
    buffSkillIndexDic.Remove(character->index);
}

void BaseBulletMatrix::ResetObj() {
    BaseBullet::ResetObj();
    // Now() is compared with this value, so one left from an earlier life could hold back the
    // first search of the next.
    nextFindTargetTime = FP::Zero;
}

}  // namespace battle::weapons
