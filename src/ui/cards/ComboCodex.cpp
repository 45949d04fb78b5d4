/*
 * Builds a paged view of card combos from the config tables and lets the user pick a combo, or one
 * card in it, to read about. The page index selects one entry in a list of card types that GetCard
 * rebuilds, so GetCard has to run before the name and star steps that index the same list. GetCard
 * also gives each matching combo a button and clicks the first one. That click runs from the
 * button through RefreshView into the combo view, which writes the chosen texts back into the
 * panel's public text fields.
 */
#include "ui/cards/ComboCodex.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardTypeConfig.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/PlayerNewCardPackageData.h"
#include "ui/bind/NewCombinationDrawingNotification.h"
#include "ui/cards/CardViews.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/framework/FindChild.h"

namespace ui::cards {

namespace {

using core::Utils::GetTranslationSafely;

// An object without an Image is left as it is, and the sprite is then not loaded either.
void SetSprite(engine::GameObject& object, std::string_view path) {
    if (auto* image = object.GetComponent<engine::Image>()) image->sprite = SpriteManager::LoadSpriteForce(path);
}

// The shared empty list lets a row without CardConfig pass for one with zero members, so callers
// need no null test. Otherwise the reference points into the row, so the caller must keep that row
// alive while using it.
const std::vector<std::string>& ComboMembers(const config::CardComboConfig::Row& row) {
    static const std::vector<std::string> none;
    return row.CardConfig ? *row.CardConfig : none;
}

// The collection frame needs both conditions: a collectable card of rarity 3 ends in
// "_collection_3", while one of rarity 1 still gets the plain "cardFrameNew_1".
std::string CodexFrameSprite(const config::CardConfig::Row& card) {
    if (card.CardRarity > 1 && card.IsCollect) return "NewCardBoxNotiffiction/cardFrameNew_collection_" + std::to_string(card.CardRarity);
    return "NewCardBoxNotiffiction/cardFrameNew_" + std::to_string(card.CardRarity);
}

}  // namespace

// ---- one combo button ----

NewCardScroll::NewCardScroll(NewCombinationDrawingNotification& panel, engine::GameObject& object, int i,
                             config::CardComboConfig::RowPtr row)
    : view(&panel), game(&object), cardbtn(&ComponentOrThrow<engine::Button>(object)), index(i) {
    // A new button is wired by the same method that rebinds a reused one, so both end up with the
    // same sprite and click handling.
    UpdatanBtn(std::move(row));
}

void NewCardScroll::UpdatanBtn(config::CardComboConfig::RowPtr row) {
    Row = std::move(row);
    // Buttons are reused from page to page. Without this, each rebinding would add one more
    // handler, and a single click would run OnClickBtn several times.
    cardbtn->onClick.Clear();
    SetSprite(*game, Row->IconSpritePath);
    NewCombinationDrawingNotification* owner = view;
    const int i = index;
    // The handler captures the panel and the index instead of this button, and looks the button up
    // when clicked. That works because a button's index equals its place in the panel's list; an
    // index beyond the list is ignored.
    cardbtn->onClick.Connect(owner->WhileAlive([owner, i] {
        const auto& buttons = owner->GetCardGameObjects();
        if (static_cast<std::size_t>(i) < buttons.size()) buttons[static_cast<std::size_t>(i)]->OnClickBtn();
    }));
}

void NewCardScroll::OnClickBtn() {
    // RefreshView leaves out the button with this index when it darkens the others, so the call
    // after it is what brings this one back from an earlier darkening.
    view->RefreshView(index, Row);
    core::Utils::SetDarkNormal(*game);
}

// ---- the combo view ----

void CombinationCard::Init(engine::GameObject& go) {
    Go = &go;
    // Anchored position of the whole view for each card count: two cards sit at x 95.5, four at 0.
    // The keys also serve as the list of combo sizes that UpDataCard accepts.
    cardpoint = {{2, {95.5f, 0.0f}}, {3, {46.5f, 0.0f}}, {4, {0.0f, 0.0f}}};
    panel = UIPanelManager::GetPanel<NewCombinationDrawingNotification>();
    bind::NewCombinationDrawingNotification_ComCard w;
    w.Bind(go, "NewCombinationDrawingNotification");
    combtn = w.cdComBtn;
    addbtnAry = core::Utils::FindComponentArray<engine::GameObject>(go.GetTransform(), "add", -1);
    cardAry = core::Utils::FindComponentArray<engine::GameObject>(go.GetTransform(), "card", -1);
    cardBtnAry = core::Utils::FindComponentArray<engine::Button>(go.GetTransform(), "card", -1);
    for (std::size_t k = 0; k < cardBtnAry.size(); ++k) {
        if (cardBtnAry[k] == nullptr) throw std::runtime_error("combo codex: card slot " + std::to_string(k + 1) + " has no button");
        // The slot number is captured by value as an int, because ShowLight compares it with -1
        // for the combo itself.
        const int slot = static_cast<int>(k);
        if (panel != nullptr) panel->OnClick(*cardBtnAry[k], [this, slot] { ShowLight(slot); });
    }
    // Outside its panel the view shows, and its buttons do nothing.
    if (panel != nullptr) panel->OnClick(*combtn, [this] { ShowLight(-1); });
}

void CombinationCard::UpDataCard(const config::CardComboConfig::RowPtr& row) {
    // The lookup comes before any change, so a combo of an unsupported size throws while the view
    // still shows the previous one.
    const auto point = cardpoint.find(row->NeedNum);
    if (point == cardpoint.end()) {
        throw std::runtime_error("combo codex: combo " + row->ID + " needs " + std::to_string(row->NeedNum) + " cards; 2 to 4 have a view");
    }
    SetSprite(combtn->GetGameObject(), row->IconSpritePath);
    // Must be set before the ShowLight call at the end, which reads the combo from here and
    // returns at once when there is none.
    GetRow = row;
    if (auto* rect = Go->GetComponent<engine::RectTransform>()) rect->anchoredPosition = point->second;
    const std::vector<std::string>& members = ComboMembers(*row);
    for (std::size_t k = 0; k < cardAry.size(); ++k) {
        // NeedNum decides how many slots are filled, not the length of the member list. With
        // NeedNum 3, slots 0 to 2 are shown and a fourth is hidden; members past the third get no
        // slot, and a list of two throws.
        if (static_cast<int>(k) < row->NeedNum) {
            if (k >= members.size()) throw std::runtime_error("combo codex: combo " + row->ID + " lists fewer cards than it needs");
            const auto card = config::CardConfig::Current().Get(members[k]);
            cardAry[k]->SetActive(true);
            SetSprite(*cardAry[k], card->Icon);
            SetSprite(ui::FindChild("CombinationCard", *cardAry[k], "quality"), CodexFrameSprite(*card));
        } else {
            cardAry[k]->SetActive(false);
        }
    }
    // One sign fewer than there are cards, since the signs stand between neighbours: NeedNum 3
    // shows signs 0 and 1.
    for (std::size_t k = 0; k < addbtnAry.size() && k < cardAry.size(); ++k) {
        addbtnAry[k]->SetActive(static_cast<int>(k) < row->NeedNum - 1);
    }
    // Returns the selection to the combo itself, which also puts out a light left on a card slot
    // by the combo shown before.
    ShowLight(-1);
}

// Writes the combo's texts first and lets the lit slot overwrite them with its card's. For k = 1,
// slot 0 only loses its light, while slot 1 is lit and replaces both texts. A k without a member
// card therefore leaves the combo's texts standing.
void CombinationCard::ShowLight(int k) {
    if (!GetRow || panel == nullptr) return;
    ui::FindChild("CombinationCard", combtn->GetGameObject(), "light").SetActive(k == -1);
    panel->cardname->text = GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(GetRow->Name_I2Localize));
    panel->cardintroduce->text = GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(GetRow->Introduction_I2Localize));
    const std::vector<std::string>& members = ComboMembers(*GetRow);
    for (std::size_t i = 0; i < cardAry.size(); ++i) {
        const bool lit = static_cast<int>(i) == k;
        ui::FindChild("CombinationCard", *cardAry[i], "light").SetActive(lit);
        if (!lit || i >= members.size()) continue;
        const auto card = config::CardConfig::Current().Get(members[i]);
        panel->cardname->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(card->Name_I2Localize));
        panel->cardintroduce->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(card->Introduction_I2Localize));
    }
}

// ---- the panel ----

void NewCombinationDrawingNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewCombinationDrawingNotification w;
    w.Bind(*this);
    closebtn_ = w.cdClose;
    conbinationname_ = w.cdTypeName;
    singlelevel_ = w.cdSingle;
    grouplevel_ = w.cdGroup;
    assistlevel_ = w.cdAssist;
    leftbtn_ = w.cdLeft;
    rightbtn_ = w.cdRight;
    cardname = w.cdCardName;
    cardintroduce = w.cdCardIntro;
    scrollview_ = &w.cdScroll->GetGameObject();
    comcard_ = w.cdComCard;
    explain_ = w.cdExplain;
    play_ = w.cdPlay;
    introduce_ = w.cdIntroduce;
    movebtn_ = w.cdMove;
    lefticon_ = w.cdLeftIcon;
    righticon_ = w.cdRightIcon;
    conbinationcard_ = &w.cdComboItem->GetGameObject();
    // The template stays inactive because it is only copied; GetCombinationCardList switches the
    // copies on and off itself.
    conbinationcard_->SetActive(false);
    singlestararry_ = core::Utils::FindComponentArray<engine::GameObject>(singlelevel_->GetTransform(), "star", -1);
    groupstararry_ = core::Utils::FindComponentArray<engine::GameObject>(grouplevel_->GetTransform(), "star", -1);
    assiststararry_ = core::Utils::FindComponentArray<engine::GameObject>(assistlevel_->GetTransform(), "star", -1);
    // ShowStar walks the three rows with one index bounded by the first row, so unequal lengths
    // would make it read past the end of a shorter one.
    if (groupstararry_.size() != singlestararry_.size() || assiststararry_.size() != singlestararry_.size()) {
        throw std::runtime_error("combo codex: the three rating rows hold different numbers of stars");
    }
    // Has to come after the text fields are bound and before BuildPage, because building a page
    // may click the first combo and so reach UpDataCard and ShowLight.
    comCard_.Init(*comcard_);
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    Pageindex_ = 0;
    BuildPage();
    OnClick(*closebtn_, &NewCombinationDrawingNotification::OnClickCloseBtn);
    OnClick(*leftbtn_, &NewCombinationDrawingNotification::OnClickLeftBtn);
    OnClick(*rightbtn_, &NewCombinationDrawingNotification::OnClickRightBtn);
    OnClick(*movebtn_, &NewCombinationDrawingNotification::OnMoveBtnClick);
}

void NewCombinationDrawingNotification::Show() {
    BaseUIPanel::Show();
    ShowElement(*this);
}

// The last two steps test the index again and return quietly, so for an index without a type the
// old name, icons and stars stay on screen after GetCard has logged the error.
void NewCombinationDrawingNotification::BuildPage() {
    GetCard(Pageindex_);
    GetCombCardName(Pageindex_);
    ShowStar(Pageindex_);
}

void NewCombinationDrawingNotification::GetCard(int index) {
    CardComborows_.clear();
    newcardpacklist_.clear();
    CardType_.clear();
    const auto& packages = config::NewCardPackageConfig::Current();
    for (const auto& row : packages.rowList()) {
        // Collects each type id once; sorting then ties the page number to the id instead of to
        // the row order. Rows with types 3, 1, 3, 2 give 1, 2, 3, so page 0 is type 1.
        if (std::find(CardType_.begin(), CardType_.end(), row->NewCardTypeConfig) == CardType_.end()) CardType_.push_back(row->NewCardTypeConfig);
    }
    std::sort(CardType_.begin(), CardType_.end());
    // Also reached when the table is empty. The combo list is already cleared here, so
    // GetCombinationCardList hides the buttons made for earlier pages.
    if (index < 0 || static_cast<std::size_t>(index) >= CardType_.size()) {
        engine::Logger::Error("combo codex: no card type at page " + std::to_string(index));
        SetBtnShow();
        GetCombinationCardList();
        return;
    }
    std::vector<std::string> cards = player::PlayerNewCardPackageData::GetAllCardList();
    std::erase(cards, std::string(kHiddenCard));
    const int type = CardType_[static_cast<std::size_t>(index)];
    // Walks backwards, so the page's cards are kept in the reverse of GetAllCardList's order: A,
    // B, C becomes C, B, A.
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        const auto row = packages.Get(*it);
        if (row->NewCardTypeConfig == type) newcardpacklist_.push_back(row);
    }
    for (const auto& combo : config::CardComboConfig::Current().rowList()) {
        // One member on the page is enough, so a combo that mixes two types can appear on both
        // pages. A combo linked to this type only by the hidden card is left out, as that card was
        // erased above.
        const std::vector<std::string>& members = ComboMembers(*combo);
        const bool holds = std::any_of(newcardpacklist_.begin(), newcardpacklist_.end(), [&](const auto& card) {
            return std::find(members.begin(), members.end(), card->ID) != members.end();
        });
        if (holds) CardComborows_.push_back(combo);
    }
    SetBtnShow();
    // The buttons must exist and carry this page's rows before the first of them is clicked below.
    GetCombinationCardList();
    // A type no combo includes leaves nothing to select: the combo view keeps what it showed.
    if (!CardComborows_.empty()) GetCardGameObjects_.front()->OnClickBtn();
}

void NewCombinationDrawingNotification::SetBtnShow() {
    leftbtn_->GetGameObject().SetActive(Pageindex_ > 0);
    // The size becomes an int before the subtraction, so an empty list gives -1 and hides the
    // button instead of wrapping round. With three types, page 0 shows only right, page 1 both and
    // page 2 only left.
    rightbtn_->GetGameObject().SetActive(Pageindex_ < static_cast<int>(CardType_.size()) - 1);
}

// Keeps the buttons as a pool that grows to the largest page so far. Going from five combos to
// three rebinds the first three and hides the other two.
void NewCombinationDrawingNotification::GetCombinationCardList() {
    for (std::size_t i = 0; i < CardComborows_.size(); ++i) {
        if (i < GetCardGameObjects_.size()) {
            GetCardGameObjects_[i]->UpdatanBtn(CardComborows_[i]);
            continue;
        }
        engine::GameObject& go = GetGameObject().GetWorld().Instantiate(*conbinationcard_, conbinationcard_->Parent());
        go.SetName("ComboBtn" + std::to_string(i + 1));
        go.GetTransform().SetLocalScale(engine::Vector3::One());
        // A button is made only when i equals the pool's size, so its fixed index always matches
        // its position; the click handler depends on that.
        GetCardGameObjects_.push_back(std::make_unique<NewCardScroll>(*this, go, static_cast<int>(i), CardComborows_[i]));
    }
    for (const auto& button : GetCardGameObjects_) {
        button->game->SetActive(static_cast<std::size_t>(button->index) < CardComborows_.size());
    }
}

void NewCombinationDrawingNotification::RefreshView(int index, const config::CardComboConfig::RowPtr& row) {
    for (const auto& button : GetCardGameObjects_) {
        if (button->index != index) core::Utils::SetDarkAuto(*button->game, 0.5f);
    }
    comCard_.UpDataCard(row);
}

void NewCombinationDrawingNotification::GetCombCardName(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= CardType_.size()) return;
    const auto type = config::NewCardTypeConfig::Current().Get(CardType_[static_cast<std::size_t>(index)]);
    conbinationname_->text = GetTranslationSafely(config::NewCardTypeConfig::GetI2LocalizeTerm(type->Name_I2Localize));
    lefticon_->sprite = SpriteManager::LoadSpriteForce(type->Sprite);
    righticon_->sprite = SpriteManager::LoadSpriteForce(type->Sprite);
}

void NewCombinationDrawingNotification::ShowStar(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= CardType_.size()) return;
    // The rating row is keyed by the type id written as text, so type 2 reads row "2".
    const std::string key = std::to_string(CardType_[static_cast<std::size_t>(index)]);
    const auto row = config::BaseSettingConfig::Current().Get(key);
    // Checked before any star changes, and it covers ShowGenre too, which reads ids 0 to 2 without
    // a test of its own.
    if (!row->Value3 || row->Value3->size() < 3 || !row->Value2 || row->Value2->size() < 3) {
        throw std::runtime_error("combo codex: rating row " + key + " needs three star counts and three texts");
    }
    const std::vector<int32_t>& stars = *row->Value3;
    // Value3 holds the counts in the order single, group, assist. With 3, 1, 2 the first row
    // lights stars 0 to 2, the second star 0 and the third stars 0 and 1. A count beyond the row's
    // length lights the whole row.
    for (std::size_t k = 0; k < singlestararry_.size(); ++k) {
        const int at = static_cast<int>(k);
        singlestararry_[k]->SetActive(at < stars[0]);
        groupstararry_[k]->SetActive(at < stars[1]);
        assiststararry_[k]->SetActive(at < stars[2]);
    }
    ShowGenre(*row->Value2);
}

void NewCombinationDrawingNotification::ShowGenre(const std::vector<std::string>& ids) {
    const engine::Ref<engine::Text> texts[] = {explain_, play_, introduce_};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto row = config::BaseI2LocalizeConfig::Current().Get(ids[i]);
        // Uses the first listed term; when the list is absent or empty, the id itself serves as
        // the term.
        const std::string term = row->value1_I2Localize && !row->value1_I2Localize->empty() ? row->value1_I2Localize->front() : ids[i];
        texts[i]->text = GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(term));
    }
}

void NewCombinationDrawingNotification::OnClickCloseBtn() {
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

void NewCombinationDrawingNotification::OnClickLeftBtn() {
    // At the first page the index stays put, but the page is still rebuilt and its first combo
    // selected again.
    if (Pageindex_ > 0) --Pageindex_;
    BuildPage();
}

void NewCombinationDrawingNotification::OnClickRightBtn() {
    // The bound is the type list from the last build: with three types, index 2 does not move on.
    if (Pageindex_ < static_cast<int>(CardType_.size()) - 1) ++Pageindex_;
    BuildPage();
}

void NewCombinationDrawingNotification::OnMoveBtnClick() { engine::Logger::Error("移入卡组"); }

}  // namespace ui::cards
