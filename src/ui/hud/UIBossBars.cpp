/*
 * Keeps one entry per boss in bosses_, from the character's create event to its destroy event, and
 * feeds its bar from the boss's current health. Attach links hurt and heal notifications to the
 * bar and Detach cuts them, so each entry must pass through both. Versus popups due at the level
 * start wait in versus_ until Update finds their time has come.
 */
#include "ui/hud/UIBossBars.h"

#include <algorithm>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "core/events/EventName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/GatedPopups.h"
#include "ui/hud/HudGuard.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/BossHPColorChange.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

using GE = core::EventName::GameEvent;
constexpr int kStartTicks = 15;

// One event name per character: the base name followed by its index. Attach and Detach must build
// the same name, or the listener stays registered.
std::string HealEvent(int index) { return std::string(GE::OnAddBlood) + std::to_string(index); }

int Ticks() { return UIBossBars::ticks ? UIBossBars::ticks() : sim::TandemManager::Ticks(); }
float Time() { return UIBossBars::time ? UIBossBars::time() : sim::TandemManager::TimeF(); }
float GameStart() {
    return UIBossBars::gameStartTime ? UIBossBars::gameStartTime() : sim::TandemManager::ServerGameStartBeginTime.AsFloat();
}

}  // namespace

void UIBossBars::Awake() {
    BaseUIPanel::Awake();
    AddListener<battle::PropertyHolder*>(GE::OnCharacterCreate, [this](battle::PropertyHolder* h) {
        if (h != nullptr) HudGuarded("boss bar", [&] { OnCharacterCreate(*h); });
    });
    AddListener<int>(GE::OnCharacterDestroy, [this](int index) { HudGuarded("boss bar", [&] { OnCharacterDestroy(index); }); });
}

BossHPColorChange* UIBossBars::Bar(std::size_t i) const { return i < bosses_.size() ? bosses_[i].bar.Get() : nullptr; }
battle::PropertyHolder* UIBossBars::Boss(std::size_t i) const { return i < bosses_.size() ? bosses_[i].holder.Get() : nullptr; }

void UIBossBars::Attach(BossEntry& boss) {
    // A new flag for each attachment. The hurt handler shares its ownership, so it can still read
    // the flag after the entry is erased.
    boss.live = std::make_shared<bool>(true);
    battle::PropertyHolder* holder = boss.holder.Get();
    if (holder == nullptr) return;
    // Captures copies of the Refs and not the entry, whose address changes when the vector grows
    // or erases. It reads the current health on each call, so the damage or heal amount is not
    // needed.
    const auto refresh = [h = boss.holder, bar = boss.bar] {
        const auto* health = h ? h->GetGameObject().GetComponent<battle::BaseHealth>() : nullptr;
        if (health != nullptr && bar) bar.Get()->ChangeValue(health->curHP());
    };
    if (auto* health = holder->GetGameObject().GetComponent<battle::BaseHealth>()) {
        health->onHurt.push_back([live = boss.live, refresh](battle::DamageParam&, int) {
            if (*live) HudGuarded("boss bar", refresh);
        });
    }
    AddListener<int>(HealEvent(boss.index), [refresh](int) { refresh(); });
}

void UIBossBars::Detach(BossEntry& boss) {
    // The hurt handler stays in the boss's list; clearing the flag turns it into a no-op.
    if (boss.live) *boss.live = false;
    RemoveListener(HealEvent(boss.index));
}

void UIBossBars::SetHeadIcon(BossEntry& boss) {
    engine::GameObject* icon = boss.bar ? boss.bar->GetGameObject().Find("HeadIcon") : nullptr;
    const battle::PropertyHolder* h = boss.holder.Get();
    if (icon == nullptr || h == nullptr || !h->propertyConfigRow) return;
    const std::string& path = h->propertyConfigRow->BossBloodSpritePath;
    // An empty path hides the icon.
    icon->SetActive(!path.empty());
    if (!path.empty()) {
        if (auto* image = icon->GetComponent<engine::Image>()) image->sprite = SpriteManager::LoadSpriteForce(path);
    }
}

void UIBossBars::OnCharacterCreate(battle::PropertyHolder& holder) {
    if (!holder.propertyConfigRow || holder.propertyConfigRow->CharacterType != 2) return;
    BossEntry boss;
    boss.holder = &holder;
    boss.index = holder.index;
    engine::GameObject& o = InstantiateHudTemplate(GetGameObject().GetWorld(), BossHPColorChange::kTemplate, &GetGameObject());
    boss.bar = o.GetComponent<BossHPColorChange>();
    // A template without the bar component is destroyed again, and the boss gets neither an entry
    // nor a popup.
    if (!boss.bar) {
        GetGameObject().GetWorld().Destroy(o);
        return;
    }
    bosses_.push_back(boss);
    Attach(bosses_.back());
    SetHeadIcon(bosses_.back());
    const auto* health = holder.GetGameObject().GetComponent<battle::BaseHealth>();
    bosses_.back().bar->SetHpBar(health != nullptr ? health->maxHP : 0, -1);
    const BossRow row = holder.propertyConfigRow;
    if (Ticks() < kStartTicks) {
        // With a synchronised start at 10.0 the popup is due at 10.5. The row is shared, so it
        // outlives a boss destroyed before then.
        versus_.push_back({row, GameStart() + 0.5f});
    } else if (!sim::TandemManager::IsReconnecting()) {
        if (showVersus) showVersus(row); else Popups::ShowVSNotification(row, false);
    }
}

void UIBossBars::OnCharacterDestroy(int index) {
    const auto it = std::find_if(bosses_.begin(), bosses_.end(), [index](const BossEntry& b) { return b.index == index; });
    if (it == bosses_.end()) return;
    // Must come before the erase, as it needs the entry's flag and index.
    Detach(*it);
    if (it->bar) GetGameObject().GetWorld().Destroy(it->bar->GetGameObject());
    bosses_.erase(it);
}

void UIBossBars::Update() {
    // The start delay counts in simulation time; the HUD only reads it.
    if (versus_.empty()) return;
    const float now = Time();
    // Due popups are moved out first and opened afterwards, so a callback that adds to versus_
    // cannot disturb the erase.
    std::vector<Pending> due;
    std::erase_if(versus_, [&](const Pending& p) {
        if (now < p.due) return false;
        due.push_back(p);
        return true;
    });
    for (const Pending& p : due) {
        // The entry has already left versus_, so a popup that falls due while reconnecting is
        // dropped, not postponed.
        if (sim::TandemManager::IsReconnecting()) continue;
        if (showVersus) showVersus(p.row); else Popups::ShowVSNotification(p.row, false);
    }
}

}  // namespace ui
