#pragma once
// The usable skills of one owner (character, weapon, trap, pick-up): one SkillHolderConfig row
// turned into an ordered array of containers. Callers ask for container N; the holder forwards.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SkillServices.h"
#include "config/tables/SkillContainerConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "platform/engine/BlockPool.h"

namespace battle {
class PropertyHolder;
}

namespace battle::skills {

class SkillHolder;
struct SkillUser;

// One usable slot of a holder.
class ISkillContainer {
public:
    virtual ~ISkillContainer() = default;
    // Made with every weapon: the storage comes from the recycled blocks, freed by the
    // container's own size (the destructor is virtual).
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }
    virtual void Init(const config::SkillContainerConfigRow& row, SkillHolder& holder,
                      std::string inParentValueName) = 0;
    virtual void InitUseObj(const SkillUser* user) = 0;
    virtual void AddTracking() = 0;
    virtual void ChangeStateAttackObj(const void* parent) = 0;
    virtual void SetPropertyHolder(PropertyHolder* holder) = 0;
    virtual void Destroy() = 0;
    virtual void Use(int holderIndex) = 0;
    virtual void Stop(int holderIndex) = 0;
    virtual void StopAccumlate(int holderIndex) = 0;
    // Raised with false for a normal use, true for a charged use.
    std::function<void(bool)> onSkillUse;
};

// Replaces container rows by modified copies where growth additions hook them; same count.
using SkillContainerAdditions = std::function<void(std::vector<const config::SkillContainerConfigRow*>&)>;

class SkillHolder {
public:
    using ContainerFactory = std::function<std::unique_ptr<ISkillContainer>()>;

    explicit SkillHolder(SkillWorld& world, ContainerFactory containerFactory)
        : world_(&world), containerFactory_(std::move(containerFactory)) {}
    ~SkillHolder();
    SkillHolder(const SkillHolder&) = delete;
    SkillHolder& operator=(const SkillHolder&) = delete;
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }

    // Throws the table's error for a missing holder or container id; nothing is kept then.
    void Init(int index, const std::string& id, const void* parent, std::string inParentValueName,
              const SkillContainerAdditions& additionList = {});
    void InitUseObj(const SkillUser* user);
    void AddTracking();
    void ChangeStateAttackObj(const void* parent);
    void SetPropertyHolder(PropertyHolder* holder);
    void Destroy();
    // Callers' guard before Use; no lower bound check.
    [[nodiscard]] bool HasSkillContainer(int containerIndex) const {
        return containerIndex < static_cast<int>(skillContainerArray.size());
    }
    void Use(int holderIndex, int containerIndex) { skillContainerArray[static_cast<std::size_t>(containerIndex)]->Use(holderIndex); }
    void UseAll(int holderIndex);
    void StopAllSkillContainer(int holderIndex);
    void Stop(int holderIndex);
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] SkillWorld& World() const { return *world_; }

    int index = 0;
    const void* parent = nullptr;
    std::string inParentValueName;
    const config::SkillHolderConfigRow* row = nullptr;
    std::vector<std::unique_ptr<ISkillContainer>> skillContainerArray;
    std::function<void(bool)> onSkillUse;

private:
    SkillWorld* world_;
    ContainerFactory containerFactory_;
};

// Numbers the holders of one battle scene and parents those that belong to nobody.
class SkillHolderManager {
public:
    SkillHolderManager(SkillWorld& world, SkillHolder::ContainerFactory containerFactory);
    ~SkillHolderManager();
    SkillHolderManager(const SkillHolderManager&) = delete;
    SkillHolderManager& operator=(const SkillHolderManager&) = delete;

    [[nodiscard]] static SkillHolderManager* Instance() { return instance_; }

    std::unique_ptr<SkillHolder> CreateSkillHolder(const std::string& id,
                                                   const SkillContainerAdditions& additionRowList = {},
                                                   const void* addTrackingObj = nullptr);

    [[nodiscard]] SkillWorld& World() const { return *world_; }

    int holderIndex = 0;

private:
    static inline SkillHolderManager* instance_ = nullptr;
    SkillWorld* world_;
    SkillHolder::ContainerFactory containerFactory_;
};

}  // namespace battle::skills
