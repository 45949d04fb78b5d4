#pragma once
// The popups behind the openers that check a condition first: the boss intro (not during the
// beginner guide unless forced), the real-name check (only for an unverified account) and the
// card package view (only once the card box is unlocked). Their panels here are small: each
// keeps what its opener hands it; the intro's and the package view's drawing belong to the
// screens that use them.

#include <functional>
#include <memory>
#include <vector>

#include "config/tables/PropertyConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

using BossRow = std::shared_ptr<const config::PropertyConfigRow>;
using CardPackages = std::vector<std::shared_ptr<const net::CardPackageData>>;

// The boss intro; the opener shows the popup after Show(bossRow).
class VSNotification : public BaseUIPanel {
public:
    static void DescribeFields(engine::FieldList<VSNotification>& f) { f.Add("bossNameText", &VSNotification::bossNameText); }
    engine::Ref<engine::Text> bossNameText;  // optional: the boss's id

    using BaseUIPanel::Show;
    void Show(BossRow bossRow);
    [[nodiscard]] const BossRow& bossRow() const { return bossRow_; }

private:
    BossRow bossRow_;
};

// The real-name check: keeps both answers and shows its popup; the confirm or cancel button
// hides it and runs its answer once.
class AuthenticationNotification : public BaseUIPanel {
public:
    static void DescribeFields(engine::FieldList<AuthenticationNotification>& f) {
        f.Add("confirmBtn", &AuthenticationNotification::confirmBtn).Add("cancelBtn", &AuthenticationNotification::cancelBtn);
    }
    engine::Ref<engine::Button> confirmBtn;
    engine::Ref<engine::Button> cancelBtn;

    using BaseUIPanel::Show;
    void Show(std::function<void()> confirmAction, std::function<void()> cancelAction);

protected:
    void Awake() override;

private:
    void Answer(bool confirmed);
    std::function<void()> confirmAction_;
    std::function<void()> cancelAction_;
};

// The card package view: keeps the packages it was opened with and shows its popup.
class CardMagicBoxNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(CardPackages dataArray);
    [[nodiscard]] const CardPackages& dataArray() const { return dataArray_; }

private:
    CardPackages dataArray_;
};

void RegisterGatedPopups();

namespace Popups {

// During the beginner guide only with forceShow (the guide introduces its own bosses).
void ShowVSNotification(BossRow bossRow, bool forceShow = false);
// An account with real-name verification skips the popup: confirmAction runs at once.
void ShowAuthenticationNotification(std::function<void()> confirmAction, std::function<void()> cancelAction);
// Without the card box unlocked, the lock toast instead.
void ShowCardMagicBoxNotification(CardPackages dataArray);

}  // namespace Popups

}  // namespace ui
