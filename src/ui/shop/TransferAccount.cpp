// The transfer popup: explains the transfer of a test-server account and, once the player has
// confirmed, asks the server to delete it; after the server's yes the client leaves for the
// login scene.

#include "config/tables/BaseI2LocalizeConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "net/ApiMessage.h"
#include "ui/bind/NewTransferNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/shop/RechargeRewards.h"
#include "ui/social/SocialWidgets.h"

namespace ui {

namespace {


using core::Utils::GetTranslationSafely;

}  // namespace

void NewTransferNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewTransferNotification w;
    w.Bind(*this);
    closeBtn_ = w.trClose.Get();
    transferTxt_ = {w.trTxt1.Get(), w.trTxt2.Get(), w.trTxt3.Get(), w.trTxt4.Get()};
    transferBtn_ = w.trBtn.Get();
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.Data() == nullptr) popup.SetData(this);
    // A missing row or fewer than four terms is a content error: Get throws.
    const auto row = config::BaseI2LocalizeConfig::Current().Get("TransferDetail");
    if (!row->value1_I2Localize || row->value1_I2Localize->size() < transferTxt_.size()) {
        throw std::runtime_error(TypeName() + ": \"TransferDetail\" has fewer than four terms");
    }
    for (std::size_t i = 0; i < transferTxt_.size(); ++i) {
        transferTxt_[i]->text = GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm((*row->value1_I2Localize)[i]));
    }
    OnClick(*closeBtn_, [this] { social::PopupOf(*this).Hide(); });
    confirmAction_ = [] {
        net::C2S_Transfer m;
        m.uid = UIUtils::Account().userId();
        UIUtils::Account().net().SendMessage(m, false);
    };
    OnClick(*transferBtn_, &NewTransferNotification::OnTransferBtnClick);
    ListenReply(&NewTransferNotification::OnTransferReply);
}

void NewTransferNotification::Show() {
    BaseUIPanel::Show();
    engine::Popup& popup = social::PopupOf(*this);
    if (!popup.IsVisible()) popup.Show();
}

void NewTransferNotification::OnTransferBtnClick() {
    Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"),
                                        GetTranslationSafely("此操作不可恢复，将删除您在测试服的账号，请确定"), confirmAction_);
}

void NewTransferNotification::OnTransferReply(const net::S2C_Transfer& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    // The settings window goes first, as the session ends under it.
    if (BaseUIPanel* settings = UIPanelManager::GetPanel("NewSettingNotification")) {
        engine::Popup& popup = social::PopupOf(*settings);
        if (popup.IsVisible()) popup.Hide();
    }
    if (engine::RequiredHook(disconnect, "NewTransferNotification.disconnect", "the client's session (app::ClientSession)")) disconnect();
}

}  // namespace ui
