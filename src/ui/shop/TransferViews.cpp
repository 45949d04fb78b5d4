/*
 * Draws the boxes, skins and cards of the transfer pages and turns clicks into server requests.
 * TransferRewardViews owns one shared state, to which each page view keeps a reference; replies
 * are written into that state first and the views are then redrawn from it. Clicks change no
 * reward counts: they check the state, send a request or open the card box, and wait for the
 * reply. A page that was not supplied has no view, so the reply handlers test each view before
 * using it. The info reply has to come first, as it fills the lists that the other replies only
 * update.
 */
#include "ui/shop/TransferViews.h"

#include <cctype>
#include <ctime>
#include <stdexcept>

#include "config/tables/SkinConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "ui/shop/RechargeRewards.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"

namespace ui {

std::string LocalizedEntry(const std::string& rowId, std::size_t index);

namespace shop {
namespace {

// The comparison is strict, so the boxes open on day 7, 14 and 30.
constexpr int kBoxDays[BoxReward::kBoxes] = {6, 13, 29};  // a box opens once `day` is above its entry
constexpr int kBoxEvent = 30017, kExchangeEvent = 30018;

using core::Utils::GetTranslationSafely;

// A null entry becomes "" instead of being dropped, so that positions still line up with the
// parallel count lists. An absent list gives an empty one.
std::vector<std::string> TextsOf(const std::optional<std::vector<std::optional<std::string>>>& v) {
    std::vector<std::string> out;
    if (v) {
        for (const auto& s : *v) out.push_back(s.value_or(""));
    }
    return out;
}

// The entry i of a server list, or none past its end.
std::optional<int> At(const std::vector<int>& list, std::size_t i) {
    return i < list.size() ? std::optional<int>(list[i]) : std::nullopt;
}

}  // namespace

// Whole days and hours, both rounded down: 100000 seconds give 1 day and 3 hours (13600 seconds
// left over, divided by 3600). From 1 to 3599 seconds it reads 0 days and 0 hours; the expired
// text appears only below 1.
std::string TransferTimeText(int64_t seconds) {
    if (seconds < 1) return GetTranslationSafely("TransferInfo_02");
    return GetTranslationSafely("TransferInfo_01") + "<color=#F7C323>" + std::to_string(seconds / 86400) + "</color>" +
           LocalizedEntry("Day", 0) + "<color=#F7C323>" + std::to_string((seconds % 86400) / 3600) + "</color>" +
           LocalizedEntry("Hour", 0);
}

// Cuts before the trailing digits: "Hero12" gives "Hero" and "12". An id without trailing digits
// gives an empty number, and one made only of digits an empty role. The cast to unsigned char is
// needed because isdigit is undefined for negative values, which plain char can hold.
std::pair<std::string, std::string> SplitSkinId(const std::string& id) {
    std::size_t cut = id.size();
    while (cut > 0 && std::isdigit(static_cast<unsigned char>(id[cut - 1]))) --cut;
    return {id.substr(0, cut), id.substr(cut)};
}

// Both parts appear twice in the path: "Hero12" gives
// "Assets.Resources.Animation.UI.HeroSkin12.HeroSkin12_Controller.controller".
std::string SkinControllerPath(const std::string& skinId) {
    const auto [role, number] = SplitSkinId(skinId);
    return core::Format("Assets.Resources.Animation.UI.{0}Skin{1}.{0}Skin{1}_Controller.controller", role, number);
}

// The date in the device's local time zone, such as "20240305". Eight digits and the terminator
// fit well within the 16 characters.
std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

// ---- boxes -----------------------------------------------------------------------------------

BoxReward::BoxReward(engine::GameObject& page, TransferState& state, std::string owner) : t_(state), page_(&page) {
    timeTxt_ = &ui::FindChild<engine::Text>(owner, page, "TimeText");
    // The children are named from 1, while clicks, flags and kBoxDays count from 0, hence the i -
    // 1 in the handler.
    for (int i = 1; i <= kBoxes; ++i) {
        engine::Button& b = ui::FindChild<engine::Button>(owner, page, "BoxRow/BoxImg" + std::to_string(i));
        // A reachable box plays its animation (templates cannot author one).
        if (b.GetGameObject().GetComponent<engine::Animator>() == nullptr) b.GetGameObject().AddComponent<engine::Animator>();
        // The handler keeps a pointer to this view, so the view must stay at its address while the
        // button can be clicked; TransferRewardViews holds it by unique_ptr.
        b.onClick.Connect([this, i] { OnClickBoxBtn(i - 1); });
        boxImg_.emplace_back(&b);
        gainObjArray_.emplace_back(&ui::FindChild(owner, page, "Marks/IsGetGroup" + std::to_string(i)));
        dayIcons_.emplace_back(&ui::FindChild(owner, page, "DayIcons/DayIcon" + std::to_string(i)));
    }
    // The panel is optional: without it boxShowArray_ stays empty and no reward amounts are drawn.
    if (engine::GameObject* panel = page.Find("RewardPanel")) {
        for (engine::GameObject* row : core::Utils::FindComponentArray<engine::GameObject>(panel->GetTransform(), "RewardShowGroup", -1)) {
            boxShowArray_.emplace_back(row);
        }
    }
}

// Redraws everything from the state, so it can be called after any reply that changed the day, the
// flags or the reward amounts.
void BoxReward::UpdateBoxRewardInfo() {
    if (auto* slider = page_->Find("DaySlider")) {
        if (auto* text = slider->GetComponent<engine::Text>()) text->text = std::to_string(t_.day);
    }
    for (std::size_t k = 0; k < boxShowArray_.size(); ++k) {
        const auto found = t_.transferRewardDic.find(static_cast<int>(k));
        // A box the reply did not describe keeps the amounts drawn before.
        if (found == t_.transferRewardDic.end()) continue;
        const auto items = core::Utils::FindComponentArray<engine::GameObject>(boxShowArray_[k]->GetTransform(), "Item", -1);
        // Stops at the shorter of the two lists: spare item slots keep their text, and amounts
        // without a slot are not shown.
        for (std::size_t i = 0; i < items.size() && i < found->second.size(); ++i) {
            if (auto* num = items[i]->Find("Num")) {
                if (auto* text = num->GetComponent<engine::Text>()) text->text = core::Format("x{0}", found->second[i]);
            }
        }
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(kBoxes); ++i) {
        // The day icon depends on the day alone, so it stays lit after the box has been opened.
        dayIcons_[i]->SetActive(t_.day > kBoxDays[i]);
        // A missing flag counts as neither opened nor openable. On day 14 with flags 1, 0, 0 the
        // first box is received, the second can be opened (14 > 13) and the third is still closed.
        const std::optional<int> flag = At(t_.isGetBoxArray, i);
        const bool opened = flag && *flag != 0;
        const bool openable = flag && !opened && t_.day > kBoxDays[i];
        engine::GameObject& box = boxImg_[i]->GetGameObject();
        if (auto* anim = box.GetComponent<engine::Animator>()) {
            anim->SetEnabled(openable);
            anim->speed = openable ? 1.0f : 0.0f;
        }
        if (auto* image = box.GetComponent<engine::Image>()) {
            social::SetSprite(*image, opened     ? "NewTransferNotification/transferUIChest_received"
                                      : openable ? "NewTransferNotification/transferUIChest_receiveAble_0"
                                                 : "NewTransferNotification/transferUIChest_receiveUnAble");
        }
        gainObjArray_[i]->SetActive(opened);
    }
}

void BoxReward::SetLastTime(int64_t time) { timeTxt_->text = TransferTimeText(time); }

// Uses the same day limits as the drawing, so a box shown as openable is also one that can be
// requested. The flag is not set here; the open-box reply brings the new flags.
void BoxReward::OnClickBoxBtn(int temp) {
    if (temp < 0 || temp >= kBoxes) return;
    // A box the server sent no flag for is not the server's to open.
    const std::optional<int> flag = At(t_.isGetBoxArray, static_cast<std::size_t>(temp));
    if (!flag) return;
    // Tested before the day, so an opened box says it was already taken.
    if (*flag != 0) {
        Popups::ShowToast(GetTranslationSafely("TransferInfo_04"));
        return;
    }
    if (t_.day <= kBoxDays[temp]) {
        Popups::ShowToast(GetTranslationSafely("TransferInfo_03"));
        return;
    }
    net::C2S_TransferRewardOpenBox m;
    m.uid = UIUtils::Account().userId();
    // The server is sent the index counted from 0.
    m.boxindex = temp;
    UIUtils::Account().net().SendMessage(m, false);
}

// ---- skins -----------------------------------------------------------------------------------

SkinExchangeView::SkinExchangeView(engine::GameObject& page, TransferState& state, std::string owner)
    : t_(state), owner_(std::move(owner)) {
    countTxt_ = &ui::FindChild<engine::Text>(owner_, page, "Count");
    if (engine::GameObject* cells = page.Find("Cells")) {
        for (engine::GameObject* cell : core::Utils::FindComponentArray<engine::GameObject>(cells->GetTransform(), "ExchangeItem", -1)) {
            // Taken before the cell is added, so it equals the cell's position, which is also its
            // position in skinIdArray.
            const int index = static_cast<int>(cells_.size());
            cells_.emplace_back(cell);
            // The skin's animation (templates cannot author one).
            engine::GameObject& skin = ui::FindChild<engine::Image>(owner_, *cell, "SkinImg").GetGameObject();
            if (skin.GetComponent<engine::Animator>() == nullptr) skin.AddComponent<engine::Animator>();
            ui::ImageFollowsAnimator::On(skin);
            ui::FindChild<engine::Button>(owner_, *cell, "ExchangeBtn").onClick.Connect([this, index] { OnExchangeBtnClick(index); });
        }
    }
}

// Cells beyond the skin list are hidden, and skins beyond the cells are not shown. Redrawing also
// reloads the picture, name and animation of each visible cell.
void SkinExchangeView::UpdateSkinExchangeViewInfo() {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        engine::GameObject& cell = *cells_[i];
        cell.SetActive(i < t_.skinIdArray.size());
        if (i >= t_.skinIdArray.size()) continue;
        const std::string& id = t_.skinIdArray[i];
        const auto row = config::SkinConfig::Current().Get(id);
        auto& image = ui::FindChild<engine::Image>(owner_, cell, "SkinImg");
        if (row->PlayerSpritePath && !row->PlayerSpritePath->empty()) social::SetSprite(image, (*row->PlayerSpritePath)[0]);
        ui::FindChild<engine::Text>(owner_, cell, "Name").text =
            GetTranslationSafely(row->Name_I2Localize);
        if (auto* anim = image.GetGameObject().GetComponent<engine::Animator>()) {
            const std::string path = SkinControllerPath(id);
            // Without a loader the controller is cleared, so a controller from a skin shown
            // earlier in this cell does not stay.
            anim->SetController(UIGoodsItem::controllerLoader ? UIGoodsItem::controllerLoader(path) : nullptr);
            anim->speed = 1.0f;
        }
        // A skin without its count from the server offers nothing.
        const std::optional<int> left = At(t_.skinCanExchangeNum, i);
        // A value of 0 offers the exchange and a value above 0 shows the received text. With no
        // value both are hidden.
        ui::FindChild(owner_, cell, "ExchangeBtn").SetActive(left && *left == 0);
        ui::FindChild(owner_, cell, "GetTxt").SetActive(left && *left > 0);
    }
    // skinNum is the number of skin exchanges left, which OnExchangeBtnClick also tests.
    countTxt_->text = core::Format(GetTranslationSafely("TransferInfo_05"), t_.skinNum);
}

// Repeats the check made when drawing, since the state may have changed since then. An index
// outside the list, a missing count or one other than 0 is ignored without a toast.
void SkinExchangeView::OnExchangeBtnClick(int temp) {
    if (temp < 0 || static_cast<std::size_t>(temp) >= t_.skinIdArray.size()) return;
    const std::optional<int> left = At(t_.skinCanExchangeNum, static_cast<std::size_t>(temp));
    if (!left || *left != 0) return;
    if (t_.skinNum < 1) {
        Popups::ShowToast(GetTranslationSafely("TransferInfo_09"));
        return;
    }
    net::C2S_TransferRewardExchange m;
    m.uid = UIUtils::Account().userId();
    // Type 3 marks a skin; the card box sends 1 or 2. The reply handler branches on the same
    // numbers.
    m.type = 3;
    m.name = t_.skinIdArray[static_cast<std::size_t>(temp)];
    m.num = 1;
    m.index = temp;
    UIUtils::Account().net().SendMessage(m, false);
}

// ---- cards -----------------------------------------------------------------------------------

CardExchangeView::CardExchangeView(engine::GameObject& page, TransferState& state, std::string owner)
    : t_(state), owner_(std::move(owner)) {
    for (int i = 1; i <= 2; ++i) {
        engine::Button& tab = ui::FindChild<engine::Button>(owner_, page, "Tabs/Btn" + std::to_string(i));
        // Tab names count from 1, the handler's index from 0.
        tab.onClick.Connect([this, i] { OnClickTapBtn(i - 1); });
        tabs_.emplace_back(&tab);
    }
    countTxt_ = &ui::FindChild<engine::Text>(owner_, page, "Count");
    iconImg_ = &ui::FindChild<engine::Image>(owner_, page, "QualityIcon");
    cardItem_ = &ui::FindChild(owner_, page, "CardItem");
    content_ = &ui::FindChild(owner_, page, "Scroll/Content");
    // The template itself stays hidden; CreateCardItem copies it and switches each copy on or off.
    cardItem_->SetActive(false);
    // Comes last because it draws through the tabs, count text, icon, template and content found
    // above.
    OnClickTapBtn(0);
}

// True shows the orange tier's figures, false the purple tier's. Only the count and icon change;
// the selected tab and the card cells stay as they are.
void CardExchangeView::UpdateCurCardPageShow(bool isShow) {
    countTxt_->text = std::to_string(isShow ? t_.orangeCardExchangeNum : t_.purpleCardExchangeNum);
    social::SetSprite(*iconImg_, isShow ? "NewTransferNotification/transferUICardQualityPowerIcon_1"
                                        : "NewTransferNotification/transferUICardQualityPowerIcon_2");
}

// Also used by the reply handlers to redraw a tier after its state has changed, not only for
// clicks.
void CardExchangeView::OnClickTapBtn(int index) {
    const bool orange = index == 0;
    tab_ = orange ? 0 : 1;
    UpdateCurCardPageShow(orange);
    CreateCardItem(orange ? t_.orangeCardList : t_.purpleCardList);
    core::Utils::SetDarkNormal(tabs_[orange ? 0 : 1]->GetGameObject());
    core::Utils::SetDark(tabs_[orange ? 1 : 0]->GetGameObject());
}

// Cells are a pool that only grows. Going from five cards to three redraws the first three cells
// and hides the other two, which are reused when a longer list comes.
void CardExchangeView::CreateCardItem(const std::vector<std::string>& cards) {
    // Nothing to draw and nothing to hide. With cells present an empty list must go on, so that
    // the old cards are hidden.
    if (cards.empty() && cells_.empty()) return;
    while (cells_.size() < cards.size()) {
        engine::GameObject& copy = cardItem_->GetWorld().Instantiate(*cardItem_, content_.Get());
        copy.GetTransform().SetLocalScale({1, 1, 1});
        // The handler is bound to the position and not to a card, because the same cell shows
        // different cards as the tab changes.
        const int index = static_cast<int>(cells_.size());
        ui::FindChild<engine::Button>(owner_, copy, "Click").onClick.Connect([this, index] { OnCardBtnClick(index); });
        cells_.push_back({&copy, ""});
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        CardItem& cell = cells_[i];
        cell.go->SetActive(i < cards.size());
        if (i >= cards.size()) continue;
        cell.cardID = cards[i];
        engine::GameObject& go = *cell.go;
        // The card widget's drawing: picture, card back, rarity frame and the coloured name.
        UIUtils::SetNewCardPackage(cell.cardID, ui::FindChild<engine::Image>(owner_, go, "Icon"), ui::FindChild<engine::Image>(owner_, go, "CardBack"),
                                   ui::FindChild<engine::Image>(owner_, go, "Rarity"), ui::FindChild<engine::Text>(owner_, go, "Name"),
                                   ui::FindChild(owner_, go, "Levels"), -1);
        // Hidden after the drawing call, which is handed this same object, so the result does not
        // depend on what that call does to its visibility.
        ui::FindChild(owner_, go, "Levels").SetActive(false);
    }
}

std::size_t CardExchangeView::cellsShown() const {
    std::size_t n = 0;
    // The condition adds 1 or 0; a cell without an object counts as 0.
    for (const auto& c : cells_) n += c.go && c.go->ActiveSelf();
    return n;
}

// The cell index is looked up in the list of the current tab, so a click beyond that list is
// ignored. List, counts and exchanges left must all come from the same tier, as the box steps
// through them together.
void CardExchangeView::OnCardBtnClick(int cell) {
    const bool orange = tab_ == 0;
    const auto& cards = orange ? t_.orangeCardList : t_.purpleCardList;
    if (cell < 0 || static_cast<std::size_t>(cell) >= cards.size()) return;
    ShowNewTransferCardBoxNotification(cell, cards[static_cast<std::size_t>(cell)], cards,
                                       orange ? t_.perOrangeCardNum : t_.perPurpleCardNum,
                                       orange ? t_.orangeCardExchangeNum : t_.purpleCardExchangeNum);
}

// ---- replies ---------------------------------------------------------------------------------

TransferRewardViews::TransferRewardViews(engine::GameObject* boxes, engine::GameObject* skins, engine::GameObject* cards,
                                         std::string owner, std::function<void()> startCountdown)
    : startCountdown_(std::move(startCountdown)) {
    // Each view gets a reference to state_, so this object must not be moved while the views live.
    // A null page leaves its view unset.
    if (boxes) boxReward_ = std::make_unique<BoxReward>(*boxes, state_, owner);
    if (skins) skinExchangeView_ = std::make_unique<SkinExchangeView>(*skins, state_, owner);
    if (cards) cardExchangeView_ = std::make_unique<CardExchangeView>(*cards, state_, owner);
}

// Draws the time only; the running down is done by the timer that startCountdown_ sets up.
void TransferRewardViews::ShowRemainTime() {
    if (boxReward_) boxReward_->SetLastTime(state_.remainTime);
}

// A failed reply changes nothing. Otherwise the state is stored first and transferPlayer decides
// what is drawn: below 1 nothing, at 1 only the skins, above 1 also the boxes and cards, with the
// countdown started at the end.
void TransferRewardViews::OnTransferRewardViewCallBack(const net::S2C_TransferRewardView& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    TransferState& t = state_;
    // Cleared up front, so a reply without reward boxes leaves no amounts from an earlier one.
    t.transferRewardDic.clear();
    t.transferPlayer = m.transferPlayer;
    t.day = m.day;
    t.skinNum = m.skinNum;
    t.remainTime = m.residueTime;
    t.isGetBoxArray = ListOf(m.rewardNums);
    t.skinCanExchangeNum = ListOf(m.rewardSkinNums);
    t.orangeCardExchangeNum = m.orangeCardNum;
    t.purpleCardExchangeNum = m.purpleCardNum;
    t.perOrangeCardNum = ListOf(m.rewardOrangeCardNums);
    t.perPurpleCardNum = ListOf(m.rewardPurpleCardNums);
    t.orangeCardList = TextsOf(m.rewardOrangeCards);
    t.purpleCardList = TextsOf(m.rewardPurpleCards);
    if (t.transferPlayer < 1) return;
    // An absent or empty skin list keeps the ids already known and skips the redraw.
    if (m.rewardSkins && !m.rewardSkins->empty()) {
        t.skinIdArray = TextsOf(m.rewardSkins);
        if (skinExchangeView_) skinExchangeView_->UpdateSkinExchangeViewInfo();
    }
    if (t.transferPlayer <= 1) return;
    if (m.rewardArray && !m.rewardArray->empty()) {
        for (std::size_t k = 0; k < m.rewardArray->size(); ++k) {
            const auto& box = (*m.rewardArray)[k];
            // A null box is stored as an empty list, so the keys still match the positions of the
            // boxes.
            t.transferRewardDic[static_cast<int>(k)] = box ? ListOf(box->nums) : std::vector<int>{};
        }
        if (boxReward_) boxReward_->UpdateBoxRewardInfo();
    }
    // Brings the orange tab forward whichever tab was open, and rebuilds its cells from the new
    // lists.
    if (cardExchangeView_) cardExchangeView_->OnClickTapBtn(0);
    if (startCountdown_) startCountdown_();
}

// Shows what was granted, then takes over the new flags and exchange counts. The reward amounts
// and the day are not in this handler's updates and stay as the info reply left them.
void TransferRewardViews::OnTransferOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    UIUtils::NewOpenBox(0, m.typeArray, m.configArray, m.numArray, true, true);
    // Must precede the redraw below, which picks the chest picture from these flags.
    state_.isGetBoxArray = ListOf(m.rewardNums);
    if (boxReward_) boxReward_->UpdateBoxRewardInfo();
    state_.orangeCardExchangeNum = m.orangeCardNum;
    state_.purpleCardExchangeNum = m.purpleCardNum;
    state_.skinNum = m.skinNum;
    // The box may have granted skin exchanges, so the skin page is redrawn once skinNum is stored.
    if (skinExchangeView_) skinExchangeView_->UpdateSkinExchangeViewInfo();
    if (cardExchangeView_) cardExchangeView_->UpdateCurCardPageShow(true);
    session::LogManager::Instance().LogEventToServer(
        kBoxEvent, nullptr, {"0", "0", JoinedEntries(m.typeArray), JoinedEntries(m.configArray), JoinedEntries(m.numArray), TodayText(),
                             std::to_string(state_.day)});
}

// Shows the grant, updates the state by type and then logs. Type 3 is a skin; every other type
// takes the card path.
void TransferRewardViews::OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    UIUtils::NewOpenBox(0, m.typeArray, m.configArray, m.numArray, true, true);
    if (m.type == 3) {
        state_.skinNum = m.skinNum;
        // Without a new list the known counts are kept, as replacing them with an empty list would
        // hide every exchange button.
        if (m.rewardSkinNums) {
            state_.skinCanExchangeNum = ListOf(m.rewardSkinNums);
            if (skinExchangeView_) skinExchangeView_->UpdateSkinExchangeViewInfo();
        }
    } else {
        UpdateCardPageInfo(m.orangeCardNum, m.purpleCardNum, ListOf(m.rewardOrangeCardNums), ListOf(m.rewardPurpleCardNums), m.type);
    }
    std::vector<std::string> values = {"0", std::to_string(m.type), JoinedEntries(m.typeArray), JoinedEntries(m.configArray),
                                       JoinedEntries(m.numArray), TodayText()};
    // Picks the count of the exchanged card as text: index 2 in 0, 4, 1 gives "1". A negative
    // index, an absent list or an index past the end gives "0", so the logged event keeps its
    // number of values.
    const auto at = [&](const std::optional<std::vector<int32_t>>& v) {
        const auto n = m.index >= 0 ? At(ListOf(v), static_cast<std::size_t>(m.index)) : std::nullopt;
        return n ? std::to_string(*n) : std::string("0");
    };
    // The values at the end depend on the type: cards add the tier's exchanges left and the card's
    // own count, skins only the exchanges left.
    if (m.type == 1) {
        values.insert(values.end(), {std::to_string(m.orangeCardNum), at(m.rewardOrangeCardNums)});
    } else if (m.type == 2) {
        values.insert(values.end(), {std::to_string(m.purpleCardNum), at(m.rewardPurpleCardNums)});
    } else if (m.type == 3) {
        values.push_back(std::to_string(m.skinNum));
    } else {
        // Any other type is not logged, though the counts have been taken over by then.
        return;
    }
    session::LogManager::Instance().LogEventToServer(kExchangeEvent, nullptr, values);
}

// Replaces the counts of both tiers, while type chooses which one is shown: 1 for orange, anything
// else for purple.
void TransferRewardViews::UpdateCardPageInfo(int orangeCardNum, int purpleCardNum, const std::vector<int>& orangeCounts,
                                             const std::vector<int>& purpleCounts, int type) {
    state_.orangeCardExchangeNum = orangeCardNum;
    state_.purpleCardExchangeNum = purpleCardNum;
    state_.perOrangeCardNum = orangeCounts;
    state_.perPurpleCardNum = purpleCounts;
    // Runs after the state is stored because it draws the count from there. It also switches to
    // the tier that was exchanged.
    if (cardExchangeView_) cardExchangeView_->OnClickTapBtn(type == 1 ? 0 : 1);
    // The card box opened from this page shows the new counts of the reply's tier.
    if (auto* box = UIPanelManager::GetPanel<NewTransferCardBoxNotification>()) {
        // Passes the counts of the same tier that the tab call chose, so the page and the box
        // agree. The box copies them and redraws its current card.
        box->UpdateShowCardNum(type == 1 ? state_.perOrangeCardNum : state_.perPurpleCardNum,
                               type == 1 ? state_.orangeCardExchangeNum : state_.purpleCardExchangeNum);
    }
}

}  // namespace shop
}  // namespace ui
