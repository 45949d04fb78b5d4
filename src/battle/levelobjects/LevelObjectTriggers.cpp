/*
 * Supplies what the trigger manager runs for chests, shop stands, pick-ups, portals and spikes, as
 * a table of handlers keyed by trigger type that RegisterLevelObjectTriggers layers into a hook
 * scope together with two drop hooks. Shops and portals need their register handler to run first:
 * it writes purchase counts and portal pairs to a state component on the manager's game object,
 * and their trigger handlers do nothing for an object without an entry there. A chest takes a
 * longer path: a timer picks its entries, a search finds spots, and further timers hand out the
 * later entries. Portals put travellers on a holding list, which the portals' per-tick component
 * empties again.
 */
#include "battle/levelobjects/LevelObjectTriggers.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "battle/characters/CharacterParts.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/HolderPlacement.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelManager.h"
#include "battle/level/LevelServices.h"
#include "battle/level/SerializeData.h"
#include "battle/level/SimpleTriggers.h"
#include "battle/level/TriggerManager.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/levelobjects/LevelObjectServices.h"
#include "battle/levelobjects/ShoppingProtect.h"
#include "config/items/ChestRules.h"
#include "config/items/RequiredList.h"
#include "config/tables/ShopConfig.h"
#include "config/tables/TreasureConfig.h"
#include "core/utils/UtilsRandom.h"
#include "platform/log/HookInstall.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Scene.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemGetItemPositionFromTreasureExecuteData.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

namespace {

// A term for Translate, which LocalToast applies before it shows the text.
constexpr const char* kNoMoneyToast = "金币不足";
constexpr int kCamp2Layer = 10;

// Both operands become FP before the division: 200 ms gives 0.2, where 200 / 1000 in int would
// give 0.
FP Ms(int ms) { return FP(ms) / FP(1000); }

// The pick-up and chest handlers call this first, so an object with no data or no such key throws
// before anything is handed over or destroyed. The value is returned as a copy.
std::string RequiredKey(BaseTrigger& trigger, const char* key) {
    BuilderCreateSerializeData* data = trigger.builderCreateSerializeData();
    auto value = data ? data->FindValue(key) : std::nullopt;
    if (!value) throw std::runtime_error(trigger.ToString() + " " + key + " 找不到");
    return *value;
}

// The holder may belong to another player, whose refusal must not appear on this screen.
void LocalToast(PropertyHolder& holder, const char* term) {
    if (!holder.isLocalPlayerHolder) return;
    LevelServices& services = LevelServices::Get();
    services.ShowToast(services.Translate(term));
}

// Puts a refused pick-up back, to be taken again at once.
void ResetOnce(BaseTrigger& trigger) {
    // A trigger of another kind fails the cast and is left as it is.
    if (auto* once = dynamic_cast<OnceTrigger*>(&trigger)) once->ResetTrigger(FP::Zero);
}

// The number of spots, not item.count, decides how many objects appear. The chest may be gone when
// a delayed entry gets here: its items still fly out from chestPos, but with no reservation and
// with canSee at -1.
void HandOut(const config::DroppedItem& item, std::span<const TDVector2> spots, const engine::Ref<BaseTrigger>& chestRef,
             TDVector2 chestPos) {
    BaseTrigger* chest = chestRef.Get();
    int reserved = 0;
    int canSee = -1;
    if (chest) {
        // Checked at the moment of handing out, so a later entry of the same chest drops
        // unreserved if the protection time ran out in between. Holder index 0 stands for nobody.
        if (chest->protectHolderIndex != 0 && chest->shoppingProtectTime > TandemManager::Time()) {
            reserved = chest->protectHolderIndex;
        }
        canSee = chest->canSeePlayerIndex;
    }
    for (const TDVector2& spot : spots) {
        // A new card package drops nothing.
        if (item.itemType == 7) continue;
        engine::GameObject* obj = DropUtils::ItemTypeCreate(item.itemType, item.configId, spot);
        if (!obj) continue;
        DropUtils::ItemFlyTo(*obj, chestPos, FP::Half);
        if (reserved != 0) ShoppingProtectUtil::Protect(*obj, reserved);
        ThrowForSinglePlayerUtils::SetCanSee(*obj, canSee);
    }
}

// A chest's draw: its entries and the spots they were given, in entry order, and the chest. The
// later entries' timers read them here, so each timer keeps only where its entry's spots lie.
struct ChestDraw {
    // The order matters: an entry's position gives both its delay and its share of the spots.
    std::vector<config::DroppedItem> entries;
    std::vector<TDVector2> spots;
    // Resolved anew at each hand-out, since the chest can disappear while timers are pending.
    engine::Ref<BaseTrigger> chest;
    // Copied when the draw is made, so that later entries have a starting point without the chest.
    TDVector2 chestPos;
    // The draw itself while its spots are looked for: the spot callback keeps only the draw's
    // address, which a std::function holds without a heap block.
    std::shared_ptr<ChestDraw> waiting;
};

// A draw no chest holds any more (its timers have run), or a new one: a draw's lists keep their
// storage from chest to chest. The taker overwrites both lists.
std::vector<std::shared_ptr<ChestDraw>>& ChestDraws() {
    // One pool per thread. The use_count test in TakeChestDraw relies on draws not being shared
    // with another thread.
    thread_local std::vector<std::shared_ptr<ChestDraw>> draws;
    return draws;
}

// A use count of 1 means that only the pool still points at the draw. A draw that waits for its
// spots, or whose timers are pending, counts higher and is passed over; if all are busy the pool
// grows by one. The returned copy raises the count, which marks the draw as taken.
std::shared_ptr<ChestDraw> TakeChestDraw() {
    std::vector<std::shared_ptr<ChestDraw>>& draws = ChestDraws();
    for (const std::shared_ptr<ChestDraw>& draw : draws) {
        if (draw.use_count() == 1) return draw;
    }
    draws.push_back(std::make_shared<ChestDraw>());
    return draws.back();
}

// Runs when the chest's opening delay is over. A chest destroyed in the meantime drops nothing.
void DropTreasure(engine::Ref<BaseTrigger> chestRef, const std::string& id) {
    BaseTrigger* chest = chestRef.Get();
    if (!chest) return;
    const auto& row = config::TreasureConfig::Current().Get(id);
    const auto scale = [](int n) { return LevelManager::Instance().CalculateFallGoldNum(n); };
    std::shared_ptr<ChestDraw> taken = TakeChestDraw();
    // The draw may come from an earlier chest; clear() drops the old spots but keeps their
    // storage.
    taken->spots.clear();
    // The move empties chestRef, but the raw pointer resolved above stays good for the next line.
    taken->chest = std::move(chestRef);
    taken->chestPos = chest->Position();
    config::ChooseTreasureEntriesInto(taken->entries, *row, scale);
    // Entries past the bound of placements drop nothing.
    const int total = config::ChestPlacements(taken->entries, id);
    ChestDraw* const waiting = taken.get();
    // The draw now owns itself, which keeps its use count above 1 so that no other chest can take
    // it during the search. The raw pointer has to be fetched before this move, because the move
    // empties taken.
    waiting->waiting = std::move(taken);
    DropUtils::GetItemPositionFromTreasure(
        waiting->chestPos, total,
        [waiting](DropUtils::Spots spots) {
            // Ends the self-ownership; without this the draw would never return to the pool. From
            // here the local pointer and the timers' copies keep it in use. As waiting is empty
            // afterwards, the callback may run only once per draw.
            const std::shared_ptr<ChestDraw> draw = std::move(waiting->waiting);
            draw->spots.assign(spots.begin(), spots.end());
            // Deals the spots out in entry order as half-open ranges. With counts 2, 3 and 1 but
            // only 4 spots, entry 0 gets 0 to 2, entry 1 gets 2 to 4, one short of its count, and
            // entry 2 gets the empty range 4 to 4 and drops nothing.
            std::uint32_t next = 0;
            for (std::uint32_t k = 0; k < draw->entries.size(); ++k) {
                const config::DroppedItem& item = draw->entries[k];
                const std::uint32_t from = next;
                for (int n = 0; n < item.count && next < draw->spots.size(); ++n) ++next;
                const int delay = TreasureEntryDelayMs(static_cast<int>(k));
                if (delay == 0) {
                    HandOut(item, std::span(draw->spots).subspan(from, next - from), draw->chest, draw->chestPos);
                } else {
                    // The captured draw stays reserved until this timer lets go of it, so another
                    // chest cannot overwrite the entries and spots that the offsets refer to.
                    TandemManager::Timer()->SetTimer(
                        [draw, k, from, to = next](int) {
                            HandOut(draw->entries[k], std::span(draw->spots).subspan(from, to - from), draw->chest, draw->chestPos);
                        },
                        Ms(delay));
                }
            }
        },
        sim::TandemGetItemPositionFromTreasureExecuteData::NoArea);
}

// Both keys are required, and a missing Index is reported with the same message as a missing
// ShopConfig. The slot's purchase count comes from Num, or is 1 when the row has no Num; with Num
// {3, -1}, Index 0 sells three times and Index 1 without limit.
void RegisterShop(TriggerManager& manager, BaseTrigger& stand) {
    SerializeData* own = stand.serializeData();
    const auto shopId = own ? own->FindValue("ShopConfig") : std::nullopt;
    const auto index = own ? own->FindInt("Index") : std::nullopt;
    if (!shopId || !index) throw std::runtime_error(stand.ToString() + " ShopConfig 找不到");
    const auto& row = config::ShopConfig::Current().Get(*shopId);
    // A negative Index becomes a huge number here, so the at() calls below throw for it instead of
    // reading before the list.
    const auto at = static_cast<std::size_t>(*index);
    // A slot outside the purchase counts is a data error of the stand.
    const int buyTime = row->Num ? row->Num->at(at) : 1;
    // Keyed by the stand's address, so the entry must go when the stand goes; the shop's third
    // handler erases it.
    LevelObjectTriggerState::Of(manager).shopTriggerBuyTime[&stand] = buyTime;
    // Nobody walks through a stand.
    HolderPlacement::UpdatePathFinderGraph(stand.GetComponent<sim::TDCollider2D>(), false);
    // A stand without this component still gets a purchase count, but ShopTrigger sells nothing
    // from it.
    if (auto* shown = stand.GetComponent<BaseShopTriggerRenderController>()) {
        shown->shopRow = row->ID;
        shown->index = *index;
        // Peers must make this draw in the same order, or their looks and later draws from the
        // same sequence would differ.
        shown->randomIndex = sim::TDRandom::Range(0, BaseShopTriggerRenderController::kLookCount, sim::RandomSeedType::Normal);
        const auto& types = config::RequiredList(row->Type, config::ShopConfig::Name, row->ID, "Type");
        const auto& ids = config::RequiredList(row->ItemId, config::ShopConfig::Name, row->ID, "ItemId");
        const auto& prices = config::RequiredList(row->Price, config::ShopConfig::Name, row->ID, "Price");
        // Type, ItemId and Price are parallel lists read at the same slot; a list too short for
        // the slot throws.
        shown->SetItem(types.at(at), ids.at(at), prices.at(at));
    }
}

// Whichever end registers first records the pair for both, with itself at index 0 and its partner
// at 1. The other end then finds its key and returns, which keeps a second record from replacing
// the shared one. A portal without a partner gets no record and moves nobody.
void RegisterPortal(TriggerManager& manager, BaseTrigger& portal) {
    auto& dic = LevelObjectTriggerState::Of(manager).portalTriggerDataDic;
    if (dic.count(&portal)) return;
    BuilderCreateSerializeData* data = portal.builderCreateSerializeData();
    const auto other = data ? data->FindObjs("AnotherPortal") : std::nullopt;
    BaseTrigger* partner = other && !other->empty() ? other->front()->GetComponent<BaseTrigger>() : nullptr;
    if (!partner) return;
    auto record = std::make_shared<PortalTriggerData>();
    record->portalTriggerArray = {engine::Ref<BaseTrigger>(portal), engine::Ref<BaseTrigger>(*partner)};
    dic[&portal] = record;
    dic[partner] = record;
}

void ForgetPortal(TriggerManager& manager, BaseTrigger& portal) {
    auto& dic = LevelObjectTriggerState::Of(manager).portalTriggerDataDic;
    const auto it = dic.find(&portal);
    if (it == dic.end()) return;
    // This copy keeps the record alive: erasing both keys drops the map's pointers to it while the
    // loop still walks its array.
    const std::shared_ptr<PortalTriggerData> record = it->second;
    for (const auto& end : record->portalTriggerArray) dic.erase(end.Get());
    // Covers the case where the portal's own Ref no longer resolves and the loop has missed its
    // key.
    dic.erase(&portal);
}

// A portal's arrival: placed on the spot, hidden, then shown with the entrance of its kind.
// The traveller and the players among the followers keep to walkable ground from then on; a
// travelling player is free of that rule while he is placed.
void Arrive(PropertyHolder& holder, const TDVector2& spot, bool traveller) {
    holder.StopDoingThings();
    sim::TDTransform2D* t = holder.tdTransform2D();
    // Lifted before SetPosition and put back further down. A return added between the two would
    // leave the player free of the rule for good.
    if (t && traveller && holder.isPlayer()) t->SetMapLogicPositionPower(sim::MapLogicPositionPower::None);
    if (t) t->SetPosition(spot);
    holder.UpdateArea();
    if (ICharacterPhysics* physics = holder.physicsController()) physics->MovePredictedBody(spot);
    if (t) t->ForceSetPosition();
    CharacterServices::Get().ShowSprites(holder, false);
    const bool keepsToGround = holder.isPlayer() || traveller;
    if (t && keepsToGround) t->SetMapLogicPositionPower(sim::MapLogicPositionPower::IsOnlyAtMovingAblePlace);
    if (holder.isPlayer()) holder.PlayerShowOffEffect(holder.propertyConfigRow, nullptr);
    else holder.ShowShowOutEffect(holder.propertyConfigRow, nullptr);
}

}  // namespace

// Also clears the empty flag, so it serves for first stock and for a re-roll alike.
void BaseShopTriggerRenderController::SetItem(int type, const std::string& config, int price) {
    curType = type;
    curItemConfig = config;
    curPrice = price;
    isEmpty = false;
}

// Only the flag changes; the last goods and price stay in their fields.
void BaseShopTriggerRenderController::SetEmpty() { isEmpty = true; }

// Creates the state on first use, so callers get a valid reference without a null check.
LevelObjectTriggerState& LevelObjectTriggerState::Of(TriggerManager& manager) {
    engine::GameObject& o = manager.GetGameObject();
    auto* state = o.GetComponent<LevelObjectTriggerState>();
    return state ? *state : o.AddComponent<LevelObjectTriggerState>();
}

// Tops the pool up to count, so a repeated call adds only what is missing. The pool belongs to the
// calling thread, so call it on the thread that opens the chests.
void StockChestDraws(std::size_t count) {
    // A chest's entries and spots: a few of each (the tables' chests hold up to a handful).
    constexpr std::size_t kEntryRoom = 8;
    // Starting room, not a limit: a larger chest makes its lists grow.
    constexpr std::size_t kSpotRoom = 16;
    std::vector<std::shared_ptr<ChestDraw>>& draws = ChestDraws();
    // Room for twice the count lets TakeChestDraw add draws without moving the list: a count of 3
    // makes 3 draws and leaves space for 3 more.
    if (draws.capacity() < 2 * count) draws.reserve(2 * count);
    config::ReserveTreasureDraws(4 * kEntryRoom);
    while (draws.size() < count) {
        auto draw = std::make_shared<ChestDraw>();
        draw->entries.reserve(kEntryRoom);
        draw->spots.reserve(kSpotRoom);
        draws.push_back(std::move(draw));
    }
}

// The remainder alternates between 0 and 1: k = 3 gives (2 % 2 + 1) * 200 = 200, k = 4 gives (3 %
// 2 + 1) * 200 = 400. However many entries a chest has, none waits longer than 400 ms.
int TreasureEntryDelayMs(int k) { return k == 0 ? 0 : ((k - 1) % 2 + 1) * 200; }

// Only schedules the drop; DropTreasure does the work later and looks the row up again by id. The
// timers hold a Ref because the chest may be gone by then.
void TreasureTrigger(TriggerManager& manager, BaseTrigger& chest) {
    // Not const: the timer's copy must move without throwing to stay inside the timer.
    std::string id = RequiredKey(chest, "TreasureConfig");
    const auto& row = config::TreasureConfig::Current().Get(id);
    engine::Ref<BaseTrigger> ref(chest);
    TandemManager::Timer()->SetTimer([ref, id](int) { DropTreasure(ref, id); }, Ms(row->DelayTime));
    // The gate appears at once, without waiting for DelayTime, and only for the chest the manager
    // has marked as its special trigger.
    if (CharacterServices::Get().IsPKMode() && manager.specialTrigger.Get() == &chest.GetGameObject()) {
        manager.CreateWarpGate(chest.Position(), TDVector2(FP::One, FP::One), false);
    }
    // This timer also starts at the opening, not at the drop: with a DelayTime of 500 and a
    // RestTreasureTime of 3000, the chest closes 2.5 seconds after its entries are chosen.
    if (id == chest.ResetTreasureID) {
        TandemManager::Timer()->SetTimer(
            [ref](int) {
                auto* once = dynamic_cast<OnceTrigger*>(ref.Get());
                if (!once) return;
                once->ResetAnimator();
                once->ResetTrigger(FP::Zero);
            },
            Ms(chest.RestTreasureTime));
    }
}

void ShopTrigger(TriggerManager& manager, BaseTrigger& stand, PropertyHolder& holder) {
    auto& buyTimes = LevelObjectTriggerState::Of(manager).shopTriggerBuyTime;
    const auto it = buyTimes.find(&stand);
    // A count of 0 is sold out, while -1 passes as unlimited.
    if (it == buyTimes.end() || it->second == 0) return;
    auto* goods = stand.GetComponent<BaseShopTriggerRenderController>();
    if (!goods) return;
    int cheapFlat = 0;
    int cheapPerMille = 0;
    // The returned price, not curPrice, is both compared with the holder's money and charged. The
    // two cheap variables are not read afterwards.
    const int price = holder.ReduceNum(goods->curType == 1 ? 0 : 1, goods->curPrice, cheapFlat, cheapPerMille);
    if (holder.money() < price) {
        LocalToast(holder, kNoMoneyToast);
        return;
    }
    LevelObjectServices::Get().PlayShopBuySound(holder);
    // The goods appear where the buyer stands and are reserved for him.
    if (engine::GameObject* obj = DropUtils::ItemTypeCreate(goods->curType, goods->curItemConfig, holder.pos())) {
        ShoppingProtectUtil::Protect(*obj, holder.index);
    }
    holder.SetMoney(holder.money() - price);
    // Unlimited stands leave here, before the countdown and the re-roll, so they keep the same
    // goods.
    if (it->second == -1) return;
    it->second -= 1;
    // With 2 purchases left, the first sale leaves 1 and may re-roll the goods; the second reaches
    // 0, empties the stand and switches it off.
    if (it->second == 0) {
        goods->SetEmpty();
        stand.SetTriggerEnable(false);
        return;
    }
    const auto& row = config::ShopConfig::Current().Get(goods->shopRow);
    const auto at = static_cast<std::size_t>(goods->index);
    // A missing or too short IsRandomItem list means the slot keeps its goods.
    if (row->IsRandomItem && at < row->IsRandomItem->size() && (*row->IsRandomItem)[at]) {
        const auto name = config::ShopConfig::Name;
        const auto& weights = config::RequiredList(row->Probability, name, row->ID, "Probability");
        // The index drawn from Probability is used for Type2, ItemId2 and Price2, so these lists
        // must match it entry for entry; an index past their end throws.
        const auto i = static_cast<std::size_t>(core::Utils::CalculateProbability(weights, 1000));
        goods->SetItem(config::RequiredList(row->Type2, name, row->ID, "Type2").at(i),
                       config::RequiredList(row->ItemId2, name, row->ID, "ItemId2").at(i),
                       config::RequiredList(row->Price2, name, row->ID, "Price2").at(i));
    }
}

void CardTrigger(BaseTrigger& card, PropertyHolder& holder) {
    const auto& row = config::CardConfig::Current().Get(RequiredKey(card, "CardConfig"));
    // While the hand takes the card it can find the card object a dropped card keeps.
    holder.curReadingTrigger = engine::Ref<engine::GameObject>(&card.GetGameObject());
    const bool taken = LevelObjectServices::Get().PickUpCard(holder, *row);
    // Cleared whether or not the card was taken, and before the card is destroyed.
    holder.curReadingTrigger = engine::Ref<engine::GameObject>();
    if (taken) {
        card.Destroy();
        return;
    }
    LocalToast(holder, TriggerManager::kCardsFullToast);
    ResetOnce(card);
}

// Unlike a card, a bottle cannot be refused: it is used and removed in one go.
void BottleTrigger(BaseTrigger& bottle, PropertyHolder& holder) {
    const auto& row = config::BottleConfig::Current().Get(RequiredKey(bottle, "BottleConfig"));
    LevelObjectServices::Get().UseBottleOnce(holder, *row);
    bottle.Destroy();
}

// Reads its row id from "ConfigKey", where the other pick-ups use a key named after their table.
// It too is removed without a check for refusal.
void MaterialFallTrigger(BaseTrigger& material, PropertyHolder& holder) {
    const auto& row = config::MaterialFallConfig::Current().Get(RequiredKey(material, "ConfigKey"));
    LevelObjectServices::Get().HolderPickUpMaterialFall(holder, *row);
    material.Destroy();
}

// Collects first and destroys second, so the dictionary is not being walked while holders are
// destroyed. Each Ref is resolved again in the second pass, because one destruction may have taken
// a later holder with it.
void SpikeTrigger() {
    std::vector<engine::Ref<PropertyHolder>> doomed;
    for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
        PropertyHolder* h = ref.Get();
        if (h && !h->isPlayer() && h->layer == kCamp2Layer) doomed.push_back(ref);
    }
    for (const auto& ref : doomed) {
        if (PropertyHolder* h = ref.Get()) h->DestroyProperty(true, false);
    }
}

// Refuses a holder who is still held by this pair, at either end, or whose own portal delay is
// running. Otherwise it books him as held, moves him, and then brings his followers to spots
// around the target.
void PortalTrigger(TriggerManager& manager, BaseTrigger& portal, PropertyHolder& holder) {
    auto& dic = LevelObjectTriggerState::Of(manager).portalTriggerDataDic;
    const auto it = dic.find(&portal);
    if (it == dic.end()) return;
    PortalTriggerData& pair = *it->second;
    const auto& held = pair.holdingHolderIndexList;
    if (std::find(held.begin(), held.end(), holder.index) != held.end()) return;
    const FP now = TandemManager::Time();
    // This time sits on the holder and so counts for other portal pairs too, whereas the holding
    // list covers this pair alone.
    if (now < holder.nextPortalTime) return;
    const int to = pair.portalTriggerArray[0].Get() == &portal ? 1 : 0;
    BaseTrigger* target = pair.portalTriggerArray[static_cast<std::size_t>(to)].Get();
    if (!target) return;
    // The three lists must grow together, since an index has to mean the same character in each. A
    // trip at time 10 to the second portal adds release time 11 and target 1. The booking comes
    // before the move, so he is already held when he arrives.
    pair.holdingHolderIndexList.push_back(holder.index);
    pair.canCheckTimeList.push_back(now + FP::One);
    pair.moveToTriggerList.push_back(to);
    holder.nextPortalTime = now + FP::One;

    LevelServices& services = LevelServices::Get();
    const TDVector2 there = target->Position();
    SpotSearch search;
    search.centre = there;
    if (const auto* item = holder.GetComponent<sim::FastPhysicsItem>()) search.characterSize = item->size;
    search.objectSize = search.characterSize;
    search.forceSync = true;
    search.canCenter = true;
    // The callback keeps a plain reference to the holder, so it has to run while he exists. If no
    // spot is found he lands on the portal itself.
    services.LegalPositions(search, [&holder, there](std::span<const TDVector2> spots) {
        Arrive(holder, spots.empty() ? there : spots.front(), true);
    });

    std::vector<engine::Ref<PropertyHolder>> followers;
    const engine::Scene* scene = portal.GetGameObject().GetScene();
    // On maps whose scene name contains this text other players are not brought along; the
    // traveller's own characters still are.
    const bool dreamDrama = scene && scene->Name().find("DreamDramaMap") != std::string::npos;
    if (!dreamDrama) {
        if (const auto* players = TandemManager::Players()) {
            for (const auto& player : *players) {
                PropertyHolder* h = PropertyManager::Instance().GetHolder(player->Id());
                // Distance plays no part: a player with his hand up follows from wherever he is.
                if (h && h != &holder && services.IsHandUp(player->Id())) followers.emplace_back(*h);
            }
        }
    }
    for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
        PropertyHolder* h = ref.Get();
        // Picks the living non-player characters that belong to the traveller; the next line
        // leaves out those without a rigid body or with HolderType 1.
        if (!h || h->isPlayer() || h->isDead() || h->belongPlayerHolderIndex != holder.index) continue;
        if (!h->tdRigidBody2D() || (h->propertyConfigRow && h->propertyConfigRow->HolderType == 1)) continue;
        followers.emplace_back(*h);
    }
    if (followers.empty()) return;
    SpotSearch around;
    around.centre = there;
    around.characterSize = TDVector2(FP(2), FP(2));
    around.objectSize = TDVector2(FP(1), FP(1));
    around.count = static_cast<int>(followers.size());
    // The count above is read before this move empties the list. Refs are captured here, and each
    // follower is checked again for being gone or dead before he is placed.
    services.LegalPositions(around, [followers = std::move(followers)](std::span<const TDVector2> places) {
        // Stops at the shorter list: with 5 followers and 3 places, the last two stay where they
        // are.
        for (std::size_t i = 0; i < followers.size() && i < places.size(); ++i) {
            PropertyHolder* h = followers[i].Get();
            if (h && !h->isDead()) Arrive(*h, places[i], false);
        }
    });
}

void BasePortalTriggerRenderController::OnSyncedUpdate() {
    TriggerManager* manager = TriggerManager::Instance();
    auto* self = GetComponent<BaseTrigger>();
    if (!manager || !self) return;
    auto& dic = LevelObjectTriggerState::Of(*manager).portalTriggerDataDic;
    const auto it = dic.find(self);
    if (it == dic.end()) return;
    PortalTriggerData& pair = *it->second;
    // Both ends share one record, so each handles only the characters that arrived at its own
    // side.
    const int here = pair.portalTriggerArray[0].Get() == self ? 0 : 1;
    const TDVector2 centre = self->Position();
    const FP now = TandemManager::Time();
    // Runs backwards because erasing an entry shifts only those after it, which have been looked
    // at already.
    for (std::size_t i = pair.holdingHolderIndexList.size(); i-- > 0;) {
        if (pair.moveToTriggerList[i] != here || now < pair.canCheckTimeList[i]) continue;
        PropertyHolder* h = PropertyManager::Instance().GetHolder(pair.holdingHolderIndexList[i]);
        bool release = !h || h->isDead();
        if (!release) {
            const TDVector2 d = h->pos() - centre;
            // innerSize is the full width and height, so the doubled offset from the centre is
            // compared with it. At width 1 an offset of 0.4 gives 0.8 and he stays held, 0.6 gives
            // 1.2 and frees him; exactly on the edge he stays held.
            release = FP::Abs(d.x) * FP(2) > innerSize.x || FP::Abs(d.y) * FP(2) > innerSize.y;
        }
        if (!release) continue;
        const auto at = static_cast<std::ptrdiff_t>(i);
        // All three lists lose the same index, or the remaining entries would no longer line up.
        pair.holdingHolderIndexList.erase(pair.holdingHolderIndexList.begin() + at);
        pair.canCheckTimeList.erase(pair.canCheckTimeList.begin() + at);
        pair.moveToTriggerList.erase(pair.moveToTriggerList.begin() + at);
    }
}

void RegisterLevelObjectTriggers(engine::HookScope& scope) {
    // Scene files put the stand's goods on the stand itself.
    engine::ComponentRegistry::Global().Register<BaseShopTriggerRenderController>("BaseShopTriggerRenderController");
    using H = TriggerManager::TypeHandler;
    // Each handler holds three functions in the order register, trigger, remove; nullptr marks a
    // step the type doesn't need.
    TriggerManager::TypeHandlers handlers;
    handlers.emplace(TriggerType::Treasure, H{nullptr, [](TriggerManager& m, BaseTrigger& t, PropertyHolder&) { TreasureTrigger(m, t); }, nullptr});
    handlers.emplace(TriggerType::Shop, H{RegisterShop, ShopTrigger,
          [](TriggerManager& m, BaseTrigger& t) {
              LevelObjectTriggerState::Of(m).shopTriggerBuyTime.erase(&t);
              // Undoes the path-finder change RegisterShop made, so the ground under a removed
              // stand can be walked again.
              HolderPlacement::UpdatePathFinderGraph(t.GetComponent<sim::TDCollider2D>(), true);
          }});
    handlers.emplace(TriggerType::Card, H{nullptr, [](TriggerManager&, BaseTrigger& t, PropertyHolder& h) { CardTrigger(t, h); }, nullptr});
    handlers.emplace(TriggerType::Bottle, H{nullptr, [](TriggerManager&, BaseTrigger& t, PropertyHolder& h) { BottleTrigger(t, h); }, nullptr});
    handlers.emplace(TriggerType::MaterialFall, H{nullptr, [](TriggerManager&, BaseTrigger& t, PropertyHolder& h) { MaterialFallTrigger(t, h); }, nullptr});
    handlers.emplace(TriggerType::Portal, H{RegisterPortal, PortalTrigger, ForgetPortal});
    handlers.emplace(TriggerType::Spike, H{nullptr, [](TriggerManager&, BaseTrigger&, PropertyHolder&) { SpikeTrigger(); }, nullptr});
    DropHooks drops;
    // Adapts the argument order: the hook takes the area before the callback, the function after
    // it.
    drops.itemPositionsFromTreasure = [](const TDVector2& pos, int itemNum, std::uint32_t area,
                                         sim::LegalPositionCallBack callBack) {
        DropUtils::GetItemPositionFromTreasure(pos, itemNum, std::move(callBack), area);
    };
    // The chest is created at pos and then flown there from the other point; if none is created,
    // nothing flies.
    drops.createTreasure = [](const std::string& treasureId, const TDVector2& pos, const TDVector2& from) {
        const auto& row = config::TreasureConfig::Current().Get(treasureId);
        if (engine::GameObject* chest = DropUtils::CreateTreasure(*row, pos)) DropUtils::TreasureFlyTo(*chest, from, FP::One);
    };
    scope.Layer(TriggerManager::typeHandlers, std::move(handlers));
    scope.Layer(LevelServices::dropHooks, std::move(drops));
}

}  // namespace battle::level
