/*
 * Fills the mail popup from the account's own mail list and keeps one selected mail, whose text
 * and rewards take up the content side. Showing the popup selects the front mail, and selecting is
 * what marks a mail read, redraws the cells and rebuilds the content. The mails are shared
 * pointers into the account data, so a status changed here is seen by other users of that list,
 * and selection is compared by pointer. A claim takes two replies in order: the claim's own
 * answer, then the bundle whose contents are revealed. Cells are cloned from hidden templates and
 * reused, so drawing has to set again whatever an earlier mail left in them.
 */
#include "ui/social/Mail.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "config/tables/BirthAndEesurrectionEffectConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "config/tables/ShipBodyEffectConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/ui/Fonts.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/bind/MailNotification.h"
#include "ui/common/UIUtils.h"
#include "ui/social/CellList.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;
using social::SetSprite;

// Turns a table cell into shown text in two steps: the table makes a localization term of the
// cell, then the term is looked up in the current language.
template <class Table>
std::string Tr(const std::string& cell) {
    return GetTranslationSafely(Table::GetI2LocalizeTerm(cell));
}

// A mail's text that is a term shows in the language chosen (the login tells the server no
// language); any other as the server sent it, and no markup of its takes effect.
std::string ServerText(const std::optional<std::string>& text) {
    // An absent text counts as an empty one. NoParse goes around the translated result, not the
    // raw text, so the string that reaches the label is the one whose markup is switched off.
    return engine::NoParse(GetTranslationSafely(text.value_or("")));
}

// A reward's name; an id without a row is logged and named by its id.
std::string RewardName(int type, const std::string& config) {
    // Logs which table lacked the row and gives back the config id, so a caller gets a name to
    // print even when the lookup fails.
    auto missing = [&](std::string_view table) {
        engine::Logger::Error(core::Format("MailNotification: reward {0} \"{1}\" has no {2} row", type, config, table));
        return config;
    };
    switch (type) {
        case 21: {
            const auto row = config::ShipBodyEffectConfig::Current().TryGet(config);
            return row ? Tr<config::ShipBodyEffectConfig>(row->ShipBodyName_I2Localize) : missing("ShipBodyEffectConfig");
        }
        // 22 and -22 share one table; DrawRewardCell folds them together in the same way, so name
        // and picture agree.
        case 22:
        case -22: {
            const auto row = config::BirthAndEesurrectionEffectConfig::Current().TryGet(config);
            return row ? Tr<config::BirthAndEesurrectionEffectConfig>(row->EffectName_I2Localize)
                       : missing("BirthAndEesurrectionEffectConfig");
        }
        case 24: {
            const auto row = config::PlayerHeadConfig::Current().TryGet(config);
            return row ? Tr<config::PlayerHeadConfig>(row->Name_I2Localize) : missing("PlayerHeadConfig");
        }
        case 25: {
            const auto row = config::PlayerHeadFrameConfig::Current().TryGet(config);
            return row ? Tr<config::PlayerHeadFrameConfig>(row->Name_I2Localize) : missing("PlayerHeadFrameConfig");
        }
        // Here the row is found by the type number itself, not by the config id, which then serves
        // only as the fallback name and in the log.
        default: {
            const auto row = config::MaterialConfig::Current().TryGet(type);
            return row ? Tr<config::MaterialConfig>(row->Name_I2Localize) : missing("MaterialConfig");
        }
    }
}

// Formats a date as year.month.day with month and day padded to two digits. 5 March 2031 gives
// "2031.03.05", or "31.03.05" with shortYear, where the year is taken modulo 100. The time is
// floored to whole days first, because a calendar date can only be built from a day count.
std::string Date(std::int64_t unixSeconds, bool shortYear) {
    const auto local = core::Utils::GetCurrentTime(unixSeconds);
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(local)};
    const int year = static_cast<int>(ymd.year());
    char out[16];
    std::snprintf(out, sizeof out, "%02d.%02u.%02u", shortYear ? year % 100 : year, static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return out;
}

// A body's view scrolls as far as its wrapped lines reach (never shorter than the view) and starts
// at the top for every mail shown.
void FitBody(engine::ScrollRect& view, engine::Text& body) {
    // Expects body.text to be set already, since the height is measured from it; callers assign
    // the text and then call this. The view's own rectangle stands in when no viewport is
    // assigned.
    engine::RectTransform& box = body.Rect();
    const engine::RectTransform* frame = view.viewport ? view.viewport.Get() : view.GetComponent<engine::RectTransform>();
    const float shown = frame ? frame->LocalRect().height : 0.0f;
    // Measured at the box's own width (its anchors meet): a popup just made has had no layout
    // pass yet, so its last laid-out width is none.
    const int width = static_cast<int>(std::floor(box.sizeDelta.x));
    // A width of 0 is passed for text that does not wrap, so a wrapping text gets at least 1 even
    // when its box is narrower than a pixel.
    const int lines = engine::FontLibrary::Default().Measure(body.font, body.fontSize, body.text, body.wrap ? std::max(1, width) : 0).height;
    // With a view 300 high, a text of 180 leaves the box at 300 and nothing to scroll, while a
    // text of 720 makes the box 720.
    box.sizeDelta.y = std::max(shown, static_cast<float>(lines));
    view.SetNormalizedPosition({0.0f, 1.0f});
}

}  // namespace

// Binds the widgets once and finds the three templates under their lists. The templates are
// switched off and serve only as patterns for the clones made later. Both replies of a claim are
// listened to here, and their handlers share claimMailId_ and claimAnswered_.
void MailNotification::Awake() {
    BaseUIPanel::Awake();
    bind::MailNotification w;
    w.Bind(*this);
    mailObj_ = w.mMail;
    noMailTextObj_ = &w.mNoMail->GetGameObject();
    mailTitleText_ = w.mTitle;
    authorText_ = w.mAuthor;
    itemMessageObj_ = w.mItemMsg;
    textMessageObj_ = w.mTextMsg;
    receiveBtn_ = w.mReceive;
    deleteBtn_ = w.mDelete;
    itemMessageText_ = w.mItemText;
    textMessageText_ = w.mTextText;
    closeBtn_ = w.mClose;
    // The list's cells lie in the scroll view's content.
    mailScrollRect_ = w.mList;
    upEmptyTemplate_ = &FindChild(w.mList->GetGameObject(), "MailList/UpEmpty");
    mailItemTemplate_ = &FindChild(w.mList->GetGameObject(), "MailList/MailItem");
    rewardScrollRect_ = w.mRewards;
    rewardItemTemplate_ = &FindChild(w.mRewards->GetGameObject(), "RewardList/Item");
    itemMessageScrollRect_ = w.mItemScroll;
    textMessageScrollRect_ = w.mTextScroll;
    upEmptyTemplate_->SetActive(false);
    mailItemTemplate_->SetActive(false);
    rewardItemTemplate_->SetActive(false);
    OnClick(*closeBtn_, &MailNotification::OnCloseBtnClick);
    OnClick(*receiveBtn_, &MailNotification::OnReceiveBtnClick);
    OnClick(*deleteBtn_, &MailNotification::OnDeleteBtnClick);
    ListenReply(&MailNotification::OnOpenMailTreasureCallBack);
    ListenReply(&MailNotification::OnOpenBoxCallBack);
}

void MailNotification::Show() {
    social::PopupOf(*this).Show();
    UpdateView();
}

// Rebuilds the list from the account data and selects its front mail, which also reports that mail
// as read if it was unread. It runs on every show and after a delete. With no mails the selection
// is dropped, so the receive and delete handlers find nothing to act on.
void MailNotification::UpdateView() {
    const auto& mails = UIUtils::Account().data().mailDataList;
    mailObj_->SetActive(!mails.empty());
    noMailTextObj_->SetActive(mails.empty());
    if (mails.empty()) {
        currentSelectMailData_.reset();
        return;
    }
    // The spacer is cloned once and kept. Its template is inactive, so the clone is switched on
    // explicitly, then placed directly behind the template to come before the mail cells.
    if (!upEmpty_) upEmpty_ = &GetGameObject().GetWorld().Instantiate(*upEmptyTemplate_, upEmptyTemplate_->Parent());
    upEmpty_->SetActive(true);
    upEmpty_->SetSiblingIndex(upEmptyTemplate_->SiblingIndex() + 1);
    social::FillCells(*mailItemTemplate_, mailCells_, mails.size());
    if (mailScrollRect_) mailScrollRect_->SetNormalizedPosition({0.0f, 1.0f});
    // Must be compared before the click below, which makes the front mail the selection. Asked
    // afterwards, it would hold for a newly selected mail too, and the content would be built
    // twice.
    const bool stays = mails.front() == currentSelectMailData_;
    OnMailItemClick(mails.front());
    // OnMailItemClick returns early when the front mail is already selected and then redraws
    // nothing, so the cells just filled are drawn here in any case.
    RedrawMailCells();
    // A selection that stays is drawn again too: the language may have been changed meanwhile.
    if (stays) UpdateContentView();
}

void MailNotification::RedrawMailCells() {
    const auto& mails = UIUtils::Account().data().mailDataList;
    for (std::size_t i = 0; i < mails.size() && i < mailCells_.size(); ++i) {
        if (mailCells_[i]) DrawMailCell(*mailCells_[i], mails[i]);
    }
}

// Draws one list cell from its mail. The highlight comes from comparing the mail with the current
// selection, so the selection has to be updated before the cells are redrawn.
void MailNotification::DrawMailCell(engine::GameObject& cell, const Mail& mail) {
    if (!mail) return;
    const bool selected = mail == currentSelectMailData_;
    auto& c = CellWidgets<bind::MailNotification_MailItem>(cell);
    c.miBg->color.a = selected ? 1.0f : 0.9f;
    c.miLight->GetGameObject().SetActive(selected);
    SetSprite(*c.miIcon, mail->status != 0 ? "MailNotification/mailHeadIcon_1" : "MailNotification/mailHeadIcon_0");
    c.miTitle->text = ServerText(mail->title);
    if (mail->type == 0) {
        c.miTime->text = Date(mail->start, false);
    } else {
        // The remaining time is split into whole days and hours, and the rest is dropped: 200000
        // seconds left gives 2 days and 27200 seconds, shown as 2 and 7. A mail past its end is
        // held at 0 instead of showing negative numbers.
        const std::int64_t left = std::max<std::int64_t>(0, std::int64_t{mail->end} - UIUtils::NowUnixSeconds());
        c.miTime->text = core::Format("{0} {1}", Date(mail->start, true),
                                      core::Format(GetTranslationSafely("有效期"), left / 86400, (left % 86400) / 3600));
    }
    // Cells are reused, so the listener of the previous drawing is removed first; otherwise one
    // click would also select the mails this cell showed before. The new listener holds its own
    // shared pointer, which keeps the mail alive even after it leaves the list.
    c.miBtn->onClick.Clear();
    OnClick(*c.miBtn, [this, mail] { OnMailItemClick(mail); });
}

// Selects a mail; a null mail or the one already selected changes nothing. That early return also
// keeps a repeated click from rebuilding the content and scrolling it back to the top.
void MailNotification::OnMailItemClick(const Mail& mailData) {
    if (!mailData || mailData == currentSelectMailData_) return;
    currentSelectMailData_ = mailData;
    // Status 0 is unread. The read message is sent and the status set to 1 at once, without
    // waiting for a reply, so a later selection does not report it again. The event goes out after
    // the change, so its listeners find the new status.
    if (mailData->status == 0) {
        net::C2S_ReadMail m;
        m.uid = UIUtils::Account().userId();
        m.mailId = mailData->mailId;
        UIUtils::Account().net().SendMessage(m, false);
        mailData->status = 1;
        core::EventDispatcher::Instance().Dispatcher(kMailEvent);
    }
    RedrawMailCells();
    UpdateContentView();
}

std::string MailNotification::RewardLine(int type, const std::string& config, int num) {
    std::string rarity;
    const std::string colour = "#" + UIUtils::ColorHex(UIUtils::GetOpenTreasureItemColor(3, rarity));
    // The name comes from the tables, but the config id of a missing row is the server's word.
    const std::string name = engine::NoParse(RewardName(type, config));
    // Types 0, 4 and 6 put the amount behind the bracket, the others inside it: 50 of a reward
    // named Gem reads "【Gem】 *50" in the first form and "【Gem 50】" in the second.
    if (type == 0 || type == 4 || type == 6) return core::Format("<color={0}>【{1}】 *{2}</color>", colour, name, num);
    return core::Format("<color={0}>【{1} {2}】</color>", colour, name, num);
}

// Shows the selected mail in one of two layouts. Type 0 is plain text and can be deleted at once;
// any other type lists its rewards and can be deleted only after they are claimed. It reads the
// selection afresh, so it can be called again after a status or language change.
void MailNotification::UpdateContentView() {
    const Mail& mail = currentSelectMailData_;
    if (!mail) return;
    mailTitleText_->text = ServerText(mail->title);
    authorText_->text = ServerText(mail->sender);
    const std::string content = ServerText(mail->content);
    if (mail->type == 0) {
        textMessageObj_->SetActive(true);
        itemMessageObj_->SetActive(false);
        textMessageText_->text = content;
        FitBody(*textMessageScrollRect_, *textMessageText_);
        receiveBtn_->GetGameObject().SetActive(false);
        deleteBtn_->GetGameObject().SetActive(true);
        return;
    }
    textMessageObj_->SetActive(false);
    itemMessageObj_->SetActive(true);
    const auto& box = mail->itemData;
    const std::vector<int32_t> types = box ? ListOf(box->typeArray) : std::vector<int32_t>{};
    const std::vector<int32_t> nums = box ? ListOf(box->numArray) : std::vector<int32_t>{};
    const std::size_t configs = box && box->configArray ? box->configArray->size() : 0;
    // The three lists run in parallel, so only entries present in all of them are used. With 3
    // types, 2 amounts and 3 configs, two rewards are drawn and the mismatch is logged. A mail
    // without item data gives empty lists and no reward cells.
    const std::size_t n = std::min({types.size(), nums.size(), configs});
    if (n != types.size()) engine::Logger::Error(core::Format("MailNotification: mail {0} has reward lists of unequal length", mail->mailId));
    std::string body = content + "\n";
    const auto cells = social::FillCells(*rewardItemTemplate_, rewardCells_, n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string config = (*box->configArray)[i].value_or("");
        body += RewardLine(types[i], config, nums[i]) + "\n";
        DrawRewardCell(*cells[i], types[i], config, nums[i]);
    }
    itemMessageText_->text = body;
    FitBody(*itemMessageScrollRect_, *itemMessageText_);
    rewardScrollRect_->SetNormalizedPosition({0.0f, 1.0f});
    // Status 2 means the rewards are claimed. The two buttons exclude each other, so a mail whose
    // rewards are still waiting offers no delete button.
    receiveBtn_->GetGameObject().SetActive(mail->status != 2);
    deleteBtn_->GetGameObject().SetActive(mail->status == 2);
}

// Draws one reward, choosing the bar, picture and amount by type. The cell may have shown another
// kind of reward before, so the branches switch the item and head images on and off explicitly.
// The small helpers below skip a widget that is null.
void MailNotification::DrawRewardCell(engine::GameObject& cell, int type, const std::string& config, int num) {
    auto& c = CellWidgets<bind::MailNotification_Item>(cell);
    engine::Image* bg = c.riBg.Get();
    engine::Image* item = c.riItem.Get();
    engine::Text* numText = c.riNum.Get();
    engine::GameObject* yes = &c.riYes->GetGameObject();
    engine::Image* head = c.riHead.Get();
    if (yes) yes->SetActive(currentSelectMailData_ && currentSelectMailData_->status == 2);
    auto show = [](auto* w, bool on) {
        if (w) w->GetGameObject().SetActive(on);
    };
    auto sprite = [](engine::Image* image, const std::string& path) {
        if (image) SetSprite(*image, path);
    };
    auto amount = [&](bool on) {
        show(numText, on);
        if (on && numText) numText->text = std::to_string(num);
    };
    const std::string bar = "MailNotification/mailRewardWoodenBar";
    const int kind = type == -22 ? 22 : type;
    if (type == 0 || type == 4 || type == 6 || type == 1 || type == 2) {
        // Type 1 keeps the plain bar too, so that a reused cell does not keep another's.
        sprite(bg, bar);
        show(head, false);
        show(item, true);
        // The branch for types from 11 up shrinks the picture to 0.75, so a reused cell needs its
        // full scale back here.
        if (item) item->GetGameObject().GetTransform().SetLocalScale({1, 1, 1});
        if (type == 0) sprite(item, "MailNotification/smallDiamondMailIcon");
        if (type == 4) sprite(item, "MailNotification/magicCrystalMailIcon");
        if (type == 1) sprite(item, "MailNotification/summonStoneMailIcon");
        if (type == 6 || type == 2) {
            // Both types take their picture from the material table, but type 2 uses the shop
            // sprite and type 6 the small one.
            const auto row = config::MaterialConfig::Current().TryGet(type);
            sprite(item, row ? (type == 2 ? row->UIShopSprite : row->UISpritePathSmall) : std::string());
        }
        amount(true);
        return;
    }
    if (type == 7) {
        sprite(bg, bar);
        show(head, false);
        show(item, true);
        const auto row = config::NewCardPackageConfig::Current().TryGet(config);
        if (row) sprite(item, row->UISpriteBig);
        else engine::Logger::Error("不存在卡牌！！！！");
        amount(false);
        return;
    }
    if (type == 8 || type == 9) {
        sprite(bg, type == 8 ? "MailNotification/mailRewardWoodenBarYellow" : bar);
        show(item, false);
        show(head, true);
        // The hero's head is drawn by the head-icon helper of the character screens; the path
        // names what it shows.
        sprite(head, "CommonUI/" + config);
        amount(false);
        return;
    }
    // Tests kind rather than type, so that -22 is let in as 22. The range starts at 11 because the
    // lower numbers that can be drawn were handled above.
    if (kind >= 11 && kind <= 299999) {
        sprite(bg, kind == 28 ? "NewPetsNotification/PetHeadBar" : bar);
        show(head, false);
        show(item, true);
        if (item) item->GetGameObject().GetTransform().SetLocalScale({0.75f, 0.75f, 1});
        std::string path;
        bool found = true;
        // The listed kinds find their row by config id. Any other kind in the range is a material,
        // found by its number, and its config id is not used for the picture.
        switch (kind) {
            case 21: {
                const auto r = config::ShipBodyEffectConfig::Current().TryGet(config);
                found = r != nullptr;
                if (r) path = r->ShipEffectUISpritePath;
                break;
            }
            case 22: {
                const auto r = config::BirthAndEesurrectionEffectConfig::Current().TryGet(config);
                found = r != nullptr;
                if (r) path = r->EffectUiSpritePath;
                break;
            }
            case 24: {
                const auto r = config::PlayerHeadConfig::Current().TryGet(config);
                found = r != nullptr;
                if (r) path = r->SpritePath;
                break;
            }
            case 25: {
                const auto r = config::PlayerHeadFrameConfig::Current().TryGet(config);
                found = r != nullptr;
                if (r) path = r->SpritePath;
                break;
            }
            case 28: {
                const auto r = config::PetConfig::Current().TryGet(config);
                found = r != nullptr;
                if (r) path = r->HeadPath;
                break;
            }
            default: {
                const auto r = config::MaterialConfig::Current().TryGet(kind);
                found = r != nullptr;
                if (r) path = r->UISpritePathSmall;
            }
        }
        // An id without a row: the cell's plain bar and no picture, logged; the list goes on.
        if (!found) engine::Logger::Error(core::Format("MailNotification: reward {0} \"{1}\" has no row: drawn without a picture", type, config));
        sprite(item, path);
        amount(true);
        return;
    }
    // Reached by numbers that no branch above takes, such as 3, 5, 10 or a negative number other
    // than -22.
    engine::Logger::Error("RewardItemView未实现Type:" + std::to_string(type));
}

// Remembers the claim only if the account data accepted the request. The flag starts out false, so
// a bundle that arrives before the claim's own answer is not taken for this claim's.
void MailNotification::OnReceiveBtnClick() {
    if (!currentSelectMailData_) return;
    const int id = currentSelectMailData_->mailId;
    if (!UIUtils::Account().ClaimMailAttachment(id)) return;
    claimMailId_ = id;
    claimAnswered_ = false;
}

// Deletes without waiting for a reply: the message is sent, then the mail is taken out of the
// account's list. The id is read and the mail erased before the selection is reset, as both need
// the selected pointer. UpdateView then selects the new front mail, which counts as reading it.
void MailNotification::OnDeleteBtnClick() {
    if (!currentSelectMailData_) return;
    net::C2S_DeleteMail m;
    m.uid = UIUtils::Account().userId();
    m.mailId = currentSelectMailData_->mailId;
    UIUtils::Account().net().SendMessage(m, false);
    auto& mails = UIUtils::Account().mutableData().mailDataList;
    std::erase(mails, currentSelectMailData_);
    currentSelectMailData_.reset();
    UpdateView();
}

void MailNotification::OnCloseBtnClick() { social::PopupOf(*this).Hide(); }

// First half of a claim's answer. Success arms the popup for the bundle that follows, while
// failure forgets the claim. On success the mail's cell and, if it is selected, its content are
// redrawn; the status itself is only read here, not set.
void MailNotification::OnOpenMailTreasureCallBack(const net::S2C_OpenMailTreasure& protocol) {
    if (claimMailId_ && *claimMailId_ == protocol.mailId) {
        claimAnswered_ = protocol.rtCode == net::ApiMessage::kSuccess;
        if (!claimAnswered_) claimMailId_.reset();
    }
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    const auto& mails = UIUtils::Account().data().mailDataList;
    for (std::size_t i = 0; i < mails.size() && i < mailCells_.size(); ++i) {
        if (mails[i] && mails[i]->mailId == protocol.mailId) {
            if (mailCells_[i]) DrawMailCell(*mailCells_[i], mails[i]);
            break;
        }
    }
    if (currentSelectMailData_ && currentSelectMailData_->mailId == protocol.mailId) UpdateContentView();
    core::EventDispatcher::Instance().Dispatcher(kMailEvent);
}

void MailNotification::OnOpenBoxCallBack(const net::S2C_OpenBox& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    // Both conditions are needed. After a claim on mail 17, a bundle is revealed only once the
    // success reply for 17 has set claimAnswered_.
    if (!claimMailId_ || !claimAnswered_) {
        // Another request's bundle: its own panel shows it.
        return;
    }
    // Cleared before the reveal, so one claim opens at most one bundle and the next one needs a
    // claim of its own.
    claimMailId_.reset();
    claimAnswered_ = false;
    const std::vector<int32_t> types = ListOf(protocol.typeArray);
    const std::vector<int32_t> nums = ListOf(protocol.numArray);
    UIUtils::NewOpenBox(protocol.boxID, protocol.typeArray, protocol.configArray, protocol.numArray, true, true);
    session::LogManager& log = session::LogManager::Instance();
    log.LogByMaterialType(types, nums, {5, 5, 1, 1});
    std::string sigilTypes, sigilNums;
    // Collects the rewards of types 2100 to 2599 into two parallel lists joined by semicolons.
    // Types 2105, 1, 2300 with amounts 1, 50, 2 give "2105;2300" and "1;2". A type without an
    // amount is written as 0, so the lists keep equal length, and with no such type nothing is
    // sent.
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i] < 2100 || types[i] > 2599) continue;
        sigilTypes += (sigilTypes.empty() ? "" : ";") + std::to_string(types[i]);
        sigilNums += (sigilNums.empty() ? "" : ";") + std::to_string(i < nums.size() ? nums[i] : 0);
    }
    if (!sigilTypes.empty()) log.LogEventToServer(50005, nullptr, {"0", "6", "0", "0", sigilTypes, sigilNums});
}

std::vector<engine::GameObject*> MailNotification::MailCells() const { return social::ShownCells(mailCells_); }
std::vector<engine::GameObject*> MailNotification::RewardCells() const { return social::ShownCells(rewardCells_); }

}  // namespace ui
