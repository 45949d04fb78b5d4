/*
 * Collects a real name and an identity number, sends them to the game server, and runs one of two
 * caller-supplied actions according to the outcome. Show stores the actions, OnConfirm sends the
 * request, and the reply comes back later through the listener registered in Awake. The confirm
 * action therefore waits in a member between the click and the answer. Close drops both actions,
 * so a path that still wants to run one must move it out first.
 */
#include "ui/login/AuthenticationNotification.h"

#include <stdexcept>

#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui {
namespace {

// The popup is looked up on the panel's own object, and a template without one throws with the
// object's name, so Show and Close never work on a null popup.
engine::Popup& FormPopup(engine::Component& panel) {
    auto* popup = panel.GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(panel.GetGameObject().Name() + ": no Popup");
    return *popup;
}

// An unbound field reads as empty text, which OnConfirm treats like a field left blank.
std::string FieldText(const engine::Ref<engine::InputField>& field) { return field ? field->GetText() : std::string(); }

}  // namespace

std::function<void()> AuthenticationNotification::disconnect;

void AuthenticationNotification::Awake() {
    BaseUIPanel::Awake();
    if (confirmBtn) OnClick(*confirmBtn, &AuthenticationNotification::OnConfirm);
    if (cancelBtn) OnClick(*cancelBtn, &AuthenticationNotification::OnCancel);
    ListenReply(&AuthenticationNotification::OnVarifyIdCard);
}

void AuthenticationNotification::Show(std::function<void()> confirmAction, std::function<void()> cancelAction) {
    BaseUIPanel::Show();
    confirmAction_ = std::move(confirmAction);
    cancelAction_ = std::move(cancelAction);
    FormPopup(*this).Show();
}

void AuthenticationNotification::OnShow() {
    BaseUIPanel::OnShow();
    if (nameInputField) nameInputField->SetText("");
    if (idInputField) idInputField->SetText("");
}

void AuthenticationNotification::OnConfirm() {
    const std::string id = FieldText(idInputField);
    const std::string name = FieldText(nameInputField);
    // With either field blank nothing is sent and no warning appears; the form just stays open.
    if (id.empty() || name.empty()) return;
    player::UserDataManager& account = UIUtils::Account();
    net::C2S_VarifyIdCard request;
    request.uid = account.userId();
    request.id = id;
    request.name = name;
    account.net().SendMessage(request, true);
}

void AuthenticationNotification::OnCancel() {
    // Confirming the reminder only closes it: the form stays for the player to fill in.
    Popups::ShowBaseConfirmNotification(
        core::Utils::GetTranslationSafely("提示"), core::Utils::GetTranslationSafely("游客模式提醒"), [] {},
        WhileAlive([this] {
            // Moved into a local because Close clears the member. Running it after Close means
            // that an action which opens the form again does not have its new actions wiped.
            std::function<void()> action = std::move(cancelAction_);
            Close();
            if (action) action();
        }),
        core::Utils::GetTranslationSafely("前往认证"));
}

void AuthenticationNotification::Close() {
    // Taken before hiding: a second answer, or a hide handler, finds nothing left to run.
    confirmAction_ = nullptr;
    cancelAction_ = nullptr;
    FormPopup(*this).Hide();
}

void AuthenticationNotification::OnVarifyIdCard(const net::S2C_VarifyIdCard& reply) {
    const std::string text = core::Utils::GetApiMessageTranslation(reply.rtCode);
    if (reply.rtCode == net::ApiMessage::kSuccess) {
        auto& data = UIUtils::Account().mutableData();
        // The account store is updated before the confirm action runs, so an action that reads
        // realType already sees the server's new value.
        data.realType = reply.realType;
        data.realTime = reply.realTime;
        std::function<void()> action = std::move(confirmAction_);
        Close();
        if (action) action();
        return;
    }
    // The confirm action is dropped here without running. The warning's callback captures nothing
    // and uses the static disconnect, so it does not depend on this form.
    if (reply.rtCode == kMinorCurfew) {
        Close();
        Popups::ShowWarningNotification(core::Utils::GetTranslationSafely("提示"), text, true, true, [] {
            UINotificationUtil::GetPopup(UINotificationUtil::BaseNotificationPath).notHideable = false;
            if (engine::RequiredHook(disconnect, "AuthenticationNotification.disconnect", "the client's login (app::ClientSession)")) disconnect();
        });
        return;
    }
    Popups::ShowWarningNotification(core::Utils::GetTranslationSafely("提示"), text);
}

namespace Popups {

void ShowAuthenticationNotification(std::function<void()> confirmAction, std::function<void()> cancelAction) {
    // Only a realType of 0 opens the form. With any other value cancelAction is discarded, and a
    // null confirmAction makes the call do nothing.
    if (UIUtils::Account().data().realType == 0) {
        UINotificationUtil::Open<AuthenticationNotification>(UINotificationUtil::AuthenticationNotification,
                                                             std::move(confirmAction), std::move(cancelAction));
        return;
    }
    if (confirmAction) confirmAction();
}

}  // namespace Popups

}  // namespace ui
