#pragma once
// WeaponServices over the game resource manager: bullets and other spawned objects come from and
// go back to its synced pools, templates are its templates, launcher objects its local objects.
// A skill's live-object counter is handed to the pools through an adapter that lives as long as
// these services.

#include <map>
#include <memory>

#include "battle/weapons/WeaponServices.h"
#include "startup/resources/GameResourceManager.h"

namespace battle::weapons {

class ResourceWeaponServices : public WeaponServices {
public:
    const engine::GameObject* LoadTemplate(const std::string& path) override;
    engine::GameObject* SyncInstantiate(const std::string& path, const sim::TDVector2& position, sim::FP rotation,
                                        sim::FP delay, CheckNumLimitHelper* cap) override;
    void SyncReturn(engine::GameObject& object) override;
    engine::GameObject* InstantiateLocal(const std::string& path) override;
    void DestroyLocal(engine::GameObject& object) override;

private:
    class CapAdapter final : public resources::ICheckNumLimitHelper {
    public:
        explicit CapAdapter(CheckNumLimitHelper& cap) : cap_(cap) {}
        bool CanInstantiate() override { return cap_.CanInstantiate(); }
        void AddLimitNum() override { cap_.AddLimitNum(); }
        void ReduceLimitNum() override { cap_.ReduceLimitNum(); }
        int index() const override { return cap_.index; }

    private:
        CheckNumLimitHelper& cap_;
    };
    resources::ICheckNumLimitHelper* Adapter(CheckNumLimitHelper* cap);

    std::map<CheckNumLimitHelper*, std::unique_ptr<CapAdapter>> adapters_;
};

}  // namespace battle::weapons
