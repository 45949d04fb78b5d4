#pragma once
// The revive offer of a dead player: the next revive's price (or free, or none left) and the
// diamond balance. The game server prices and charges the revive: the click sends C2S_Revive
// (kept in the resend queue until confirmed) and the revive request goes into the local input
// only once S2C_CountConfirm names the purchase; a refused one puts nothing in. The shown
// balance is the server's, as the account hears it.
//
// Widgets, in the template list's order: 0 head image, 1 price text, 2 confirm button, 3 price group, 4 no-revive
// notice, 5 balance text.

#include <functional>
#include <memory>
#include <string>

#include "core/events/EventDispatcher.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

// What the panel needs of the client; the client's run services set them (tests record
// instead). queue, localUid and newId are required: a purchase without them reports them
// unfilled and buys nothing. The rest are optional: the lockstep's local player, the input
// services' device, and no analytics, without them. The confirmations are heard where every
// panel hears its replies (the account's front-end).
struct ReviveServices {
    std::function<bool()> isConnected;
    std::function<void(net::C2S_Revive&)> send;
    // Keeps the purchase in the settlement resend queue under the account's uid.
    std::function<void(const std::string& uid, std::shared_ptr<net::C2S_Revive>)> queue;
    std::function<std::string()> localUid;
    // The local lockstep player's id (the room's key of its revives); the lockstep's without.
    std::function<int()> localPlayerId;
    std::function<std::string()> newId;
    // The revive request into the local player's input record (the input services' device
    // when empty).
    std::function<void(const std::string& otherMessage)> putInput;
    std::function<void(int event, const std::vector<std::string>& values)> logEvent;
    // The analytics purchase hook (count, diamonds).
    std::function<void(int count, int diamonds)> purchase;
};

class ReviveNotification : public BaseUIPanel {
public:
    static constexpr int kReviveEvent = 40009;
    static constexpr const char* kReviveMessage = "3";
    static inline engine::Ref<ReviveNotification> Instance;
    static inline ReviveServices services;

    using BaseUIPanel::Show;
    // Every showing redraws the offer.
    void OnShow() override;
    void UpdateView();
    void OnConfirmBtnClick();
    // The local player's own revive applied in the tick: its analytics, once per confirmed buy.
    void SendReviveProtocol();
    void OnCountConfirm(const net::S2C_CountConfirm& confirm);

    [[nodiscard]] int costDiamond() const { return costDiamond_; }
    [[nodiscard]] int reviveTime() const { return reviveTime_; }
    [[nodiscard]] int gameType() const { return gameType_; }
    [[nodiscard]] bool needSendProtocol() const { return needSendProtocol_; }
    [[nodiscard]] const std::string& pendingId() const { return pendingId_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowBalance();

    engine::Ref<engine::Image> characterImage_;
    engine::Ref<engine::Text> numText_;
    engine::Ref<engine::Button> confirmBtn_;
    engine::Ref<engine::GameObject> costDiamondObj_;
    engine::Ref<engine::GameObject> cannotReviveObj_;
    engine::Ref<engine::Text> haveDiamondText_;
    engine::Ref<engine::Popup> notification_;
    int costDiamond_ = 0;
    int reviveTime_ = 0;
    int gameType_ = 0;
    bool needSendProtocol_ = false;
    // The purchase sent and not yet answered: one at a time.
    std::string pendingId_;
    core::EventHandle diamondHandle_{};
};

}  // namespace ui
