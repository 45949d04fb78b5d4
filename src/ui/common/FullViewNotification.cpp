/*
 * Binds the window frame's widgets by child path and builds its two levels of tabs from lists of
 * descriptions. Awake looks up the parts, then lets the subclass's SetData set its flags before
 * those flags switch the parts on or off. Both levels share CreateTabItems, which keeps the tabs
 * it has made and refreshes or hides them on later calls. Painting the selected state is a
 * separate step that works on the same records.
 */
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
#include "ui/bind/BaseFullViewNotification.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {

namespace {

constexpr const char* kSelectedFirstTab = "CommonUI/UIremake_normalLeftTag_1_1";
constexpr const char* kUnselectedFirstTab = "CommonUI/UIremake_normalLeftTag_2_1";

}  // namespace

engine::Color BaseFullViewNotification::UnselectedLabelColour() { return {175.0f / 255, 141.0f / 255, 121.0f / 255, 1.0f}; }

void BaseFullViewNotification::Awake() {
    BaseUIPanel::Awake();
    engine::GameObject& self = GetGameObject();
    engine::GameObject& background = FindChild(self, "UIE - Notification Container/Background");
    BgImg = &FindChild<engine::RawImage>(self, "UIE - Notification Container/Background");
    topObj = &FindChild(background, "Top");
    leftObj = &FindChild(background, "AdaptObj/Left");
    downTipObj = &FindChild(background, "DownTips");
    topTipObj = &FindChild(background, "TopTips");
    rightObj = &FindChild(background, "AdaptObj/Right");
    titleTxt_ = &FindChild<engine::Text>(*topObj, "Title");
    downTipsTxt_ = &FindChild<engine::Text>(*downTipObj, "Text");
    closeBtn = &FindChild<engine::Button>(*topObj, "CloseBtn");
    firstBtnList = &FindChild<engine::RectTransform>(*leftObj, "Scroll View/Viewport/FirstBtnList");
    secondBtnList = &FindChild<engine::RectTransform>(*downTipObj, "Scroll View/Viewport/SecondBtnList");
    secondBtn = &FindChild(secondBtnList->GetGameObject(), "SecondBtn");
    firstBtn = &FindChild(firstBtnList->GetGameObject(), "FirstBtn");
    // Has to follow the lookups above: InitView dereferences these parts, and a subclass's SetData
    // may write to the title or the tips.
    InitView();
    OnClick(*closeBtn, [this] { OnCloseBtnClick(); });
}

void BaseFullViewNotification::InitView() {
    SetData();
    leftObj->SetActive(isShowFirstList);
    // The second-level list is a child of downTipObj, so it is seen only when isShowDownTips is
    // set as well.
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

// The records only grow. With 5 tabs present, a call for 3 refreshes tabs 0 to 2 and hides 3 and
// 4; a later call for 7 refreshes and shows those 5 and clones two more.
void BaseFullViewNotification::CreateTabItems(int totalCount, const std::vector<FullViewTabData>& dataList, bool second) {
    auto& records = second ? secondTabItemList_ : firstTabItemList_;
    auto& clones = second ? secondCloneList : firstCloneList;
    engine::GameObject& tabTemplate = second ? *secondBtn : *firstBtn;
    // A negative count is taken as 0, which hides the tabs there are.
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
            // Activated explicitly, so the clone shows even when the template itself is inactive.
            go.SetActive(true);
            go.GetTransform().SetLocalScale(engine::Vector3::One());
            auto item = std::make_unique<TabItem>();
            item->go = &go;
            // The windows that copy the frame keep its tab ids: the tabs bind through the frame's own.
            if (second) {
                bind::BaseFullViewNotification_SecondBtn w;
                w.Bind(go, TypeName());
                item->button = w.fvSecondTab;
                item->nameTxt = w.fvSecondName;
                item->redImg = w.fvSecondRed;
            } else {
                bind::BaseFullViewNotification_FirstBtn w;
                w.Bind(go, TypeName());
                item->button = w.fvFirstTab;
                item->nameTxt = w.fvFirstName;
                item->redImg = w.fvFirstRed;
            }
            // Refresh and the paint methods write to this Image without a check, so a tab lacking
            // one fails here, at creation.
            item->bgImg = go.GetComponent<engine::Image>();
            if (!item->bgImg) throw std::runtime_error(TypeName() + ": the tab \"" + go.Name() + "\" has no Image");
            item->View = this;
            item->Index = data.Index;
            Refresh(*item, data, second);
            if (second) {
                // The handler keeps a raw pointer to the record. The record is owned by a
                // unique_ptr, so its address stays the same when item is moved into the list and
                // when the list grows. First-level tabs get no handler here.
                TabItem* record = item.get();
                OnClick(*item->button, [this, record] { UpdateSecondTabBtnState(record->Index); });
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
    // A first-level tab keeps the Index it was created with. A second-level tab takes the new one,
    // which its click handler reads at the time of the click.
    if (second) item.Index = data.Index;
    // An empty path or name leaves the widget alone, so a reused tab keeps its earlier picture or
    // label. A given dark picture is applied even to a tab that was selected, so the selection has
    // to be painted again after a refresh.
    if (!data.DarkBgPath.empty()) item.bgImg->sprite = SpriteManager::LoadSpriteForce(data.DarkBgPath);
    if (!data.Name.empty()) item.nameTxt->text = data.Name;
}

void BaseFullViewNotification::PaintFirst(TabItem& item, bool isClick) {
    // The tab's own pictures count only as a pair: with just one of the two paths given, both
    // states use the shared pictures.
    const bool own = !item.tabData.DarkBgPath.empty() && !item.tabData.LightBgPath.empty();
    // The conditional yields a temporary string, and binding it to the const reference keeps it
    // alive to the end of the function.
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

// The comparison is with the list position, while the click handler passes the record's Index, so
// a description's Index must equal its place in the list: 2 for the third tab. An index outside
// the list paints every tab unselected.
void BaseFullViewNotification::UpdateSecondTabBtnState(int index) {
    for (std::size_t i = 0; i < secondTabItemList_.size(); ++i) {
        PaintSecond(*secondTabItemList_[i], static_cast<int>(i) == index);
    }
}

}  // namespace ui
