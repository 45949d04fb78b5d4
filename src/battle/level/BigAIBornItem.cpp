/*
 * Spawns groups of characters at numbered child points on a schedule read from a config row.
 * OnSyncedStart reads the row and picks the way to run by BigAiBornType: 0 by interval and
 * lifetime, 2 and 3 by rounds and waves, other values by waiting until the previous group is gone.
 * OnSyncedUpdate drives the steps: Born picks an entry, BornEntry turns it into points and counts,
 * and BornCharacters makes the objects. Types 2 and 3 keep wave progress in the shared
 * DreamWaveCounters. Draws come from the simulation's random stream, so their number and order
 * must match on all peers.
 */
#include "battle/level/BigAIBornItem.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "battle/characters/HolderPlacement.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/DreamWaveCounters.h"
#include "battle/level/DreamWaveTimer.h"
#include "battle/level/LevelManager.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelServices.h"
#include "battle/level/SerializeData.h"
#include "config/core/BaseTypeTranslate.h"
#include "config/items/WeightedPick.h"
#include "config/level/SpawnTables.h"
#include "core/text/StringFormat.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Scene.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/SaturatingInt.h"
#include "sim/math/TDRandom.h"

namespace battle::level {

using core::Utils::ToMilliFP;
using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

namespace {


int Players() { return TandemManager::Players() ? static_cast<int>(TandemManager::Players()->size()) : 1; }

std::size_t PickThousandths(const config::ConfigList<int32_t>& weights) {
    if (!weights) return 0;
    return config::PickThousandths(*weights, sim::RandomSeedType::Normal, config::SimulatedRange);
}

}  // namespace

std::string BigAIBornItem::RowId() {
    const auto* data = GetComponent<BuilderCreateSerializeData>();
    const auto id = data ? data->FindValue("BigAIBornConfig") : std::nullopt;
    return LevelServices::Get().ReplaceBigAIBorn(id.value_or(""));
}

int BigAIBornItem::WaveSize(int wave) const {
    // wave counts from 0, the message from 1. A wave the row does not cover throws instead of
    // giving 0, which BornCharacters would read as no limit.
    if (!row->TotalBornNum || wave < 0 || static_cast<std::size_t>(wave) >= row->TotalBornNum->size()) {
        throw std::out_of_range(core::Format(kNoWaveSize, row->ID, wave + 1));
    }
    return (*row->TotalBornNum)[static_cast<std::size_t>(wave)];
}

bool BigAIBornItem::IsWaveFull() const {
    const DreamWaveCounters& waves = DreamWaveCounters::Instance();
    // Full means one past the size: for a wave of 10 the counter must reach 11, which
    // BornCharacters does on the request after the tenth, or when a boss joins. The sum is done in
    // 64 bits, so the + 1 cannot overflow.
    return std::int64_t{waves.NewDreamMonsterNum} == std::int64_t{WaveSize(waves.DreamRounds - 1)} + 1;
}

// BornTime 4, BigRound 3 and BigBornLoopNum 2 give 24 steps; a loop number of 0 counts as 1.
int BigAIBornItem::StepTarget() const {
    // Saturated: a row asking for more than int.MaxValue steps never ends by its count.
    return sim::SatMul(row->BornTime, row->BigRound, std::max(1, row->BigBornLoopNum));
}

void BigAIBornItem::OnSyncedStart() {
    BaseBornItem::OnSyncedStart();
    LevelServices& services = LevelServices::Get();
    engine::GameObject& self = GetGameObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        engine::GameObject& child = self.Child(i);
        // The child's name supplies its group number, so children with the same number pool their
        // points under one key.
        posDic[config::BaseTypeTranslate::ToInt(child.Name())].push_back(SimulatedPosition(child));
    }
    // The first point decides the area for the whole group. Offset points and the places of extra
    // rounds are later tested against this area.
    for (const auto& [group, points] : posDic) posAreaDic[group] = services.PathArea(points.front());

    // The replaced row, for the start and for every step alike.
    row = config::BigAIBornConfig::Current().Get(RowId());
    delayActiveTime = ToMilliFP(row->DelayActiveTime);
    nextBornTime = TandemManager::Time() + delayActiveTime;
    BigAiBornType = config::BigAIBornLifeType(*row);
    if (BigAiBornType == 2 || BigAiBornType == 3) {
        engine::Ref<BigAIBornItem> ref(this);
        // Only this peer's wave clock moves this spawner (two peers may share one process).
        TandemManager* peer = TandemManager::Instance();
        clearMonsterListener_ = core::EventDispatcher::Instance().AddListener<FP>(kClearMonsterGetTime, [ref, peer](FP t) {
            BigAIBornItem* s = ref.Get();
            if (s != nullptr && TandemManager::Instance() == peer) s->ControlBorn(t);
        });
        listening_ = true;
        DreamWaveCounters::Instance().Reset();
        interval = ToMilliFP(row->Interval);
        const FP loops = FP(std::max(1, row->BigBornLoopNum));
        // This end time counts for type 3. Type 2 gets one as well, but the check at the end of
        // OnSyncedUpdate passes it over, and the spawner ends by its step count.
        destroyTime = TandemManager::Time() + interval * FP(row->BornTime) * FP(row->BigRound) +
                      FP(row->BigRound) * ToMilliFP(row->GroupTime) * loops;
        // Distinct entries, one per round. Only entries the draw can reach count (at most 1000),
        // so a row with fewer of them than rounds is drawn a bounded number of times and then
        // runs with what it got.
        const int wanted = row->BigRound;
        const std::size_t reach =
            row->Probability ? config::ThousandthsReach(*row->Probability) : std::size_t{1};
        // With 5 rounds wanted and 3 entries in reach, drawable is 3: the loop stops at three
        // distinct entries, logs the shortfall and leaves three rounds to run. maxDraws, here
        // 3000, also bounds a row whose rare entries do not come up.
        const int drawable = static_cast<int>(std::min<std::int64_t>(wanted, static_cast<std::int64_t>(reach)));
        const int maxDraws = 1000 * std::max(1, drawable);
        for (int draw = 0; static_cast<int>(roundIndexList.size()) < wanted; ++draw) {
            if (draw == maxDraws || static_cast<int>(roundIndexList.size()) == drawable) {
                engine::Logger::Error(core::Format("{0}: only {1} distinct entries for {2} rounds", self.Name(),
                                                   static_cast<int>(roundIndexList.size()), wanted));
                break;
            }
            const int i = static_cast<int>(PickThousandths(row->Probability));
            if (std::find(roundIndexList.begin(), roundIndexList.end(), i) == roundIndexList.end()) roundIndexList.push_back(i);
        }
        roundBornIndex = 0;
        if (self.GetScene() && self.GetScene()->Name().find(DreamWaveTimer::kScene) != std::string::npos) {
            if (DreamWaveTimer* waves = DreamWaveTimer::Current()) waves->EnsureListening();
        }
        core::EventDispatcher::Instance().Dispatcher(kBrushTime, row, interval * FP(row->BornTime) + ToMilliFP(row->GroupTime));
    } else if (BigAiBornType == 0) {
        interval = ToMilliFP(row->Interval);
        destroyTime = row->LifeTime == -1 ? FP(-1) : TandemManager::Time() + ToMilliFP(row->LifeTime);
    } else {
        // Puts the next timed step far out of the way after the first one; later groups come from
        // OnAllDestroy.
        interval = FP(1000000);
        if (row->BornTime >= 2) {
            checkObjDestroy = std::make_unique<CheckObjDestroy>();
            engine::Ref<BigAIBornItem> ref(this);
            checkObjDestroy->onAllDestroy = [ref](const TDVector2&) {
                if (BigAIBornItem* s = ref.Get()) s->OnAllDestroy();
            };
            destroyTime = FP(-1);
        } else {
            destroyTime = nextBornTime + FP::EN1;
        }
    }
}

void BigAIBornItem::OnSyncedUpdate() {
    // A spawner whose start failed (its row is missing) has nothing to run.
    if (!row) return;
    // Runs before the stop check, so extra rounds still come and the watched objects are still
    // checked while isStopUpdate is set. Check can lead to OnAllDestroy and so to Born, before the
    // flags are read.
    CheckExtraRounds();
    if (checkObjDestroy) checkObjDestroy->Check();
    if (isStopUpdate || destroyed_) return;
    if (nextBornTime <= TandemManager::Time()) {
        // Added to the planned time, not to the current one, so a late tick does not shift the
        // schedule. At most one timed step is made per tick; a backlog is worked off over the next
        // ticks.
        nextBornTime += interval;
        // A row whose rounds can never be completed (no steps per group, no rounds) would keep
        // a round-based spawner, and with it the level's clean-up, forever.
        if (BigAiBornType == 2 && StepTarget() <= 0) {
            engine::Logger::Error(GetGameObject().Name() + ": no steps to make (BornTime or BigRound is 0); ending");
            Destroy();
            return;
        }
        ++BornRounds;
        // A wave ends when it is full (every step while it stays full), other groups every
        // BornTime steps.
        const bool groupEnd = row->BornTime >= 1 && (BigAiBornType == 3 ? IsWaveFull() : BornRounds % row->BornTime == 0);
        // The pause comes on top of the interval: with BornTime 3, types other than 3 get it at
        // steps 3, 6 and 9. For type 3 the test sees the wave as it stood before this step's Born.
        if (groupEnd) {
            nextBornTime += ToMilliFP(row->GroupTime);
            if (BigAiBornType == 2 || BigAiBornType == 3) {
                const int k = BigAiBornType == 3 ? row->IntervalRound : row->BigBornLoopNum;
                ++curGroupRounds;
                // With k = 3 the sixth group completes the second boss cycle and adds the extra
                // time for number 2. A k of 0 means no extra time and must be caught before the
                // division.
                if (k != 0 && curGroupRounds % k == 0) {
                    nextBornTime += ToMilliFP(config::BigAIBornBossAddTime(*row, curGroupRounds / k));
                }
            }
        }
        Born();
        // Checked after Born, so the last step still makes its group. Type 3 uses BigBornLoopNum
        // as it is: with 0 the product is 0, which BornRounds has already passed, and destroyTime
        // ends the spawner.
        const bool allSteps = BigAiBornType == 2 ? BornRounds == StepTarget()
                                                 : BigAiBornType == 3 &&
                                                       BornRounds == sim::SatMul(row->BornTime, row->BigRound, row->BigBornLoopNum);
        if (allSteps) {
            Destroy();
            return;
        }
    }
    if (!destroyed_ && destroyTime != FP(-1) && destroyTime <= TandemManager::Time() && BigAiBornType != 2) Destroy();
}

void BigAIBornItem::Born() {
    ++curBornTime;
    const auto& items = row->BigAIBornItemConfig;
    if (!items || items->empty()) return;
    DreamWaveCounters& waves = DreamWaveCounters::Instance();
    if (BigAiBornType == 3) {
        // Type 3 takes its entries in row order through curBorn; from roundIndexList it uses the
        // length alone, as a limit for roundBornIndex.
        if (roundBornIndex >= static_cast<int>(roundIndexList.size()) || waves.IsStopBorn) return;
        // Past the last entry every wave has been made.
        if (static_cast<std::size_t>(curBorn) >= items->size()) {
            engine::Logger::Info(kAllBorn);
            return;
        }
        BornEntry((*items)[static_cast<std::size_t>(curBorn)], false);
        // IsAddRounds is used up here, so one raised flag moves on by one entry, however many
        // steps the wave stays full.
        if (IsWaveFull() && waves.IsAddRounds) {
            ++curBorn;
            waves.IsAddRounds = false;
        }
        return;
    }
    if (BigAiBornType == 2) {
        if (roundBornIndex >= static_cast<int>(roundIndexList.size())) {
            engine::Logger::Info(kAllBorn);
            return;
        }
        if (waves.IsStopBorn) return;
        const auto entry = static_cast<std::size_t>(roundIndexList[static_cast<std::size_t>(roundBornIndex)]);
        if (entry < items->size()) BornEntry((*items)[entry], false);
        // With BornTime 4 and BigBornLoopNum 2, steps 1 to 8 use the same drawn entry. Step 4 ends
        // the first group; step 8 ends the second, adds the round's boss if the row names one, and
        // moves roundBornIndex on.
        if (row->BornTime != 0 && curBornTime % row->BornTime == 0) {
            ++curBorn;
            if (row->BigBornLoopNum >= 1) {
                if (curBorn % row->BigBornLoopNum == 0) {
                    const std::string boss = config::BigAIBornBoss(*row, roundBornIndex + 1);
                    if (row->AddAIBossConfig && !row->AddAIBossConfig->empty()) {
                        roundBornIndex = std::min(roundBornIndex, static_cast<int>(row->AddAIBossConfig->size()) - 1);
                    }
                    if (!boss.empty()) BornEntry(boss, false);
                    ++roundBornIndex;
                }
            } else {
                ++roundBornIndex;
            }
        }
        return;
    }
    std::size_t entry = 0;
    if (row->RandomType == 0) {
        entry = PickThousandths(row->Probability);
    } else if (row->RandomType == 1) {
        if (firstTimeIndex == -1) firstTimeIndex = static_cast<int>(PickThousandths(row->Probability));
        entry = static_cast<std::size_t>(firstTimeIndex);
    } else {
        std::vector<int> weights = row->Probability ? *row->Probability : std::vector<int>{};
        int total = 0;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (std::find(randomIndexList.begin(), randomIndexList.end(), static_cast<int>(i)) != randomIndexList.end()) {
                // Entries already used lose their weight: 500, 300, 200 with entry 0 used becomes
                // 0, 300, 200, drawn from a total of 500. When the total is 0, the draw is 0 and
                // the stream is left alone.
                weights[i] = 0;
            }
            total = sim::SatAdd(total, weights[i]);
        }
        const int draw = total > 0 ? config::SimulatedRange(0, total, sim::RandomSeedType::Normal) : 0;
        entry = config::WalkWeights(weights, draw).value_or(0);
        randomIndexList.push_back(static_cast<int>(entry));
    }
    if (entry < items->size()) BornEntry((*items)[entry], false);
}

void BigAIBornItem::BornEntry(const std::string& id, bool isBoss) {
    LevelServices& services = LevelServices::Get();
    const auto itemRow = config::BigAIBornItemConfig::Current().Get(id);
    if (!itemRow->Type) return;
    const int players = Players();
    for (std::size_t i = 0; i < itemRow->Type->size(); ++i) {
        const int ti = static_cast<int>(i);
        int n = itemRow->Num && i < itemRow->Num->size() ? (*itemRow->Num)[i] : 0;
        n = sim::SatAdd(n, config::BigAIBornItemPlayerAddNum(*itemRow, ti, players));
        if (config::BigAIBornItemUsesAddNum(*itemRow, ti)) n = sim::SatAdd(n, LevelManager::Instance().CalculateAIBornAddNum());
        const bool extra = config::BigAIBornItemUsesBornMore(*itemRow, ti);
        const int group = (*itemRow->Type)[i];
        const auto found = posDic.find(group);
        if (found == posDic.end()) {
            engine::Logger::Error(core::Format(kNoPoints, GetGameObject().Name(), group, id));
            continue;
        }
        // A copy, because points are erased, shuffled and added below, while posDic must keep the
        // group's own points for later steps.
        std::vector<TDVector2> points = found->second;
        const unsigned area = posAreaDic[group];
        // Extra points are spaced by the template's own size.
        const std::string& name = itemRow->PrefabName && i < itemRow->PrefabName->size() ? (*itemRow->PrefabName)[i] : std::string();
        const engine::GameObject* tmpl = name.empty() ? nullptr : services.LoadTemplate(name);
        const TDVector2 s = tmpl ? HolderPlacement::GetCalculateLegalPositionPrefabSize(nullptr, *tmpl) : size;
        // Too many points: 5 points for n = 3 lose two at random. With n at 0 or below the list
        // empties and this template makes nothing.
        while (static_cast<int>(points.size()) > n && !points.empty()) {
            const int at = sim::TDRandom::Range(0, static_cast<int>(points.size()), sim::RandomSeedType::Normal);
            points.erase(points.begin() + at);
        }
        if (static_cast<int>(points.size()) < n) {
            // Shuffle on the stream, then fill with offset points inside the group's area.
            for (std::size_t k = points.size(); k > 1; --k) {
                const int j = sim::TDRandom::Range(0, static_cast<int>(k), sim::RandomSeedType::Normal);
                std::swap(points[k - 1], points[static_cast<std::size_t>(j)]);
            }
            // The fill reads from base because points grows meanwhile. Offsets go round by round:
            // 2 points and n = 5 give two copies with offset 0 and one with offset 1, if all lie
            // in the area. If the offsets run out, fewer than n are made.
            const std::vector<TDVector2> base = points;
            for (std::size_t m = 0; m < kAddNumPosOffsetCount && static_cast<int>(points.size()) < n; ++m) {
                for (const TDVector2& p : base) {
                    if (static_cast<int>(points.size()) >= n) break;
                    const TDVector2 q(p.x + s.x * AddNumPosOffsetMul(m).x, p.y + s.y * AddNumPosOffsetMul(m).y);
                    if (services.PathArea(q) == area) points.push_back(q);
                }
            }
        }
        DreamWaveCounters& waves = DreamWaveCounters::Instance();
        if (BigAiBornType == 3) {
            // TempNum must be set before the BornCharacters calls below, which read the wave's
            // size through it. IsAddMontore is cleared on use, so the total is set once for each
            // time the flag is raised.
            TempNum = std::max(waves.DreamRounds - 1, 0);
            if (waves.IsAddMontore) {
                waves.IsAddMontore = false;
                waves.DreamMonsterNum = WaveSize(TempNum);
            }
        }
        for (const TDVector2& p : points) BornCharacters(p, itemRow, ti, 1, extra, s, isBoss);
        // The count asked for, not the count made.
        if (BigAiBornType == 2) waves.DreamMonsterNum = sim::SatAdd(waves.DreamMonsterNum, n);
    }
}

void BigAIBornItem::BornCharacters(TDVector2 p, const config::BigAIBornItemConfig::RowPtr& itemRow, int i, int count,
                                   bool extraRound, TDVector2 s, bool isBoss) {
    LevelServices& services = LevelServices::Get();
    if (BigAiBornType == 3) {
        DreamWaveCounters& waves = DreamWaveCounters::Instance();
        const int total = WaveSize(TempNum);
        // The counter stops at size + 1, the value IsWaveFull looks for. In a wave of 10 without a
        // boss, the tenth request still makes a character; the eleventh raises the counter to 11
        // and returns. A size of 0 sets no limit.
        if (waves.NewDreamMonsterNum <= total) ++waves.NewDreamMonsterNum;
        if (!isBoss) {
            if (total != 0 && waves.NewDreamMonsterNum > total) return;  // the wave is full
            if (waves.NewDreamMonsterNum == total) {
                // Before the wave's last character: its boss, every IntervalRound-th wave.
                const int k = row->IntervalRound;
                if (row->BigBornLoopNum < 1 || k <= 0 || waves.DreamRounds % k != 0) {
                    ++roundBornIndex;
                } else {
                    if (row->AddAIBossConfig && !row->AddAIBossConfig->empty()) {
                        roundBornIndex = std::min(roundBornIndex, static_cast<int>(row->AddAIBossConfig->size()) - 1);
                    }
                    // With IntervalRound 5, wave 10 asks for boss number 2. The nested call passes
                    // isBoss, which skips this block, so a boss cannot call for another. The boss
                    // takes the counter to size + 1, yet the character in hand is still made
                    // below.
                    const std::string boss = config::BigAIBornBoss(*row, waves.DreamRounds / k);
                    if (!boss.empty()) BornEntry(boss, true);
                    ++roundBornIndex;
                    ++waves.DreamMonsterNum;
                }
            }
        }
    }
    const auto ii = static_cast<std::size_t>(i);
    if (!itemRow->PrefabName || ii >= itemRow->PrefabName->size()) return;
    const std::string& name = (*itemRow->PrefabName)[ii];
    const int camp = itemRow->Camp && ii < itemRow->Camp->size() ? (*itemRow->Camp)[ii] : 0;
    const std::string tree =
        itemRow->SpecialBehaviourTree && ii < itemRow->SpecialBehaviourTree->size() ? (*itemRow->SpecialBehaviourTree)[ii] : std::string();
    const unsigned area = posAreaDic[(*itemRow->Type)[ii]];
    const engine::GameObject* tmpl = services.LoadTemplate(name);
    if (!tmpl) {
        engine::Logger::Error(name + " 找不到");
        return;
    }
    std::size_t offset = 0;
    for (int c = 0; c < count; ++c) {
        TDVector2 at = p;
        if (c > 0) {
            while (offset < kAddNumPosOffsetCount) {
                const TDVector2& m = AddNumPosOffsetMul(offset++);
                const TDVector2 q(p.x + s.x * m.x, p.y + s.y * m.y);
                if (services.PathArea(q) == area) {
                    at = q;
                    break;
                }
            }
        }
        engine::GameObject* obj = SyncedInstantiateNamed(*tmpl, name, at);
        if (!obj) continue;
        ++createdCount;
        const bool character = obj->GetComponent<PropertyHolder>() != nullptr;
        Dress(*obj, character ? camp : 0);
        if (character) {
            // The tree walks nowhere: its point is where the character was made.
            if (!tree.empty()) services.SetSpawnTree(*obj, tree, at);
        } else {
            engine::Logger::Error("BigAIBornItemConfig只能生成角色以及静态建筑预制");
        }
        // Objects of camp 2 are left out of the watch, so OnAllDestroy does not wait for them, and
        // they bring no extra rounds.
        if (camp != 2) {
            if (extraRound) {
                const int x = LevelManager::Instance().CalculateAIBornNextRoundNum();
                if (x != 0) extraRounds_.push_back({engine::Ref<engine::GameObject>(obj), at, at, itemRow, i, x, s});
            }
            addCheckDestroyObj.Emit(*obj);
            if (checkObjDestroy) checkObjDestroy->AddObjToCheckObjDestroy(*obj);
        }
        OnCreate(*obj);
    }
}

// Extra rounds come where their character was last seen inside its area, else where it was
// created; the characters are looked at once per tick in creation order.
void BigAIBornItem::CheckExtraRounds() {
    for (std::size_t k = 0; k < extraRounds_.size();) {
        ExtraRound& e = extraRounds_[k];
        engine::GameObject* o = e.obj.Get();
        const PropertyHolder* h = o ? o->GetComponent<PropertyHolder>() : nullptr;
        // Gone means a lost reference, a holder marked isDestroied or an object being destroyed.
        // Until then the position is stored on each pass, since it may not be readable afterwards.
        if (o && !(h && h->isDestroied) && !o->IsDestroying()) {
            e.lastPos = SimulatedPosition(*o);
            ++k;
            continue;
        }
        // Copied out before the erase, which invalidates e. k stays, because the next element
        // moves into its place. The new characters are made with extraRound false, so they bring
        // no rounds of their own.
        ExtraRound done = e;
        extraRounds_.erase(extraRounds_.begin() + static_cast<std::ptrdiff_t>(k));
        const unsigned area = posAreaDic[(*done.itemRow->Type)[static_cast<std::size_t>(done.templateIndex)]];
        const TDVector2 at = LevelServices::Get().PathArea(done.lastPos) == area ? done.lastPos : done.bornPoint;
        BornCharacters(at, done.itemRow, done.templateIndex, done.count, false, done.size, false);
    }
}

void BigAIBornItem::OnAllDestroy() {
    // With BornTime 3, the first step leaves curBornTime at 1. The first call here sees 2 < 3 and
    // re-arms; the second sees 3 < 3 fail, stops the watch and sets the end, so the last group is
    // not waited for. The watch is set before Born, which hands it the new objects.
    if (curBornTime + 1 < row->BornTime) {
        checkObjDestroy->ReArm();
    } else {
        checkObjDestroy->isDisable = true;
        destroyTime = TandemManager::Time() + FP::EN1;
    }
    Born();
}

void BigAIBornItem::ControlBorn(FP getTime) {
    // Type 3 puts the next step getTime from now, whatever was planned. Type 2 shifts the plan: a
    // step due at 20 with 5 given moves to 25.
    if (BigAiBornType == 3) {
        nextBornTime = TandemManager::Time() + getTime;
    } else {
        nextBornTime += getTime;
    }
}

void BigAIBornItem::StopListening() {
    // Destroy and OnDestroy both end up here; the flag makes the second call do nothing.
    if (!listening_) return;
    listening_ = false;
    core::EventDispatcher::Instance().RemoveListener(kClearMonsterGetTime, clearMonsterListener_);
}

void BigAIBornItem::Destroy() {
    StopListening();
    BaseBornItem::Destroy();
}

void BigAIBornItem::OnDestroy() { StopListening(); }

}  // namespace battle::level
