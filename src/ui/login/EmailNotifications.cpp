/*
 * Runs the e-mail login and registration popups and wires up the login panels. Both popups read
 * their input on a click, warn and stay open when it is unusable, and otherwise pass it to the one
 * static EmailServices held by EmailLoginNotification. The login popup can hand over to the
 * registration popup, whose isBinding flag, set on each Show, decides between creating an account
 * and binding an e-mail. RegisterLoginPanels has to run after nothing else here, but the in-game
 * authentication hook is empty until it does.
 */
#include "ui/login/EmailNotifications.h"

#include <stdexcept>

#include "core/text/UtilsText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Popup.h"
#include "session/LoginManager.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hud/UIGame.h"
#include "ui/login/AuthenticationNotification.h"
#include "ui/login/UILogin.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

// Throws when the panel's object carries no Popup, so a wrong template shows itself at the first
// open or close instead of as a null access.
engine::Popup& PopupOfPanel(engine::Component& panel) {
    auto* popup = panel.GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(panel.GetGameObject().Name() + ": no Popup");
    return *popup;
}

std::string TextOf(const engine::Ref<engine::InputField>& field) { return field ? field->GetText() : std::string(); }

void Empty(const engine::Ref<engine::InputField>& field) {
    if (field) field->SetText("");
}

// Takes a translation key, not finished text; the title and the message are both translated here.
void WarnKey(const std::string& key) {
    Popups::ShowWarningNotification(core::Utils::GetTranslationSafely("提示"), core::Utils::GetTranslationSafely(key));
}

}  // namespace

EmailServices EmailLoginNotification::services;

void EmailLoginNotification::Awake() {
    BaseUIPanel::Awake();
    if (loginBtn) OnClick(*loginBtn, [this] { OnLogin(); });
    if (registerBtn) OnClick(*registerBtn, [this] { OnRegister(); });
    if (closeBtn) OnClick(*closeBtn, [this] { PopupOfPanel(*this).Hide(); });
}

void EmailLoginNotification::OnShow() {
    BaseUIPanel::OnShow();
    Empty(emailInputField);
    Empty(passwordInputField);
}

void EmailLoginNotification::OnLogin() {
    const std::string email = TextOf(emailInputField);
    const std::string password = TextOf(passwordInputField);
    if (email.empty() || password.empty()) {
        WarnKey("输入不能为空");
        return;
    }
    // The last argument of EmailLogin separates the two uses: false here for an existing account,
    // true in EmailRegisterNotification::OnRegister.
    if (engine::RequiredHook(services.login, "EmailServices.login", "the client's login (app::ClientSession)")) services.login->EmailLogin(email, password, false);
}

void EmailLoginNotification::OnRegister() {
    // This popup is hidden before the registration popup opens, so the two do not stand on top of
    // each other.
    PopupOfPanel(*this).Hide();
    Popups::ShowEmailRegisterNotification(false);
}

void EmailRegisterNotification::Awake() {
    BaseUIPanel::Awake();
    if (registerBtn) OnClick(*registerBtn, [this] { OnRegister(); });
    if (showPasswordBtn) OnClick(*showPasswordBtn, [this] { OnShowPassword(); });
    if (closeBtn) OnClick(*closeBtn, [this] { PopupOfPanel(*this).Hide(); });
}

void EmailRegisterNotification::Show(bool binding) {
    BaseUIPanel::Show();
    // Set on each opening because OnRegister reads it much later, at the click; a value left from
    // an earlier opening would send the form down the wrong path.
    isBinding = binding;
    Empty(emailInputField);
    Empty(passwordInputField);
    // Reset before ShowPasswordState, so that each opening starts with the password masked even if
    // it was visible last time.
    isPasswordInputFieldShow = false;
    ShowPasswordState();
    if (engine::Text* t = titleDoubleText.Get()) t->text = core::Utils::GetTranslationSafely(binding ? "账户绑定" : "新账户注册");
    if (engine::Text* t = btnDoubleText.Get()) t->text = core::Utils::GetTranslationSafely(binding ? "绑定" : "注册");
    PopupOfPanel(*this).Show();
}

void EmailRegisterNotification::OnShowPassword() {
    isPasswordInputFieldShow = !isPasswordInputFieldShow;
    ShowPasswordState();
}

void EmailRegisterNotification::ShowPasswordState() {
    // The icon shows the current state, not what a click would do: the open eye goes with readable
    // text, the shut eye with masked text.
    eyeSprite = isPasswordInputFieldShow ? kEyeOpen : kEyeShut;
    if (engine::Image* eye = showPasswordBtnImage.Get()) eye->sprite = SpriteManager::LoadSpriteForce(eyeSprite);
    if (engine::InputField* field = passwordInputField.Get()) {
        field->contentType = isPasswordInputFieldShow ? engine::InputField::ContentType::Standard
                                                      : engine::InputField::ContentType::Password;
        // Set again so that the field draws itself in its new form.
        const std::string text = field->GetText();
        // The text itself has not changed, so it is set without notifying the field's change
        // listeners.
        field->SetTextWithoutNotify(text);
    }
}

void EmailRegisterNotification::OnRegister() {
    const std::string email = TextOf(emailInputField);
    const std::string password = TextOf(passwordInputField);
    // The refusal is a translation key, and an empty one means that the form passed. Nothing
    // leaves the popup before this check.
    const std::string refusal = session::EmailRegisterRefusal(email, password);
    if (!refusal.empty()) {
        WarnKey(refusal);
        return;
    }
    // Binding always ends here, even with no bindEmail set. Falling through would start a
    // registration login for a player who is already in an account.
    if (isBinding) {
        if (EmailLoginNotification::services.bindEmail) EmailLoginNotification::services.bindEmail(email, password);
        return;
    }
    if (engine::RequiredHook(EmailLoginNotification::services.login, "EmailServices.login", "the client's login (app::ClientSession)"))
        EmailLoginNotification::services.login->EmailLogin(email, password, true);
}

void RegisterLoginPanels() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<UILogin>();
    r.TypeOf<EmailLoginNotification>();
    r.TypeOf<EmailRegisterNotification>();
    r.TypeOf<AuthenticationNotification>();
    // Both actions are null: the game only wants the form shown. For an account whose realType is
    // not 0 the call has no effect.
    UIGame::showAuthentication = [] { Popups::ShowAuthenticationNotification(nullptr, nullptr); };
}

namespace Popups {

void ShowEmailRegisterNotification(bool isBinding) {
    UINotificationUtil::Open<EmailRegisterNotification>(UINotificationUtil::EmailRegisterNotification, isBinding);
}

}  // namespace Popups

}  // namespace ui
