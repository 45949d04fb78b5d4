/*
 * Edits one deck page on a working copy of its card ids and sends the result to the server when
 * the user finishes. OnShow loads the copy; each add, remove or reorder changes it and calls
 * UpdateView, which redraws title, combo strip, grid and count from it. The stored page changes
 * here only when a success reply arrives, after which the host is asked to end the editing. The
 * order editor and the combo view reach this tab through static link objects, set in OnShow and
 * reset in OnHide. The host supplies the page index and optional callbacks, each tested before it
 * is called.
 */
#include "ui/cards/DeckEditor.h"

#include <algorithm>

#include "config/ConfigHelper.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardTypeConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/PlayerNewCardPackageData.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewCardPackageEditorSubPanel.h"
#include "ui/cards/CardCombination.h"
#include "ui/cards/CardViews.h"
#include "ui/cards/DeckOrderEditor.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui::cards {

namespace {

constexpr const char* kAllPanelUpdate = "UserDataEventOnNewPackageAllPanelUpdate";
constexpr const char* kEllipsis = "NewCardBoxNotiffiction/cardGroupIcon_ellipsis";
// Used by Cell to lay out the grid: five columns of 150 need a content width of 750, and a
// narrower content gets fewer columns.
constexpr int kGridColumns = 5;
constexpr float kCellWidth = 150.0f;
constexpr float kCellHeight = 165.0f;

// Dereferences the account's package data without a test, so that data must be loaded before the
// methods here run. The result is the live object, not a copy.
player::PlayerNewCardPackageData& CardPackageData() { return *UIUtils::Account().data().newCardPackageData; }

std::vector<std::string> CardsOfPage(const net::NewCardPageData& page) {
    std::vector<std::string> cards;
    if (page.newCardPackageConfig) {
        // A missing id becomes an empty string instead of being dropped, so the list keeps the
        // length and order of the stored page.
        for (const net::String& id : *page.newCardPackageConfig) cards.push_back(id.value_or(""));
    }
    return cards;
}

std::string CardName(const std::string& id) {
    // An id without a config row is itself used as the translation term.
    const auto row = config::CardConfig::Current().TryGet(id);
    return core::Utils::GetTranslationSafely(row ? config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize) : id);
}

}  // namespace

// ---- the title ----

void TitleItem::Init(engine::GameObject& object) {
    gameObject = &object;
    rectTransform = object.GetComponent<engine::RectTransform>();
    bind::NewCardPackageEditorSubPanel_Title w;
    w.Bind(object, "NewCardPackageEditorSubPanel");
    pageTypeImage = w.tType;
    isWearTextObj = &w.tWear->GetGameObject();
    nameText = w.tName;
    lightImg = &w.tLight->GetGameObject();
    selectImg = w.tBar;
}

// The name and the worn state come from the stored page, but the type icon comes from the cards
// passed in, so it follows edits that have not been saved yet.
void TitleItem::UpdateView(const net::NewCardPageData& page, const std::vector<std::string>& cards) {
    isWearTextObj->SetActive(false);
    const std::string name = page.name.value_or("");
    nameText->text = name.empty() ? BaseTerm("DefaultNewCardPageName") : name;
    lightImg->SetActive(true);
    selectImg->sprite = SpriteManager::LoadSpriteForce(page.isWear ? "SummonCardNotification/CardDeckBarNewBar_red"
                                                                   : "SummonCardNotification/CardDeckBarNewBar_blue");
    // The type met most often; among equal counts the one met first.
    std::vector<std::pair<int, int>> counts;
    for (const std::string& id : cards) {
        const auto row = config::NewCardPackageConfig::Current().TryGet(id);
        // Ids without a package row do not take part in the count.
        if (!row) continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == row->NewCardTypeConfig; });
        if (it == counts.end()) counts.emplace_back(row->NewCardTypeConfig, 1);
        else ++it->second;
    }
    // The pairs stand in the order the types were met, and max_element returns the first of equal
    // maxima. Types 2, 1, 1, 2 give two counts of 2, and type 2 wins.
    const auto best = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // Without any counted card, best is the end iterator, so type stays null and the icon is
    // hidden.
    const auto type = best == counts.end() ? nullptr : config::NewCardTypeConfig::Current().TryGet(best->first);
    pageTypeImage->GetGameObject().SetActive(type != nullptr);
    if (type) pageTypeImage->sprite = SpriteManager::LoadSpriteForce(type->PageSprite);
}

void TitleItem::SetByTitle(const TitleItem& other) {
    pageTypeImage->GetGameObject().SetActive(other.pageTypeImage->GetGameObject().ActiveSelf());
    pageTypeImage->sprite = other.pageTypeImage->sprite;
    nameText->text = other.nameText->text;
    isWearTextObj->SetActive(false);
    lightImg->SetActive(true);
    // The bar colour follows whether the other title's wear text is active; no page data is
    // consulted here.
    selectImg->sprite = SpriteManager::LoadSpriteForce(other.isWearTextObj->ActiveSelf() ? "SummonCardNotification/CardDeckBarNewBar_red"
                                                                                         : "SummonCardNotification/CardDeckBarNewBar_blue");
}

// ---- the tab ----

void NewCardPackageEditorSubPanel::Awake() {
    BaseUIPanel::Awake();
    bind::NewCardPackageEditorSubPanel w;
    w.Bind(*this);
    moveRect_ = w.eMove;
    titleRect_ = &ComponentOrThrow<engine::RectTransform>(*w.eTitle);
    cardScrollRect_ = w.eScroll;
    canvasGroup_ = &ComponentOrThrow<engine::CanvasGroup>(*w.eMask);
    cardComboGridRect_ = &w.eCombo->GetGameObject();
    cardComboGridLightImage_ = &w.eComboLight->GetGameObject();
    cardPutInLightImage_ = w.eDrop;
    cardPageNumText_ = w.eCount;
    finishBtn_ = w.eFinish;
    sortBtn_ = w.eSort;
    // Remembers the laid-out position before OnShow moves the title; the opening animation returns
    // to it.
    titleBasePos_ = titleRect_->anchoredPosition;
    // Both managers need a map from the start, because OnShow and UpdateComboGrid dereference
    // cardNumDic without testing it.
    simpleEquipmentManager_.cardNumDic = run::SimpleEquipmentManager::CardCounts{};
    allSimpleEquipmentManager_.cardNumDic = run::SimpleEquipmentManager::CardCounts{};
    // The number of children decides how many combos the strip can hold; UpdateComboGrid takes its
    // limit from this array.
    for (std::size_t i = 0; i < cardComboGridRect_->ChildCount(); ++i) {
        cardComboImageArray_.push_back(&ComponentOrThrow<engine::Image>(cardComboGridRect_->Child(i)));
    }
    cellTemplate_ = &FindChild(*cardScrollRect_, "Viewport/Content/CardItem");
    cellTemplate_->SetActive(false);
    // Read once here, then used as the card limit for adding, dropping and finishing and for the
    // room test on suggested combos.
    maxPageNum = player::PlayerNewCardPackageData::MaxPageCardNum();
    OnClick(*finishBtn_, &NewCardPackageEditorSubPanel::OnFinishBtnClick);
    OnClick(*sortBtn_, &NewCardPackageEditorSubPanel::OnSortBtnClick);
    OnClick(*w.eCombo, &NewCardPackageEditorSubPanel::OnComboGridClick);
    titleItem.Init(*w.eTitle);
    // Only redraws: the working list is not loaded again from the page, so unsaved edits survive
    // the event.
    AddListener(kAllPanelUpdate, [this](const core::EventArgs&) { UpdateView(); });
    ListenReply(&NewCardPackageEditorSubPanel::OnChangeNewCardPage);
}

// Looks the page up anew on each call, so no pointer is kept while the page list changes. The
// result is null when the host gives no index, the index is out of range or the entry is empty,
// and callers have to test for that.
net::NewCardPageData* NewCardPackageEditorSubPanel::newCardPageData() const {
    const int index = host.editorIndex ? host.editorIndex() : -1;
    auto& pages = CardPackageData().newCardPageDataList;
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size() || !pages[static_cast<std::size_t>(index)]) return nullptr;
    return pages[static_cast<std::size_t>(index)].get();
}

// The base hears the reconnect event; a second entry under its name would be refused.
void NewCardPackageEditorSubPanel::UpdateByReconnect() { UpdateView(); }

engine::GameObject* NewCardPackageEditorSubPanel::finishBtn() const { return finishBtn_ ? &finishBtn_->GetGameObject() : nullptr; }

void NewCardPackageEditorSubPanel::OnShow() {
    BaseUIPanel::OnShow();
    // The links the order editor and the combo view complete through.
    NewCardPackageEditorSortNotification::deckEditor.setCardList = WhileAlive([this](std::vector<std::string> cards) {
        cardList = std::move(cards);
        UpdateView();
    });
    // Cards from the combo view pass through AddCardList and so meet the size limit and the
    // exclusion rule, whereas the order editor's link above replaces the whole list.
    CardcombinationNotification::deckEditor.addCardList = WhileAlive([this](const std::vector<std::string>& cards) {
        AddCardList(cards);
    });
    // The lambda returns a copy, so the combo view cannot change the deck through it.
    CardcombinationNotification::deckEditor.cardList = WhileAliveOr(std::vector<std::string>{}, [this] { return cardList; });
    CardcombinationNotification::deckEditor.possibleCarComboList =
        WhileAliveOr(std::vector<config::CardComboConfig::RowPtr>{}, [this] { return possibleCarComboList; });
    // The title comes from the strip's open page, then the body fades in.
    engine::RectTransform* from = host.curScrollRect ? host.curScrollRect() : nullptr;
    // Starts the title where the host's open page is; the tween below then brings it back to its
    // own place. Without such a page it starts from wherever it stands.
    if (from != nullptr) titleRect_->SetPosition(from->Position());
    moveRect_->SetActive(false);
    canvasGroup_->alpha = 0.0f;
    // The callbacks capture these references instead of the tab and test them on each use, because
    // the objects may be gone while the sequence still runs.
    engine::Ref<engine::RectTransform> title(titleRect_.Get());
    engine::Ref<engine::CanvasGroup> group(canvasGroup_.Get());
    engine::Ref<engine::GameObject> body(moveRect_.Get());
    auto seq = engine::Tweens::MakeSequence();
    auto move = engine::Tweens::To<engine::Vector2>([title] { return title ? title->anchoredPosition : engine::Vector2{}; },
                                                    [title](engine::Vector2 p) {
                                                        if (title) title->anchoredPosition = p;
                                                    },
                                                    titleBasePos_, 0.5f, [title] { return static_cast<bool>(title); });
    // InBack first pulls slightly away from the target and then speeds towards it.
    move->SetEase(engine::Ease::InBack);
    // The steps run one after another: half a second of movement, then the body is switched on,
    // then half a second of fading in.
    seq->Append(move);
    seq->AppendCallback([body] {
        if (body) body->SetActive(true);
    });
    seq->Append(engine::Tweens::To<float>([group] { return group ? group->alpha : 1.0f; },
                                          [group](float a) {
                                              if (group) group->alpha = a;
                                          },
                                          1.0f, 0.5f, [group] { return static_cast<bool>(group); }));
    tweenList_.push_back(seq);
    const net::NewCardPageData* page = newCardPageData();
    // Loads a fresh copy on each showing, so edits that were not sent the last time are dropped.
    cardList = page ? CardsOfPage(*page) : std::vector<std::string>{};
    // Counts the player's whole collection. The combos found from it limit what UpdateComboGrid
    // may suggest, so this has to be finished before the UpdateView call below.
    allSimpleEquipmentManager_.cardNumDic->clear();
    for (const std::string& id : CardPackageData().allPlayerHaveCardList()) {
        if (const auto row = config::CardConfig::Current().TryGet(id)) allSimpleEquipmentManager_.AddCardNumDic(row);
    }
    allSimpleEquipmentManager_.RefreshComboList();
    UpdateView();
}

void NewCardPackageEditorSubPanel::OnHide() {
    // Puts the scrolled content back at its origin, so the next showing does not begin where this
    // one was left.
    if (auto* content = cellTemplate_ ? cellTemplate_->Parent() : nullptr) {
        if (auto* r = content->GetComponent<engine::RectTransform>()) r->anchoredPosition = {0.0f, 0.0f};
    }
    for (auto& t : tweenList_) {
        if (t) t->Kill(true);
    }
    tweenList_.clear();
    StopFlashes();
    // Resets the links, so the other two views no longer call into a tab that is hidden; OnShow
    // fills them in again.
    NewCardPackageEditorSortNotification::deckEditor = {};
    CardcombinationNotification::deckEditor = {};
    BaseUIPanel::OnHide();
}

void NewCardPackageEditorSubPanel::OnDestroy() {
    StopFlashes();
    BaseUIPanel::OnDestroy();
}

// Clears the list after killing the tweens, so calling it again, as OnDestroy may do after OnHide,
// finds nothing to stop.
void NewCardPackageEditorSubPanel::StopFlashes() {
    for (auto& t : comboImageTweenList_) {
        if (t) t->Kill();
    }
    comboImageTweenList_.clear();
}

// Everything drawn here derives from cardList, so each change to that list must be followed by
// this call. Without a page the title keeps its last content while the rest is still redrawn.
// Twelve cards under a limit of 30 read "12/30".
void NewCardPackageEditorSubPanel::UpdateView() {
    if (const net::NewCardPageData* page = newCardPageData()) titleItem.UpdateView(*page, cardList);
    UpdateComboGrid();
    RefreshGrid();
    cardPageNumText_->text = core::Format("{0}/{1}", static_cast<int>(cardList.size()), maxPageNum);
}

// Searches by ID because the map is keyed by rows. The counts are those of the last fill in
// UpdateComboGrid, so call it only after that loop has run; a card not in the deck gives 0.
int NewCardPackageEditorSubPanel::DeckCount(const std::string& baseCard) const {
    for (const auto& [row, count] : *simpleEquipmentManager_.cardNumDic) {
        if (row && row->ID == baseCard) return count;
    }
    return 0;
}

// Counts the deck, takes the complete combos from the manager, then narrows the combos touched by
// deck cards down to those that could still be completed. The strip shows the complete ones first
// and the candidates after them, flashing.
void NewCardPackageEditorSubPanel::UpdateComboGrid() {
    // The old tweens must stop first, since the images they work on are given new colours and
    // sprites below.
    StopFlashes();
    simpleEquipmentManager_.cardNumDic->clear();
    std::vector<config::CardComboConfig::RowPtr> touched;
    for (const std::string& id : cardList) {
        const auto row = config::CardConfig::Current().TryGet(id);
        // An unknown card adds nothing to the counts but stays in cardList, so it still takes up a
        // slot in the room test.
        if (!row) {
            engine::Logger::Error("deck editor: card " + id + " has no CardConfig row");
            continue;
        }
        simpleEquipmentManager_.AddCardNumDic(row);
        // Combos are looked up under the ID of the row that OriginCard returns, which need not be
        // the card's own id.
        if (const auto* combos = config::ConfigHelper::GetCardComboRowList(run::OriginCard(row)->ID)) {
            for (const auto& combo : *combos) {
                // A combo reached through several cards is kept once, in the order first met, and
                // the candidates inherit that order.
                if (std::find(touched.begin(), touched.end(), combo) == touched.end()) touched.push_back(combo);
            }
        }
    }
    simpleEquipmentManager_.RefreshComboList();
    const auto& complete = simpleEquipmentManager_.cardComboList();
    const auto& collection = allSimpleEquipmentManager_.cardComboList();
    std::vector<config::CardComboConfig::RowPtr> candidates;
    for (const auto& combo : touched) {
        // A candidate is a combo that the deck has not completed but the whole collection can.
        if (std::find(complete.begin(), complete.end(), combo) != complete.end()) continue;
        if (std::find(collection.begin(), collection.end(), combo) == collection.end()) continue;
        candidates.push_back(combo);
    }
    // Room: the copies a candidate still lacks must fit the free slots.
    const int free = maxPageNum - static_cast<int>(cardList.size());
    // A full deck needs its own test: a candidate lacking 0 copies would pass the comparison
    // below, because 0 is not greater than 0.
    if (free <= 0) candidates.clear();
    std::erase_if(candidates, [&](const config::CardComboConfig::RowPtr& combo) {
        int missing = 0;
        const auto& members = combo->CardConfig;
        for (std::size_t i = 0; members && i < members->size(); ++i) {
            // A member without an entry in Num counts as needing no copies.
            const int need = combo->Num && i < combo->Num->size() ? (*combo->Num)[i] : 0;
            // The floor of 0 keeps spare copies of one member from making up for another. Needing
            // 2 and 1 with 3 and 0 in the deck lacks one copy, not none.
            missing += std::max(0, need - DeckCount((*members)[i]));
        }
        return missing > free;
    });
    // Exclusion: a candidate with a member excluded by a card of a complete combo.
    std::vector<std::string> excluded;
    for (const auto& combo : complete) {
        if (!combo->CardConfig) continue;
        // Gathers the exclusions named by members of complete combos. An id may be entered twice
        // without effect, as the list is only searched.
        for (const std::string& member : *combo->CardConfig) {
            const auto row = config::NewCardPackageConfig::Current().Get(member);
            if (row->MutuallyExclusiveCard) excluded.insert(excluded.end(), row->MutuallyExclusiveCard->begin(), row->MutuallyExclusiveCard->end());
        }
    }
    std::erase_if(candidates, [&](const config::CardComboConfig::RowPtr& combo) {
        // Without a member list nothing can be excluded, so the combo stays.
        if (!combo->CardConfig) return false;
        return std::any_of(combo->CardConfig->begin(), combo->CardConfig->end(),
                           [&](const std::string& m) { return std::find(excluded.begin(), excluded.end(), m) != excluded.end(); });
    });
    possibleCarComboList = candidates;
    // Complete combos come first, so when the strip is too short it is the end of the list, where
    // the candidates are, that gets cut off.
    shownComboList_ = complete;
    shownComboList_.insert(shownComboList_.end(), candidates.begin(), candidates.end());

    const std::size_t n = cardComboImageArray_.size();
    flashing_.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        engine::Image& image = *cardComboImageArray_[i];
        image.color = engine::Color::White();
        if (i >= shownComboList_.size()) {
            image.GetGameObject().SetActive(false);
            continue;
        }
        // An image at or past kShownComboImages stays inactive but still gets its sprite and flash
        // state below.
        image.GetGameObject().SetActive(i < static_cast<std::size_t>(kShownComboImages));
        bool flash = false;
        // The last image stands for the overflow. With six images and seven combos, images 0 to 4
        // show their own and image 5 shows the ellipsis for the remaining two; with exactly six,
        // image 5 shows its own combo. The ellipsis flashes if there is any candidate, not just a
        // cut-off one.
        if (i == n - 1 && shownComboList_.size() > n) {
            image.sprite = SpriteManager::LoadSpriteForce(kEllipsis);
            flash = !candidates.empty();
        } else {
            image.sprite = SpriteManager::LoadSpriteForce(shownComboList_[i]->IconSpritePath);
            flash = std::find(candidates.begin(), candidates.end(), shownComboList_[i]) != candidates.end();
        }
        if (flash) {
            flashing_[i] = true;
            comboImageTweenList_.push_back(UIUtils::ImageFlashingAnimation(image));
        }
    }
    const auto flashes = static_cast<int>(std::count(flashing_.begin(), flashing_.end(), true));
    auto* light = cardComboGridLightImage_->GetComponent<engine::Image>();
    if (flashes == 0) {
        cardComboGridLightImage_->SetActive(false);
    } else {
        // The light around the strip shows while at least one image flashes but fewer than
        // kShownComboImages do. From that number on it is switched off.
        cardComboGridLightImage_->SetActive(flashes < kShownComboImages);
        if (light != nullptr) {
            light->color = engine::Color::White();
            comboImageTweenList_.push_back(UIUtils::ImageFlashingAnimation(*light));
        }
    }
}

std::vector<bool> NewCardPackageEditorSubPanel::FlashingImages() const { return flashing_; }

// Makes cells on demand until index i exists and keeps them for reuse. Each cell is held by its
// own pointer, so references and the raw pointers in the click handlers stay valid when the list
// grows.
NewCardPackageEditorSubPanel::CardItem& NewCardPackageEditorSubPanel::Cell(std::size_t i) {
    while (cells_.size() <= i) {
        engine::GameObject& go = GetGameObject().GetWorld().Instantiate(*cellTemplate_, cellTemplate_->Parent());
        go.SetName("CardItem" + std::to_string(cells_.size()));
        // The grid: as many cells a row as the content's width holds, at most five.
        if (auto* r = go.GetComponent<engine::RectTransform>()) {
            const auto* t = cellTemplate_->GetComponent<engine::RectTransform>();
            const auto* content = cellTemplate_->Parent() ? cellTemplate_->Parent()->GetComponent<engine::RectTransform>() : nullptr;
            // A width of 600 gives four columns; 900 would give six and is cut to five. The lower
            // bound of 1 keeps a width of 0 from causing a division by zero below.
            const int columns = content ? std::clamp(static_cast<int>(content->sizeDelta.x / kCellWidth), 1, kGridColumns) : kGridColumns;
            const engine::Vector2 base = t ? t->anchoredPosition : engine::Vector2{};
            const auto k = static_cast<int>(cells_.size());
            // Cells fill row by row, going down. With five columns, cell 7 is in column 2 of row
            // 1: 300 to the right of the template and 165 below it.
            r->anchoredPosition = {base.x + static_cast<float>(k % columns) * kCellWidth, base.y - static_cast<float>(k / columns) * kCellHeight};
        }
        auto cell = std::make_unique<CardItem>();
        cell->go = &go;
        cell->cardRarityImage = &FindChild<engine::Image>(go, "CardRarityImage");
        cell->fill = &FindChild(go, "CardRarityImage/fill");
        cell->cardTypeImage = &FindChild<engine::Image>(go, "CardTypeImage");
        cell->starLevelParent = &FindChild(go, "StarLevel");
        cell->nameText = &FindChild<engine::Text>(go, "Name");
        cell->nameTypeImg = &FindChild<engine::Image>(go, "NameBar");
        CardItem* raw = cell.get();
        // The handlers read the id and the index through the cell at click time, because FillCell
        // gives the same cell to other cards later.
        OnClick(FindChild<engine::Button>(go, "DeleteBtn"), [this, raw] { RemoveCard(raw->cardId); });
        OnClick(FindChild<engine::Button>(go, "CardTypeImage"), [this, raw] {
            if (host.showNewCardBox) host.showNewCardBox(raw->cardId, raw->curIndex, cardList);
        });
        cells_.push_back(std::move(cell));
    }
    return *cells_[i];
}

void NewCardPackageEditorSubPanel::FillCell(CardItem& cell, const std::string& id, int index) {
    cell.cardId = id;
    cell.curIndex = index;
    const auto package = config::NewCardPackageConfig::Current().Get(id);
    const std::string rarity = std::to_string(package->Rarity);
    cell.cardRarityImage->sprite = SpriteManager::LoadSpriteForce("SummonCardNotification/CardFrameInNewDeck_" + rarity);
    cell.nameTypeImg->sprite = SpriteManager::LoadSpriteForce("SummonCardNotification/CardFrameInNewDeckTextBar_" + rarity);
    cell.cardTypeImage->sprite = SpriteManager::LoadSpriteForce(package->EditorSprite);
    const int level = CardPackageData().GetCardLevel(id);
    // Level 2 switches on children 0 and 1 and switches off the others.
    for (std::size_t i = 0; i < cell.starLevelParent->ChildCount(); ++i) cell.starLevelParent->Child(i).SetActive(static_cast<int>(i) < level);
    cell.nameText->text = CardName(id);
    // A reused cell may still have its frame lit from a drop, so filling it puts the frame out.
    cell.fill->SetActive(false);
}

void NewCardPackageEditorSubPanel::RefreshGrid() {
    for (std::size_t i = 0; i < cardList.size(); ++i) {
        CardItem& cell = Cell(i);
        FillCell(cell, cardList[i], static_cast<int>(i));
        cell.go->SetActive(true);
    }
    // Surplus cells are hidden, not destroyed, so Cell can hand them out again when the deck
    // grows.
    for (std::size_t i = cardList.size(); i < cells_.size(); ++i) cells_[i]->go->SetActive(false);
}

void NewCardPackageEditorSubPanel::RemoveCard(const std::string& cardId) {
    // Matches by id, so with several copies in the deck the first one goes, whichever cell was
    // clicked.
    const auto it = std::find(cardList.begin(), cardList.end(), cardId);
    if (it == cardList.end()) return;
    cardList.erase(it);
    // When called from a delete button, cardId refers to the cell's own string, which this redraw
    // refills. It must not be read after this point.
    UpdateView();
    if (host.updateCardScrollView) host.updateCardScrollView();
}

// True means the card is blocked: the deck holds a card from its exclusion list. Only the new
// card's list is read, not the lists of cards already in the deck. The blocking card is left in
// MutuallyCardName for the toast.
bool NewCardPackageEditorSubPanel::IsAddCardEditor(const std::string& card) {
    const auto row = config::NewCardPackageConfig::Current().TryGet(card);
    if (row && row->MutuallyExclusiveCard) {
        for (const std::string& other : *row->MutuallyExclusiveCard) {
            if (std::find(cardList.begin(), cardList.end(), other) != cardList.end()) {
                MutuallyCardName = other;
                return true;
            }
        }
    }
    MutuallyCardName.clear();
    return false;
}

void NewCardPackageEditorSubPanel::CardToast(const std::string& card) {
    // Reads the name left by IsAddCardEditor, so it belongs right after a call that returned true.
    Popups::ShowToast(core::Format(core::Utils::GetTranslationSafely("CardToast"), CardName(card), CardName(MutuallyCardName)));
}

void NewCardPackageEditorSubPanel::AddCardList(const std::vector<std::string>& cards) {
    // The limit applies to the batch as a whole: with 28 cards and a limit of 30, a batch of three
    // adds none. Raising a negative limit to 0 keeps the cast from turning it into a huge number.
    if (cardList.size() + cards.size() > static_cast<std::size_t>(std::max(maxPageNum, 0))) {
        Popups::ShowToast(BaseTerm("NumOverflow"));
        return;
    }
    // Each card is tested against the deck including those just added from the same batch. A
    // blocked card is skipped with a toast, and the rest still go in.
    for (const std::string& card : cards) TryAppend(card);
}

// Tests the exclusion rule but not the size; both callers check the limit beforehand. A false
// result means the deck is unchanged and the toast has already been shown.
bool NewCardPackageEditorSubPanel::TryAppend(const std::string& card) {
    if (IsAddCardEditor(card)) {
        CardToast(card);
        return false;
    }
    cardList.push_back(card);
    UpdateView();
    if (host.updateCardScrollView) host.updateCardScrollView();
    return true;
}

// Measured at each test: the area is laid out only after the tab's object is made.
bool NewCardPackageEditorSubPanel::InDropArea(engine::Vector2 p) const {
    auto* r = cardPutInLightImage_->GetGameObject().GetComponent<engine::RectTransform>();
    if (r == nullptr) return false;
    const engine::Vector2 size = core::Utils::GetUISizeToWorldSize(r->GetTransform(), r->sizeDelta);
    const engine::Vector2 centre = core::Utils::GetUIWorldPos(*r, size);
    // The edges count as inside: a centre at x 10 with a width of 4 accepts 8 to 12.
    return p.x >= centre.x - size.x / 2 && p.x <= centre.x + size.x / 2 && p.y >= centre.y - size.y / 2 && p.y <= centre.y + size.y / 2;
}

// Yellow means the pointer is outside and green that it is inside; red replaces green when the
// deck is full and the caller asked for it. The result reports only the position, so it is true
// over a full deck too.
bool NewCardPackageEditorSubPanel::UpdateCardPutInLightImage(engine::Vector2 p, bool isNeedSetRed) {
    const bool inside = InDropArea(p);
    std::string sprite = "NewCardBoxNotiffiction/CardDeckPutInLight_yellow";
    if (inside) {
        sprite = static_cast<int>(cardList.size()) >= maxPageNum && isNeedSetRed ? "NewCardBoxNotiffiction/CardDeckPutInLight_red"
                                                                                 : "NewCardBoxNotiffiction/CardDeckPutInLight_green";
    }
    cardPutInLightImage_->sprite = SpriteManager::LoadSpriteForce(sprite);
    return inside;
}

void NewCardPackageEditorSubPanel::OnNewCardPackageCardItemEndDrag(engine::Vector2 p, const std::string& card) {
    const bool inside = InDropArea(p);
    // A drop outside the area ends without a message; a full deck or an excluded card is answered
    // with a toast.
    if (!inside) return;
    if (static_cast<int>(cardList.size()) >= maxPageNum) {
        Popups::ShowToast(BaseTerm("NumOverflow"));
        return;
    }
    // Appending redraws the grid, which puts out the frames of the filled cells, so the flash has
    // to be started after it.
    if (!TryAppend(card)) return;
    // The added card's cells flash their frame for half a second.
    for (std::size_t i = 0; i < cardList.size() && i < cells_.size(); ++i) {
        // Compares ids, so other copies of the same card flash as well.
        if (cells_[i]->cardId != card) continue;
        engine::Ref<engine::GameObject> fill(cells_[i]->fill.Get());
        fill->SetActive(true);
        // The timer may fire after the cell is gone, so it holds a reference that it tests and not
        // the cell.
        core::VessaTimerManager::Instance().SetTimer([fill] {
            if (fill) fill->SetActive(false);
        }, 0.5f);
    }
}

// The new order comes back through the setCardList link that OnShow installed.
void NewCardPackageEditorSubPanel::OnSortBtnClick() { ShowNewCardPackageEditorSortNotification(cardList, "", "", true); }

void NewCardPackageEditorSubPanel::OnComboGridClick() { ShowCardcombinationNotification(cardList, possibleCarComboList); }

void NewCardPackageEditorSubPanel::OnFinishBtnClick() {
    const net::NewCardPageData* page = newCardPageData();
    if (page == nullptr) return;
    if (static_cast<int>(cardList.size()) > maxPageNum) {
        Popups::ShowToast(BaseTerm("NumOverflow"));
        return;
    }
    // Only the worn page must keep at least one card; any other page may be saved empty.
    if (page->isWear && cardList.empty()) {
        Popups::ShowToast(BaseTerm("CardNumNotEnoughReason"));
        return;
    }
    // The comparison includes the order, so a mere reordering is sent, while an unchanged deck
    // closes without a message.
    if (CardsOfPage(*page) == cardList) {
        Close();
        return;
    }
    // The tab stays open after sending; it closes when the success reply comes in.
    net::C2S_ChangeNewCardPage m;
    m.uid = UIUtils::Account().userId();
    m.index = host.editorIndex ? host.editorIndex() : -1;
    m.newCardPackageConfig = std::vector<net::String>(cardList.begin(), cardList.end());
    UIUtils::Account().net().SendMessage(m, false);
}

void NewCardPackageEditorSubPanel::OnChangeNewCardPage(const net::S2C_ChangeNewCardPage& reply) {
    // On a refusal the tab and the working list stay as they are, so the user can change the deck
    // and try again.
    if (reply.rtCode != net::ApiMessage::kSuccess) return;
    auto& pages = CardPackageData().newCardPageDataList;
    if (reply.index < 0 || static_cast<std::size_t>(reply.index) >= pages.size() || !pages[static_cast<std::size_t>(reply.index)]) {
        engine::Logger::Error("deck editor: S2C_ChangeNewCardPage for page " + std::to_string(reply.index) + ": no such page");
        return;
    }
    // The whole list is checked before anything is stored, so one missing or unknown id leaves the
    // stored page as it was.
    if (reply.newCardPackageConfig) {
        for (const net::String& card : *reply.newCardPackageConfig) {
            if (card && config::NewCardPackageConfig::Current().TryGet(*card)) continue;
            engine::Logger::Error("deck editor: S2C_ChangeNewCardPage: no such card " + card.value_or(""));
            return;
        }
    }
    // Stores the list from the reply, not the local one. A reply without a list leaves the page
    // without one, which CardsOfPage reads as empty.
    pages[static_cast<std::size_t>(reply.index)]->newCardPackageConfig = reply.newCardPackageConfig;
    Close();
}

void NewCardPackageEditorSubPanel::Close() {
    // Ending the edit is left to the host; without its callback the tab remains as it is.
    if (host.endEditing) host.endEditing();
}

}  // namespace ui::cards
