/*
 * Fills the list of skins on offer and sends the purchases. Awake loads the offered rows and sets
 * up a recycling list, which calls OnGetItemByIndex for a cell; that binds a RewardItemView on the
 * cell's first use and redraws it from the row and the account's roles. A press on an unowned item
 * opens a confirmation, whose acceptance goes through SendUnlock. Ownership and price are worked
 * out afresh at each redraw, so the tab stays current by calling RefreshShown on show, after a
 * successful unlock and after a login.
 */
#include "ui/hero/SkinOffer.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/PropertyConfig.h"
#include "config/tables/SkinConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "player/rules/TalentUtil.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/CharacterNotification.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;

// The nearest popup element above the tab: the window that hosts it.
engine::PopupElement* HostElement(engine::GameObject& go) {
    // The walk starts at the parent, so a popup element on the tab itself does not count. With
    // none above, the result is null and Awake leaves out the scroll setup for the host.
    for (engine::GameObject* p = go.Parent(); p != nullptr; p = p->Parent()) {
        if (auto* e = p->GetComponent<engine::PopupElement>()) return e;
    }
    return nullptr;
}

}  // namespace

void RewardChangeSubPanel::RewardItemView::Init(engine::GameObject& go, RewardChangeSubPanel& panel) {
    // The plain pointer is enough here: the panel owns its views in views_, so a view cannot
    // outlive it.
    panel_ = &panel;
    bind::CharacterNotification_Item w;
    w.Bind(go, "RewardChangeSubPanel");
    headIconImage = w.roHead.Get();
    contentText = w.roContent.Get();
    btn = w.roBtn.Get();
    costObj = w.roCost.Get();
    costNumText = w.roCostNum.Get();
    ownedObj = w.roOwned.Get();
    costImage = w.roCostImg.Get();
    btn->GetGameObject().SetActive(true);
}

// Runs again whenever the cell is bound or refreshed, possibly for another skin. Each outcome
// (owned, no price, for sale) therefore sets the grey state, the cost and the owned mark itself
// instead of relying on what the cell showed before.
void RewardChangeSubPanel::RewardItemView::UpdateView(const std::shared_ptr<config::SkinConfigRow>& row) {
    if (!row) throw std::invalid_argument("RewardChangeSubPanel: an item without its SkinConfig row");
    const std::string hero = player::TalentUtil::NormalizePropertyConfig(row->ID);
    const std::size_t digits = player::TalentUtil::TrailingDigitsStart(row->ID);
    // The skin number is the digits at the end of the row ID: "Bowman1" gives 1. An ID without
    // digits at its end gives 0.
    const int skin = digits < row->ID.size() ? std::stoi(row->ID.substr(digits)) : 0;
    HeadIconUtil::SetHeadIcon(*headIconImage, hero, skin, "CommonUI", std::nullopt, false);
    const auto heroRow = config::PropertyConfig::Current().Get(hero);
    contentText->text = core::Format("{0} {1}", GetTranslationSafely(config::SkinConfig::GetI2LocalizeTerm(row->Name_I2Localize)),
                                     GetTranslationSafely(config::PropertyConfig::GetI2LocalizeTerm(heroRow->Name_I2Localize)));
    const auto& roles = UIUtils::Account().data().roleDataArray;
    const int index = player::UserDataManager::CharacterNameIndex(hero);
    // An unknown hero or one outside the role array yields a null role, which counts below as
    // owning no skins.
    const player::RolePtr role = index >= 0 && static_cast<std::size_t>(index) < roles.size() ? roles[static_cast<std::size_t>(index)] : nullptr;
    // Handlers are dropped before the early returns, so an owned or unpriced item does nothing
    // when pressed, and a redrawn item does not open one dialog for each earlier draw.
    btn->onClick.Clear();
    const auto& owned = role && role->skinArray ? *role->skinArray : std::vector<int32_t>{};
    if (std::find(owned.begin(), owned.end(), skin) != owned.end()) {
        core::Utils::SetUIGreySingle(btn->GetGameObject());
        ownedObj->SetActive(true);
        costObj->SetActive(false);
        return;
    }
    core::Utils::SetUINormalSingle(btn->GetGameObject());
    ownedObj->SetActive(false);
    int price = 0;
    std::string priceText;
    try {
        int next = 0;
        price = UIUtils::GetSkinPrice(roles, *row, next);
        priceText = UIUtils::GetSkinPriceText(roles, *row);
    } catch (const std::out_of_range& e) {
        // More owners than price steps: the server does not sell it either.
        engine::Logger::Error(std::string("RewardChangeSubPanel: ") + e.what());
        costObj->SetActive(false);
        core::Utils::SetUIGreySingle(btn->GetGameObject());
        return;
    }
    costObj->SetActive(true);
    UIUtils::SetCostNum(*costImage, *costNumText, row->UnlockMoneyType, price);
    // The dialog can still be open when the panel is gone, so both callbacks hold a checked
    // reference to the panel and test it before use. The price text is the one worked out at this
    // draw.
    engine::Ref<RewardChangeSubPanel> panel(panel_);
    btn->onClick.Connect([panel, hero, skin, priceText] {
        if (!panel) return;
        Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"), priceText, [panel, hero, skin] {
            if (panel) panel->SendUnlock(hero, skin);
        });
    });
}

void RewardChangeSubPanel::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&RewardChangeSubPanel::OnUnlockSkinCallBack);
    ListenReply(&RewardChangeSubPanel::OnLoginCallBack);
    bind::CharacterNotification_RewardChangeSubPanel w;
    w.Bind(*this);
    scrollView_ = w.roScroll.Get();
    // Position i here is list index i, which OnGetItemByIndex relies on. The rows must be in place
    // before SetItemCount makes the list ask for cells.
    for (std::size_t i = 0; i < kOfferedSkins.size(); ++i) scrollViewData_[i] = config::SkinConfig::Current().Get(kOfferedSkins[i]);
    if (engine::PopupElement* host = HostElement(GetGameObject())) core::Utils::SetScrollRectInUIElement(*host, *scrollView_);
    if (!scrollView_->content) throw std::runtime_error("RewardChangeSubPanel: the scroll view has no content");
    engine::GameObject* cell = scrollView_->content->GetGameObject().Find("Item");
    if (cell == nullptr) throw std::runtime_error("RewardChangeSubPanel: the list has no \"Item\" template");
    // The "Item" child serves only as the template for cells, so it is hidden itself.
    cell->SetActive(false);
    auto& list = scrollView_->GetGameObject().AddComponent<engine::RecyclingList>();
    list.content = engine::Ref<engine::RectTransform>(scrollView_->content.Get());
    list.cellTemplate = engine::Ref<engine::GameObject>(cell);
    if (auto* rect = cell->GetComponent<engine::RectTransform>()) list.cellSize = rect->sizeDelta;
    list.onBindCell = WhileAlive([this](engine::GameObject& item, int index) { OnGetItemByIndex(item, index); });
    loopListView2_ = &list;
    // Comes last because the list needs its content, template, cell size and bind callback before
    // it has items to show.
    list.SetItemCount(static_cast<int>(kOfferedSkins.size()));
}

// Views are keyed by the item object, not by the index: a recycled object keeps its bound widgets
// and just gets another row. An index outside the offered skins throws from at().
void RewardChangeSubPanel::OnGetItemByIndex(engine::GameObject& item, int index) {
    auto [it, made] = views_.try_emplace(&item);
    if (made) it->second.Init(item, *this);
    it->second.UpdateView(scrollViewData_.at(static_cast<std::size_t>(index)));
}

void RewardChangeSubPanel::OnShow() {
    BaseUIPanel::OnShow();
    RefreshShown();
}

void RewardChangeSubPanel::RefreshShown() {
    // The list does not exist until Awake has built it; a call before that does nothing.
    if (loopListView2_) loopListView2_->RefreshCells();
}

void RewardChangeSubPanel::SendUnlock(const std::string& hero, int skin) {
    // The key is hero plus number, such as "Bowman1", and must be built the same way in
    // OnUnlockSkinCallBack. In a multiset, two requests for one skin keep two entries, one for
    // each reply.
    pending_.insert(hero + std::to_string(skin));
    net::C2S_UnlockSkin m;
    m.uid = UIUtils::Account().userId();
    m.role = hero;
    m.skin = skin;
    UIUtils::Account().net().SendMessage(m, false);
}

void RewardChangeSubPanel::OnUnlockSkinCallBack(const net::S2C_UnlockSkin& reply) {
    // Any success redraws (the account changed); a failure is told only for this tab's request.
    const auto it = pending_.find(reply.role.value_or("") + std::to_string(reply.skin));
    const bool mine = it != pending_.end();
    // Erasing through the iterator removes a single entry, so a second request for the same skin
    // still finds its own.
    if (mine) pending_.erase(it);
    if (reply.rtCode == net::ApiMessage::kSuccess) {
        RefreshShown();
    } else if (mine) {
        Popups::ShowWarningNotification(GetTranslationSafely("提示"), core::Utils::GetApiMessageTranslation(reply.rtCode));
    }
}

void RewardChangeSubPanel::OnLoginCallBack(const net::S2C_Login& reply) {
    // The owned marks and prices come from the account's roles, so they are drawn again once a
    // login has succeeded.
    if (reply.rtCode == net::ApiMessage::kSuccess) RefreshShown();
}

}  // namespace ui
