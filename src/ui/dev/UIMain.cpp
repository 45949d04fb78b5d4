/*
 * Wires the main developer screen's buttons to the static services, the replay store and the
 * feature panels. Creating a room passes several checks first: the name must be non-empty and
 * valid as a path name, and a replay already stored under it is deleted after a confirmation
 * before JoinOrCreate hands the name on. Answers come back through two listeners, one showing the
 * joined room and one showing or hiding the reconnect button.
 */
#include "ui/dev/UIMain.h"

#include <stdexcept>

#include "battle/match/SaveRecordManager.h"
#include "battle/match/SceneChanges.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "ui/bind/UIMain.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::dev {
namespace {
using core::Utils::GetTranslationSafely;
}  // namespace

MainScreenServices UIMain::services;
// Static, so the init service runs for the first panel of the process and not again when the
// screen is reopened.
bool UIMain::isFirstTime = true;

void UIMain::Awake() {
    BaseUIPanel::Awake();
    bind::UIMain w;
    w.Bind(*this);
    roomInputField_ = w.roomInputField;
    reconnectRoomBtn_ = w.reconnectRoomBtn;

    OnClick(*w.createRoomBtn, [this] { OnCreateRoomBtnClick(); });
    OnClick(*w.clearAllReplayBtn, [] { match::SaveRecordManager::ClearAllReplay(); });
    OnClick(*w.reconnectRoomBtn, [] {
        if (services.reconnectRoom) services.reconnectRoom();
    });
    OnClick(*w.disconnectBtn, [] {
        if (services.disconnect) services.disconnect();
    });
    AddListener(kJoinedRoomEvent, [](const core::EventArgs&) {
        if (services.showRoom) services.showRoom();
    });
    AddListener<bool>(kReconnectAnswerEvent, [this](const bool& isIn) { UpdateReconnectRommBtn(isIn); });
    // Asked once per panel: a record that appears later does not bring the button up until the
    // screen is made again.
    const bool haveRecord = services.haveSingleRecord && services.haveSingleRecord();
    w.loadSingleRecrodBtn->GetGameObject().SetActive(haveRecord);
    if (haveRecord) OnClick(*w.loadSingleRecrodBtn, [] {
            if (services.loadSingleRecord) services.loadSingleRecord();
        });
    // Stands after the listeners, so events raised during init are heard. The flag drops even when
    // init is unset, so the service has to be set before the first panel wakes.
    if (isFirstTime) {
        if (services.init) services.init();
        isFirstTime = false;
    }
    OnClick(*w.consoleBtn, [] {
        if (services.showConsole) services.showConsole();
    });
    OnClick(*w.characterBtn, [] {
        if (services.showCharacter) services.showCharacter();
    });
    // The feature panels, each logged and toasted when it cannot be opened.
    using N = UINotificationUtil;
    // The openers are plain function pointers, so the lambdas passed below cannot capture
    // anything; panel and path are copied into the click handler, which outlives this call.
    const auto open = [this](engine::Button& button, const char* panel, const std::string& path, void (*opener)()) {
        OnClick(button, [panel, path, opener] { Popups::OpenPanel(panel, path, opener); });
    };
    open(*w.newCardPackageBtn, "NewCardPackageNotification", N::NewCardPackageNotification, [] { N::ShowNewCardPackageNotification(); });
    open(*w.showShopBtn, "NewStoreNotification", N::NewStoreNotification, [] { Popups::ShowNewStoreNotification("BaseCardShop"); });
    open(*w.showcardpool, "SummonCardNotification", N::SummonCardNotification, [] { N::ShowSummonCardNotification(); });
    open(*w.showfactorbackpack, "FactorBackpackNotification", N::FactorBackpackNotification, [] { N::ShowFactorBackpackNotification(); });
    open(*w.showzhanlin, "NewWarTokenNotification", N::NewWarTokenNotification, [] { N::ShowNewWarTokenNotification(); });
    open(*w.showPetBtn, "NewPetsNotification", N::NewPetsNotification, [] { N::ShowNewPetsNotification(); });
}

void UIMain::OnCreateRoomBtnClick() {
    // A missing input field counts as an empty name and ends in the same toast.
    const std::string name = roomInputField_ ? roomInputField_->GetText() : std::string();
    if (name.empty()) {
        Popups::ShowToast(GetTranslationSafely("房间名不能为空"));
        return;
    }
    // The name is also the room's replay folder: only a plain name inside the replay folder.
    if (!match::IsSafePathName(name)) {
        Popups::ShowToast(GetTranslationSafely("房间名不合法"));
        return;
    }
    if (match::SaveRecordManager::ExistsRecord(name)) {
        // The name is captured by copy because the answer comes after this method has returned.
        // The old record is deleted before the join, so the new room does not start on top of it.
        Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"), GetTranslationSafely("是否删除存档") + name, [alive = WhileAlive([this, name] { JoinOrCreate(name); }), name]() mutable {
            match::SaveRecordManager::DeleteRecord(name);
            alive();
        });
        return;
    }
    JoinOrCreate(name);
}

void UIMain::JoinOrCreate(const std::string& name) {
    if (services.joinOrCreateRoom) services.joinOrCreateRoom(name);
}

// Awake does not set the button's state, so it stays as it is until the first reconnect answer
// arrives.
void UIMain::UpdateReconnectRommBtn(bool isIn) { reconnectRoomBtn_->GetGameObject().SetActive(isIn); }

}  // namespace ui::dev
