/*
 * Turns a player's per-tick input record into character actions, identically on each peer.
 * OnSyncedInput samples the device and writes the record; OnPreSyncedUpdate reads it back and
 * ApplyRecord spreads it over console, movement, buttons, choices and messages. Button data is
 * only stored at that point: OnSyncedUpdate later compares it with the previous tick and calls
 * OnButtonDown, OnButton and OnButtonUp, which pass the action to InputServices. Tick keys and
 * press counts keep a record that repeats old data from acting twice. A character that is hand-up
 * skips nearly all of this.
 */
#include "battle/characters/BaseInputController.h"

#include <limits>

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/TandemManager.h"

namespace battle {

namespace {

// Marks a tick field that carries nothing. It needs its own test: as the largest int it would pass
// for newer than any stored key and, once stored, shut out all later ticks.
constexpr std::int32_t kAbsentInt = std::numeric_limits<std::int32_t>::max();

// Used while nothing is installed, so Get can hand out a reference at any time.
InputServices fallbackServices;
InputServices* installedServices = nullptr;

// The indexed buttons in the order the record is applied.
constexpr ButtonName kIndexedOrder[] = {ButtonName::Button1, ButtonName::Button3, ButtonName::Button4, ButtonName::Button5,
                                        ButtonName::Button6, ButtonName::Button7, ButtonName::Button8, ButtonName::Button9,
                                        ButtonName::Button15, ButtonName::Button16};
// These have no press count in use, so a press that starts and ends between two records goes
// unnoticed for them.
constexpr ButtonName kUnindexed[] = {ButtonName::Button10, ButtonName::Button11, ButtonName::Button12, ButtonName::Button13,
                                     ButtonName::Button14};

int Index(ButtonName name) { return static_cast<int>(name); }

// Skill accumulate slot of a skill button, or -1.
int SkillSlot(ButtonName name) {
    // OnButtonDown and OnButtonUp ask here first; a slot of 0 or more goes to SkillAccumulate and
    // skips their own switch.
    switch (name) {
        case ButtonName::Button3:
        case ButtonName::Button4:
        case ButtonName::Button8:
        case ButtonName::Button9:
        case ButtonName::Button10:
        case ButtonName::Button11:
        case ButtonName::Button12:
        case ButtonName::Button13:
        case ButtonName::Button14: return Index(name) - 2;
        default: return -1;
    }
}

}  // namespace

InputServices& InputServices::Get() { return installedServices ? *installedServices : fallbackServices; }
// The pointer is not owned: the services must outlive their use here, and Set(nullptr) goes back
// to the fallback.
void InputServices::Set(InputServices* services) { installedServices = services; }

void BaseInputController::Awake() {
    holder_ = GetGameObject().GetComponent<PropertyHolder>();
    physics_ = GetGameObject().GetComponent<BasePhysicsController>();
}

PropertyHolder* BaseInputController::holder() const { return holder_.Get(); }
BasePhysicsController* BaseInputController::physics() const { return physics_.Get(); }

IInputDevice* BaseInputController::device() const {
    return deviceOverride ? deviceOverride : InputServices::Get().Device();
}

// Creates the connection, which is empty until now; before this IsHandUp answers false and the
// idle test and connection update are skipped. A controller without an owner uses player id 0.
void BaseInputController::OnSyncedStart() {
    const int ownerId = owner ? owner->Id() : 0;
    InputServices& services = InputServices::Get();
    connection.emplace(GetGameObject().GetComponent<ITakeoverAI>(), holder(), services.PlayerAITree(ownerId), isLocalPlayer());
    connection->Start(services.InitialConnection(ownerId));
    sim::StateTracker::AddTracking(this);
}

// ---- writing (owner's peer, send task) ----

void BaseInputController::OnSyncedInput() {
    IInputDevice* source = device();
    if (!source) return;
    PlayerInputRecord record = source->SampleRecord();
    record.gmCommand = InputServices::Get().PendingConsoleCommand();
    // Runs last before the write, so a derived controller can still change any field of the
    // sampled record.
    AddDeviceKeys(record, *source);
    WriteInputRecord(record);
}

// ---- applying (every peer) ----

void BaseInputController::OnPreSyncedUpdate() {
    ReadInputRecord(read_);
    ApplyRecord(read_);
}

// The order matters. Console text is handled even for a hand-up character, while prediction,
// movement, buttons, choices and messages stop at the IsHandUp return. Without a holder nothing is
// applied, which is why the helpers called from here dereference holder() unchecked.
void BaseInputController::ApplyRecord(const PlayerInputRecord& record) {
    PropertyHolder* h = holder();
    if (!h) return;
    ApplyConsole(record.gmCommand);
    if (InputServices& services = InputServices::Get(); services.IsLobbyReconnectLoginComplete()) {
        if (ICharacterEquipment* equipment = h->equipmentManager()) equipment->ChangeWeapon();
        services.FinishLobbyReconnect();
    }
    if (connection && connection->isCommandHandUp) {
        // Must come before ApplyUISelect and ApplyOtherMessage, which advance the two tick keys:
        // the test gets the keys as the previous records left them and can tell a new choice or
        // message from a repeated one.
        connection->IdleTest(record, uiSelectTickKey, otherMessageTickKey, sim::TandemManager::Time());
    }
    if (IsHandUp()) return;
    if (BasePhysicsController* physics = physics_.Get()) {
        physics->SetPredictionPosAndVelocity(record.predictionPos, record.predictionVelocity, record.predictionTick);
    }
    // Locks movement and buttons only. The choices below stay outside the lock because a
    // PickUpCard choice is what sets canBaseOperationInput back to true here; inside it, that
    // choice could not be reached.
    if (canBaseOperationInput) {
        if (BasePhysicsController* physics = physics_.Get()) physics->Move(record.move);
        ApplyButtons(record);
    }
    ApplyUISelect(record);
    ApplyOtherMessage(record);
}

void BaseInputController::ApplyConsole(const std::string& text) {
    if (text.empty()) return;
    InputServices& services = InputServices::Get();
    if (!IsDeveloperCommandAllowed(services.RoomDeveloperMode())) {
        // The sender resends its pending command every record: say it once.
        if (text != lastRefusedCommand_) engine::Logger::Warning("input: console command refused outside developer mode");
        // Remembers only the latest refused text, so a different command is reported again.
        lastRefusedCommand_ = text;
        return;
    }
    services.RunConsoleCommand(*holder(), text, commandIndex);
}

// Stores the state of the buttons without acting on it; ButtonEdges does that later in the tick.
void BaseInputController::ApplyButtons(const PlayerInputRecord& record) {
    for (ButtonName name : kIndexedOrder) {
        SetCurButtonClick(name, record.buttonState[Index(name)], record.buttonIndex[Index(name)]);
    }
    const std::uint8_t button1Index = record.buttonIndex[Index(ButtonName::Button1)];
    // While reconnecting, the local device takes over the press counts found in the record. If it
    // went on from other counts, SetCurButtonClick would see a changed index on a released button
    // and report a press nobody made. Button16 is left out of the copy.
    if (isLocalPlayer() && button1Index != kNoPressIndex && sim::TandemManager::IsReconnecting()) {
        if (IInputDevice* device = InputServices::Get().Device()) {
            for (ButtonName name : kIndexedOrder) {
                if (name != ButtonName::Button16) device->SetButtonIndex(name, record.buttonIndex[Index(name)]);
            }
        }
    }
    for (ButtonName name : kUnindexed) SetCurButtonClick(name, record.buttonState[Index(name)]);
}

void BaseInputController::ApplyUISelect(const PlayerInputRecord& record) {
    const std::int32_t tick = record.uiSelectTick;
    // A choice is applied once: with the key at 120, a record still carrying tick 120 is skipped
    // and one with tick 135 goes through.
    if (tick == kAbsentInt || tick <= uiSelectTickKey) return;
    InputServices& services = InputServices::Get();
    const int value = record.uiSelect;
    // Up to 100 the value is a dialogue option; above that it is compared with the
    // UISelectKeyValue commands.
    if (value <= 100) {
        services.SetTalkSelect(*holder(), value);
    } else if (value == UISelectKeyValue::PickUpCard) {
        services.PickUpCard(*holder());
        canBaseOperationInput = true;
    } else if (value == UISelectKeyValue::DontPickUpCard) {
        engine::Logger::Error("该功能已废弃");
    }
    // Stored for unknown values as well, so these are not looked at again.
    uiSelectTickKey = tick;
}

void BaseInputController::ApplyOtherMessage(const PlayerInputRecord& record) {
    const std::int32_t tick = record.otherMessageTick;
    if (tick == kAbsentInt || tick <= otherMessageTickKey) return;
    // Advanced before the message runs, so a payload that fails to parse is not tried again on the
    // next record.
    otherMessageTickKey = tick;
    // A message that does not parse is logged by the parser and counts as applied.
    if (const auto message = GetOtherMessageKeyValue(record.otherMessage)) RunOtherMessage(*message);
    // The message this device was waiting to get through has now been applied, so its pending slot
    // is emptied. The tick comparison keeps a newer pending message from being wiped by an older
    // one.
    if (IInputDevice* device = InputServices::Get().Device(); device && device->PendingOtherMessageTick() == tick) {
        device->SetOtherMessage(0, "");
    }
}

// Runs one message for the sender's character. Each case checks its own conditions, and a request
// that fails them is dropped without changing the match, since the sender's word alone is not
// enough.
void BaseInputController::RunOtherMessage(const OtherMessage& m) {
    namespace K = OtherMessageKeyValue;
    PropertyHolder& h = *holder();
    InputServices& services = InputServices::Get();
    const std::string data = m.data.value_or("");
    switch (m.key) {
        case K::ClearCardSelect: services.SetTalkOtherMessage(h, data); break;
        case K::Revive:
            if (!IsReviveForOwnCharacter(m, h.index)) break;
            if (!services.IsMatchOver() && h.isDead()) {
                // Past the revives the run sells (or in a match that sells none) the request
                // changes nothing, on every peer alike.
                if (reviveTime >= services.RevivesAllowedInLevel(owner ? owner->Id() : -1)) {
                    engine::Logger::Warning("input: revive beyond the allowed count ignored");
                    break;
                }
                ++reviveTime;
                services.SendRevive(h);
                h.Reborn(true, true);
            }
            break;
        case K::CommandRevive:
            if (!IsDeveloperCommandAllowed(services.RoomDeveloperMode())) {
                engine::Logger::Warning("input: revive command refused outside developer mode");
                break;
            }
            if (!IsReviveForOwnCharacter(m, h.index)) break;
            // Unlike Revive, this neither counts towards reviveTime nor requires the character to
            // be dead.
            if (!services.IsMatchOver()) h.Reborn(true, true);
            break;
        case K::ThrowCard:
            if (const auto index = ParseInputInt(data)) services.ThrowPickUpCard(h, *index);
            else engine::Logger::Error("input: ignored throw-card index \"" + data + "\"");
            break;
        case K::SelectRewardCard:
        case K::SelectBottleRandomCard:
            if (const auto choice = ParseRewardCardChoice(data, services.WeaponSlotCount(h))) {
                if (m.key == K::SelectRewardCard) {
                    services.PlayerSetRewardIndex(h, choice->cardIndex, choice->weaponIndex, choice->skillHolderIndex);
                } else {
                    services.RemoveHolderIndex(h);
                    services.DreamPlayerSetRewardIndex(h, choice->cardIndex, choice->weaponIndex, choice->skillHolderIndex);
                }
            }
            break;
        case K::KickOutPlayer: {
            // Only the active player with the smallest id may kick, a rule each peer can check for
            // itself.
            if (!owner || owner->Id() != services.SmallestActivePlayerId()) break;
            const auto index = ParseInputInt(data);
            if (!index) {
                engine::Logger::Error("input: ignored kick-out index \"" + data + "\"");
                break;
            }
            PropertyHolder* target = PropertyManager::Instance().GetHolder(*index);
            auto* input = target ? dynamic_cast<BaseInputController*>(target->inputController()) : nullptr;
            // The target must be in OfflineHandUp; a player in any other connection state cannot
            // be removed this way.
            if (input && input->connection && input->connection->playerConnectionState == PlayerConnection::OfflineHandUp) {
                input->connection->KickOut();
            }
            break;
        }
        case K::EquipmentManagerCardPackage:
            // Keeps the text before the first bar: "12|3" gives "12". Without a bar, find returns
            // npos and the whole text is passed.
            if (!data.empty()) services.PlayerEquipmentManagerCardPackage(h, data.substr(0, data.find('|')));
            break;
        default: break;
    }
}

// ---- button state ----

void BaseInputController::SetCurButtonClick(ButtonName name, std::uint8_t state, std::uint8_t index) {
    // State 2 is held, 1 is released, and anything else repeats the previous tick. The index
    // catches presses too short to be seen as held: with 4 stored, a released button arriving with
    // index 5 is marked as a full click, and the same record again is not.
    const int i = Index(name);
    switch (state) {
        case 1:
            curButtonClickArray[i] = false;
            // Only a difference counts, not a larger value, so the 8-bit count may wrap from 255
            // to 0.
            needButtonClickArray[i] = index != lastButtonIndexArray[i];
            lastButtonIndexArray[i] = index;
            break;
        case 2:
            curButtonClickArray[i] = true;
            // Storing the index while held keeps the later release, which carries the same index,
            // from counting as a second press.
            lastButtonIndexArray[i] = index;
            needButtonClickArray[i] = false;
            break;
        default:
            curButtonClickArray[i] = lastTickButtonClickArray[i];
            needButtonClickArray[i] = false;
            break;
    }
}

void BaseInputController::SetCurButtonClick(ButtonName name, std::uint8_t state) {
    const int i = Index(name);
    curButtonClickArray[i] = state == 1 ? false : state == 2 ? true : lastTickButtonClickArray[i];
}

// ---- tick: connection, then edges ----

void BaseInputController::OnSyncedUpdate() {
    // Goes first so that a change of hand-up state already decides whether ButtonEdges acts in
    // this tick. A missing owner counts as inactive.
    if (connection) connection->UpdateConnection(owner && owner->isActive, sim::TandemManager::DeltaTime());
    ButtonEdges();
}

// Compares each button with the previous tick. The early returns leave lastTickButtonClickArray as
// it was, so a button held at death and released meanwhile still gets its OnButtonUp once the
// character acts again.
void BaseInputController::ButtonEdges() {
    PropertyHolder* h = holder();
    if (!h) return;
    // Placed before the dead and hand-up checks, so it also runs for characters that get no button
    // actions.
    if (h->HasPickUpController()) InputServices::Get().UpdateBeforeInputController(*h);
    if (const BaseStateManager* s = h->stateManager(); s && s->IsDead()) return;
    if (IsHandUp()) return;
    for (int i = 0; i < kButtonCount; ++i) {
        const auto name = static_cast<ButtonName>(i);
        if (lastTickButtonClickArray[i] && !curButtonClickArray[i]) OnButtonUp(name);
        if (curButtonClickArray[i]) {
            ClickIndex = 0;
            if (!lastTickButtonClickArray[i]) OnButtonDown(name);
            OnButton(name);
        }
        lastTickButtonClickArray[i] = curButtonClickArray[i];
        // A click that fell between two records is played out as down, hold and up within this one
        // tick. It follows the normal edges, so a held button that was released and clicked again
        // gets its first release before the new press.
        if (needButtonClickArray[i]) {
            IsNeedButton = true;
            OnButtonDown(name);
            OnButton(name);
            OnButtonUp(name);
        }
    }
}

// ---- actions ----

void BaseInputController::OnButtonDown(ButtonName name) {
    PropertyHolder& h = *holder();
    InputServices& services = InputServices::Get();
    if (const int slot = SkillSlot(name); slot >= 0) {
        services.SkillAccumulate(h, slot, true);
        return;
    }
    switch (name) {
        case ButtonName::Button5: services.WeaponAccumulate(h, 1, true); break;
        case ButtonName::Button6: services.Reload(h); break;
        case ButtonName::Button7:
            // Picking up has priority; the weapon changes only when there is no pick-up controller
            // or PickUp returns false.
            if (!h.HasPickUpController() || !services.PickUp(h)) services.ChangeActiveWeapon(h);
            break;
        case ButtonName::Button15:
            // Limits repeated short clicks: the first raises ClickIndex to 1 and interacts, a
            // second makes it 2 and is ignored. ButtonEdges sets it back to 0 as soon as any
            // button is held.
            if (IsNeedButton) {
                IsNeedButton = false;
                if (++ClickIndex > 1) break;
            }
            services.InteractWithExit(h);
            break;
        case ButtonName::Button16:
            if (h.HasPickUpController()) services.GoHome(h, true);
            break;
        default: break;
    }
}

void BaseInputController::OnButton(ButtonName name) {
    // Called on each tick of the hold, so weapon 0 is driven continuously, while weapon 1 on
    // Button5 gets a single call at press.
    if (name == ButtonName::Button1) InputServices::Get().WeaponAccumulate(*holder(), 0, true);
}

// Closes what OnButtonDown and OnButton opened; a button that starts an accumulate there needs its
// matching false call here, or the weapon or skill is never told of the release.
void BaseInputController::OnButtonUp(ButtonName name) {
    PropertyHolder& h = *holder();
    InputServices& services = InputServices::Get();
    if (const int slot = SkillSlot(name); slot >= 0) {
        services.SkillAccumulate(h, slot, false);
        return;
    }
    switch (name) {
        case ButtonName::Button1: services.WeaponAccumulate(h, 0, false); break;
        case ButtonName::Button5: services.WeaponAccumulate(h, 1, false); break;
        case ButtonName::Button7:
            if (h.HasPickUpController()) services.PickUpButtonUp(h);
            break;
        case ButtonName::Button16:
            if (h.HasPickUpController()) services.GoHome(h, false);
            break;
        default: break;
    }
}

}  // namespace battle
