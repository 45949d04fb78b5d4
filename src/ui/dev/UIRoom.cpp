#include "ui/dev/UIRoom.h"

#include <stdexcept>

#include "core/text/StringFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ui::dev {
namespace {
enum Widget : std::size_t { kBackBtn, kPlayerNumText, kEnterGameBtn, kWidgetCount };
constexpr const char* kRoomEvents[] = {"MainTutorialMenuEventOnCreateRoom", "MainTutorialMenuEventOnPlayerConnect",
                                       "MainTutorialMenuEventOnPlayerDisconnect"};

engine::Button& ButtonOf(engine::GameObject& o) {
    auto* b = o.GetComponent<engine::Button>();
    if (b == nullptr) throw std::runtime_error("UIRoom: " + o.Name() + " is no button");
    return *b;
}
}  // namespace

RoomScreenServices UIRoom::services;

void UIRoom::Awake() {
    BaseUIPanel::Awake();
    widgets_ = UIElementBuilder::TakeWidgets(*this, kWidgetCount);
    ButtonOf(*widgets_[kEnterGameBtn]).onClick.Connect([] {
        if (services.enterGame) services.enterGame();
    });
    ButtonOf(*widgets_[kBackBtn]).onClick.Connect([] {
        if (services.leaveRoom) services.leaveRoom();
    });
    engine::Ref<UIRoom> self(this);
    for (std::size_t i = 0; i < characterArray.size(); ++i) {
        engine::GameObject* hero = GetGameObject().Find("SelectHero" + std::to_string(i));
        if (hero == nullptr) throw std::runtime_error("UIRoom: no SelectHero" + std::to_string(i));
        ButtonOf(*hero).onClick.Connect([self, i] {
            if (self) self->OnSelectHeroBtnClick(static_cast<int>(i));
        });
        selectHeroBtnIsOnObjArray_.emplace_back(hero->Find("IsOn"));
    }
    for (const char* event : kRoomEvents) AddListener(event, [this](const core::EventArgs&) { UpdateView(); });
}

void UIRoom::OnShow() {
    BaseUIPanel::OnShow();
    UpdateView();
    if (services.setGameSceneName) services.setGameSceneName("BigMap");
    OnSelectHeroBtnClick(0);
    if (services.playBgm) services.playBgm("room");
}

void UIRoom::UpdateView() {
    widgets_[kEnterGameBtn]->SetActive(services.isMasterClient && services.isMasterClient());
    if (auto* text = widgets_[kPlayerNumText]->GetComponent<engine::Text>()) {
        text->text = core::Format(PlayerNumFormat, services.playerCount ? services.playerCount() : 0);
    }
}

}  // namespace ui::dev
