#pragma once
// The e-mail login and registration popups. The login popup logs in with both fields given; the
// registration popup checks the form (session::EmailRegisterRefusal) and then registers and logs
// in, or, opened from the settings, only binds the e-mail to the account logged in. The password
// goes only into the login's encrypted authentication or the binding request; the popups empty
// both fields whenever they are shown, and nothing here logs them.

#include <functional>
#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace session {
class LoginManager;
}

namespace ui {

// What the popups log in or bind with (filled by the client with the login screen's services).
// login is required (a login without it reports it unfilled); bindEmail optional (no binding).
struct EmailServices {
    session::LoginManager* login = nullptr;
    std::function<void(const std::string& email, const std::string& password)> bindEmail;
};

class EmailLoginNotification : public BaseUIPanel {
public:
    static void DescribeFields(engine::FieldList<EmailLoginNotification>& f) {
        f.Add("emailInputField", &EmailLoginNotification::emailInputField)
            .Add("passwordInputField", &EmailLoginNotification::passwordInputField)
            .Add("loginBtn", &EmailLoginNotification::loginBtn)
            .Add("registerBtn", &EmailLoginNotification::registerBtn)
            .Add("closeBtn", &EmailLoginNotification::closeBtn);
    }
    static EmailServices services;

    engine::Ref<engine::InputField> emailInputField;
    engine::Ref<engine::InputField> passwordInputField;
    engine::Ref<engine::Button> loginBtn;
    engine::Ref<engine::Button> registerBtn;
    engine::Ref<engine::Button> closeBtn;

    using BaseUIPanel::Show;

protected:
    void Awake() override;
    void OnShow() override;

private:
    void OnLogin();
    void OnRegister();
};

class EmailRegisterNotification : public BaseUIPanel {
public:
    static constexpr const char* kEyeOpen = "LoginUI/eye_0";
    static constexpr const char* kEyeShut = "LoginUI/eye_1";
    static void DescribeFields(engine::FieldList<EmailRegisterNotification>& f) {
        f.Add("emailInputField", &EmailRegisterNotification::emailInputField)
            .Add("passwordInputField", &EmailRegisterNotification::passwordInputField)
            .Add("registerBtn", &EmailRegisterNotification::registerBtn)
            .Add("showPasswordBtn", &EmailRegisterNotification::showPasswordBtn)
            .Add("closeBtn", &EmailRegisterNotification::closeBtn)
            .Add("titleDoubleText", &EmailRegisterNotification::titleDoubleText)
            .Add("btnDoubleText", &EmailRegisterNotification::btnDoubleText)
            .Add("showPasswordBtnImage", &EmailRegisterNotification::showPasswordBtnImage);
    }

    engine::Ref<engine::InputField> emailInputField;
    engine::Ref<engine::InputField> passwordInputField;
    engine::Ref<engine::Button> registerBtn;
    engine::Ref<engine::Button> showPasswordBtn;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Text> titleDoubleText;
    engine::Ref<engine::Text> btnDoubleText;
    engine::Ref<engine::Image> showPasswordBtnImage;
    bool isPasswordInputFieldShow = false;
    bool isBinding = false;
    // The eye's sprite name as last set (the sprite itself may be absent from the bundles).
    std::string eyeSprite;

    using BaseUIPanel::Show;
    void Show(bool binding);

protected:
    void Awake() override;

private:
    void OnRegister();
    void OnShowPassword();
    void ShowPasswordState();
};

void RegisterLoginPanels();

namespace Popups {
// Registration (false) or binding of the logged-in account (true).
void ShowEmailRegisterNotification(bool isBinding);
}  // namespace Popups

}  // namespace ui
