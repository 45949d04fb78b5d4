#pragma once
// The one-line input dialogs: the plain dialog ("BaseInputFieldConfirmNotification") and the name
// dialog ("NameInputFieldConfirmNotification"), one component for both, kept across scenes. The
// dialog checks nothing that is typed: the caller does in its confirm callback and hides it.
//
// In the start scene "Login" the name dialog in its name-setting mode adds the guide character:
// an introduction before the input shows, an invite-code row checked by the game server, and a
// closing scene that shows the chosen name (as plain text: a name's tags are shown as typed) and
// enters the game. Widgets, in the template list's order: 0 confirm, 1 cancel, 2 title, 3 input, 4 tips; in "Login"
// also 5 mask, 6 click mask, 7 talk box, 8 drop-in object, 9 smoke, 10 name line, 11 notice,
// 12 check image, 13 invite button, 14 invite input, 15 check button, 16 check line.

#include <functional>
#include <optional>
#include <string>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/InputField.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/guide/GuideNotification.h"

namespace engine {
class Button;
class Image;
class Popup;
class Text;
}  // namespace engine

namespace ui {

class InputFieldNotification : public BaseUIPanel {
public:
    static constexpr int kNewEnterGameEvent = 20012;
    using ContentType = engine::InputField::ContentType;
    using AliceTalkItem = GuideNotification::AliceTalkItem;

    // The login's next step once the closing scene has run. Optional: nothing without it (the
    // client's login enters the game itself once the dialog has closed).
    static std::function<void()>& EnterNewScene();

    using BaseUIPanel::Show;
    void Show(const std::string& title, std::function<void(const std::string&)> onConfirm, std::function<void()> onCancel,
              ContentType contentType, bool hideCancelBtn, bool autoHideWhenConfirmBtnClick, bool isNameSetting,
              std::optional<std::string> tips);
    void ShowName(const std::string& title, std::function<void(const std::string&, const std::string&)> onConfirm,
                  std::function<void()> onCancel, ContentType contentType, bool hideCancelBtn, bool autoHideWhenConfirmBtnClick,
                  bool isNameSetting, std::optional<std::string> tips);
    // The server accepted the name: the closing scene.
    void PlayNameSettingGuide();
    void OnClickInviteBtn();
    void OnClickCheckBtn();
    void OnSubmitInviteCodeCallBack(const net::S2C_SubmitInviteCode& protocol);

    [[nodiscard]] bool canClick() const { return canClick_; }
    [[nodiscard]] bool isEndEdit() const { return isEndEdit_; }
    [[nodiscard]] engine::InputField& inputField() const { return *inputField_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Open(const std::string& title, std::function<void()> confirm, std::function<void()> onCancel, ContentType contentType,
              bool hideCancelBtn, const std::optional<std::string>& tips);
    void StopFlow();
    void OnContainerDisable();
    [[nodiscard]] bool InLogin() const;
    engine::Routine ShowHeightLightCoroutine(std::string showStr, std::function<void()> action);
    engine::Routine FirstCoroutine();
    engine::Routine OnClickConfirmCoroutine();
    void SetFace();
    static void SetShown(const engine::Ref<engine::GameObject>& o, bool shown);

    engine::Ref<engine::Button> confirmBtn_, cancelBtn_, inviteBtn_, checkBtn_;
    engine::Ref<engine::Text> titleText_, tipsTxt_, nameTxt_, warnTipsTxt_, checkTxt_;
    engine::Ref<engine::InputField> inputField_, inviteInputField_;
    engine::Ref<engine::GameObject> maskedObj_, clickMaskObj_, talkItemObj_, animObj_, smokeGroup_, inviteObj_;
    engine::Ref<engine::Image> checkImg_;
    engine::Ref<engine::Popup> notification_;
    AliceTalkItem talk_;
    engine::RoutineHandle flow_;
    bool canClick_ = false;
    bool isEndEdit_ = false;
    // The login's naming dialog with its invite code: only it acts on the code's answer.
    bool answersInvite_ = false;
    std::uint64_t disableConnection_ = 0;
};

namespace Popups {
void ShowBaseInputFieldIntConfirmNotificaition(const std::string& title, std::function<void(const std::string&)> onConfirm,
                                               std::function<void()> onCancel, engine::InputField::ContentType contentType,
                                               bool hideCancelBtn, bool autoHideWhenConfirmBtnClick, bool isNameSetting,
                                               std::optional<std::string> tips);
void ShowNameInputFieldIntConfirmNotificaition(const std::string& title,
                                               std::function<void(const std::string&, const std::string&)> onConfirm,
                                               std::function<void()> onCancel, engine::InputField::ContentType contentType,
                                               bool hideCancelBtn, bool autoHideWhenConfirmBtnClick, bool isNameSetting,
                                               std::optional<std::string> tips);
}  // namespace Popups

}  // namespace ui
