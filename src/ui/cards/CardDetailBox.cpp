/*
 * Runs the popup that shows one card with its stars, upgrade price and combos. cardId_ is the
 * central state: opening the box, stepping to the previous or next card and clicking a combo
 * member set it, and Init redraws from it. The add and remove buttons change the card list of the
 * deck page being edited and then refresh the views that depend on it. An upgrade only sends a
 * request; the box redraws when the package update event arrives.
 */
#include "ui/cards/CardDetailBox.h"

#include <algorithm>

#include "config/ConfigHelper.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/PlayerNewCardPackageData.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewCardBoxNotification.h"
#include "ui/cards/CardCollection.h"
#include "ui/cards/CardViews.h"
#include "ui/cards/DeckEditor.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui::cards {

namespace {

// Has to match the name under which the event is raised, or the box will not redraw after an
// upgrade.
constexpr const char* kBoxAllPanelUpdate = "UserDataEventOnNewPackageAllPanelUpdate";
// Highest star the preview button reaches before it goes back to 0.
constexpr int kTopPreviewStar = 3;

// Dereferences the account's package data without a check, so that data has to exist before the
// box draws a card.
player::PlayerNewCardPackageData& BoxCards() { return *UIUtils::Account().data().newCardPackageData; }
using core::Utils::GetTranslationSafely;

// The numbered children base + "1", "2", ... of an object.
std::vector<engine::Ref<engine::GameObject>> Numbered(engine::GameObject& parent, const std::string& base) {
    std::vector<engine::Ref<engine::GameObject>> out;
    // Counts up until a number is missing, so a gap ends the list: with card1, card2 and card4
    // only the first two are returned. Element i is the child numbered i + 1.
    for (int i = 1;; ++i) {
        engine::GameObject* child = parent.Find(base + std::to_string(i));
        if (child == nullptr) return out;
        out.emplace_back(child);
    }
}

// The edited page's working list, when a page is edited.
NewCardPackageEditorSubPanel* EditedDeck() {
    auto* collection = UIPanelManager::GetPanel<NewCardPackageNotification>();
    // An editorIndex of -1 means that no page is open for editing. Callers ask again on each use
    // instead of keeping the pointer, and treat null as having no deck to change.
    if (collection == nullptr || collection->editorIndex == -1) return nullptr;
    return collection->editorSubPanel();
}

}  // namespace

void NewCardBoxNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewCardBoxNotification w;
    w.Bind(*this);
    closeBtn_ = w.bClose;
    nameText_ = w.bName;
    rarityImage_ = w.bRarity;
    cardImage_ = w.bCard;
    star_ = w.bStar;
    upgradeBtn_ = w.bUpgrade;
    cardchip_ = w.bChipLabel;
    cardresult_ = w.bEffect;
    cardfragment_ = w.bFragment;
    typeImage_ = w.bType;
    fragmenttext_ = w.bFragText;
    fragmentslider_ = w.bFragSlider;
    starlevel_ = &w.bStarLevel->GetGameObject();
    fullscaletext_ = w.bFull;
    chip_ = w.bChip;
    cardstarlevel_ = w.bCardStarLevel;
    tableInscription_ = &w.bInscription->GetGameObject();
    cardlock_ = &w.bLock->GetGameObject();
    risingstar_ = &w.bRising->GetGameObject();
    cardeffect_ = &w.bCardEffect->GetGameObject();
    addBtn_ = w.bAdd;
    removeBtn_ = w.bRemove;
    previousBtn_ = w.bPrev;
    nextBtn_ = w.bNext;
    curCountText_ = w.bCount;
    countShowObj_ = w.bCountShow;
    titleTxt_ = w.bTitle;
    starBtn_ = w.bStarBtn;
    // These two are children of the upgrade button, so they are looked up once the button is
    // bound.
    upgradeBackground_ = &FindChild(upgradeBtn_->GetGameObject(), "Background");
    upgradeText_ = &FindChild<engine::Text>(upgradeBtn_->GetGameObject(), "Text");
    highlightstars_ = Numbered(*star_, "Highlightstar");
    cardexplain_ = w.bComboName;
    effectimg_ = &w.bComboImg->GetGameObject();
    rubbingresult_ = w.bComboEffect;
    rubbing_ = w.bComboCaption;
    for (const auto& b : Numbered(*w.bComboRow, "combobtn")) {
        // The size before the push is the position of the new entry, so button i selects rows_[i]
        // in UpdateCardCombin.
        const int index = static_cast<int>(comboCardBtns_.size());
        comboCardBtns_.push_back({b, &FindChild(*b, "frame"), &FindChild<engine::Image>(*b, "cardsp")});
        core::Utils::SetDark(*b);
        OnClick(ComponentOrThrow<engine::Button>(*b), [this, index] { UpdateCardCombin(index); });
    }
    for (const auto& c : Numbered(*w.bMembers, "card")) {
        // Member slots are numbered in the same way; the index points into cardConfigList_ at the
        // time of the click.
        const int index = static_cast<int>(combinationcards_.size());
        combinationcards_.push_back({c, &FindChild<engine::Image>(*c, "card"), &FindChild<engine::Image>(*c, "frame"),
                                     &FindChild<engine::Text>(*c, "name")});
        OnClick(ComponentOrThrow<engine::Button>(*c), [this, index] { OnClickCardBtn(index); });
    }
    addArray_ = Numbered(*w.bMembers, "Add");
    for (const auto& s : Numbered(*starlevel_, "Star")) {
        starLights_.emplace_back(&FindChild(*s, "light"));
        starIcons_.emplace_back(&FindChild(*s, "Image"));
    }
    // The page limit is read once here and used for both the counter and the check when adding.
    maxPageNum_ = player::PlayerNewCardPackageData::MaxPageCardNum();
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    OnClick(*closeBtn_, &NewCardBoxNotification::OnClickCloseBtn);
    OnClick(*upgradeBtn_, &NewCardBoxNotification::OnClickUpGradeBtn);
    OnClick(*previousBtn_, &NewCardBoxNotification::OnClickPrevious);
    OnClick(*nextBtn_, &NewCardBoxNotification::OnClickNext);
    OnClick(*removeBtn_, &NewCardBoxNotification::OnClickRemoveBtn);
    OnClick(*addBtn_, &NewCardBoxNotification::OnClickAddBtn);
    OnClick(*starBtn_, &NewCardBoxNotification::OnClickStarBtn);
    AddListener(kBoxAllPanelUpdate, [this](const core::EventArgs&) {
        // A card activated or starred up: the unlock mark for a moment, then the new state.
        engine::Ref<engine::GameObject> mark = tableInscription_;
        mark->SetActive(true);
        // The timer holds a reference to the mark and not to the box, so it can fire after the box
        // is destroyed: the reference then tests false and nothing happens.
        core::VessaTimerManager::Instance().SetTimer([mark] {
            if (mark) mark->SetActive(false);
        }, 0.8f);
        // The redraw happens at once, beneath the mark; only hiding the mark waits 0.8 seconds.
        Init();
    });
}

// The index is the card's position in cardList, from which previous and next step. Everything is
// stored before ShowElement, because OnShow draws from these members.
void NewCardBoxNotification::Show(const std::string& cardId, int index, std::vector<std::string> cardList) {
    cardId_ = cardId;
    curCardList_ = std::move(cardList);
    curIndex_ = index;
    ShowElement(*this);
}

void NewCardBoxNotification::OnShow() {
    BaseUIPanel::OnShow();
    // The popup first shows as it is made, before Show names the card; Show draws it then.
    if (cardId_.empty()) return;
    Init();
}

// Switches off the parts that depend on the card, so the next opening does not start with the
// combos and stars of this one.
void NewCardBoxNotification::OnHide() {
    BaseUIPanel::OnHide();
    for (auto& m : combinationcards_) m.go->SetActive(false);
    for (auto& a : addArray_) a->SetActive(false);
    for (auto& b : comboCardBtns_) b.go->SetActive(false);
    for (auto& light : starLights_) light->SetActive(false);
    risingstar_->SetActive(false);
}

// Gives null as long as the add button is not bound, so the caller has to test it.
engine::GameObject* NewCardBoxNotification::GuideGetAddCardBtn() const { return addBtn_ ? &addBtn_->GetGameObject() : nullptr; }

// Redraws the whole box for cardId_. Without a CardConfig row it stops after the deck and step
// buttons; without a package row it still draws the star text, hides the combos and turns the
// highlighted stars off. Methods that change cardId_ have to call it afterwards, or the box keeps
// showing the old card.
void NewCardBoxNotification::Init() {
    UpdateSelectBtnShow();
    UpdateCardBtnActive();
    const auto row = config::CardConfig::Current().TryGet(cardId_);
    if (!row) {
        engine::Logger::Error("不存此在卡牌 " + cardId_);
        return;
    }
    const auto package = config::NewCardPackageConfig::Current().TryGet(cardId_);
    if (!package) engine::Logger::Error("NewCardPackageConfig中不存在此卡牌 " + cardId_);
    // Brings the star preview back to the owned level, which is -1 for a card not owned.
    // SetStarLevel reads it, so it is set first.
    clickIndex_ = BoxCards().GetCardLevel(cardId_);
    SetStarLevel();
    SetCardSlider();
    UpdateCombos(static_cast<bool>(package));
    if (!package) {
        for (auto& s : highlightstars_) s->SetActive(false);
        return;
    }
    UIUtils::SetNewCardPackage(cardId_, *cardImage_, *typeImage_, *rarityImage_, *nameText_, *star_, -1);
    cardeffect_->SetActive(package->Rarity == 3);
    const int level = BoxCards().GetCardLevel(cardId_);
    // Runs after the picture is set: a card not owned stays visible but darkened, with the lock
    // over it.
    if (level == -1) core::Utils::SetDark(cardImage_->GetGameObject());
    else core::Utils::SetDarkNormal(cardImage_->GetGameObject());
    cardlock_->SetActive(level == -1);
    // A level of 2 lights stars 0 and 1; levels 0 and -1 light none.
    for (std::size_t i = 0; i < highlightstars_.size(); ++i) highlightstars_[i]->SetActive(static_cast<int>(i) < level);
    // At the highest level of the package row the full label takes the place of the shard price.
    const bool top = level == package->Level;
    fullscaletext_->GetGameObject().SetActive(top);
    chip_->SetActive(!top);
}

// Clears the combo area but leaves the caption in rubbing_ to the caller.
void NewCardBoxNotification::HideCombos() {
    effectimg_->SetActive(false);
    for (auto& b : comboCardBtns_) b.go->SetActive(false);
    for (auto& m : combinationcards_) m.go->SetActive(false);
    for (auto& a : addArray_) a->SetActive(false);
    cardexplain_->text.clear();
    rubbingresult_->text.clear();
}

void NewCardBoxNotification::UpdateCombos(bool hasPackageRow) {
    std::string origin = cardId_;
    // Combos are listed under the origin card. The string starts as the card's own id and is
    // replaced only for an extra card, so the return value is not needed.
    config::ConfigHelper::IsExtraCard(cardId_, origin);
    rows_.clear();
    // Takes a copy, because an entry may be erased below and the config's own list must stay
    // whole. A card without combos gives null and leaves rows_ empty.
    if (const auto* list = config::ConfigHelper::GetCardComboRowList(origin)) rows_ = *list;
    // A collector's combo is left out when its plain combo is listed too.
    const auto collet = std::find_if(rows_.begin(), rows_.end(), [](const auto& r) { return r->ID.find("_Collet") != std::string::npos; });
    if (collet != rows_.end()) {
        std::string plain = (*collet)->ID;
        // Cuts the marker out to get the plain id: A_Collet becomes A. If A is listed as well,
        // A_Collet is dropped; on its own it stays. Only the first marked row is examined.
        plain.erase(plain.find("_Collet"), std::string_view("_Collet").size());
        if (std::any_of(rows_.begin(), rows_.end(), [&plain](const auto& r) { return r->ID == plain; })) rows_.erase(collet);
    }
    if (rows_.empty() || !hasPackageRow) {
        rubbing_->text = GetTranslationSafely("NoCombineCards");
        HideCombos();
        return;
    }
    curselectcardindex_ = 0;
    rubbing_->text = GetTranslationSafely("CanCombineCards");
    effectimg_->SetActive(false);
    // More combos than buttons: none is drawn (the card itself still is).
    if (rows_.size() > comboCardBtns_.size()) return;
    for (std::size_t i = 0; i < comboCardBtns_.size(); ++i) {
        ComboView& b = comboCardBtns_[i];
        const bool used = i < rows_.size();
        // All buttons stay visible, and those without a combo lose their icon and frame: five
        // buttons and two combos leave three empty places.
        b.go->SetActive(true);
        b.icon->GetGameObject().SetActive(used);
        b.frame->SetActive(used);
        if (!used) continue;
        b.icon->sprite = SpriteManager::LoadSpriteForce(rows_[i]->IconSpritePath);
        const std::vector<std::string> members = rows_[i]->CardConfig ? *rows_[i]->CardConfig : std::vector<std::string>{};
        // Level -1 means not owned. The button is bright only when the player owns the full combo;
        // an empty member list also counts as owned.
        const bool allOwned = std::all_of(members.begin(), members.end(), [](const std::string& id) { return BoxCards().GetCardLevel(id) != -1; });
        if (allOwned) core::Utils::SetDarkNormal(*b.go);
        else core::Utils::SetDark(*b.go);
    }
    // Selects the first combo and corrects the frames, which the loop switched on for every used
    // button.
    UpdateCardCombin(0);
}

void NewCardBoxNotification::UpdateCardCombin(int index) {
    // Also catches clicks on empty buttons, whose index lies beyond rows_.
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return;
    curselectcardindex_ = index;
    const auto& row = *rows_[static_cast<std::size_t>(index)];
    cardexplain_->text = GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(row.Name_I2Localize));
    // A combo without an introduction shows nothing, not a lone caption with a colon.
    rubbingresult_->text = row.Introduction_I2Localize.empty()
                               ? std::string()
                               : core::Format("<color=#5F3F45>{0}:</color>{1}", BaseTerm("RubbingEffect"),
                                              GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(row.Introduction_I2Localize)));
    // Kept as a member because OnClickCardBtn looks up the clicked slot in it.
    cardConfigList_ = row.CardConfig ? *row.CardConfig : std::vector<std::string>{};
    effectimg_->SetActive(false);
    // The members are drawn only if they all fit into the slots, so a combo is not shown in part.
    if (combinationcards_.size() >= cardConfigList_.size()) {
        for (auto& a : addArray_) a->SetActive(false);
        for (std::size_t i = 0; i < combinationcards_.size(); ++i) {
            MemberView& m = combinationcards_[i];
            const bool used = i < cardConfigList_.size();
            m.go->SetActive(used);
            if (!used) continue;
            const std::string& id = cardConfigList_[i];
            const auto member = config::CardConfig::Current().TryGet(id);
            if (member) {
                m.picture->sprite = SpriteManager::LoadSpriteForce(member->Icon);
                m.name->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(member->Name_I2Localize));
                // Frame 0 is the default for rarities other than 1, 2 and 3. Collectors' frames
                // exist here only for 2 and 3: a collector's card of rarity 3 uses
                // cardFrameNew_collection_3, one of rarity 1 the ordinary cardFrameNew_1.
                std::string frame = "NewCardBoxNotiffiction/cardFrameNew_0";
                if (member->CardRarity == 1) frame = "NewCardBoxNotiffiction/cardFrameNew_1";
                else if (member->CardRarity == 2 || member->CardRarity == 3) {
                    frame = std::string(member->IsCollect ? "NewCardBoxNotiffiction/cardFrameNew_collection_" : "NewCardBoxNotiffiction/cardFrameNew_") +
                            std::to_string(member->CardRarity);
                }
                m.frame->sprite = SpriteManager::LoadSpriteForce(frame);
            } else {
                // The slot stays visible although the card has no config row; the log names the
                // combo and the id.
                engine::Logger::Error("card box: combo " + row.ID + " names no card " + id);
            }
            // Sign i - 1 stands before member i, so three members switch on signs 0 and 1. The
            // first member has none.
            if (i >= 1 && i - 1 < addArray_.size()) addArray_[i - 1]->SetActive(true);
            if (BoxCards().GetCardLevel(id) == -1) core::Utils::SetDark(*m.go);
            else core::Utils::SetDarkNormal(*m.go);
        }
    }
    for (std::size_t i = 0; i < comboCardBtns_.size(); ++i) {
        // Buttons without a combo are skipped, so their frames stay hidden as UpdateCombos left
        // them.
        if (i < rows_.size()) comboCardBtns_[i].frame->SetActive(static_cast<int>(i) == index);
    }
}

// Opens a member of the current combo in the same box. curIndex_ is not changed, so previous and
// next continue from the place in the list where the box was, not from this member.
void NewCardBoxNotification::OnClickCardBtn(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= cardConfigList_.size()) return;
    cardId_ = cardConfigList_[static_cast<std::size_t>(index)];
    Init();
}

void NewCardBoxNotification::UpdateSelectBtnShow() {
    // For an empty list this is -1 and both buttons are hidden. With three cards it is 2: index 0
    // shows only next, index 2 only previous.
    const int last = static_cast<int>(curCardList_.size()) - 1;
    previousBtn_->GetGameObject().SetActive(!curCardList_.empty() && curIndex_ > 0);
    nextBtn_->GetGameObject().SetActive(!curCardList_.empty() && curIndex_ < last);
}

// Sets the add and remove buttons by the page being edited, so it has to run again after a change
// to that page's list. Outside the editor both are hidden.
void NewCardBoxNotification::UpdateCardBtnActive() {
    countShowObj_->SetActive(false);
    NewCardPackageEditorSubPanel* deck = EditedDeck();
    if (deck == nullptr) {
        addBtn_->GetGameObject().SetActive(false);
        removeBtn_->GetGameObject().SetActive(false);
        return;
    }
    const bool inDeck = std::find(deck->cardList.begin(), deck->cardList.end(), cardId_) != deck->cardList.end();
    const bool listed = std::find(curCardList_.begin(), curCardList_.end(), cardId_) != curCardList_.end();
    removeBtn_->GetGameObject().SetActive(inDeck);
    // Add also requires the card to be in the list the box was opened with. A combo member from
    // outside that list, reached by a click, can be viewed but not added.
    addBtn_->GetGameObject().SetActive(!inDeck && listed);
    curCountText_->text = core::Format("{0}/{1}", static_cast<int>(deck->cardList.size()), maxPageNum_);
}

// Draws the effect of the previewed star level in clickIndex_, which need not be the level the
// player owns.
void NewCardBoxNotification::SetStarLevel() {
    cardstarlevel_->SetActive(true);
    titleTxt_->text = clickIndex_ < 1 ? std::string("无星效果") : UIUtils::ConvertToChinese(clickIndex_) + "星效果";
    // The comparison includes the level itself: 0 lights the first icon, 2 the first three, and -1
    // none.
    for (std::size_t i = 0; i < starIcons_.size(); ++i) starIcons_[i]->SetActive(static_cast<int>(i) <= clickIndex_);
    // Star levels have config rows of their own, named by the card id followed by the number:
    // level 2 of card A reads row A2. Level 0 and a card not owned use the card's own row.
    const std::string id = clickIndex_ > 0 ? cardId_ + std::to_string(clickIndex_) : cardId_;
    const auto row = config::CardConfig::Current().TryGet(id);
    // A star level without a row gives an empty effect text after the caption.
    const std::string effect = row ? GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Introduction_I2Localize)) : std::string();
    cardresult_->text = core::Format("<color=#5F3F45>{0}:</color>{1}", BaseTerm("ActiveEffect"), effect);
}

void NewCardBoxNotification::SetCardSlider() {
    const auto package = config::NewCardPackageConfig::Current().TryGet(cardId_);
    if (!package) return;
    const auto material = config::MaterialConfig::Current().TryGet(package->MaterialConfig);
    cardchip_->text = GetTranslationSafely("升星碎片");
    if (material) cardfragment_->sprite = SpriteManager::LoadSpriteForce(material->UISpritePathSmall);
    const int held = UIUtils::Account().GetMoneyNum(package->MaterialConfig);
    const int level = BoxCards().GetCardLevel(cardId_);
    const auto& prices = package->LevelUpNeedMaterialNum;
    // Prices are indexed by the level to be reached. A card not owned has level -1 and pays entry
    // 0 for its activation; a card at level 1 pays entry 2.
    const int next = level + 1;
    // The next level must lie within the row's maximum and have a price, since the list may be
    // absent or shorter than the maximum.
    if (level < package->Level && prices && next >= 0 && static_cast<std::size_t>(next) < prices->size()) {
        const int need = (*prices)[static_cast<std::size_t>(next)];
        // Holding 15 of 20 fills the bar to 0.75, and holding 30 is capped at 1. A price of 0
        // counts as full, which also avoids a division by zero.
        fragmentslider_->SetValueWithoutNotify(need > 0 ? std::min(1.0f, static_cast<float>(held) / static_cast<float>(need)) : 1.0f);
        fragmenttext_->text = UIUtils::MoneyCostTextNew(package->MaterialConfig, need, true);
        risingstar_->SetActive(held >= need);
    } else {
        risingstar_->SetActive(false);
    }
    // The same button activates a card not yet owned and upgrades an owned one.
    upgradeText_->text = GetTranslationSafely(level == -1 ? "CardActivated" : "CardUpgrade");
    // Grey only when no shard at all is held; a holding that is merely too small keeps the normal
    // look.
    if (held == 0) core::Utils::SetUIGrey(*upgradeBackground_);
    else core::Utils::SetDarkNormal(*upgradeBackground_);
}

void NewCardBoxNotification::OnClickStarBtn() {
    // Steps through 0, 1, 2, 3 and back to 0; a card not owned goes from -1 to 0 first. Only the
    // preview changes, and the next Init resets it to the owned level.
    clickIndex_ = clickIndex_ < kTopPreviewStar ? clickIndex_ + 1 : 0;
    SetStarLevel();
}

void NewCardBoxNotification::OnClickUpGradeBtn() {
    const auto package = config::NewCardPackageConfig::Current().TryGet(cardId_);
    if (!package) return;
    const int next = BoxCards().GetCardLevel(cardId_) + 1;
    const auto& prices = package->LevelUpNeedMaterialNum;
    // Uses the same index as SetCardSlider. Beyond the last price there is no level to buy, so the
    // click does nothing.
    if (!prices || next < 0 || static_cast<std::size_t>(next) >= prices->size()) return;
    // The game server prices the raise again from its own row.
    const std::string id = cardId_;
    // The callback keeps its own copy of the id and does not use the box, so it upgrades the card
    // that was clicked even if another one is shown by then or the box has been closed.
    UIUtils::ShowToastToBuy(package->MaterialConfig, (*prices)[static_cast<std::size_t>(next)], [id] {
        net::C2S_LevelCard m;
        m.uid = UIUtils::Account().userId();
        // Neither level nor price is sent, only the card. Nothing is changed locally either; the
        // new level appears with the update event that Awake listens for.
        m.newCardPackageConfig = id;
        UIUtils::Account().net().SendMessage(m, false);
    });
}

void NewCardBoxNotification::OnClickAddBtn() {
    NewCardPackageEditorSubPanel* deck = EditedDeck();
    if (deck == nullptr) return;
    // Checked before the exclusion test: with a limit of 30, the thirtieth card is accepted while
    // 29 are present and the next one is refused.
    if (static_cast<int>(deck->cardList.size()) >= maxPageNum_) {
        Popups::ShowToast(BaseTerm("NumOverflow"));
        return;
    }
    // True here means refused: a card on the page excludes this one. The call comes before
    // MutuallyCardName is read, which supplies the other card for the message.
    if (deck->IsAddCardEditor(cardId_)) {
        const auto name = [](const std::string& id) {
            const auto row = config::CardConfig::Current().TryGet(id);
            // Without a config row the id itself is passed as the text, so the message still names
            // something.
            return GetTranslationSafely(row ? config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize) : id);
        };
        Popups::ShowToast(core::Format(GetTranslationSafely("CardToast"), name(cardId_), name(deck->MutuallyCardName)));
        return;
    }
    // The list changes first, because the deck view, the card list, the buttons and the counter
    // are refreshed from it. There is no test for a card already present: UpdateCardBtnActive
    // hides the add button once the card is on the page.
    deck->cardList.push_back(cardId_);
    deck->UpdateView();
    if (auto* collection = UIPanelManager::GetPanel<NewCardPackageNotification>()) collection->UpdateCardScrollView(false);
    Popups::ShowToast(GetTranslationSafely("CardMoveIn"));
    UpdateCardBtnActive();
    SetCountTextAnim();
}

void NewCardBoxNotification::OnClickRemoveBtn() {
    NewCardPackageEditorSubPanel* deck = EditedDeck();
    if (deck == nullptr) return;
    const auto it = std::find(deck->cardList.begin(), deck->cardList.end(), cardId_);
    // Returns without a message when the card is not on the page. The test is needed because
    // erasing the end iterator is undefined behaviour.
    if (it == deck->cardList.end()) return;
    deck->cardList.erase(it);
    deck->UpdateView();
    if (auto* collection = UIPanelManager::GetPanel<NewCardPackageNotification>()) collection->UpdateCardScrollView(false);
    Popups::ShowToast(GetTranslationSafely("CardMoveOut"));
    // Runs after the erase, so add can replace remove and the counter shows the smaller number
    // before it is animated.
    UpdateCardBtnActive();
    SetCountTextAnim();
}

void NewCardBoxNotification::SetCountTextAnim() {
    // Held as a reference the lambdas can test, since the text may be destroyed while the
    // animation is running.
    engine::Ref<engine::Transform> t(&curCountText_->GetGameObject().GetTransform());
    auto seq = engine::Tweens::MakeSequence();
    const auto scale = [t](float to) {
        return engine::Tweens::To<float>([t] { return t ? t->LocalScale().x : 1.0f; },
                                         [t](float s) {
                                             if (t) t->SetLocalScale({s, s, s});
                                         },
                                         to, 0.5f, [t] { return static_cast<bool>(t); });
    };
    // The two steps run one after the other: half a second up to 1.5, then half a second back to
    // 1. The starting scale is read from the text, so a repeated click carries on from its current
    // size.
    seq->Append(scale(1.5f));
    seq->Append(scale(1.0f));
}

void NewCardBoxNotification::OnClickPrevious() {
    // The upper bound keeps the entry before curIndex_ inside the list, whatever index the box was
    // opened with.
    if (curIndex_ <= 0 || static_cast<std::size_t>(curIndex_) > curCardList_.size()) return;
    cardId_ = curCardList_[static_cast<std::size_t>(curIndex_ - 1)];
    --curIndex_;
    Init();
}

void NewCardBoxNotification::OnClickNext() {
    // On the last card, or with an empty list, there is nothing to step to: in a list of three,
    // index 2 gives 3 and returns.
    if (curIndex_ < 0 || static_cast<std::size_t>(curIndex_ + 1) >= curCardList_.size()) return;
    cardId_ = curCardList_[static_cast<std::size_t>(curIndex_ + 1)];
    ++curIndex_;
    Init();
}

void NewCardBoxNotification::OnClickCloseBtn() {
    // Puts the combo buttons back to the dark state they have after Awake; UpdateCombos brightens
    // the owned ones on the next draw.
    for (auto& b : comboCardBtns_) core::Utils::SetDark(*b.go);
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

// The index should be the place of cardId in cardList. Show does not compare the two, and previous
// and next step from the index, not from the id.
void ShowNewCardBoxNotification(const std::string& cardId, int index, const std::vector<std::string>& cardList) {
    UINotificationUtil::Open<NewCardBoxNotification>(UINotificationUtil::NewCardBoxNotification, cardId, index, cardList);
}

}  // namespace ui::cards
