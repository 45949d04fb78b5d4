#pragma once
// The base of every buff: one BuffSkillConfig row on one character. It registers the row's
// buff types, switches the buff's property changes on and off as the row's weapon and
// skill-holder conditions come and go (ChangeProperty and DeleteProperty strictly alternate,
// beginning with ChangeProperty), shows the row's effects and starts its extra buffs.
// Concrete classes are made by class name through Registry() and driven by the container.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/buffs/BuffRows.h"
#include "battle/buffs/BuffWorld.h"
#include "battle/characters/CloneData.h"
#include "battle/skills/ClassRegistry.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/BlockPool.h"
#include "sim/math/FP.h"

namespace battle {
class PropertyHolder;
}

namespace battle::buffs {

class BuffSkillContainer;
class BaseBuffSkill;

// The record every effect object of one buff receives.
class BuffCloneData : public BaseBuffSkillCloneData {
public:
    BaseBuffSkill* buff = nullptr;
};

class BaseBuffSkill {
public:
    BaseBuffSkill() = default;
    virtual ~BaseBuffSkill() = default;
    // A buff is made with each add (a dash's, a hit's): the storage comes from the recycled
    // blocks, freed by the buff's own size (the destructor is virtual).
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }
    BaseBuffSkill(const BaseBuffSkill&) = delete;
    BaseBuffSkill& operator=(const BaseBuffSkill&) = delete;

    static skills::ClassRegistry<BaseBuffSkill>& Registry();

    virtual void ChangeProperty() {}
    virtual void DeleteProperty() {}
    virtual void RefreshEffectActive();
    virtual void Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder,
                      int target, int buffIndex, BuffSkillContainer* container, std::string name);
    void CheckAddProperty(bool forceDelete);
    virtual void Update(PropertyHolder& carrier) { (void)carrier; }
    virtual void Destroy();
    virtual void OnDelete();
    virtual void OnCharacterDead();
    virtual void OnCharacterReborn();
    virtual void OnCharacterDestroy() { Destroy(); }
    virtual void Stop() = 0;

    [[nodiscard]] bool IsWeaponDamageTypeRight() const;
    [[nodiscard]] bool IsSkillHolderTypeRight() const;
    [[nodiscard]] std::string ToString() const { return row ? row->Id : std::string(); }
    [[nodiscard]] BuffWorld& World() const { return *world_; }
    // Presentation listeners of the carrier's death (an effect's break), raised after the
    // buff's own death work; they change nothing simulated. The token removes one again.
    int AddCharacterDeadView(std::function<void()> listener);
    void RemoveCharacterDeadView(int token);
    // Expires with the buff: what outlives it (an effect) checks it before touching the buff.
    [[nodiscard]] std::weak_ptr<bool> AliveToken() const { return alive_; }
    [[nodiscard]] int HolderIndex() const;

    int index = -1;
    BuffSkillContainer* parent = nullptr;
    std::string inParentValueName;
    PropertyHolder* holder = nullptr;
    BuffRowPtr row;
    int addHolderIndex = 0;
    int targetHolderIndex = 0;
    std::vector<int> effectArray;  // effect handles; empty without EffectPrefab
    bool hasEffectArray = false;
    sim::FP duration = -sim::FP::One;
    std::optional<std::vector<int>> extraBuffSkillIndexList;
    bool isAddProperty = false;
    bool isStopDuration = false;
    bool effectIsActive = true;

protected:
    BuffWorld* world_ = nullptr;
    // Expires with the buff: a timer the buff set holds it weakly and does nothing once the buff
    // is gone (a container's Clean() frees its buffs without stopping them).
    std::shared_ptr<bool> alive_ = std::allocate_shared<bool>(engine::pool::Allocator<bool>{}, true);

private:
    void MakeCloneData();
    std::optional<BuffCloneData> cloneData_;
    std::vector<std::pair<int, std::function<void()>>> deadViews_;
    int nextDeadViewToken_ = 0;
};

// A buff with a fixed-interval tick: OnUpdate once per elapsed interval, at most once a tick.
class UpdateBuffSkill : public BaseBuffSkill {
public:
    void Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target,
              int buffIndex, BuffSkillContainer* container, std::string name) override;
    void Update(PropertyHolder& carrier) override;
    virtual void OnUpdate(PropertyHolder& carrier) = 0;

    sim::FP interval;
    sim::FP nextUpdateTime;
};

// Fires the row's skills by itself on a period while its conditions hold.
class UpdatePropertyBuffSkill : public UpdateBuffSkill {
public:
    void Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target,
              int buffIndex, BuffSkillContainer* container, std::string name) override;
    void ChangeProperty() override;
    void DeleteProperty() override;
    void OnDelete() override;
    void Stop() override;
    void OnUpdate(PropertyHolder& carrier) override;

    std::unique_ptr<ITriggerSkillController> skillController;
    sim::FP deltaUseSkillTime;
    sim::FP nextUseSkillTime;  // 0: no use scheduled
};

// Releases a charging weapon attack on its interval grid.
class UpdateAutoAccumlateBuffSkill : public UpdateBuffSkill {
public:
    void Stop() override {}
    void OnUpdate(PropertyHolder& carrier) override;
};

// Puts every buff class of this library into the family registry (BuffClasses.cpp); the
// registry runs it once when first used, so no class depends on static initialisation order.
void RegisterBuffClasses(skills::ClassRegistry<BaseBuffSkill>& registry);

// Milliseconds or thousandths from a config cell as FP (the shared conversion).
[[nodiscard]] inline sim::FP Milli(int value) { return core::Utils::ToMilliFP(value); }

// Whether a config list is present and holds at least one value.
template <class T>
[[nodiscard]] bool Filled(const std::shared_ptr<std::vector<T>>& list) {
    return list && !list->empty();
}

// Whether any value of `values` is in `list`.
[[nodiscard]] bool AnyIn(const std::vector<int>& values, const std::vector<int>& list);

}  // namespace battle::buffs
