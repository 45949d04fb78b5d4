#pragma once
// The real-name verification form. Its answer comes from the game server: 2001 records the
// verification in the account store and runs the confirm action; 4037 (a minor outside the
// permitted hours) closes the form behind a warning that disconnects once clicked; anything else
// keeps the form open behind a warning. The card number and name go only into the request,
// which the message layer masks in every log line, and the fields are emptied when shown.

#include <functional>
#include <string>

#include "net/messages/LoginMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class AuthenticationNotification : public BaseUIPanel {
public:
    static constexpr int16_t kMinorCurfew = 4037;
    static void DescribeFields(engine::FieldList<AuthenticationNotification>& f) {
        f.Add("nameInputField", &AuthenticationNotification::nameInputField)
            .Add("idInputField", &AuthenticationNotification::idInputField)
            .Add("confirmBtn", &AuthenticationNotification::confirmBtn)
            .Add("cancelBtn", &AuthenticationNotification::cancelBtn);
    }
    // Ends the connection after the curfew warning (the lobby front end's disconnect). Required:
    // the client's login fills it; called empty it reports itself unfilled.
    static std::function<void()> disconnect;

    engine::Ref<engine::InputField> nameInputField;
    engine::Ref<engine::InputField> idInputField;
    engine::Ref<engine::Button> confirmBtn;
    engine::Ref<engine::Button> cancelBtn;

    using BaseUIPanel::Show;
    void Show(std::function<void()> confirmAction, std::function<void()> cancelAction);

protected:
    void Awake() override;
    void OnShow() override;

private:
    void OnConfirm();
    void OnCancel();
    void OnVarifyIdCard(const net::S2C_VarifyIdCard& reply);
    void Close();

    std::function<void()> confirmAction_;
    std::function<void()> cancelAction_;
};

namespace Popups {
// An account with real-name verification skips the form: confirmAction runs at once.
void ShowAuthenticationNotification(std::function<void()> confirmAction, std::function<void()> cancelAction);
}  // namespace Popups

}  // namespace ui
