// The player level track: one cell per reward level, a progress line up to the account's level,
// and a claim the game server answers.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "config/tables/OpenTreasureConfig.h"
#include "config/tables/OpenTreasureItemConfig.h"
#include "config/tables/PlayerLevelConfig.h"
#include "config/tables/PlayerLevelTitleConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/SkinConfig.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "net/ApiMessage.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/PlayerLevelNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/settings/Records.h"
#include "ui/settings/SettingsParts.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;

// A position in this list is also the cell's index on the track. Row 0 is the start and has no
// reward cell; the empty left item takes its place.
const std::vector<config::PlayerLevelConfig::RowPtr>& Rows() { return config::PlayerLevelConfig::Current().rowList(); }

// The level step: the second row's level (the first row is the track's start).
int Step() { return Rows().size() > 1 ? Rows()[1]->ID : 0; }

// The table type decides how a cell's text becomes a translation term, so pass the table that the
// cell was read from.
template <class Table>
std::string Tr(std::string_view cell) {
    return GetTranslationSafely(Table::GetI2LocalizeTerm(cell));
}

// An object without a RectTransform counts as zero wide, and positions derived from it collapse
// instead of failing.
float WidthOf(const engine::GameObject& go) {
    const auto* rect = go.GetComponent<engine::RectTransform>();
    return rect ? rect->sizeDelta.x : 0.0f;
}

engine::Color Rgb(int r, int g, int b) { return core::Utils::RGBAInt2Color(r, g, b, 255); }

}  // namespace

// ---- PlayerLevelItem ------------------------------------------------------------------------

int PlayerLevelItem::StateOf(int level) {
    // The server's unclaimed list is asked before the level comparison. With the account at level
    // 12, level 10 is claimable (1) while listed and claimed (2) once it is not; an unlisted level
    // 15 is locked (0).
    const player::UserData& data = UIUtils::Account().data();
    if (data.unopenPlayerLevelItemSet.contains(level)) return 1;
    return data.certificateNum < level ? 0 : 2;
}

// Run this once per cell, since each run would connect the three icon handlers again. They capture
// this, so the cell must keep its address; the panel holds cells by unique_ptr for that reason.
void PlayerLevelItem::Init(engine::GameObject& go, PlayerLevelNotification& panel) {
    gameObject_ = engine::Ref<engine::GameObject>(&go);
    panel_ = &panel;
    bind::PlayerLevelNotification_Item w;
    w.Bind(go, "PlayerLevelItem");
    nameText_ = w.lName;
    stateImageObj_ = &w.lClaimed->GetGameObject();
    stateText_ = w.lState;
    levelProgressImage_ = w.lBadge;
    levelProgressText_ = w.lTitle;
    numText_ = w.lNum;
    iconBtn_ = w.lIcon;
    iconImage_ = w.lIcon->GetComponent<engine::Image>();
    if (!iconImage_) throw std::runtime_error("PlayerLevelItem: the icon button of \"" + go.Name() + "\" has no image");
    flashingImageObj_ = &w.lGlow->GetGameObject();
    iconBtn_->onClick.Connect([this] { OnIconClick(); });
    iconBtn_->onPointerDown.Connect([this] { OnIconDown(); });
    iconBtn_->onPointerUp.Connect([this] { OnIconUp(); });
}

// The lookup is range-checked: an index outside the table throws std::out_of_range.
int PlayerLevelItem::level() const { return Rows().at(static_cast<std::size_t>(index))->ID; }

void PlayerLevelItem::UpdateView() {
    const config::PlayerLevelConfigRow& row = *Rows().at(static_cast<std::size_t>(index));
    // Only some levels need a title row. The others hide the badge and draw their number in brown
    // instead of white.
    if (const auto title = config::PlayerLevelTitleConfig::Current().TryGet(row.ID)) {
        levelProgressImage_->GetGameObject().SetActive(true);
        social::SetSprite(*levelProgressImage_, title->IconSprite);
        levelProgressText_->text = Tr<config::PlayerLevelTitleConfig>(title->Name_I2Localize);
        levelProgressText_->color = core::Utils::Int2Color(title->Color);
        numText_->color = engine::Color::White();
    } else {
        levelProgressImage_->GetGameObject().SetActive(false);
        numText_->color = Rgb(139, 114, 82);
    }
    numText_->text = std::to_string(row.ID);
    const int s = StateOf(row.ID);
    // The reward type selects the table: 1 reads a chest, 0 a treasure item, and any other value
    // an unlock entry. The treasure item is keyed by RewardItemStr, the other two by
    // RewardItemInt.
    if (row.RewardType == 1) {
        const auto& chest = *config::OpenTreasureConfig::Current().Get(row.RewardItemInt);
        // The claim state is part of the sprite name, so a chest's picture changes with it: colour
        // 2 in state 1 loads "ChestTreasure/chestRewardLIcon_2_1". The other reward types keep one
        // sprite in all states.
        social::SetSprite(*iconImage_, core::Format("ChestTreasure/chestRewardLIcon_{0}_{1}", chest.TreasureColor, s));
        nameText_->text = Tr<config::OpenTreasureConfig>(chest.Name_I2Localize);
        nameText_->color = core::Utils::GetOpenTreasureColor(chest.TreasureColor);
    } else if (row.RewardType == 0) {
        social::SetSprite(*iconImage_, row.RewardSpritePath);
        const auto& item = *config::OpenTreasureItemConfig::Current().Get(row.RewardItemStr);
        nameText_->color = core::Utils::GetOpenTreasureColor(item.Rarity);
        // Type 1 takes its name from the skin table and type 0 is an amount of diamonds; the rest
        // are looked up as properties.
        if (item.Type == 1) {
            nameText_->text = core::Format("{0}({1})", Tr<config::SkinConfig>(config::SkinConfig::Current().Get(item.itemId)->Name_I2Localize),
                                           GetTranslationSafely("皮肤"));
        } else if (item.Type == 0) {
            // The amount shown is the first number of the range, or 0 when the range is absent or
            // empty.
            const int amount = item.RangeNum && !item.RangeNum->empty() ? (*item.RangeNum)[0] : 0;
            nameText_->text = std::to_string(amount) + GetTranslationSafely("钻石");
            // This replaces the rarity colour set above, so diamonds are white whatever their
            // rarity.
            nameText_->color = engine::Color::White();
        } else {
            nameText_->text = Tr<config::PropertyConfig>(config::PropertyConfig::Current().Get(item.itemId)->Name_I2Localize);
        }
    } else {
        social::SetSprite(*iconImage_, row.RewardSpritePath);
        const auto& unlock = *config::UnlockItemConfig::Current().Get(row.RewardItemInt);
        nameText_->text = Tr<config::UnlockItemConfig>(unlock.Name_I2Localize);
        nameText_->color = core::Utils::Int2Color(unlock.Color);
    }
    // The three states exclude each other on screen: the glow marks claimable, the claimed image
    // replaces the state text, and locked shows text alone. The text is therefore left unset for
    // state 2.
    flashingImageObj_->SetActive(s == 1);
    stateImageObj_->SetActive(s == 2);
    stateText_->GetGameObject().SetActive(s != 2);
    if (s == 1) {
        stateText_->text = GetTranslationSafely("可领取");
        stateText_->color = Rgb(247, 195, 35);
    } else if (s == 0) {
        stateText_->text = GetTranslationSafely("未解锁");
        stateText_->color = Rgb(204, 204, 204);
    }
}

// A click only sends the request. Nothing is marked as claimed here; the cell is redrawn when the
// server's reply reaches OnReceivePlayerLevelItem.
void PlayerLevelItem::OnIconClick() {
    const int lv = level();
    if (!UIUtils::Account().data().unopenPlayerLevelItemSet.contains(lv)) return;  // locked or claimed
    net::C2S_ReceivePlayerLevelItem m;
    m.uid = UIUtils::Account().userId();
    m.playerLevelId = lv;
    UIUtils::Account().net().SendMessage(m, false);
}

void PlayerLevelItem::OnIconDown() {
    const config::PlayerLevelConfigRow& row = *Rows().at(static_cast<std::size_t>(index));
    // The cell's left edge on the track plus the content's scroll position gives its place in the
    // view, which is compared with the resting place of a centred cell. An edge at 500 with the
    // content at -300 stands at 200; against an offset of 250 that is false, so the second
    // alignment is used.
    const bool right = panel_->ItemLeft(index) + panel_->ContentX() >= panel_->moveOffset();
    Popups::ShowTips(iconImage_->GetGameObject(), Tr<config::PlayerLevelConfig>(row.RewardIntroduceName_I2Localize),
                     Tr<config::PlayerLevelConfig>(row.RewardIntroduce_I2Localize),
                     TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp,
                     right ? TipsInit::Align::TipsRightAndTargetLeft : TipsInit::Align::TipsLeftAndTargetRight,
                     TipsCloseType::CustomClose);
}

// The tip was opened with CustomClose, and releasing the icon is what hides it.
void PlayerLevelItem::OnIconUp() { UINotificationUtil::HideNotification(UINotificationUtil::TipsNotificationPath); }

// ---- PlayerLevelNotification ----------------------------------------------------------------

void PlayerLevelNotification::Awake() {
    BaseUIPanel::Awake();
    bind::PlayerLevelNotification w;
    w.Bind(*this);
    scrollRect_ = &w.lScroll->GetGameObject();
    closeBtn_ = w.lClose;
    lineImageRect_ = w.lLine->GetComponent<engine::RectTransform>();
    curNumRect_ = w.lCur->GetComponent<engine::RectTransform>();
    curNumText_ = w.lCurText;
    engine::Popup& popup = social::PopupOf(*this);
    popup.SetData(this);
    core::Utils::SetScrollRectInUIElement(popup, *w.lScroll);
    content_ = &FindChild(*scrollRect_, "Content");
    itemTemplate_ = &FindChild(*content_, "Item");
    leftTemplate_ = &FindChild(*content_, "EmptyLeftItem");
    rightTemplate_ = &FindChild(*content_, "EmptyRightItem");
    // The templates stay inactive inside the content and serve only to be copied; ItemObject
    // activates each copy.
    for (engine::GameObject* t : {itemTemplate_.Get(), leftTemplate_.Get(), rightTemplate_.Get()}) t->SetActive(false);
    OnClick(*closeBtn_, [this] { social::PopupOf(*this).Hide(); });
    ListenReply(&PlayerLevelNotification::OnReceivePlayerLevelItem);
    playerLevelItemWidth_ = WidthOf(*itemTemplate_);
    edgeWidth_ = WidthOf(*leftTemplate_);
    curNumWidth_ = curNumRect_->sizeDelta.x;
    // This is the left edge at which an item rests near the middle of the view, so the item width
    // must be measured first. A view 1000 wide with items of 200 gives 500 - 100 - 31.8 = 368.2.
    moveOffset_ = 0.5f * WidthOf(*scrollRect_) - 0.5f * playerLevelItemWidth_ - 31.8f;
    // Both lists get their size once, from the row count at this moment, and are indexed by track
    // position. The two end slots of cells_ stay null.
    items_.resize(static_cast<std::size_t>(ItemCount()));
    cells_.resize(items_.size());
}

// With 11 rows there are 12 items: 0 is the empty left one, 1 to 10 are the cells of rows 1 to 10,
// and 11 is the empty right one.
int PlayerLevelNotification::ItemCount() const { return static_cast<int>(Rows().size()) + 1; }

float PlayerLevelNotification::ItemLeft(int index) const {
    // The left item starts at 0 and may differ in width from the cells. With an edge of 100 and
    // cells of 200, index 1 starts at 100 and index 3 at 100 + 2 * 200 = 500.
    if (index <= 0) return 0.0f;
    return edgeWidth_ + static_cast<float>(index - 1) * playerLevelItemWidth_;
}

// The track's stand-in for a recycling list: items are made from their template on first use,
// left to right, and kept.
engine::GameObject& PlayerLevelNotification::ItemObject(int index) {
    auto& slot = items_.at(static_cast<std::size_t>(index));
    if (!slot) {
        const int n = ItemCount() - 1;
        engine::GameObject& t = index == 0 ? *leftTemplate_ : index == n ? *rightTemplate_ : *itemTemplate_;
        engine::GameObject& copy = GetWorld().Instantiate(t, content_.Get());
        copy.SetActive(true);
        copy.GetTransform().SetLocalScale({1, 1, 1});
        if (auto* rect = copy.GetComponent<engine::RectTransform>()) {
            // Anchor and pivot both sit at the left middle, so anchoredPosition.x is the item's
            // left edge, the value that ItemLeft computes.
            rect->anchorMin = rect->anchorMax = {0.0f, 0.5f};
            rect->pivot = {0.0f, 0.5f};
            rect->anchoredPosition = {ItemLeft(index), 0.0f};
        }
        slot = engine::Ref<engine::GameObject>(&copy);
    }
    return *slot;
}

PlayerLevelItem* PlayerLevelNotification::CellAt(int index) {
    // The two ends have no cell object, but asking for them still creates their empty item, so the
    // track gets its margins. Indexes beyond the ends create nothing.
    if (index <= 0 || index >= ItemCount() - 1) {
        if (index == 0 || index == ItemCount() - 1) (void)ItemObject(index);
        return nullptr;
    }
    auto& cell = cells_.at(static_cast<std::size_t>(index));
    if (!cell) {
        cell = std::make_unique<PlayerLevelItem>();
        cell->Init(ItemObject(index), *this);
    }
    // UpdateView and the icon handlers find their row through this index, so it is set before the
    // cell is handed out.
    cell->index = index;
    return cell.get();
}

float PlayerLevelNotification::ContentX() const {
    const auto* rect = content_->GetComponent<engine::RectTransform>();
    return rect ? rect->anchoredPosition.x : 0.0f;
}

void PlayerLevelNotification::ScrollTo(int index, float offset) {
    // Moves the content so that the item's left edge lands on the offset: an edge at 500 with an
    // offset of 368.2 puts the content at -131.8. The value is not clamped here.
    if (auto* rect = content_->GetComponent<engine::RectTransform>()) rect->anchoredPosition.x = offset - ItemLeft(index);
}

void PlayerLevelNotification::UpdateView() {
    for (int i = 0; i < ItemCount(); ++i) {
        // Each cell is guarded on its own, so a level with broken table data is logged and the
        // remaining cells are still drawn.
        try {
            if (PlayerLevelItem* cell = CellAt(i)) cell->UpdateView();
        } catch (const std::exception& e) {
            engine::Logger::Error("PlayerLevelNotification: level " + std::to_string(Rows()[static_cast<std::size_t>(i)]->ID) +
                                  " cannot be shown: " + e.what());
        }
    }
    const int level = UIUtils::Account().data().certificateNum;
    curNumText_->text = std::to_string(level);
    const int step = Step();
    // One step of levels is as long as one cell. At level 25 with a step of 5 and cells of 200 the
    // line is 5 * 200 + 3.14 = 1003.14 long. A step of 0, from a table with fewer than two rows,
    // leaves just the 3.14.
    const float width = playerLevelItemWidth_ * (step > 0 ? static_cast<float>(level) / static_cast<float>(step) : 0.0f) + 3.14f;
    lineImageRect_->sizeDelta.x = width;
    // The level marker follows the end of the line, so it is placed from the width just computed.
    curNumRect_->anchoredPosition.x = width + lineImageRect_->anchoredPosition.x - 2.0f * curNumWidth_;
}

void PlayerLevelNotification::Show() {
    social::PopupOf(*this).Show();
    UpdateView();
    const player::UserData& data = UIUtils::Account().data();
    // The track opens at the first entry of the unclaimed set, or at the account's own level when
    // nothing waits to be claimed.
    const int interest = data.unopenPlayerLevelItemSet.empty() ? data.certificateNum : *data.unopenPlayerLevelItemSet.begin();
    const int step = Step();
    // Dividing by the step turns a level into a track index, which relies on evenly spaced rows:
    // with a step of 5, level 25 gives 5 and level 27 also rounds down to 5.
    moveIndex_ = step > 0 ? static_cast<int>(std::floor(static_cast<double>(interest) / step)) : 0;
    // A level past the last row would point beyond the track, so it stops at the empty right item.
    moveIndex_ = std::clamp(moveIndex_, 0, ItemCount() - 1);
    ScrollTo(moveIndex_, moveOffset_);
}

void PlayerLevelNotification::OnReceivePlayerLevelItem(const net::S2C_ReceivePlayerLevelItem& m) {
    // A refused claim leaves the cell as it was, still claimable.
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    for (auto& cell : cells_) {
        // Slots without a cell are skipped, and the match is by level, not by track index. The
        // redraw reads the state from the account data again, so the cell shows as claimed only if
        // the level has left the unclaimed set by now; this method does not remove it.
        if (cell && cell->gameObject().ActiveSelf() && cell->level() == m.playerLevelId) {
            cell->UpdateView();
            return;
        }
    }
}

}  // namespace ui
