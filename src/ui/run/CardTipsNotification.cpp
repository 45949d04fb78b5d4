/*
 * Builds the rows that show how far the player's equipment meets card combos, and presents them in
 * a list panel and in a tips popup around that panel. Init on a row's data compares one combo with
 * an equipment tally and writes one line per weapon, damage type and card; CardComboRows does this
 * for a card's combos and sorts them. CardTipsPanel owns these data objects and hands raw pointers
 * to the list widgets, which turn them into text, colour and row height. The popup's Show
 * overloads first place the bubble, then fill the panel, then call OnInAnimationsStart, which
 * measures the filled rows, so that order matters. Data objects come from a pool while a world
 * exists, so they are given back before a list is rebuilt and their fields are set again on reuse.
 */
#include "ui/run/CardTipsNotification.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "config/ConfigHelper.h"
#include "config/tables/WeaponConfig.h"
#include "core/appstate/SafeCSObjectPoolManager.h"
#include "core/text/StringFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Popup.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/CardComboLine.h"
#include "ui/bind/CardComboRow.h"
#include "ui/bind/CardTipsNotification.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/run/SimpleEquipmentManager.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui::run {

namespace {

using config::ConfigHelper;

std::string Owned() { return core::Format("<color=yellow>{0}</color>", ConfigHelper::ToI2Localize("已拥有括号")); }

// The looked-up row is dereferenced at once, so the id has to exist in the weapon table.
std::string WeaponName(const std::string& id) {
    return ConfigHelper::ToI2Localize(config::WeaponConfig::GetI2LocalizeTerm(config::WeaponConfig::Current().Get(id)->Name_I2Localize));
}

std::string CardName(const config::CardConfig::RowPtr& card) {
    return ConfigHelper::ToI2Localize(config::CardConfig::GetI2LocalizeTerm(card->Name_I2Localize));
}

// The local character's equipment, or an empty tally without one.
const battle::equipment::IEquipmentManager& LocalTally() {
    // The function returns a reference, so the fallback has to outlive the call; one static empty
    // tally serves callers whenever there is no local player, no holder or no equipment component.
    static const SimpleEquipmentManager none;
    const auto local = sim::TandemManager::LocalPlayer();
    battle::PropertyHolder* holder = local ? battle::PropertyManager::Instance().GetHolder(local->id) : nullptr;
    auto* equipment = holder ? holder->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
    if (equipment) return *equipment;
    return none;
}

// The scene's plain-object pools; without a world (plain tests) objects are made and dropped.
template <class T>
std::unique_ptr<T> Take() {
    if (engine::World::TryCurrent() == nullptr) return std::make_unique<T>();
    return core::SafeCSObjectPoolManager::Instance().Get<T>();
}
template <class T>
void GiveBack(std::vector<std::unique_ptr<T>>& list) {
    // Init refills the same vector right after calling this, so the list has to be empty on return
    // whichever branch ran. The world test has to match the one in Take, or an object could be
    // taken one way and given back the other.
    if (engine::World::TryCurrent() == nullptr) {
        list.clear();
        return;
    }
    core::SafeCSObjectPoolManager::Instance().ReturnList(list);
}

constexpr engine::Color kDim{191 / 255.0f, 182 / 255.0f, 165 / 255.0f, 1.0f};
// The same blue as the #43CFFF markup in NeedItemText (67, 207, 255), so a combo completed by the
// added card matches the line that card advances.
constexpr engine::Color kAllMetName{67 / 255.0f, 207 / 255.0f, 1.0f, 1.0f};

// A rectangle's authored height inside a parent of that height (stretched or not).
float AuthoredHeight(const engine::RectTransform& r, float parentHeight) {
    // Stretched anchors 0 to 1 with a sizeDelta of -40 in a parent 400 high give 1 * 400 - 40 =
    // 360. With equal anchors the first term is zero and sizeDelta.y is the height itself.
    return (r.anchorMax.y - r.anchorMin.y) * parentHeight + r.sizeDelta.y;
}

// What the content's vertical layout needs for its active rows.
float ContentHeight(engine::RectTransform& content) {
    const auto* layout = content.GetGameObject().GetComponent<engine::VerticalLayoutGroup>();
    if (layout != nullptr) return layout->PreferredLength(content);
    // Without a layout group the heights of the active children are summed, with no spacing or
    // padding, so inactive rows take no room.
    float h = 0.0f;
    for (std::size_t i = 0; i < content.GetGameObject().ChildCount(); ++i) {
        engine::GameObject& child = content.GetGameObject().Child(i);
        auto* r = child.GetComponent<engine::RectTransform>();
        if (child.ActiveSelf() && r != nullptr) h += r->sizeDelta.y;
    }
    return h;
}

// The bound widget's component, or a clear error naming the row.
template <class T>
T& WidgetAs(engine::GameObject& go, const char* who) {
    T* c = go.GetComponent<T>();
    if (c == nullptr) throw std::runtime_error(std::string(who) + ": no " + engine::UnqualifiedTypeName(typeid(T)) + " on " + go.Name());
    return *c;
}

}  // namespace

// Fills the row for one combo against the tally. addCardRow, when given, is a card the player does
// not hold yet and is counted as one extra copy. isEnd is not touched here: the caller sets it
// once the row's place in the list is known.
void CardComboUIData::Init(config::CardComboConfig::RowPtr row, const battle::equipment::IEquipmentManager& tally,
                           const config::CardConfig::RowPtr& addCardRow) {
    cardComboRow = std::move(row);
    const config::CardComboConfig::Row& r = *cardComboRow;
    // A row from the pool may still carry lines of an earlier use, and a row may be initialised
    // twice, so old lines go back before new ones are pushed.
    GiveBack(needItemDataList);
    isAlreadyHave = false;
    // Writes every field a line displays, because a pooled line can hold old values. Type 1 gets
    // the card icon and type 0 the weapon icon; the last argument is 2 for met, 1 for advanced by
    // the added card and 0 for unmet.
    const auto line = [this](int type, std::string name, int need, int suitable) {
        auto l = Take<NeedItemData>();
        l->type = type;
        l->itemName = std::move(name);
        l->needNum = need;
        l->isSuitable = suitable;
        needItemDataList.push_back(std::move(l));
    };
    const std::vector<std::string> weapons = r.WeaponConfig ? *r.WeaponConfig : std::vector<std::string>{};
    const std::vector<int> damageTypes = r.WeaponDamageType ? *r.WeaponDamageType : std::vector<int>{};
    const std::vector<std::string> cards = r.CardConfig ? *r.CardConfig : std::vector<std::string>{};
    // Num runs parallel to the combo's card list. Without the list the need is 0; a list shorter
    // than the cards makes at() throw instead of reading past the end.
    const auto need = [&r](std::size_t i) { return r.Num ? r.Num->at(i) : 0; };
    // An active combo shows each requirement as met without looking at the tally line by line. The
    // early return keeps kHave from being overwritten by the count below. isAlreadyHave is set
    // only when a card is being previewed, and that flag alone adds the owned suffix to the
    // combo's name.
    if (tally.HaveCardCombo(cardComboRow)) {
        suitableNum = kHave;
        isAlreadyHave = addCardRow != nullptr;
        for (const std::string& w : weapons) line(0, WeaponName(w), 1, 2);
        for (const int v : damageTypes) line(0, ConfigHelper::ToI2Localize("DamageType" + std::to_string(v)), 1, 2);
        for (std::size_t i = 0; i < cards.size(); ++i) line(1, CardName(config::CardConfig::Current().Get(cards[i])), need(i), 2);
        return;
    }
    suitableNum = 0;
    const auto weapon = tally.weaponRow();
    const auto damageSet = tally.weaponDamageTypeSet();
    for (const std::string& w : weapons) {
        // Rows are compared by pointer, so this holds only when the tally's weapon row comes from
        // the same loaded table. The null test keeps an unarmed player from matching a lookup that
        // also gave null.
        const bool held = weapon && weapon == config::WeaponConfig::Current().Get(w);
        line(0, WeaponName(w), 1, held ? 2 : 0);
    }
    for (const int v : damageTypes) {
        const bool has = weapon && damageSet && std::find(damageSet->begin(), damageSet->end(), v) != damageSet->end();
        line(0, ConfigHelper::ToI2Localize("DamageType" + std::to_string(v)), 1, has ? 2 : 0);
    }
    // The weapon and damage type condition is worth one point in total, however many weapon lines
    // were written above; the cards add the rest.
    if (battle::equipment::CardComboRules::CheckCardComboWeaponAndDamageType(r, tally)) suitableNum += 1;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const auto card = config::CardConfig::Current().Get(cards[i]);
        const int held = tally.GetCardNum(card);
        const bool added = addCardRow && card == addCardRow;
        // The count the player would have after taking the added card.
        const int a = added ? held + 1 : held;
        // Copies beyond the need do not count, so a surplus of one card cannot stand in for
        // another: with a need of 2, holding 5 still adds 2.
        suitableNum += std::min(a, need(i));
        // Tests the count before the addition first. With a need of 2, holding 0 or 1 and adding
        // one gives 1, even if the need is then still short; holding 2 already gives 2, since the
        // new copy changes nothing. Without an addition, holding 1 gives 0 and holding 2 gives 2.
        const int suitable = added && a - 1 < need(i) ? 1 : a < need(i) ? 0 : 2;
        line(1, CardName(card), need(i), suitable);
    }
    // Subtracting one leaves room for the weapon point: with NeedNum 3 the total has to reach 4,
    // for example three counted copies and the weapon condition. The count is then replaced by a
    // marker that CardComboItem::Update tests for its colours.
    if (suitableNum - 1 >= r.NeedNum) suitableNum = kAllMet;
}

// One row per combo the card belongs to, or an empty list when it has none. The caller owns the
// rows and gives them back through ReturnCardComboRows.
CardComboRowList CardComboRows(const config::CardConfig::RowPtr& card, const battle::equipment::IEquipmentManager& tally,
                               const config::CardConfig::RowPtr& addCardRow) {
    CardComboRowList rows;
    const auto resolved = OriginCard(card);
    // The added card is resolved like the shown one, because Init compares it by row pointer with
    // the cards the combo lists.
    const auto added = addCardRow ? OriginCard(addCardRow) : nullptr;
    const auto* combos = resolved ? ConfigHelper::GetCardComboRowList(resolved->ID) : nullptr;
    if (combos == nullptr) return rows;
    for (const auto& combo : *combos) {
        auto row = Take<CardComboUIData>();
        row->Init(combo, tally, added);
        // Cleared on every row because a pooled one may have been the last of an earlier list.
        row->isEnd = false;
        rows.push_back(std::move(row));
    }
    // Highest count first; the stable sort keeps combos with equal counts in table order, so the
    // list does not reshuffle between openings. The end mark has to wait for the sort, which
    // decides which row is last.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x->suitableNum > y->suitableNum; });
    if (!rows.empty()) rows.back()->isEnd = true;
    return rows;
}

// Gives back the lines of each row before the row itself, so that no row goes into the pool still
// holding them.
void ReturnCardComboRows(CardComboRowList& rows) {
    for (auto& row : rows) {
        if (row) GiveBack(row->needItemDataList);
    }
    GiveBack(rows);
}

// The markup colours only the name; the "*n" part takes the text widget's own colour, which
// GridItem::Update sets to white for states 1 and 2. State 0 has no markup, so the widget's dim
// colour covers the whole line.
std::string NeedItemText(const CardComboUIData::NeedItemData& line) {
    switch (line.isSuitable) {
        case 2: return core::Format("<color=yellow>{0}</color>*{1}", line.itemName, line.needNum) + Owned();
        case 1: return core::Format("<color=#43CFFF>{0}</color>*{1}", line.itemName, line.needNum);
        default: return core::Format("{0}*{1}", line.itemName, line.needNum);
    }
}

// ---------------- the combo list ----------------

void CardTipsPanel::CardComboItem::GridItem::Init(engine::GameObject& go) {
    // The line is copied into other templates under their own ids: bound as the shared slot.
    bind::CardComboLine w;
    w.Bind(go, "CardTipsPanel line");
    nameText = w.nameText;
    typeImage = w.typeImage;
}

void CardTipsPanel::CardComboItem::GridItem::Update(const std::any& objectData, int) {
    // any_cast needs the exact stored type, which is why CardComboItem::Update casts to a pointer
    // to const before storing; a plain pointer would throw here. The pointer is borrowed from the
    // row's data.
    const auto* line = std::any_cast<const CardComboUIData::NeedItemData*>(objectData);
    typeImage->sprite = SpriteManager::LoadSpriteForce(line->type == 1 ? "CommonUI/typeIconSmall_card" : "CommonUI/typeIconSmall_weapon");
    nameText->text = NeedItemText(*line);
    nameText->color = line->isSuitable == 0 ? kDim : engine::Color::White();
    // Both branches set the icon's state, so a widget that is refreshed with a met line loses the
    // grey of an earlier unmet one.
    if (line->isSuitable == 0) {
        core::Utils::SetUIGreySingle(typeImage->GetGameObject());
    } else {
        core::Utils::SetUINormalSingle(typeImage->GetGameObject());
    }
}

// Binds the row's widgets, sets the factory for its inner lines and records the template's
// authored sizes, from which Update works out every later layout.
void CardTipsPanel::CardComboItem::Init(engine::GameObject& go) {
    gameObject = &go;
    rect = &WidgetAs<engine::RectTransform>(go, "CardTipsPanel row");
    // The row is copied into other templates under their own ids: bound as the shared slot.
    bind::CardComboRow w;
    w.Bind(go, "CardTipsPanel row");
    nameText = w.nameText;
    contentText = w.contentText;
    contentTextRect = &contentText->Rect();
    gridRect = &WidgetAs<engine::RectTransform>(*w.grid, "CardTipsPanel row");
    lineImageRect = &WidgetAs<engine::RectTransform>(*w.line, "CardTipsPanel row");
    gridInit = &WidgetAs<GridLayoutGroupInit>(*w.grid, "CardTipsPanel row");
    gridInit->createItemInitFunc = [] { return std::make_unique<GridItem>(); };
    // A nonzero width means the base sizes have been taken. Update resizes these same rectangles,
    // so measuring again afterwards would take a grown row as the base and add the growth twice.
    if (baseItemObjSize.x != 0) return;
    baseItemObjSize = rect->sizeDelta;
    baseContentTextHeight = contentTextRect->sizeDelta.y;
    const auto* cells = w.grid->GetComponent<engine::GridLayoutGroup>();
    singleGridItemHeight = cells ? cells->cellSize.y : 0.0f;
    // Without a grid layout group the line height comes from the list's item template; if that is
    // missing too it stays 0 and lines add no height to the row.
    if (cells == nullptr && gridInit->itemObj) {
        if (const auto* cell = gridInit->itemObj->GetComponent<engine::RectTransform>()) singleGridItemHeight = cell->sizeDelta.y;
    }
    baseGridPos = gridRect->anchoredPosition;
    baseLineImagePos = lineImageRect->anchoredPosition;
    contentTextBaseWidth = contentTextRect->sizeDelta.x;
}

void CardTipsPanel::CardComboItem::Update(const std::any& objectData, int) {
    const auto* data = std::any_cast<const CardComboUIData*>(objectData);
    const config::CardComboConfig::Row& row = *data->cardComboRow;
    std::string name = ConfigHelper::ToI2Localize(config::CardComboConfig::GetI2LocalizeTerm(row.Name_I2Localize));
    if (data->isAlreadyHave) name += Owned();
    nameText->text = name;
    contentText->text = ConfigHelper::ToI2Localize(config::CardComboConfig::GetI2LocalizeTerm(row.Introduction_I2Localize));
    std::vector<std::any> lines;
    lines.reserve(data->needItemDataList.size());
    // The inner list gets raw pointers into needItemDataList, so these lines have to stay alive
    // for as long as the list may refresh from them.
    for (const auto& line : data->needItemDataList) lines.emplace_back(static_cast<const CardComboUIData::NeedItemData*>(line.get()));
    gridInit->dataArray = std::move(lines);
    gridInit->Refresh();
    // Three looks: an active combo is all white, one whose needs the count meets has a blue name
    // over white text, and anything else is dim.
    if (data->suitableNum == CardComboUIData::kHave) {
        contentText->color = nameText->color = engine::Color::White();
    } else if (data->suitableNum == CardComboUIData::kAllMet) {
        contentText->color = engine::Color::White();
        nameText->color = kAllMetName;
    } else {
        contentText->color = nameText->color = kDim;
    }
    // The template holds the introduction at its authored height and two lines.
    contentTextRect->sizeDelta.x = contentTextBaseWidth;
    // The base width is restored first because the preferred height depends on where the text
    // wraps.
    const float preferred = static_cast<float>(contentText->PreferredHeight());
    float extra = preferred - baseContentTextHeight;
    contentTextRect->sizeDelta = {contentTextBaseWidth, preferred};
    gridRect->anchoredPosition = {baseGridPos.x, baseGridPos.y - extra};
    // The template already has room for two lines, so only the difference counts. With a text 20
    // taller than authored and three lines of 30, extra is 20 + 30 * (3 - 2) = 50, the grid is 90
    // high, and the separator moves down and the row grows by 50. With one line the term is -30
    // and the row shrinks. The size is cast to int before subtracting because an unsigned size
    // below 2 would wrap around.
    extra += singleGridItemHeight * static_cast<float>(static_cast<int>(data->needItemDataList.size()) - 2);
    gridRect->sizeDelta.y = singleGridItemHeight * static_cast<float>(data->needItemDataList.size());
    lineImageRect->GetGameObject().SetActive(!data->isEnd);
    if (!data->isEnd) lineImageRect->anchoredPosition = {baseLineImagePos.x, baseLineImagePos.y - extra};
    rect->sizeDelta = {baseItemObjSize.x, baseItemObjSize.y + extra};
}

// Has to run before any Show, since the other methods use the pointers stored here without
// checking them. uiElement may be null, in which case the scroll view is not tied to a popup.
void CardTipsPanel::Init(engine::PopupElement* uiElement, engine::ScrollRect& scrollRect, engine::GameObject& cardComboObj) {
    cardScrollRect_ = &scrollRect;
    cardComboObj_ = &cardComboObj;
    cardComboRect_ = &WidgetAs<engine::RectTransform>(cardComboObj, "CardTipsPanel");
    if (uiElement != nullptr) core::Utils::SetScrollRectInUIElement(*uiElement, scrollRect);
    engine::RectTransform* content = scrollRect.content.Get();
    auto* grid = content ? content->GetGameObject().GetComponent<GridLayoutGroupInit>() : nullptr;
    if (grid == nullptr) throw std::invalid_argument("CardTipsPanel: the scroll view " + scrollRect.GetGameObject().Name() + " has no row list");
    gridLayoutGroupInit_ = grid;
    grid->createItemInitFunc = [] { return std::make_unique<CardComboItem>(); };
    // Taken before SetCardComboRectSize changes the area, and kept as the full size it starts from
    // each time. The scroll view's height is worked out from its anchors inside this area, so a
    // stretched view gives its real height and not just its sizeDelta.
    baseCardComboGroundSize_ = cardComboRect_->sizeDelta;
    baseScrollRectSizeY_ = AuthoredHeight(WidgetAs<engine::RectTransform>(scrollRect.GetGameObject(), "CardTipsPanel"),
                                          baseCardComboGroundSize_.y);
}

// Shows a card's combos against the local player's equipment, or hides the combo area when the
// card has none. The rows of the previous showing are then left in place until the next one that
// fills the list.
void CardTipsPanel::Show(const config::CardConfig::RowPtr& row, const config::CardConfig::RowPtr& addCardRow) {
    const auto resolved = OriginCard(row);
    if (!resolved || ConfigHelper::GetCardComboRowList(resolved->ID) == nullptr) {
        cardComboObj_->SetActive(false);
        return;
    }
    const battle::equipment::IEquipmentManager& tally = LocalTally();
    cardComboObj_->SetActive(true);
    // The list widgets still point at the old rows after this call, so Refresh has to follow
    // before anything makes them update again.
    ReturnCardComboRows(cardComboUIDataList_);
    cardComboUIDataList_ = CardComboRows(resolved, tally, addCardRow);
    Refresh();
}

void CardTipsPanel::Show(const config::CardComboConfig::RowPtr& row) { ShowOne(row, nullptr, LocalTally()); }

void CardTipsPanel::Show(const config::CardComboConfig::RowPtr& row, const config::CardConfig::RowPtr& addCardRow,
                         const battle::equipment::IEquipmentManager& tally) {
    ShowOne(row, addCardRow, tally);
}

void CardTipsPanel::Show(const config::CardComboConfig::RowPtr& row, const battle::equipment::IEquipmentManager& tally) {
    ShowOne(row, nullptr, tally);
}

// Shared end of the single-combo overloads. The row is checked before anything changes, so a null
// one throws and leaves the current showing as it was.
void CardTipsPanel::ShowOne(const config::CardComboConfig::RowPtr& row, const config::CardConfig::RowPtr& addCardRow,
                            const battle::equipment::IEquipmentManager& tally) {
    if (!row) throw std::invalid_argument("CardTipsPanel: no combo");
    cardComboObj_->SetActive(true);
    ReturnCardComboRows(cardComboUIDataList_);
    auto one = Take<CardComboUIData>();
    one->Init(row, tally, addCardRow);
    // The only row is also the last, so its separator is hidden.
    one->isEnd = true;
    cardComboUIDataList_.push_back(std::move(one));
    Refresh();
}

// Replaces the list's pointers with ones to the current rows, refreshes the widgets and scrolls
// back to the top. Needed after each change of cardComboUIDataList_.
void CardTipsPanel::Refresh() {
    std::vector<std::any> data;
    data.reserve(cardComboUIDataList_.size());
    for (const auto& row : cardComboUIDataList_) data.emplace_back(static_cast<const CardComboUIData*>(row.get()));
    gridLayoutGroupInit_->dataArray = std::move(data);
    gridLayoutGroupInit_->Refresh();
    ResetContentPos();
}

// Fits the area to its rows. With a scroll view 400 high in an area of 500, rows of 250 shrink the
// area by 150 to 350 and switch scrolling off; rows of 400 or more keep the full 500 and scroll.
// Each branch sets the scrolling flag, the bar and the size, so a short list after a long one
// leaves nothing behind.
void CardTipsPanel::SetCardComboRectSize() {
    engine::RectTransform& content = *cardScrollRect_->content;
    const float h = ContentHeight(content);
    content.sizeDelta.y = h;
    // The bar is found by its object name and may be absent, hence the null tests below.
    engine::GameObject* bar = cardScrollRect_->GetGameObject().Find("Scrollbar");
    if (h < baseScrollRectSizeY_) {
        cardScrollRect_->vertical = false;
        if (bar != nullptr) bar->SetActive(false);
        cardComboRect_->sizeDelta = {baseCardComboGroundSize_.x, baseCardComboGroundSize_.y - (baseScrollRectSizeY_ - h)};
    } else {
        cardScrollRect_->vertical = true;
        if (bar != nullptr) bar->SetActive(true);
        cardComboRect_->sizeDelta = baseCardComboGroundSize_;
    }
    if (engine::Canvas* canvas = engine::Canvas::Of(content.GetGameObject())) canvas->RebuildLayout();
}

// Takes the content's height again from the fresh rows and sets its offset to zero, so a new
// showing does not start at the scroll position of the last one.
void CardTipsPanel::ResetContentPos() {
    engine::RectTransform& content = *cardScrollRect_->content;
    content.sizeDelta.y = ContentHeight(content);
    content.anchoredPosition.y = 0;
    if (engine::Canvas* canvas = engine::Canvas::Of(content.GetGameObject())) canvas->RebuildLayout();
}

// ---------------- the popup ----------------

void CardTipsNotification::BindWidgets() {
    bind::CardTipsNotification w;
    w.Bind(*this);
    SetBubbleWidgets(*w.ctTitle, *w.ctTips, w.ctBg->Rect());
    cardScrollRect_ = w.ctScroll;
    cardComboObj_ = &w.ctCombo->GetGameObject();
    tipsObj_ = w.ctTipsObj;
}

void CardTipsNotification::Awake() {
    TipsNotification::Awake();
    // BindWidgets must have run by now: the scroll view and combo area it stores are dereferenced
    // here.
    cardTipsPanel_.Init(&notification(), *cardScrollRect_, *cardComboObj_);
    bgImage_ = bgRect().GetGameObject().GetComponent<engine::Image>();
}

void CardTipsNotification::CreateRectArray() {
    TipsNotification::CreateRectArray();
    // Entry 1 is the combo area's rectangle, written by Show and OnInAnimationsStart; without this
    // size those writes would be out of range.
    rectArray().resize(2);
}

// The combo area is fitted first because its size is read right after. With a description the size
// hook is left unset; without one the combo area supplies the size. The canvas is rebuilt before
// the area's position and rectangle are read for entry 1, so they come from the finished layout.
void CardTipsNotification::OnInAnimationsStart() {
    cardTipsPanel_.SetCardComboRectSize();
    engine::RectTransform& combo = cardTipsPanel_.cardComboRect();
    const bool described = tipsObj_->ActiveSelf();
    if (described) {
        hookTipsSizeDelta.x = kUnsetSize;
    } else {
        hookTipsSizeDelta = combo.sizeDelta;
    }
    TipsNotification::OnInAnimationsStart();
    if (engine::Canvas* canvas = engine::Canvas::Of(GetGameObject())) canvas->RebuildLayout();
    // Canvas units are this stand-in's world units: the area's laid-out rectangle as it is.
    rectArray()[1] = described ? engine::Rect{combo.Position().x, combo.Position().y, 0, 0} : combo.CanvasRect();
}

// Shows a card's name and introduction, with its combos beside them when it has some. A null card
// throws before any widget changes.
void CardTipsNotification::Show(engine::GameObject& uiCardObj, const config::CardConfig::RowPtr& row,
                                TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align) {
    if (!row) throw std::invalid_argument("CardTipsNotification: no card");
    // ShowCombo switches both of these off, so they are switched on again in case the popup last
    // showed a lone combo.
    tipsObj_->SetActive(true);
    if (bgImage_) bgImage_->SetEnabled(true);
    SetTips(uiCardObj, ConfigHelper::ToI2Localize(config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize)),
            ConfigHelper::ToI2Localize(config::CardConfig::GetI2LocalizeTerm(row->Introduction_I2Localize)), anchorPoint, align,
            TipsCloseType::ClickOutSideClose);
    const auto resolved = OriginCard(row);
    if (resolved && ConfigHelper::GetCardComboRowList(resolved->ID) != nullptr) {
        // Undoes the sideways shift that ShowCombo gives the area.
        cardTipsPanel_.cardComboRect().anchoredPosition = {0, 0};
    } else {
        rectArray()[1].width = rectArray()[1].height = 0;
    }
    // No added card: the lines show what the player has now, not a preview.
    cardTipsPanel_.Show(resolved, nullptr);
    // Called again here because the combo rows were filled only after SetTips; sizes measured
    // earlier would belong to the previous content.
    OnInAnimationsStart();
}

// Prepares the popup for a combo without a description: bubble and background off, and the area
// moved left by its full authored width, whatever it was last shrunk to. It does not fill or
// measure the list, so callers follow it with the panel's Show and OnInAnimationsStart.
void CardTipsNotification::ShowCombo(engine::GameObject& uiCardObj, TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align) {
    tipsObj_->SetActive(false);
    if (bgImage_) bgImage_->SetEnabled(false);
    SetTips(uiCardObj, "", "", anchorPoint, align, TipsCloseType::ClickOutSideClose);
    cardTipsPanel_.cardComboRect().anchoredPosition = {-cardTipsPanel_.baseCardComboGroundSize().x, 0};
}

void CardTipsNotification::Show(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row) {
    ShowCombo(uiCardObj, TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp, TipsInit::Align::TipsRightAndTargetMiddle);
    cardTipsPanel_.Show(row);
    OnInAnimationsStart();
}

void CardTipsNotification::Show(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
                                const config::CardConfig::RowPtr& addCardRow, const battle::equipment::IEquipmentManager& tally,
                                TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align) {
    ShowCombo(uiCardObj, anchorPoint, align);
    cardTipsPanel_.Show(row, addCardRow, tally);
    OnInAnimationsStart();
}

void CardTipsNotification::Show(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
                                const battle::equipment::IEquipmentManager& tally, TipsInit::TipsAndTargetAnchorPoint anchorPoint,
                                TipsInit::Align align) {
    ShowCombo(uiCardObj, anchorPoint, align);
    cardTipsPanel_.Show(row, tally);
    OnInAnimationsStart();
}

// Opens the tip towards the larger free side. On a screen 1080 high a target at 700 is in the
// upper half and gets the tip below it; one at 540 or lower gets it above. A target without a
// rectangle or canvas is treated as being in the lower half.
TipsInit::TipsAndTargetAnchorPoint AnchorByScreenHalf(const engine::GameObject& target) {
    const auto* rect = target.GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::Of(target);
    if (rect == nullptr || canvas == nullptr) return TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp;
    const bool upper = canvas->CanvasToScreen(rect->Position()).y > static_cast<float>(canvas->ScreenHeight()) * 0.5f;
    return upper ? TipsInit::TipsAndTargetAnchorPoint::TipsUpAndTargetDown : TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp;
}

namespace {

// The argument lists of the functions below match the popup's Show overloads. Forwarding keeps
// references as references, so the equipment tally is not copied on the way through here.
template <class... A>
void OpenCardTips(A&&... args) {
    UINotificationUtil::Open<CardTipsNotification>(UINotificationUtil::CardTipsNotification, std::forward<A>(args)...);
}

}  // namespace

void ShowCardTipsNotification(engine::GameObject& uiCardObj, const config::CardConfig::RowPtr& cardRow,
                              TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align) {
    OpenCardTips(uiCardObj, cardRow, anchorPoint, align);
}

void ShowCardTipsNotification(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& comboRow) {
    OpenCardTips(uiCardObj, comboRow);
}

// Previews a combo as if addCardRow had been taken, counted on the tally passed in and not on the
// local player's.
void ShowCardTipsNotification(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
                              const config::CardConfig::RowPtr& addCardRow, const battle::equipment::IEquipmentManager& equipmentManager,
                              TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align) {
    OpenCardTips(uiCardObj, row, addCardRow, equipmentManager, anchorPoint, align);
}

void ShowCardTipsNotification(engine::GameObject& uiCardObj, const config::CardComboConfig::RowPtr& row,
                              const battle::equipment::IEquipmentManager& equipmentManager,
                              TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align) {
    OpenCardTips(uiCardObj, row, equipmentManager, anchorPoint, align);
}

}  // namespace ui::run
