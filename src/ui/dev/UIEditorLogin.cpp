/*
 * Binds the template's widgets once on waking and turns clicks, toggles and dropdown picks into
 * calls on the static services, which the handlers look up when they run, so an entry set later
 * still takes effect. A lobby pick is held in curLobbyIndex until the join button passes it on;
 * the typed user id and nick name go to the login manager. Awake has to run first, since it fills
 * the widget references the other methods dereference. A short one-shot timer in Update then puts
 * the route buttons and the next scene into their first state.
 */
#include "ui/dev/UIEditorLogin.h"

#include <stdexcept>

#include "battle/match/CustomTandemManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "session/LoginManager.h"
#include "sim/lockstep/AbstractLockstep.h"
#include "sim/physics/TDPhysics2D.h"
#include "ui/bind/UIEditorLogin.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::dev {
namespace {
// Seconds of unscaled time that must add up before Update sets the first state.
constexpr float kSettleDelay = 0.01f;
}  // namespace

DevLoginServices UIEditorLogin::services;

void UIEditorLogin::Awake() {
    BaseUIPanel::Awake();
    bind::UIEditorLogin w;
    w.Bind(*this);
    userIdInputField_ = w.userIdInputField;
    nickNameInputField_ = w.nickNameInputField;
    nextSceneDropdown_ = w.nextSceneDropdown;
    lobbytext_ = w.lobbytext;
    oldLoginObj_ = w.oldLoginObj;
    newLoinObj_ = w.newLoinObj;
    autoLoginBtn_ = w.autoLoginBtn;

    engine::Dropdown& servers = *w.serverDropDown;
    servers.options.clear();
    for (const std::string& name : services.serverEntries) servers.options.push_back({name, nullptr});
    // Raises no change event, so entry 0 is put in force by the direct call below, after the
    // handler is connected.
    servers.SetValueWithoutNotify(0);
    servers.onValueChanged.Connect(WhileAlive([this](int index) { OnServerDropDownValueChage(index); }));
    OnServerDropDownValueChage(0);

    OnClick(*w.connectBtn, &UIEditorLogin::OnConnectBtnClick);
    OnClick(*w.chooseBtn, [this] {
        if (!services.showLobbyList) return;
        // A pick only moves curLobbyIndex and the label; nothing is joined until the join button
        // is clicked.
        services.showLobbyList(WhileAlive([this](int row) {
            curLobbyIndex = row;
            UpdateLobbyText();
        }));
    });
    OnClick(*w.joinBtn, [this] {
        if (services.joinLobby) services.joinLobby(curLobbyIndex);
    });
    w.connectToServerObj->SetActive(true);
    w.chooseLobbyObj->SetActive(false);
    w.versionText->text = "Version:" + (services.assetVersion ? services.assetVersion() : std::string());
    w.isNewLoginToggle->onValueChanged.Connect(WhileAlive([this](bool isOn) { IsNewLoginToggleOnValueChange(isOn); }));
    nextSceneDropdown_->onValueChanged.Connect(WhileAlive([this](int index) { OnNextSceneDropdownValueChange(index); }));

    OnClick(*w.visitorLoginBtn, [] {
        if (services.login) services.login->VisitorLogin();
    });
    OnClick(*w.googlePlayLoginBtn, [] {
        if (services.login) services.login->EditorGooglePlayLogin();
    });
    OnClick(*w.faceBookLoginBtn, [] {
        if (services.login) services.login->EditorFacebookLogin();
    });
    OnClick(*w.emailLoginBtn, [] { UINotificationUtil::ShowEmailLoginNotification(); });
    OnClick(*autoLoginBtn_, [] {
        if (services.login) services.login->AutoLoginLastUid();
    });
    OnClick(*w.mySDKBtn, [] {
        if (services.channelLogin) services.channelLogin();
    });
    // These three handlers write process-wide statics and capture nothing of the panel, so they go
    // without WhileAlive, and the values stay set after the panel is gone.
    w.isMultiThreadToggle->onValueChanged.Connect([](bool isOn) { sim::AbstractLockstep::IsAsyncUpdateByDefault = isOn; });
    w.isTandemMultiThreadToggle->onValueChanged.Connect([](bool isOn) { sim::TDPhysics2D::IsTandemAsync = isOn; });
    w.isSingleMode->onValueChanged.Connect([](bool isOn) { match::CustomTandemManager::IsSingleMode = isOn; });
}

void UIEditorLogin::Update() {
    if (timerFired_) return;
    // Unscaled, so a time scale of zero does not hold the timer back. With 0.004 s frames the sum
    // passes the delay on the third Update (0.012); a 0.016 s frame passes it at once.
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
    services.login->EditorConnect(userIdInputField_->GetText(), nickNameInputField_->GetText());
}

void UIEditorLogin::OnNextSceneDropdownValueChange(int index) {
    const auto& options = nextSceneDropdown_->options;
    // The negative test comes before the cast, which would turn -1 into a huge index. With an
    // empty option list nextScene keeps its value.
    if (index < 0 || static_cast<std::size_t>(index) >= options.size() || services.login == nullptr) return;
    services.login->nextScene = options[static_cast<std::size_t>(index)].text;
}

void UIEditorLogin::IsNewLoginToggleOnValueChange(bool isOn) {
    newLoinObj_->SetActive(isOn);
    oldLoginObj_->SetActive(!isOn);
    // Asked again at each switch to the new layout, because a last uid may have appeared since.
    // The other layout leaves the button's own state alone.
    if (isOn) autoLoginBtn_->GetGameObject().SetActive(services.login != nullptr && services.login->HaveLastUid());
}

void UIEditorLogin::UpdateLobbyText() {
    const std::vector<std::string> lobbies = services.lobbies ? services.lobbies() : std::vector<std::string>{};
    // The list is fetched anew, so an index picked earlier may lie past its end; the label then
    // shows an empty name.
    const std::string name =
        curLobbyIndex >= 0 && static_cast<std::size_t>(curLobbyIndex) < lobbies.size() ? lobbies[static_cast<std::size_t>(curLobbyIndex)] : "";
    lobbytext_->text = core::Format(core::Utils::GetTranslationSafely("当前服务器：{0}"), name);
}

}  // namespace ui::dev
