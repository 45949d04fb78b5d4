/*
 * Drops gold, treasure and items at a spot when the skill is used. UseSkill either drops at once
 * at a talking NPC or sets a timer that works out position and owner when it fires; both paths end
 * in Fall. Fall releases gold and treasure, lets Pick draw item indexes into createIndexList, then
 * requests positions and creates the items when the answer arrives. Draws come from the
 * synchronized skill stream, so their number and order must be the same on every peer. Without a
 * linked fall world, nothing drops.
 */
#include "battle/buffs/FallSkill.h"

#include "battle/buffs/SkillWorldLink.h"
#include "battle/buffs/SmallSkills.h"
#include "config/items/DropRules.h"
#include "config/items/RequiredList.h"
#include "config/tables/GoldConfig.h"
#include "platform/log/Logger.h"
#include "sim/math/SaturatingInt.h"
#include "sim/math/TDRandom.h"

namespace battle::buffs {

namespace {
// Draws from the Skill stream, apart from the Normal stream the buffs use by default; the upper
// bound is excluded.
int SkillDraw(int minValue, int maxValue) { return sim::TDRandom::Range(minValue, maxValue, sim::RandomSeedType::Skill); }
}  // namespace

// The link is kept per simulation world, so two simulations in one process each reach their own
// fall world.
void FallSkill::SetFallWorld(const skills::SkillWorld& world, IFallWorld* fallWorld) {
    SkillWorldLink<IFallWorld>::Set(world, fallWorld);
}

void FallSkill::Register() { skills::BaseSkill::Registry().Register<FallSkill>("FallSkill"); }

IFallWorld* FallSkill::FallWorld() const { return SkillWorldLink<IFallWorld>::Get(world_); }

void FallSkill::Init(skills::SkillWorld& world, const std::string& name, skills::ISkillContainerInfo* container,
                     const void* newParent, std::string newInParentValueName) {
    // The base Init runs first because baseDamage is filled from the skill's row; its
    // damageDelayTime later delays the drop in UseSkill.
    BaseSkill::Init(world, name, container, newParent, std::move(newInParentValueName));
    (void)baseDamage.InitConfig(*skillRow);
}

void FallSkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    IFallWorld* fall = FallWorld();
    if (fall == nullptr) return;
    // With a talking NPC the drop is immediate: no timer is set, and the state and move speed
    // handling below is skipped.
    if (const auto npc = fall->TalkingNpcPosition(holderIndex)) {
        Fall(*npc, holderIndex);
        return;
    }
    world_->timer->BeginRecord(syncTimerIndex);
    world_->timer->SetTimer(
        [this, holderIndex](int) {
            // Looked up again when the timer fires, since the link may have changed during the
            // delay.
            IFallWorld* f = FallWorld();
            if (f == nullptr) return;
            sim::TDVector2 position;
            // The position is read at firing time, so movement during the delay counts. A hook
            // position wins over the user's own, and the holder's is the last resort.
            if (hookData != nullptr && hookData->IsHookPos()) {
                position = hookData->pos;
            } else if (const auto own = f->UserPosition(user)) {
                position = *own;
            } else if (const auto at = f->HolderPosition(holderIndex)) {
                position = *at;
            }
            int owner = holderIndex;
            // A bullet's drop goes to the player behind the character it hit; when there is none
            // (0), the user's holder keeps it.
            if (user.kind == skills::SkillUserKind::Bullet && user.bulletHitHolderIndex != 0) {
                const int player = f->OwningPlayer(user.bulletHitHolderIndex);
                if (player != 0) owner = player;
            }
            if (skillRow->FallType == 2) {
                if (hookData != nullptr) {
                    // FallType 2 overrides the owner chosen so far with the hook's target, or with
                    // -1 when that character no longer exists.
                    owner = f->HolderExists(hookData->targetHolderIndex) ? hookData->targetHolderIndex : -1;
                } else {
                    engine::Logger::Error(skillRow->Id + "此场景不能使用FallType为2");
                }
            }
            Fall(position, owner);
        },
        baseDamage.damageParam.damageDelayTime);
    // Bullets and traps leave the holder's state and move speed alone. The call stays between
    // BeginRecord and EndRecord, like the timer above.
    if (user.kind != skills::SkillUserKind::Bullet && user.kind != skills::SkillUserKind::Trap) {
        HandleStateAndMoveSpeed(baseDamage, holderIndex);
    }
    world_->timer->EndRecord();
}

// Fills createIndexList in one of two ways. A positive Surelynum makes that many weighted draws
// without repeats, listed in draw order; otherwise each entry gets its own percent roll, listed in
// ascending order.
void FallSkill::Pick() {
    createIndexList.clear();
    const auto& probability = skillRow->Probability;
    if (skillRow->Surelynum > 0) {
        std::vector<int> weights = probability ? *probability : std::vector<int>{};
        std::vector<bool> used(weights.size(), false);
        int budget = 100;
        int draws = skillRow->Surelynum;
        if (draws > config::kMaxDropItems) {
            engine::Logger::Error(std::string(config::SkillConfig::Name) + " " + skillRow->Id + " Surelynum: " +
                                  std::to_string(draws) + " draws, using " + std::to_string(config::kMaxDropItems));
            draws = config::kMaxDropItems;
        }
        for (int n = 0; n < draws; ++n) {
            // With weights 30, 50, 20, a first draw of 45 passes entry 0 (15 left) and takes entry
            // 1, so the budget falls to 50. A second draw of 35 passes entry 0 (5 left), skips the
            // used entry 1 and takes entry 2. Weights that sum to less than the budget leave room
            // for a draw that takes nothing.
            int r = SkillDraw(0, budget);
            for (std::size_t i = 0; i < weights.size(); ++i) {
                if (used[i]) continue;
                if (r < weights[i]) {
                    createIndexList.push_back(static_cast<int>(i));
                    used[i] = true;
                    budget = sim::SatSub(budget, weights[i]);
                    break;
                }
                r = sim::SatSub(r, weights[i]);
            }
        }
        return;
    }
    if (!probability) {
        engine::Logger::Info(kNoProbability);
        return;
    }
    for (std::size_t i = 0; i < probability->size(); ++i) {
        // One draw is spent per entry whatever its chance, so the stream advances equally for
        // every outcome. A chance of 0 never hits and 100 always does.
        if (SkillDraw(0, 100) < (*probability)[i]) createIndexList.push_back(static_cast<int>(i));
    }
}

void FallSkill::Fall(const sim::TDVector2& startPos, int holderIndex) {
    IFallWorld* fall = FallWorld();
    if (fall == nullptr) return;
    const config::SkillConfigRow& row = *skillRow;
    int owner = holderIndex;
    // An owner of 0 means nobody. It applies to FallType 0 and below unless the row has shopping
    // protection.
    if (!row.HaveShoppingProtect && row.FallType < 1) owner = 0;
    // Runs before the item checks, so a row without items still drops its gold and treasure.
    fall->FallAction(row.GoldFall, row.TreasureFall, row.FallDirectly, startPos, owner);
    if (!row.ItemId || row.ItemId->empty()) return;
    // Every item has its type and its count.
    const std::size_t items = row.ItemId->size();
    const auto* typeList = config::ListEntries(row.Type, config::SkillConfig::Name, row.Id, "Type", items);
    const auto* numList = config::ListEntries(row.Num, config::SkillConfig::Name, row.Id, "Num", items);
    // Leaving before Pick means a row with a missing list uses no random draws.
    if (typeList == nullptr || numList == nullptr) return;
    Pick();

    // A working copy: gold amounts are recalculated in it, and the shared config row stays
    // unchanged.
    std::vector<int> counts = *numList;
    std::vector<int> kept;
    int total = 0;
    for (const int k : createIndexList) {
        // The index comes from Probability but also addresses ItemId, Type and Num, so the four
        // lists are paired by position.
        const auto i = static_cast<std::size_t>(k);
        auto& count = counts.at(i);
        if (typeList->at(i) == 2) {
            // A gold item without its row is left out alone; the rest of the drop goes on.
            const auto gold = config::GoldConfig::Current().TryGet(row.ItemId->at(i));
            if (!gold) {
                engine::Logger::Error(std::string(config::SkillConfig::Name) + " " + row.Id + " ItemId: " +
                                      std::string(config::GoldConfig::Name) + " " + row.ItemId->at(i) + " 找不到");
                continue;
            }
            if (gold->Type == 0) count = fall->CalculateFallGoldNum(count);
        }
        kept.push_back(k);
        // Saturating sums cannot wrap to a small or negative number, so a huge count still fails
        // the limit check below.
        total = sim::SatAdd(total, count);
    }
    const std::vector<int> players = fall->PlayerOrder();
    // FallType 0 gives every player a separate set: counts 2 and 3 with four players ask for 5 * 4
    // = 20 spots.
    if (row.FallType == 0) total = sim::SatMul(total, static_cast<int>(players.size()));
    // Every spot is searched for in the tick of the drop: a row asking for more than a level
    // holds drops none of its items.
    if (total > config::kMaxDropItems) {
        engine::Logger::Error(std::string(config::SkillConfig::Name) + " " + row.Id + " Num: " + std::to_string(total) +
                              " drop spots, more than the " + std::to_string(config::kMaxDropItems) +
                              " a level holds; its items are not dropped");
        return;
    }

    // The answer comes later: it works from this request's own picks and rows, not the skill's.
    auto picks = std::make_shared<const std::vector<int>>(std::move(kept));
    fall->RequestDropPositions(
        startPos, total,
        [fall, picks, types = row.Type, ids = row.ItemId, fallType = row.FallType, players, owner,
         startPos](const std::vector<sim::TDVector2>& positions) {
            std::vector<int> passes;
            if (fallType == 0) {
                // One pass per player, in player order, each creating items only that player sees.
                // Other types make a single pass, for the owner from FallType 1 up and with -1
                // below 0.
                passes = players;
            } else {
                passes.push_back(fallType >= 1 ? owner : -1);
            }
            std::size_t next = 0;
            for (const int canSee : passes) {
                for (const int k : *picks) {
                    // Positions are used up in order across all passes, so a short answer drops
                    // the last items of the last passes.
                    if (next >= positions.size()) return;
                    const auto i = static_cast<std::size_t>(k);
                    fall->CreateItem(types->at(i), ids->at(i), positions[next++], canSee, startPos, owner);
                }
            }
        });
}

}  // namespace battle::buffs
