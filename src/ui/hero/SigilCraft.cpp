/*
 * Simulates forging the whole held stock of low-rarity sigils, shows what goes in and what comes
 * out as rows of goods cells, and sends the request. Showing the panel reads the held list, then
 * works out the used side, then the made side; the order matters because the last step starts from
 * idShowList_, which the middle one fills. Both simulations spend working copies of the amounts
 * and leave the account's stock alone. The forge click reads the stock afresh and does not use the
 * simulated results.
 */
#include "ui/hero/SigilCraft.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "config/tables/MaterialConfig.h"
#include "config/tables/PetSigilConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/bind/NewPetsSigilCraftNotification.h"

namespace ui {

namespace {

bool HasId(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

}  // namespace

void NewPetsSigilCraftNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "NewPetsSigilCraftNotification";
    bind::NewPetsSigilCraftNotification w;
    w.Bind(*this);
    closeBtn_ = w.scClose.Get();
    allCraftBtn_ = w.scAll.Get();
    item_ = w.scItem.Get();
    craftItem_ = w.scCraft.Get();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    // Both templates stay hidden; Fill clones them and activates the clones.
    item_->SetActive(false);
    craftItem_->SetActive(false);
    using S = NewPetsSigilCraftNotification;
    OnClick(*closeBtn_, &S::OnCloseBtnClick);
    OnClick(*allCraftBtn_, &S::OnAllCraftBtnClick);
}

const std::map<int, int>& NewPetsSigilCraftNotification::materialDic() const { return UIUtils::Account().data().materialDic; }

void NewPetsSigilCraftNotification::Show() {
    BaseUIPanel::Show();
    notification_->Show();
    GetAllSigil();
    CreateItem();
    CreateCraftItem();
}

// Fills two parallel lists: the amount at an index belongs to the id at the same index. They are
// rebuilt from empty, so a second call does not add duplicates.
void NewPetsSigilCraftNotification::GetAllSigil() {
    allSigilIDList_.clear();
    allSigilNumList_.clear();
    const auto& held = materialDic();
    std::vector<std::shared_ptr<const config::PetSigilConfig::Row>> rows;
    for (const auto& row : config::PetSigilConfig::Current().rowList()) {
        // An entry of none held is no sigil to forge (and an amount the server refuses).
        const auto it = held.find(row->ID);
        if (it != held.end() && it->second >= 1 && row->Rarity <= kTopRarity) rows.push_back(row);
    }
    // Type descending, then rarity descending; equal rows keep the table's order. Type and rarity
    // pairs (1,3), (2,1), (2,3) become (2,3), (2,1), (1,3). GetShowList walks this from the back,
    // so within a type it meets the low rarities first.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a->Type != b->Type ? a->Type > b->Type : a->Rarity > b->Rarity;
    });
    for (const auto& row : rows) {
        allSigilIDList_.push_back(row->ID);
        allSigilNumList_.push_back(UIUtils::Account().GetMoneyNum(row->ID));
    }
}

// allSigle_ is refilled here because GetShowList spends it as working stock.
void NewPetsSigilCraftNotification::CreateItem() {
    allSigle_.clear();
    showList_.clear();
    idShowList_.clear();
    for (int id : allSigilIDList_) {
        idShowList_.push_back(id);
        allSigle_[id] = UIUtils::Account().GetMoneyNum(id);
    }
    GetShowList(allSigilIDList_);
    // The simulation also collects sigils that exist only as products made on the way; those are
    // not held, so they are dropped from the used side. Going backwards keeps the indices still to
    // be visited valid after an erase.
    for (std::size_t i = showList_.size(); i-- > 0;) {
        if (!HasId(idShowList_, showList_[i])) showList_.erase(showList_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::vector<int> nums;
    for (int id : showList_) {
        (void)config::MaterialConfig::Current().Get(id);
        // The cell shows the full held amount, not the part used: 7 held with a ForgeNum of 3
        // shows 7, although 6 would be spent.
        nums.push_back(UIUtils::Account().GetMoneyNum(id));
    }
    Fill(itemList_, *item_, showList_, nums);
}

// Repeats passes over the list, appending the products of each, until a pass forges nothing. With
// 7 held and a ForgeNum of 3, n is 2, 1 stays behind and the target gains 2.
void NewPetsSigilCraftNotification::GetShowList(std::vector<int> newList) {
    while (true) {
        std::vector<int> targets;
        for (std::size_t i = newList.size(); i-- > 0;) {
            const int id = newList[i];
            const int a = allSigle_[id];
            const auto row = config::PetSigilConfig::Current().Get(id);
            if (row->ForgeNum < 1 || a < row->ForgeNum) continue;
            // The first entry with this id may lie before i when a product was appended twice. The
            // other copy then slides to the next index visited and is skipped, its amount being
            // only the remainder.
            newList.erase(std::find(newList.begin(), newList.end(), id));
            const int n = a / row->ForgeNum;
            allSigle_[id] = a - row->ForgeNum * n;
            if (!HasId(showList_, id)) showList_.push_back(id);
            allSigle_[row->ForgeTarget] += n;
            targets.push_back(row->ForgeTarget);
        }
        if (targets.empty()) return;
        newList.insert(newList.end(), targets.begin(), targets.end());
    }
}

// Reads costDic and gathers the result in next, so a product can be forged again in the following
// pass at the earliest. Seven of A with a ForgeNum of 3 and target B append A -6 and B 2, and
// leave A 1 and B 2.
bool NewPetsSigilCraftNotification::GetCraftSigilList(std::map<int, int>& costDic, std::vector<int>& idList,
                                                      std::vector<int>& numList) {
    std::map<int, int> next;
    bool forged = false;
    for (const auto& [id, amount] : costDic) {
        if (amount == 0) continue;
        const auto row = config::PetSigilConfig::Current().TryGet(id);
        if (amount >= 3) {
            if (!row || row->ForgeNum == 0 || row->ForgeTarget == 0) continue;  // leaves the simulation
            if (amount >= row->ForgeNum) {
                const int n = amount / row->ForgeNum;
                next[row->ForgeTarget] += n;
                // Added, not assigned: an id handled earlier in this pass may already have put its
                // product under this id.
                next[id] += amount - row->ForgeNum * n;
                idList.push_back(id);
                numList.push_back(-row->ForgeNum * n);
                idList.push_back(row->ForgeTarget);
                numList.push_back(n);
                forged = true;
                continue;
            }
        }
        next[id] += amount;
    }
    costDic.clear();
    for (const auto& [id, amount] : next) {
        // An amount used up exactly leaves 0 in next and is dropped here.
        if (amount >= 1) costDic[id] = amount;
    }
    return !forged;
}

void NewPetsSigilCraftNotification::GetAllCraftSigil() {
    allCraftIDList_.clear();
    allCraftNumList_.clear();
    costDic_.clear();
    for (int id : idShowList_) costDic_[id] = UIUtils::Account().GetMoneyNum(id);
    while (!GetCraftSigilList(costDic_, allCraftIDList_, allCraftNumList_)) {
    }
    std::vector<int> order;
    std::map<int, int> net;
    // Sums the steps per id in order of first appearance, so intermediate products cancel out.
    // Nine of A, three to one at each level, give A -9, B 3, then B -3, C 1; the net is A -9, B 0,
    // C 1, and C alone is listed.
    for (std::size_t i = 0; i < allCraftIDList_.size(); ++i) {
        if (!net.contains(allCraftIDList_[i])) order.push_back(allCraftIDList_[i]);
        net[allCraftIDList_[i]] += allCraftNumList_[i];
    }
    allCraftIDList_.clear();
    allCraftNumList_.clear();
    for (int id : order) {
        if (net[id] < 1) continue;
        allCraftIDList_.push_back(id);
        allCraftNumList_.push_back(net[id]);
    }
}

void NewPetsSigilCraftNotification::CreateCraftItem() {
    GetAllCraftSigil();
    Fill(craftItemList_, *craftItem_, allCraftIDList_, allCraftNumList_);
}

// ids and nums run in parallel, so nums needs an entry for each id.
void NewPetsSigilCraftNotification::Fill(std::vector<Row>& rows, engine::GameObject& rowTemplate, const std::vector<int>& ids,
                                         const std::vector<int>& nums) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i >= rows.size()) {
            engine::GameObject& copy = GetWorld().Instantiate(rowTemplate, rowTemplate.Parent());
            copy.GetTransform().SetLocalScale({1, 1, 1});
            Row row;
            row.Go = engine::Ref<engine::GameObject>(&copy);
            // The two templates have different bindings; the address of the template tells which
            // one the clone needs.
            row.loader = &rowTemplate == item_.Get() ? CellWidgets<bind::NewPetsSigilCraftNotification_Item>(copy).scLoader.Get()
                                                     : CellWidgets<bind::NewPetsSigilCraftNotification_CraftItem>(copy).scCraftLoader.Get();
            row.uiGoodsItem = std::make_unique<UIGoodsItem>(FindChild(*row.loader, "GoodsItem"));
            rows.push_back(std::move(row));
        }
        // Taken after the push_back, which may move the rows to new storage.
        Row& row = rows[i];
        row.Go->SetActive(true);
        row.Index = static_cast<int>(i);
        row.ID = ids[i];
        UIGoodsItemData data;
        data.index = row.Index;
        data.type = ids[i];
        data.num = nums[i];
        row.uiGoodsItem->InitGoodsItem(data, 0);
        row.uiGoodsItem->SetGoodsItemBgImg(false);
    }
    for (std::size_t i = ids.size(); i < rows.size(); ++i) rows[i].Go->SetActive(false);
    engine::Canvas::ForceUpdateCanvases();
}

// Sends each held sigil of an allowed rarity with its full amount, even those with too few to
// forge, so the toast appears just when none is held.
void NewPetsSigilCraftNotification::OnAllCraftBtnClick() {
    GetAllSigil();
    if (allSigilIDList_.empty()) {
        Popups::ShowToast(core::Utils::GetTranslationSafely("未达到合成条件"));
        return;
    }
    // Marked only when a request leaves: the equip view then waits for exactly one reply.
    const bool sent = UIUtils::Account().ForgePetSigils(std::vector<int32_t>(allSigilIDList_.begin(), allSigilIDList_.end()),
                                                        std::vector<int32_t>(allSigilNumList_.begin(), allSigilNumList_.end()));
    if (sent && markForgeAll) markForgeAll();
}

void NewPetsSigilCraftNotification::OnCloseBtnClick() { notification_->Hide(); }

}  // namespace ui
