/*
 * Runs an exchange panel with two tabs, where the player gives up one material for the contents of
 * a box. Selecting a tab loads that tab's config row and rebuilds the list, and each list entry
 * copies its material, amount and box id out of that row. A click leads through an affordability
 * check and a confirm dialog to a request, which is remembered until the box reply arrives. The
 * reply handler acts only while a request is remembered, then shows the rewards, redraws the list
 * and logs an event that depends on the tab the request came from.
 */
#include "ui/shop/ExchangeSubPanel.h"

#include <stdexcept>

#include "config/tables/MaterialConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/bind/ActiveExchangeSubPanel.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;

constexpr int kSigilUseEvent = 50006;
constexpr int kSigilGainEvent = 50005;

// Gives null for an index past the end, an empty child slot or a child without the component, so
// callers have a single failure case to test.
template <class T>
T* ChildAt(engine::GameObject& go, std::size_t i) {
    const std::vector<engine::GameObject*> children = go.Children();
    if (i >= children.size() || children[i] == nullptr) return nullptr;
    return children[i]->GetComponent<T>();
}

// Turns a missing widget into an exception naming the part, so a badly built row fails while it is
// being made and not later when it is filled.
template <class T>
T& Need(T* p, const char* what) {
    if (p == nullptr) throw std::runtime_error(std::string("ActiveExchangeSubPanel: a row lacks ") + what);
    return *p;
}

// A material with no entry in the dictionary counts as 0 held.
int Held(int type) {
    const auto& held = UIUtils::Account().data().materialDic;
    const auto it = held.find(type);
    return it == held.end() ? 0 : it->second;
}

// The child order of a cell is a contract with its layout: 0 icon, 1 name, 2 owned line, 3 needed
// line. Reordering the children breaks this lookup or fills the wrong texts.
ActiveExchangeSubPanel::Goods GoodsOf(engine::GameObject& go) {
    ActiveExchangeSubPanel::Goods g;
    g.go = &go;
    g.bg = &Need(go.GetComponent<engine::Image>(), "a cell background");
    g.btn = &Need(go.GetComponent<engine::Button>(), "a cell button");
    g.icon = &Need(ChildAt<engine::Image>(go, 0), "a cell icon");
    g.name = &Need(ChildAt<engine::Text>(go, 1), "a cell name");
    g.owned = &Need(ChildAt<engine::Text>(go, 2), "a cell owned line");
    g.needed = &Need(ChildAt<engine::Text>(go, 3), "a cell needed line");
    return g;
}

void SetCell(ActiveExchangeSubPanel::Goods& g, const char* bg, float w, float h) {
    social::SetSprite(*g.bg, bg);
    if (auto* rect = g.go->GetComponent<engine::RectTransform>()) rect->sizeDelta = {w, h};
}

}  // namespace

ActiveExchangeSubPanel* ActiveExchangeSubPanel::Instance = nullptr;

void ActiveExchangeSubPanel::Goods::SetGoodSImage(int type, int num, int row) {
    const auto material = config::MaterialConfig::Current().Get(type);
    social::SetSprite(*icon, material->UISpritePathBig);
    name->text = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(material->Name_I2Localize));
    name->color = UIUtils::GetGameItemColor(material->Rarity);
    owned->text = core::Format(GetTranslationSafely("拥有{0}个"), Held(type));
    needed->text = core::Format("X{0}", num);
    using Tips = TipsInit;
    // The first row uses a different tip anchor from all later rows.
    UIUtils::FastSetTipsBtn(*btn, config::MaterialConfig::GetI2LocalizeTerm(material->Introduction_I2Localize),
                            static_cast<int>(row == 0 ? Tips::TipsAndTargetAnchorPoint::TipsUpAndTargetDown
                                                      : Tips::TipsAndTargetAnchorPoint::TipsDownAndTargetUp),
                            static_cast<int>(Tips::Align::TipsRightAndTargetLeft),
                            config::MaterialConfig::GetI2LocalizeTerm(material->Name_I2Localize));
}

// On tab 1 every row shares the box in Value1, while otherwise each row has its own in Value5.
// Value3, Value4 and Value5 are parallel lists: on tab 2, i = 2 reads the material, amount and box
// from entry 2 of each.
void ActiveExchangeSubPanel::ItemClass::UpdateItem(int tab, int i, const config::BaseSettingConfigRow& row) {
    const std::size_t at = static_cast<std::size_t>(i);
    Exchangetype = tab;
    ItemIndex = i;
    BoxID = tab == 1 ? row.Value1 : ListEntry(row.Value5, at);
    Type = ListEntry(row.Value3, at);
    Num = ListEntry(row.Value4, at);
    Config.clear();
    const bool a = tab == 1;
    // Each background has its own size, fragment 91x94 and broken 105x107, so the two cells trade
    // both sprite and size when the tab changes.
    SetCell(given, a ? "AnniversaryCelebration/HN_PetSigil_itemBar_fragment" : "AnniversaryCelebration/HN_PetSigil_itemBar_broken",
            a ? 91.0f : 105.0f, a ? 94.0f : 107.0f);
    SetCell(received, a ? "AnniversaryCelebration/HN_PetSigil_itemBar_broken" : "AnniversaryCelebration/HN_PetSigil_itemBar_fragment",
            a ? 105.0f : 91.0f, a ? 107.0f : 94.0f);
    // Rows are reused across tabs, so this must be set both ways; the owned line of the received
    // cell shows on tab 1 only.
    received.owned->GetGameObject().SetActive(a);
    if (arow) social::SetSprite(*arow, a ? "AnniversaryCelebration/HN_PetSigil_broPoint" : "AnniversaryCelebration/HN_PetSigil_makePoint");
    given.SetGoodSImage(Type, Num, i);
    // The received cell shows only the box's first display entry.
    const auto box = config::NewTreasureConfig::Current().Get(BoxID);
    received.SetGoodSImage(ListEntry(box->ForUIType, 0), ListEntry(box->ForUINum, 0), i);
}

void ActiveExchangeSubPanel::Awake() {
    BaseUIPanel::Awake();
    bind::ActiveExchangeSubPanel w;
    w.Bind(*this);
    ReplaceBtn1_ = w.aeTab1.Get();
    ReplaceBtn2_ = w.aeTab2.Get();
    Item_ = w.aeItem.Get();
    TimeText_ = w.aeTime.Get();
    ReplaceBtn1Image_ = ReplaceBtn1_->GetGameObject().GetComponent<engine::Image>();
    ReplaceBtn2Image_ = ReplaceBtn2_->GetGameObject().GetComponent<engine::Image>();
    Instance = this;
    OnClick(*ReplaceBtn1_, &ActiveExchangeSubPanel::OnClickReplaceBtn1);
    OnClick(*ReplaceBtn2_, &ActiveExchangeSubPanel::OnClickReplaceBtn2);
    // The item is only a template that Init copies, so it stays hidden and the copies are
    // activated one by one.
    Item_->SetActive(false);
    // Must follow the widget lookups above, because it recolours the tab images and its call to
    // Init instantiates Item_.
    SelectTab(1);
    ListenReply(&ActiveExchangeSubPanel::OnOpenBoxCallBack);
}

void ActiveExchangeSubPanel::OnDestroy() {
    // Clears the pointer only if it still refers to this panel, so one that has since registered
    // itself is kept.
    if (Instance == this) Instance = nullptr;
    BaseUIPanel::OnDestroy();
}

void ActiveExchangeSubPanel::OnHide() {
    BaseUIPanel::OnHide();
    // Forgets the outstanding request, so a reply that comes after hiding finds nothing pending
    // and is ignored.
    pending_.reset();
}

// The tab number and config row must both be set before Init, which reads them. Any tab other than
// 1 loads ExchangePanelB.
void ActiveExchangeSubPanel::SelectTab(int tab) {
    ExChangeType_ = tab;
    if (ReplaceBtn1Image_) social::SetSprite(*ReplaceBtn1Image_, tab == 1 ? kTabOn : kTabOff);
    if (ReplaceBtn2Image_) social::SetSprite(*ReplaceBtn2Image_, tab == 2 ? kTabOn : kTabOff);
    MyRow_ = config::BaseSettingConfig::Current().Get(tab == 1 ? "ExchangePanelA" : "ExchangePanelB");
    Init();
}

ActiveExchangeSubPanel::ItemClass ActiveExchangeSubPanel::MakeRow(engine::GameObject& go) {
    ItemClass row;
    row.go = &go;
    const auto& w = CellWidgets<bind::ActiveExchangeSubPanel_Item>(go);
    row.given = GoodsOf(w.aeG1->GetGameObject());
    row.received = GoodsOf(w.aeG2->GetGameObject());
    row.ReplaceBtn = w.aeRep;
    // The arrow is optional, unlike the cell parts; UpdateItem skips it when null.
    if (engine::GameObject* arrow = go.Find("arow")) row.arow = arrow->GetComponent<engine::Image>();
    return row;
}

// Rows are pooled and never destroyed here. Going from 5 entries to 3 refills rows 0 to 2 and
// hides 3 and 4, and going back to 5 reuses them. A missing config row or Value3 gives n = 0 and
// hides everything.
void ActiveExchangeSubPanel::Init() {
    const std::size_t n = MyRow_ && MyRow_->Value3 ? MyRow_->Value3->size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= ItemClasseList_.size()) {
            engine::GameObject& copy = Item_->GetWorld().Instantiate(*Item_, Item_->Parent());
            copy.GetTransform().SetLocalScale(engine::Vector3::One());
            ItemClasseList_.push_back(std::make_unique<ItemClass>(MakeRow(copy)));
            const int index = static_cast<int>(i);
            // Wired once per row, at creation. The handler holds the index, not the row's values,
            // so it sees whatever the row contains at click time.
            OnClick(*ItemClasseList_.back()->ReplaceBtn, [this, index] { OnClickReplaceBtn(index); });
        }
        ItemClass& row = *ItemClasseList_[i];
        row.UpdateItem(ExChangeType_, static_cast<int>(i), *MyRow_);
        row.go->SetActive(true);
    }
    for (std::size_t i = n; i < ItemClasseList_.size(); ++i) ItemClasseList_[i]->go->SetActive(false);
}

void ActiveExchangeSubPanel::OnClickReplaceBtn(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= ItemClasseList_.size()) return;
    const ItemClass& row = *ItemClasseList_[static_cast<std::size_t>(index)];
    const bool enough = UIUtils::ShowToastIfEnoughToBuy(row.Type, row.Num);
    // Recorded even when the player cannot afford the exchange, hence its place before the early
    // return.
    curGoodsType_ = row.Type;
    if (!enough) return;
    // One replacement at a time: the answer is tied to the request that waits for it.
    if (pending_) return;
    const auto material = config::MaterialConfig::Current().Get(row.Type);
    const std::string name = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(material->Name_I2Localize));
    // Copied because a tab switch can overwrite the row while the dialog is open; the request must
    // match what the dialog described.
    const int type = row.Type, num = row.Num, box = row.BoxID, tab = ExChangeType_;
    Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"), core::Format(GetTranslationSafely("将消耗{0}个{1}进行置换"), num, name),
                                        WhileAlive([this, type, num, box, tab] {
                                            // Checked again since another request may have started
                                            // while the dialog was open. The request is recorded
                                            // only if Replace returns true, otherwise later clicks
                                            // would be blocked waiting for a reply.
                                            if (pending_) return;
                                            // The store gives the material up only on the server's success.
                                            if (UIUtils::Account().Replace(type, num, box)) pending_ = Pending{tab, type, box};
                                        }));
}

void ActiveExchangeSubPanel::OnOpenBoxCallBack(const net::S2C_OpenBox& m) {
    if (!pending_) return;
    const Pending sent = *pending_;
    // Cleared before the result code is tested, so a failed exchange can be tried again.
    pending_.reset();
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    UIUtils::NewOpenBox(m.boxID, m.typeArray, m.configArray, m.numArray, true, true);
    // Redraws the rows so that the owned counts reflect the finished exchange.
    Init();
    if (refreshHubMoney) refreshHubMoney();
    session::LogManager& log = session::LogManager::Instance();
    if (sent.tab == 1) {
        log.LogEventToServer(kSigilUseEvent, nullptr, {"0", "1", std::to_string(sent.type), "1"});
        return;
    }
    std::string types, nums;
    // Taking the shorter length keeps the index valid in both arrays, and a missing array gives no
    // entries.
    const std::size_t n = m.typeArray && m.numArray ? std::min(m.typeArray->size(), m.numArray->size()) : 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int t = (*m.typeArray)[i];
        // Keeps types 2100 to 2599 inclusive. Types {2100, 50, 2300} with amounts {1, 5, 2} log as
        // "2100;2300" and "1;2", the two strings staying aligned; if nothing qualifies, no event
        // is sent.
        if (t < 2100 || t > 2599) continue;
        if (!types.empty()) {
            types += ";";
            nums += ";";
        }
        types += std::to_string(t);
        nums += std::to_string((*m.numArray)[i]);
    }
    if (!types.empty()) log.LogEventToServer(kSigilGainEvent, nullptr, {"0", "7", "0", "0", types, nums});
}

void ActiveExchangeSubPanel::Update() {
    const int64_t left = UIUtils::Account().activetimeDataManager().CuntDownTime;
    // Zero still shows the countdown; only a negative value hides it.
    TimeText_->GetGameObject().SetActive(left >= 0);
    if (left >= 0) TimeText_->text = core::Format(GetTranslationSafely("本期将在{0}后结束"), UIUtils::ConventLongTimeToString(left, 3));
}

}  // namespace ui
