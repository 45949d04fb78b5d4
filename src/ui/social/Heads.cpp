/*
 * Lets the player look through head icons and frames and change the ones worn, in a two-page popup
 * and in an older, simpler chooser. In the popup, Show asks the server what is owned; the answer
 * fills the owned and shown lists, draws both grids and selects the first page. A pressed cell
 * sets clickHeadId_ or clickHeadFrameId_, and SetStateShow compares that id with the owned list
 * and the account data to choose between the save button and a state text. Saving sends a request,
 * and the worn id in the account data changes when a successful reply comes back. In both dialogs
 * cell i stands for entry i of an id list, so cells and ids have to be rebuilt together.
 */
#include "ui/social/Heads.h"

#include <algorithm>

#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/ui/Fonts.h"
#include "net/ApiMessage.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewHeadIconInfoNotification.h"
#include "ui/bind/SelectPlayerHeadNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/CellList.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;
using social::SetSprite;

// Text colours of the chosen page button and the other one. The float divisor matters: in whole
// numbers 195 / 255 would be 0.
const engine::Color kPageOn{255 / 255.0f, 195 / 255.0f, 109 / 255.0f, 1.0f};
const engine::Color kPageOff{145 / 255.0f, 80 / 255.0f, 43 / 255.0f, 1.0f};

// The row of an id, or (logged) the table's first row, so that a picture still shows.
template <class Table>
typename Table::RowPtr RowOrDefault(const std::string& id) {
    // The result is null only when the id has no row and the table is empty, so callers still have
    // to test it.
    if (auto row = Table::Current().TryGet(id)) return row;
    engine::Logger::Error(std::string(Table::Name) + ": no row \"" + id + "\": drawn with the first row");
    const auto& rows = Table::Current().rowList();
    return rows.empty() ? nullptr : rows.front();
}

// Owned ids come first in the order given, then the table's remaining rows in table order. With
// "b" owned and rows a, b, c the result is b, a, c. An owned id without a row stays in the list
// and is drawn with the first row's picture.
template <class Table>
std::vector<std::string> ShowList(const std::vector<std::string>& owned) {
    std::vector<std::string> out = owned;
    for (const auto& row : Table::Current().rowList()) {
        if (std::find(owned.begin(), owned.end(), row->ID) == owned.end()) out.push_back(row->ID);
    }
    return out;
}

// Turns the server's array into a list of distinct ids, at most kMostOwned long, in the order
// received. A missing array gives an empty list, and a null entry counts as the empty id.
std::vector<std::string> OwnedFrom(const net::StringArray& ids, std::string_view what) {
    std::vector<std::string> out;
    if (!ids) return out;
    for (const auto& id : *ids) {
        const std::string s = id.value_or("");
        // Tested before the limit, so a repeated id in a full list is passed over without ending
        // the loop or logging an error.
        if (std::find(out.begin(), out.end(), s) != out.end()) continue;
        if (out.size() == NewHeadIconInfoNotification::kMostOwned) {
            engine::Logger::Error(std::string("NewHeadIconInfoNotification: more owned ") + std::string(what) + " than are shown");
            break;
        }
        out.push_back(s);
    }
    return out;
}

bool Owns(const std::vector<std::string>& owned, const std::string& id) {
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

}  // namespace

// ---- head icon and frame popup ----------------------------------------------------------------

void NewHeadIconInfoNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewHeadIconInfoNotification w;
    w.Bind(*this);
    frameIconImg_ = w.hiFrameIcon;
    headIconImg_ = w.hiHeroHead;
    iconNameTxt_ = w.hiName;
    headIconObj_ = w.hiHeadObj;
    headFrameObj_ = w.hiFrameObj;
    iconImg_ = w.hiIcon;
    headFrameItem_ = w.hiFrameItem;
    saveBtn_ = w.hiSave;
    closeBtn_ = w.hiClose;
    introduceTxt_ = w.hiIntro;
    headItem_ = w.hiHeadItem;
    headStateTxt_ = w.hiState;
    // Both templates stay hidden; DrawCells has the visible cells made from them.
    headItem_->SetActive(false);
    headFrameItem_->SetActive(false);
    for (int p = 0; p < 2; ++p) {
        // The buttons are named from 1 and the pages counted from 0: PageBtn1 opens page 0, the
        // heads, and PageBtn2 opens page 1, the frames. The order of pageBtnArray_ is what
        // SelectPage relies on to find a page's button.
        engine::Button& page = FindChild<engine::Button>(*w.hiPages, "PageBtn" + std::to_string(p + 1));
        pageBtnArray_.emplace_back(&page.GetGameObject());
        OnClick(page, [this, p] { SelectPage(p); });
    }
    OnClick(*saveBtn_, &NewHeadIconInfoNotification::OnSaveBtnClick);
    OnClick(*closeBtn_, &NewHeadIconInfoNotification::OnCloseBtnClick);
    ListenReply(&NewHeadIconInfoNotification::OnChangePlayerHeadCallBack);
    ListenReply(&NewHeadIconInfoNotification::OnHeadInfoRefreshViewCallBack);
    ListenReply(&NewHeadIconInfoNotification::OnChangePlayerHeadFrameCallBack);
}

void NewHeadIconInfoNotification::OnHide() {
    // The popup goes back to the heads page when hidden, so a save or state check before the next
    // answer doesn't work on the frames page.
    pageIndex_ = 0;
    BaseUIPanel::OnHide();
}

// Opens the popup first and then asks for the owned heads and frames. The grids are not drawn here
// but in OnHeadInfoRefreshViewCallBack, when the answer arrives.
void NewHeadIconInfoNotification::Show() {
    social::PopupOf(*this).Show();
    net::C2S_HeadInfoRefreshView m;
    m.uid = UIUtils::Account().userId();
    UIUtils::Account().net().SendMessage(m, false);
}

void NewHeadIconInfoNotification::OnHeadInfoRefreshViewCallBack(const net::S2C_HeadInfoRefreshView& protocol) {
    // A failed answer changes nothing: the lists and cells stay as they were.
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    const auto& data = UIUtils::Account().data();
    curUseHeadID_ = data.playerHead;
    curUseHeadFrameID_ = data.playerHeadFrame;
    // The order from here on matters: the shown lists are built from the owned ones, the cells
    // from both, and SelectPage needs the owned lists to choose between the save button and the
    // state text.
    ownedHeadList_ = OwnedFrom(protocol.playerHeadArray, "heads");
    ownedHeadFrameList_ = OwnedFrom(protocol.playerHeadFrameArray, "frames");
    showHeadList_ = ShowList<config::PlayerHeadConfig>(ownedHeadList_);
    showHeadFrameList_ = ShowList<config::PlayerHeadFrameConfig>(ownedHeadFrameList_);
    DrawCells(false);
    DrawCells(true);
    SelectPage(0);
    // An optional hook that draws into the head picture; without it the picture set by SelectPage
    // stays.
    if (services.drawHeroHead) services.drawHeroHead(*headIconImg_);
}

// Fills one grid, heads or frames, from its own id list, owned list, template and clones. The two
// grids differ in widget types but have the same four parts, so the branches below only collect
// pointers and the drawing is shared.
void NewHeadIconInfoNotification::DrawCells(bool frames) {
    const auto& ids = frames ? showHeadFrameList_ : showHeadList_;
    const auto& owned = frames ? ownedHeadFrameList_ : ownedHeadList_;
    const auto& data = UIUtils::Account().data();
    const std::string& worn = frames ? data.playerHeadFrame : data.playerHead;
    auto cells = social::FillCells(frames ? *headFrameItem_ : *headItem_, frames ? headFrameCloneList_ : headCloneList_, ids.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        engine::GameObject& cell = *cells[i];
        const std::string& id = ids[i];
        // Stays empty when the table has no rows at all.
        std::string sprite;
        if (frames) {
            if (const auto row = RowOrDefault<config::PlayerHeadFrameConfig>(id)) sprite = row->SpritePath;
        } else if (const auto row = RowOrDefault<config::PlayerHeadConfig>(id)) {
            sprite = row->SpritePath;
        }
        engine::Image *icon = nullptr, *bar = nullptr;
        engine::GameObject* mark = nullptr;
        engine::Button* b = nullptr;
        if (frames) {
            auto& c = CellWidgets<bind::NewHeadIconInfoNotification_HeadFrameItem>(cell);
            icon = c.hfIcon.Get(), mark = &c.hfLight->GetGameObject(), b = c.hfBtn.Get(), bar = c.hfBg.Get();
        } else {
            auto& c = CellWidgets<bind::NewHeadIconInfoNotification_HeadItem>(cell);
            icon = c.hhIcon.Get(), mark = &c.hhLight->GetGameObject(), b = c.hhBtn.Get(), bar = c.hhBg.Get();
        }
        // At first the light marks the worn item; a press moves it to the pressed cell.
        mark->SetActive(id == worn);
        SetSprite(*icon, sprite);
        // The background tells owned from locked. Locked cells can still be pressed, to look at
        // the item.
        SetSprite(*bar, Owns(owned, id) ? "CommonUI/CommonUI_midItemBar_1" : "CommonUI/CommonUI_midItemBar_1_none");
        // Cells are reused when the lists are drawn again, so the old handler has to go or one
        // press would run several.
        b->onClick.Clear();
        const int index = static_cast<int>(i);
        // The handler keeps the position, not the id, and the click methods look it up in the
        // shown list. That holds as long as the list is not changed without drawing the cells
        // again.
        OnClick(*b, [this, index, frames] {
            if (frames) OnFrameCellClick(index);
            else OnHeadCellClick(index);
        });
    }
}

void NewHeadIconInfoNotification::UpdateHeadInfo(const std::string& id) {
    // Set before the lookup, so saving and the state text follow the chosen id even when the table
    // has no row for it.
    clickHeadId_ = id;
    const auto row = config::PlayerHeadConfig::Current().TryGet(id);
    if (!row) return;
    iconNameTxt_->text = GetTranslationSafely(config::PlayerHeadConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    iconNameTxt_->color = UIUtils::GetGameItemColor(row->Rarity);
    introduceTxt_->text = GetTranslationSafely(config::PlayerHeadConfig::GetI2LocalizeTerm(row->Introduce_I2Localize));
    SetSprite(*iconImg_, row->SpritePath);
}

// The frame page's counterpart of UpdateHeadInfo. Name and introduction go to the same two texts
// for both pages, while the picture has its own image.
void NewHeadIconInfoNotification::UpdateHeadFrameInfo(const std::string& id) {
    clickHeadFrameId_ = id;
    const auto row = config::PlayerHeadFrameConfig::Current().TryGet(id);
    if (!row) return;
    iconNameTxt_->text = GetTranslationSafely(config::PlayerHeadFrameConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    iconNameTxt_->color = UIUtils::GetGameItemColor(row->Rarity);
    introduceTxt_->text = GetTranslationSafely(config::PlayerHeadFrameConfig::GetI2LocalizeTerm(row->Introduce_I2Localize));
    SetSprite(*frameIconImg_, row->SpritePath);
}

// Three outcomes for the chosen id on the current page. Not owned: no save button, text
// "NotUnLock". Owned and worn: no save button, text "Wearing". Owned but not worn: save button and
// no text. It reads the chosen id and the account data, so both must be up to date before the
// call.
void NewHeadIconInfoNotification::SetStateShow() {
    const bool frames = pageIndex_ == 1;
    const std::string& id = frames ? clickHeadFrameId_ : clickHeadId_;
    const bool owned = Owns(frames ? ownedHeadFrameList_ : ownedHeadList_, id);
    const auto& data = UIUtils::Account().data();
    // A worn id that is missing from the owned list counts as locked, not as worn.
    const bool wearing = owned && id == (frames ? data.playerHeadFrame : data.playerHead);
    saveBtn_->GetGameObject().SetActive(owned && !wearing);
    headStateTxt_->GetGameObject().SetActive(!owned || wearing);
    if (!owned) headStateTxt_->text = GetTranslationSafely("NotUnLock");
    else if (wearing) headStateTxt_->text = GetTranslationSafely("Wearing");
}

void NewHeadIconInfoNotification::SelectPage(int page) {
    // Other values are refused because the page number indexes the two buttons directly.
    if (page != 0 && page != 1) return;
    pageIndex_ = page;
    auto textOf = [](engine::GameObject& btn) {
        // A button without a Text child, or without the component on it, just keeps its colour.
        engine::GameObject* t = btn.Find("Text");
        return t ? t->GetComponent<engine::Text>() : nullptr;
    };
    auto alpha = [](engine::GameObject& btn, float a) {
        if (auto* image = btn.GetComponent<engine::Image>()) image->color.a = a;
    };
    engine::GameObject& on = *pageBtnArray_[static_cast<std::size_t>(page)];
    // With two pages, 1 - page is the other one: 0 gives 1 and 1 gives 0.
    engine::GameObject& off = *pageBtnArray_[static_cast<std::size_t>(1 - page)];
    if (auto* t = textOf(on)) t->color = kPageOn;
    if (auto* t = textOf(off)) t->color = kPageOff;
    alpha(on, 1.0f);
    // The unselected button's image turns fully transparent but the object stays active, so it can
    // still be pressed.
    alpha(off, 0.0f);
    headIconObj_->SetActive(page == 0);
    headFrameObj_->SetActive(page == 1);
    const auto& data = UIUtils::Account().data();
    // Changing page starts again from the worn item, so a choice that was pressed but not saved is
    // dropped.
    if (page == 1) {
        curUseHeadFrameID_ = data.playerHeadFrame;
        UpdateHeadFrameInfo(curUseHeadFrameID_);
    } else {
        curUseHeadID_ = data.playerHead;
        UpdateHeadInfo(curUseHeadID_);
    }
    // Comes last, since it reads pageIndex_ and the id that the update above has just set.
    SetStateShow();
}

void NewHeadIconInfoNotification::OnHeadCellClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= showHeadList_.size()) return;
    // Lights the pressed cell and darkens the others, the worn one included. A clone whose object
    // is gone is skipped.
    for (std::size_t i = 0; i < headCloneList_.size(); ++i) {
        if (!headCloneList_[i]) continue;
        CellWidgets<bind::NewHeadIconInfoNotification_HeadItem>(*headCloneList_[i]).hhLight->GetGameObject().SetActive(static_cast<int>(i) == index);
    }
    UpdateHeadInfo(showHeadList_[static_cast<std::size_t>(index)]);
    SetStateShow();
}

void NewHeadIconInfoNotification::OnFrameCellClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= showHeadFrameList_.size()) return;
    for (std::size_t i = 0; i < headFrameCloneList_.size(); ++i) {
        if (!headFrameCloneList_[i]) continue;
        CellWidgets<bind::NewHeadIconInfoNotification_HeadFrameItem>(*headFrameCloneList_[i]).hfLight->GetGameObject().SetActive(static_cast<int>(i) == index);
    }
    UpdateHeadFrameInfo(showHeadFrameList_[static_cast<std::size_t>(index)]);
    SetStateShow();
}

// Sends the chosen id of the current page and changes nothing locally. The worn item is updated in
// the reply handlers, so a refused save leaves the account data untouched.
void NewHeadIconInfoNotification::OnSaveBtnClick() {
    player::UserDataManager& account = UIUtils::Account();
    if (pageIndex_ == 0) {
        net::C2S_ChangePlayerHead m;
        m.uid = account.userId();
        m.newHead = clickHeadId_;
        account.net().SendMessage(m, false);
    } else {
        net::C2S_ChangePlayerHeadFrame m;
        m.uid = account.userId();
        m.newHeadFrame = clickHeadFrameId_;
        account.net().SendMessage(m, false);
    }
}

void NewHeadIconInfoNotification::OnCloseBtnClick() { social::PopupOf(*this).Hide(); }

void NewHeadIconInfoNotification::OnChangePlayerHeadCallBack(const net::S2C_ChangePlayerHead& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowToast(GetTranslationSafely("SaveHeadFail"));
        return;
    }
    const std::string head = protocol.newHead.value_or("");
    // The account data has to change before SetStateShow runs, because that is what it compares
    // with. After saving an owned head, the chosen and worn ids are equal, so the save button
    // gives way to "Wearing".
    UIUtils::Account().mutableData().playerHead = head;
    UpdateHeadInfo(head);
    curUseHeadID_ = head;
    SetStateShow();
    Popups::ShowToast(GetTranslationSafely("SaveHeadSuccess"));
}

void NewHeadIconInfoNotification::OnChangePlayerHeadFrameCallBack(const net::S2C_ChangePlayerHeadFrame& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowToast(GetTranslationSafely("SaveHeadFrameFail"));
        return;
    }
    const std::string frame = protocol.newHeadFrame.value_or("");
    // As with heads, stored before SetStateShow so that the comparison finds the new frame worn.
    UIUtils::Account().mutableData().playerHeadFrame = frame;
    UpdateHeadFrameInfo(frame);
    curUseHeadFrameID_ = frame;
    SetStateShow();
    // An optional hook, called after a successful change only, so that the new frame can be shown
    // elsewhere.
    if (services.showWornFrame) services.showWornFrame(frame);
    Popups::ShowToast(GetTranslationSafely("SaveHeadFrameSuccess"));
}

std::vector<engine::GameObject*> NewHeadIconInfoNotification::HeadCells() const { return social::ShownCells(headCloneList_); }
std::vector<engine::GameObject*> NewHeadIconInfoNotification::FrameCells() const { return social::ShownCells(headFrameCloneList_); }

// ---- the older head chooser -------------------------------------------------------------------

void SelectPlayerHeadNotification::Awake() {
    BaseUIPanel::Awake();
    bind::SelectPlayerHeadNotification w;
    w.Bind(*this);
    useHeadBtn_ = w.shUse;
    headImageNameText_ = w.shName;
    // The template is looked up by name inside the grid and hidden; UpdateView has the cells made
    // from it.
    headItem_ = &FindChild(*w.shGrid, "HeadItem");
    headItem_->SetActive(false);
    OnClick(*useHeadBtn_, &SelectPlayerHeadNotification::OnUseHeadBtnClick);
    ListenReply(&SelectPlayerHeadNotification::OnChangePlayerHeadCallBack);
}

void SelectPlayerHeadNotification::OnShow() {
    BaseUIPanel::OnShow();
    // The selection starts at the worn head, so pressing use without choosing sends nothing.
    curSelect_ = UIUtils::Account().data().playerHead;
    UpdateView();
}

// Draws one cell for each row of the head table, in table order and with no regard to ownership.
// Runs when the dialog is shown and after a successful change.
void SelectPlayerHeadNotification::UpdateView() {
    const auto& rows = config::PlayerHeadConfig::Current().rowList();
    ids_.clear();
    // Keeps the ids in cell order, so that OnCellSelect can turn a pressed position back into an
    // id.
    for (const auto& row : rows) ids_.push_back(row->ID);
    auto cells = social::FillCells(*headItem_, cells_, rows.size());
    const std::string& worn = UIUtils::Account().data().playerHead;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        engine::GameObject& cell = *cells[i];
        // Background and light both mark the worn head here. Later presses move the light alone,
        // so the yellow bar goes on showing what is worn.
        const bool isWorn = rows[i]->ID == worn;
        auto& c = CellWidgets<bind::SelectPlayerHeadNotification_HeadItem>(cell);
        if (auto* bg = c.shItem->GetComponent<engine::Image>()) {
            SetSprite(*bg, isWorn ? "SettingNotification/cardIconWoodenBarYellow" : "SettingNotification/cardIconWoodenBarPurple");
        }
        c.shItem->onClick.Clear();
        const int index = static_cast<int>(i);
        OnClick(*c.shItem, [this, index] { OnCellSelect(index); });
        c.shLight->GetGameObject().SetActive(isWorn);
        SetSprite(*c.shHead, rows[i]->SpritePath);
    }
    SetNameLine();
}

void SelectPlayerHeadNotification::SetNameLine() {
    const auto row = config::PlayerHeadConfig::Current().TryGet(curSelect_);
    if (!row) {
        // The worn head is the server's word: an id without a row names nothing.
        engine::Logger::Error("SelectPlayerHeadNotification: no PlayerHeadConfig row \"" + curSelect_ + "\"");
        headImageNameText_->text.clear();
        return;
    }
    headImageNameText_->text = GetTranslationSafely(config::PlayerHeadConfig::GetI2LocalizeTerm(row->Name_I2Localize));
}

void SelectPlayerHeadNotification::OnCellSelect(int index) {
    // The index is checked against ids_, the list the cells were last drawn from.
    if (index < 0 || static_cast<std::size_t>(index) >= ids_.size()) return;
    curSelect_ = ids_[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (!cells_[i]) continue;
        CellWidgets<bind::SelectPlayerHeadNotification_HeadItem>(*cells_[i]).shLight->GetGameObject().SetActive(static_cast<int>(i) == index);
    }
    SetNameLine();
}

void SelectPlayerHeadNotification::OnUseHeadBtnClick() {
    player::UserDataManager& account = UIUtils::Account();
    // Choosing the head already worn needs no request; the dialog closes either way.
    if (curSelect_ != account.data().playerHead) {
        net::C2S_ChangePlayerHead m;
        m.uid = account.userId();
        m.newHead = curSelect_;
        account.net().SendMessage(m, false);
    }
    UINotificationUtil::HideNotification(UINotificationUtil::SelectPlayerHeadNotification);
}

void SelectPlayerHeadNotification::OnChangePlayerHeadCallBack(const net::S2C_ChangePlayerHead& protocol) {
    // UpdateView takes the worn head from the account data, not from this reply, so the marks show
    // whatever the account holds at that moment. A failed change leaves the view as it is.
    if (protocol.rtCode == net::ApiMessage::kSuccess) UpdateView();
}

std::vector<engine::GameObject*> SelectPlayerHeadNotification::Cells() const { return social::ShownCells(cells_); }

}  // namespace ui
