#pragma once
// The match HUD's boss bars: one BossHPColorChange per living boss (a character whose config
// row has character type 2), in order of appearance, each following its boss's hurt
// notification and heals; the versus popup when a boss arrives (after the level's synchronised
// start plus half a second during the first 15 ticks, at once later, never while reconnecting).

#include <functional>
#include <memory>
#include <vector>

#include "config/tables/PropertyConfig.h"
#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"

namespace battle {
class PropertyHolder;
}

namespace ui {

class BossHPColorChange;

class UIBossBars : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UIBossBars.prefab";
    using BossRow = std::shared_ptr<const config::PropertyConfigRow>;

    // Opens the versus popup. Optional: the shared opener without it.
    static inline std::function<void(const BossRow&)> showVersus;
    // Simulation ticks and seconds, and the level's synchronised start. Optional: the running
    // lockstep's without them.
    static inline std::function<int()> ticks;
    static inline std::function<float()> time;
    static inline std::function<float()> gameStartTime;

    void OnCharacterCreate(battle::PropertyHolder& holder);
    void OnCharacterDestroy(int index);
    [[nodiscard]] std::size_t Count() const { return bosses_.size(); }
    [[nodiscard]] BossHPColorChange* Bar(std::size_t i) const;
    [[nodiscard]] battle::PropertyHolder* Boss(std::size_t i) const;

protected:
    void Awake() override;
    void Update() override;

private:
    struct BossEntry {
        engine::Ref<battle::PropertyHolder> holder;
        engine::Ref<BossHPColorChange> bar;
        std::shared_ptr<bool> live;  // the hurt handler's: false once detached
        int index = 0;
    };
    struct Pending {
        BossRow row;
        float due = 0;
    };
    void Attach(BossEntry& boss);
    void Detach(BossEntry& boss);
    void SetHeadIcon(BossEntry& boss);

    std::vector<BossEntry> bosses_;
    std::vector<Pending> versus_;
};

}  // namespace ui
