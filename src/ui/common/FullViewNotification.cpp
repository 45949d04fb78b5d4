#include "ui/common/FullViewNotification.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/common/BuilderWidgets.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {

namespace {

constexpr const char* kSelectedFirstTab = "CommonUI/UIremake_normalLeftTag_1_1";
constexpr const char* kUnselectedFirstTab = "CommonUI/UIremake_normalLeftTag_2_1";

engine::GameObject& Part(engine::GameObject& under, std::string_view path) {
    engine::GameObject* o = under.Find(path);
    if (o == nullptr) throw std::runtime_error(under.Name() + ": no \"" + std::string(path) + "\" in the full-view frame");
    return *o;
}

template <class T>
T& PartOf(engine::GameObject& under, std::string_view path) {
    T* c = Part(under, path).GetComponent<T>();
    if (c == nullptr) {
        throw std::runtime_error(under.Name() + ": \"" + std::string(path) + "\" has no " +
                                 engine::UnqualifiedTypeName(typeid(T)));
    }
    return *c;
}

}  // namespace

engine::Color BaseFullViewNotification::UnselectedLabelColour() { return {175.0f / 255, 141.0f / 255, 121.0f / 255, 1.0f}; }

void BaseFullViewNotification::Awake() {
    BaseUIPanel::Awake();
    engine::GameObject& self = GetGameObject();
    engine::GameObject& background = Part(self, "UIE - Notification Container/Background");
    BgImg = &PartOf<engine::RawImage>(self, "UIE - Notification Container/Background");
    topObj = &Part(background, "Top");
    leftObj = &Part(background, "AdaptObj/Left");
    downTipObj = &Part(background, "DownTips");
    topTipObj = &Part(background, "TopTips");
    rightObj = &Part(background, "AdaptObj/Right");
    titleTxt_ = &PartOf<engine::Text>(*topObj, "Title");
    downTipsTxt_ = &PartOf<engine::Text>(*downTipObj, "Text");
    closeBtn = &PartOf<engine::Button>(*topObj, "CloseBtn");
    firstBtnList = &PartOf<engine::RectTransform>(*leftObj, "Scroll View/Viewport/FirstBtnList");
    secondBtnList = &PartOf<engine::RectTransform>(*downTipObj, "Scroll View/Viewport/SecondBtnList");
    secondBtn = &Part(secondBtnList->GetGameObject(), "SecondBtn");
    firstBtn = &Part(firstBtnList->GetGameObject(), "FirstBtn");
    InitView();
    closeBtn->onClick.Connect([this] { OnCloseBtnClick(); });
}

void BaseFullViewNotification::InitView() {
    SetData();
    leftObj->SetActive(isShowFirstList);
    secondBtnList->GetGameObject().SetActive(isShowSecondList);
    downTipObj->SetActive(isShowDownTips);
    topTipObj->SetActive(isShowTopTips);
}

void BaseFullViewNotification::CreateFirtTabItem(int totalCount, const std::vector<FirstTabItemData>& dataList) {
    CreateTabItems(totalCount, dataList, false);
}

void BaseFullViewNotification::CreateSecondTabItem(int totalCount, const std::vector<SecondTabItemData>& dataList) {
    CreateTabItems(totalCount, dataList, true);
}

void BaseFullViewNotification::CreateTabItems(int totalCount, const std::vector<FullViewTabData>& dataList, bool second) {
    auto& records = second ? secondTabItemList_ : firstTabItemList_;
    auto& clones = second ? secondCloneList : firstCloneList;
    engine::GameObject& tabTemplate = second ? *secondBtn : *firstBtn;
    const auto count = static_cast<std::size_t>(std::max(totalCount, 0));
    if (records.size() >= count) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i < count) {
                Refresh(*records[i], dataList.at(i), second);
                records[i]->go->SetActive(true);
            } else {
                records[i]->go->SetActive(false);
            }
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const FullViewTabData& data = dataList.at(i);
            if (i < records.size()) {
                Refresh(*records[i], data, second);
                records[i]->go->SetActive(true);
                continue;
            }
            engine::GameObject& go = GetGameObject().GetWorld().Instantiate(tabTemplate, tabTemplate.Parent());
            go.SetActive(true);
            go.GetTransform().SetLocalScale(engine::Vector3::One());
            auto item = std::make_unique<TabItem>();
            item->go = &go;
            auto* builder = go.GetComponent<UIElementBuilder>();
            if (builder == nullptr) throw std::runtime_error(go.Name() + ": a tab without its widget list");
            item->bgImg = &common::BuilderWidget<engine::Image>(*builder, 0);
            item->nameTxt = &common::BuilderWidget<engine::Text>(*builder, 1);
            item->redImg = &common::BuilderWidget<engine::Image>(*builder, 2);
            item->button = &common::BuilderWidget<engine::Button>(*builder, 3);
            GetGameObject().GetWorld().Destroy(*builder);
            item->View = this;
            item->Index = data.Index;
            Refresh(*item, data, second);
            if (second) {
                TabItem* record = item.get();
                item->button->onClick.Connect([record] { record->View->UpdateSecondTabBtnState(record->Index); });
            }
            records.push_back(std::move(item));
            clones.emplace_back(&go);
        }
    }
    // The bar's size and the tabs' places hold in this same frame.
    if (engine::Canvas* canvas = engine::Canvas::Of(tabTemplate)) canvas->RebuildLayout();
}

void BaseFullViewNotification::Refresh(TabItem& item, const FullViewTabData& data, bool second) {
    item.tabData = data;
    if (second) item.Index = data.Index;
    if (!data.DarkBgPath.empty()) item.bgImg->sprite = SpriteManager::LoadSpriteForce(data.DarkBgPath);
    if (!data.Name.empty()) item.nameTxt->text = data.Name;
}

void BaseFullViewNotification::PaintFirst(TabItem& item, bool isClick) {
    const bool own = !item.tabData.DarkBgPath.empty() && !item.tabData.LightBgPath.empty();
    const std::string& sprite = own ? (isClick ? item.tabData.LightBgPath : item.tabData.DarkBgPath)
                                    : std::string(isClick ? kSelectedFirstTab : kUnselectedFirstTab);
    item.bgImg->sprite = SpriteManager::LoadSpriteForce(sprite);
    item.nameTxt->color = isClick ? engine::Color::White() : UnselectedLabelColour();
}

void BaseFullViewNotification::PaintSecond(TabItem& item, bool isClick) {
    item.bgImg->sprite = SpriteManager::LoadSpriteForce(isClick ? item.tabData.LightBgPath : item.tabData.DarkBgPath);
}

void BaseFullViewNotification::UpdateFirstTabBtnState(int index) {
    for (std::size_t i = 0; i < firstTabItemList_.size(); ++i) PaintFirst(*firstTabItemList_[i], static_cast<int>(i) == index);
}

void BaseFullViewNotification::UpdateSecondTabBtnState(int index) {
    for (std::size_t i = 0; i < secondTabItemList_.size(); ++i) {
        PaintSecond(*secondTabItemList_[i], static_cast<int>(i) == index);
    }
}

}  // namespace ui
