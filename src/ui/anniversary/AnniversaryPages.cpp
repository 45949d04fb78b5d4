/*
 * Drives the event's rules popup and the memoirs, sign-in, dragon fight and cake lottery pages.
 * Awake binds the template's widgets and connects clicks and reply listeners; a click checks the
 * account data, asks the account store to send the request and keeps a pending mark if the store
 * accepts. The reply listener drops a reply that has no mark, clears the mark, and on success
 * shows the reward and redraws from the account data. That redraw relies on the store having
 * applied the reply before the listener runs. Hiding a page clears its marks, and prices and
 * targets come from base-setting rows read through Setting.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "config/tables/AffixationConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/anniversary/AnniversaryCommon.h"
#include "net/ApiMessage.h"
#include "ui/bind/HuntingActivityNotification.h"
#include "ui/bind/NewAnniversaryNotification.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/CellList.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"

namespace ui {

namespace anniversary {

// The rows are positional. As used below, "AnniversaryMap" holds the energy's material type and
// the cost of one hit, "AnniversaryLotteryNum" the currency type and the price of one draw, and
// "AnniversaryCrystalExchange" the count that fills the cake, the number shown in the crystal text
// and a treasure box id. Reordering a row's Value3 changes the meaning of every read of it.
std::optional<int> Setting(const char* key, std::size_t i) {
    const auto row = config::BaseSettingConfig::Current().TryGet(key);
    if (!row || !row->Value3 || i >= row->Value3->size()) return std::nullopt;
    return (*row->Value3)[i];
}

}  // namespace anniversary

namespace {

using namespace anniversary;
using core::Utils::GetTranslationSafely;

// Packs the three bytes as RRGGBBAA with full alpha: Rgb(255, 252, 180) gives 0xFFFCB4FF. Each
// argument must stay within 0 to 255, since a larger one would spill into its neighbour's byte.
engine::Color Rgb(unsigned r, unsigned g, unsigned b) { return engine::Color::FromRgba8((r << 24) | (g << 16) | (b << 8) | 0xFFu); }

// Calling an empty std::function throws, so the optional hook is tested first and the refresh is
// skipped when nobody installed it.
void RefreshHubMoney() {
    if (AnniversaryHub::refreshMoney) AnniversaryHub::refreshMoney();
}

}  // namespace

// ---- rules popup and memoirs page --------------------------------------------------------------

void NewAnniversaryNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewAnniversaryNotification w;
    w.Bind(*this);
    closeBtn_ = w.rClose;
    // Show and Hide only forward to this popup, so it has to be set here before either is called.
    notification_ = &social::PopupOf(*this);
    OnClick(*closeBtn_, &NewAnniversaryNotification::Hide);
}

void NewAnniversaryNotification::Show() { notification_->Show(); }

void NewAnniversaryNotification::Hide() { notification_->Hide(); }

void AnniversaryMemoirsNotification::Awake() {
    BaseUIPanel::Awake();
    bind::HuntingActivityNotification_View14 w;
    w.Bind(*this);
    enterBtn_ = w.anv_mEnter;
    enterBtn_->onClick.Connect([] { UINotificationUtil::ShowNewMemoirsNotification(); });
}

// ---- sign-in -------------------------------------------------------------------------------------

AnniversarySignItem::AnniversarySignItem(engine::GameObject& go, int index)
    : go_(&go), index_(index) {
    bind::HuntingActivityNotification_SignItem w;
    w.Bind(go, "AnniversarySignItem");
    dayTxt_ = w.anv_sDay;
    getTxt_ = w.anv_sGet;
    numTxt_ = w.anv_sNum;
    loader_ = w.anv_sLoader;
    effect_ = &w.anv_sEffect->GetGameObject();
    btn_ = w.anv_sBtn;
    bgImg_ = w.anv_sBg;
    // The icon is drawn by the holder's "GoodsItem" child. A template without it stops here with a
    // named error instead of a null dereference on the next line.
    engine::GameObject* slot = loader_->Find("GoodsItem");
    if (slot == nullptr) throw std::runtime_error("AnniversarySignItem: the icon holder has no \"GoodsItem\"");
    goods_ = std::make_unique<UIGoodsItem>(*slot);
    // Refresh and outlineColor() dereference the outline without a test, so one is added when the
    // template's text has none.
    outline_ = getTxt_->GetGameObject().GetComponent<engine::Outline>();
    if (outline_ == nullptr) outline_ = &getTxt_->GetGameObject().AddComponent<engine::Outline>();
    // The handler keeps a raw pointer to this item. The page holds its items by unique_ptr, so
    // their addresses stay put when the list grows.
    btn_->onClick.Connect([this] { OnClick(); });
}

AnniversarySignItem::~AnniversarySignItem() = default;

// Sorts the row into one of three looks by comparing its ID with d, the number of days already
// claimed. With d = 3 and today's claim open, rows 1 to 3 show as received, row 4 is claimable and
// row 5 shows its reward's name. Once isFinishAnniversarySign is set no row is claimable, and row
// 4 shows its name too.
void AnniversarySignItem::Refresh(std::shared_ptr<const config::AnniversarySignConfigRow> row) {
    row_ = std::move(row);
    const auto& data = UIUtils::Account().data();
    const int d = data.finishAnniversarySignDay;
    const bool f = data.isFinishAnniversarySign;
    const auto box = config::NewTreasureConfig::Current().Get(row_->RewardItemStr);
    // Only the first type and count of the box are drawn. Both lists are checked here because
    // front() on an empty vector is undefined.
    if (!box->ForUIType || box->ForUIType->empty() || !box->ForUINum || box->ForUINum->empty()) {
        throw std::runtime_error("NewTreasureConfig row " + std::to_string(row_->RewardItemStr) + " lists no reward");
    }
    const int type = box->ForUIType->front();
    dayTxt_->text = core::Format(GetTranslationSafely("ASignDay"), row_->ID);
    numTxt_->text = "x" + std::to_string(box->ForUINum->front());
    const bool claimable = !f && row_->ID == d + 1;
    if (claimable) {
        social::SetSprite(*bgImg_, kClaimableBar);
        getTxt_->text = GetTranslationSafely("签到领取");
        getTxt_->color = Rgb(255, 252, 180);
        outline_->effectColor = Rgb(0x6E, 0x2E, 0x18);
    } else {
        social::SetSprite(*bgImg_, kOtherBar);
        outline_->effectColor = Rgb(0x1C, 0x10, 0x4C);
        // Reached by later days and also by day d + 1 when the sign-in flag is already set; the
        // text then names the reward's material.
        if (d < row_->ID) {
            const auto material = config::MaterialConfig::Current().Get(type);
            getTxt_->text = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(material->Name_I2Localize));
            getTxt_->color = Rgb(154, 158, 193);
        } else {
            getTxt_->text = GetTranslationSafely("已领取");
            getTxt_->color = Rgb(71, 185, 61);
        }
    }
    effect_->SetActive(claimable);
    UIGoodsItemData slot;
    slot.index = index_;
    slot.type = type;
    // Unlike the type and the count, the config list may be missing or empty; the slot then gets
    // an empty config.
    slot.config = box->ForUIConfig && !box->ForUIConfig->empty() ? box->ForUIConfig->front() : std::string();
    // The amount is already written to numTxt_ above, so the slot itself is handed 0.
    slot.num = 0;
    goods_->InitGoodsItem(slot, 0);
    goods_->SetGoodsItemBgImg(false);
    goods_->SetGoodsItemGetImg(d >= row_->ID);
    goods_->SetGetImgScale({0.5f, 0.5f});
    loader_->GetTransform().SetLocalScale({3, 3, 1});
}

// Reads the account again instead of trusting the look drawn by the last Refresh, so a claim that
// has gone through since then is not sent twice from here. When today's claim is done, day d + 1
// gets the "not reached yet" toast, because d is still below its ID. Needs row_, which
// RefreshItems sets right after it creates the item.
void AnniversarySignItem::OnClick() {
    const auto& data = UIUtils::Account().data();
    const int d = data.finishAnniversarySignDay;
    if (!data.isFinishAnniversarySign && row_->ID == d + 1) {
        if (auto* page = UIPanelManager::GetPanel<AnniversarySignNotification>()) page->SendSign();
        return;
    }
    Popups::ShowToast(GetTranslationSafely(d < row_->ID ? "未达到领取条件" : "已领过该奖励"));
}

void AnniversarySignNotification::Awake() {
    BaseUIPanel::Awake();
    bind::HuntingActivityNotification_View13 w;
    w.Bind(*this);
    signItem_ = w.anv_sItem;
    signItem_->SetActive(false);
    ListenReply(&AnniversarySignNotification::OnSignCallBack);
}

void AnniversarySignNotification::OnShow() {
    BaseUIPanel::OnShow();
    RefreshItems();
}

void AnniversarySignNotification::OnHide() {
    // A reply that comes while hidden is the store's alone.
    pending_ = false;
    BaseUIPanel::OnHide();
}

// Item i wraps cell i for good, as it keeps references to that cell's widgets. Only cells without
// a wrapper get a new one, so this depends on FillCells returning earlier cells at the same
// positions and at least one cell per row. The item list does not shrink; Items() leaves out cells
// that are switched off.
void AnniversarySignNotification::RefreshItems() {
    const auto& rows = config::AnniversarySignConfig::Current().rowList();
    const auto cells = social::FillCells(*signItem_, cloneList_, rows.size());
    while (signItemList_.size() < cells.size()) {
        signItemList_.push_back(std::make_unique<AnniversarySignItem>(*cells[signItemList_.size()], static_cast<int>(signItemList_.size())));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) signItemList_[i]->Refresh(rows[i]);
}

void AnniversarySignNotification::SendSign() {
    // The store waits for the one reply and advances the day count.
    if (pending_) return;
    // A false result leaves the mark clear, so the next click can try again.
    pending_ = UIUtils::Account().SignAnniversary();
}

std::vector<AnniversarySignItem*> AnniversarySignNotification::Items() {
    std::vector<AnniversarySignItem*> out;
    for (auto& item : signItemList_) {
        if (item->go().ActiveSelf()) out.push_back(item.get());
    }
    return out;
}

void AnniversarySignNotification::OnSignCallBack(const net::S2C_AnniversarySign& m) {
    if (!pending_) return;
    // Cleared before the result is examined, so a refused claim does not block the next attempt.
    pending_ = false;
    if (m.rtCode != net::ApiMessage::kSuccess || !m.itemData) return;
    const auto& box = *m.itemData;
    UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, true, true);
    // The items take the day count from the account, so the row just claimed turns to received and
    // the highlight goes.
    RefreshItems();
    session::LogManager& log = session::LogManager::Instance();
    log.LogByMaterialType(ListOf(box.typeArray), ListOf(box.numArray), {18, 17, 3, 3});
    log.LogEventToServer(kSignEvent, nullptr,
                         {"0", std::to_string(box.boxID), JoinedEntries(box.typeArray), JoinedEntries(box.configArray), JoinedEntries(box.numArray)});
}

// ---- celebration ---------------------------------------------------------------------------------

void AnniversaryCelebrationSubPanel::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "AnniversaryCelebrationSubPanel";
    bind::HuntingActivityNotification_View11 w;
    w.Bind(*this);
    attackBtn_ = w.anv_cAttack;
    attackNum_ = w.anv_cAttackNum;
    goToBtn_ = w.anv_cGoTo;
    ruleBtn_ = w.anv_cRule;
    hp_ = w.anv_cHp;
    hpNum_ = w.anv_cHpNum;
    box_ = &w.anv_cBox->GetGameObject();
    engine::GameObject& holder1 = *w.anv_cPaths1;
    engine::GameObject& holder2 = *w.anv_cPaths2;
    beatEffect_ = &w.anv_cBeat->GetGameObject();
    dragon_ = w.anv_cDragon;
    player_ = w.anv_cPlayer;
    tail_ = &w.anv_cTail->GetGameObject();
    gotoNum_ = w.anv_cGotoNum;
    // Collects MovePath1, MovePath2 and so on until a number is missing or its object has no path
    // component. A gap ends the list: MovePath1, MovePath2 and MovePath4 count as two paths, which
    // the check below rejects.
    for (auto [holder, paths] : {std::pair{&holder1, &path1_}, std::pair{&holder2, &path2_}}) {
        for (int i = 1;; ++i) {
            engine::GameObject* child = holder->Find("MovePath" + std::to_string(i));
            auto* path = child ? child->GetComponent<AnniversaryMovePath>() : nullptr;
            if (path == nullptr) break;
            paths->push_back(path);
        }
    }
    // Fly picks among three paths of a set without testing its size, so a shorter set must fail
    // here.
    if (path1_.size() < 3 || path2_.size() < 3) throw std::runtime_error(me + ": each path holder needs three paths");
    OnClick(*attackBtn_, &AnniversaryCelebrationSubPanel::OnAttackBtnClick);
    OnClick(*goToBtn_, &AnniversaryCelebrationSubPanel::OnGoToBtnClick);
    ruleBtn_->onClick.Connect([] { UINotificationUtil::ShowNewAnniversaryNotification(); });
    ListenReply(&AnniversaryCelebrationSubPanel::OnHitDragonCallBack);
}

// The account may have changed while the page was hidden, so all three readouts are rebuilt on
// each show.
void AnniversaryCelebrationSubPanel::OnShow() {
    BaseUIPanel::OnShow();
    RefreshEnterCount();
    RefreshEnergy();
    RefreshDragonHp();
}

void AnniversaryCelebrationSubPanel::OnHide() {
    // A reply that comes while hidden is the store's alone.
    pending_ = false;
    BaseUIPanel::OnHide();
}

// The setting gives the material type and the account's material map gives the amount; a type the
// account has no entry for counts as 0.
int AnniversaryCelebrationSubPanel::HeldEnergy() const {
    const auto& materials = UIUtils::Account().data().materialDic;
    const auto it = materials.find(Setting("AnniversaryMap", 0).value_or(0));
    return it == materials.end() ? 0 : it->second;
}

int AnniversaryCelebrationSubPanel::EnergyCost() const { return Setting("AnniversaryMap", 1).value_or(0); }

// GotoActivitySpecialNum is the number of entries left, not the number used. The daily maximum
// comes from the "ActivitySpecial" row and shows as 0 when that row is missing.
void AnniversaryCelebrationSubPanel::RefreshEnterCount() {
    const auto affix = config::AffixationConfig::Current().TryGet("ActivitySpecial");
    gotoNum_->text = core::Format(GetTranslationSafely("今日剩余次数({0}/{1})"), UIUtils::Account().data().GotoActivitySpecialNum,
                                  affix ? affix->FreeEnterNum : 0);
}

void AnniversaryCelebrationSubPanel::RefreshEnergy() {
    const int held = HeldEnergy();
    const int cost = EnergyCost();
    attackNum_->text = core::Format(held < cost ? "<color=red>{0}</color>/{1}" : "<color=green>{0}</color>/{1}", held, cost);
    // Too little energy makes the button's own image fully transparent but leaves the button
    // connected, so a click that still arrives is answered by the toast in OnAttackBtnClick.
    if (auto* image = attackBtn_->GetGameObject().GetComponent<engine::Image>()) {
        image->color = engine::Color{1, 1, 1, held < cost ? 0.0f : 1.0f};
    }
}

// WordBossHp counts in ten-thousandths, so 6250 gives 0.625: the bar is filled to 62.5%, the text
// reads 62.50, the dragon uses body stage 1, the player has the second sprite and the tail is
// hidden. Each limit belongs to the healthier side, so exactly 0.75 is still stage 0. This is the
// one place that sets curHpPercent_, which Punch and Fly read later.
void AnniversaryCelebrationSubPanel::RefreshDragonHp() {
    const float fraction = static_cast<float>(UIUtils::Account().data().WordBossHp) / 10000.0f;
    curHpPercent_ = fraction;
    hp_->fillAmount = fraction;
    char percent[32];
    // Two decimals are fixed here and the result is passed on as text, so the translated format
    // only has to place it.
    std::snprintf(percent, sizeof percent, "%.2f", static_cast<double>(fraction) * 100.0);
    hpNum_->text = core::Format(GetTranslationSafely("恶龙血量（{0}%）"), std::string(percent));
    const int stage = fraction >= 0.75f ? 0 : fraction >= 0.5f ? 1 : fraction >= 0.25f ? 2 : 3;
    social::SetSprite(*dragon_, "AnniversaryCelebration/HN_dragonFightDragon_body_" + std::to_string(stage));
    social::SetSprite(*player_, fraction >= 0.75f ? "AnniversaryCelebration/HN_dragonFightRole_1_0"
                                                  : "AnniversaryCelebration/HN_dragonFightRole_2_0");
    tail_->SetActive(fraction >= 0.75f);
}

void AnniversaryCelebrationSubPanel::OnAttackBtnClick() {
    // Tested before the pending mark, so a player short of energy gets the toast even while a hit
    // is waiting for its answer.
    if (HeldEnergy() < EnergyCost()) {
        Popups::ShowToast(GetTranslationSafely("NoneEnergyEnough"));
        return;
    }
    // One hit waits for its answer at a time: the store charges and stores what the server drew.
    if (pending_) return;
    pending_ = UIUtils::Account().HitAnniversaryDragon();
}

void AnniversaryCelebrationSubPanel::OnGoToBtnClick() {
    // The same count that RefreshEnterCount shows as entries left; below 1 the map is not entered.
    if (UIUtils::Account().data().GotoActivitySpecialNum < 1) {
        Popups::ShowToast(GetTranslationSafely("今日进入次数已达到上限"));
        return;
    }
    if (engine::RequiredHook(enterMap, "AnniversaryCelebrationSubPanel.enterMap", "the client's lobby (app::ClientSession)")) enterMap(6, 0, std::string());
}

void AnniversaryCelebrationSubPanel::OnHitDragonCallBack(const net::S2C_AnniversaryHitDragon& m) {
    if (!pending_) return;
    // The mark goes first, so a failed hit lets the player attack again; the animation and the
    // drop are for a successful reply only.
    pending_ = false;
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    engine::Transform& btn = attackBtn_->GetGameObject().GetTransform();
    // The button shrinks for 0.5 s, waits 0.3 s and grows back over 0.3 s. The timer belongs to
    // the global timer manager and not to this panel, so the button may be gone when it fires; the
    // Ref is tested for that.
    engine::Ref<engine::Transform> btnRef(&btn);
    auto shrink = engine::Tweens::Scale(btn, {0.75f, 0.75f, 0.75f}, 0.5f);
    shrink->SetEase(engine::Ease::InBack);
    shrink->OnComplete([btnRef] {
        core::VessaTimerManager::Instance().SetTimer(
            [btnRef] {
                if (btnRef) engine::Tweens::Scale(*btnRef, {1, 1, 1}, 0.3f);
            },
            0.3f);
    });
    StartRoutine(Punch());
    // The server drew the potion and stored it; the store added it to the potion list.
    const std::string potion = m.potion.value_or("");
    // An id that the bottle table does not hold gives neither a drop nor a toast, while the punch
    // and the energy refresh still run.
    if (const auto bottle = config::BottleConfig::Current().TryGet(potion)) {
        if (engine::RequiredHook(dropPotion, "AnniversaryCelebrationSubPanel.dropPotion", "the lobby's scopes (app::EnterLobbyScopes)")) dropPotion(potion);
        Popups::ShowToast(core::Format(GetTranslationSafely("GetRewardByAttackDragon"),
                                       GetTranslationSafely(config::BottleConfig::GetI2LocalizeTerm(bottle->Name_I2Localize))));
    }
    RefreshEnergy();
}

// Sends three fists, launched about 0.3, 0.6 and 0.9 s after the hit. A flight also takes 0.3 s,
// so one fist lands roughly as the next one leaves. Each fist and its effect are fresh clones,
// which Fly takes over and destroys.
engine::Routine AnniversaryCelebrationSubPanel::Punch() {
    box_->GetTransform().SetLocalEulerAngles({0, 0, curHpPercent_ > 0.75f ? 220.0f : 0.0f});
    for (int i = 0; i < 3; ++i) {
        co_await engine::WaitSeconds{0.3f};
        engine::World& world = GetGameObject().GetWorld();
        engine::GameObject& fist = world.Instantiate(*box_, box_->Parent());
        fist.GetTransform().SetLocalPosition(box_->GetTransform().LocalPosition());
        fist.GetTransform().SetLocalRotation(box_->GetTransform().LocalRotation());
        engine::GameObject& effect = world.Instantiate(*beatEffect_, beatEffect_->Parent());
        // The clone stays hidden until Fly switches it on and puts it at the first waypoint.
        fist.SetActive(false);
        Fly(fist, effect);
    }
}

// Moves the fist along one random path of the set that matches the dragon's health, then shows the
// hit effect at the last waypoint for 0.3 s. The tween and the timer outlive this call, so they
// hold Refs and test them, because the page and its clones can be destroyed in between.
void AnniversaryCelebrationSubPanel::Fly(engine::GameObject& fist, engine::GameObject& effect) {
    const auto& set = curHpPercent_ >= 0.75f ? path1_ : path2_;
    const AnniversaryMovePath& path = *set[static_cast<std::size_t>(engine::Random::Engine().Range(0, 3))];
    // A copy, so the flight does not depend on the path component staying alive.
    const std::vector<engine::Vector3> points = path.wayPoints;
    fist.SetActive(true);
    ++fistsFlown_;
    engine::Ref<engine::GameObject> fistRef(&fist), effectRef(&effect);
    // Without waypoints, size() - 1 below would wrap round and back() would be undefined, so both
    // clones are destroyed at once.
    if (points.empty()) {
        fist.GetWorld().Destroy(fist);
        effect.GetWorld().Destroy(effect);
        return;
    }
    // Shared between the tween's getter and setter, which run after this function has returned.
    auto progress = std::make_shared<float>(0.0f);
    auto place = [fistRef, points](float t) {
        if (!fistRef) return;
        // Maps t from 0 to 1 onto the segments. With four points, t = 0.5 gives span 1.5, so at =
        // 1, u = 0.5 and the fist is halfway between points 1 and 2. At t = 1 both indices are
        // clamped to 3 and it rests on the last point. A single point gives span 0 and the fist
        // stays there. Segments take equal time whatever their length.
        const float span = t * static_cast<float>(points.size() - 1);
        const std::size_t at = std::min(points.size() - 1, static_cast<std::size_t>(span));
        const std::size_t next = std::min(points.size() - 1, at + 1);
        const float u = span - static_cast<float>(at);
        fistRef->GetTransform().SetPosition(points[at] + (points[next] - points[at]) * u);
    };
    place(0);
    auto flight = engine::Tweens::To<float>([progress] { return *progress; },
                                            [progress, place](float v) {
                                                *progress = v;
                                                place(v);
                                            },
                                            1.0f, 0.3f, [fistRef] { return static_cast<bool>(fistRef); });
    flight->OnComplete([fistRef, effectRef, last = points.back()] {
        if (!effectRef) return;
        effectRef->GetTransform().SetPosition(last);
        effectRef->SetActive(true);
        if (fistRef) fistRef->GetWorld().Destroy(*fistRef);
        core::VessaTimerManager::Instance().SetTimer(
            [effectRef] {
                if (!effectRef) return;
                effectRef->SetActive(false);
                effectRef->GetWorld().Destroy(*effectRef);
            },
            0.3f);
    });
}

// ---- cake lottery --------------------------------------------------------------------------------

void AnniversaryLotteryNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "AnniversaryLotteryNotification";
    bind::HuntingActivityNotification_View12 w;
    w.Bind(*this);
    oneBtn_ = w.anv_lOne;
    skipBtn_ = w.anv_lSkip;
    showAllBtn_ = w.anv_lShowAll;
    fillImg_ = w.anv_lFill;
    progressTxt_ = w.anv_lProgress;
    pointRect_ = &w.anv_lPointer->GetGameObject();
    cakeBtn_ = w.anv_lCake;
    checkImg_ = &w.anv_lCheck->GetGameObject();
    fiveBtn_ = w.anv_lFive;
    crystalTxt_ = w.anv_lCrystalTxt;
    giftTxt_ = w.anv_lGiftTxt;
    crystalIcon_ = w.anv_lCrystalIcon;
    crystalEffect_ = &w.anv_lCrystalEffect->GetGameObject();
    // A draw button must have an "Image" child that in turn has a "Num" child, with an image and a
    // text component on them. Checking this in Awake lets the code below use both without tests.
    auto iconOf = [&me](engine::Button& btn, engine::Ref<engine::Image>& icon, engine::Ref<engine::Text>& num) {
        engine::GameObject* image = btn.GetGameObject().Find("Image");
        engine::GameObject* count = image ? image->Find("Num") : nullptr;
        if (count == nullptr || !image->GetComponent<engine::Image>() || !count->GetComponent<engine::Text>()) {
            throw std::runtime_error(me + ": a draw button lacks its \"Image\" with \"Num\"");
        }
        icon = image->GetComponent<engine::Image>();
        num = count->GetComponent<engine::Text>();
    };
    iconOf(*oneBtn_, oneBtnIcon_, oneBtnNum_);
    iconOf(*fiveBtn_, fiveBtnIcon_, fiveBtnNum_);
    const int type = Setting("AnniversaryLotteryNum", 0).value_or(0);
    const int price = Setting("AnniversaryLotteryNum", 1).value_or(0);
    const auto material = config::MaterialConfig::Current().Get(type);
    social::SetSprite(*oneBtnIcon_, material->UISpritePathSmall);
    social::SetSprite(*fiveBtnIcon_, material->UISpritePathSmall);
    oneBtnNum_->text = std::to_string(price);
    // Five draws cost five times the single price, the same sum OnDrawBtnClick charges, so the two
    // must change together.
    fiveBtnNum_->text = std::to_string(price * 5);
    // isSkip_ is left alone by OnHide, so the choice lasts as long as the panel does.
    checkImg_->SetActive(isSkip_);
    RefreshProgress();
    OnClick(*oneBtn_, [this] { OnDrawBtnClick(false); });
    OnClick(*fiveBtn_, [this] { OnDrawBtnClick(true); });
    OnClick(*skipBtn_, &AnniversaryLotteryNotification::OnSkipBtnClick);
    OnClick(*cakeBtn_, &AnniversaryLotteryNotification::OnCakeBtnClick);
    ListenReply(&AnniversaryLotteryNotification::OnLotteryCallBack);
    ListenReply(&AnniversaryLotteryNotification::OnCakeCallBack);
    showAllBtn_->onClick.Connect([] { UINotificationUtil::ShowNewAnniversaryRewardNotification(); });
    // Covers crystal changes that do not come from this page's own replies.
    AddListener("UserDataEventOnCrystalChange", [](const core::EventArgs&) { RefreshHubMoney(); });
}

void AnniversaryLotteryNotification::OnHide() {
    // A reply that comes while hidden is the store's alone.
    pendingCost_.reset();
    cakePending_ = false;
    BaseUIPanel::OnHide();
}

// Either level of the cake data may be absent from the account; the count is then 0.
int AnniversaryLotteryNotification::CurNum() const {
    const auto& info = UIUtils::Account().data().anniversaryInfoData;
    return info && info->anniversaryCakeInfoData ? info->anniversaryCakeInfoData->curNum : 0;
}

void AnniversaryLotteryNotification::RefreshProgress() {
    const int target = Setting("AnniversaryCrystalExchange", 0).value_or(0);
    // The icon is replaced only when the setting names a box that the treasure table holds;
    // otherwise the template's own sprite stays.
    if (const auto box = Setting("AnniversaryCrystalExchange", 2); box && config::NewTreasureConfig::Current().TryGet(*box)) {
        social::SetSprite(*crystalIcon_, config::MaterialConfig::Current().Get(1201)->UISpritePathSmall);
    }
    const int cur = CurNum();
    // The same comparison that OnCakeBtnClick uses, so the effect is lit just when a claim would
    // pass its count check.
    crystalEffect_->SetActive(cur >= target);
    // With 20 of 50 the fill is 0.4, the pointer stands at -144 degrees and the text reads 20/50.
    // With 60 of 50 the fill stops at 1 while the text still shows 60/50. A target of 0 takes the
    // first branch for a count of 0, which keeps the division from running on zero.
    const float fill = cur >= target ? 1.0f : static_cast<float>(cur) / static_cast<float>(target);
    fillImg_->fillAmount = fill;
    pointRect_->GetTransform().SetLocalEulerAngles({0, 0, -360.0f * fill});
    progressTxt_->text = core::Format("{0}/{1}", cur, target);
    crystalTxt_->text = core::Format(GetTranslationSafely("CrystalNum"), Setting("AnniversaryCrystalExchange", 1).value_or(0));
    giftTxt_->text = core::Format(GetTranslationSafely("FireworkTimeGet"), target);
}

void AnniversaryLotteryNotification::OnDrawBtnClick(bool five) {
    // The draw in flight keeps its own price; another waits for its answer.
    if (pendingCost_) return;
    // Type and price are read once at the click and captured, so the sum given to the purchase
    // check, the sum kept in pendingCost_ and the sum logged later are the same. At a price of 10,
    // five draws carry 50.
    const int type = Setting("AnniversaryLotteryNum", 0).value_or(0);
    const int cost = Setting("AnniversaryLotteryNum", 1).value_or(0) * (five ? 5 : 1);
    // The callback may run after a prompt, so WhileAlive guards against the panel being gone by
    // then, and the pending mark is tested again in case another draw was sent meanwhile.
    UIUtils::ShowToastToBuy(type, cost, WhileAlive([this, five, type, cost] {
        if (pendingCost_) return;
        // The price is recorded only when the store accepts the draw; otherwise the buttons stay
        // free for another try.
        if (UIUtils::Account().DrawAnniversaryLottery(five)) pendingCost_ = Cost{type, cost};
    }));
}

void AnniversaryLotteryNotification::OnSkipBtnClick() {
    isSkip_ = !isSkip_;
    checkImg_->SetActive(isSkip_);
}

void AnniversaryLotteryNotification::OnCakeBtnClick() {
    if (CurNum() < Setting("AnniversaryCrystalExchange", 0).value_or(0)) {
        Popups::ShowToast(GetTranslationSafely("NoneCrystalEnough"));
        return;
    }
    if (cakePending_) return;
    cakePending_ = UIUtils::Account().ClaimAnniversaryCake();
}

void AnniversaryLotteryNotification::OnLotteryCallBack(const net::S2C_GetAnniversaryLotteryReward& m) {
    if (!pendingCost_) return;
    // Copied out before the reset, because the log below still needs the price of this draw.
    const Cost cost = *pendingCost_;
    pendingCost_.reset();
    if (m.rtCode != net::ApiMessage::kSuccess || !m.itemData) return;
    // The store has credited the items, charged the draw's own price and kept the cake's count.
    const auto& box = *m.itemData;
    UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, false, false);
    RefreshProgress();
    if (BaseUIPanel* hub = UIPanelManager::GetPanel(AnniversaryHub::kPanel)) {
        // The hub is switched off before the reveal opens on its own canvas. The pending price is
        // already cleared by then, so hiding this page loses nothing that the rest of the function
        // needs.
        hub->GetGameObject().SetActive(false);
        RefreshHubMoney();
    }
    // The skip choice is read now and not when the draw was sent, so toggling it while waiting
    // still counts.
    AnniversaryRewardAnimNotification::Open(box, isSkip_);
    const int one = Setting("AnniversaryLotteryNum", 1).value_or(0);
    session::LogManager& log = session::LogManager::Instance();
    log.LogEventToServer(kFireworkUseEvent, nullptr,
                         {"0", cost.num > one ? "1" : "0", JoinedEntries(box.typeArray), JoinedEntries(box.configArray), JoinedEntries(box.numArray),
                          std::to_string(cost.num), std::to_string(cost.num)});
    log.LogByMaterialType(ListOf(box.typeArray), ListOf(box.numArray), {20, 19, -1, -1});
}

// The box is optional even on success. Without one, the reward popup and its log are skipped, but
// the progress and the currency bar are still redrawn from the new cake state.
void AnniversaryLotteryNotification::OnCakeCallBack(const net::S2C_AnniversaryCakeInfoData& m) {
    if (!cakePending_) return;
    cakePending_ = false;
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    // The store has credited the box and replaced the cake state.
    if (m.itemData) {
        const auto& box = *m.itemData;
        UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, true, true);
        session::LogManager::Instance().LogByMaterialType(ListOf(box.typeArray), ListOf(box.numArray), {-1, -1, -1, 6});
    }
    RefreshProgress();
    RefreshHubMoney();
}

}  // namespace ui
