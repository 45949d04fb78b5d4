#include "ui/dev/UIMain.h"

#include <stdexcept>

#include "battle/match/SaveRecordManager.h"
#include "battle/match/SceneChanges.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::dev {
namespace {
std::string T(std::string_view term) { return core::Utils::GetTranslationSafely(term); }
}  // namespace

MainScreenServices UIMain::services;
bool UIMain::isFirstTime = true;

void UIMain::Awake() {
    BaseUIPanel::Awake();
    widgets_ = UIElementBuilder::TakeWidgets(*this, kWidgetCount);

    Bind(kCreateRoomBtn, [this] { OnCreateRoomBtnClick(); });
    Bind(kClearAllReplayBtn, [] { match::SaveRecordManager::ClearAllReplay(); });
    Bind(kReconnectRoomBtn, [] {
        if (services.reconnectRoom) services.reconnectRoom();
    });
    Bind(kDisconnectBtn, [] {
        if (services.disconnect) services.disconnect();
    });
    AddListener(kJoinedRoomEvent, [](const core::EventArgs&) {
        if (services.showRoom) services.showRoom();
    });
    AddListener<bool>(kReconnectAnswerEvent, [this](const bool& isIn) { UpdateReconnectRommBtn(isIn); });
    const bool haveRecord = services.haveSingleRecord && services.haveSingleRecord();
    widgets_[kLoadSingleRecrodBtn]->SetActive(haveRecord);
    if (haveRecord) Bind(kLoadSingleRecrodBtn, [] {
            if (services.loadSingleRecord) services.loadSingleRecord();
        });
    if (isFirstTime) {
        if (services.init) services.init();
        isFirstTime = false;
    }
    Bind(kConsoleBtn, [] {
        if (services.showConsole) services.showConsole();
    });
    Bind(kCharacterBtn, [] {
        if (services.showCharacter) services.showCharacter();
    });
    Bind(kNewCardPackageBtn, [] { UINotificationUtil::ShowNewCardPackageNotification(); });
    Bind(kShowShopBtn, [] { Popups::ShowNewStoreNotification("BaseCardShop"); });
    Bind(kShowcardpool, [] { UINotificationUtil::ShowSummonCardNotification(); });
    Bind(kShowfactorbackpack, [] { UINotificationUtil::ShowFactorBackpackNotification(); });
    Bind(kShowzhanlin, [] { UINotificationUtil::ShowNewWarTokenNotification(); });
    Bind(kShowPetBtn, [] { UINotificationUtil::ShowNewPetsNotification(); });
}

void UIMain::Bind(Widget w, std::function<void()> handler) {
    auto* button = widgets_[w]->GetComponent<engine::Button>();
    if (button == nullptr) throw std::runtime_error("UIMain: widget " + std::to_string(w) + " is no button");
    engine::Ref<UIMain> self(this);
    button->onClick.Connect([self, handler = std::move(handler)] {
        if (self) handler();
    });
}

void UIMain::OnCreateRoomBtnClick() {
    auto* input = widgets_[kRoomInputField]->GetComponent<engine::InputField>();
    const std::string name = input ? input->GetText() : std::string();
    if (name.empty()) {
        Popups::ShowToast(T("房间名不能为空"));
        return;
    }
    // The name is also the room's replay folder: only a plain name inside the replay folder.
    if (!match::IsSafePathName(name)) {
        Popups::ShowToast(T("房间名不合法"));
        return;
    }
    if (match::SaveRecordManager::ExistsRecord(name)) {
        engine::Ref<UIMain> self(this);
        Popups::ShowBaseConfirmNotification(T("提示"), T("是否删除存档") + name, [self, name] {
            match::SaveRecordManager::DeleteRecord(name);
            if (self) self->JoinOrCreate(name);
        });
        return;
    }
    JoinOrCreate(name);
}

void UIMain::JoinOrCreate(const std::string& name) {
    if (services.joinOrCreateRoom) services.joinOrCreateRoom(name);
}

void UIMain::UpdateReconnectRommBtn(bool isIn) { widgets_[kReconnectRoomBtn]->SetActive(isIn); }

}  // namespace ui::dev
