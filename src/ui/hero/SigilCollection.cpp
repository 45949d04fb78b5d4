/*
 * Shows a catalogue of pet sigils: rows of sigils grouped by type on the left, and the chosen
 * sigil with its name, description and grades on the right. Show sorts the table into sigilDic_,
 * builds the rows from it and then clicks the first sigil, and this order matters because each
 * step uses the result of the one before. Clicks on either side end in SetRightShowInfo, which
 * redraws the right half. Rows and cells are kept and reused, with the surplus ones hidden.
 */
#include "ui/hero/SigilCollection.h"

#include <algorithm>
#include <regex>
#include <stdexcept>

#include "config/tables/PetSigilConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "ui/common/UIUtils.h"
#include "ui/social/SocialWidgets.h"
#include "ui/bind/NewPetSigilCollectionNotification.h"
#include "ui/framework/FindChild.h"

namespace ui {

namespace {

// Names the panel in error messages, both in the child lookup and when a sigil group is empty.
constexpr const char* kCollectionPanelName = "NewPetSigilCollectionNotification";

// Puts the copy beside its template, under the same parent, and resets its scale to 1. The
// templates are inactive, so callers switch the copy on themselves.
engine::GameObject& CloneTemplateUnder(engine::World& world, engine::GameObject& tmpl) {
    engine::GameObject& copy = world.Instantiate(tmpl, tmpl.Parent());
    copy.GetTransform().SetLocalScale({1, 1, 1});
    return copy;
}


std::unique_ptr<UIGoodsItem> GoodsUnder(engine::GameObject& loader) {
    return std::make_unique<UIGoodsItem>(ui::FindChild(kCollectionPanelName, loader, "GoodsItem"));
}

// A sigil shown as the material of its id, without amount or background.
void ShowSigil(UIGoodsItem& goods, int index, int id) {
    UIGoodsItemData data;
    data.index = index;
    data.type = id;
    data.num = 0;
    goods.InitGoodsItem(data, 0);
    goods.SetGoodsItemBgImg(false);
}

}  // namespace

// Binds the widgets and hides both templates, which are only copied from. The template for the
// cells inside a row belongs to the row and is hidden when that row is made.
void NewPetSigilCollectionNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewPetSigilCollectionNotification w;
    w.Bind(*this);
    closeBtn_ = w.clClose.Get();
    showItemTemplate_ = w.clRow.Get();
    rightGoods_ = GoodsUnder(*w.clRightLoader);
    nameTxt_ = w.clName.Get();
    descTxt_ = w.clDesc.Get();
    sigilItemTemplate_ = w.cgCell.Get();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    showItemTemplate_->SetActive(false);
    sigilItemTemplate_->SetActive(false);
    OnClick(*closeBtn_, &NewPetSigilCollectionNotification::OnCloseBtnClick);
}

void NewPetSigilCollectionNotification::Show() {
    BaseUIPanel::Show();
    notification_->Show();
    GetShowItemList();
    CreateShowItem();
    // Both lookups succeed because UpdateRewardItem throws for an empty group, so by now the first
    // row has at least one sigil.
    SigilLeftItem& first = *showItemList_.at(0)->itemList.at(0);
    first.clickImg->SetActive(true);
    first.OnBtnClick();
}

void NewPetSigilCollectionNotification::OnCloseBtnClick() { notification_->Hide(); }

void NewPetSigilCollectionNotification::GetShowItemList() {
    sigilDic_.clear();
    // Indexing creates an empty list for each group. Without it, a group with no sigils would be
    // missing from the map and the later at() would fail before the clearer error about the empty
    // group.
    for (int k = 1; k <= kGroups; ++k) sigilDic_[k];
    for (const auto& row : config::PetSigilConfig::Current().rowList()) {
        if (row->Rarity != kShownRarity) continue;
        // Types 1 to 3 have a group each, and any other type falls into group 4. A sigil of type 2
        // goes to group 2, and one of type 5 or 0 goes to group 4.
        const int group = row->Type >= 1 && row->Type <= 3 ? row->Type : 4;
        sigilDic_[group].push_back(row->ID);
    }
}

// Makes rows only until there are enough and refreshes the existing ones on later calls. Rows
// count from 0 and groups from 1, so row 0 shows group 1.
void NewPetSigilCollectionNotification::CreateShowItem() {
    for (int i = 0; i < kGroups; ++i) {
        if (static_cast<std::size_t>(i) >= showItemList_.size()) {
            engine::GameObject& copy = CloneTemplateUnder(GetWorld(), *showItemTemplate_);
            auto& cw = CellWidgets<bind::NewPetSigilCollectionNotification_ShowItem>(copy);
            auto row = std::make_unique<ShowItem>();
            row->Go = &copy;
            row->typeTxt = cw.clType.Get();
            row->typeImg = cw.clTypeImg.Get();
            row->itemTemplate = cw.clCell.Get();
            row->itemTemplate->SetActive(false);
            showItemList_.push_back(std::move(row));
        }
        showItemList_[static_cast<std::size_t>(i)]->Go->SetActive(true);
        showItemList_[static_cast<std::size_t>(i)]->UpdateRewardItem(*this, i, sigilDic_.at(i + 1));
    }
    for (std::size_t i = kGroups; i < showItemList_.size(); ++i) showItemList_[i]->Go->SetActive(false);
    engine::Canvas::ForceUpdateCanvases();
}

void NewPetSigilCollectionNotification::ShowItem::UpdateRewardItem(NewPetSigilCollectionNotification& view, int index,
                                                                   const std::vector<int>& ids) {
    Index = index;
    sigilIdList = ids;
    // A group without a rarity-4 sigil has nothing to name its type by: a data error.
    if (ids.empty()) throw std::runtime_error(std::string(kCollectionPanelName) + ": sigil group " + std::to_string(index + 1) + " has no rarity-4 sigil");
    // The heading comes from the first sigil of the group, so in group 4, which can mix types,
    // that sigil decides the name and icon. The icon number is one above the type: type 2 uses
    // PetGemScreenIcon_3.
    const int type = config::PetSigilConfig::Current().Get(ids.front())->Type;
    social::SetSprite(*typeImg, core::Format("NewPetsNotification/PetGemScreenIcon_{0}", type + 1));
    typeTxt->text = UIUtils::GetPetSigilTypeName(type);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (k >= itemList.size()) {
            engine::GameObject& copy = CloneTemplateUnder(view.GetWorld(), *itemTemplate);
            auto& cw = view.CellWidgets<bind::NewPetSigilCollectionNotification_SigilItem>(copy);
            auto item = std::make_unique<SigilLeftItem>();
            item->View = &view;
            item->Go = &copy;
            item->goods = GoodsUnder(*cw.clLoader);
            item->clickImg = &cw.clClick->GetGameObject();
            item->btn = cw.clBtn.Get();
            // The click handler keeps the address of the heap object, which stays the same when
            // the owning pointer is moved into the list or the list grows. Capturing the local
            // pointer by reference would leave it dangling.
            SigilLeftItem* self = item.get();
            view.OnClick(*item->btn, [self] { self->OnBtnClick(); });
            itemList.push_back(std::move(item));
        }
        itemList[k]->Go->SetActive(true);
        itemList[k]->UpdateLeftItem(static_cast<int>(k), ids[k]);
    }
    // A shorter list leaves cells over from an earlier fill. They are hidden and not destroyed, so
    // their click handlers stay valid for reuse.
    for (std::size_t k = ids.size(); k < itemList.size(); ++k) itemList[k]->Go->SetActive(false);
    engine::Canvas::ForceUpdateCanvases();
}

void NewPetSigilCollectionNotification::SigilLeftItem::UpdateLeftItem(int index, int id) {
    Index = index;
    curId = id;
    ShowSigil(*goods, index, id);
}

// The highlights are cleared first and this cell's is lit last, because the clearing covers all
// rows and includes this cell.
void NewPetSigilCollectionNotification::SigilLeftItem::OnBtnClick() {
    View->SetRightShowInfo(curId, Index);
    View->HideAllLeftHighlights();
    clickImg->SetActive(true);
}

// Picks another grade of the sigil shown on the right and leaves the highlights on the left alone.
// SetRightShowInfo takes the id by value, so it may rewrite this cell's curId while it runs.
void NewPetSigilCollectionNotification::SigilItem::OnBtnClick() {
    for (const auto& grade : View->sigilItemList_) grade->clickImg->SetActive(grade.get() == this);
    View->SetRightShowInfo(curId, Index);
}

void NewPetSigilCollectionNotification::HideAllLeftHighlights() {
    for (const auto& row : showItemList_) {
        for (const auto& item : row->itemList) item->clickImg->SetActive(false);
    }
}

// Finds the grades of one sigil by name: the grade suffix is cut off and rows whose name contains
// the rest are collected in table order. A name X_Name3 is reduced to X, which also finds X_Name1
// and X_Name2. The pattern ignores case and is built once, on the first call.
std::vector<int> NewPetSigilCollectionNotification::GetSameTypeSigilID(const std::string& name) {
    static const std::regex grade("_Name[0-9]", std::regex::icase);
    const std::string stem = std::regex_replace(name, grade, "");
    std::vector<int> out;
    for (const auto& row : config::PetSigilConfig::Current().rowList()) {
        if (row->Name_I2Localize.find(stem) != std::string::npos) out.push_back(row->ID);
    }
    return out;
}

// Redraws the right half for one sigil: its picture, name in the rarity's colour, description and
// a cell for each grade.
void NewPetSigilCollectionNotification::SetRightShowInfo(int id, int index) {
    (void)index;
    const auto row = config::PetSigilConfig::Current().Get(id);
    ShowSigil(*rightGoods_, 0, id);
    nameTxt_->text = core::Utils::GetTranslationSafely(config::PetSigilConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    nameTxt_->color = UIUtils::GetGameItemColor(row->Rarity);
    descTxt_->text = core::Utils::GetTranslationSafely(config::PetSigilConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
    const std::vector<int> grades = GetSameTypeSigilID(row->Name_I2Localize);
    for (std::size_t k = 0; k < grades.size(); ++k) {
        if (k >= sigilItemList_.size()) {
            engine::GameObject& copy = CloneTemplateUnder(GetWorld(), *sigilItemTemplate_);
            auto& cw = CellWidgets<bind::NewPetSigilCollectionNotification_GradeItem>(copy);
            auto item = std::make_unique<SigilItem>();
            item->View = this;
            item->Go = &copy;
            item->icon = cw.cgIcon.Get();
            item->clickImg = &cw.cgClick->GetGameObject();
            item->btn = cw.cgBtn.Get();
            SigilItem* self = item.get();
            OnClick(*item->btn, [self] { self->OnBtnClick(); });
            sigilItemList_.push_back(std::move(item));
        }
        SigilItem& item = *sigilItemList_[k];
        item.Go->SetActive(true);
        // Index and id are written on every pass, not only when the cell is made, because a reused
        // cell held a grade of the sigil shown before. The click handler reads them at the time of
        // the click.
        item.Index = static_cast<int>(k);
        item.curId = grades[k];
        social::SetSprite(*item.icon, config::PetSigilConfig::Current().Get(grades[k])->UISprite);
    }
    for (std::size_t k = grades.size(); k < sigilItemList_.size(); ++k) sigilItemList_[k]->Go->SetActive(false);
    engine::Canvas::ForceUpdateCanvases();
    // Turns the chosen id into its position among the grades so that its cell can be lit. With the
    // grades 11, 12, 13 and the id 12, clickIndex_ becomes 1 and the second cell is highlighted.
    const auto at = std::find(grades.begin(), grades.end(), id);
    if (at != grades.end()) clickIndex_ = static_cast<int>(at - grades.begin());
    for (std::size_t k = 0; k < grades.size(); ++k) sigilItemList_[k]->clickImg->SetActive(static_cast<int>(k) == clickIndex_);
}

}  // namespace ui
