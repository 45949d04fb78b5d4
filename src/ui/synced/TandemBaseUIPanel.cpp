/*
 * Carries a choice made in a panel through the lockstep input so that peers act on it in the same
 * step. TandemAwake takes the starting stamp, the manager and the input device. OnSyncedInput
 * copies the device's pending message into the input, and OnStepUpdate reads the records back,
 * filters them by stamp and calls the subclass hooks. TandemEnd and OnDestroy give the manager's
 * slot back. The state they share is oldUiSelectTick_, the highest stamp handled, which decides
 * what counts as new.
 */
#include "ui/synced/TandemBaseUIPanel.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "battle/characters/InputRecord.h"
#include "battle/characters/InputServices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "sim/input/InputData.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/TDPlayer.h"
#include "sim/lockstep/TandemManager.h"

namespace ui {

namespace {

constexpr std::int32_t kAbsentTick = std::numeric_limits<std::int32_t>::max();

// The whole text must be one decimal int: "12" gives 12, while "", "12a" and an out-of-range
// number throw, which OnStepUpdate catches.
int ToInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        throw std::invalid_argument("not an int: \"" + std::string(text) + "\"");
    }
    return value;
}

}  // namespace

// Can return null when no source has a device, so callers check the result.
battle::IInputDevice* TandemBaseUIPanel::InputDevice() const {
    if (device_ != nullptr) return device_;
    if (awakeDevice_ != nullptr) return awakeDevice_;
    return battle::InputServices::Get().Device();
}

void TandemBaseUIPanel::TandemAwake() {
    if (awakeUISelectTick_ != 0) engine::Logger::Error(GetGameObject().Name() + "重复初始化");
    // Messages stamped up to the opening tick are old: opened at 50, the panel ignores stamp 50
    // and takes 51.
    awakeUISelectTick_ = oldUiSelectTick_ = sim::TandemManager::uiSelectTick();
    manager_ = sim::TandemManager::Instance();
    // Read here on the main thread: the send task uses this one and never the services.
    awakeDevice_ = device_ != nullptr ? device_ : battle::InputServices::Get().Device();
}

void TandemBaseUIPanel::RestartSelectClock() { awakeUISelectTick_ = sim::TandemManager::uiSelectTick(); }

void TandemBaseUIPanel::OnSyncedInput() {
    battle::IInputDevice* device = InputDevice();
    if (device == nullptr) return;
    const auto pending = device->UIOtherMessage();
    if (!pending) return;
    // The message is not cleared here. It is sent again until OnStepUpdate reads it back, and
    // repeats with the same stamp are dropped there.
    sim::TandemInput::SetInt(battle::InputKey::TandemUISelectTick, pending->first);
    sim::TandemInput::SetString(battle::InputKey::TandemUISelect, pending->second);
}

void TandemBaseUIPanel::OnStepUpdate(std::span<sim::InputDataBase* const> allInputData) {
    // No honest stamp is above the UI tick of the step that reads it.
    const int stepUiTick = std::max(1, sim::TandemManager::uiSelectTick());
    for (std::size_t i = 0; i < allInputData.size(); ++i) {
        const auto* record = dynamic_cast<const sim::InputData*>(allInputData[i]);
        if (record == nullptr) continue;
        const std::int32_t tick = record->GetInt(battle::InputKey::TandemUISelectTick);
        const std::string text = record->GetString(battle::InputKey::TandemUISelect);
        // With 20 handled and the step at 23, stamps 21 to 23 pass. The mark moves inside the
        // loop, so a later record needs a higher stamp than the one before it.
        if (tick == kAbsentTick || tick <= oldUiSelectTick_ || tick > stepUiTick) continue;
        if (!text.empty()) {
            try {
                const std::size_t cut = text.find('_');
                if (cut == std::string::npos) throw std::invalid_argument("no '_' in \"" + text + "\"");
                const int type = ToInt(std::string_view(text).substr(0, cut));
                // The payload ends at a second '_': "3_12_7" gives type 3 and "12", and "3_" gives
                // an empty payload.
                const std::size_t next = text.find('_', cut + 1);
                const std::string msg = text.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1);
                if (i == 0) OnMasterClientUIMessage(type, msg);
                OnClientUIMessage(record->ownerID, type, msg);
            } catch (const std::exception& e) {
                engine::Logger::Error("TandemBaseUIPanel OnStepUpdate");
                engine::Logger::Error(e.what());
            }
            battle::IInputDevice* device = InputDevice();
            if (device != nullptr) {
                const auto pending = device->UIOtherMessage();
                // Cleared on a text match, so a different choice made meanwhile stays pending.
                if (pending && pending->second == text) device->ResetUIOtherMessage(0, "");
            }
        }
        oldUiSelectTick_ = tick;
    }
}

bool TandemBaseUIPanel::TandemEnd() {
    if (isEnd_) return false;
    // Set before HidePanel, so a nested call returns false at once.
    isEnd_ = true;
    HidePanel();
    if (battle::IInputDevice* device = InputDevice()) device->ResetUIOtherMessage(0, "");
    if (sim::TandemManager* m = manager_.Get()) {
        // The slot may already hold another panel, which must stay registered.
        if (m->OwnUISelect() == this) m->SetOwnUISelect(nullptr);
    } else if (sim::TandemManager::tandemUISelect() == this) {
        sim::TandemManager::SetTandemUISelect(nullptr);
    }
    return true;
}

void TandemBaseUIPanel::OnDestroy() {
    // A panel destroyed while registered (its scene popup swept) must not stay in the slot.
    if (sim::TandemManager* m = manager_.Get(); m != nullptr && m->OwnUISelect() == this) m->SetOwnUISelect(nullptr);
    BaseUIPanel::OnDestroy();
}

bool TandemUISelectUtil::IsMasterClient() {
    const auto* players = sim::TandemManager::Players();
    const auto local = sim::TandemManager::LocalPlayer();
    if (players == nullptr || players->empty() || !local) return false;
    return local->id == players->front()->id;
}

}  // namespace ui
