/*
 * Shows a hero's talent tree in a popup, lets the player select a node, and learns, raises or
 * resets talents. The popup's Show and UpdateView hand the role record to the tree view, which
 * places pooled nodes from that hero's layout and has each draw its state. A clicked node stores
 * the selection in the view, opens the detail panel and redraws the tree. The panel's button goes
 * through a confirmation to LevelUp, which edits the record in editor mode and otherwise asks the
 * server, whose reply redraws everything. Popup, view, nodes and panel share one record by
 * pointer. The closing section converts layouts to and from JSON.
 */
#include "ui/hero/TalentTree.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/TalentConfig.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/render/Animator.h"
#include "platform/ui/TweenAnimation.h"
#include "player/rules/TalentUtil.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hero/TalentExperience.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/TalentNotification.h"
#include "platform/engine/WhileAlive.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;
namespace ev = core::EventName;


// Two lookups: the talent table turns its own term into a localization term, and that one is then
// translated.
std::string TalentTerm(const std::string& term) { return GetTranslationSafely(config::TalentConfig::GetI2LocalizeTerm(term)); }

// Throws for an id without a row: a layout, prerequisite or conflict naming one is a data error.
player::TalentRow RowOf(int id) { return config::TalentConfig::Current().Get(id); }

// Returns the shared entry itself, not a copy, so a change through the result changes the role's
// record. Null entries in the list are skipped, and null means the talent is not learned.
player::TalentPtr Learned(const std::vector<player::TalentPtr>& list, int id) {
    for (const auto& t : list) {
        if (t && t->talentId == id) return t;
    }
    return nullptr;
}

// Level 0 stands for "not learned", so a comparison with a wanted level of 1 or more fails for a
// missing talent without a separate test.
int LearnedLevel(const std::vector<player::TalentPtr>& list, int id) {
    const auto t = Learned(list, id);
    return t ? t->level : 0;
}

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

engine::RectTransform* TreeRectOf(engine::GameObject& go) { return go.GetComponent<engine::RectTransform>(); }

void WarnOf(const std::string& term) { Popups::ShowWarningNotification(GetTranslationSafely("提示"), GetTranslationSafely(term)); }

// Raises a learned level by one, or learns the talent at level 1.
void AddLevel(player::MyRoleData& role, const player::TalentRow& row) {
    // Nothing here looks at the row's top level or the free points; the caller decides whether the
    // step is allowed.
    if (auto held = Learned(role.myTalentDataList, row->ID)) {
        ++held->level;
    } else {
        role.myTalentDataList.push_back(std::make_shared<player::MyTalentData>(row, 1));
    }
}

}  // namespace

// ---- layouts -----------------------------------------------------------------------------------

void TalentItemData::Init() {
    // A position that is already filled in wins, whether it came from the layout or from an
    // earlier call. The return also skips the line's position and sprite, so a layout that gives
    // axurePos has to give those too.
    if (axurePos.x != static_cast<float>(kUnset)) return;
    const int ix = static_cast<int>(indexPos.x), iy = static_cast<int>(indexPos.y);
    // Neighbours in a row are 188 apart and rows 156 apart; each row away from row 0, up or down,
    // starts another half step (94) to the left. Index (1, 1) gives x = 188 - 94 + 252 = 346 and y
    // = 266 - 156 = 110.
    const int ax = 188 * ix - 94 * std::abs(iy) + 252, ay = 266 - 156 * iy;
    axurePos = {static_cast<float>(ax), static_cast<float>(ay)};
    int dx = ix - static_cast<int>(fromIndex.x);
    const int dy = iy - static_cast<int>(fromIndex.y);
    if (dy != 0 && dx == static_cast<int>(fromIndex.x)) --dx;
    if (dy != 0) {
        // The connecting line is placed relative to this node, on the side facing the node it
        // comes from. For (1, 1) reached from (0, 0), dx and dy are both 1, so the line sits at
        // (346 - 14, 110 + 102) = (332, 212) and takes sprite 1, since dx * dy is not below 1.
        lineAxurePos = {static_cast<float>(ax + (dx < 1 ? 63 : -14)), static_cast<float>(ay + (dy >= 1 ? 102 : -50))};
        lineSpriteIndex = dx * dy < 1 ? 2 : 1;
    } else {
        lineSpriteIndex = 3;
        // Same row, so a horizontal line. Node (1, 0) reached from (0, 0) sits at (440, 266) with
        // dx = 1, which puts its line at (378, 292).
        lineAxurePos = {static_cast<float>(ax + (dx < 1 ? 126 : -62)), static_cast<float>(ay + 26)};
    }
}

// A talent is also blocked when something it depends on, at any depth, conflicts with a learned
// talent, because that prerequisite could not be learned either. The recursion ends only if the
// NeedTalent links form no cycle, and each id they name must have a row.
bool IsTalentConflict(const config::TalentConfig::Row& row, const std::vector<player::TalentPtr>& learned) {
    for (int id : ListOf(row.ConflictTalent)) {
        if (Learned(learned, id)) return true;
    }
    for (int id : ListOf(row.NeedTalent)) {
        if (IsTalentConflict(*RowOf(id), learned)) return true;
    }
    return false;
}

// Tells whether candidate is a direct or indirect prerequisite of row. It walks the same
// NeedTalent links as IsTalentConflict and likewise relies on them having no cycle.
bool IsTalentNeedRow(const config::TalentConfig::Row& row, const config::TalentConfig::Row& candidate) {
    for (int id : ListOf(row.NeedTalent)) {
        if (id == candidate.ID || IsTalentNeedRow(*RowOf(id), candidate)) return true;
    }
    return false;
}

// ---- a node ------------------------------------------------------------------------------------

TalentItem::TalentItem(engine::GameObject& gameObject, TalentScrollView& view)
    : gameObject_(&gameObject), talentScrollView_(&view) {
    bind::TalentNotification_TalentItem w;
    w.Bind(gameObject, "TalentItem");
    lockImageObj_ = &w.tiLock->GetGameObject();
    iconImage_ = w.tiIcon;
    text_ = w.tiText;
    lineImage_ = w.tiLine;
    heightLightObj_ = &w.tiLight->GetGameObject();
    SetActive(heightLightObj_.Get(), false);
    bgImage_ = gameObject.GetComponent<engine::Image>();
    bgCanvasGroup_ = gameObject.GetComponent<engine::CanvasGroup>();
    button_ = gameObject.GetComponent<engine::Button>();
    bgAnimator_ = gameObject.GetComponent<engine::Animator>();
    // The animator is left out of this test on purpose of use: SetAnimation copes with a node that
    // has none, while the image, group and button are dereferenced without a check.
    if (!bgImage_ || !bgCanvasGroup_ || !button_) throw std::runtime_error("TalentItem: the node lacks its image, group or button");
    // The node lives as long as the view that pools it; the view outlives its nodes' objects.
    TalentItem* self = this;
    button_->onClick.Connect(engine::WhileAlive(view, [self] { self->ChangeHeightLight(); }));
}

engine::RectTransform* TalentItem::transform() const { return TreeRectOf(*gameObject_); }

// Binds the node to one layout entry and returns where it ended up, which the view uses to size
// its content. It must run before SetRoleData, which works on the row chosen here. Nodes are
// reused between heroes, so both branches set the lock, the icon and the button instead of
// trusting what the last use left.
engine::Vector2 TalentItem::SetTalentItemData(TalentItemData& itemData) {
    // Works on the layout entry itself, so positions computed once stay in the view's dataList for
    // the next time this hero is shown.
    itemData.Init();
    engine::RectTransform* canvas = talentScrollView_->canvasRectTransform.Get();
    engine::RectTransform* rect = transform();
    // A node just cloned or shown has no layout yet: the placement moves from the current one.
    if (canvas) engine::Canvas::ForceUpdateCanvases();
    if (canvas && rect) core::Utils::AxurePosToWorldPos(*canvas, *rect, itemData.axurePos);
    if (auto* line = canvas ? TreeRectOf(lineImage_->GetGameObject()) : nullptr) {
        core::Utils::AxurePosToWorldPos(*canvas, *line, itemData.lineAxurePos);
    }
    // Kept as a pointer into the view's layout list, so that list must not be reallocated while
    // nodes use it. It is set before SetLineImage below, which reads the line's sprite index
    // through it.
    itemData_ = &itemData;
    // An id of -1 marks a slot without a talent: it is drawn locked, cannot be clicked, and is
    // skipped by SetRoleData. Any other id must have a row, or RowOf throws.
    curRow_ = itemData.talentId == -1 ? nullptr : RowOf(itemData.talentId);
    if (!curRow_) {
        SetActive(lockImageObj_.Get(), true);
        text_->text = GetTranslationSafely("尚未开放");
        SetLineImage(0);
        SetActive(&iconImage_->GetGameObject(), false);
        social::SetSprite(*bgImage_, "Talent/BarTalent_0");
        SetAnimation(false);
        bgCanvasGroup_->alpha = 1.0f;
        button_->interactable = false;
    } else {
        social::SetSprite(*iconImage_, curRow_->SpritePath);
        SetActive(lockImageObj_.Get(), false);
        SetActive(&iconImage_->GetGameObject(), true);
        button_->interactable = true;
    }
    return rect ? rect->anchoredPosition : engine::Vector2{};
}

// Type 1 is the line of a learned talent, 0 of an unlearned one and 2 of a blocked one. Type 2 has
// no sprite name of its own: it greys the image and uses the type 0 sprite, so index 3 with type 2
// loads "Talent/Line_3_0".
void TalentItem::SetLineImage(int type) {
    if (type == 2) {
        core::Utils::SetUIGreySingle(lineImage_->GetGameObject());
        type = 0;
    } else {
        core::Utils::SetUINormalSingle(lineImage_->GetGameObject());
    }
    const int index = itemData_ ? itemData_->lineSpriteIndex : 0;
    social::SetSprite(*lineImage_, core::Format("Talent/Line_{0}_{1}", index, type));
}

void TalentItem::SetAnimation(bool on) {
    if (bgAnimator_) bgAnimator_->SetEnabled(on);
}

// Tints the node as a whole, in contrast to SetLineImage, which handles the line's image alone.
void TalentItem::SetGrey(bool grey) {
    greyed_ = grey;
    if (grey) core::Utils::SetUIGrey(*gameObject_);
    else core::Utils::SetUINormal(*gameObject_);
}

// Redraws the node from the record: learned, available, or blocked. The record must not be null.
// It is kept because a later click passes it on to the detail panel.
void TalentItem::SetRoleData(const player::RolePtr& roleData) {
    if (!curRow_) return;
    roleData_ = roleData;
    myTalentData_ = Learned(roleData->myTalentDataList, curRow_->ID);
    bool conflict = false;
    if (myTalentData_) {
        bgCanvasGroup_->alpha = 1.0f;
        SetLineImage(1);
        social::SetSprite(*bgImage_, "Talent/BarTalent_1");
        SetAnimation(true);
        text_->text = core::Format("{0}/{1}", myTalentData_->level, curRow_->Level);
    } else {
        bgCanvasGroup_->alpha = 0.5f;
        social::SetSprite(*bgImage_, "Talent/BarTalent_0");
        SetAnimation(false);
        // Checked only for unlearned talents; one that is already held is drawn as learned
        // whatever else the list contains.
        conflict = IsTalentConflict(*curRow_, roleData->myTalentDataList);
        SetLineImage(conflict ? 2 : 0);
        text_->text = core::Format("{0}/{1}", 0, curRow_->Level);
    }
    // A conflict with learned talents always greys the node. Otherwise an unlearned node goes grey
    // as a preview: it is ruled out by the selected talent, either directly or because it needs a
    // talent that is.
    bool grey = conflict;
    if (!grey && !myTalentData_) {
        for (const auto& other : talentScrollView_->selectItemConflictList_) {
            // A conflicting talent the role already holds does not count for the preview; its
            // effect on other nodes already comes through IsTalentConflict.
            if (Learned(roleData->myTalentDataList, other->ID)) continue;
            if (other->ID == curRow_->ID || IsTalentNeedRow(*curRow_, *other)) grey = true;
        }
    }
    SetGrey(grey);
    // The notice below the tree belongs to the view, so only the node holding the selected talent
    // writes it. It turns red when that talent has conflicts listed in its own row.
    if (talentScrollView_->curRow_ && talentScrollView_->curRow_->ID == curRow_->ID) {
        engine::Text& attention = *talentScrollView_->attentionText_;
        if (!ListOf(curRow_->ConflictTalent).empty()) {
            attention.text = GetTranslationSafely("天赋注意2");
            attention.color = engine::Color{1, 0, 0, 1};
        } else {
            attention.text = GetTranslationSafely("天赋注意1");
            attention.color = engine::Color::White();
        }
    }
}

// Makes this node the selection. curRow_ must be set, which holds for clicks because a slot
// without a talent has its button disabled. The row and the conflict list are stored before the
// final call, since each node reads them while redrawing.
void TalentItem::ChangeHeightLight() {
    TalentScrollView& view = *talentScrollView_;
    // The previous highlight is switched off only if it belongs to another node, so a second click
    // on the same node does not make it flicker.
    if (view.curHeightLightObj_ && view.curHeightLightObj_.Get() != heightLightObj_.Get()) view.curHeightLightObj_->SetActive(false);
    view.curHeightLightObj_ = heightLightObj_;
    heightLightObj_->SetActive(true);
    view.curRow_ = curRow_;
    // Plays the opening animation. SetTalentItemList below then shows the same row again with
    // isTween false, which leaves the animation running.
    view.talentDetailPanel_->Show(curRow_, roleData_, true);
    view.selectItemConflictList_.clear();
    player::TalentUtil::GetAllTalentConflict(*curRow_, view.selectItemConflictList_);
    // The hero is unchanged, so this takes the view's short path: nodes are redrawn in place and
    // none is moved or pooled.
    view.SetTalentItemList(roleData_);
}

// ---- the detail panel --------------------------------------------------------------------------

TalentDetailPanel::TalentDetailPanel(engine::GameObject& gameObject) : gameobject_(&gameObject) {
    bind::TalentNotification_TalentDetail w;
    w.Bind(gameObject, "TalentDetailPanel");
    talentIconImage_ = w.tdIcon.Get();
    talentNameText_ = w.tdName.Get();
    curlevelText_ = w.tdCur.Get();
    detailText_ = w.tdDetail.Get();
    separateImageObj_ = &w.tdSep->GetGameObject();
    nextLevelText_ = w.tdNextLevel.Get();
    nextDetailText_ = w.tdNextDetail.Get();
    talentLevelUpBtn_ = w.tdLevelUp.Get();
    nextObj_ = w.tdNext.Get();
    warningText_ = w.tdWarning.Get();
    TalentDetailPanel* self = this;
    engine::Ref<engine::GameObject> owner(&gameObject);
    // The handler holds a plain pointer to the panel, and uses it only while the panel's game
    // object still exists.
    talentLevelUpBtn_->onClick.Connect([self, owner] {
        if (owner) self->OnTalentLevelUpBtnClick();
    });
    showTweenAnimation_ = gameObject.GetComponent<engine::TweenAnimation>();
    if (showTweenAnimation_) showTweenAnimation_->CreateTween();
    canvasGroup_ = gameObject.GetComponent<engine::CanvasGroup>();
}

// Button and warning share one state: exactly one of them is shown. The top-level case in Show
// needs neither and switches both off itself.
void TalentDetailPanel::SetLevelUpBtnActive(bool on) {
    talentLevelUpBtn_->GetGameObject().SetActive(on);
    warningText_->GetGameObject().SetActive(!on);
}

// The panel is made transparent, not deactivated, and its animation is wound back so that the next
// selection plays it from the start.
void TalentDetailPanel::Hide() {
    if (canvasGroup_) canvasGroup_->alpha = 0.0f;
    SetLevelUpBtnActive(false);
    if (showTweenAnimation_ && showTweenAnimation_->tween) showTweenAnimation_->tween->Rewind();
}

// Fills the panel for one talent. isTween is true when the player selects a node and false for a
// refresh, which must not replay the animation. The row and record are kept for the level-up
// button.
void TalentDetailPanel::Show(const player::TalentRow& row, const player::RolePtr& myRoleData, bool isTween) {
    curRow_ = row;
    myRoleData_ = myRoleData;
    if (canvasGroup_) canvasGroup_->alpha = 1.0f;
    if (isTween && showTweenAnimation_) {
        if (!showTweenAnimation_->tween) showTweenAnimation_->CreateTween();
        showTweenAnimation_->tween->Restart();
    }
    if (!row->SpritePath.empty()) social::SetSprite(*talentIconImage_, row->SpritePath);
    talentNameText_->text = TalentTerm(row->Name_I2Localize);
    const auto& intro = ListOf(row->Introduce_I2Localize);
    // Descriptions are stored from index 0 for level 1. A talent at level 2 therefore shows entry
    // 1 as its current text and entry 2 as the next one.
    auto describe = [&](engine::Text& text, int entry) {
        if (intro.empty()) {
            engine::Logger::Error(core::Format("请配置 {0} 的Introduce_I2Localize", row->ID));
            return;
        }
        // A row with fewer terms than levels leaves the text as it was, logged.
        if (entry < 0 || entry >= static_cast<int>(intro.size())) {
            engine::Logger::Error(core::Format("talent {0}: no description for level {1}", row->ID, entry + 1));
            return;
        }
        text.text = TalentTerm(intro[static_cast<std::size_t>(entry)]);
    };
    const auto learned = Learned(myRoleData->myTalentDataList, row->ID);
    if (learned) {
        const int level = learned->level;
        curlevelText_->text = core::Format("{0}({1})", GetTranslationSafely("当前等级"), level);
        describe(*detailText_, level - 1);
        // At the top level there is nothing left to buy: with row->Level 3 and level 3, 4 > 3
        // hides the next-level block, the button and the warning.
        if (level + 1 > row->Level) {
            nextObj_->SetActive(false);
            talentLevelUpBtn_->GetGameObject().SetActive(false);
            warningText_->GetGameObject().SetActive(false);
            return;
        }
        nextObj_->SetActive(true);
        nextLevelText_->text = core::Format("{0}({1})", GetTranslationSafely("下一等级"), level + 1);
        describe(*nextDetailText_, level);
        // A talent already held needs only a free point for its next level; conflicts and
        // prerequisites are checked when it is first learned, in the branch for unlearned talents.
        if (myRoleData->talentAddNum() < 1) {
            SetLevelUpBtnActive(false);
            warningText_->text = GetTranslationSafely("天赋点数不足");
            return;
        }
        SetLevelUpBtnActive(true);
        return;
    }
    curlevelText_->text = core::Format("{0}({1})", GetTranslationSafely("当前等级"), 0);
    // The panel is shared by all nodes, so the text of the talent shown before has to be removed;
    // level 0 has no description of its own.
    detailText_->text.clear();
    nextObj_->SetActive(true);
    nextLevelText_->text = core::Format("{0}({1})", GetTranslationSafely("下一等级"), 1);
    describe(*nextDetailText_, 0);
    std::string reason;
    if (CanLevelUpTalent(*row, *myRoleData, reason) != 0) {
        SetLevelUpBtnActive(false);
        warningText_->text = reason;
    } else {
        SetLevelUpBtnActive(true);
    }
}

// Returns 0 if the talent can be learned, otherwise a code with a translated reason: 6 role not
// unlocked, 3 no free point, 4 too few points spent, 2 conflict, 1 prerequisite missing. The tests
// run in that order and the first failing group decides; conflicts and prerequisites list each of
// their failures on its own line.
int TalentDetailPanel::CanLevelUpTalent(const config::TalentConfig::Row& row, const player::MyRoleData& myRoleData,
                                        std::string& cannotReason) {
    cannotReason.clear();
    if (myRoleData.roleLevel == -1) {
        cannotReason = GetTranslationSafely("角色未解锁");
        return 6;
    }
    const int free = myRoleData.talentAddNum();
    if (free < 1) {
        cannotReason = GetTranslationSafely("天赋点数不足");
        return 3;
    }
    // talentLevel minus the free points is what has been spent. With talentLevel 10 and 3 free, 7
    // are spent, so a row with LevelLimit 8 is refused and one with 7 passes.
    if (myRoleData.talentLevel - free < row.LevelLimit) {
        cannotReason = core::Format(GetTranslationSafely("前置天赋数量不足"), row.LevelLimit);
        return 4;
    }
    auto join = [&](const std::string& line) {
        if (!cannotReason.empty()) cannotReason += "\n";
        cannotReason += line;
    };
    // Only the row's own conflicts are named here, unlike in IsTalentConflict, which also follows
    // the prerequisites.
    for (int id : ListOf(row.ConflictTalent)) {
        if (auto held = Learned(myRoleData.myTalentDataList, id)) {
            join(core::Format(GetTranslationSafely("与已学天赋冲突"), TalentTerm(RowOf(id)->Name_I2Localize)));
        }
    }
    // The prerequisite loop reuses cannotReason and tests it for emptiness, so conflicts have to
    // return before it starts.
    if (!cannotReason.empty()) return 2;
    const auto& need = ListOf(row.NeedTalent);
    const auto& needLevel = ListOf(row.NeedTalentLevel);
    for (std::size_t i = 0; i < need.size(); ++i) {
        // A prerequisite without a level entry needs level 1.
        const int wanted = i < needLevel.size() ? needLevel[i] : 1;
        if (LearnedLevel(myRoleData.myTalentDataList, need[i]) < wanted) {
            join(core::Format(GetTranslationSafely("需要级天赋"), wanted, TalentTerm(RowOf(need[i])->Name_I2Localize)));
        }
    }
    if (!cannotReason.empty()) return 1;
    return 0;
}

void TalentDetailPanel::OnTalentLevelUpBtnClick() {
    if (!curRow_) return;
    // The confirmation works on a copy of the row, so it raises the talent that was shown at the
    // click even if the selection changes meanwhile.
    const player::TalentRow row = curRow_;
    Popups::ShowBaseConfirmNotification(GetTranslationSafely("天赋升级"),
                                        core::Format(GetTranslationSafely("天赋升级注意"), TalentTerm(row->Name_I2Localize)),
                                        [row] {
                                            // The popup is looked up when the player confirms, not
                                            // captured at the click; if it is no longer cached,
                                            // the confirmation does nothing.
                                            engine::Popup* p = UINotificationUtil::Cached(UINotificationUtil::TalentNotification);
                                            if (auto* tree = p ? p->DataAs<TalentNotification>() : nullptr) tree->LevelUp(row);
                                        });
}

// ---- the tree view -----------------------------------------------------------------------------

void TalentScrollView::DescribeFields(engine::FieldList<TalentScrollView>& f) {
    f.Add("dataList", &TalentScrollView::dataList)
        .Add("talentItemObj", &TalentScrollView::talentItemObj)
        .Add("iconImage", &TalentScrollView::iconImage)
        .Add("canvasRectTransform", &TalentScrollView::canvasRectTransform)
        .Add("contentRect", &TalentScrollView::contentRect)
        .Add("viewportRect", &TalentScrollView::viewportRect);
}

void TalentScrollView::Awake() {
    const std::string me = "TalentScrollView";
    bind::TalentNotification_ScrollView w;
    w.Bind(*this);
    talentDetailObj_ = &w.tnDetail->GetGameObject();
    attentionText_ = w.tnAttention.Get();
    shipImageRect_ = w.tnShip->GetGameObject().GetComponent<engine::RectTransform>();
    if (!shipImageRect_) throw WidgetBindError("TalentScrollView: \"tnShip\" has no RectTransform");
    talentDetailPanel_ = std::make_unique<TalentDetailPanel>(*talentDetailObj_);
    // Remembered before any layout moves the image. SetTalentItemList always computes from this
    // value, so the offsets of several heroes do not add up.
    shipImageBasePos_ = shipImageRect_->anchoredPosition;
    // This object is the pattern the nodes are cloned from; it stays hidden, and each clone is
    // activated when it is used.
    if (talentItemObj) talentItemObj->SetActive(false);
    // No scrolling while the popup animates; the content goes back to the start once it is out.
    auto* scroll = GetGameObject().GetComponent<engine::ScrollRect>();
    auto* popup = GetGameObject().GetComponentInParent<engine::Popup>(true);
    if (scroll && popup) core::Utils::SetScrollRectInUIElement(*popup, *scroll);
}

// Drops the whole selection, not just the panel. Without clearing the row and the conflict list,
// the next redraw would still grey nodes and show the notice for the old selection.
void TalentScrollView::HideDetailPanel() {
    talentDetailPanel_->Hide();
    if (curHeightLightObj_) curHeightLightObj_->SetActive(false);
    curHeightLightObj_ = nullptr;
    curRow_ = nullptr;
    selectItemConflictList_.clear();
}

// Shows the tree for the record's hero. The same hero as last time is only redrawn; another one
// sends all nodes to the pool and builds its layout anew. A hero without a layout is logged and
// leaves the current tree as it is.
void TalentScrollView::SetTalentItemList(const player::RolePtr& roleData) {
    const std::string role = roleData->role.value_or("");
    TalentData* layout = nullptr;
    for (auto& d : dataList) {
        // The search does not stop at a match, so of two layouts with the same name the later one
        // is used.
        if (d.characterName == role) layout = &d;
    }
    if (!layout) {
        engine::Logger::Error("没有这个角色名字：" + role);
        return;
    }
    // Found on first use if the template does not supply it; the nodes need it to convert their
    // layout positions.
    if (!canvasRectTransform) {
        if (engine::Canvas* canvas = core::Utils::GetRootCanvas(GetGameObject().GetTransform())) {
            canvasRectTransform = canvas->GetGameObject().GetComponent<engine::RectTransform>();
        }
    }
    if (role == curCharacterName_) {
        for (auto& item : usingList_) item->SetRoleData(roleData);
        // Keeps an open detail panel in step with the record, for instance after a level was
        // gained, without its opening animation.
        if (curHeightLightObj_ && curHeightLightObj_->ActiveSelf() && curRow_) talentDetailPanel_->Show(curRow_, roleData, false);
        return;
    }
    if (iconImage) HeadIconUtil::SetHeadIcon(*iconImage, role, 0, "CommonUI", std::nullopt, false);
    curCharacterName_ = role;
    // Nodes are hidden and pooled, not destroyed, and cloning happens below only once the pool is
    // empty.
    for (auto& item : usingList_) {
        item->gameObject().SetActive(false);
        unusedList_.push_back(std::move(item));
    }
    usingList_.clear();
    constexpr float kBig = std::numeric_limits<float>::max();
    // Start values beyond any real position, so the first node sets both corners.
    engine::Vector2 maxPos{-kBig, -kBig}, minPos{kBig, kBig};
    for (auto& itemData : layout->dataList) {
        std::unique_ptr<TalentItem> item;
        if (!unusedList_.empty()) {
            item = std::move(unusedList_.back());
            unusedList_.pop_back();
        } else {
            engine::GameObject& clone = GetWorld().Instantiate(*talentItemObj, talentItemObj->Parent());
            item = std::make_unique<TalentItem>(clone, *this);
        }
        item->gameObject().SetActive(true);
        TalentItem& placed = *item;
        usingList_.push_back(std::move(item));
        // The order matters: this call selects the node's row, and SetRoleData draws that row's
        // level and state.
        const engine::Vector2 p = placed.SetTalentItemData(itemData);
        placed.SetRoleData(roleData);
        maxPos = {std::max(maxPos.x, p.x), std::max(maxPos.y, p.y)};
        minPos = {std::min(minPos.x, p.x), std::min(minPos.y, p.y)};
    }
    // With no nodes the corners still hold their start values and would give a meaningless size.
    if (usingList_.empty() || !contentRect) return;
    const engine::Vector2 span{maxPos.x - minPos.x, maxPos.y - minPos.y};
    // The nodes' extent plus 400 in each direction, but at least 1076 by 586. A horizontal span of
    // 700 gives max(1100, 1076) = 1100.
    const engine::Vector2 size{std::max(span.x + 400.0f, 1076.0f), std::max(span.y + 400.0f, 586.0f)};
    if (minPos.x < 0) {
        // The content grows to the left to cover the nodes; they keep their place on screen.
        contentRect->sizeDelta = {size.x - minPos.x, size.y};
        // Taken before the next line overwrites the old position. With minPos.x = -124, a width of
        // 1100 and the content at 0, the content becomes 1224 wide and moves to -124; shift is
        // -124, so each node moves 124 to the right inside it, and the ship image gets the same
        // correction.
        const float shift = minPos.x - contentRect->anchoredPosition.x;
        contentRect->anchoredPosition = {minPos.x, 0.0f};
        for (auto& item : usingList_) {
            if (auto* r = item->transform()) r->anchoredPosition.x -= shift;
        }
        shipImageRect_->anchoredPosition = {shipImageBasePos_.x - contentRect->anchoredPosition.x,
                                            shipImageBasePos_.y - contentRect->anchoredPosition.y};
    } else {
        // Also undoes the shift a previously shown hero may have left on the content and the ship
        // image.
        contentRect->sizeDelta = size;
        contentRect->anchoredPosition = {0.0f, 0.0f};
        shipImageRect_->anchoredPosition = shipImageBasePos_;
    }
}

// ---- the popup ---------------------------------------------------------------------------------

void TalentNotification::Awake() {
    BaseUIPanel::Awake();
    // Heard for the popup's life, shown or not.
    ListenReplyForLife(&TalentNotification::OnAddTalentCallBack);
    ListenReplyForLife(&TalentNotification::OnResetTalentCallBack);
    const std::string me = "TalentNotification";
    bind::TalentNotification w;
    w.Bind(*this);
    closeBtn_ = w.tnClose.Get();
    scrollViewObj_ = &w.tnScroll->GetGameObject();
    talentNumText_ = w.tnNum.Get();
    talentLevelText_ = w.tnLevel.Get();
    resetTalentBtn_ = w.tnReset.Get();
    changeExperienceBtn_ = w.tnExp.Get();
    talentScrollView_ = scrollViewObj_->GetComponent<TalentScrollView>();
    if (!talentScrollView_) throw std::runtime_error("TalentNotification: the scroll view has no TalentScrollView");
    notification_ = &social::PopupOf(*this);
    using S = TalentNotification;
    OnClick(*closeBtn_, &S::OnCloseBtnClick);
    OnClick(*resetTalentBtn_, &S::OnResetBtnClick);
    OnClick(*changeExperienceBtn_, &S::OnChangeExperienceBtnClick);
    // The account store raises the refresh without the record: it changed the popup's own.
    AddListener(ev::TalentEvent::OnMyRoleDataRefresh, [this](const core::EventArgs&) {
        if (myRoleData_) UpdateView(myRoleData_);
    });
}

// Prepares the popup for one role and then shows it. The record is shared with the caller, so
// changes made in editor mode land directly in the caller's object. A null record throws before
// anything is touched.
void TalentNotification::Show(player::RolePtr roleData, bool isEditorMode, std::function<void()> onClose) {
    if (!roleData) throw std::invalid_argument("TalentNotification: no role record");
    isTalentChange_ = false;
    IsEditorMode = isEditorMode;
    // Comes before UpdateView, so the selection of the last opening affects neither the greying
    // nor the detail panel.
    talentScrollView_->HideDetailPanel();
    engine::Transform& container = GetGameObject().GetTransform();
    // A container left at zero scale would keep the popup invisible, so it is set back to full
    // size.
    if (container.LocalScale().x == 0.0f) container.SetLocalScale({1.0f, 1.0f, 1.0f});
    UpdateView(roleData);
    notification_->Show();
    onClose_ = std::move(onClose);
}

// Redraws the tree and both counters from the record. Callers also pass myRoleData_ itself, in
// which case the assignment changes nothing.
void TalentNotification::UpdateView(const player::RolePtr& myRoleData) {
    myRoleData_ = myRoleData;
    talentScrollView_->SetTalentItemList(myRoleData_);
    talentLevelText_->text = "Lv" + std::to_string(myRoleData_->talentLevel);
    talentNumText_->text = std::to_string(myRoleData_->talentAddNum());
}

// Rebuilds the lobby's hero only if talents changed through the server during this opening, the
// lobby is showing, and the record belongs to the chosen hero.
void TalentNotification::OnHide() {
    BaseUIPanel::OnHide();
    if (IsEditorMode || !isTalentChange_ || !myRoleData_) return;
    const CharacterWindowServices& s = CharacterServices();
    if (s.inLobby && s.inLobby() && myRoleData_->role.value_or("") == UIUtils::Account().userChooseHero() && s.rebuildLobbyHero) {
        s.rebuildLobbyHero();
    }
}

// In editor mode the record is changed at once and the refresh event, heard in Awake, redraws the
// popup. Otherwise only a request is sent, and the display stays unchanged until
// OnAddTalentCallBack gets a successful reply.
void TalentNotification::LevelUp(const player::TalentRow& row) {
    if (!row || !myRoleData_) return;
    if (IsEditorMode) {
        AddLevel(*myRoleData_, row);
        core::EventDispatcher::Instance().Dispatcher(ev::TalentEvent::OnMyRoleDataRefresh);
        return;
    }
    net::C2S_AddTalent m;
    m.uid = UIUtils::Account().userId();
    m.role = myRoleData_->role;
    m.talent = row->ID;
    UIUtils::Account().net().SendMessage(m, false);
}

void TalentNotification::OnAddTalentCallBack(const net::S2C_AddTalent& reply) {
    if (reply.rtCode == net::ApiMessage::kSuccess) {
        // The account store has raised the level in the hero's record already (its handler runs
        // first) and raised the red-dot event.
        const std::string role = reply.role.value_or("");
        if (!UIUtils::Account().GetRole(role)) {
            engine::Logger::Error("TalentNotification: a learn reply for \"" + role + "\", a hero the account does not hold");
            return;
        }
        // The reply may concern a hero other than the one on display, since replies are heard for
        // the popup's whole life; only a matching one redraws.
        if (myRoleData_ && myRoleData_->role.value_or("") == role) UpdateView(myRoleData_);
        isTalentChange_ = true;
        return;
    }
    switch (reply.rtCode) {
    case 4021: WarnOf("天赋点数不足"); break;
    case 4022: WarnOf("天赋已经是最高级"); break;
    case 4023: WarnOf("天赋等级不足"); break;
    case 4024: WarnOf("角色不能学习该天赋"); break;
    case 4025: WarnOf("天赋前置条件不足"); break;
    case 4026: WarnOf("天赋分支冲突"); break;
    // Other failure codes pass without a message here.
    default: break;
    }
}

void TalentNotification::OnResetTalentCallBack(const net::S2C_ResetTalent& reply) {
    if (reply.rtCode == net::ApiMessage::kSuccess) {
        if (!myRoleData_) return;
        // The store has cleared the record of the hero it asked for; this popup's is that one.
        myRoleData_->myTalentDataList.clear();
        UpdateView(myRoleData_);
        isTalentChange_ = true;
        if (services.purchaseItem) {
            const auto row = config::BaseSettingConfig::Current().TryGet("ResetTalent");
            // The price is the first Value4 entry of the setting; a missing row or an empty list
            // falls back to kResetDiamonds.
            const int diamonds = row && row->Value4 && !row->Value4->empty() ? (*row->Value4)[0] : kResetDiamonds;
            services.purchaseItem(diamonds, myRoleData_->role.value_or(""));
        }
        return;
    }
    if (reply.rtCode == 4010) WarnOf("钻石不足");
    else if (reply.rtCode == 4027) WarnOf("天赋重置失败");
}

// Editor mode clears the talents at once, without confirmation or cost; otherwise the player
// confirms and the account sends the reset.
void TalentNotification::OnResetBtnClick() {
    if (!myRoleData_) return;
    if (IsEditorMode) {
        myRoleData_->myTalentDataList.clear();
        // The close callback also runs here although the popup stays open, and again when it is
        // closed, so it must tolerate repeated calls.
        if (onClose_) onClose_();
        UpdateView(myRoleData_);
        return;
    }
    const std::string role = myRoleData_->role.value_or("");
    Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"), GetTranslationSafely("重置天赋消耗钻石"),
                                        [role] { UIUtils::Account().ResetTalent(role); });
}

void TalentNotification::OnChangeExperienceBtnClick() {
    if (IsEditorMode || !myRoleData_) return;
    ShowDiamondToTalentExperienceNotification(myRoleData_, false);
}

void TalentNotification::OnCloseBtnClick() {
    // Runs before the popup is hidden, and stays stored until the next Show replaces it.
    if (onClose_) onClose_();
    UINotificationUtil::HideNotification(UINotificationUtil::TalentNotification);
}

void ShowTalentNotification(player::RolePtr roleData, bool isEditorMode, std::function<void()> onClose) {
    UINotificationUtil::Open<TalentNotification>(UINotificationUtil::TalentNotification, std::move(roleData), isEditorMode,
                                                 std::move(onClose));
}

}  // namespace ui

// ---- template fields ---------------------------------------------------------------------------

namespace engine {

namespace {

void ReadVector(Vector2& v, const nlohmann::json& in, const char* key, const FieldContext* c) {
    if (in.contains(key)) FieldTraits<Vector2>::Read(v, in.at(key), c);
}

}  // namespace

// Values are collected in a fresh object and assigned at the end, so a field that throws leaves v
// unchanged. Missing keys keep the defaults of a new TalentItemData, and Init computes the
// positions only if axurePos.x is then still kUnset.
void FieldTraits<ui::TalentItemData>::Read(ui::TalentItemData& v, const nlohmann::json& in, const FieldContext* c) {
    if (!in.is_object()) detail::ThrowExpected("a talent node object", in);
    ui::TalentItemData out;
    if (in.contains("talentId")) FieldTraits<int>::Read(out.talentId, in.at("talentId"), c);
    ReadVector(out.indexPos, in, "indexPos", c);
    ReadVector(out.fromIndex, in, "fromIndex", c);
    ReadVector(out.axurePos, in, "axurePos", c);
    ReadVector(out.lineAxurePos, in, "lineAxurePos", c);
    if (in.contains("lineSpriteIndex")) FieldTraits<int>::Read(out.lineSpriteIndex, in.at("lineSpriteIndex"), c);
    v = out;
}

// Writes the positions as they are now. Once Init has run, the computed ones are saved, and
// reading them back makes Init keep them instead of computing from the indices.
nlohmann::json FieldTraits<ui::TalentItemData>::Write(const ui::TalentItemData& v, const FieldContext* c) {
    return {{"talentId", v.talentId},
            {"indexPos", FieldTraits<Vector2>::Write(v.indexPos, c)},
            {"fromIndex", FieldTraits<Vector2>::Write(v.fromIndex, c)},
            {"axurePos", FieldTraits<Vector2>::Write(v.axurePos, c)},
            {"lineAxurePos", FieldTraits<Vector2>::Write(v.lineAxurePos, c)},
            {"lineSpriteIndex", v.lineSpriteIndex}};
}

// As with a single node, v is replaced only after both fields were read without an error.
void FieldTraits<ui::TalentData>::Read(ui::TalentData& v, const nlohmann::json& in, const FieldContext* c) {
    if (!in.is_object()) detail::ThrowExpected("a talent layout object", in);
    ui::TalentData out;
    if (in.contains("characterName")) FieldTraits<std::string>::Read(out.characterName, in.at("characterName"), c);
    if (in.contains("dataList")) FieldTraits<std::vector<ui::TalentItemData>>::Read(out.dataList, in.at("dataList"), c);
    v = std::move(out);
}

nlohmann::json FieldTraits<ui::TalentData>::Write(const ui::TalentData& v, const FieldContext* c) {
    return {{"characterName", v.characterName}, {"dataList", FieldTraits<std::vector<ui::TalentItemData>>::Write(v.dataList, c)}};
}

}  // namespace engine
