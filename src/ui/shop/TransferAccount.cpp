// The transfer popup: explains the transfer of a test-server account and, once the player has
// confirmed, asks the server to delete it; after the server's yes the client leaves for the
// login scene.

#include "config/tables/BaseI2LocalizeConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/shop/RechargeRewards.h"
#include "ui/social/SocialWidgets.h"

namespace ui {

namespace {

constexpr int kOk = 2001;

using core::Utils::GetTranslationSafely;

}  // namespace

void NewTransferNotification::Awake() {
    BaseUIPanel::Awake();
    UIElementBuilder& e = social::ElementsOf(*this);
    const std::string me = "NewTransferNotification";
    closeBtn_ = &social::Bound<engine::Button>(e, 0, me);
    for (std::size_t i = 0; i < transferTxt_.size(); ++i) transferTxt_[i] = &social::Bound<engine::Text>(e, i + 1, me);
    transferBtn_ = &social::Bound<engine::Button>(e, 5, me);
    social::DropElements(*this);
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.Data() == nullptr) popup.SetData(this);
    // A missing row or fewer than four terms is a content error: Get throws.
    const auto row = config::BaseI2LocalizeConfig::Current().Get("TransferDetail");
    if (!row->value1_I2Localize || row->value1_I2Localize->size() < transferTxt_.size()) {
        throw std::runtime_error(me + ": \"TransferDetail\" has fewer than four terms");
    }
    for (std::size_t i = 0; i < transferTxt_.size(); ++i) {
        transferTxt_[i]->text = GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm((*row->value1_I2Localize)[i]));
    }
    engine::Ref<NewTransferNotification> self(this);
    closeBtn_->onClick.Connect([self] {
        if (self) social::PopupOf(*self).Hide();
    });
    confirmAction_ = [] {
        net::C2S_Transfer m;
        m.uid = UIUtils::Account().userId();
        UIUtils::Account().net().SendMessage(m, false);
    };
    social::OnClick(*transferBtn_, *this, &NewTransferNotification::OnTransferBtnClick);
}

void NewTransferNotification::Show() {
    BaseUIPanel::Show();
    engine::Popup& popup = social::PopupOf(*this);
    if (!popup.IsVisible()) popup.Show();
}

void NewTransferNotification::OnShow() {
    BaseUIPanel::OnShow();
    Listen(true);
}

void NewTransferNotification::OnHide() {
    Listen(false);
    BaseUIPanel::OnHide();
}

void NewTransferNotification::OnDestroy() {
    Listen(false);
    BaseUIPanel::OnDestroy();
}

void NewTransferNotification::Listen(bool on) {
    if (on == listening_) return;
    listening_ = on;
    auto& net = UIUtils::Account().net();
    if (on) {
        net.AddListener<net::S2C_Transfer>(this, &NewTransferNotification::OnTransferReply);
    } else {
        net.RemoveListener<net::S2C_Transfer>(this, &NewTransferNotification::OnTransferReply);
    }
}

void NewTransferNotification::OnTransferBtnClick() {
    Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"),
                                        GetTranslationSafely("此操作不可恢复，将删除您在测试服的账号，请确定"), confirmAction_);
}

void NewTransferNotification::OnTransferReply(const net::S2C_Transfer& m) {
    if (m.rtCode != kOk) return;
    // The settings window goes first, as the session ends under it.
    if (BaseUIPanel* settings = UIPanelManager::GetPanel("NewSettingNotification")) {
        engine::Popup& popup = social::PopupOf(*settings);
        if (popup.IsVisible()) popup.Hide();
    }
    if (engine::RequiredHook(disconnect, "NewTransferNotification.disconnect", "the client's session (app::ClientSession)")) disconnect();
}

}  // namespace ui
