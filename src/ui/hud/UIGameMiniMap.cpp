// The minimap's place in the HUD panel: the scene's picture under the mask at every show, the
// characters' markers, the per-frame scroll, the toggle with its stored preference and the layout
// of the buttons beside it.
#include <cmath>
#include <memory>
#include <string>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/events/EventName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "player/store/UserDataManager.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/UIGame.h"
#include "ui/common/HudLinks.h"
#include "ui/common/SpritePaths.h"

namespace ui {
namespace {

using GE = core::EventName::GameEvent;

engine::RectTransform* RectOf(engine::GameObject* o) { return o != nullptr ? o->GetComponent<engine::RectTransform>() : nullptr; }

void MoveToChild(engine::GameObject& o, engine::GameObject& parent, const char* child) {
    auto* rect = RectOf(&o);
    const auto* to = RectOf(parent.Find(child));
    if (rect != nullptr && to != nullptr) rect->anchoredPosition = to->anchoredPosition;
}

}  // namespace

// A character on the minimap.
class UIGame::HolderMapItem final : public IMiniMapItem {
public:
    explicit HolderMapItem(battle::PropertyHolder& holder) : holder_(&holder) {}
    [[nodiscard]] MiniMapShowType miniMapShowType() const override {
        return holder_ ? static_cast<MiniMapShowType>(static_cast<int>(holder_->miniMapShowType)) : MiniMapShowType::Hide;
    }
    [[nodiscard]] engine::Vector2 GetWorldPos() const override {
        if (!holder_) return {};
        const engine::Vector3 p = holder_->GetTransform().Position();
        return {p.x, p.y};
    }
    [[nodiscard]] std::string GetMiniMapSprite() const override { return holder_ ? holder_->GetMiniMapSprite() : std::string(); }
    [[nodiscard]] bool IsPlayer() const override { return holder_ && holder_->isPlayer(); }
    [[nodiscard]] bool IsLocalPlayer() const override { return holder_ && holder_->isLocalPlayerHolder; }
    [[nodiscard]] const battle::PropertyHolder* holder() const { return holder_.Get(); }

private:
    engine::Ref<battle::PropertyHolder> holder_;
};

void UIGame::SetUpMiniMap() {
    if (auto* b = WidgetObject(MiniMapOpenBtn).GetComponent<engine::Button>()) b->onClick.Connect([this] { OnMiniMapOpenBtnClick(); });
    AddListener<battle::PropertyHolder*>(GE::OnCharacterCreate, [this](battle::PropertyHolder* h) {
        if (h != nullptr) RegisterMiniMapCharacter(*h);
    });
    AddListener<int>(GE::OnCharacterDestroy, [this](int index) { RemoveMiniMapCharacter(index); });
}

UIGame::UIGame() = default;
UIGame::~UIGame() = default;

void UIGame::RegisterMiniMapCharacter(battle::PropertyHolder& holder) {
    if (!miniMap_ || mapHolders_.contains(holder.index)) return;
    auto item = std::make_unique<HolderMapItem>(holder);
    miniMap_->RegisterMiniMapItem(item.get());
    if (miniMap_->Marker(item.get()) != nullptr) mapHolders_[holder.index] = std::move(item);
}

void UIGame::RemoveMiniMapCharacter(int index) {
    auto it = mapHolders_.find(index);
    if (it == mapHolders_.end()) return;
    if (miniMap_) miniMap_->RemoveMiniMapItem(it->second.get());
    mapHolders_.erase(it);
}

// The picture is the scene's; its size on screen is its native size times its scale.
void UIGame::SetUpMiniMapPicture() {
    const sim::AstarFindNode* grid = sim::AstarFindNode::Instance();
    auto* image = WidgetObject(MiniMapImage).GetComponent<engine::Image>();
    auto* imageRect = RectOf(&WidgetObject(MiniMapImage));
    auto* mask = RectOf(&WidgetObject(MiniMapMaskImageRect));
    engine::GameObject& copies = WidgetObject(MiniMapCopyTra);
    if (grid == nullptr || grid->miniMapSprite.empty() || image == nullptr || imageRect == nullptr || mask == nullptr ||
        copies.ChildCount() == 0) {
        // A scene without a picture shows no empty frame.
        WidgetObject(MiniMapTotalObj).SetActive(false);
        return;
    }
    WidgetObject(MiniMapTotalObj).SetActive(true);
    sprites::SetSprite(*image, grid->miniMapSprite);
    image->SetNativeSize();
    // The markers stay with the first picture's geometry: the scene keeps its picture.
    if (miniMap_) return;
    MiniMap::Geometry g;
    g.miniMapMin = {grid->miniMapMinX, grid->miniMapMinY};
    const engine::Vector3 scale = WidgetObject(MiniMapImage).GetTransform().LocalScale();
    g.imageScale = {scale.x, scale.y};
    g.pictureSize = {std::abs(imageRect->sizeDelta.x * scale.x), std::abs(imageRect->sizeDelta.y * scale.y)};
    g.maskSize = mask->sizeDelta;
    miniMap_ = std::make_unique<MiniMap>(copies, copies.Child(0), g);
    // The HUD is made once the level's scene stands: the characters already made join as the
    // ones made later will.
    for (const auto& [index, holder] : battle::PropertyManager::Instance().propertyDic()) {
        if (holder) RegisterMiniMapCharacter(*holder.Get());
    }
}

void UIGame::UpdateMiniMap() {
    if (!miniMap_ || !WidgetObject(MiniMapObj).ActiveSelf()) return;
    const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
    const HolderMapItem* item = nullptr;
    if (local != nullptr) {
        if (auto it = mapHolders_.find(local->index); it != mapHolders_.end()) item = it->second.get();
    }
    if (item == nullptr) return;
    miniMap_->Update(item);
    if (auto* rect = RectOf(&WidgetObject(MiniMapImage))) rect->anchoredPosition = miniMap_->pictureOffset();
}

void UIGame::OnMiniMapOpenBtnClick() {
    auto& account = player::UserDataManager::Instance();
    account.SetMiniMapShowType((account.miniMapShowType() + 1) % 2);
    ApplyMiniMapShowType();
}

// The stored preference decides; the beginner guide's scenes always show the minimap.
void UIGame::ApplyMiniMapShowType() {
    miniMapObjActive_ = player::UserDataManager::Instance().miniMapShowType() != 0;
    if (curSceneName_ == "BeginnerGuideStage1" || curSceneName_ == "BeginnerGuideStage2") {
        miniMapObjActive_ = true;
        WidgetObject(MiniMapObj).SetActive(true);
        WidgetObject(MiniMapOpenBtn).SetActive(false);
        return;
    }
    WidgetObject(MiniMapObj).SetActive(miniMapObjActive_);
    Minimapdata();
}

// The lobby shows the minimap at every show, whatever the preference says.
void UIGame::ShowMiniMapAtShow() {
    SetUpMiniMapPicture();
    ApplyMiniMapShowType();
    if (curSceneName_ == "Lobby" && !miniMapObjActive_) {
        miniMapObjActive_ = true;
        WidgetObject(MiniMapObj).SetActive(true);
        Minimapdata();
    }
}

void UIGame::Minimapdata() {
    engine::GameObject& open = WidgetObject(MiniMapOpenBtn);
    engine::GameObject& marker = WidgetObject(miniMapObjActive_ ? OpenPos : (curSceneName_ == "Lobby" ? ClosePos : BrushPos));
    if (auto* rect = RectOf(&open); rect != nullptr && RectOf(&marker) != nullptr) {
        rect->anchoredPosition = RectOf(&marker)->anchoredPosition;
        rect->sizeDelta = RectOf(&marker)->sizeDelta;
    }
    if (engine::GameObject* text = open.Find("Text")) text->SetActive(!miniMapObjActive_);
    if (auto* image = open.GetComponent<engine::Image>()) {
        sprites::SetSprite(*image, miniMapObjActive_ ? "CommonUI/smallButton_mapClose" : "CommonUI/smallButton_mapOpen");
    }
    HudChat* chat = HudLinks::chat ? HudLinks::chat() : nullptr;
    if (chat != nullptr) chat->ChangeBtnPos(miniMapObjActive_);
    if (curSceneName_ == "Lobby") {
        MoveToChild(WidgetObject(FriendBtnIntroduceBtn), WidgetObject(FriendBtn), miniMapObjActive_ ? "initrect" : "uprect");
        MoveToChild(WidgetObject(JoinBtn), WidgetObject(JoinObj), miniMapObjActive_ ? "downrect" : "uprect");
        MoveToChild(WidgetObject(ExchangeBtn), WidgetObject(ExchangeObj), miniMapObjActive_ ? "exchangerect" : "uprect");
        ApplyShortcutMenu(IsOpen_);
    }
    if ((curSceneName_ == "Room" || curSceneName_ == "RoomFactor") && chat != nullptr) chat->ChangeArrowAndPosition();
}

}  // namespace ui
