/*
 * Lets a room settle its dark factors against a countdown, then shows the resulting contract until
 * that one's time runs out. Clicks on redraw, enter and skip change no shared state themselves:
 * they go out through the input device and come back as UI messages, whose handlers redraw,
 * charge, count or end. Locks stay local to the panel and matter to a redraw only as slots left
 * out of its payload. Ending the dark factor panel opens the contract with the light, reward and
 * dark ids. In both panels OnStepUpdate decides the end from ticks, while Update only draws the
 * time.
 */
#include "ui/bind/DarkFactorNotification.h"
#include "ui/bind/NightPatrolContractNotification.h"
#include "ui/factors/DarkFactorNotification.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "battle/characters/InputServices.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/level/FactorTables.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsRandom.h"
#include "net/rules/Guid.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/Logger.h"
#include "platform/ui/Popup.h"
#include "player/rules/StrengthDataManager.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "net/NetSystemManager.h"
#include "player/store/UserDataManager.h"
#include "player/rules/StrengthDataManager.h"
#include "platform/engine/Transform.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/factors/FactorSeeMore.h"
#include "ui/factors/FactorWidgets.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui {

using namespace factors;

namespace {

match::RoomCustomDataManager& Room() { return match::RoomCustomDataManager::Instance(); }

}  // namespace

// Reads slot numbers joined by '$' and accepts the whole list or nothing. With a count of 3, "0$2"
// gives {0, 2}, while "0$0" (a repeat), "3" (out of range), "1$" (an empty last part) and an empty
// payload all give nullopt. Callers can therefore index by the result without further checks.
std::optional<std::vector<int>> ParseRedrawSlots(const std::string& payload, std::size_t count) {
    std::vector<int> out;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = payload.find('$', at);
        const std::string part = payload.substr(at, end == std::string::npos ? std::string::npos : end - at);
        int slot = 0;
        const auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), slot);
        // from_chars reports an empty part or an overflowing number through ec, and stops early at
        // a stray character, which the comparison of p catches: "1x" is refused. The sign is
        // tested before the cast to an unsigned type, where a negative slot would turn into a huge
        // one.
        if (ec != std::errc{} || p != part.data() + part.size() || slot < 0 || static_cast<std::size_t>(slot) >= count ||
            std::find(out.begin(), out.end(), slot) != out.end()) {
            return std::nullopt;
        }
        out.push_back(slot);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

int DarkFactorDrawTier(int count, int roomDifficulty) { return config::DarkFactorOfferTier(count, roomDifficulty); }

// Returns a list of the same length and order in which only the named slots may change. For
// factors {11, 12, 13} and slots {0, 2}, kept is {12}; picks {4, 1} then put candidates[4] in slot
// 0 and candidates[1] in slot 2.
std::vector<int32_t> RedrawDarkFactors(const std::vector<int32_t>& factors, const std::vector<int>& slots, int roomDifficulty) {
    std::vector<int32_t> kept;
    for (std::size_t i = 0; i < factors.size(); ++i) {
        if (std::find(slots.begin(), slots.end(), static_cast<int>(i)) == slots.end()) kept.push_back(factors[i]);
    }
    // The tier comes from the full number of factors, not from the number redrawn, so redrawing
    // one slot draws from the same tier as redrawing them all.
    const int tier = DarkFactorDrawTier(static_cast<int>(factors.size()), roomDifficulty);
    const std::vector<int32_t> candidates = config::DarkFactorCandidates(tier, kept);
    // Equal weights give every candidate the same chance.
    const std::vector<int> weights(candidates.size(), 100);
    // With fewer candidates than slots only the first slots are redrawn, and the rest keep the
    // factor they had in the copy below.
    const int draws = static_cast<int>(std::min(slots.size(), candidates.size()));
    std::vector<int> picks;
    if (draws > 0) core::Utils::CalculateProbability(weights, draws, picks, -1);
    std::vector<int32_t> out = factors;
    for (std::size_t k = 0; k < picks.size() && k < slots.size(); ++k) {
        out[static_cast<std::size_t>(slots[k])] = candidates[static_cast<std::size_t>(picks[k])];
    }
    return out;
}

// ---- the dark factor panel ----

void DarkFactorNotification::Awake() {
    BaseUIPanel::Awake();
    bind::DarkFactorNotification w;
    w.Bind(*this);
    closeBtn_ = w.dfClose.Get();
    slider_ = w.dfSlider.Get();
    valueText_ = w.dfValue.Get();
    info_ = engine::Ref<engine::GameObject>(&w.dfInfo->GetGameObject());
    astrolabe_ = w.dfAstro;
    randomBtn_ = w.dfRandom.Get();
    consume_ = w.dfConsume.Get();
    shacklesBtn_ = w.dfLock.Get();
    unshacklesBtn_ = w.dfUnlock.Get();
    nightmare_ = engine::Ref<engine::GameObject>(&w.dfNight->GetGameObject());
    timeSlider_ = w.dfTime.Get();
    timeText_ = w.dfTimeT.Get();
    blankBtn_ = w.dfBlank.Get();
    enterBtn_ = w.dfEnter.Get();
    masterButtons_ = w.dfMaster;
    for (engine::GameObject* bar : Numbered(*astrolabe_, "factorBar")) {
        Slot s;
        s.go = bar;
        s.card = &FindChild(*bar, "dark");
        s.lock = &FindChild(*bar, "lock");
        s.light = &FindChild(*bar, "light");
        s.shackles = &FindChild(*bar, "shackles");
        // The handler keeps the index and looks the slot up when clicked. A pointer or reference
        // into slots_ could dangle, because the vector may move its elements as this loop adds
        // more.
        const int index = static_cast<int>(slots_.size());
        OnClick(FindChild<engine::Button>(*bar, "dark/bg"), [this, index] {
            OnFactorClick(index);
            SetShacklesShow(slots_[static_cast<std::size_t>(index)].shackled);
        });
        slots_.push_back(s);
    }
    // At least 1, because Update divides by it to place the vitality slider.
    maxStrength_ = std::max(1, MaxVitality());
    countdown_ = SettingValue1("AutoPlayGameTime");
    vitalityarray_ = SettingValue3("LockConsumption");
    // The prices are indexed by the number of locks, from 0 to kMaxLocks, so the list is padded to
    // kMaxLocks + 1 entries. A lock count the setting gives no price for costs 0.
    vitalityarray_.resize(std::max<std::size_t>(vitalityarray_.size(), kMaxLocks + 1), 0);
    auto wire = [this](engine::Button& b, void (DarkFactorNotification::*f)()) { OnClick(b, f); };
    wire(*closeBtn_, &DarkFactorNotification::OnCloseClick);
    wire(*randomBtn_, &DarkFactorNotification::OnRandomClick);
    wire(*shacklesBtn_, &DarkFactorNotification::OnshacklesClick);
    wire(*unshacklesBtn_, &DarkFactorNotification::OnUnshacklesClick);
    wire(*blankBtn_, &DarkFactorNotification::OnClickBlack);
    wire(*enterBtn_, &DarkFactorNotification::OnClickEnterGame);
    OnClick(FindChild<engine::Button>(*info_, "darkMore"), [this] {
        Popups::ShowFactorSeeMoreNotification(materialArray_, 3);
    });
    OnClick(FindChild<engine::Button>(*nightmare_, "DiabloMore"), [this] {
        Popups::ShowFactorSeeMoreNotification(materialArray_, 1);
    });
}

// The fields are set before the popup is shown, since Init, run from OnShow, draws from them.
// isMasterClient_ is sampled here and reused by each Init, whereas Pay asks again when it charges.
void DarkFactorNotification::Show(const std::vector<int32_t>& materialArray, bool isEditor) {
    materialArray_ = materialArray;
    isEditor_ = isEditor;
    isMasterClient_ = TandemUISelectUtil::IsMasterClient();
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Show();
}

void DarkFactorNotification::OnShow() {
    BaseUIPanel::OnShow();
    Init();
}

// Rebuilds the panel from materialArray_, both on show and after each redraw. With 3 ids and 5
// bars, bars 3 and 4 show the lock and get unblock = false, which keeps them out of OnRandomClick.
// The shackles of filled slots are left untouched, so locks outlast a redraw.
void DarkFactorNotification::Init() {
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        Slot& s = slots_[k];
        SetActive(s.light.Get(), false);
        if (k < materialArray_.size()) {
            s.unblock = true;
            SetActive(s.card.Get(), true);
            SetActive(s.lock.Get(), false);
            const auto row = config::FactorConfig::Current().Get(materialArray_[k]);
            SetSprite(&FindChild<engine::Image>(*s.card, "icon"), row->Sprite);
            // A star level of 0 or less is drawn as one star.
            SetSprite(&FindChild<engine::Image>(*s.card, "star"), StarSprite(std::max(1, row->StarLevel)));
            SetText(&FindChild<engine::Text>(*s.card, "name"), TrFactor(row->Name_I2Localize));
        } else {
            s.unblock = false;
            SetActive(s.shackles.Get(), false);
            SetActive(s.lock.Get(), true);
            SetActive(s.card.Get(), false);
        }
    }
    SetDifficult();
    ShowOverview();
    SetActive(masterButtons_.Get(), isMasterClient_);
    SetActive(&randomBtn_->GetGameObject(), isMasterClient_);
    SetActive(&consume_->GetGameObject(), isMasterClient_);
    // Allows redraws again after OnRandomClick has blocked them in editor mode; the redraw message
    // ends in Init and so reaches this line.
    isCanRandom_ = true;
    // Shows the full countdown at once instead of leaving the old time on screen until the next
    // Update.
    UpdaTimeSlder(0.0f);
    UpdateRandomConsume();
}

// The tier depends on the room's difficulty and on how many factors there are, not on which ones,
// so a redraw leaves it as it was.
void DarkFactorNotification::SetDifficult() {
    const Tier t = DarkFactorTier(Room().difficulty, static_cast<int>(materialArray_.size()));
    SetSprite(&FindChild<engine::Image>(*nightmare_, "DifficultyIcon"), t.sprite);
    SetText(&FindChild<engine::Text>(*nightmare_, "DifficultyIcon/Label"), t.label);
    SetText(&FindChild<engine::Text>(*nightmare_, "DifficultyIcon/Label/Text"), t.label);
    FillTierRows(TypeName(), Numbered(FindChild(*nightmare_, "TF"), "difficulty"), TierRows(t.level), "Text");
}

// Fills the info area with one line per factor and hides the spare lines. ShowInfo uses the same
// widgets for a single factor, so each of the two has to set the parts the other switched: the
// icon, the title, the introduction, the light and the "darkMore" button. The lock hint that
// SetShacklesShow may have opened is closed here as well.
void DarkFactorNotification::ShowOverview() {
    SetSprite(&FindChild<engine::Image>(*info_, "Icon"), "FactorNotification/factorTitleIcon_dark");
    SetActive(FindChild(*info_, "Icon/DarkFactor"), true);
    SetActive(FindChild(*info_, "darkMore"), true);
    SetActive(FindChild(*info_, "Icon/DarkName"), false);
    SetActive(FindChild(*info_, "Introduction"), false);
    SetActive(FindChild(*info_, "Light"), false);
    SetActive(FindChild(*info_, "LockHints"), false);
    const auto explan = Numbered(*info_, "Explan");
    for (std::size_t k = 0; k < explan.size(); ++k) {
        if (k >= materialArray_.size()) {
            SetActive(explan[k], false);
            continue;
        }
        const auto row = config::FactorConfig::Current().Get(materialArray_[k]);
        SetText(&FindChild<engine::Text>(*explan[k], "explan"), TrFactor(row->Feature_I2Localize));
        SetSprite(&FindChild<engine::Image>(*explan[k], "icon"), row->Icon);
        SetSprite(explan[k]->GetComponent<engine::Image>(), row->Background);
        SetActive(explan[k], true);
    }
}

// Shows one factor in place of the overview. Only the first explanation line is used, and the
// others are hidden because the overview may have filled them.
void DarkFactorNotification::ShowInfo(int id) {
    const auto row = config::FactorConfig::Current().Get(id);
    SetSprite(&FindChild<engine::Image>(*info_, "Icon"), row->Sprite);
    SetActive(FindChild(*info_, "Icon/DarkFactor"), false);
    SetActive(FindChild(*info_, "darkMore"), false);
    auto& name = FindChild<engine::Text>(*info_, "Icon/DarkName");
    auto& introduction = FindChild<engine::Text>(*info_, "Introduction");
    SetText(&name, TrFactor(row->Name_I2Localize));
    SetText(&introduction, TrFactor(row->Introduction_I2Localize));
    SetActive(name.GetGameObject(), true);
    SetActive(introduction.GetGameObject(), true);
    const auto explan = Numbered(*info_, "Explan");
    for (std::size_t k = 0; k < explan.size(); ++k) {
        if (k > 0) {
            SetActive(explan[k], false);
            continue;
        }
        SetText(&FindChild<engine::Text>(*explan[k], "explan"), TrFactor(row->Feature_I2Localize));
        SetSprite(&FindChild<engine::Image>(*explan[k], "icon"), row->Icon);
        SetSprite(explan[k]->GetComponent<engine::Image>(), row->Background);
        SetActive(explan[k], true);
    }
    SetActive(FindChild(*info_, "Light"), true);
}

void DarkFactorNotification::Update() {
    const float step = sim::TandemManager::DeltaTimeF();
    // Seconds since the panel awoke, as ticks times the step: 80 ticks of 0.0625 s are 5 s. This
    // only moves the display; OnStepUpdate makes its own calculation to end the panel.
    UpdaTimeSlder(step * static_cast<float>(sim::TandemManager::uiSelectTick() - awakeUISelectTick()));
    // Editor mode shows the word for "unlimited" and a full slider. Otherwise the vitality is read
    // anew on each Update, so a payment appears without a separate refresh.
    if (isEditor_) {
        valueText_->text = core::Utils::GetTranslationSafely("无限制");
        if (slider_) slider_->SetValueWithoutNotify(1.0f);
    } else {
        valueText_->text = std::to_string(CurrentVitality()) + "/" + std::to_string(maxStrength_);
        if (slider_) slider_->SetValueWithoutNotify(static_cast<float>(CurrentVitality()) / static_cast<float>(maxStrength_));
    }
}

void DarkFactorNotification::UpdaTimeSlder(float t) {
    // The elapsed time is cut to whole seconds while the slider uses the exact value. With a
    // countdown of 30 and t = 20.5 the text shows a red 10 and the slider stands at about 0.32.
    // The text never goes below 0.
    const int remaining = std::max(0, countdown_ - static_cast<int>(t));
    timeText_->text = std::string(remaining > 10 ? "<color=white>" : "<color=red>") + std::to_string(remaining) + "</color>s" +
                      Entry0("StartTheGame");
    // A countdown of 0 skips the slider, which would otherwise divide by zero.
    if (timeSlider_ && countdown_ > 0) timeSlider_->SetValueWithoutNotify(1.0f - t / static_cast<float>(countdown_));
}

// Selects a factor: its light goes on, all the others go off, and curFactorIndex_ becomes the one
// the lock and unlock buttons act on. An index without a factor changes nothing.
void DarkFactorNotification::OnFactorClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= materialArray_.size()) return;
    curFactorIndex_ = index;
    for (std::size_t k = 0; k < slots_.size(); ++k) SetActive(slots_[k].light.Get(), static_cast<int>(k) == index);
    ShowInfo(materialArray_[static_cast<std::size_t>(index)]);
}

// Offers unlock for a locked factor and lock for a free one. Once kMaxLocks factors are locked, a
// free factor gets neither button. It reads the size of lockIds_, so callers must update the locks
// first.
void DarkFactorNotification::SetShacklesShow(bool locked) {
    if (locked) {
        SetActive(&unshacklesBtn_->GetGameObject(), true);
        SetActive(&shacklesBtn_->GetGameObject(), false);
    } else {
        SetActive(FindChild(*info_, "LockHints"), true);
        SetText(&FindChild<engine::Text>(*info_, "LockHints/number"), std::to_string(vitalityarray_[lockIds_.size()]));
        SetActive(&unshacklesBtn_->GetGameObject(), false);
        SetActive(&shacklesBtn_->GetGameObject(), lockIds_.size() < static_cast<std::size_t>(kMaxLocks));
    }
    // Entering the game is not offered while a single factor is open; ResetView brings the button
    // back.
    SetActive(&enterBtn_->GetGameObject(), false);
}

void DarkFactorNotification::OnshacklesClick() {
    // A negative index becomes a huge unsigned value in the cast, so this one test refuses it
    // along with an index past the end.
    if (static_cast<std::size_t>(curFactorIndex_) >= materialArray_.size()) return;
    const int id = materialArray_[static_cast<std::size_t>(curFactorIndex_)];
    if (std::find(lockIds_.begin(), lockIds_.end(), id) == lockIds_.end() && lockIds_.size() < static_cast<std::size_t>(kMaxLocks)) {
        // The two lists grow and shrink together, and the same position in both describes the same
        // lock. The ids serve to find a lock, the indices to leave its slot out of a redraw.
        lockIds_.push_back(id);
        lockIndices_.push_back(curFactorIndex_);
    }
    Slot& s = slots_[static_cast<std::size_t>(curFactorIndex_)];
    SetActive(s.shackles.Get(), true);
    s.shackled = true;
    SetShacklesShow(true);
    // SetShacklesShow(true) leaves the lock hint alone, so the hint shown while the factor was
    // free is closed here.
    SetActive(FindChild(*info_, "LockHints"), false);
    UpdateRandomConsume();
}

void DarkFactorNotification::OnUnshacklesClick() {
    if (static_cast<std::size_t>(curFactorIndex_) >= materialArray_.size()) return;
    const int id = materialArray_[static_cast<std::size_t>(curFactorIndex_)];
    if (auto it = std::find(lockIds_.begin(), lockIds_.end(), id); it != lockIds_.end()) {
        // The position found in lockIds_ is erased from both lists. With ids {21, 35} and indices
        // {0, 3}, unlocking 35 gives at = 1 and leaves {21} and {0}.
        const auto at = it - lockIds_.begin();
        lockIds_.erase(it);
        lockIndices_.erase(lockIndices_.begin() + at);
    }
    UpdateRandomConsume();
    Slot& s = slots_[static_cast<std::size_t>(curFactorIndex_)];
    SetActive(s.shackles.Get(), false);
    s.shackled = false;
    // Comes after the erase, because the hint and the lock button depend on the number of locks
    // still held.
    SetShacklesShow(false);
}

// Sets the price of the next redraw from the number of locks. OnRandomClick checks the vitality
// against needconsume_ and Pay charges it, so every change to the locks has to be followed by this
// call.
void DarkFactorNotification::UpdateRandomConsume() {
    needconsume_ = vitalityarray_[std::min(lockIds_.size(), static_cast<std::size_t>(kMaxLocks))];
    consume_->text = std::to_string(needconsume_);
}

// Returns from a single factor to the overview. The locks themselves stay; only the buttons that
// edit them are hidden.
void DarkFactorNotification::ResetView() {
    ShowOverview();
    SetActive(&shacklesBtn_->GetGameObject(), false);
    SetActive(&unshacklesBtn_->GetGameObject(), false);
    SetActive(&enterBtn_->GetGameObject(), true);
}

void DarkFactorNotification::OnClickBlack() {
    for (Slot& s : slots_) SetActive(s.light.Get(), false);
    ResetView();
}

void DarkFactorNotification::OnCloseClick() {
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Hide();
    lockIds_.clear();
    lockIndices_.clear();
    for (Slot& s : slots_) s.shackled = false;
    ResetView();
}

void DarkFactorNotification::OnClickEnterGame() {
    // Only sends the request. The panel ends when the message comes back to
    // OnMasterClientUIMessage.
    if (battle::IInputDevice* d = InputDevice()) d->SetUIOtherMessage(EnterGame, "");
}

// Asks for a redraw of every filled slot that is not locked. With 4 factors and locks on slots 1
// and 3 the payload is "0$2", the form ParseRedrawSlots reads. Nothing is drawn or charged here;
// both happen when the message returns.
void DarkFactorNotification::OnRandomClick() {
    if (!isCanRandom_) return;
    std::vector<int> slots;
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        const bool locked = std::find(lockIndices_.begin(), lockIndices_.end(), static_cast<int>(k)) != lockIndices_.end();
        if (!locked && slots_[k].unblock) slots.push_back(static_cast<int>(k));
    }
    if (slots.empty()) {
        Popups::ShowToast(Tr("没有可以随机的因子"));
        return;
    }
    std::string payload;
    for (int s : slots) payload += (payload.empty() ? "" : "$") + std::to_string(s);
    // Editor mode skips the vitality check and blocks further clicks until Init runs again.
    if (isEditor_) {
        isCanRandom_ = false;
    } else if (CurrentVitality() < needconsume_) {
        Popups::ShowToast(core::Format(Entry0("VitalityNotEnough"), std::to_string(needconsume_)));
        return;
    }
    if (battle::IInputDevice* d = InputDevice()) d->SetUIOtherMessage(RandomCard, payload);
}

void DarkFactorNotification::OnMasterClientUIMessage(int type, const std::string& msg) {
    TandemBaseUIPanel::OnMasterClientUIMessage(type, msg);
    if (type == EnterGame) {
        TandemEnd();
        return;
    }
    if (type != RandomCard) return;
    // Checked against the current number of factors, because RedrawDarkFactors writes to the slots
    // without testing them.
    const std::optional<std::vector<int>> slots = ParseRedrawSlots(msg, materialArray_.size());
    if (!slots) {
        engine::Logger::Warning("DarkFactorNotification: redraw \"" + msg + "\" names no valid slots; ignored");
        return;
    }
    // Slots locked by the sender are not in the payload, so they keep their factor and the
    // sender's lock lists still match the new array.
    materialArray_ = RedrawDarkFactors(materialArray_, *slots, Room().difficulty);
    Pay();
    // Each redraw restarts the countdown from its own step.
    RestartSelectClock();
    ResetView();
    // Comes last, since it draws the new factors and a full countdown, which fits the clock
    // restarted above.
    Init();
}

// Charges the redraw, on the master client only and only once the room scene has been entered.
// Each outside call is looked up in the panel's own services first, then in defaults, and last in
// the battle scene's services or a built-in fallback.
void DarkFactorNotification::Pay() {
    match::RoomCustomDataManager& room = Room();
    if (!room.isRoomSceneEnter || !TandemUISelectUtil::IsMasterClient()) return;
    match::BattleSceneServices& s = match::CustomTandemManager::Services();
    const Services& own = services;
    auto send = [&](const std::shared_ptr<net::BaseProtocol>& m) {
        if (own.send) own.send(m); else if (defaults.send) defaults.send(m); else s.Send(m);
    };
    const std::string uid = own.localUid ? own.localUid() : defaults.localUid ? defaults.localUid() : s.LocalUserId();
    const std::string scene = own.activeScene ? own.activeScene() : defaults.activeScene ? defaults.activeScene() : s.ActiveSceneName();
    auto use = std::make_shared<net::C2S_UseVitality>();
    use->uid = uid;
    use->num = needconsume_;
    use->type = 1;
    use->id = own.newId ? own.newId() : defaults.newId ? defaults.newId() : net::NewGuid();
    use->time = UIUtils::NowUnixSeconds();
    const auto* players = sim::TandemManager::Players();
    const bool alone = players && players->size() == 1;
    match::IRoomLink* link = room.link();
    // The light factor materials are reported only in this one scene, by the link's master or by a
    // player who is alone. Without a room link the player id 0 is used for the lookup, and an
    // absent or empty list sends nothing.
    if (((link && link->IsMasterClient()) || alone) && scene == "Difficult_BigMap") {
        const int ownId = link ? link->LocalPlayerId() : 0;
        if (auto it = room.playerSelectLightFactorDic.find(ownId); it != room.playerSelectLightFactorDic.end() && it->second &&
                                                                     !it->second->empty()) {
            send(match::FactorMaterialUse(uid, uid, room.roomName.value_or(""), *it->second));
        }
    }
    // A redraw handled during a reconnect stops here: no vitality is deducted, sent or queued for
    // it.
    if (sim::TandemManager::IsReconnecting()) return;
    UIUtils::Account().strengthDataManager().curStrength -= needconsume_;
    send(use);
    // The queue gets the same message object that was just sent, so a resend carries the same id,
    // amount and time.
    if (own.queueResend) own.queueResend(uid, use);
    else if (defaults.queueResend) defaults.queueResend(uid, use);
    else s.QueueResend(uid, use);
    Popups::ShowToast(core::Format(Entry0("CostVitality"), std::to_string(needconsume_)));
}

// Ends the panel when the countdown is used up: at 0.0625 s a step and a countdown of 30, that is
// 480 ticks after it awoke. Fixed point keeps the result the same for clients on the same tick,
// which the floats in Update need not do. The isEnd test comes after the base call, which may
// already have ended the panel.
void DarkFactorNotification::OnStepUpdate(std::span<sim::InputDataBase* const> allInputData) {
    TandemBaseUIPanel::OnStepUpdate(allInputData);
    if (isEnd()) return;
    const sim::FP elapsed = sim::FP(sim::TandemManager::uiSelectTick() - awakeUISelectTick()) * sim::TandemManager::DeltaTime();
    if (elapsed >= sim::FP(countdown_)) TandemEnd();
}

void DarkFactorNotification::HidePanel() {
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Hide();
}

bool DarkFactorNotification::TandemEnd() {
    // When the base refuses the end, nothing below runs, so the contract is not opened again.
    if (!TandemBaseUIPanel::TandemEnd()) return false;
    match::CustomTandemManager* flow = match::CustomTandemManager::instance;
    const Services& own = services;
    // The factors are initialised before the light list is read from the same flow below. Without
    // a flow the room's own light factors are used, and with neither the list stays empty.
    if (own.initFactor) own.initFactor();
    else if (defaults.initFactor) defaults.initFactor();
    else if (flow) flow->InitFactor();
    std::vector<int> light;
    if (flow) {
        for (int32_t id : flow->GetRoomCustomDataFactor(0)) light.push_back(id);
    } else if (Room().lightFactor) {
        light.assign(Room().lightFactor->begin(), Room().lightFactor->end());
    }
    const int level = config::FactorDifficulty(static_cast<int>(light.size()), Room().difficulty);
    std::vector<int> rewards;
    // The type is the outer loop, so all rows of type 2 come before those of type 3, each group in
    // table order. Matching rows 5 (type 3), 6 (type 2) and 7 (type 3) give {6, 5, 7}.
    for (int type : {2, 3}) {
        for (const auto& row : config::FactorConfig::Current().rowList()) {
            if (row->Difficulty == level && row->Type == type) rewards.push_back(row->ID);
        }
    }
    const std::vector<int> dark(materialArray_.begin(), materialArray_.end());
    if (own.openContract) own.openContract(light, rewards, dark);
    else if (defaults.openContract) defaults.openContract(light, rewards, dark);
    else Popups::ShowNightPatrolContractNotification(light, rewards, dark);
    return true;
}

// ---- the contract ----

void NightPatrolContractNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NightPatrolContractNotification w;
    w.Bind(*this);
    light_ = w.npLight;
    rewards_ = w.npReward;
    dark_ = w.npDark;
    timeText_ = w.npTime.Get();
    skipBtn_ = w.npSkip.Get();
    players_ = w.npPlayers;
    OnClick(*skipBtn_, &NightPatrolContractNotification::OnSkipBtnClick);
    beginGameContent_ = Entry0("StartTheGame");
    // Read here because TandemAwake adds it to the start time to get the end time.
    autotime_ = SettingValue1("AutomaticallyEnterTheGameTime");
}

void NightPatrolContractNotification::Show(const std::vector<int>& light, const std::vector<int>& rewards,
                                           const std::vector<int>& dark) {
    lightIds_ = light;
    rewardIds_ = rewards;
    darkIds_ = dark;
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Show();
}

// kind: 0 light, 1 reward, 2 dark.
void NightPatrolContractNotification::ShowRows(engine::GameObject& root, const std::vector<int>& ids, int kind) {
    std::vector<engine::GameObject*> rows = Numbered(root, "BaseIcon");
    if (ids.size() > rows.size()) {
        if (kind != 1) return;  // more factors than rows: the list stays as it was
        // The level's rows are all shown: copies of the first one make up the difference.
        rows = GrowNumbered(root, "BaseIcon", ids.size());
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        engine::GameObject& row = *rows[k];
        auto* bg = row.GetComponent<engine::Image>();
        auto& icon = FindChild<engine::Image>(row, "Icon");
        auto& explan = FindChild<engine::Text>(row, "explan");
        // A row without an id keeps its place as an empty bar, with icon and text hidden: 2 ids on
        // 5 rows leave rows 2 to 4 empty. The filled branch below shows both again, as the same
        // rows serve the next showing.
        if (k >= ids.size()) {
            SetSprite(bg, kind == 1 ? "FactorNotification/factorLongTextBarBar_levelDetail" : "FactorNotification/factorLongTextBarBar_bright");
            SetActive(icon.GetGameObject(), false);
            SetActive(explan.GetGameObject(), false);
            continue;
        }
        const auto f = config::FactorConfig::Current().Get(ids[k]);
        SetSprite(bg, f->Background);
        // A light factor shows its star level where the other two kinds show their own icon.
        SetSprite(&icon, kind == 0 ? LongStarSprite(f->StarLevel) : f->Icon);
        SetText(&explan, TrFactor(f->Feature_I2Localize));
        SetActive(icon.GetGameObject(), true);
        SetActive(explan.GetGameObject(), true);
    }
}

// Fills the three lists and resets what the last showing may have changed: the hooks of players
// who skipped, and the skip button, which hides itself on a click. Heads beyond the number of
// players are hidden, and without a player list all of them are.
void NightPatrolContractNotification::OnShow() {
    BaseUIPanel::OnShow();
    ShowRows(*light_, lightIds_, 0);
    ShowRows(*rewards_, rewardIds_, 1);
    ShowRows(*dark_, darkIds_, 2);
    const auto* players = sim::TandemManager::Players();
    const auto heads = Numbered(*players_, "Player");
    for (std::size_t k = 0; k < heads.size(); ++k) {
        const bool present = players && k < players->size();
        SetActive(heads[k], present);
        if (present) SetActive(FindChild(*heads[k], "hook"), false);
    }
    SetActive(&skipBtn_->GetGameObject(), true);
}

void NightPatrolContractNotification::TandemAwake() {
    TandemBaseUIPanel::TandemAwake();
    skipNum_ = 0;
    // An absolute time on the tick clock, kept as the raw fixed-point value. Awaking at tick 160
    // with steps of 0.0625 s and an autotime_ of 10 gives 10 + 10 = 20 s.
    endTimeRaw_ = (sim::FP(awakeUISelectTick()) * sim::TandemManager::DeltaTime() + sim::FP(autotime_)).RawValue();
}

void NightPatrolContractNotification::Update() {
    // The raw value holds 32 fractional bits, so dividing by 2^32 gives seconds: 85899345920
    // becomes 20. The division is done in double, and only the result is narrowed to float.
    const float end = static_cast<float>(static_cast<double>(endTimeRaw_) / 4294967296.0);
    UpdateTime(end - sim::TandemManager::DeltaTimeF() * static_cast<float>(sim::TandemManager::uiSelectTick()));
}

void NightPatrolContractNotification::UpdateTime(float t) {
    // Rounded up, so 0.2 s left still shows 1 and 0 appears only when the time is over. Ten
    // seconds or fewer are shown in red.
    const int s = static_cast<int>(std::ceil(std::max(0.0f, t)));
    timeText_->text = s > 10 ? std::to_string(s) + "s" + beginGameContent_
                             : "<color=red>" + std::to_string(s) + "s</color>" + beginGameContent_;
}

void NightPatrolContractNotification::OnSkipBtnClick() {
    // Hidden before the message goes out, so a client votes once per showing. skipNum_ relies on
    // this, as it counts messages.
    SetActive(&skipBtn_->GetGameObject(), false);
    if (battle::IInputDevice* d = InputDevice()) d->SetUIOtherMessage(Skip, "");
}

// Counts a skip and marks that player's head, found by the position of the id in the player list.
// An id not in the list is logged and left out of the count, which would otherwise reach the
// number of players too early.
void NightPatrolContractNotification::OnClientUIMessage(int playerId, int type, const std::string& msg) {
    TandemBaseUIPanel::OnClientUIMessage(playerId, type, msg);
    if (type != Skip) return;
    const auto* players = sim::TandemManager::Players();
    int index = -1;
    for (std::size_t k = 0; players && k < players->size(); ++k) {
        if ((*players)[k] && (*players)[k]->id == playerId) index = static_cast<int>(k);
    }
    if (index < 0) {
        engine::Logger::Error("NightPatrolContractNotification OnClientUIMessage Skip index为-1");
        return;
    }
    ++skipNum_;
    const auto heads = Numbered(*players_, "Player");
    if (static_cast<std::size_t>(index) < heads.size()) SetActive(FindChild(*heads[static_cast<std::size_t>(index)], "hook"), true);
    if (players && skipNum_ == static_cast<int>(players->size())) {
        // Once everybody has skipped, the end moves to 2 s from now, and the minimum makes sure it
        // is never put off. With the end at 20 s, a last skip at 12 s moves it to 14 s, while one
        // at 19 s leaves it at 20 s.
        const sim::FP soon = sim::TandemManager::DeltaTime() * sim::FP(sim::TandemManager::uiSelectTick()) + sim::FP(2);
        endTimeRaw_ = std::min(endTimeRaw_, soon.RawValue());
    }
}

void NightPatrolContractNotification::OnStepUpdate(std::span<sim::InputDataBase* const> allInputData) {
    TandemBaseUIPanel::OnStepUpdate(allInputData);
    if (isEnd()) return;
    const sim::FP now = sim::TandemManager::DeltaTime() * sim::FP(sim::TandemManager::uiSelectTick());
    // Both sides are raw values of the same fixed-point type, so they compare just as the times
    // would.
    if (endTimeRaw_ <= now.RawValue()) TandemEnd();
}

void NightPatrolContractNotification::HidePanel() {
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Hide();
}

namespace Popups {

// Gives the factors as they stand after any redraws, without opening the panel. nullopt means
// there is no such panel in the cache, while an empty list means the panel holds no factors.
std::optional<std::vector<int32_t>> DarkFactorMaterials() {
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::DarkFactorNotification);
    auto* panel = popup ? dynamic_cast<DarkFactorNotification*>(popup->Data()) : nullptr;
    if (panel == nullptr) return std::nullopt;
    return panel->MaterialArray();
}

void ShowDarkFactorNotification(const std::vector<int32_t>& materialArray, bool isEditor) {
    UINotificationUtil::ShowBlackNotification();
    auto& panel = UINotificationUtil::PanelOf<DarkFactorNotification>(UINotificationUtil::DarkFactorNotification);
    // The panel gets its factors before it becomes the tandem selection, so they are in place when
    // steps and messages start to reach it.
    panel.Show(materialArray, isEditor);
    sim::TandemManager::SetTandemUISelect(&panel);
}

// TandemEnd of the dark factor panel comes here when no openContract service is set. As above, the
// ids are handed over before the panel becomes the selection.
void ShowNightPatrolContractNotification(const std::vector<int>& light, const std::vector<int>& rewards,
                                         const std::vector<int>& dark) {
    auto& panel = UINotificationUtil::PanelOf<NightPatrolContractNotification>(UINotificationUtil::NightPatrolContractNotification);
    panel.Show(light, rewards, dark);
    sim::TandemManager::SetTandemUISelect(&panel);
}

}  // namespace Popups

}  // namespace ui
