/*
 * Applies one-call effects to a character: using a bottle, crediting a material drop or firing a
 * single skill. Makers must be registered first; they live in function-local statics shared by the
 * whole process. A material drop raises the holder's tally and may end in a bottle use, which
 * borrows a pooled object, sets it up, applies it and hands it back. A skill use is instead kept
 * in two parallel lists on the holder, where a simulation timer can later find and destroy it.
 */
#include "battle/characters/BattleUtils.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyHolder.h"
#include "config/tables/MaterialConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScratchList.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace battle {

namespace {

struct BottlePool {
    BattleUtils::BottleMaker maker;
    std::vector<std::unique_ptr<IBottle>> free;
};

// Built on the first call, so a maker can be registered even while other files' statics are still
// being set up.
std::map<std::string, BottlePool>& Pools() {
    static std::map<std::string, BottlePool> pools;
    return pools;
}

BattleUtils::OneShotSkillMaker& SkillMaker() {
    static BattleUtils::OneShotSkillMaker maker;
    return maker;
}

// Comparing with a std::string goes by text, not by pointer, so a name read from a config row
// matches.
bool IsBottleClass(const std::string& name) {
    return std::any_of(std::begin(BattleUtils::kBottleClasses), std::end(BattleUtils::kBottleClasses),
                       [&](const char* c) { return name == c; });
}

}  // namespace

void BattleUtils::RegisterBottle(const std::string& className, BottleMaker maker) {
    if (!IsBottleClass(className)) throw std::invalid_argument("not a bottle class: " + className);
    // Registering a class again replaces the whole entry: the new maker starts with no free
    // bottles and the old ones are destroyed.
    Pools()[className] = BottlePool{std::move(maker), {}};
}

void BattleUtils::StockBottlePools(std::size_t each) {
    // Tops up and never shrinks: with each = 3 and one bottle free, two are made. Bottles out on
    // loan are not counted and come back on top.
    for (auto& [name, pool] : Pools()) {
        if (!pool.maker) continue;
        if (pool.free.capacity() < each) pool.free.reserve(each);
        while (pool.free.size() < each) pool.free.push_back(pool.maker());
    }
}

void BattleUtils::SetOneShotSkillMaker(OneShotSkillMaker maker) { SkillMaker() = std::move(maker); }

void BattleUtils::ResetForTesting() {
    Pools().clear();
    SkillMaker() = nullptr;
}

std::unique_ptr<IBottle> BattleUtils::GetBottleByPool(const std::string& className) {
    auto it = Pools().find(className);
    if (it == Pools().end() || !it->second.maker) throw std::out_of_range("no bottle class " + className);
    BottlePool& pool = it->second;
    if (pool.free.empty()) return pool.maker();
    // The last bottle returned goes out first. Nothing here clears its previous use, so a borrower
    // must call Init before Use.
    std::unique_ptr<IBottle> bottle = std::move(pool.free.back());
    pool.free.pop_back();
    return bottle;
}

void BattleUtils::ReturnBottleByPool(const std::string& className, std::unique_ptr<IBottle> bottle) {
    auto it = Pools().find(className);
    // A return never creates a pool. The bottle was passed by value, so it is destroyed when this
    // throws.
    if (it == Pools().end()) throw std::logic_error("没有实现" + className + "的回收");
    if (bottle) it->second.free.push_back(std::move(bottle));
}

void BattleUtils::AddCurPotion(std::vector<std::string>& curPotion, const std::vector<std::string>& potionList,
                               const std::string& bottleId, bool inLobby) {
    // With four potions listed a fifth is still added; with five the call does nothing.
    if (!inLobby || static_cast<int>(curPotion.size()) >= kMaxCurPotion) return;
    if (std::find(curPotion.begin(), curPotion.end(), bottleId) != curPotion.end()) return;
    if (std::find(potionList.begin(), potionList.end(), bottleId) == potionList.end()) return;
    curPotion.push_back(bottleId);
}

void BattleUtils::UseBottleOnce(PropertyHolder& holder, const config::BottleConfig::Row& row, int times) {
    CharacterServices& services = CharacterServices::Get();
    if (std::vector<std::string>* cur = services.CurPotionList()) {
        AddCurPotion(*cur, services.PotionList(), row.ID, services.SceneName() == "Lobby");
    }
    // Borrowed before the event goes out, so a class without a maker throws before the daily task
    // hears of it. While in use the bottle is outside the pool, so a nested use of the same class
    // gets another object.
    std::unique_ptr<IBottle> bottle = GetBottleByPool(row.ClassName);
    core::EventDispatcher::Instance().Dispatcher(core::EventName::DailyTaskEvent::OnUseBottle, &holder, &row);
    bottle->Init(row);
    bottle->Use(holder, times);
    ReturnBottleByPool(row.ClassName, std::move(bottle));
}

void BattleUtils::HolderPickUpMaterialFall(PropertyHolder& holder, const config::MaterialFallConfig::Row& row) {
    if (!holder.materialDic) holder.materialDic.emplace();
    const auto& materials = config::MaterialConfig::Current();
    static const std::vector<int> none;
    const std::vector<int>& ids = row.MaterialConfig ? *row.MaterialConfig : none;
    const std::vector<int>& nums = row.Num ? *row.Num : none;
    // Surplus Num entries are ignored. Too few end the call before any count changes, and the
    // row's bottle is skipped as well.
    if (ids.size() > nums.size()) {
        // A data error: credit nothing rather than part of the drop.
        engine::Logger::Error("MaterialFallConfig " + row.ID + ": fewer Num than MaterialConfig entries");
        return;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int key = materials.TryGetListIndex(ids[i]);
        // Looked up anew for each entry, so ids {7, 7} with nums {2, 3} add 5 to one key. The sum
        // below is worked out before operator[] can insert, so current is still valid when read.
        const int* current = holder.materialDic->Find(key);
        (*holder.materialDic)[key] = (current ? *current : 0) + nums[i];
    }
    if (!row.BottleConfig.empty()) UseBottleOnce(holder, *config::BottleConfig::Current().Get(row.BottleConfig), -1);
}

IOneShotSkill* BattleUtils::HolderUseSkillOnce(PropertyHolder& holder, const std::string& skillConfig, bool isDeadSkill) {
    if (!isDeadSkill && holder.isDead()) {
        engine::Logger::Error("非法调用HolderUseSkillOnce " + holder.GetGameObject().Name());
        return nullptr;
    }
    const OneShotSkillMaker& maker = SkillMaker();
    if (!maker) engine::UnfilledHook::Report("BattleUtils.OneShotSkillMaker", "battle::skills::UseOneShotSkills");
    IOneShotSkill* skill = maker ? maker(holder, skillConfig) : nullptr;
    if (!skill) {
        engine::Logger::Error("one-shot skill not made: " + skillConfig);
        return nullptr;
    }
    // A new character's first one-shot skill lists take the storage of a gone one's.
    engine::BorrowRoom(holder.useSkillList);
    engine::BorrowRoom(holder.useSkillDestroyTimerIndexList);
    holder.useSkillList.push_back(skill);
    // The -1 keeps both lists the same length. No timer is set for such a skill, so this function
    // never ends it.
    if (isDeadSkill) {
        holder.useSkillDestroyTimerIndexList.push_back(-1);
        return skill;
    }
    // The position identifies this use for the timer. The timer blanks slots and does not erase
    // them, so later uses keep their places: a third skill stays at p = 2.
    const std::size_t p = holder.useSkillList.size() - 1;
    int timerIndex = -1;
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
        engine::Ref<PropertyHolder> self(holder);
        timerIndex = timer->SetTimer(
            [self, p, skill](int id) {
                PropertyHolder* h = self.Get();
                // The slot must still hold this use: a skill serves again once destroyed, and a
                // reset holder's lists fill anew, so the pointer alone could name a later use.
                if (!h || p >= h->useSkillList.size() || p >= h->useSkillDestroyTimerIndexList.size() ||
                    h->useSkillList[p] != skill || h->useSkillDestroyTimerIndexList[p] != id) {
                    return;
                }
                // Blanked before Destroy, so whatever Destroy sets off no longer finds the ending
                // skill in the list.
                h->useSkillList[p] = nullptr;
                h->useSkillDestroyTimerIndexList[p] = -1;
                skill->Destroy();
            },
            skill->GetSkillLastTime());
    } else {
        engine::Logger::Error("one-shot skill without a running lockstep: it is never timed out");
    }
    holder.useSkillDestroyTimerIndexList.push_back(timerIndex);
    return skill;
}

}  // namespace battle
