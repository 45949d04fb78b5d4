#pragma once
// The talent tree popup: one hero's talents as a graph of nodes on a scrollable canvas, learned
// one level at a time from the hero's talent points (its talent level less the levels learned).
// Selecting a node opens its detail, which offers the next level or says why not; the reset
// gives every point back for diamonds; a third button opens the diamond to experience exchange.
// The tree layouts per hero come with the template. Learning and resets are the game server's:
// the popup shows its answers (in editor mode it edits the given record and sends nothing).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/RoleRecords.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Animator;
class Popup;
class RectTransform;
class TweenAnimation;
}  // namespace engine

namespace ui {

// One node of a tree layout. Without given design positions they follow from the grid indices.
struct TalentItemData {
    static constexpr int kUnset = -2147483648;
    int talentId = -1;  // -1: a slot not open yet
    engine::Vector2 indexPos{};
    engine::Vector2 fromIndex{};
    engine::Vector2 axurePos{static_cast<float>(kUnset), static_cast<float>(kUnset)};
    engine::Vector2 lineAxurePos{};
    int lineSpriteIndex = 0;

    // Fills the design positions and line picture from the grid indices, once.
    void Init();
};

// One hero's tree layout.
struct TalentData {
    std::string characterName;
    std::vector<TalentItemData> dataList;
};

class TalentScrollView;

// One node on the canvas.
class TalentItem {
public:
    TalentItem(engine::GameObject& gameObject, TalentScrollView& view);
    TalentItem(const TalentItem&) = delete;
    TalentItem& operator=(const TalentItem&) = delete;

    // Places the node; returns its anchored position.
    engine::Vector2 SetTalentItemData(TalentItemData& itemData);
    void SetRoleData(const player::RolePtr& roleData);
    void ChangeHeightLight();
    void SetLineImage(int type);

    [[nodiscard]] engine::GameObject& gameObject() const { return *gameObject_; }
    [[nodiscard]] engine::RectTransform* transform() const;
    [[nodiscard]] const player::TalentRow& curRow() const { return curRow_; }
    [[nodiscard]] engine::GameObject* heightLightObj() const { return heightLightObj_.Get(); }
    [[nodiscard]] bool greyed() const { return greyed_; }
    [[nodiscard]] const TalentItemData* itemData() const { return itemData_; }

private:
    void SetGrey(bool grey);
    void SetAnimation(bool on);

    engine::Ref<engine::GameObject> gameObject_, lockImageObj_, heightLightObj_;
    engine::Ref<engine::Image> iconImage_, lineImage_, bgImage_;
    engine::Ref<engine::Text> text_;
    engine::Ref<engine::CanvasGroup> bgCanvasGroup_;
    engine::Ref<engine::Button> button_;
    engine::Ref<engine::Animator> bgAnimator_;  // optional: the learned node's glow
    TalentScrollView* talentScrollView_;
    TalentItemData* itemData_ = nullptr;
    player::TalentRow curRow_;
    player::RolePtr roleData_;
    player::TalentPtr myTalentData_;
    bool greyed_ = false;
};

// The selected talent's detail.
class TalentDetailPanel {
public:
    explicit TalentDetailPanel(engine::GameObject& gameObject);
    void Show(const player::TalentRow& row, const player::RolePtr& myRoleData, bool isTween);
    void Hide();
    // 0 when the talent may be learned; else the first failing check's code and its reason.
    static int CanLevelUpTalent(const config::TalentConfig::Row& row, const player::MyRoleData& myRoleData,
                                std::string& cannotReason);
    void OnTalentLevelUpBtnClick();

    [[nodiscard]] engine::GameObject& gameobject() const { return *gameobject_; }
    [[nodiscard]] const player::TalentRow& curRow() const { return curRow_; }

private:
    void SetLevelUpBtnActive(bool on);

    engine::Ref<engine::GameObject> gameobject_, separateImageObj_, nextObj_;
    engine::Ref<engine::Image> talentIconImage_;
    engine::Ref<engine::Text> talentNameText_, curlevelText_, detailText_, nextLevelText_, nextDetailText_, warningText_;
    engine::Ref<engine::Button> talentLevelUpBtn_;
    engine::Ref<engine::TweenAnimation> showTweenAnimation_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    player::TalentRow curRow_;
    player::RolePtr myRoleData_;
};

// The tree view on the popup's scroll view.
class TalentScrollView : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<TalentScrollView>& f);

    std::vector<TalentData> dataList;
    engine::Ref<engine::GameObject> talentItemObj;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::RectTransform> canvasRectTransform, contentRect, viewportRect;

    void SetTalentItemList(const player::RolePtr& roleData);
    void HideDetailPanel();

    [[nodiscard]] TalentDetailPanel& talentDetailPanel() { return *talentDetailPanel_; }
    [[nodiscard]] const player::TalentRow& curRow() const { return curRow_; }
    [[nodiscard]] const std::vector<player::TalentRow>& selectItemConflictList() const { return selectItemConflictList_; }
    [[nodiscard]] const std::vector<std::unique_ptr<TalentItem>>& usingList() const { return usingList_; }
    [[nodiscard]] const std::string& curCharacterName() const { return curCharacterName_; }
    [[nodiscard]] engine::Text& attentionText() const { return *attentionText_; }

protected:
    void Awake() override;

private:
    friend class TalentItem;
    engine::Ref<engine::GameObject> talentDetailObj_, curHeightLightObj_;
    engine::Ref<engine::Text> attentionText_;
    engine::Ref<engine::RectTransform> shipImageRect_;
    std::unique_ptr<TalentDetailPanel> talentDetailPanel_;
    engine::Vector2 shipImageBasePos_{};
    std::string curCharacterName_;
    std::vector<std::unique_ptr<TalentItem>> unusedList_, usingList_;
    player::TalentRow curRow_;
    std::vector<player::TalentRow> selectItemConflictList_;
};

class TalentNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    // Editor mode of the popup shown last.
    static inline bool IsEditorMode = false;
    // The diamonds a tree reset is reported at when the price row is missing.
    static constexpr int kResetDiamonds = 1000;

    // Where the popup reports outside the UI. Optional: no analytics without it.
    struct Services {
        // Analytics of a reset: the diamonds and the hero.
        std::function<void(int diamonds, const std::string& role)> purchaseItem;
    };
    static inline Services services;

    void Show(player::RolePtr roleData, bool isEditorMode, std::function<void()> onClose);
    void UpdateView(const player::RolePtr& myRoleData);
    void OnCloseBtnClick();
    void OnResetBtnClick();
    void OnChangeExperienceBtnClick();
    // Learns the detail panel's talent, after the confirmation.
    void LevelUp(const player::TalentRow& row);

    void OnAddTalentCallBack(const net::S2C_AddTalent& reply);
    void OnResetTalentCallBack(const net::S2C_ResetTalent& reply);

    [[nodiscard]] TalentScrollView& talentScrollView() const { return *talentScrollView_; }
    [[nodiscard]] const player::RolePtr& myRoleData() const { return myRoleData_; }
    [[nodiscard]] bool isTalentChange() const { return isTalentChange_; }

protected:
    void Awake() override;
    void OnHide() override;

private:
    engine::Ref<engine::Button> closeBtn_, resetTalentBtn_, changeExperienceBtn_;
    engine::Ref<engine::GameObject> scrollViewObj_;
    engine::Ref<engine::Text> talentNumText_, talentLevelText_;
    engine::Ref<TalentScrollView> talentScrollView_;
    engine::Ref<engine::Popup> notification_;
    player::RolePtr myRoleData_;
    std::function<void()> onClose_;
    bool isTalentChange_ = false;
};

// True when the talent, or a prerequisite at any depth, is excluded by a learned talent.
bool IsTalentConflict(const config::TalentConfig::Row& row, const std::vector<player::TalentPtr>& learned);
// True when `candidate` is a prerequisite of `row` at any depth.
bool IsTalentNeedRow(const config::TalentConfig::Row& row, const config::TalentConfig::Row& candidate);

// The opener (the character window's talent button): the tree of a hero's record.
void ShowTalentNotification(player::RolePtr roleData, bool isEditorMode, std::function<void()> onClose);

}  // namespace ui

namespace engine {

template <>
struct FieldTraits<ui::TalentItemData> {
    static constexpr std::string_view Name = "TalentItemData";
    static void Read(ui::TalentItemData& v, const nlohmann::json& in, const FieldContext* c);
    static nlohmann::json Write(const ui::TalentItemData& v, const FieldContext* c);
};

template <>
struct FieldTraits<ui::TalentData> {
    static constexpr std::string_view Name = "TalentData";
    static void Read(ui::TalentData& v, const nlohmann::json& in, const FieldContext* c);
    static nlohmann::json Write(const ui::TalentData& v, const FieldContext* c);
};

}  // namespace engine
