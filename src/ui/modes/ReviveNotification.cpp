/*
 * Offers the local player a revive for diamonds and carries the purchase through. Showing the
 * panel works out the price from the revives already used; a click on confirm sends a request
 * under a fresh id and remembers it in pendingId_. The server's count confirmation either refuses,
 * with a warning, or leads to a revive message in the player's input. When the match applies the
 * revive, its hook calls SendReviveProtocol, which reports the purchase. needSendProtocol_ links
 * those last two steps, and costDiamond_ carries the price from the showing to the report.
 */
#include "ui/modes/ReviveNotification.h"

#include <algorithm>
#include <stdexcept>

#include "battle/characters/BaseInputController.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/match/MatchInputServices.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/level/CountRewards.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/ReviveNotification.h"
#include "ui/common/Popups.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

constexpr const char* kFree = "免费";

// The service wins over the lockstep player when it is set. Without either the id is -1, which
// UpdateView looks up with find like any other id, adding no entry.
int LocalPlayerId() {
    if (ReviveNotification::services.localPlayerId) return ReviveNotification::services.localPlayerId();
    const auto local = sim::TandemManager::LocalPlayer();
    return local ? local->id : -1;
}

battle::PropertyHolder* LocalHolder() { return battle::PropertyManager::Instance().localPlayer.Get(); }

// Revives used in the present level; zero without a holder or its input controller.
int LevelRevives(battle::PropertyHolder* holder) {
    auto* input = holder ? holder->GetGameObject().GetComponent<battle::BaseInputController>() : nullptr;
    return input ? input->reviveTime : 0;
}

std::string InsufficientText() {
    const auto row = config::BaseI2LocalizeConfig::Current().Get("Insufficienthuntingcoins");
    if (!row->value1_I2Localize || row->value1_I2Localize->empty()) {
        throw std::out_of_range("BaseI2LocalizeConfig Insufficienthuntingcoins has no text");
    }
    return core::Utils::GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm((*row->value1_I2Localize)[0]));
}

// An absent list and null entries match nothing.
bool Names(const std::optional<std::vector<net::String>>& list, const std::string& id) {
    return list && std::any_of(list->begin(), list->end(), [&](const net::String& s) { return s && *s == id; });
}

}  // namespace

void ReviveNotification::Awake() {
    BaseUIPanel::Awake();
    bind::ReviveNotification w;
    w.Bind(*this);
    characterImage_ = w.rHead;
    numText_ = w.rNum;
    confirmBtn_ = w.rConfirm;
    costDiamondObj_ = w.rCost;
    cannotReviveObj_ = &w.rCannot->GetGameObject();
    haveDiamondText_ = w.rHave;
    auto* popup = GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error("ReviveNotification: no popup on " + GetGameObject().Name());
    notification_ = popup;
    popup->SetData(this);
    // The static hook below goes through Instance and not through a captured this, so it does
    // nothing once Instance is empty.
    Instance = this;
    // Only the local player's own revive, applied in the tick, reaches the panel.
    match::MatchInputServices::onLocalPlayerRevive = [] {
        if (Instance) Instance->SendReviveProtocol();
    };
    // A confirmation may come while the offer is hidden again: heard for the panel's life.
    ListenReplyForLife(&ReviveNotification::OnCountConfirm);
    // The balance shown is the server's: it follows every change the account hears.
    diamondHandle_ = core::EventDispatcher::Instance().AddListener(core::EventName::UserDataEvent::OnDiamondChange,
                                                                   [this](const core::EventArgs&) { ShowBalance(); });
}

void ReviveNotification::OnDestroy() {
    BaseUIPanel::OnDestroy();
    if (diamondHandle_) core::EventDispatcher::Instance().RemoveListener(core::EventName::UserDataEvent::OnDiamondChange, diamondHandle_);
    diamondHandle_ = {};
    // A panel that is no longer the current one leaves Instance and the hook to its successor.
    if (Instance.Get() == this) {
        Instance = nullptr;
        match::MatchInputServices::onLocalPlayerRevive = nullptr;
    }
}

void ReviveNotification::OnShow() {
    BaseUIPanel::OnShow();
    UpdateView();
}

void ReviveNotification::ShowBalance() {
    if (haveDiamondText_) haveDiamondText_->text = std::to_string(player::UserDataManager::Instance().diamond());
}

void ReviveNotification::UpdateView() {
    const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    const int playerId = LocalPlayerId();
    const auto earlier = room.playerReviveTimeDic.find(playerId);
    battle::PropertyHolder* holder = LocalHolder();
    // The room's count for the player plus the revives of this level: 2 and 1 give 3, the count
    // that RevivePrice turns into a price or into none.
    reviveTime_ = (earlier == room.playerReviveTimeDic.end() ? 0 : earlier->second) + LevelRevives(holder);
    gameType_ = config::ReviveConfigKey(room.gameType, room.difficulty);
    const auto row = config::ReviveConfig::Current().Get(gameType_);

    if (const auto role = room.playerRoleDataDic.find(playerId); role != room.playerRoleDataDic.end() && role->second) {
        HeadIconUtil::SetHeadIcon(*characterImage_, role->second->role.value_or(""), 0, "ReviveNotification", std::nullopt, true);
    }

    const std::optional<int32_t> price = config::RevivePrice(*row, reviveTime_);
    if (!price) {
        costDiamondObj_->SetActive(false);
        cannotReviveObj_->SetActive(true);
        // The whole button goes grey, then its label alone is set back to normal. Clearing the
        // handlers below makes a click do nothing.
        core::Utils::SetUIGrey(confirmBtn_->GetGameObject());
        if (engine::GameObject* label = confirmBtn_->GetGameObject().Find("Label")) core::Utils::SetUINormal(*label);
        confirmBtn_->onClick.Clear();
        return;
    }
    costDiamondObj_->SetActive(true);
    cannotReviveObj_->SetActive(false);
    ShowBalance();
    core::Utils::SetUINormal(confirmBtn_->GetGameObject());
    costDiamond_ = *price;
    // A monthCardDay of 1 or more makes the revive free: the 0 stored here is also what the
    // balance check compares and what gets reported as the price.
    if (player::UserDataManager::Instance().data().monthCardDay >= 1) costDiamond_ = 0;
    numText_->text = costDiamond_ == 0 ? core::Utils::GetTranslationSafely(kFree) : std::to_string(costDiamond_);
    // The view is rebuilt at each showing; without the clear, handlers would pile up and one click
    // would run several times.
    confirmBtn_->onClick.Clear();
    confirmBtn_->onClick.Connect([this] { OnConfirmBtnClick(); });
}

void ReviveNotification::OnConfirmBtnClick() {
    if (player::UserDataManager::Instance().diamond() < costDiamond_) {
        Popups::ShowWarningNotification(core::Utils::GetTranslationSafely("提示"), InsufficientText(), true, false, nullptr);
        return;
    }
    battle::PropertyHolder* holder = LocalHolder();
    if (holder == nullptr || !holder->isDead()) return;
    // One purchase at a time: a second click while the server has not answered buys nothing.
    if (!pendingId_.empty()) return;
    constexpr const char* kFiller = "the client's run services (app::ClientSession)";
    // Both results are taken before the test, so a missing queue doesn't keep localUid from being
    // checked too. newId is checked once these two are there, and nothing is sent unless all three
    // are.
    const bool queue = engine::RequiredHook(services.queue, "ReviveServices.queue", kFiller);
    const bool uid = engine::RequiredHook(services.localUid, "ReviveServices.localUid", kFiller);
    if (!queue || !uid || !engine::RequiredHook(services.newId, "ReviveServices.newId", kFiller)) {
        return;
    }
    auto message = std::make_shared<net::C2S_Revive>();
    message->uid = services.localUid();
    message->gameType = gameType_;
    message->reviveTime = reviveTime_;
    message->id = services.newId();
    // Kept before sending, so that an answer can be matched however soon it comes.
    pendingId_ = *message->id;
    // Sent at once when there is a connection, and queued in either case under the same id.
    if (services.isConnected && services.isConnected() && services.send) services.send(*message);
    services.queue(*message->uid, message);
    if (services.logEvent) services.logEvent(kReviveEvent, {"0", "0"});
}

void ReviveNotification::OnCountConfirm(const net::S2C_CountConfirm& confirm) {
    if (pendingId_.empty() || confirm.rtCode != net::ApiMessage::kSuccess) return;
    if (Names(confirm.reviveId, pendingId_)) {
        // Cleared first, so the same confirmation heard twice puts in one revive. The flag is
        // raised before the input goes in, so it is already set when the revive is applied.
        pendingId_.clear();
        needSendProtocol_ = true;
        if (services.putInput) {
            services.putInput(kReviveMessage);
        } else if (battle::IInputDevice* device = battle::InputServices::Get().Device()) {
            // The message goes to tick 1 at the earliest, even while the tick count is still 0.
            device->SetOtherMessage(std::max(1, sim::TandemManager::Ticks()), kReviveMessage);
        } else {
            engine::Logger::Error("ReviveNotification: no input device for the bought revive");
        }
    } else if (Names(confirm.reviveRefusedId, pendingId_)) {
        // A refusal frees the pending id, so the player can click again.
        pendingId_.clear();
        engine::Logger::Warning("ReviveNotification: the game server refused the revive");
        Popups::ShowWarningNotification(core::Utils::GetTranslationSafely("提示"), InsufficientText(), true, false, nullptr);
    }
}

// Reports once per bought revive: the flag is lowered before the call, and a revive that wasn't
// bought here finds it down and reports nothing.
void ReviveNotification::SendReviveProtocol() {
    if (!needSendProtocol_) return;
    needSendProtocol_ = false;
    if (services.purchase) services.purchase(1, costDiamond_);
}

}  // namespace ui
