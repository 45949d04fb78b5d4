/*
 * Shows the weekly ranking as a recycled list, together with the player's own row and best record.
 * Create must run first, because it makes the list that FillList drives. A request goes out for
 * the chosen party size or for the endless mode, and the reply's parallel columns are copied into
 * itemDataArray, which both the visible rows and ShowPersonal read. A row object is bound to its
 * widgets when it first appears and only updated after that. Handlers that use the tab's own data
 * are disconnected in Destroy or check a weak token before they run.
 */
#include "ui/modes/TowerRankTab.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewDeepDarkNotification.h"
#include "ui/bind/TowerNotification.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/framework/FindChild.h"

namespace ui {
namespace {

// Sent as the rank field of both ranking requests.
constexpr int kRankRows = 100;
// Party size asked for by tab position: tab 0 asks for 1 player, tab 1 for 2 and tab 2 for 4.
constexpr int kPartySizes[] = {1, 2, 4};

std::string Text(const net::String& s) { return s.value_or(std::string()); }

// Gives null when the column is absent or shorter than the row index, so a reply with uneven
// columns leaves the default value in place.
template <class T>
const T* EntryAt(const std::optional<std::vector<T>>& list, std::size_t i) {
    return list && i < list->size() ? &(*list)[i] : nullptr;
}

// Takes only text that is a number from start to end. "12" gives 12, while an empty text, "12a" or
// a value too large for int gives 0. The end check is needed because from_chars would accept the
// 12 in "12a".
int ToInt(std::string_view text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

// Keeps empty parts, so positions stay aligned: "a||b" gives "a", "" and "b". Even an empty text
// gives one empty part, which is why callers check for empty text themselves.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', from)) {
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    out.push_back(text.substr(from));
    return out;
}

std::string FloorText(int floors) { return core::Format(core::Utils::GetTranslationSafely("层"), floors); }

void SetHead(engine::Image& image, const std::string& hero, int skin) {
    HeadIconUtil::SetHeadIcon(image, hero, skin, "CommonUI", std::nullopt, false);
}

// A ranking row's list: the tower's and the endless tower's rows, each as a list row or as the
// player's own row, carry the same widgets under their own ids.
struct RowWidgets {
    engine::Image* rankImage;
    engine::Text* rankText;
    engine::Text* floorText;
    engine::Text* timeText;
    engine::Button* reward;
    // Stays null for templates that have no card button; users test it before connecting a click.
    engine::Button* cards = nullptr;
};

// The generated bindings are needed only during the lookup; the widgets themselves belong to the
// row, so plain pointers are handed out.
template <class W>
RowWidgets ListRow(engine::GameObject& row) {
    W w;
    w.Bind(row, "TowerRankTab");
    RowWidgets out{w.tRowRankImage.Get(), w.tRowRankText.Get(), w.tRowFloorText.Get(), w.tRowTimeText.Get(), w.tRowRewardBtn.Get()};
    // Checked at compile time, so a binding type without a card button still compiles and leaves
    // the pointer null.
    if constexpr (requires { w.tRowCardBtn; }) out.cards = w.tRowCardBtn.Get();
    return out;
}

// The same as ListRow for the player's own row, whose bindings use other member names.
template <class W>
RowWidgets OwnRow(engine::GameObject& row) {
    W w;
    w.Bind(row, "TowerRankTab");
    RowWidgets out{w.tMyRankImage.Get(), w.tMyRankText.Get(), w.tMyFloorText.Get(), w.tMyTimeText.Get(), w.tMyRewardBtn.Get()};
    if constexpr (requires { w.tMyCardBtn; }) out.cards = w.tMyCardBtn.Get();
    return out;
}


}  // namespace

std::string TowerRankRewardIcon(int rank) {
    int icon = 6;
    if (rank >= 1 && rank <= 3) icon = rank - 1;
    else if (rank <= 4) icon = 3;
    else if (rank >= 11 && rank <= 20) icon = 4;
    else if (rank >= 21 && rank <= 50) icon = 5;
    return "NewTowerNotification/rankRewardIcon_" + std::to_string(icon);
}

// Finds the widgets of one row, in one of four templates: tower or endless, list row or own row. A
// non-empty Prefix marks the own row and also starts the names of its head and name children. A
// missing name bar image throws here, at binding, and not later in Update.
void TowerItemView::Bind(engine::GameObject& row, bool endless) {
    const std::string p = Prefix();
    const bool own = !p.empty();
    const RowWidgets w = endless ? (own ? OwnRow<bind::NewDeepDarkNotification_PersonalRow>(row)
                                        : ListRow<bind::NewDeepDarkNotification_Item>(row))
                                 : (own ? OwnRow<bind::TowerNotification_PersonalRow>(row) : ListRow<bind::TowerNotification_Item>(row));
    rankImage = w.rankImage;
    rankText = w.rankText;
    floorText = w.floorText;
    timeText = w.timeText;
    rankRewardBtn = w.reward;
    rankRewardIcon = &ui::FindChild<engine::Image>("TowerRankTab", w.reward->GetGameObject(), "RankIcon");
    cardInfoBtn = w.cards;
    engine::GameObject& headLayout = ui::FindChild("TowerRankTab", row, p + "HeadIconLayOut");
    engine::GameObject& nameLayout = ui::FindChild("TowerRankTab", row, p + "PlayerNameLayout");
    for (std::size_t k = 0; k < 4; ++k) {
        // The children are numbered from 1: slot 0 uses HeadBgItem1 and NameItem1, slot 3 uses
        // HeadBgItem4 and NameItem4.
        const std::string suffix = std::to_string(k + 1);
        heads[k] = &ui::FindChild("TowerRankTab", headLayout, p + "HeadBgItem" + suffix);
        names[k] = &ui::FindChild("TowerRankTab", nameLayout, p + "NameItem" + suffix);
        headImages[k] = &ui::FindChild<engine::Image>("TowerRankTab", *heads[k], "HeadImage");
        // The bar image sits on the name object itself, not on a child, so it is fetched as a
        // component and checked by hand.
        nameBars[k] = names[k]->GetComponent<engine::Image>();
        if (!nameBars[k]) throw std::runtime_error("TowerRankTab: name bar " + suffix + " is no image");
        nameTexts[k] = &ui::FindChild<engine::Text>("TowerRankTab", *names[k], "Text");
    }
    // Must stay last, because the own row's version uses the reward button bound above.
    AfterBind();
}

// Ranks 1 to 4 use bars 0 to 3, and from rank 5 on the last bar stays. The added 4 keeps the
// result from going negative, since the remainder of a negative number is negative in C++: rank 0
// gives -1, then 3.
std::string TowerItemView::NameBarSprite(int rankIndex) const {
    if (rankIndex >= 5) return "NewTowerNotification/nameBar_new_3";
    return "NewTowerNotification/nameBar_new_" + std::to_string(((rankIndex - 1) % 4 + 4) % 4);
}

// The own row has no cut at rank 5 and goes round the four bars: rank 5 gives bar 0 and rank 6
// gives bar 1.
std::string TowerPersonalView::NameBarSprite(int rankIndex) const {
    return "NewTowerNotification/nameBar_new_" + std::to_string(((rankIndex - 1) % 4 + 4) % 4);
}

// On the own row the reward button serves only to show the icon; the list rows' buttons open the
// reward popup.
void TowerPersonalView::AfterBind() { rankRewardBtn->interactable = false; }

// Writes one ranking entry into the bound widgets. Row objects are reused for other entries while
// scrolling, so every slot is set on each call, and unused heads and names are hidden explicitly.
void TowerItemView::Update(const TowerItemData& d) {
    rankText->text = std::to_string(d.rankIndex);
    // Ranks 1, 2 and 3 have icons 0, 1 and 2; from rank 4 on the index stays at 3.
    rankImage->sprite = SpriteManager::LoadSpriteForce("NewTowerNotification/rankIconsNew_2_" + std::to_string(std::min(3, d.rankIndex - 1)));
    const std::vector<std::string> heroes = Split(d.characterNameStr);
    // One skin per hero, 0 by default. Fewer skins than heroes leave the rest at 0, and extra
    // skins are ignored.
    std::vector<int> skins(heroes.size(), 0);
    if (!d.characterSkinStr.empty()) {
        const std::vector<std::string> parts = Split(d.characterSkinStr);
        for (std::size_t k = 0; k < skins.size() && k < parts.size(); ++k) skins[k] = ToInt(parts[k]);
    }
    for (std::size_t k = 0; k < 4; ++k) {
        // Splitting an empty text still yields one entry, so without the second test a row with no
        // heroes would show one head.
        const bool shown = k < heroes.size() && !d.characterNameStr.empty();
        heads[k]->SetActive(shown);
        if (shown) SetHead(*headImages[k], heroes[k], skins[k]);
    }
    const std::vector<std::string> nicks = Split(d.nickNameStr);
    const std::string bar = NameBarSprite(d.rankIndex);
    for (std::size_t k = 0; k < 4; ++k) {
        // There is no such test for names: an empty nickname still shows one bar, with blank text.
        const bool shown = k < nicks.size();
        names[k]->SetActive(shown);
        if (!shown) continue;
        nameBars[k]->sprite = SpriteManager::LoadSpriteForce(bar);
        nameTexts[k]->text = nicks[k];
    }
    // An entry without cards must give an empty list, while Split would return a list with one
    // empty card.
    cardPackageList = d.cardPackage.empty() ? std::vector<std::string>{} : Split(d.cardPackage);
    floorText->text = FloorText(d.passLevelNum);
    // Divided in double: the float product 3000 * 0.001f lies above 3 and would show 00:04.
    timeText->text = core::Utils::DeltaTimeCountdown(static_cast<float>(d.gameTime / 1000.0), false);
    rankRewardIcon->sprite = SpriteManager::LoadSpriteForce(TowerRankRewardIcon(d.rankIndex));
}

TowerRankTab::~TowerRankTab() { Destroy(); }

// Checks the widgets, then sets up the party size tabs, the recycled list and the own row. The
// endless mode has no party tabs, so tapBtnParent is required only for the tower.
void TowerRankTab::Create(const Widgets& widgets, bool endless) {
    w_ = widgets;
    endless_ = endless;
    if ((!endless_ && !w_.tapBtnParent) || !w_.list || !w_.list->content || !w_.personalRow || !w_.noInfoObj || !w_.selfBestHead ||
        !w_.selfBestRecord || !w_.selfBestTitle || !w_.endTimeText) {
        throw std::runtime_error("TowerRankTab: a widget is missing");
    }
    const auto tabs = endless_ ? std::vector<engine::Button*>{}
                               : core::Utils::FindComponentArray<engine::Button>(w_.tapBtnParent->GetTransform(), "TapBtn", -1);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // Added even when a button has no image, so positions match the tab index; SetTapBtnImage
        // skips the empty ones.
        tapBtnImage.emplace_back(tabs[i]->GetGameObject().GetComponent<engine::Image>());
        const int index = static_cast<int>(i);
        // The connection id is kept with its button so that Destroy can remove the handler, which
        // holds a plain pointer to this tab.
        tabClicks_.emplace_back(tabs[i], tabs[i]->onClick.Connect([this, index] { OnTapBtnClick(index); }));
    }
    engine::GameObject* item = w_.list->content->GetGameObject().Find("Item");
    if (item == nullptr) throw std::runtime_error("TowerRankTab: the ranking list has no row template Item");
    // The template is only the source of the cells and must not show as a row.
    item->SetActive(false);
    auto& list = w_.list->GetGameObject().AddComponent<engine::RecyclingList>();
    list.content = engine::Ref<engine::RectTransform>(w_.list->content.Get());
    list.cellTemplate = engine::Ref<engine::GameObject>(item);
    if (auto* rect = item->GetComponent<engine::RectTransform>()) list.cellSize = rect->sizeDelta;
    // The list calls back into this tab for each row it shows, so Destroy has to clear the
    // callback before the tab goes.
    list.onBindCell = [this](engine::GameObject& row, int index) { OnGetItemByIndex(row, index); };
    rows_ = engine::Ref<engine::RecyclingList>(&list);
    towerPersonalView.Bind(*w_.personalRow, endless_);
    if (endless_ && towerPersonalView.cardInfoBtn) {
        // This connection's id is not kept, so Destroy cannot remove it. The handler checks the
        // weak token instead and does nothing once the tab is gone.
        std::weak_ptr<bool> alive = alive_;
        towerPersonalView.cardInfoBtn->onClick.Connect([this, alive] {
            if (!alive.expired()) OnCardInfoClick(towerPersonalView);
        });
    }
}

// Can run more than once, since the destructor calls it too: the second time there are no clicks
// left and the callback is already empty. Buttons or a list destroyed earlier are skipped.
void TowerRankTab::Destroy() {
    for (auto& [button, id] : tabClicks_) {
        if (button) button->onClick.Disconnect(id);
    }
    tabClicks_.clear();
    if (rows_) rows_->onBindCell = nullptr;
}

void TowerRankTab::GetRankTower() {
    player::UserDataManager& account = UIUtils::Account();
    net::C2S_RankTower ask;
    ask.uid = account.services().localUserId ? account.services().localUserId() : std::string();
    ask.rank = kRankRows;
    // The clamp keeps the lookup inside the three sizes, so a tab index of 3 or more asks for 4
    // players.
    ask.num = kPartySizes[std::clamp(curTapBtnIndex, 0, 2)];
    account.net().SendMessage(ask, false);
}

// The endless ranking has a single list, so no party size is sent.
void TowerRankTab::GetRankEndless() {
    player::UserDataManager& account = UIUtils::Account();
    net::C2S_RankEndless ask;
    ask.uid = account.services().localUserId ? account.services().localUserId() : std::string();
    ask.rank = kRankRows;
    account.net().SendMessage(ask, false);
}

void TowerRankTab::OnTapBtnClick(int index) {
    // A click on the tab already chosen sends no new request.
    if (index == curTapBtnIndex) return;
    SetTapBtnImage(curTapBtnIndex, false);
    SetTapBtnImage(index, true);
    // Set before the request, which reads it to pick the party size.
    curTapBtnIndex = index;
    GetRankTower();
}

// Tab 0 uses playerNumRankIcon_1_0 while chosen and playerNumRankIcon_1_1 otherwise. The button's
// first child, if there is one, shows only while the tab is chosen.
void TowerRankTab::SetTapBtnImage(int index, bool isActive) {
    if (index < 0 || index >= static_cast<int>(tapBtnImage.size()) || !tapBtnImage[index]) return;
    engine::Image& image = *tapBtnImage[index];
    image.sprite = SpriteManager::LoadSpriteForce(core::Format("TowerNotification/playerNumRankIcon_{0}_{1}", index + 1, isActive ? 0 : 1));
    if (image.GetGameObject().ChildCount() > 0) image.GetGameObject().Child(0).SetActive(isActive);
}

// Shows the cards kept by the view's last Update. The text names only the first player of the row.
void TowerRankTab::OnCardInfoClick(const TowerItemView& view) {
    const std::string title = core::Utils::GetTranslationSafely("DarkCardIntroduce");
    const std::string content = core::Format(core::Utils::GetTranslationSafely("DarkCardContent"), view.nameTexts[0] ? view.nameTexts[0]->text : std::string());
    if (engine::RequiredHook(openCardList, "TowerRankTab.openCardList", "the client's lobby and waiting room (app::ClientSession)"))
        openCardList(view.cardPackageList, title, content, false);
}

// Fills a row object for the given entry and returns false for an index outside the data. The view
// is kept under the row object's address, so a reused row finds its widgets again without a new
// search.
bool TowerRankTab::OnGetItemByIndex(engine::GameObject& row, int index) {
    if (index < 0 || index >= static_cast<int>(itemDataArray.size())) return false;
    auto& view = views_[&row];
    if (!view) {
        view = std::make_unique<TowerItemView>();
        view->Bind(row, endless_);
        // Clicks are connected only when the view is made. Doing it on each call would add another
        // handler every time the row is reused, and one click would then open several popups.
        if (endless_ && view->cardInfoBtn) {
            // The handler reads the view at click time, so it shows the cards of whatever entry
            // the row holds then. The view belongs to the tab, hence the token check.
            const TowerItemView* shown = view.get();
            std::weak_ptr<bool> alive = alive_;
            view->cardInfoBtn->onClick.Connect([shown, alive] {
                if (!alive.expired()) OnCardInfoClick(*shown);
            });
        }
        // These handlers capture nothing from the tab, so they need no token.
        if (endless_) view->rankRewardBtn->onClick.Connect([] { UINotificationUtil::ShowNewDeepDarkRewardNotification(); });
        else view->rankRewardBtn->onClick.Connect([] { UINotificationUtil::ShowTowerRewardNotification(); });
    }
    view->Update(itemDataArray[static_cast<std::size_t>(index)]);
    return true;
}

// Turns the reply's parallel columns into one entry per row. The nickname column sets the number
// of rows; the other columns only fill in what they have.
template <class Reply>
void TowerRankTab::FillList(const Reply& m) {
    itemDataArray.clear();
    const std::size_t n = m.roomNicknameArray ? m.roomNicknameArray->size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        TowerItemData d;
        // The reply carries its rows in ranking order, so the rank is the position plus one.
        d.rankIndex = static_cast<int>(i) + 1;
        d.nickNameStr = Text((*m.roomNicknameArray)[i]);
        if (const auto* s = EntryAt(m.characterName, i)) d.characterNameStr = Text(*s);
        if (const auto* s = EntryAt(m.characterLevel, i)) d.characterLevelStr = Text(*s);
        if (const auto* s = EntryAt(m.characterSkin, i)) d.characterSkinStr = Text(*s);
        if (const auto* v = EntryAt(m.gameTime, i)) d.gameTime = *v;
        if (const auto* v = EntryAt(m.gameResult, i)) d.passLevelNum = *v;
        // Compiled in only for replies whose type has the card column; other entries keep an empty
        // card text.
        if constexpr (requires { m.cardPackageDate; }) {
            if (const auto* s = EntryAt(m.cardPackageDate, i)) d.cardPackage = Text(*s);
        }
        itemDataArray.push_back(std::move(d));
    }
    // The data must be complete before this, because the list fills its rows through
    // OnGetItemByIndex, which reads itemDataArray.
    rows_->SetItemCount(static_cast<int>(n));
    rows_->RefreshCells();
    // A new ranking starts at the top, even when the previous one had been scrolled down.
    rows_->ScrollToItem(0);
    rows_->Refresh();
}

namespace {
// Null entries become empty strings and are not dropped, because the fields are read by position.
std::vector<std::string> SelfBest(const std::optional<std::vector<net::String>>& list) {
    std::vector<std::string> out;
    if (list) {
        for (const auto& s : *list) out.push_back(Text(s));
    }
    return out;
}
// A field the server left out reads as empty text, which ToInt then turns into 0.
std::string Entry(const std::vector<std::string>& self, std::size_t i) { return i < self.size() ? self[i] : std::string(); }
// Does nothing when the template has no tip object or the object has no text.
void SetTip(engine::GameObject& noInfo, const std::string& text) {
    if (engine::GameObject* tip = noInfo.Find("NoInfoTipsText")) {
        if (auto* t = tip->GetComponent<engine::Text>()) t->text = text;
    }
}
}  // namespace

void TowerRankTab::OnRankTowerCallBack(const net::S2C_RankTower& m) {
    // Comes before the own record, since ShowPersonal looks for the player's run in the list
    // filled here.
    FillList(m);
    static const char* const kPartyTerms[] = {"Single", "Double", "More"};
    // Tab 0 is named Single, tab 1 Double, and any other index More.
    const char* party = kPartyTerms[curTapBtnIndex == 0 ? 0 : curTapBtnIndex == 1 ? 1 : 2];
    SetTip(*w_.noInfoObj, core::Format(UIUtils::FastGetBaseI2LocalizeConfigLocalize("Ranking", 0),
                                       UIUtils::FastGetBaseI2LocalizeConfigLocalize(party, 0)));
    ShowTowerBest(SelfBest(m.selfBest));
    ShowEndTime(m.endTime, "本周排行已结束", "距离本周排行结束");
}

void TowerRankTab::OnRankEndlessCallBack(const net::S2C_RankEndless& m) {
    // A failed reply leaves the list, the own row and the end time as they were.
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    FillList(m);
    SetTip(*w_.noInfoObj, UIUtils::FastGetBaseI2LocalizeConfigLocalize("DeepDarkRanking", 0));
    ShowEndlessBest(SelfBest(m.selfBest));
    ShowEndTime(m.endTime, "RankClosed", "RankStarted");
}

// The record is read by position: 0 hero, 2 skin, 3 floors, 4 time. An empty hero means there is
// no record, and then the head, the line, the title and the own row are all hidden or cleared.
void TowerRankTab::ShowTowerBest(const std::vector<std::string>& self) {
    const std::string hero = Entry(self, 0);
    if (hero.empty()) {
        w_.selfBestHead->GetGameObject().SetActive(false);
        w_.selfBestRecord->text.clear();
        w_.selfBestTitle->SetActive(false);
        ShowPersonal(nullptr);
        return;
    }
    w_.selfBestHead->GetGameObject().SetActive(true);
    SetHead(*w_.selfBestHead, hero, ToInt(Entry(self, 2)));
    w_.selfBestRecord->text = FloorText(ToInt(Entry(self, 3)));
    w_.selfBestTitle->SetActive(true);
    // The hero, skin and rank are not set here; ShowPersonal takes them from the matching list
    // entry.
    TowerItemData own;
    own.nickNameStr = UIUtils::Account().data().Nickname;
    own.passLevelNum = ToInt(Entry(self, 3));
    own.gameTime = ToInt(Entry(self, 4));
    ShowPersonal(&own);
}

void TowerRankTab::ShowEndlessBest(const std::vector<std::string>& self) {
    const std::string hero = Entry(self, 0);
    if (hero.empty()) {
        // The record line and title keep what the panel set (the saved run's line).
        w_.selfBestHead->GetGameObject().SetActive(false);
        ShowPersonal(nullptr);
        return;
    }
    w_.selfBestHead->GetGameObject().SetActive(true);
    SetHead(*w_.selfBestHead, hero, ToInt(Entry(self, 2)));
    // With a server record the title is hidden, and the record line itself is not written here.
    w_.selfBestTitle->SetActive(false);
    TowerItemData own;
    own.nickNameStr = UIUtils::Account().data().Nickname;
    own.passLevelNum = ToInt(Entry(self, 3));
    own.gameTime = ToInt(Entry(self, 4));
    // The endless record has one more field, the cards, for the own row's card button.
    own.cardPackage = Entry(self, 5);
    ShowPersonal(&own);
}

// The own row shows only when the received list holds a run of the same floors and time.
void TowerRankTab::ShowPersonal(const TowerItemData* best) {
    // With no record the search is skipped and counts as not found. Otherwise the first match is
    // taken, so among equal runs the own row shows the best rank.
    const auto found = best == nullptr ? itemDataArray.end()
                                       : std::find_if(itemDataArray.begin(), itemDataArray.end(), [&](const TowerItemData& d) {
                                             return d.gameTime == best->gameTime && d.passLevelNum == best->passLevelNum;
                                         });
    const bool shown = found != itemDataArray.end();
    w_.personalRow->SetActive(shown);
    // The hint and the own row are never visible together: exactly one of them is on.
    w_.noInfoObj->SetActive(!shown);
    if (!shown) return;
    // Nickname, floors, time and cards come from the player's record; rank, heroes and skins come
    // from the list entry found.
    TowerItemData own = *best;
    own.rankIndex = found->rankIndex;
    own.characterSkinStr = found->characterSkinStr;
    own.characterNameStr = found->characterNameStr;
    towerPersonalView.Update(own);
}

void TowerRankTab::ShowEndTime(int32_t endTime, const char* closedTerm, const char* runningTerm) {
    // The current timestamp is divided by 1000 to bring it to seconds, the unit of endTime, before
    // the two are subtracted.
    const auto span = core::Utils::GetCurrentTime(endTime) - core::Utils::GetCurrentTime(core::Utils::GetCurrentTimeStamp() / 1000);
    const long long seconds = span.count();
    // Exactly 0 seconds left still counts as running and shows 0 days and 0 hours.
    if (seconds < 0) {
        w_.endTimeText->text = core::Utils::GetTranslationSafely(closedTerm);
    } else {
        // Shows whole days and the whole hours left over: 100000 seconds give 1 day, and the
        // remaining 13600 seconds give 3 hours. Minutes are dropped.
        w_.endTimeText->text = core::Format(core::Utils::GetTranslationSafely(runningTerm), seconds / 86400, (seconds % 86400) / 3600);
    }
}

}  // namespace ui
