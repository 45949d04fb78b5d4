#include "ui/dev/UIEditorLogin.h"

#include <stdexcept>

#include "battle/match/CustomTandemManager.h"
#include "core/text/StringFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "session/LoginManager.h"
#include "sim/lockstep/AbstractLockstep.h"
#include "sim/physics/TDPhysics2D.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::dev {
namespace {
constexpr float kSettleDelay = 0.01f;
}  // namespace

DevLoginServices UIEditorLogin::services;

template <class W>
W& UIEditorLogin::Get(Widget w) const {
    auto* c = widgets_[w]->GetComponent<W>();
    if (c == nullptr) throw std::runtime_error("UIEditorLogin: widget " + std::to_string(w) + " lacks its control");
    return *c;
}

void UIEditorLogin::Click(Widget w, std::function<void()> handler) {
    engine::Ref<UIEditorLogin> self(this);
    Get<engine::Button>(w).onClick.Connect([self, handler = std::move(handler)] {
        if (self) handler();
    });
}

void UIEditorLogin::Awake() {
    BaseUIPanel::Awake();
    widgets_ = UIElementBuilder::TakeWidgets(*this, kWidgetCount);

    engine::Ref<UIEditorLogin> self(this);
    auto& servers = Get<engine::Dropdown>(kServerDropDown);
    servers.options.clear();
    for (const std::string& name : services.serverEntries) servers.options.push_back({name, nullptr});
    servers.SetValueWithoutNotify(0);
    servers.onValueChanged.Connect([self](int index) {
        if (self) self->OnServerDropDownValueChage(index);
    });
    OnServerDropDownValueChage(0);

    Click(kConnectBtn, [this] { OnConnectBtnClick(); });
    Click(kChooseBtn, [this] {
        if (!services.showLobbyList) return;
        engine::Ref<UIEditorLogin> me(this);
        services.showLobbyList([me](int row) {
            if (!me) return;
            me->curLobbyIndex = row;
            me->UpdateLobbyText();
        });
    });
    Click(kJoinBtn, [this] {
        if (services.joinLobby) services.joinLobby(curLobbyIndex);
    });
    widgets_[kConnectToServerObj]->SetActive(true);
    widgets_[kChooseLobbyObj]->SetActive(false);
    if (auto* version = widgets_[kVersionText]->GetComponent<engine::Text>()) {
        version->text = "Version:" + (services.assetVersion ? services.assetVersion() : std::string());
    }
    Get<engine::Toggle>(kIsNewLoginToggle).onValueChanged.Connect([self](bool isOn) {
        if (self) self->IsNewLoginToggleOnValueChange(isOn);
    });
    Get<engine::Dropdown>(kNextSceneDropdown).onValueChanged.Connect([self](int index) {
        if (self) self->OnNextSceneDropdownValueChange(index);
    });

    Click(kVisitorLoginBtn, [] {
        if (services.login) services.login->VisitorLogin();
    });
    Click(kGooglePlayLoginBtn, [] {
        if (services.login) services.login->EditorGooglePlayLogin();
    });
    Click(kFaceBookLoginBtn, [] {
        if (services.login) services.login->EditorFacebookLogin();
    });
    Click(kEmailLoginBtn, [] { UINotificationUtil::ShowEmailLoginNotification(); });
    Click(kAutoLoginBtn, [] {
        if (services.login) services.login->AutoLoginLastUid();
    });
    Click(kMySDKBtn, [] {
        if (services.channelLogin) services.channelLogin();
    });
    Get<engine::Toggle>(kIsMultiThreadToggle).onValueChanged.Connect([](bool isOn) { sim::AbstractLockstep::IsAsyncUpdateByDefault = isOn; });
    Get<engine::Toggle>(kIsTandemMultiThreadToggle).onValueChanged.Connect([](bool isOn) { sim::TDPhysics2D::IsTandemAsync = isOn; });
    Get<engine::Toggle>(kIsSingleMode).onValueChanged.Connect([](bool isOn) { match::CustomTandemManager::IsSingleMode = isOn; });
}

void UIEditorLogin::Update() {
    if (timerFired_) return;
    sinceCreation_ += GetGameObject().GetWorld().UnscaledDeltaTime();
    if (sinceCreation_ < kSettleDelay) return;
    // Whatever the template's first state: the route buttons, and the first next scene.
    timerFired_ = true;
    IsNewLoginToggleOnValueChange(true);
    OnNextSceneDropdownValueChange(0);
}

void UIEditorLogin::OnServerDropDownValueChage(int index) {
    if (services.selectServer) services.selectServer(index);
}

void UIEditorLogin::OnConnectBtnClick() {
    if (services.login == nullptr) return;
    services.login->EditorConnect(Get<engine::InputField>(kUserIdInputField).GetText(),
                                  Get<engine::InputField>(kNickNameInputField).GetText());
}

void UIEditorLogin::OnNextSceneDropdownValueChange(int index) {
    const auto& options = Get<engine::Dropdown>(kNextSceneDropdown).options;
    if (index < 0 || static_cast<std::size_t>(index) >= options.size() || services.login == nullptr) return;
    services.login->nextScene = options[static_cast<std::size_t>(index)].text;
}

void UIEditorLogin::IsNewLoginToggleOnValueChange(bool isOn) {
    widgets_[kNewLoinObj]->SetActive(isOn);
    widgets_[kOldLoginObj]->SetActive(!isOn);
    if (isOn) widgets_[kAutoLoginBtn]->SetActive(services.login != nullptr && services.login->HaveLastUid());
}

void UIEditorLogin::UpdateLobbyText() {
    const std::vector<std::string> lobbies = services.lobbies ? services.lobbies() : std::vector<std::string>{};
    const std::string name =
        curLobbyIndex >= 0 && static_cast<std::size_t>(curLobbyIndex) < lobbies.size() ? lobbies[static_cast<std::size_t>(curLobbyIndex)] : "";
    if (auto* text = widgets_[kLobbytext]->GetComponent<engine::Text>()) text->text = core::Format("当前服务器：{0}", name);
}

}  // namespace ui::dev
