#pragma once
// The frame of the large feature windows: a full-screen background with a title bar and close
// button, a vertical bar of first-level tabs on the left, a bottom tips strip holding the
// second-level tabs, an optional top tips strip, and a right area each window fills itself.
// A window derives from BaseFullViewNotification, says in SetData which parts it uses, and
// builds its tabs from lists of tab descriptions; its template carries the frame under the
// child paths below.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine

namespace ui {

// A tab's description: created by the window as plain data, never attached to an object.
struct FullViewTabData {
    engine::Ref<engine::GameObject> Item;
    int Index = 0;
    std::string DarkBgPath;   // "atlas/sprite" of the unselected tab
    std::string LightBgPath;  // of the selected tab
    std::string Name;
};
using FirstTabItemData = FullViewTabData;
using SecondTabItemData = FullViewTabData;

class BaseFullViewNotification : public BaseUIPanel {
public:
    // One created tab: its widgets (the tab template's builder entries 0-3) and description.
    struct TabItem {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Image> bgImg;
        engine::Ref<engine::Text> nameTxt;
        engine::Ref<engine::Image> redImg;
        engine::Ref<engine::Button> button;  // firstBtn of a first-level tab, tabBtn of a second-level one
        FullViewTabData tabData;
        BaseFullViewNotification* View = nullptr;
        int Index = 0;
    };

    [[nodiscard]] const std::vector<std::unique_ptr<TabItem>>& firstTabItemList() const { return firstTabItemList_; }
    [[nodiscard]] const std::vector<std::unique_ptr<TabItem>>& secondTabItemList() const { return secondTabItemList_; }
    [[nodiscard]] engine::Text& titleTxt() const { return *titleTxt_; }
    [[nodiscard]] engine::Text& downTipsTxt() const { return *downTipsTxt_; }

    // The unselected label colour of a first-level tab, (175, 141, 121, 255).
    static engine::Color UnselectedLabelColour();

protected:
    void Awake() override;
    void OnShow() override { BaseUIPanel::OnShow(); }
    void OnHide() override { BaseUIPanel::OnHide(); }
    // Runs once in the creation step: the subclass sets the texts and the visibility flags.
    virtual void SetData() {}
    virtual void OnCloseBtnClick() {}

    // The first totalCount tabs of a level show the first totalCount descriptions; surplus tabs
    // are hidden. A list shorter than totalCount fails (std::out_of_range) at the first missing
    // description, the tabs before it already updated.
    void CreateFirtTabItem(int totalCount, const std::vector<FirstTabItemData>& dataList);
    void CreateSecondTabItem(int totalCount, const std::vector<SecondTabItemData>& dataList);
    // Paints the tab at list position index selected and every other one unselected.
    void UpdateFirstTabBtnState(int index);

    engine::Ref<engine::RawImage> BgImg;
    engine::Ref<engine::GameObject> topObj, leftObj, rightObj, downTipObj, topTipObj;
    engine::Ref<engine::Text> titleTxt_, downTipsTxt_;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::RectTransform> firstBtnList, secondBtnList;
    engine::Ref<engine::GameObject> firstBtn, secondBtn;
    std::vector<engine::Ref<engine::GameObject>> firstCloneList, secondCloneList;
    bool isShowFirstList = false, isShowSecondList = false, isShowDownTips = false, isShowTopTips = false;

private:
    void InitView();
    void UpdateSecondTabBtnState(int index);
    void CreateTabItems(int totalCount, const std::vector<FullViewTabData>& dataList, bool second);
    static void Refresh(TabItem& item, const FullViewTabData& data, bool second);
    static void PaintFirst(TabItem& item, bool isClick);
    static void PaintSecond(TabItem& item, bool isClick);

    std::vector<std::unique_ptr<TabItem>> firstTabItemList_, secondTabItemList_;
};

}  // namespace ui
