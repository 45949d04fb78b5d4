/*
 * Draws the hunter rank ladder as a strip of flags and, for a chosen rank, a popup with its
 * requirements and the upgrade button. Both are redrawn from the account's hunter level and the
 * rank config, on showing and on the NewHunter event, so neither keeps a level of its own. A tap
 * on a flag within reach hands its config row to the promotion popup, whose requirement rows lead
 * to the panels where the missing work is done. Whether a requirement is met is decided in config
 * code, fed with figures copied from the account by HunterFiguresOf. Flags and requirement rows
 * are created on demand and reused, so each redraw has to set every state a former one may have
 * left.
 */
#include "ui/daily/HunterRank.h"

#include <stdexcept>

#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "player/store/UserDataManager.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/common/UIEffects.h"
#include "ui/bind/HuntingNotification.h"
#include "ui/bind/PromotionNotification.h"
#include "ui/common/UIUtils.h"
#include "ui/common/Popups.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/UIRedImageHelper.h"

namespace ui {
namespace {

namespace ev = core::EventName;
using core::Utils::GetTranslationSafely;

// The pointers of the ladder's flags and of the upgrade button: the guide's hand.
constexpr const char* kFingerSprite = "GuideNotification/guideFinger";

std::string RankText(const std::string& term) { return GetTranslationSafely(config::NewHunterConfig::GetI2LocalizeTerm(term)); }

// An unlock's name or a requirement stays on its one line: a long one (another language's) takes
// a smaller size rather than running into the row below, the reward box or the go-to button.
void FitOnOneLine(engine::Text& text, int size) {
    // The text must be set before this call, since the loop measures it. A missing rect or a width
    // of 0 skips the shrinking, and at size 12 it stops even if the text is still too wide.
    constexpr int kSmallest = 12;
    const auto* rect = text.GetGameObject().GetComponent<engine::RectTransform>();
    const float width = rect ? rect->sizeDelta.x : 0.0f;
    // Starting from the full size each time lets a short text grow back after a long one had
    // shrunk the same widget.
    text.fontSize = size;
    while (width > 0.0f && text.fontSize > kSmallest && static_cast<float>(text.PreferredWidth()) > width) --text.fontSize;
}

void SetRankSprites(const config::NewHunterConfigRow& row, engine::Image& badge, engine::Image& number) {
    social::SetSprite(badge, config::RankBadge(row));
    social::SetSprite(number, config::RankNumberPicture(row));
}

int HunterLevel() { return UIUtils::Account().data().hunterLevel; }

// Opens the window on the hero the account has chosen, at the given panel. The first role with
// that name is taken; if none matches, nothing opens.
void OpenHeroWindow(int panel) {
    player::UserDataManager& account = UIUtils::Account();
    const std::string chosen = account.userChooseHero();
    for (const player::RolePtr& role : account.data().roleDataArray) {
        if (role && role->role == chosen) {
            ShowNewCharacterNotification(role, false, panel, nullptr);
            return;
        }
    }
}

}  // namespace

// Copies just the figures the rank rules read, so those rules work on plain config types and not
// on the account store. The result is a snapshot: take a new one after the account changes.
config::HunterAccount HunterFiguresOf(const player::UserData& data) {
    config::HunterAccount account;
    account.hunterLevel = data.hunterLevel;
    account.processDataDic.insert(data.processDataDic.begin(), data.processDataDic.end());
    for (const player::RolePtr& role : data.roleDataArray) {
        config::HunterHero hero;
        // A null role still adds a default hero, so the copied list keeps the length and order of
        // the account's.
        if (role) {
            hero.roleLevel = role->roleLevel;
            hero.talentLevel = role->talentLevel;
            hero.skinCount = role->skinArray ? static_cast<int32_t>(role->skinArray->size()) : 0;
        }
        account.roleDataArray.push_back(hero);
    }
    account.totalDailyTaskFinishNum = data.totalDailyTaskFinishNum;
    account.totalRandomCardNum = data.totalRandomCardNum;
    account.astrolabeLevel = data.astrolabeLevel;
    account.isEditorCardPackage = data.isEditorCardPackage;
    return account;
}

// The figures are gathered afresh on each call, so the red dot and the upgrade button judge the
// account as it is now.
bool IsCanLevelUpHunterLevel() { return config::IsCanLevelUpHunterLevel(HunterFiguresOf(UIUtils::Account().data())); }

bool IsNewHunterItemFinish(const config::NewHunterItemConfigRow& row) {
    return config::IsNewHunterItemFinish(row, HunterFiguresOf(UIUtils::Account().data()));
}

// ---- FlagItem --------------------------------------------------------------------------------

FlagItem::FlagItem(engine::GameObject& root) : root_(&root) {
    // The click handlers below capture this, so a flag must keep its address for as long as its
    // buttons live; the ladder holds each one through a unique_ptr for that reason, which lets its
    // vector grow.
    constexpr const char* me = "FlagItem";
    engine::GameObject* bar = root.Find("FlagBar");
    if (bar == nullptr) throw std::runtime_error("FlagItem: \"" + root.Name() + "\" lacks its \"FlagBar\"");
    flagBar_ = bar;
    bind::HuntingNotification_FlagBar w;
    w.Bind(*bar, "HuntingNotification");
    progress_ = w.fProgress;
    levelnum_ = w.fLevelNum;
    huntleveltext_ = w.fName;
    boxbtn_ = w.fBox;
    hook_ = w.fHook;
    promotion_ = w.fPromotion;
    fingerRect_ = &w.fFinger->GetGameObject();
    btnImg_ = w.fBtnImg;
    lightImg_ = &w.fLight->GetGameObject();
    topLightImg_ = &w.fTopLight->GetGameObject();
    bgLight_ = &w.fBgLight->GetGameObject();
    boxTxt_ = w.fBoxTxt;
    boxImg_ = boxbtn_->GetGameObject().GetComponent<engine::Image>();
    flagBtn_ = bar->GetComponent<engine::Button>();
    redHelper_ = bar->GetComponent<UIRedImageHelper>();
    if (!boxImg_ || !flagBtn_ || !redHelper_) {
        throw std::runtime_error("FlagItem: \"FlagBar\" needs its button, red dot and a box image");
    }
    // Unlock entries are numbered from 1 and the search ends at the first gap: with "Unlock1",
    // "Unlock2" and "Unlock4" only two are found, and the check below throws.
    for (int i = 1;; ++i) {
        engine::GameObject* unlock = bar->Find("Unlock" + std::to_string(i));
        if (unlock == nullptr) break;
        unlockTexts_.emplace_back(&ui::FindChild<engine::Text>(me, *unlock, "content"));
        unlockIcons_.emplace_back(&ui::FindChild<engine::Image>(me, *unlock, "icon"));
    }
    if (unlockTexts_.size() < 3) throw std::runtime_error("FlagItem: a flag needs three unlock entries");
    // The layout's size is kept before any shrinking, as FitOnOneLine needs the full size as its
    // start. The first entry's size serves all three.
    unlockSize_ = unlockTexts_[0]->fontSize;
    if (auto* finger = fingerRect_->GetComponent<engine::Image>()) social::SetSprite(*finger, kFingerSprite);
    // Pointer and lights start hidden; UpdateView and SetFingerShown turn them on as the rank
    // demands.
    fingerRect_->SetActive(false);
    lightImg_->SetActive(false);
    topLightImg_->SetActive(false);
    bgLight_->SetActive(false);
    flagBtn_->onClick.Connect([this] { OnClickFlag(); });
    boxbtn_->onClick.Connect([this] { OnClickBox(); });
}

void FlagItem::UpdateView(const config::NewHunterConfig::RowPtr& row) {
    const int level = HunterLevel();
    // A row without a badge picture keeps the pictures the flag already has.
    if (row->IconBgSprite) SetRankSprites(*row, *progress_, *levelnum_);
    huntleveltext_->text = RankText(row->Name_I2Localize);
    boxId_ = row->NewTreasureConfig;
    // A rank without an unlock list counts as 0 and hides all three entries; names after the third
    // are not drawn.
    const std::size_t unlocks = row->UnlockName_I2Localize ? row->UnlockName_I2Localize->size() : 0;
    // At level 3 the unlocks of ranks 1 to 3 are green and those from rank 4 on are red.
    const engine::Color unlockColour = row->ID <= level ? RgbColour(74, 211, 32) : RgbColour(241, 77, 77);
    for (std::size_t k = 0; k < 3; ++k) {
        const bool shown = k < unlocks;
        unlockTexts_[k]->GetGameObject().SetActive(shown);
        // The icon stays hidden even for an entry that is shown; only its text is used.
        unlockIcons_[k]->GetGameObject().SetActive(false);
        if (!shown) continue;
        unlockTexts_[k]->text = RankText((*row->UnlockName_I2Localize)[k]);
        FitOnOneLine(*unlockTexts_[k], unlockSize_);
        unlockTexts_[k]->color = unlockColour;
    }
    // The former red dot setup is dropped for every flag before the switch, and only the next rank
    // sets one up again. Otherwise a flag just reached would keep the check it had while it was
    // next.
    redHelper_->Clean();
    // Each case sets all three lights, the button, the hook, the label, the box picture and the
    // colours, because one flag passes through these states as the level rises and nothing else
    // resets them.
    switch (config::RankFlagOf(row->ID, level)) {
        case config::RankFlag::Next:
            lightImg_->SetActive(true);
            topLightImg_->SetActive(true);
            bgLight_->SetActive(true);
            social::SetSprite(*btnImg_, "CommonUI/UIremake_normalNewMidBtn_yellow");
            social::SetSprite(*hook_, "PlayerLevel/blueTextIcon_2");
            promotion_->text = UIUtils::FastGetBaseI2LocalizeConfigLocalize("LevelUping", 0);
            promotion_->color = RgbColour(255, 255, 255);
            social::SetSprite(*boxImg_, "ChestTreasure/chestRewardLIcon_2_0");
            boxTxt_->color = RgbColour(247, 195, 35);
            // The check reads the account whenever it is asked and captures no level, so it stays
            // right after the figures change.
            redHelper_->Init(std::string(ev::RedImageEvent::NewHunter), [] { return IsCanLevelUpHunterLevel(); });
            break;
        case config::RankFlag::Locked:
            lightImg_->SetActive(false);
            topLightImg_->SetActive(false);
            bgLight_->SetActive(false);
            social::SetSprite(*btnImg_, "CommonUI/UIremake_normalNewMidBtn_red");
            social::SetSprite(*hook_, "PlayerLevel/blueTextIcon_3");
            promotion_->text = GetTranslationSafely("未解锁");
            promotion_->color = RgbColour(250, 48, 48);
            social::SetSprite(*boxImg_, "ChestTreasure/chestRewardLIcon_2_0");
            boxTxt_->color = RgbColour(200, 191, 180);
            break;
        case config::RankFlag::Reached:
            lightImg_->SetActive(false);
            topLightImg_->SetActive(true);
            bgLight_->SetActive(true);
            social::SetSprite(*btnImg_, "CommonUI/UIremake_normalNewMidBtn_green");
            social::SetSprite(*hook_, "PlayerLevel/blueTextIcon_1");
            promotion_->text = UIUtils::FastGetBaseI2LocalizeConfigLocalize("AlreadyLevelUp", 0);
            promotion_->color = RgbColour(95, 214, 60);
            social::SetSprite(*boxImg_, "ChestTreasure/chestRewardLIcon_2_2");
            boxTxt_->color = RgbColour(200, 191, 180);
            break;
    }
    // Until this is stored OnClickFlag ignores taps, so a flag opens nothing before its first
    // drawing.
    row_ = row;
}

// Opens ranks already reached and the one right after: at level 3 the flags 1 to 4 respond and
// flag 5 does nothing. The pointer goes away only when the popup was opened, and the next Rebuild
// decides on it again.
void FlagItem::OnClickFlag() {
    if (!row_ || HunterLevel() + 1 < row_->ID) return;
    ShowPromotionNotification(row_);
    fingerRect_->SetActive(false);
}

void FlagItem::OnClickBox() {
    // The preview is reached through a hook set elsewhere, so the hook is tested before each call;
    // boxId_ is the one from the last UpdateView.
    if (engine::RequiredHook(HuntingNotification::openChestPreview, "HuntingNotification.openChestPreview", "ui::RegisterDailyPanels"))
        HuntingNotification::openChestPreview(boxId_);
}

void FlagItem::SetFingerShown(bool shown) { fingerRect_->SetActive(shown); }

// ---- HuntingNotification ---------------------------------------------------------------------

void HuntingNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "HuntingNotification";
    bind::HuntingNotification w;
    w.Bind(*this);
    flagTemplate_ = w.hFlag;
    curLevelObj_ = &w.hMarker->GetGameObject();
    scrollObj_ = &w.hScroll->GetGameObject();
    closeBtn_ = w.hClose;
    pointObj_ = w.hPoints;
    notification_ = &social::PopupOf(*this);
    curLevelText_ = &FindChild<engine::Text>(*curLevelObj_, "CurLevel");
    // Kept before the first fitting, for the same reason as a flag's unlock size.
    curLevelSize_ = curLevelText_->fontSize;
    // Points count from "Point1" and the loop ends at the first one that is absent or has no
    // image, so the layout sets how many there are.
    for (int i = 1;; ++i) {
        engine::GameObject* point = pointObj_->Find("Point" + std::to_string(i));
        auto* image = point ? point->GetComponent<engine::Image>() : nullptr;
        if (image == nullptr) break;
        // The points' picture before any rank is reached (a rebuild at rank 0 leaves them).
        social::SetSprite(*image, "PlayerLevel/levelPoint_1");
        points_.emplace_back(image);
    }
    flagTemplate_->SetActive(false);
    OnClick(*closeBtn_, [] { UINotificationUtil::HideNotification(UINotificationUtil::HuntingNotification); });
    // A level gained while the ladder is open reaches it through this event, which redraws flags,
    // marker and strip together.
    AddListener(ev::RedImageEvent::NewHunter, [this](const core::EventArgs&) {
        Rebuild();
    });
}

void HuntingNotification::Show() { notification_->Show(); }

void HuntingNotification::OnShow() {
    BaseUIPanel::OnShow();
    Rebuild();
}

// The flags are only switched off, not destroyed; Rebuild activates the same objects again on the
// next showing.
void HuntingNotification::OnHide() {
    for (const auto& flag : allFlagItem_) flag->root().SetActive(false);
}

// Null when the scroll object has no scroll rect or no content, in which case Rebuild leaves the
// strip where it is.
engine::RectTransform* HuntingNotification::content() const {
    auto* scroll = scrollObj_->GetComponent<engine::ScrollRect>();
    return scroll ? scroll->content.Get() : nullptr;
}

// Flags come first, since the pointer loop at the end walks over them. Existing flags are reused
// by index and only the shortfall is created, so repeated calls don't pile up copies.
void HuntingNotification::Rebuild() {
    const auto& rows = config::NewHunterConfig::Current().rowList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i >= allFlagItem_.size()) {
            engine::GameObject& copy = flagTemplate_->GetWorld().Instantiate(*flagTemplate_, flagTemplate_->Parent());
            copy.SetActive(true);
            allFlagItem_.push_back(std::make_unique<FlagItem>(copy));
        }
        allFlagItem_[i]->root().SetActive(true);
        allFlagItem_[i]->UpdateView(rows[i]);
    }
    const int level = HunterLevel();
    if (level != 0) {
        curLevelObj_->SetActive(true);
        if (auto* rect = curLevelObj_->GetComponent<engine::RectTransform>()) {
            // The marker moves 54 units to the right per level: x is -366 at level 1 and -150 at
            // level 5.
            rect->anchoredPosition = {54.0f * static_cast<float>(level) - 420.0f, -19.5f};
        }
        // A level without a config row leaves the former name in place, while the marker and
        // points still follow the level.
        if (const auto row = config::CurrentRankRow(level)) {
            curLevelText_->text = RankText(row->Name_I2Localize);
            FitOnOneLine(*curLevelText_, curLevelSize_);
        }
        for (std::size_t i = 0; i < points_.size(); ++i) {
            // Point i counts from 0, so level 3 lights the first three points and sets the others
            // back.
            social::SetSprite(*points_[i], static_cast<int>(i) < level ? "PlayerLevel/levelPoint_2" : "PlayerLevel/levelPoint_1");
        }
    } else {
        curLevelObj_->SetActive(false);
    }
    if (engine::RectTransform* strip = content()) {
        // Before the first rank the strip rests at its start.
        if (level == 0) {
            strip->anchoredPosition = {0.0f, 0.0f};
        } else {
            const auto* flagRect = flagTemplate_->GetComponent<engine::RectTransform>();
            const auto* viewRect = scrollObj_->GetComponent<engine::RectTransform>();
            const auto* layout = strip->GetGameObject().GetComponent<engine::HorizontalLayoutGroup>();
            const float w = flagRect ? flagRect->sizeDelta.x : 0.0f;
            const float v = viewRect ? viewRect->sizeDelta.x : 0.0f;
            const float p = layout ? layout->padding.left : 0.0f;
            const float s = layout ? layout->spacing : 0.0f;
            const auto l = static_cast<float>(level);
            // Centres the flag at index level, the one after the current rank. With flags 200
            // wide, padding 20, spacing 10 and a view of 800, level 2 gives 400 + 20 + 20 - 400 +
            // 100 = 140, so x is -140; that flag's centre lies at 540 on the strip and lands at
            // 400, the middle of the view.
            strip->anchoredPosition = {-(w * l + p + s * l - v / 2.0f + w / 2.0f), 0.0f};
        }
    }
    for (std::size_t i = 0; i < allFlagItem_.size(); ++i) {
        // The pointer marks the flag after the current rank, and only at levels 2 to 5: at level 3
        // it is index 3, the fourth flag. All other flags lose theirs in the same pass.
        allFlagItem_[i]->SetFingerShown(static_cast<int>(i) == level && level >= 2 && level <= 5);
    }
}

// Takes a list index from 0, not a rank ID, and goes through the same check as a tap, so a flag
// out of reach stays closed. The index is valid only after Rebuild has made the flags; before that
// every value throws.
void HuntingNotification::OnClickTask(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= allFlagItem_.size()) {
        throw std::out_of_range("HuntingNotification: no flag " + std::to_string(index));
    }
    allFlagItem_[static_cast<std::size_t>(index)]->OnClickFlag();
}

// ---- PromotionItem ---------------------------------------------------------------------------

PromotionItem::PromotionItem(engine::GameObject& root) : root_(&root) {
    bind::PromotionNotification_Item w;
    w.Bind(root, "PromotionNotification");
    icon_ = w.iIcon;
    content_ = w.iContent;
    // UpdateView fits each new text from this size, so it has to be read before the first one is
    // drawn.
    contentSize_ = content_->fontSize;
    finish_ = &w.iFinish->GetGameObject();
    gotobtn_ = &w.iGoto->GetGameObject();
    fingerRect_ = &w.iFinger->GetGameObject();
    engine::Button* btn = w.iGoto.Get();
    // Cleared first so that the button carries exactly this one handler. It captures this, so the
    // item must not move; the popup therefore holds items by unique_ptr.
    btn->onClick.Clear();
    btn->onClick.Connect([this] { OnClickGoto(); });
}

// Binds the row to another requirement: the config row is kept for OnClickGoto, which needs its
// CheckType later.
void PromotionItem::UpdateView(const std::string& id) {
    row_ = config::NewHunterItemConfig::Current().Get(id);
    content_->text = GetTranslationSafely(config::NewHunterItemConfig::GetI2LocalizeTerm(row_->Name_I2Localize));
    FitOnOneLine(*content_, contentSize_);
    // The test is made once and drives icon, button and mark, so the go-to button and the finished
    // mark are never shown together.
    const bool met = IsNewHunterItemFinish(*row_);
    social::SetSprite(*icon_, met ? "PlayerLevel/GreenDiamondBig" : "PlayerLevel/OrangeDiamondBig");
    gotobtn_->SetActive(!met);
    finish_->SetActive(met);
}

// CheckType picks the panel where the requirement can be worked on. A row not yet drawn counts as
// -1 and, like an unlisted type, opens nothing.
void PromotionItem::OnClickGoto() {
    using N = UINotificationUtil;
    // A panel that cannot be opened is logged and toasted; the ladder stays.
    switch (row_ ? row_->CheckType : -1) {
        case 0:
            Popups::OpenPanel("ChooseGameTypeNotification", N::ChooseGameTypeNotification, [] { N::ShowChooseGameTypeNotification(); });
            break;
        // Three kinds of requirement share the hero window's panel 0; type 2 uses the same window
        // at panel 1.
        case 1:
        case 6:
        case 8:
            Popups::OpenPanel("NewCharacterNotification", N::NewCharacterNotification, [] { OpenHeroWindow(0); });
            break;
        case 2:
            Popups::OpenPanel("NewCharacterNotification", N::NewCharacterNotification, [] { OpenHeroWindow(1); });
            break;
        case 3:
            Popups::OpenPanel("HuntingActivityNotification", N::HuntingActivityNotification, [] { ShowHuntingActivityNotification(6, 0); });
            break;
        case 4:
            Popups::OpenPanel("SummonCardNotification", N::SummonCardNotification, [] { N::ShowSummonCardNotification(); });
            break;
        case 5:
            Popups::OpenPanel("FactorBackpackNotification", N::FactorBackpackNotification, [] { N::ShowFactorBackpackNotification(); });
            break;
        case 7:
            Popups::OpenPanel("NewCardPackageNotification", N::NewCardPackageNotification, [] { N::ShowNewCardPackageNotification(); });
            break;
        default:
            break;
    }
    // The pointer is put away after any tap, also when no panel was opened.
    fingerRect_->SetActive(false);
}

// ---- PromotionNotification -------------------------------------------------------------------

void PromotionNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "PromotionNotification";
    bind::PromotionNotification w;
    w.Bind(*this);
    progress_ = w.pProgress;
    levelnum_ = w.pLevelNum;
    closebtn_ = w.pClose;
    upgrade_ = w.pUpgrade;
    itemTemplate_ = &w.pItem->GetGameObject();
    level_ = w.pLevel;
    isFinish_ = w.pIsFinish;
    lightImg_ = &w.pLight->GetGameObject();
    bgLightImg_ = &w.pBgLight->GetGameObject();
    notification_ = &social::PopupOf(*this);
    // The pointer is a child of the upgrade button, so hiding the button hides it too; that is why
    // Rebuild sets it only in the branch that shows the button.
    fingerObj_ = upgrade_->GetGameObject().Find("Finger");
    if (!fingerObj_) throw std::runtime_error(me + ": the upgrade button lacks its \"Finger\"");
    if (auto* finger = fingerObj_->GetComponent<engine::Image>()) social::SetSprite(*finger, kFingerSprite);
    fingerObj_->SetActive(false);
    lightImg_->SetActive(false);
    bgLightImg_->SetActive(false);
    itemTemplate_->SetActive(false);
    OnClick(*closebtn_, &PromotionNotification::HidePanel);
    OnClick(*upgrade_, &PromotionNotification::OnClickUpgrade);
    // After a rise this redraws the open popup with the same rank, which turns from upgradable to
    // reached.
    AddListener(ev::RedImageEvent::NewHunter, [this](const core::EventArgs&) {
        Rebuild();
    });
}

// The row is stored before the popup is shown, because OnShow rebuilds from it.
void PromotionNotification::Show(const config::NewHunterConfig::RowPtr& row) {
    itemData_ = row;
    notification_->Show();
}

void PromotionNotification::OnShow() {
    BaseUIPanel::OnShow();
    Rebuild();
}

// Rows are switched off and kept for the next rank; itemData_ stays too, so a later event can
// still redraw the popup.
void PromotionNotification::OnHide() {
    for (const auto& item : items_) item->root().SetActive(false);
}

void PromotionNotification::Rebuild() {
    // The event may come before any rank was chosen; there is nothing to draw then.
    if (!itemData_) return;
    const config::NewHunterConfigRow& rank = *itemData_;
    SetRankSprites(rank, *progress_, *levelnum_);
    level_->text = RankText(rank.Name_I2Localize);
    // A rank without a requirement list gives an empty one, so every row left from before is
    // hidden below.
    const std::vector<std::string> ids = rank.NewHunterItemConfig ? *rank.NewHunterItemConfig : std::vector<std::string>{};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i >= items_.size()) {
            engine::GameObject& copy = itemTemplate_->GetWorld().Instantiate(*itemTemplate_, itemTemplate_->Parent());
            items_.push_back(std::make_unique<PromotionItem>(copy));
        }
        // The row is filled before it is activated, so it does not appear with another rank's
        // text.
        items_[i]->UpdateView(ids[i]);
        items_[i]->root().SetActive(true);
    }
    // Rows of an earlier, longer rank stay hidden: only this rank's requirements show.
    for (std::size_t i = ids.size(); i < items_.size(); ++i) items_[i]->root().SetActive(false);

    const int level = HunterLevel();
    // Three outcomes, at level 3: rank 4 with all requirements met offers the upgrade, rank 4 with
    // one missing shows the hint, and any other rank is shown as already reached. The last holds
    // because the ladder opens no rank beyond level + 1; another caller has to keep to that as
    // well.
    if (rank.ID == level + 1 && IsCanLevelUpHunterLevel()) {
        upgrade_->GetGameObject().SetActive(true);
        lightImg_->SetActive(true);
        bgLightImg_->SetActive(true);
        // Same level range as the pointer on the ladder, so the hand leads from the flag on to
        // this button.
        fingerObj_->SetActive(level >= 2 && level <= 5);
        isFinish_->GetGameObject().SetActive(false);
    } else if (rank.ID == level + 1) {
        upgrade_->GetGameObject().SetActive(false);
        lightImg_->SetActive(false);
        bgLightImg_->SetActive(false);
        isFinish_->GetGameObject().SetActive(true);
        isFinish_->text = UIUtils::FastGetBaseI2LocalizeConfigLocalize("CanNotHunterLevelCanLevelUp", 0);
        isFinish_->color = RgbColour(255, 114, 114);
    } else {
        upgrade_->GetGameObject().SetActive(false);
        // A reached rank keeps the front light but not the background one, which belongs to a rank
        // ready for the upgrade.
        lightImg_->SetActive(true);
        bgLightImg_->SetActive(false);
        isFinish_->GetGameObject().SetActive(true);
        isFinish_->text = UIUtils::FastGetBaseI2LocalizeConfigLocalize("AlreadyLevelUp", 0);
        isFinish_->color = RgbColour(176, 244, 160);
    }
}

// Gives the first requirement's button, which is inactive if that requirement is met. Rows exist
// only after a Rebuild with at least one requirement; before that this throws.
engine::GameObject& PromotionNotification::GetGotoBtn() const {
    if (items_.empty()) throw std::out_of_range("PromotionNotification: no requirement row");
    return items_.front()->gotobtn();
}

// Takes the same path as a tap on the button, but does not look at whether the button is shown.
void PromotionNotification::GuideClickUpgradeBtn() { OnClickUpgrade(); }

void PromotionNotification::HidePanel() { UINotificationUtil::HideNotification(UINotificationUtil::PromotionNotification); }

// The popup is left as it is after asking; the new state is drawn when the NewHunter event
// arrives.
void PromotionNotification::OnClickUpgrade() {
    // The server tests the requirements and refuses an unmet rank or a repeat.
    UIUtils::Account().AskHunterRise();
}

void ShowPromotionNotification(const config::NewHunterConfig::RowPtr& row) {
    UINotificationUtil::Open<PromotionNotification>(UINotificationUtil::PromotionNotification, row);
}

}  // namespace ui
