#include "ui/common/GatedPopups.h"

#include <stdexcept>

#include "battle/match/CustomTandemManager.h"
#include "battle/match/modes/BeginnerGuideCustomTandemManager.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui {
namespace {

engine::Popup& PopupOf(engine::Component& panel) {
    auto* popup = panel.GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(panel.GetGameObject().Name() + ": no Popup");
    return *popup;
}

// The card box's unlock item (its value is also its row's position in UnlockItemConfig).
constexpr int kCardBoxUnlock = 14;

}  // namespace

void VSNotification::Show(BossRow bossRow) {
    BaseUIPanel::Show();
    bossRow_ = std::move(bossRow);
    if (engine::Text* t = bossNameText.Get()) t->text = bossRow_ ? bossRow_->ID : std::string();
}

void AuthenticationNotification::Awake() {
    BaseUIPanel::Awake();
    engine::Ref<AuthenticationNotification> self(this);
    if (confirmBtn) confirmBtn->onClick.Connect([self] {
        if (self) self->Answer(true);
    });
    if (cancelBtn) cancelBtn->onClick.Connect([self] {
        if (self) self->Answer(false);
    });
}

void AuthenticationNotification::Show(std::function<void()> confirmAction, std::function<void()> cancelAction) {
    BaseUIPanel::Show();
    confirmAction_ = std::move(confirmAction);
    cancelAction_ = std::move(cancelAction);
    PopupOf(*this).Show();
}

void AuthenticationNotification::Answer(bool confirmed) {
    // Taken before hiding: a second press, or a hide handler, finds nothing left to run.
    std::function<void()> action = std::move(confirmed ? confirmAction_ : cancelAction_);
    confirmAction_ = nullptr;
    cancelAction_ = nullptr;
    PopupOf(*this).Hide();
    if (action) action();
}

void CardMagicBoxNotification::Show(CardPackages dataArray) {
    BaseUIPanel::Show();
    dataArray_ = std::move(dataArray);
    PopupOf(*this).Show();
}

void RegisterGatedPopups() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<VSNotification>();
    r.TypeOf<AuthenticationNotification>();
    r.TypeOf<CardMagicBoxNotification>();
}

namespace Popups {

void ShowVSNotification(BossRow bossRow, bool forceShow) {
    if (match::CustomTandemManager::GetInstance<match::BeginnerGuideCustomTandemManager>() != nullptr && !forceShow) return;
    engine::Popup& popup = UINotificationUtil::GetPopup(UINotificationUtil::VSNotification);
    UINotificationUtil::PanelOf<VSNotification>(UINotificationUtil::VSNotification).Show(std::move(bossRow));
    popup.Show();
}

void ShowAuthenticationNotification(std::function<void()> confirmAction, std::function<void()> cancelAction) {
    if (UIUtils::Account().data().realType == 0) {
        UINotificationUtil::Open<AuthenticationNotification>(UINotificationUtil::AuthenticationNotification,
                                                             std::move(confirmAction), std::move(cancelAction));
        return;
    }
    if (confirmAction) confirmAction();
}

void ShowCardMagicBoxNotification(CardPackages dataArray) {
    if (UIUtils::Account().data().unlockItemSet.contains(kCardBoxUnlock)) {
        UINotificationUtil::Open<CardMagicBoxNotification>(UINotificationUtil::CardMagicBoxNotification, std::move(dataArray));
        return;
    }
    const auto row = config::UnlockItemConfig::Current().GetAt(kCardBoxUnlock);
    if (!row) throw std::out_of_range("UnlockItemConfig has no row at position 14");
    ShowToast(core::Utils::GetWhyUnlockItemLockStr(*row));
}

}  // namespace Popups

}  // namespace ui
