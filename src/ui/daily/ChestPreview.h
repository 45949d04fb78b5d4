#pragma once
// The reward box preview: one entry per content line of a NewTreasureConfig row (icon, name,
// amount, a press-and-hold tip) and a text line under them, the caller's or the default one.
// One or two lines sit at fixed places; more scroll in a laid-out strip. Entry views are made on
// demand and kept for later openings.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
class ScrollRect;
class HorizontalLayoutGroup;
}  // namespace engine

namespace ui {

// One preview entry: a copy of the entry template ("name" and "num" children, a button and an
// image on its root).
class BoxItem {
public:
    explicit BoxItem(engine::GameObject& go);
    // type: an item type code; 0-6 are materials (a missing material row throws).
    void UpdateBoxItem(int type, const std::string& config, int number);

    [[nodiscard]] engine::GameObject& go() const { return *go_; }
    [[nodiscard]] engine::Text& name() const { return *name_; }
    [[nodiscard]] engine::Text& num() const { return *num_; }
    [[nodiscard]] engine::Button& itembtn() const { return *itembtn_; }
    [[nodiscard]] int itemtype() const { return itemtype_; }

private:
    engine::Ref<engine::GameObject> go_;
    engine::Ref<engine::Image> icon_;
    engine::Ref<engine::Text> name_, num_;
    engine::Ref<engine::Button> itembtn_;
    int itemtype_ = 0;
};

class ViewTreasureChestNotification : public BaseUIPanel {
public:
    static inline const engine::Vector3 SingleItemPos{339.0f, -92.0f, 0.0f};
    static inline const engine::Vector3 TowItemPos[2] = {{200.0f, -92.0f, 0.0f}, {475.0f, -92.0f, 0.0f}};

    using BaseUIPanel::Show;
    // Shows box BoxID with the caller's text (empty: the default text).
    void Show(int BoxID, const std::string& content);
    void OnCloseBtn();

    [[nodiscard]] int boxid() const { return boxid_; }
    [[nodiscard]] const std::vector<std::unique_ptr<BoxItem>>& AllBoxItems() const { return allBoxItems_; }
    [[nodiscard]] engine::Text& boxintroduce() const { return *boxintroduce_; }
    [[nodiscard]] engine::ScrollRect& scrollrect() const { return *scrollrect_; }
    [[nodiscard]] engine::HorizontalLayoutGroup& ItemGroup() const { return *itemGroup_; }

protected:
    void Awake() override;
    void OnHide() override;

private:
    void InitBoxItem();
    void SetBoxIntroduce();
    void SetStripLaidOut(bool on);

    engine::Ref<engine::Button> closebtn_;
    engine::Ref<engine::GameObject> boxItem_;
    engine::Ref<engine::Text> boxintroduce_;
    engine::Ref<engine::ScrollRect> scrollrect_;
    engine::Ref<engine::GameObject> horizontalLayout_;
    engine::Ref<engine::HorizontalLayoutGroup> itemGroup_;
    engine::Ref<engine::Popup> notification_;
    int boxid_ = 0;
    std::string contentTxt_;
    std::vector<std::unique_ptr<BoxItem>> allBoxItems_;
};

// Opens the box preview from the scene's popup cache; content empty for the default text.
void ShowViewTreasureChestNotification(int BoxID, const std::string& content = "");

}  // namespace ui
