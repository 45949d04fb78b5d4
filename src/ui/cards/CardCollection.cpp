/*
 * Shows the player's card collection as a filtered, recycling grid, beside either the strip of
 * deck pages or the deck editor. The state that decides between them is editorIndex: -1 means
 * browsing, another value is the page being edited, and UpdateView redraws grid, background and
 * side part from it. Filter buttons change one index per group, and UpdateCardScrollView turns
 * those indexes into values and rebuilds curCardList_, which BindCell and the click handlers read.
 * ScrollPanel animates the strip and blocks clicks while entries move; its Scroll entries start an
 * edit or send wear and rename requests. The editor reaches back through the static host callbacks
 * set in LinkEditor.
 */
#include "ui/cards/CardCollection.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <stdexcept>

#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardTypeConfig.h"
#include "core/events/EventName.h"
#include "core/text/FilterSensitiveWords.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "net/NetSystemManager.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/PlayerNewCardPackageData.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewCardPackageNotification.h"
#include "ui/cards/CardCombination.h"
#include "ui/cards/CardDetailBox.h"
#include "ui/cards/DeckEditor.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/InputDialogs.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"

namespace ui::cards {

namespace {

namespace ev = core::EventName;

// The "no filter" value. It has to differ from -1, which the owned, upgrade and sort groups use as
// a real choice.
constexpr int kAny = -2;
// Positions of the groups in typeList_, in the order Awake fills it; the same numbers select the
// case in ChosenIndex, GroupValues and OnClickFilterButton.
constexpr int kHaveGroup = 3;
constexpr int kUpgradeGroup = 4;
constexpr int kSortGroup = 5;
constexpr int kMostNameUnits = 9;
constexpr const char* kSpriteOn = "SummonCardNotification/cardTypeSelectNewBox_btnOn";
constexpr const char* kSpriteOff = "SummonCardNotification/cardTypeSelectNewBox_btnOff";
constexpr engine::Color kLabelOn{113 / 255.0f, 58 / 255.0f, 25 / 255.0f, 1.0f};
constexpr engine::Color kLabelOff{254 / 255.0f, 213 / 255.0f, 180 / 255.0f, 1.0f};
constexpr const char* kNameRuleTerm = "名称规范正则";
constexpr const char* kInputPath = "Assets.Resources.Prefab.UI.Notification.BaseInputFieldConfirmNotification.prefab";

using core::Utils::GetTranslationSafely;
std::string Base(const std::string& key) { return UIUtils::FastGetBaseI2LocalizeConfigLocalize(key, 0); }

template <class T>
T& ComponentOf(engine::GameObject& go) {
    T* c = go.GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("NewCardPackageNotification: " + go.Name() + " lacks " + engine::UnqualifiedTypeName(typeid(T)));
    return *c;
}

player::PlayerNewCardPackageData& Cards() { return *UIUtils::Account().mutableData().newCardPackageData; }

void SetLook(engine::GameObject& go, bool dark) {
    if (dark) {
        core::Utils::SetDark(go);
    } else {
        core::Utils::SetDarkNormal(go);
    }
}

// Copies a page's card ids. A page without a list gives an empty vector, and a null entry becomes
// an empty string, so the size still counts it.
std::vector<std::string> PageCards(const net::NewCardPageData& page) {
    std::vector<std::string> out;
    if (!page.newCardPackageConfig) return out;
    for (const auto& c : *page.newCardPackageConfig) out.push_back(c.value_or(""));
    return out;
}

// Length in UTF-16 units, not bytes or visible characters: a common Chinese character is three
// bytes in UTF-8 but counts 1, while an emoji beyond the basic plane counts 2.
std::size_t Utf16Units(const std::string& text) { return static_cast<std::size_t>(icu::UnicodeString::fromUTF8(text).length()); }

}  // namespace

// One filter group of the filter popup and its buttons.
struct NewCardPackageNotification::GroupView {
    // One entry per group, kept for the life of the panel. The position of a button in btnItemList
    // is the filter index it selects, so the list may only grow at its end.
    engine::Ref<engine::GameObject> game;
    engine::Ref<engine::Text> typeTxt;
    engine::Ref<engine::GameObject> btnItem;
    std::vector<engine::Ref<engine::GameObject>> btnItemList;
};

// Defined here because GroupView is complete only in this file, and destroying the owned views
// needs the full type.
NewCardPackageNotification::NewCardPackageNotification() = default;
NewCardPackageNotification::~NewCardPackageNotification() = default;

// True when the next level exists and the account can pay for it. The price list is indexed by the
// level to be reached: at level 1 the check reads entry 2. A card not owned has level -1 and so is
// checked against entry 0. A missing row, a missing or too short price list, or the top level all
// give false.
bool NewCardPackageNotification::CanLevelUp(const std::string& cardId) {
    const auto row = config::NewCardPackageConfig::Current().TryGet(cardId);
    if (!row) return false;
    const int level = Cards().GetCardLevel(cardId);
    const auto& prices = row->LevelUpNeedMaterialNum;
    const int next = level + 1;
    if (level >= row->Level || !prices || next < 0 || static_cast<std::size_t>(next) >= prices->size()) return false;
    return UIUtils::Account().GetMoneyNum(row->MaterialConfig) >= (*prices)[static_cast<std::size_t>(next)];
}

void NewCardPackageNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewCardPackageNotification w;
    w.Bind(*this);
    cardScrollRect_ = w.mCardScroll.Get();
    sortBtn_ = w.mSort.Get();
    myPageObj_ = w.mMyPage.Get();
    editorModeObj_ = w.mEditor.Get();
    maskWhenDragObj_ = &w.mMask->GetGameObject();
    tempObj_ = w.mTemp.Get();
    closeBtn_ = w.mClose.Get();
    ruleBtn_ = w.mRule.Get();
    collectionSlider_ = w.mCollectionSlider.Get();
    collectionText_ = w.mCollectionText.Get();
    starSlider_ = w.mStarSlider.Get();
    starText_ = w.mStarText.Get();
    combinationBtn_ = w.mCombination.Get();
    selectCardObj_ = &w.mSelectCard->GetGameObject();
    typeItem_ = w.mTypeItem.Get();
    resetBtn_ = w.mReset.Get();
    bgImg_ = w.mBg.Get();
    selectCloseBtn_ = engine::Ref<engine::Button>(&ComponentOf<engine::Button>(ui::FindChild("NewCardPackageNotification", *selectCardObj_, "SelectCloseBtn")));
    typeItem_->SetActive(false);
    if (auto* popup = GetComponent<engine::Popup>()) {
        popup->SetData(this);
        core::Utils::SetScrollRectInUIElement(*popup, *cardScrollRect_);
    }

    // Collected in the same row order as the type labels below, so a button's index finds the
    // matching type ID.
    for (const auto& row : config::NewCardTypeConfig::Current().rowList()) cardTypeValueList_.push_back(row->ID);
    // The labels are filled only while typeList_ is empty. Each group's label list must stay
    // parallel to GroupValues: the index of a pressed button is looked up there. The title serves
    // as the map key, so the six titles have to differ, or one group would overwrite another's
    // labels.
    if (typeList_.empty()) {
        const auto row = config::BaseI2LocalizeConfig::Current().Get("CardFilterType");
        if (!row->value1_I2Localize || row->value1_I2Localize->size() < kGroups) {
            throw std::runtime_error("NewCardPackageNotification: CardFilterType holds fewer than six group titles");
        }
        typeList_.assign(row->value1_I2Localize->begin(), row->value1_I2Localize->begin() + kGroups);
        std::vector<std::string> types = {"AllCardType"};
        for (const auto& t : config::NewCardTypeConfig::Current().rowList()) types.push_back(t->Name_I2Localize);
        filterDic_[typeList_[0]] = types;
        filterDic_[typeList_[1]] = {"AllRarity", "Rarity0", "Rarity1", "Rarity2", "Rarity3"};
        filterDic_[typeList_[2]] = {"AllCardLevel", "CardLevel0", "CardLevel1", "CardLevel2", "CardLevel3"};
        filterDic_[typeList_[3]] = {"AllCard", "Have", "DontHave"};
        filterDic_[typeList_[4]] = {"AllCardType", "AscendingStar", "NoAscendingStar"};
        filterDic_[typeList_[5]] = {"SortingUp", "SortingDown"};
    }
    // Index 1 of the sort group is "SortingDown", value -1 in GroupValues; the other groups start
    // at index 0, which means no filter.
    compareNum_ = 1;
    // The filter popup stays active and is hidden by zero scale; OnClickSort and
    // OnClickSelectClose only animate that scale.
    selectCardObj_->GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});

    if (!cardScrollRect_->content) throw std::runtime_error("NewCardPackageNotification: the card grid has no content");
    engine::GameObject& cell = ui::FindChild("NewCardPackageNotification", cardScrollRect_->content->GetGameObject(), "CardItem");
    // The cell under the content is only the template to copy, so it must not show as a card
    // itself.
    cell.SetActive(false);
    auto& list = cardScrollRect_->GetGameObject().AddComponent<engine::RecyclingList>();
    list.content = engine::Ref<engine::RectTransform>(cardScrollRect_->content.Get());
    list.cellTemplate = engine::Ref<engine::GameObject>(&cell);
    list.columns = kColumns;
    list.cellSize = {190.0f, 253.0f};
    grid_ = engine::Ref<engine::RecyclingList>(&list);
    grid_->onBindCell = WhileAlive([this](engine::GameObject& c, int index) { BindCell(c, index); });

    const auto wire = [this](engine::Button& b, void (NewCardPackageNotification::*action)()) { OnClick(b, action); };
    wire(*closeBtn_, &NewCardPackageNotification::OnClickClose);
    wire(*sortBtn_, &NewCardPackageNotification::OnClickSort);
    wire(*selectCloseBtn_, &NewCardPackageNotification::OnClickSelectClose);
    wire(*resetBtn_, &NewCardPackageNotification::OnClickReset);
    ruleBtn_->onClick.Connect([] { Popups::ShowCommonRuleNotification("NewCardPackageNotification"); });
    combinationBtn_->onClick.Connect([] { UINotificationUtil::ShowNewCombinationDrawingNotification(); });
    scrollPanel_ = engine::Ref<ScrollPanel>(myPageObj_->GetComponent<ScrollPanel>());
    LinkEditor();
    // A store update redraws both the view and the totals, since UpdateView alone leaves the
    // collection and star counters untouched.
    AddListener(ev::UserDataEvent::OnNewPackageAllPanelUpdate, [this](const core::EventArgs&) {
        UpdateView();
        UpdateCounters();
    });
}

// Connects the editor tab, the first child of the editor object, with this panel. The tab may be
// absent, so editorSubPanel_ is tested before use. The host is static, so linking another panel
// replaces these callbacks.
void NewCardPackageNotification::LinkEditor() {
    auto* tab = editorModeObj_->ChildCount() > 0 ? editorModeObj_->Child(0).GetComponent<NewCardPackageEditorSubPanel>() : nullptr;
    editorSubPanel_ = engine::Ref<NewCardPackageEditorSubPanel>(tab);
    auto& host = NewCardPackageEditorSubPanel::host;
    // The fallback of -1 is the same value as "no edit in progress".
    host.editorIndex = WhileAliveOr(-1, [this] { return editorIndex; });
    // The index is cleared first because UpdateView reads it to decide which side to show. The
    // animation flag is set before the strip is made active again, so that ScrollPanel::OnShow
    // finds it and fades the strip in.
    host.endEditing = WhileAlive([this] {
        editorIndex = -1;
        if (scrollPanel_) scrollPanel_->isShowAnimation = true;
        UpdateView();
    });
    host.updateCardScrollView = WhileAlive([this] { UpdateCardScrollView(); });
    host.curScrollRect = WhileAliveOr(static_cast<engine::RectTransform*>(nullptr), [this]() -> engine::RectTransform* {
        engine::GameObject* open = scrollPanel_ ? scrollPanel_->GetCurScrollRect() : nullptr;
        return open ? open->GetComponent<engine::RectTransform>() : nullptr;
    });
    // A deck card's picture opens the detail box as a collection card does.
    host.showNewCardBox = [](const std::string& id, int index, const std::vector<std::string>& cards) {
        if (hooks.showCardBox) hooks.showCardBox(id, index, cards);
        else ShowNewCardBoxNotification(id, index, cards);
    };
}

// The deck being edited, as a copy: from the hook if one is set, else from the editor tab, else
// empty. Callers may therefore keep it while EditorAdd changes the real list.
std::vector<std::string> NewCardPackageNotification::EditorCards() const {
    if (hooks.editorCardList) return hooks.editorCardList();
    return editorSubPanel_ ? editorSubPanel_->cardList : std::vector<std::string>{};
}

void NewCardPackageNotification::EditorAdd(const std::string& id) {
    if (hooks.editorAddCard) {
        hooks.editorAddCard(id);
        return;
    }
    // The guide's additions: no exclusion test (the game server checks the page when it is sent).
    if (!editorSubPanel_) return;
    editorSubPanel_->cardList.push_back(id);
    editorSubPanel_->UpdateView();
}

// The popup is shown only if it is not visible yet, so calling this on an open panel just
// refreshes it.
void NewCardPackageNotification::Show() {
    if (auto* popup = GetComponent<engine::Popup>(); popup != nullptr && !popup->IsVisible()) popup->Show();
    UpdateView();
}

void NewCardPackageNotification::OnShow() {
    BaseUIPanel::OnShow();
    UpdateCounters();
}

void NewCardPackageNotification::OnHide() {
    // An edit in progress is dropped unsent; the strip comes back at the next opening.
    editorIndex = -1;
    editorModeObj_->SetActive(false);
    myPageObj_->SetActive(false);
    // Drops a fade that was requested but not yet played, so it cannot start at a later opening.
    if (scrollPanel_) scrollPanel_->isShowAnimation = false;
}

void NewCardPackageNotification::UpdateByReconnect() { UpdateView(); }

// Redraws everything that depends on editorIndex, so the index has to be set before the call. The
// grid is rebuilt in both modes because an edit changes the owned filter, the deck hooks and which
// cards can be dragged.
void NewCardPackageNotification::UpdateView() {
    const bool editing = editorIndex != -1;
    editorModeObj_->SetActive(editing);
    bgImg_->sprite = SpriteManager::LoadSpriteForce(editing ? "SummonCardNotification/newBigRightBGSecond"
                                                            : "SummonCardNotification/newBigRightBG");
    UpdateCardScrollView();
    myPageObj_->SetActive(!editing);
    if (!editing && scrollPanel_) scrollPanel_->UpdateView();
}

// Starts from the full card list each time, without the hidden card, and narrows it by the chosen
// filters; nothing carries over from the previous result. The deck is read into cardsName_ before
// the cells are refreshed, because BindCell marks deck cards from it.
void NewCardPackageNotification::UpdateCardScrollView(bool) {
    std::vector<std::string> list = player::PlayerNewCardPackageData::GetAllCardList();
    std::erase(list, std::string(kHiddenCard));
    cardsName_.clear();
    const bool editing = editorIndex != -1;
    if (editing) cardsName_ = EditorCards();
    // Translates a group's button index into its filter value, for example group 1 (rarity) with
    // index 3 into 2. The range is kept by OnClickFilterButton; an index outside it would throw
    // here.
    const auto value = [this](int group) { return GroupValues(group).at(static_cast<std::size_t>(ChosenIndex(group))); };
    // While a deck is edited the owned filter is forced to 0, the "Have" value, whatever was
    // chosen before. The stored choice is left alone and applies again after the edit.
    Cards().SortCardList(list, value(0), value(1), value(2), editing ? 0 : value(kHaveGroup), value(kSortGroup), kAny);
    const int upgrade = value(kUpgradeGroup);
    if (upgrade != kAny) {
        // With value 1 the cards that cannot be levelled up are removed, with -1 those that can.
        // This runs after SortCardList and keeps its order.
        std::erase_if(list, [upgrade](const std::string& id) { return CanLevelUp(id) != (upgrade == 1); });
    }
    curCardList_ = std::move(list);
    // The count is set before scrolling and refreshing, so that the cells bind against the new
    // list; the view returns to the top on each rebuild.
    grid_->SetItemCount(static_cast<int>(curCardList_.size()));
    grid_->ScrollToItem(0);
    grid_->RefreshCells();
}

// Fills a recycled cell for one list position. The same cell object is bound to other cards later,
// so each part that depends on the card is set anew, including the switched-off states and the
// handlers.
void NewCardPackageNotification::BindCell(engine::GameObject& cell, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= curCardList_.size()) return;
    const std::string& id = curCardList_[static_cast<std::size_t>(index)];
    const auto row = config::CardConfig::Current().Get(id);
    const auto packageRow = config::NewCardPackageConfig::Current().Get(id);
    auto& icon = ComponentOf<engine::Image>(ui::FindChild("NewCardPackageNotification", cell, "cardbg/CardIcon"));
    UIUtils::SetNewCardPackage(id, icon, ComponentOf<engine::Image>(ui::FindChild("NewCardPackageNotification", cell, "cardbg/CardType")),
                               ComponentOf<engine::Image>(ui::FindChild("NewCardPackageNotification", cell, "cardbg/CardRarity")),
                               ComponentOf<engine::Text>(ui::FindChild("NewCardPackageNotification", cell, "cardbg/NameText")), ui::FindChild("NewCardPackageNotification", cell, "cardbg/LevelParent"), -1);
    // Collection cards glow from rarity 2, the others from rarity 3.
    engine::GameObject& effect = ui::FindChild("NewCardPackageNotification", cell, "cardbg/CardEffect");
    effect.SetActive(packageRow->Rarity >= 2 && (row->IsCollect || packageRow->Rarity > 2));
    ui::FindChild("NewCardPackageNotification", cell, "cardbg/RisingStar").SetActive(CanLevelUp(id));
    // Level -1 means not owned; level 0 is an owned card without stars. Only the first is darkened
    // and locked.
    const bool owned = Cards().GetCardLevel(id) != -1;
    SetLook(icon.GetGameObject(), !owned);
    ui::FindChild("NewCardPackageNotification", cell, "cardbg/Lock").SetActive(!owned);
    const bool inDeck = std::find(cardsName_.begin(), cardsName_.end(), id) != cardsName_.end();
    ui::FindChild("NewCardPackageNotification", cell, "cardbg/Hook").SetActive(inDeck);
    ComponentOf<engine::Text>(ui::FindChild("NewCardPackageNotification", cell, "cardbg/CardExplan")).text =
        GetTranslationSafely(config::NewCardPackageConfig::GetI2LocalizeTerm(packageRow->CardExplanation_I2Localize));
    // Only a card not yet in the edited deck can be dragged into it.
    if (auto* drag = ui::FindChild("NewCardPackageNotification", cell, "cardbg").GetComponent<UIDragItem>()) {
        drag->SetEnabled(editorIndex != -1 && !inDeck);
        // The drag handlers hold their own references instead of the panel and test each before
        // use, because a drag can reach them after one of the objects is gone.
        engine::Ref<engine::GameObject> mask = maskWhenDragObj_;
        engine::Ref<NewCardPackageEditorSubPanel> editor = editorSubPanel_;
        engine::Ref<engine::ScrollRect> grid = cardScrollRect_;
        engine::Ref<engine::GameObject> card(&ui::FindChild("NewCardPackageNotification", cell, "cardbg"));
        engine::Ref<engine::GameObject> home(&cell);
        // Shared by the begin and end handlers: each lambda copies the pointer, so the sibling
        // index written at the start is seen at the end.
        auto place = std::make_shared<int>(0);
        // The dragged card rides above the grid (under the scroll view's parent, on top of its
        // siblings) so that neither the grid's mask nor its later cells hide it.
        drag->onBeginDrag = [mask, editor, grid, card, place](engine::Vector2) {
            if (mask) mask->SetActive(true);
            if (grid) {
                // The scroll view is switched off for the drag, so the grid does not scroll along
                // with the card; the end handler switches it on again.
                grid->SetEnabled(false);
                if (card && grid->GetGameObject().Parent()) {
                    *place = card->SiblingIndex();
                    card->SetParent(grid->GetGameObject().Parent(), true);
                    card->SetAsLastSibling();
                }
            }
            if (editor && editor->cardPutInLightImage()) editor->cardPutInLightImage()->GetGameObject().SetActive(true);
        };
        drag->onDrag = [editor](engine::Vector2 p) {
            if (hooks.editorDragStep) hooks.editorDragStep(p);
            else if (editor) editor->UpdateCardPutInLightImage(p, true);
        };
        // The card goes back into its cell before the drop is passed on: the editor can ask for a
        // grid refresh, and BindCell looks for "cardbg" under the cell. The id is captured by
        // value, as the cell may by then stand for another card.
        drag->onEndDrag = [mask, editor, grid, card, home, place, id](engine::Vector2 p) {
            if (mask) mask->SetActive(false);
            if (grid) grid->SetEnabled(true);
            if (card && home && card->Parent() != home.Get()) {
                card->SetParent(home.Get(), true);
                card->SetSiblingIndex(*place);
            }
            if (hooks.editorDragEnd) hooks.editorDragEnd(p, id);
            else if (editor) editor->OnNewCardPackageCardItemEndDrag(p, id);
            if (editor && editor->cardPutInLightImage()) editor->cardPutInLightImage()->GetGameObject().SetActive(false);
        };
    }
    auto& button = ComponentOf<engine::Button>(ui::FindChild("NewCardPackageNotification", cell, "cardbg"));
    // Without the clear, a recycled cell would keep the handlers of the cards it showed earlier
    // and one click would open several boxes.
    button.onClick.Clear();
    OnClick(button, [this, id] { OnCardClick(id); });
}

void NewCardPackageNotification::OnCardClick(const std::string& cardId) {
    // The position is searched at click time, not stored at binding, because the list may have
    // been filtered or sorted since. The detail box gets that position together with the list it
    // belongs to; a card no longer listed opens nothing.
    const auto it = std::find(curCardList_.begin(), curCardList_.end(), cardId);
    if (it == curCardList_.end()) return;
    const int index = static_cast<int>(it - curCardList_.begin());
    if (hooks.showCardBox) hooks.showCardBox(cardId, index, curCardList_);
    else ShowNewCardBoxNotification(cardId, index, curCardList_);
}

void NewCardPackageNotification::OnClickCardItem() {
    if (!curCardList_.empty()) OnCardClick(curCardList_.front());
}

void NewCardPackageNotification::GetShowCard() {
    // The guide's fixed count, not the configured page size; the game server checks the page.
    constexpr std::size_t kGuideMost = 15;
    if (EditorCards().size() >= kGuideMost) {
        Popups::ShowToast(Base("NumOverflow"));
        return;
    }
    // Runs over a copy, since UpdateCardScrollView replaces curCardList_ inside the loop. The deck
    // is read again each round to see the cards just added: a deck of 13 takes the first two
    // listed cards it lacks, after which the remaining rounds only skip.
    for (const std::string& id : std::vector<std::string>(curCardList_)) {
        const std::vector<std::string> deck = EditorCards();
        if (std::find(deck.begin(), deck.end(), id) != deck.end() || deck.size() >= kGuideMost) continue;
        EditorAdd(id);
        UpdateCardScrollView();
    }
}

void NewCardPackageNotification::OnClickClose() {
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

// Counts over the whole collection, independent of the filters. Collection cards and ids without a
// config row are left out of both sides of the fractions. With 100 counted cards, 40 owned and 30
// levels among them, the texts read "40/100" and "30/300" and the sliders stand at 0.4 and 0.1.
void NewCardPackageNotification::UpdateCounters() {
    std::vector<std::string> list = player::PlayerNewCardPackageData::GetAllCardList();
    std::erase(list, std::string(kHiddenCard));
    int counted = 0, owned = 0, levels = 0;
    for (const std::string& id : list) {
        const auto row = config::CardConfig::Current().TryGet(id);
        if (!row || row->IsCollect) continue;
        ++counted;
        const int level = Cards().GetCardLevel(id);
        if (level != -1) {
            ++owned;
            // A level of 0 makes the card count as owned but adds no star.
            levels += std::max(level, 0);
        }
    }
    collection_ = {owned, counted};
    stars_ = {levels, counted * 3};
    // With no counted card the slider is set to 0 instead of dividing by zero.
    collectionSlider_->SetValue(counted == 0 ? 0.0f : static_cast<float>(owned) / static_cast<float>(counted));
    starSlider_->SetValue(counted == 0 ? 0.0f : static_cast<float>(levels) / static_cast<float>(counted * 3));
    collectionText_->text = std::to_string(owned) + "/" + std::to_string(counted);
    starText_->text = std::to_string(levels) + "/" + std::to_string(counted * 3);
}

int NewCardPackageNotification::ChosenIndex(int group) const {
    switch (group) {
        case 0: return curTypeIndex_;
        case 1: return curRarityIndex_;
        case 2: return curLevelIndex_;
        case 3: return curHaveIndex_;
        case 4: return curUpgradeIndex_;
        default: return compareNum_;
    }
}

// The values behind each group's buttons, in button order. Position 0 is "no filter" except in the
// sort group, which has just the two directions. Adding or moving a value means doing the same to
// the labels in Awake.
std::vector<int> NewCardPackageNotification::GroupValues(int group) const {
    switch (group) {
        case 0: {
            std::vector<int> v = {kAny};
            v.insert(v.end(), cardTypeValueList_.begin(), cardTypeValueList_.end());
            return v;
        }
        case 1:
        case 2: return {kAny, 0, 1, 2, 3};
        case 3: return {kAny, 0, -1};
        case 4: return {kAny, 1, -1};
        default: return {1, -1};
    }
}

std::vector<std::string> NewCardPackageNotification::GroupLabels(int group) const {
    return filterDic_.at(typeList_.at(static_cast<std::size_t>(group)));
}

// Toggles the filter popup: isSelectClick_ is true while it is open or opening. The groups are
// built before the scale starts, so the popup grows with current labels and the highlight matching
// the present mode.
void NewCardPackageNotification::OnClickSort() {
    auto& tf = selectCardObj_->GetTransform();
    engine::Ref<engine::GameObject> target = selectCardObj_;
    const float end = isSelectClick_ ? 0.0f : 1.0f;
    if (!isSelectClick_) BuildFilterGroups();
    engine::Tweens::Scale(tf, {end, end, 1.0f}, 0.5f);
    isSelectClick_ = !isSelectClick_;
}

void NewCardPackageNotification::OnClickSelectClose() {
    engine::Tweens::Scale(selectCardObj_->GetTransform(), {0.0f, 0.0f, 1.0f}, 0.5f);
    // Set rather than toggled, so the next press of the sort button opens the popup again.
    isSelectClick_ = false;
}

// Returns to the state Awake sets up: the five filters at index 0 and the sort at index 1. It
// works before the popup was ever opened, since HighlightGroups only walks the groups already
// built.
void NewCardPackageNotification::OnClickReset() {
    curTypeIndex_ = curRarityIndex_ = curLevelIndex_ = curHaveIndex_ = curUpgradeIndex_ = 0;
    compareNum_ = 1;
    HighlightGroups();
    UpdateCardScrollView();
}

void NewCardPackageNotification::OnClickFilterButton(int group, int index) {
    // The chosen indexes are used unchecked later, so a bad group or index has to be refused here.
    if (group < 0 || group >= kGroups || index < 0 || static_cast<std::size_t>(index) >= GroupValues(group).size()) return;
    // The owned filter is fixed during an edit; a choice made now would have no effect until the
    // edit ends and then change the grid unexpectedly.
    if (group == kHaveGroup && editorIndex != -1) return;
    switch (group) {
        case 0: curTypeIndex_ = index; break;
        case 1: curRarityIndex_ = index; break;
        case 2: curLevelIndex_ = index; break;
        case 3: curHaveIndex_ = index; break;
        case 4: curUpgradeIndex_ = index; break;
        default: compareNum_ = index; break;
    }
    HighlightGroups();
    UpdateCardScrollView();
}

// Creates the rows and buttons on first need and reuses them at later openings, where only texts
// and visibility are set again. The button handler is connected in the creation branch alone;
// connecting it on each opening would run the filter several times per press.
void NewCardPackageNotification::BuildFilterGroups() {
    engine::GameObject* parent = typeItem_->GetTransform().Parent() ? &typeItem_->GetTransform().Parent()->GetGameObject() : nullptr;
    for (int g = 0; g < kGroups; ++g) {
        if (static_cast<std::size_t>(g) >= groupViews_.size()) {
            auto view = std::make_unique<GroupView>();
            engine::GameObject& go = GetWorld().Instantiate(*typeItem_, parent);
            go.SetName("TypeItem" + std::to_string(g));
            view->game = engine::Ref<engine::GameObject>(&go);
            view->typeTxt = engine::Ref<engine::Text>(&ComponentOf<engine::Text>(ui::FindChild("NewCardPackageNotification", go, "TypeTxt")));
            view->btnItem = engine::Ref<engine::GameObject>(&ui::FindChild("NewCardPackageNotification", go, "Btns/BtnItem"));
            view->btnItem->SetActive(false);
            groupViews_.push_back(std::move(view));
        }
        GroupView& view = *groupViews_[static_cast<std::size_t>(g)];
        view.game->SetActive(true);
        view.typeTxt->text = GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(typeList_[static_cast<std::size_t>(g)]));
        const std::vector<std::string> labels = GroupLabels(g);
        for (std::size_t b = 0; b < labels.size(); ++b) {
            if (b >= view.btnItemList.size()) {
                engine::GameObject& btn = GetWorld().Instantiate(*view.btnItem, &view.btnItem->GetTransform().Parent()->GetGameObject());
                btn.SetName("BtnItem" + std::to_string(b));
                // Copies for the handler: the loop variables have moved on by the time the button
                // is pressed.
                const int group = g, index = static_cast<int>(b);
                OnClick(ComponentOf<engine::Button>(btn), [this, group, index] { OnClickFilterButton(group, index); });
                view.btnItemList.emplace_back(&btn);
            }
            engine::GameObject& btn = *view.btnItemList[b];
            btn.SetActive(true);
            std::string label;
            // The labels come from three places: type names from the card type table, the two
            // upgrade choices from the plain translation, and the rest from the base text table.
            // The first button of the type and upgrade groups is the shared "AllCardType" entry,
            // hence the b > 0 tests.
            if (g == 0 && b > 0) {
                label = GetTranslationSafely(config::NewCardTypeConfig::GetI2LocalizeTerm(labels[b]));
            } else if (g == kUpgradeGroup && b > 0) {
                label = GetTranslationSafely(labels[b]);
            } else {
                label = Base(labels[b]);
            }
            ComponentOf<engine::Text>(ui::FindChild("NewCardPackageNotification", btn, "NameTxt")).text = label;
        }
        // Buttons beyond the present label count are hidden, not removed, so the positions of the
        // others stay the same.
        for (std::size_t b = labels.size(); b < view.btnItemList.size(); ++b) view.btnItemList[b]->SetActive(false);
    }
    HighlightGroups();
}

void NewCardPackageNotification::HighlightGroups() {
    const bool editing = editorIndex != -1;
    for (std::size_t g = 0; g < groupViews_.size(); ++g) {
        const int group = static_cast<int>(g);
        // During an edit the owned group shows index 1, "Have", to match the value
        // UpdateCardScrollView forces, instead of the stored choice.
        const int chosen = group == kHaveGroup && editing ? 1 : ChosenIndex(group);
        for (std::size_t b = 0; b < groupViews_[g]->btnItemList.size(); ++b) {
            engine::GameObject& btn = *groupViews_[g]->btnItemList[b];
            const bool on = static_cast<int>(b) == chosen;
            ComponentOf<engine::Image>(btn).sprite = SpriteManager::LoadSpriteForce(on ? kSpriteOn : kSpriteOff);
            ComponentOf<engine::Text>(ui::FindChild("NewCardPackageNotification", btn, "NameTxt")).color = on ? kLabelOn : kLabelOff;
            if (group == kHaveGroup) {
                // The owned group is darkened and cannot be pressed during an edit. Both states
                // are written on each pass, since the same buttons are used again after the edit
                // ends.
                if (editing) {
                    core::Utils::SetDarkAuto(btn, 0.7f);
                } else {
                    core::Utils::SetDarkNormal(btn);
                }
                ComponentOf<engine::Button>(btn).interactable = !editing;
            }
        }
    }
}

// ---- the page strip ----

int DominantCardType(const std::vector<std::string>& cards) {
    // Kept in first-met order because that order settles a tie. For card types 2, 1, 1, 2 the
    // counts are (2, 2) and (1, 2), and type 2 wins.
    std::vector<std::pair<int, int>> counts;  // type, count, in first-met order
    for (const std::string& id : cards) {
        const auto row = config::NewCardPackageConfig::Current().TryGet(id);
        // An unknown card is logged and left out of the count. If no card remains, the result is
        // 0.
        if (!row) {
            engine::Logger::Error("ScrollPanel: no card " + id + " for a deck page's type");
            continue;
        }
        const int type = row->NewCardTypeConfig;
        auto it = std::find_if(counts.begin(), counts.end(), [type](const auto& c) { return c.first == type; });
        if (it == counts.end()) {
            counts.emplace_back(type, 1);
        } else {
            ++it->second;
        }
    }
    int best = 0, most = 0;
    for (const auto& [type, n] : counts) {
        // The strict comparison lets a later type win only with more cards, never with the same
        // number.
        if (n > most) {
            best = type;
            most = n;
        }
    }
    return best;
}

// Tests a page name against a rule pattern and the length limit of nine UTF-16 units. An empty
// pattern leaves just the length, so nine Chinese characters pass and ten do not. A pattern that
// cannot be compiled is logged and refuses the name.
bool ScrollPanel::NameFollowsRule(const std::string& pattern, const std::string& text) {
    if (pattern.empty()) return Utf16Units(text) <= kMostNameUnits;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, status));
    if (U_FAILURE(status) || !compiled) {
        engine::Logger::Error("the page name rule is no valid pattern: " + pattern);
        return false;
    }
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(icu::UnicodeString::fromUTF8(text), status));
    const bool found = U_SUCCESS(status) && matcher && matcher->find(status) && U_SUCCESS(status);
    return found && Utf16Units(text) <= kMostNameUnits;
}

ScrollPanel::ScrollPanel() = default;
ScrollPanel::~ScrollPanel() = default;

// Makes one entry for each "scrollbtn" object under the container; its position there is its deck
// page number. The worn page is opened at the end, when the entries and their resting heights are
// known.
void ScrollPanel::Awake() {
    BaseUIPanel::Awake();
    canvasGroup_ = engine::Ref<engine::CanvasGroup>(GetComponent<engine::CanvasGroup>());
    engine::GameObject& container = ui::FindChild("NewCardPackageNotification", GetGameObject(), "newallscroll");
    const auto pages = core::Utils::FindComponentArray<engine::GameObject>(container.GetTransform(), "scrollbtn", -1);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        auto s = std::make_unique<Scroll>();
        engine::GameObject& go = *pages[i];
        s->go = engine::Ref<engine::GameObject>(&go);
        s->panel = this;
        s->index = static_cast<int>(i);
        s->selectbtn = engine::Ref<engine::GameObject>(&ui::FindChild("NewCardPackageNotification", go, "selectbtn"));
        s->selectObj = engine::Ref<engine::GameObject>(&ui::FindChild("NewCardPackageNotification", go, "SelectObj"));
        s->isWearTextObj = engine::Ref<engine::GameObject>(&ui::FindChild("NewCardPackageNotification", go, "IsWearText"));
        s->nameText = engine::Ref<engine::Text>(&ComponentOf<engine::Text>(ui::FindChild("NewCardPackageNotification", go, "NameText")));
        s->pageTypeImage = engine::Ref<engine::Image>(&ComponentOf<engine::Image>(ui::FindChild("NewCardPackageNotification", go, "PageTypeImage")));
        s->notEnoughObj = engine::Ref<engine::GameObject>(&ui::FindChild("NewCardPackageNotification", go, "NumNotEnoughImage"));
        s->notEnoughText = engine::Ref<engine::Text>(&ComponentOf<engine::Text>(ui::FindChild("NewCardPackageNotification", go, "NumNotEnoughImage/NumText")));
        s->Edit = engine::Ref<engine::Button>(&ComponentOf<engine::Button>(ui::FindChild("NewCardPackageNotification", go, "selectbtn/edit")));
        s->See = engine::Ref<engine::Button>(&ComponentOf<engine::Button>(ui::FindChild("NewCardPackageNotification", go, "selectbtn/see")));
        s->Wear = engine::Ref<engine::Button>(&ComponentOf<engine::Button>(ui::FindChild("NewCardPackageNotification", go, "selectbtn/wear")));
        s->Name = engine::Ref<engine::Button>(&ComponentOf<engine::Button>(ui::FindChild("NewCardPackageNotification", go, "selectbtn/name")));
        s->wearRendererObj = engine::Ref<engine::GameObject>(&ui::FindChild("NewCardPackageNotification", go, "selectbtn/wear/wearRenderer"));
        s->lightImg = engine::Ref<engine::GameObject>(&ui::FindChild("NewCardPackageNotification", go, "LightImg"));
        // The handlers keep a raw pointer to the entry. It stays good when the unique_ptr is moved
        // into scrolls_ and when that vector grows.
        Scroll* raw = s.get();
        OnClick(ComponentOf<engine::Button>(go), [this, raw] {
            // Presses are ignored while the strip is moving: OnClickScrollBtn clears this flag on
            // the entries and AllowClicks sets it again.
            if (raw->IsOnClick) OnClickScrollBtn(raw->index);
        });
        OnClick(*s->Edit, [raw] { raw->OnEditBtnClick(); });
        OnClick(*s->See, [raw] { raw->OnSeeBtnClick(); });
        OnClick(*s->Wear, [raw] { raw->OnWearBtnClick(); });
        OnClick(*s->Name, [raw] { raw->OnNameBtnClick(); });
        // The resting height is recorded before the first move and stored at the entry's index, so
        // baseY_ and scrolls_ must be filled together.
        baseY_.push_back(ComponentOf<engine::RectTransform>(go).anchoredPosition.y);
        scrolls_.push_back(std::move(s));
    }
    // With no worn page the first is opened, and a page number beyond the entries of the layout
    // falls back to the last entry.
    curOpenIndex_ = std::max(Cards().GetCurWearingPage(), 0);
    if (!scrolls_.empty()) OnClickScrollBtn(std::min(curOpenIndex_, static_cast<int>(scrolls_.size()) - 1));
}

void ScrollPanel::OnShow() {
    BaseUIPanel::OnShow();
    // The fade plays once per request: the flag is cleared before anything else, so showing the
    // strip again without a new request leaves it as it is.
    if (!isShowAnimation) return;
    isShowAnimation = false;
    if (!canvasGroup_) return;
    auto* panel = UIPanelManager::GetPanel<NewCardPackageNotification>();
    if (panel && panel->maskWhenDragObj()) panel->maskWhenDragObj()->SetActive(true);
    canvasGroup_->alpha = 0.0f;
    engine::Ref<engine::CanvasGroup> group = canvasGroup_;
    engine::Ref<engine::GameObject> mask(panel ? panel->maskWhenDragObj() : nullptr);
    auto fade = engine::Tweens::To<float>([group] { return group ? group->alpha : 1.0f; },
                                          [group](float a) { if (group) group->alpha = a; }, 1.0f, 0.5f,
                                          [group] { return static_cast<bool>(group); });
    // Half a second of waiting and half a second of fading: the mask object switched on above goes
    // away after about one second, when the strip has reached full alpha.
    fade->SetDelay(0.5f);
    fade->OnComplete([mask] { if (mask) mask->SetActive(false); });
}

void ScrollPanel::UpdateView() {
    for (auto& s : scrolls_) s->UpdateView();
}

void ScrollPanel::OnClickScrollBtn(int index) {
    // Blocks presses on all entries until the movement ends. Each path through Open has to lead to
    // AllowClicks, or the strip would stay unresponsive.
    for (auto& s : scrolls_) s->IsOnClick = false;
    Open(index);
}

// The object of the open entry, or null when the open index has no entry, as with an empty strip.
engine::GameObject* ScrollPanel::GetCurScrollRect() const {
    if (curOpenIndex_ < 0 || static_cast<std::size_t>(curOpenIndex_) >= scrolls_.size()) return nullptr;
    return scrolls_[static_cast<std::size_t>(curOpenIndex_)]->go.Get();
}

void ScrollPanel::AllowClicks() {
    for (auto& s : scrolls_) s->IsOnClick = true;
}

// Moves one entry to its shifted or its resting height. The target is worked out from baseY_, not
// from the current position, so repeated opening and closing does not let the entries drift.
void ScrollPanel::MoveEntry(Scroll& s, float dy, bool moved) {
    auto* rect = s.go->GetComponent<engine::RectTransform>();
    engine::Ref<engine::RectTransform> r(rect);
    const float end = baseY_[static_cast<std::size_t>(s.index)] + (moved ? kShift : 0.0f);
    (void)dy;
    auto t = engine::Tweens::To<float>([r] { return r ? r->anchoredPosition.y : 0.0f; },
                                       [r](float y) { if (r) r->anchoredPosition.y = y; }, end, kMoveTime,
                                       [r] { return static_cast<bool>(r); });
    t->SetEase(engine::Ease::OutBack);
    Scroll* raw = &s;
    // IsMove changes only when the tween has arrived. Open reads it to find the entries that still
    // have to move, which is why presses stay blocked until then.
    t->OnComplete(WhileAlive([this, raw, moved] {
        raw->IsMove = moved;
        AllowClicks();
    }));
}

// Keeps the rule that the entries up to the open one are shifted and those after it rest, which
// makes room below the open entry for its button bar. Going from page 3 to page 1 moves 2 and 3
// back; going from 1 to 3 shifts them. The selection is applied once, with the first entry that
// moves.
void ScrollPanel::Open(int index) {
    bool anyMoved = false;
    for (auto& s : scrolls_) {
        if (s->index <= index && !s->IsMove) {
            if (!anyMoved) ApplySelection(index);
            anyMoved = true;
            MoveEntry(*s, kShift, true);
        } else if (s->index > index && s->IsMove) {
            if (!anyMoved) ApplySelection(index);
            anyMoved = true;
            MoveEntry(*s, -kShift, false);
        }
    }
    if (!anyMoved) {
        // Nothing moves when the open entry is pressed again, so no tween would end and release
        // the clicks; the timer does it after the same time.
        core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] { AllowClicks(); }), kMoveTime);
    }
}

// Makes one entry the open one: its button bar unfolds while the bars of the others fold up, in
// step with the movement. Also the place where curOpenIndex_ changes after Awake, so UpdateView
// and GetCurScrollRect follow it.
void ScrollPanel::ApplySelection(int index) {
    for (auto& s : scrolls_) {
        auto* bar = s->selectbtn->GetComponent<engine::RectTransform>();
        engine::Ref<engine::RectTransform> r(bar);
        engine::Ref<engine::GameObject> barObj = s->selectbtn;
        const bool open = s->index == index;
        if (open) {
            // Made active before the tween starts, as the growing bar has to be visible. A closing
            // bar is switched off only when its height has reached zero, so it can be seen
            // folding.
            s->selectbtn->SetActive(true);
            curOpenIndex_ = index;
        }
        if (r) {
            auto t = engine::Tweens::To<engine::Vector2>([r] { return r ? r->sizeDelta : engine::Vector2{}; },
                                                         [r](engine::Vector2 v) { if (r) r->sizeDelta = v; },
                                                         open ? kBarOpen : engine::Vector2{kBarOpen.x, 0.0f}, kMoveTime,
                                                         [r] { return static_cast<bool>(r); });
            t->SetEase(engine::Ease::OutBack);
            if (!open) t->OnComplete([barObj] { if (barObj) barObj->SetActive(false); });
        }
        s->UpdateIsOnView(open);
    }
}

// Sets the look that depends on being the open entry: light, larger type picture and the card
// count. The count shows only on an open page that is not worn. An entry beyond the account's
// pages counts as not worn.
void Scroll::UpdateIsOnView(bool on) {
    isOn = on;
    lightImg->SetActive(on);
    const auto& pages = Cards().GetAllnewCardPageDataList();
    const bool worn = static_cast<std::size_t>(index) < pages.size() && pages[static_cast<std::size_t>(index)]->isWear;
    notEnoughObj->SetActive(on && !worn);
    const float scale = on ? 1.2f : 1.0f;
    pageTypeImage->GetTransform().SetLocalScale({scale, scale, 1.0f});
}

void Scroll::UpdateView() {
    // The layout holds more entries than the account has pages: the surplus stays hidden rather
    // than the refresh failing inside the store's event.
    const auto& pages = Cards().GetAllnewCardPageDataList();
    if (static_cast<std::size_t>(index) >= pages.size() || !pages[static_cast<std::size_t>(index)]) {
        engine::Logger::Error("ScrollPanel: no deck page " + std::to_string(index) + " for its entry");
        go->SetActive(false);
        return;
    }
    go->SetActive(true);
    const net::NewCardPageData& page = *pages[static_cast<std::size_t>(index)];
    const bool worn = page.isWear;
    isWearTextObj->SetActive(worn);
    ComponentOf<engine::Image>(*selectObj).sprite = SpriteManager::LoadSpriteForce(
        worn ? "SummonCardNotification/CardDeckBarNewBar_red" : "SummonCardNotification/CardDeckBarNewBar_blue");
    const std::string name = page.name.value_or("");
    // A page the player has not named shows the default name; the stored name stays empty.
    nameText->text = name.empty() ? Base("DefaultNewCardPageName") : name;
    const std::vector<std::string> cards = PageCards(page);
    pageTypeImage->GetGameObject().SetActive(!cards.empty());
    // The picture stands for the most frequent card type of the deck. An empty deck, or a type
    // without a row, shows none.
    if (!cards.empty()) {
        const auto typeRow = config::NewCardTypeConfig::Current().TryGet(DominantCardType(cards));
        if (typeRow) {
            pageTypeImage->sprite = SpriteManager::LoadSpriteForce(typeRow->PageSprite);
        } else {
            pageTypeImage->GetGameObject().SetActive(false);
        }
    }
    const int most = player::PlayerNewCardPackageData::MaxPageCardNum();
    notEnoughText->text = core::Format("{0}/{1}", static_cast<int>(cards.size()), most);
    // The wear button is dark for a worn page or one over the limit: with a limit of 15, 16 cards
    // darken it and 15 do not. An empty page keeps the normal look, and OnWearBtnClick turns it
    // down.
    SetLook(*wearRendererObj, static_cast<int>(cards.size()) > most || worn);
    UpdateIsOnView(index == panel->curOpenIndex_);
}

void Scroll::OnEditBtnClick() {
    auto* collection = UIPanelManager::GetPanel<NewCardPackageNotification>();
    if (collection == nullptr) return;
    // The index is what switches the collection panel to edit mode, so it is set before the
    // refresh that reads it.
    collection->editorIndex = index;
    collection->UpdateView();
}

void Scroll::OnSeeBtnClick() {
    const net::NewCardPageData& page = Cards().GetPageData(index);
    std::vector<std::string> cards = PageCards(page);
    if (cards.empty()) {
        Popups::ShowToast(GetTranslationSafely("CardComboineNotice"));
        return;
    }
    ShowCardcombinationNotification(std::move(cards), {});
}

// Checks the page locally and then only sends the request. The worn mark is not touched here; it
// is read again from the stored page data when the entry is next refreshed. Too many cards and
// none at all give the same message, and that test comes before the one for a page already worn.
void Scroll::OnWearBtnClick() {
    const net::NewCardPageData& page = Cards().GetPageData(index);
    const int count = static_cast<int>(PageCards(page).size());
    if (count > player::PlayerNewCardPackageData::MaxPageCardNum() || count == 0) {
        Popups::ShowToast(Base("CardNumNotEnoughReason"));
        return;
    }
    if (page.isWear) {
        Popups::ShowToast(Base("AlreadyWear"));
        return;
    }
    net::C2S_WearCardPage m;
    m.uid = UIUtils::Account().userId();
    m.index = index;
    UIUtils::Account().net().SendMessage(m, false);
}

void Scroll::OnNameBtnClick() {
    // Copied so that the confirm handler does not depend on this entry while the dialog is open.
    const int page = index;
    Popups::ShowBaseInputFieldIntConfirmNotificaition(
        Base("CardPageRename"),
        [page](const std::string& t) {
            // An empty name is ignored without a message. On this and the two refusals below the
            // method returns before HideNotification, so the input dialog is not closed from here
            // and the player can correct the name.
            if (t.empty()) return;
            const auto warn = [](const char* key) { Popups::ShowWarningNotification(GetTranslationSafely("提示"), Base(key), true); };
            // Without a translation there is no rule to search, only the length (as the login's name check).
            const std::string rule = GetTranslationSafely(kNameRuleTerm);
            if (!ScrollPanel::NameFollowsRule(rule == kNameRuleTerm ? "" : rule, t)) {
                warn("NameRules");
                return;
            }
            if (core::FilterSensitiveWords::IsContainSensitiveWords(t)) {
                warn("IsSensitive");
                return;
            }
            // The name itself is not changed locally: the request is sent, and the entry shows the
            // new name once the page data holds it. Only this path closes the dialog.
            net::C2S_ChangeCardPageName m;
            m.uid = UIUtils::Account().userId();
            m.index = page;
            m.name = t;
            UIUtils::Account().net().SendMessage(m, false);
            UINotificationUtil::HideNotification(kInputPath);
        },
        nullptr, engine::InputField::ContentType::Standard, false, false, false, Base("RenameCardTips"));
}

}  // namespace ui::cards
