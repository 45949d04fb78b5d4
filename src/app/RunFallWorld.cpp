/*
 * Answers a drop skill's questions about positions, owners and seats, and hands its drops to the
 * level's drop routines. A lookup starts from a holder index, goes through the property manager
 * and ends in nullopt, 0 or false when a link is missing, so the caller decides what to do without
 * an answer. Drop spots come back through a callback, and pick-ups are made one per CreateItem
 * call. The object's own state is the running count of those pick-ups.
 */
#include "app/RunFallWorld.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/LevelManager.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/levelobjects/ShoppingProtect.h"
#include "battle/match/MatchTalk.h"
#include "battle/talk/Talk.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TDPlayerInfo.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/lockstep/TandemGetItemPositionFromTreasureExecuteData.h"

namespace app {

namespace {
battle::PropertyHolder* Holder(int holderIndex) { return battle::PropertyManager::Instance().GetHolder(holderIndex); }
}  // namespace

// The position is that of the NPC's holder, not of the asker: the talk tree gives the NPC's
// character, whose index is looked up as a second holder. isEnterTalk is tested as well, so a
// talker still set in the tree outside a talk gives no position.
std::optional<sim::TDVector2> RunFallWorld::TalkingNpcPosition(int holderIndex) {
    battle::PropertyHolder* h = Holder(holderIndex);
    battle::talk::BaseTalkController* talk = h ? match::TalkControllerBehaviour::Of(*h) : nullptr;
    if (!talk || !talk->isEnterTalk || !talk->talkTree.npcTalker) return std::nullopt;
    const battle::talk::ITalkCharacter* npc = talk->talkTree.npcTalker->Character();
    battle::PropertyHolder* at = npc ? Holder(npc->Index()) : nullptr;
    if (!at) return std::nullopt;
    return at->pos();
}

std::optional<sim::TDVector2> RunFallWorld::HolderPosition(int holderIndex) {
    battle::PropertyHolder* h = Holder(holderIndex);
    if (!h) return std::nullopt;
    return h->pos();
}

std::optional<sim::TDVector2> RunFallWorld::UserPosition(const battle::skills::SkillUser& user) {
    if (user.kind != battle::skills::SkillUserKind::Bullet && user.kind != battle::skills::SkillUserKind::Trap) {
        return std::nullopt;
    }
    // The kind test above has to come first, because this cast is unchecked and takes the user's
    // object to be a game object.
    auto* object = const_cast<engine::GameObject*>(static_cast<const engine::GameObject*>(user.object));
    sim::TDTransform2D* t = object ? object->GetComponent<sim::TDTransform2D>() : nullptr;
    if (!t) return std::nullopt;
    return t->position();
}

int RunFallWorld::OwningPlayer(int holderIndex) {
    battle::PropertyHolder* h = Holder(holderIndex);
    if (!h) return 0;
    if (h->isPlayer()) return h->index;
    // An index whose holder is gone counts as no owner. A non-player belonging to holder 3 gives 3
    // while that holder exists and 0 afterwards; the owner's own owner is not followed.
    return Holder(h->belongPlayerHolderIndex) ? h->belongPlayerHolderIndex : 0;
}

bool RunFallWorld::HolderExists(int holderIndex) { return Holder(holderIndex) != nullptr; }

void RunFallWorld::FallAction(const config::ConfigList<std::string>& goldFall, const config::ConfigList<std::string>& treasureFall,
                              const config::ConfigList<std::string>& fallDirectly, const sim::TDVector2& position, int owner) {
    battle::level::DropUtils::FallAction(goldFall.get(), treasureFall.get(), fallDirectly.get(), position, 0, owner);
}

int RunFallWorld::CalculateFallGoldNum(int count) { return battle::level::LevelManager::Instance().CalculateFallGoldNum(count); }

std::vector<int> RunFallWorld::PlayerOrder() {
    std::vector<int> order;
    if (const auto* players = sim::TandemManager::Players()) {
        for (const auto& p : *players) {
            // Empty entries are skipped, so a player's place in the result need not be its place
            // in the players' list.
            if (p) order.push_back(p->TrueIndex());
        }
    }
    return order;
}

void RunFallWorld::RequestDropPositions(const sim::TDVector2& around, int count,
                                        std::function<void(const std::vector<sim::TDVector2>&)> done) {
    battle::level::DropUtils::GetItemPositionFromTreasure(
        around, count,
        [done = std::move(done)](battle::level::DropUtils::Spots spots) {
            if (done) done(std::vector<sim::TDVector2>(spots.begin(), spots.end()));
        },
        sim::TandemGetItemPositionFromTreasureExecuteData::NoArea);
}

void RunFallWorld::CreateItem(int itemType, const std::string& itemId, const sim::TDVector2& position, int canSeePlayerIndex,
                              const sim::TDVector2& from, int owner) {
    engine::GameObject* obj = battle::level::DropUtils::ItemTypeCreate(itemType, itemId, position);
    if (!obj) return;
    // Counted after the null check, so a request that made no object leaves the count alone.
    ++itemsMade;
    battle::level::ThrowForSinglePlayerUtils::SetCanSee(*obj, canSeePlayerIndex);
    battle::level::DropUtils::ItemFlyTo(*obj, from, sim::FP::Half);
    // Owner 0 means nobody, as in OwningPlayer, so such an item gets no protection.
    if (owner != 0) battle::level::ShoppingProtectUtil::Protect(*obj, owner);
}

}  // namespace app
