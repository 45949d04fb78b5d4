/*
 * Runs the popup dialogs that ask for one line of text, and the guided naming scene around the
 * name dialog. The two functions in Popups fetch the panel and call Show or ShowName, which both
 * go through Open to reset the widgets and wire the buttons; when the popup is disabled, that
 * wiring is dropped again. In the login scene one coroutine at a time, held in flow_, plays the
 * guide. It waits for taps through canClick_, which the coroutine raises and Update lowers. An
 * invite code goes out as a message, and its answer reaches a listener registered in Awake.
 */
#include "ui/guide/InputDialogs.h"

#include <stdexcept>
#include <utility>

#include "core/audio/AudioClipManager.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/bind/BaseInputFieldConfirmNotification.h"
#include "ui/bind/NameInputFieldConfirmNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/TypedText.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

constexpr const char* kFace = "NameSetting/nicknameEmoji_1_0";

// Fills only the first "{0}" and returns text without one unchanged. With "Hi {0}!" and "Bo", find
// gives 3, the three characters of the mark are replaced, and the result is "Hi Bo!".
std::string Replaced(std::string text, const std::string& name) {
    const std::size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, name);
    return text;
}

}  // namespace

// One slot shared by all dialogs, returned by reference so that the login can fill it and the
// closing scene can empty it.
std::function<void()>& InputFieldNotification::EnterNewScene() {
    static std::function<void()> enter;
    return enter;
}

bool InputFieldNotification::InLogin() const { return GetGameObject().GetWorld().ActiveScene().Name() == "Login"; }

// Accepts an empty reference, which is what the login-only widgets are when Awake did not bind
// them.
void InputFieldNotification::SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

void InputFieldNotification::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&InputFieldNotification::OnSubmitInviteCodeCallBack);
    // One component for both dialogs: the name dialog's list carries the login scene's widgets
    // after the five both share.
    const auto* list = GetGameObject().GetComponent<UIElementBuilder>();
    // The two templates are told apart by the length of their element lists, and a missing list
    // counts as the plain dialog. Login-only references are filled only when the name dialog wakes
    // in "Login"; elsewhere they stay empty, and later code tests for that.
    const bool nameDialog = list != nullptr && list->gameobjectList.size() == bind::NameInputFieldConfirmNotification::kIds.size();
    const bool login = InLogin() && nameDialog;
    if (nameDialog) {
        bind::NameInputFieldConfirmNotification w;
        w.Bind(*this);
        confirmBtn_ = w.dConfirm;
        cancelBtn_ = w.dCancel;
        titleText_ = w.dTitle;
        inputField_ = w.dInput;
        tipsTxt_ = w.dTips;
        if (login) {
            maskedObj_ = &w.dMasked->GetGameObject();
            clickMaskObj_ = &w.dClickMask->GetGameObject();
            talkItemObj_ = w.dTalk;
            animObj_ = &w.dAnim->GetGameObject();
            smokeGroup_ = &w.dSmoke->GetGameObject();
            nameTxt_ = w.dName;
            warnTipsTxt_ = w.dWarn;
            checkImg_ = w.dCheckImg;
            inviteBtn_ = w.dInviteBtn;
            inviteInputField_ = w.dInvite;
            checkBtn_ = w.dCheckBtn;
            checkTxt_ = w.dCheckTxt;
        }
    } else {
        bind::BaseInputFieldConfirmNotification w;
        w.Bind(*this);
        confirmBtn_ = w.dConfirm;
        cancelBtn_ = w.dCancel;
        titleText_ = w.dTitle;
        inputField_ = w.dInput;
        tipsTxt_ = w.dTips;
    }
    auto* popup = GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error("InputFieldNotification: no popup on " + GetGameObject().Name());
    notification_ = popup;
    popup->SetData(this);
    disableConnection_ = popup->onDisabled.Connect(WhileAlive([this] { OnContainerDisable(); }));
    if (login) {
        inviteObj_ = inviteBtn_->GetGameObject().Parent();
        talk_.gameObject = talkItemObj_;
        if (engine::GameObject* t = talkItemObj_->Find("Image/Text")) talk_.text = t->GetComponent<engine::Text>();
        if (engine::GameObject* h = talkItemObj_->Find("Image (2)")) talk_.headImage = h->GetComponent<engine::Image>();
        talk_.isShow = talkItemObj_->ActiveSelf();
        OnClick(*inviteBtn_, &InputFieldNotification::OnClickInviteBtn);
        OnClick(*checkBtn_, &InputFieldNotification::OnClickCheckBtn);
    }
    // Connected once here because Open clears only the click handlers; connecting at each opening
    // would add one more log entry per edit every time.
    inputField_->onEndEdit.Connect([](const std::string&) {
        session::LogManager::Instance().LogEventToServer(kNewEnterGameEvent, nullptr,
                                                         {"0", "1", UIUtils::Account().data().appid_Id});
    });
}

void InputFieldNotification::OnDestroy() {
    if (notification_ && disableConnection_ != 0) notification_->onDisabled.Disconnect(disableConnection_);
    BaseUIPanel::OnDestroy();
}

void InputFieldNotification::StopFlow() {
    if (flow_.IsValid()) StopRoutine(flow_);
    flow_ = {};
}

// Shared opening for Show and ShowName. The component is reused, so what an earlier opening left
// behind is overwritten here: typed text, content type, title and click handlers. The tips are the
// exception: without a value they keep their current text.
void InputFieldNotification::Open(const std::string& title, std::function<void()> confirm, std::function<void()> onCancel,
                                  ContentType contentType, bool hideCancelBtn, const std::optional<std::string>& tips) {
    BaseUIPanel::Show();
    notification_->PopupElement::Show();
    inputField_->SetTextWithoutNotify("");
    inputField_->contentType = contentType;
    titleText_->text = title;
    if (tips) tipsTxt_->text = *tips;
    // Without this Clear, a second opening could run the previous caller's confirm as well as the
    // new one.
    confirmBtn_->onClick.Clear();
    confirmBtn_->onClick.Connect(std::move(confirm));
    cancelBtn_->GetGameObject().SetActive(!hideCancelBtn);
    cancelBtn_->onClick.Clear();
    if (!hideCancelBtn) {
        // The cancel handler holds the popup and not this dialog, because onCancel may destroy the
        // dialog; the popup is tested only after onCancel has returned.
        engine::Ref<engine::Popup> popup = notification_;
        cancelBtn_->onClick.Connect([onCancel = std::move(onCancel), popup] {
            if (onCancel) onCancel();
            if (popup) popup->Hide();
        });
    }
}

void InputFieldNotification::Show(const std::string& title, std::function<void(const std::string&)> onConfirm,
                                  std::function<void()> onCancel, ContentType contentType, bool hideCancelBtn,
                                  bool autoHideWhenConfirmBtnClick, bool isNameSetting, std::optional<std::string> tips) {
    // A name-setting dialog stays open after confirm even when auto-hide is asked for, because
    // PlayNameSettingGuide still reads the name from its input and hides the popup at the end.
    const bool hide = autoHideWhenConfirmBtnClick && !isNameSetting;
    // Has a guard of its own: the outer handler was checked before onConfirm ran, and that call
    // can destroy the dialog before the hide is due.
    auto hideAfter = WhileAlive([this] {
        if (notification_) notification_->Hide();
    });
    Open(title, WhileAlive([this, onConfirm = std::move(onConfirm), hide, hideAfter]() mutable {
        if (onConfirm) onConfirm(inputField_->GetText());
        // The confirm may have closed this dialog for good.
        if (hide) hideAfter();
    }), std::move(onCancel), contentType, hideCancelBtn, tips);
    // ShowName may have hidden the title and started a guide routine on this panel, so both are
    // undone.
    titleText_->GetGameObject().SetActive(true);
    StopFlow();
}

void InputFieldNotification::ShowName(const std::string& title, std::function<void(const std::string&, const std::string&)> onConfirm,
                                      std::function<void()> onCancel, ContentType contentType, bool hideCancelBtn,
                                      bool autoHideWhenConfirmBtnClick, bool isNameSetting, std::optional<std::string> tips) {
    const bool hide = autoHideWhenConfirmBtnClick && !isNameSetting;
    auto hideAfter = WhileAlive([this] {
        if (notification_) notification_->Hide();
    });
    Open(title, WhileAlive([this, onConfirm = std::move(onConfirm), hide, hideAfter]() mutable {
        // Outside "Login" there is no invite input: no code.
        const std::string invite = inviteInputField_ ? inviteInputField_->GetText() : std::string();
        if (onConfirm) onConfirm(inputField_->GetText(), invite);
        // The confirm may have closed this dialog for good.
        if (hide) hideAfter();
    }), std::move(onCancel), contentType, hideCancelBtn, tips);
    // Only name setting inside "Login" gets the guide. In another scene it opens as a normal
    // dialog with its title, but still without auto-hide.
    if (isNameSetting && InLogin()) {
        titleText_->GetGameObject().SetActive(false);
        // The old routine is stopped first, so that two never move the same widgets or wait on the
        // same canClick_ flag.
        StopFlow();
        flow_ = StartRoutine(FirstCoroutine());
        answersInvite_ = true;
    } else {
        titleText_->GetGameObject().SetActive(true);
        StopFlow();
    }
}

// Call it while the dialog is still open, since the routine reads the name from the input field.
// It replaces the introduction if that is still running.
void InputFieldNotification::PlayNameSettingGuide() {
    StopFlow();
    flow_ = StartRoutine(OnClickConfirmCoroutine());
}

// Releases what the callers' callbacks captured; from then on a late invite answer is ignored.
void InputFieldNotification::OnContainerDisable() {
    confirmBtn_->onClick.Clear();
    cancelBtn_->onClick.Clear();
    answersInvite_ = false;
}

// The other half of the wait in ShowHeightLightCoroutine: the first new tap while canClick_ is set
// lowers it and lets the line go. In "Login" the tap must hit a UI element; in another scene a tap
// anywhere counts.
void InputFieldNotification::Update() {
    if (!canClick_) return;
    const bool onlyOverUI = InLogin();
    for (const engine::Touch& touch : engine::Input::Touches()) {
        if (touch.phase != engine::TouchPhase::Began) continue;
        if (!onlyOverUI || engine::EventSystem::Raycast(touch.position) != nullptr) {
            canClick_ = false;
            return;
        }
    }
    // The window's mouse is its touch.
    if (engine::Input::GetMouseButtonDown(0) &&
        (!onlyOverUI || engine::EventSystem::Raycast(engine::Input::MousePosition()) != nullptr)) {
        canClick_ = false;
    }
}

void InputFieldNotification::SetFace() {
    if (!talk_.headImage) return;
    if (SpritePtr sprite = SpriteManager::LoadSpriteForce(kFace)) talk_.headImage->sprite = std::move(sprite);
}

// Shows one guide line and finishes when the player taps it away. Taps count only after the waits:
// 1.0 s if the talk box already reports itself shown, otherwise 0.5 + 1.0 = 1.5 s, so a quick tap
// can't skip an unread line. The text is taken by value because the coroutine can outlive the
// caller's argument.
engine::Routine InputFieldNotification::ShowHeightLightCoroutine(std::string showStr, std::function<void()> action) {
    core::AudioClipManager::PlayEffectSound("UI/CommonBtn03");
    talk_.Show(showStr);
    if (!talk_.isShowed()) co_await engine::WaitSeconds{0.5f};
    if (action) action();
    co_await engine::WaitSeconds{1.0f};
    canClick_ = true;
    co_await engine::WaitUntil{[this] { return !canClick_; }};
}

// Introduction: an object lands with smoke and a sound, then two lines follow, each waiting for a
// tap. The click mask stays on throughout and is lifted only when the input is turned on at the
// end.
engine::Routine InputFieldNotification::FirstCoroutine() {
    SetShown(clickMaskObj_, true);
    co_await engine::WaitFrames{1};
    if (animObj_) {
        engine::Vector3 landed = animObj_->GetTransform().LocalPosition();
        landed.y = 62.0f;
        animObj_->GetTransform().SetLocalPosition(landed);
    }
    SetShown(smokeGroup_, true);
    core::AudioClipManager::PlayEffectSound("TestHit/hammerHit_2");
    co_await engine::WaitSeconds{1.5f};
    SetShown(smokeGroup_, false);
    SetShown(maskedObj_, true);
    SetFace();
    {
        engine::Routine line = ShowHeightLightCoroutine(core::Utils::GetTranslationSafely("NameSetting_01"), {});
        co_await std::move(line);
    }
    SetFace();
    {
        engine::Routine line = ShowHeightLightCoroutine(core::Utils::GetTranslationSafely("NameSetting_02"), {});
        co_await std::move(line);
    }
    talk_.Hide(true);
    SetShown(maskedObj_, false);
    SetShown(clickMaskObj_, false);
    tipsTxt_->GetGameObject().SetActive(true);
    inputField_->GetGameObject().SetActive(true);
    confirmBtn_->GetGameObject().SetActive(true);
    SetShown(inviteObj_, true);
}

engine::Routine InputFieldNotification::OnClickConfirmCoroutine() {
    SetShown(clickMaskObj_, true);
    const std::string name = inputField_->GetText();
    tipsTxt_->GetGameObject().SetActive(false);
    inputField_->GetGameObject().SetActive(false);
    confirmBtn_->GetGameObject().SetActive(false);
    SetShown(inviteObj_, false);
    if (inviteInputField_) inviteInputField_->GetGameObject().SetActive(false);
    if (checkTxt_) checkTxt_->GetGameObject().SetActive(false);
    if (checkBtn_) checkBtn_->GetGameObject().SetActive(false);
    // The name is the player's own typing: shown as it stands, tags and all.
    const std::string shownName = engine::NoParse(name);
    // The name types in; the notice grows in after it and the screen takes taps again.
    engine::Ref<engine::GameObject> clickMask = clickMaskObj_;
    engine::Ref<engine::Text> warn = warnTipsTxt_;
    // Holds references of its own and not this, because the typing can finish after the dialog is
    // gone.
    const auto typed = [clickMask, warn] {
        if (warn) engine::Tweens::Scale(warn->GetTransform(), {1, 1, 1}, 0.5f);
        if (clickMask) clickMask->SetActive(false);
    };
    if (nameTxt_) {
        nameTxt_->GetGameObject().SetActive(true);
        TypeText(nameTxt_, shownName, 1.0f)->OnComplete([target = nameTxt_, shownName, typed] {
            if (target) target->text = shownName;
            typed();
        });
    } else {
        typed();
    }
    // Covers 1.0 s of typing plus 0.5 s for the notice to grow, so the guide speaks once both are
    // done.
    co_await engine::WaitSeconds{1.5f};
    SetShown(maskedObj_, true);
    SetFace();
    {
        // The term is translated before the name goes in; a sentence that already held the name
        // would not match any term.
        engine::Routine line =
            ShowHeightLightCoroutine(Replaced(core::Utils::GetTranslationSafely("NameSetting_03"), shownName), {});
        co_await std::move(line);
    }
    {
        engine::Routine line = ShowHeightLightCoroutine(core::Utils::GetTranslationSafely("NameSetting_04"), {});
        co_await std::move(line);
    }
    talk_.Hide(true);
    SetShown(maskedObj_, false);
    SetShown(clickMaskObj_, false);
    isEndEdit_ = true;
    notification_->Hide();
    // Once: the entry may close this dialog's scene.
    if (std::function<void()> enter = std::exchange(EnterNewScene(), nullptr)) enter();
}

// Switches between the tips and the invite input. When the input opens, the check image and button
// come with it and the tips go; closing it does the reverse. The answer line is only hidden here,
// never shown, as it needs an answer from the server.
void InputFieldNotification::OnClickInviteBtn() {
    if (!inviteInputField_) return;
    const bool visible = inviteInputField_->GetGameObject().ActiveSelf();
    inviteInputField_->GetGameObject().SetActive(!visible);
    if (checkImg_) checkImg_->GetGameObject().SetActive(!visible);
    if (checkBtn_) checkBtn_->GetGameObject().SetActive(!visible);
    if (visible && checkTxt_) checkTxt_->GetGameObject().SetActive(false);
    tipsTxt_->GetGameObject().SetActive(visible);
}

void InputFieldNotification::OnClickCheckBtn() {
    if (!inviteInputField_) return;
    if (inviteInputField_->GetText().empty()) {
        Popups::ShowToast(core::Utils::GetTranslationSafely("请先输入邀请码"));
        return;
    }
    net::C2S_SubmitInviteCode m;
    m.uid = UIUtils::Account().userId();
    m.inviteCode = inviteInputField_->GetText();
    m.isCheck = 1;
    UIUtils::Account().net().SendMessage(m, false);
}

// Registered in Awake, so it can also hear answers while the dialog is closed or open for another
// purpose; answersInvite_ filters those out. An unsuccessful answer leaves the line as it was. On
// success, a non-empty code in the answer means usable, and a missing or empty one gives the red
// line.
void InputFieldNotification::OnSubmitInviteCodeCallBack(const net::S2C_SubmitInviteCode& protocol) {
    if (!answersInvite_) return;
    if (protocol.rtCode != net::ApiMessage::kSuccess || !checkTxt_) return;
    checkTxt_->GetGameObject().SetActive(true);
    const bool usable = protocol.inviteCode && !protocol.inviteCode->empty();
    checkTxt_->text = core::Utils::GetTranslationSafely(usable ? "<color=#4AFF09>该邀请码可用！</color>"
                                                               : "<color=#FF0000>该邀请码错误!!!</color>");
}

namespace Popups {
void ShowBaseInputFieldIntConfirmNotificaition(const std::string& title, std::function<void(const std::string&)> onConfirm,
                                               std::function<void()> onCancel, engine::InputField::ContentType contentType,
                                               bool hideCancelBtn, bool autoHideWhenConfirmBtnClick, bool isNameSetting,
                                               std::optional<std::string> tips) {
    UINotificationUtil::PanelOf<InputFieldNotification>(UINotificationUtil::BaseInputFieldConfirmNotificationPath)
        .Show(title, std::move(onConfirm), std::move(onCancel), contentType, hideCancelBtn, autoHideWhenConfirmBtnClick,
              isNameSetting, std::move(tips));
}
void ShowNameInputFieldIntConfirmNotificaition(const std::string& title,
                                               std::function<void(const std::string&, const std::string&)> onConfirm,
                                               std::function<void()> onCancel, engine::InputField::ContentType contentType,
                                               bool hideCancelBtn, bool autoHideWhenConfirmBtnClick, bool isNameSetting,
                                               std::optional<std::string> tips) {
    // Here the confirm callback also gets the invite code, which is empty when the panel has no
    // invite input.
    UINotificationUtil::PanelOf<InputFieldNotification>(UINotificationUtil::NameInputFieldConfirmNotification)
        .ShowName(title, std::move(onConfirm), std::move(onCancel), contentType, hideCancelBtn, autoHideWhenConfirmBtnClick,
                  isNameSetting, std::move(tips));
}
}  // namespace Popups

}  // namespace ui
