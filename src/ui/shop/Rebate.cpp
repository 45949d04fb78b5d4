// The rebate popup: the fluorite box and one row per bought gift pack, each claiming one rebate at
// a time. The counts are the server's: they change only with its reply.

#include <algorithm>

#include "config/tables/GiftpackRebateConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewRebateNotification.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/shop/RechargeRewards.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"

namespace ui {

namespace {

// The popup shows at least this many rows, the fluorite box included, however few packs were
// bought.
constexpr std::size_t kMinRows = 3;

using core::Utils::GetTranslationSafely;

void RebuildLayoutOf(engine::GameObject& go) {
    if (engine::Canvas* canvas = engine::Canvas::Of(go)) canvas->RebuildLayout();
}

}  // namespace

// The bound row serves as a template: it stays hidden and CreateShowItems clones it. The popup's
// data is set only when nothing else has filled it.
void NewRebateNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewRebateNotification w;
    w.Bind(*this);
    showItem_ = w.rbRow;
    closeBtn_ = w.rbClose;
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.Data() == nullptr) popup.SetData(this);
    showItem_->SetActive(false);
    OnClick(*closeBtn_, [this] { social::PopupOf(*this).Hide(); });
    ListenReply(&NewRebateNotification::OnRewardReply);
}

// The rebate data is taken from the account store at each show, so the rows start from the latest
// counts held there.
void NewRebateNotification::Show() {
    BaseUIPanel::Show();
    engine::Popup& popup = social::PopupOf(*this);
    if (!popup.IsVisible()) popup.Show();
    giftData_ = UIUtils::Account().data().buyGiftInfo;
    CreateShowItems();
}

// Rows are pooled: missing ones are cloned, existing ones are refilled, and surplus ones are
// hidden rather than destroyed.
void NewRebateNotification::CreateShowItems() {
    const std::size_t packs = giftData_ && giftData_->giftIdArray ? giftData_->giftIdArray->size() : 0;
    // One row is added for the fluorite box: no packs give max(1, 3) = 3 rows, four packs give
    // max(5, 3) = 5.
    const std::size_t count = std::max(packs + 1, kMinRows);
    engine::Transform* parent = showItem_->GetTransform().Parent();
    while (rows_.size() < count) {
        engine::GameObject& copy = GetGameObject().GetWorld().Instantiate(*showItem_, parent ? &parent->GetGameObject() : nullptr);
        // The clone is switched on explicitly because its template is inactive.
        copy.SetActive(true);
        copy.GetTransform().SetLocalScale({1, 1, 1});
        auto row = std::make_unique<ShowItem>();
        row->game = &copy;
        bind::NewRebateNotification_ShowItem rw;
        rw.Bind(copy, TypeName());
        row->iconImg = rw.rbIcon;
        row->nameTxt = rw.rbName;
        row->item = rw.rbItem;
        row->getBtn = rw.rbGet;
        row->getTxt = rw.rbGot;
        row->numTxt = rw.rbNum;
        row->itemObj = &rw.rbObj->GetGameObject();
        row->item->SetActive(false);
        // The click handler keeps this position by value. It stays right because rows are only
        // appended here, never removed or reordered.
        const int index = static_cast<int>(rows_.size());
        OnClick(*row->getBtn, [this, index] { OnGetBtnClick(index); });
        rows_.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->game->SetActive(i < count);
        if (i < count) UpdateRow(*rows_[i], static_cast<int>(i));
    }
    // The layout is rebuilt once, after every row has its final visibility and content.
    if (parent) RebuildLayoutOf(parent->GetGameObject());
}

// Row 0 is the fluorite box, and row n shows pack n - 1. The same row object may be redrawn with
// other data, so each path sets the visibility it depends on.
void NewRebateNotification::UpdateRow(ShowItem& row, int index) {
    row.index = index;
    row.itemObj->SetActive(true);
    // Stands in when there is no rebate data, so the code below needs no null checks.
    const net::S2C_BuyGiftInfo empty;
    const net::S2C_BuyGiftInfo& data = giftData_ ? *giftData_ : empty;
    auto show = [](engine::Component& c, bool on) { c.GetGameObject().SetActive(on); };
    if (index == 0) {
        social::SetSprite(*row.iconImg, kFluoriteIcon);
        row.nameTxt->text = GetTranslationSafely("萤石宝箱");
        const bool open = data.isGet < 1;
        show(*row.getBtn, open);
        show(*row.numTxt, open);
        show(*row.getTxt, !open);
        if (open) row.numTxt->text = "1/1";
        FillCells(row, {1}, {""}, {data.summonNum});
        return;
    }
    const std::size_t k = static_cast<std::size_t>(index - 1);
    const std::vector<int32_t> ids = ListOf(data.giftIdArray), nums = ListOf(data.numArray), remain = ListOf(data.remainNumArray);
    // A filler row beyond the packs hides its content only; the row object stays active and keeps
    // its place in the layout.
    if (k >= ids.size()) {
        row.itemObj->SetActive(false);
        return;
    }
    const auto config = config::GiftpackRebateConfig::Current().TryGet(ids[k]);
    if (!config) {
        // A pack the client has no row for cannot be drawn; its row stays empty.
        engine::Logger::Error("NewRebateNotification: no GiftpackRebateConfig row " + std::to_string(ids[k]));
        row.itemObj->SetActive(false);
        return;
    }
    // A count list shorter than the id list reads as 0, which shows the row as claimed instead of
    // reading past the end.
    const int left = k < remain.size() ? remain[k] : 0;
    const int bought = k < nums.size() ? nums[k] : 0;
    row.nameTxt->text = GetTranslationSafely(config::GiftpackRebateConfig::GetI2LocalizeTerm(config->Name_I2Localize));
    // The remaining count comes first: 2 left of 3 bought reads "2/3" with the claim button, and 0
    // left reads "0/3" with the claimed text.
    row.numTxt->text = core::Format("{0}/{1}", left, bought);
    show(*row.numTxt, true);
    social::SetSprite(*row.iconImg, config->GiftPackIconPath.empty() ? kFluoriteIcon : config->GiftPackIconPath);
    show(*row.getBtn, left >= 1);
    show(*row.getTxt, left < 1);
    const std::vector<int> types = ListOf(config->Type);
    std::vector<std::string> configs = ListOf(config->Config);
    std::vector<int> counts = ListOf(config->Num);
    // The type list decides the number of cells. Shorter lists are padded with "" or 0 and longer
    // ones cut, because FillCells indexes all three by the same position.
    configs.resize(types.size());
    counts.resize(types.size());
    FillCells(row, types, configs, counts);
}

// Cells are pooled per row like the rows themselves. The configs and nums must be at least as long
// as types, since neither is checked here.
void NewRebateNotification::FillCells(ShowItem& row, const std::vector<int>& types, const std::vector<std::string>& configs,
                                      const std::vector<int>& nums) {
    engine::Transform* parent = row.item->GetTransform().Parent();
    while (row.cells.size() < types.size()) {
        engine::GameObject& copy = GetGameObject().GetWorld().Instantiate(*row.item, parent ? &parent->GetGameObject() : nullptr);
        copy.GetTransform().SetLocalScale({1, 1, 1});
        bind::NewRebateNotification_Item cw;
        cw.Bind(copy, TypeName());
        row.cells.push_back({&copy, std::make_unique<UIGoodsItem>(*cw.rbgSlot)});
    }
    for (std::size_t k = 0; k < row.cells.size(); ++k) {
        row.cells[k].game->SetActive(k < types.size());
        // A surplus cell is already hidden and keeps its old content; going on would index past
        // the lists.
        if (k >= types.size()) continue;
        UIGoodsItemData data;
        data.index = static_cast<int>(k);
        data.type = types[k];
        data.config = configs[k];
        data.num = nums[k];
        row.cells[k].uiGoodsItem->InitGoodsItem(data, 0);
        row.cells[k].uiGoodsItem->SetGoodsItemBgImg(false);
    }
    if (parent) RebuildLayoutOf(parent->GetGameObject());
}

// Sends a claim and changes nothing on screen; the row is redrawn when the reply arrives. The box
// is claimed with 0, 0 and a pack with its id and 1. A click on row 2 claims ids[1], and only
// while remain[1] is at least 1.
void NewRebateNotification::OnGetBtnClick(int index) {
    if (!giftData_ || index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return;
    if (index == 0) {
        if (giftData_->isGet == 0) UIUtils::Account().ClaimRebate(0, 0);
        return;
    }
    const std::size_t k = static_cast<std::size_t>(index - 1);
    const std::vector<int32_t> ids = ListOf(giftData_->giftIdArray), remain = ListOf(giftData_->remainNumArray);
    if (k < ids.size() && k < remain.size() && remain[k] >= 1) UIUtils::Account().ClaimRebate(ids[k], 1);
}

// A refused claim leaves the counts, the rows and the store as they were.
void NewRebateNotification::OnRewardReply(const net::S2C_GetRebateReward& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    if (m.itemData) UIUtils::NewOpenBox(m.itemData->boxID, m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, true, true);
    // The store and the panel take the same new data, so reopening the popup does not bring back
    // the old counts. A reply without it redraws the rows from the data already held.
    if (m.buyGiftInfoData) {
        UIUtils::Account().mutableData().buyGiftInfo = m.buyGiftInfoData;
        giftData_ = m.buyGiftInfoData;
    }
    CreateShowItems();
    Popups::ShowToast(GetTranslationSafely("领取成功"));
}

}  // namespace ui
