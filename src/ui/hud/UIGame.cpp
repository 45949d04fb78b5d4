/*
 * Drives the HUD panel: Awake wires the template's widgets to events and buttons according to the
 * scene's name, and the handlers then paint banners, revive countdowns and reward popups. The
 * order inside Awake matters, since widgets_ must be filled before a widget is looked up and
 * curSceneName_ set before the scene branches. Events reach the On... handlers, most panel buttons
 * go through OnClickOpen to Popups::OpenPanel, and Update polls what changes with time. OnFinish
 * reuses the reborn and close-count handlers to clear both countdowns. Listeners put straight on
 * the dispatcher live until OnDestroy, which also cancels the timers.
 */
#include "ui/hud/UIGame.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/level/TriggerManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/MaterialConfig.h"
#include "net/NetSystemManager.h"
#include "core/audio/AudioClipManager.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Canvas.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/common/HudLinks.h"
#include "ui/framework/PageOpeners.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hud/TopBarSubPanel.h"
#include "core/DevBuild.h"

namespace ui {
namespace {

using GE = core::EventName::GameEvent;

// The colour arrives as a plain int from the banner event, so a value outside the enum is
// possible; it falls through the switch to null, which the caller has to test before building a
// string.
const char* ColorName(UIGame::BannerColor c) {
    switch (c) {
        case UIGame::BannerColor::red: return "red";
        case UIGame::BannerColor::yellow: return "yellow";
        case UIGame::BannerColor::green: return "green";
        case UIGame::BannerColor::blue: return "blue";
    }
    return nullptr;
}

// rfind from position 0 can match only at the start, so the rest of the string is not searched.
// "Room3" starts with "Room", while "TrainingRoom1" does not and is therefore no waiting room.
bool StartsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

// The banner sprites are "CommonUI/banner_<colour>"; the content has no CommonUI atlas yet, so
// the name is kept and the colour drawn as the image's tint.
void Tint(engine::GameObject& o, engine::Color tint) {
    // An object without the component is left as it is, here and in SetText, so callers need not
    // check the template.
    if (auto* image = o.GetComponent<engine::Image>()) image->color = tint;
}

// Yellow shares the default branch with values outside the enum, so an unknown colour still gives
// a visible, yellowish banner.
engine::Color TintOf(UIGame::BannerColor c) {
    switch (c) {
        case UIGame::BannerColor::red: return {0.6f, 0.12f, 0.12f, 0.8f};
        case UIGame::BannerColor::green: return {0.12f, 0.5f, 0.12f, 0.8f};
        case UIGame::BannerColor::blue: return {0.12f, 0.25f, 0.6f, 0.8f};
        default: return {0.6f, 0.5f, 0.1f, 0.8f};
    }
}

void SetText(engine::GameObject& o, const std::string& text) {
    if (auto* t = o.GetComponent<engine::Text>()) t->text = text;
}

}  // namespace

void UIGame::Awake() {
    BaseUIPanel::Awake();
    {
        bind::UIGame w;
        w.Bind(*this);
        // WidgetObject indexes this list with at(), so a lookup before this assignment throws
        // std::out_of_range. The order is the binding's, which the Widget enum's values refer to.
        widgets_.assign(w.objects.begin(), w.objects.end());
    }

    SetUpDeveloperTools();
    SetUpMiniMap();
    // Removed with the panel (a reply after it would reach a destroyed panel).
    ListenReplyForLife(&UIGame::OnLevelUpHunter);
    AddListener(GE::OnShowGuideFinger, [this](const core::EventArgs&) { OnShowGuideFinger(); });

    // A level's trigger names its banner by a term ("Banner_..."); a text that is no term (the
    // code's own "Victory!", a wave line already filled in) shows as it came.
    AddListener<int, std::string, std::string>(GE::OnShowBanner, [this](int c, const std::string& text, const std::string& sound) {
        // The cast is unchecked; OnShowBanner and its helpers handle numbers that match no colour.
        OnShowBanner(static_cast<BannerColor>(c), core::Utils::GetTranslationSafely(text), sound);
    });
    AddListener<bool>(GE::OnFinish, [this](bool success) { OnFinish(success); });
    AddListener(GE::OnLocalCharacterDead, [this](const core::EventArgs&) { OnLocalCharacterDead(); });
    AddListener(GE::OnLocalCharcterReborn, [this](const core::EventArgs&) { OnLocalCharcterReborn(); });
    AddListener<int, battle::PropertyHolder*>(GE::OnNewReviveTimeCountDown,
                                              [this](int seconds, battle::PropertyHolder* h) { OnNewReviveTimeCountDown(seconds, h); });

    MatchGameCanvas();
    // The banner object stays active and is hidden by alpha alone, because OnShowBanner only plays
    // the glide and never activates the object. The always-true condition just limits the
    // variable's scope.
    if (engine::GameObject& banner = WidgetObject(BannerObj); true) {
        banner.SetActive(true);
        if (auto* group = banner.GetComponent<engine::CanvasGroup>()) group->alpha = 0.0f;
    }
    WidgetObject(BossHpGridObj).SetActive(false);
    if (auto* end = WidgetObject(EndBtn).GetComponent<engine::Button>()) {
        // This click is what takes the finish banner down again; OnFinish shows it and starts no
        // timer to hide it.
        end->onClick.Connect([this] {
            UINotificationUtil::ShowEarnNotification();
            WidgetObject(FinishBannerObj).SetActive(false);
        });
    }

    // The scene branches below and the later handlers read this name, so it has to be settled
    // before them. Clearing the static afterwards keeps the next HUD from inheriting this one's
    // scene.
    curSceneName_ = nextSceneName.empty() ? GetGameObject().GetWorld().ActiveScene().Name() : nextSceneName;
    nextSceneName.clear();
    const bool isTraining = curSceneName_ == "OrcSnow_test" || curSceneName_ == "TrainingRoom1";
    DamageTest::Widgets test;
    test.testShowObj = &WidgetObject(TestShowObj);
    test.timeTxt = WidgetObject(TimeTxt).GetComponent<engine::Text>();
    test.damageTxt = WidgetObject(DamageTxt).GetComponent<engine::Text>();
    test.secondTxt = WidgetObject(SecondTxt).GetComponent<engine::Text>();
    test.tipsTxt = WidgetObject(TipsTxt).GetComponent<engine::Text>();
    test.resetBtn = WidgetObject(ResetBtn).GetComponent<engine::Button>();
    test.recordObjRect = &WidgetObject(RecordObjRect);
    test.tabObj = &WidgetObject(TabObj);
    // Set up in every scene, because Update and StopTimer use the damage test everywhere; only the
    // training scenes also get the hit listener below.
    damageTest_.SetUp(test, isTraining);
    if (isTraining) {
        // On the bus for the panel's life: hits count while the HUD is hidden too.
        damageTestHandle_ = core::EventDispatcher::Instance().AddListener<int>(GE::OnShowDamageTest,
                                                                               [this](int damage) { damageTest_.OnHit(damage); });
    }
    const bool isRoom = StartsWith(curSceneName_, "Room");
    const bool isLobby = curSceneName_ == "Lobby";
    SetUpGuideButton();
    // Hidden for every scene first, so this must stay ahead of the lobby branch, which shows the
    // button again.
    WidgetObject(StartBtn).SetActive(false);
    if (isRoom) SetUpRoomStart();
    if (isLobby || isRoom) {
        SetUpFriendList(isRoom);
    } else {
        for (const int w : {FriendBtn, JoinObj, JoinBtn}) WidgetObject(w).SetActive(false);
    }
    if (WidgetObject(TopBarBgObj).GetComponent<TopBarSubPanel>() == nullptr) {
        // The top bar's widgets come with the template's own list on that object.
        if (WidgetObject(TopBarBgObj).GetComponent<UIElementBuilder>() != nullptr) WidgetObject(TopBarBgObj).AddComponent<TopBarSubPanel>();
    }
    if (!isLobby) {
        // These are hidden rather than destroyed, so WidgetObject can still reach them outside the
        // lobby.
        for (const int w : {DiamondBgObj, PlayerLevelBtn, ActivityBtn, WarTokenBtn, DailySignBtn, MailBtn, MomentBtn, NewYearObj, OpenBtn,
                            BtnAry, ExchangeObj, SummonStoneObj, InviteBtn, ActivityInfoBtn, Preinstall, PlayerLevelImage, PlayerLevelText}) {
            WidgetObject(w).SetActive(false);
        }
    }
    if (isLobby) {
        SetUpLobbyMoney();
        IsOpen_ = true;
        if (auto* b = WidgetObject(OpenBtn).GetComponent<engine::Button>()) {
            b->onClick.Connect([this] { OnOpenBtnClick(); });
        }
        SetUpActivityBtn();
        SetUpRedDots();
        UpdateUnlockItem();
        if (auto* question = WidgetObject(QuestionBtn).GetComponent<engine::Button>()) {
            question->onClick.Connect([this] { OnQuestionBtnClick(); });
        }
        using N = UINotificationUtil;
        // The gift-pack window on its benefit, month-card or crystal page.
        for (const auto& [widget, page] : {std::pair{GifBtn, 1}, std::pair{MonthCardBtn, 0}, std::pair{AddCrystalBtn, 2}}) {
            // The page is copied into the closure by "at = page", since the click comes long after
            // the loop variable is gone; the month-card button, for example, keeps page 0.
            OnClickOpen(widget, "NewGiftPackNotification", N::NewGiftPackNotification,
                        [at = page] { PageOpeners::Open(UINotificationUtil::NewGiftPackNotification, at); });
        }
        // The battle pass (shown only while a season runs).
        OnClickOpen(WarTokenBtn, "NewWarTokenNotification", N::NewWarTokenNotification, [] { UINotificationUtil::ShowNewWarTokenNotification(); });
        OnClickOpen(RebateBtn, "NewRebateNotification", N::NewRebateNotification, [] { UINotificationUtil::ShowNewRebateNotification(); });
        OnClickOpen(ExchangeBtn, "ExchangeNotification", N::ExchangeNotification, [] { UINotificationUtil::ShowExchangeNotification(); });
        // The activity hub on its pages: the anniversary's cake lottery, sign-in, invitations, the
        // first recharge, tasks and the activities.
        for (const auto& [widget, page] : {std::pair{AnniversaryBtn, 11}, std::pair{DailySignBtn, 1}, std::pair{ActivityInfoBtn, 1},
                                           std::pair{InviteBtn, 3}, std::pair{FirstBtn, 5}, std::pair{TaskBtn, 6}}) {
            // Two buttons may share a page: the daily sign-in and the activity-info button both
            // open page 1. The last argument is the entry within the page, fixed at 0 here, unlike
            // for the activity button below.
            OnClickOpen(widget, "HuntingActivityNotification", N::HuntingActivityNotification,
                        [at = page] { PageOpeners::Open(UINotificationUtil::HuntingActivityNotification, at, 0); });
        }
        // Captures the panel rather than the number, so activityOpenIndex_ is read at the click
        // and a value set after Awake still counts.
        OnClickOpen(ActivityBtn, "HuntingActivityNotification", N::HuntingActivityNotification, [this] {
            PageOpeners::Open(UINotificationUtil::HuntingActivityNotification, 0, activityOpenIndex_);
        });
        OnClickOpen(PlayerLevelBtn, "HuntingNotification", N::HuntingNotification, [this] {
            // Opening the panel also puts away the button's pointing finger; the child may be
            // absent, hence the null test.
            if (engine::GameObject* finger = WidgetObject(PlayerLevelBtn).Find("Finger")) finger->SetActive(false);
            UINotificationUtil::ShowHuntingNotification();
        });
        // The title badge opens the level road, where a reached level's reward is claimed.
        if (WidgetObject(PlayerLevelImage).GetComponent<engine::Button>() == nullptr) {
            // The image must accept raycasts to be clicked, and the Button has to exist before
            // OnClickOpen runs, which connects nothing on a widget without one.
            if (auto* image = WidgetObject(PlayerLevelImage).GetComponent<engine::Image>()) image->raycastTarget = true;
            WidgetObject(PlayerLevelImage).AddComponent<engine::Button>();
        }
        OnClickOpen(PlayerLevelImage, "PlayerLevelNotification", N::PlayerLevelNotification,
                    [] { UINotificationUtil::ShowPlayerLevelNotification(); });
        OnClickOpen(MailBtn, "MailNotification", N::MailNotification, [] { UINotificationUtil::ShowMailNotification(); });
        OnClickOpen(ShopBtn, "NewStoreNotification", N::NewStoreNotification, [] { Popups::ShowNewStoreNotification("BaseCardShop"); });
        OnClickOpen(Preinstall, "NewShortcutApplicationNotification", N::NewShortcutApplicationNotification,
                    [] { UINotificationUtil::ShowNewShortcutApplicationNotification(); });
        OnClickOpen(LimitedTimeBtn, "GoodAppraiseInfoNotification", N::GoodAppraiseInfoNotification,
                    [] { UINotificationUtil::ShowGoodAppraiseInfoNotification(); });
        // The lobby's start opens the game-type choice.
        WidgetObject(StartBtn).SetActive(true);
        OnClickOpen(StartBtn, "ChooseGameTypeNotification", N::ChooseGameTypeNotification,
                    [] { UINotificationUtil::ShowChooseGameTypeNotification(); });
    }
    SetUpIdConfirmBtn();
    // The store's magic shop, from any scene.
    for (const int widget : {AddDiamondBg, AddSumStoneBtn}) {
        OnClickOpen(widget, "NewStoreNotification", UINotificationUtil::NewStoreNotification,
                    [] { Popups::ShowNewStoreNotification("MagicShop"); });
    }
    SetUpClosingButtonStates();
    if (isRoom) {
        WidgetObject(GameRoomObj).SetActive(true);
        SetUpRoomPanel();
        SetUpRoomFriendButtons();
    } else {
        // Outside the waiting rooms the object is removed, not hidden, so code that uses
        // GameRoomObj belongs in a room branch.
        GetGameObject().GetWorld().Destroy(WidgetObject(GameRoomObj));
    }

    // Needs the scene name settled above. modeBars() dereferences the pointer unchecked, so it may
    // be called only between this line and the reset in OnDestroy.
    modeBars_ = std::make_unique<ModeBars>(*this, WidgetObject(SkyBottleObjPanel), WidgetObject(PtuibarObj), curSceneName_);
    OnClickOpen(ShowReviveNotificationBtn, "ReviveNotification", UINotificationUtil::ReviveNotification,
                [] { UINotificationUtil::ShowReviveNotification(); });
    // The route of the room's adventure map, to look at (nothing can be chosen there).
    OnClickOpen(LevelBtn, "NewBigMapNotification", UINotificationUtil::NewBigMapNotification, [] {
        if (engine::RequiredHook(HudLinks::openRoute, "HudLinks.openRoute", "ui::RegisterModePanels")) HudLinks::openRoute();
    });
    // This scene gets no shared revive countdown, just as OnLocalCharacterDead offers no revive
    // button there. OnFinish still calls OnCloseReviveCount in it, which then finds no timer to
    // cancel.
    if (curSceneName_ != "DreamDramaMap") {
        AddListener<int>(GE::OnReviveCount, [this](int seconds) { OnReviveCount(seconds); });
        AddListener(GE::OnCloseReviveCount, [this](const core::EventArgs&) { OnCloseReviveCount(); });
    }
    // On the bus from creation to destruction: a potion used while the HUD is hidden (or after a
    // hide and show) still records its reward key.
    useBottleHandle_ = core::EventDispatcher::Instance().AddListener<battle::PropertyHolder*, const config::BottleConfig::Row*>(
        core::EventName::DailyTaskEvent::OnUseBottle, [this](battle::PropertyHolder* h, const config::BottleConfig::Row* row) {
            // The event may carry a null row, so the test comes before the ID is read.
            if (row != nullptr) OnUseBottle(h, row->ID);
        });
    if (isLobby || isRoom) SetUpSpeaker();
    MoveIntoSharedCanvases();
    // A first-level hunter finds the friend list and the join button greyed.
    if ((isLobby || isRoom) && player::UserDataManager::Instance().data().hunterLevel <= 1) GreyFriendAndJoin(true);
}

// A button that opens a panel: a failed open is logged and toasted, and the HUD goes on.
void UIGame::OnClickOpen(int widget, const char* panel, const std::string& path, std::function<void()> open) {
    // The closure keeps panel as a bare pointer, so callers must pass a string literal or another
    // string that outlives the button; path and open are held by value. A widget without a Button
    // is skipped silently.
    if (auto* b = WidgetObject(widget).GetComponent<engine::Button>()) {
        b->onClick.Connect([panel, path, open = std::move(open)] { Popups::OpenPanel(panel, path, open); });
    }
}

void UIGame::OnShow() {
    BaseUIPanel::OnShow();
    // Showing the HUD discards a damage test in progress, as hiding it does, so a measurement
    // never spans a hide.
    StopTimer();
    IsOpen_ = true;
    ShowMiniMapAtShow();
    const auto& bigMapName = match::RoomCustomDataManager::Instance().bigMapName;
    // An unset name and an empty one both mean there is no route to look at, and the button is
    // hidden.
    WidgetObject(LevelBtn).SetActive(bigMapName && !bigMapName->empty());
    ShowHunterLevelBadge();
    ShowWarTokenIcon();
    ShowChatButtons();
    GreyFriendAndJoin(match::RoomCustomDataManager::Instance().gameType == 5);
    // Goes over the bus instead of calling the handler directly; the panel's own listener from
    // Awake answers it.
    core::EventDispatcher::Instance().Dispatcher(GE::OnShowGuideFinger);
}

void UIGame::OnHide() {
    IsOpen_ = false;
    StopTimer();
}

void UIGame::OnDestroy() {
    BaseUIPanel::OnDestroy();
    // Both bus listeners capture this, so they must be gone before the panel is. The damage handle
    // is empty outside the training scenes, hence the test, and clearing each handle makes a
    // second removal impossible.
    if (useBottleHandle_) core::EventDispatcher::Instance().RemoveListener(core::EventName::DailyTaskEvent::OnUseBottle, useBottleHandle_);
    useBottleHandle_ = {};
    if (damageTestHandle_) core::EventDispatcher::Instance().RemoveListener(GE::OnShowDamageTest, damageTestHandle_);
    damageTestHandle_ = {};
    CancelTimer(ownReviveTimerIndex_);
    CancelTimer(reviveCountTimerIndex_);
    CancelFriendTimers();
    modeBars_.reset();
}

void UIGame::Update() {
    damageTest_.Update(GetGameObject().GetWorld().DeltaTime());
    if (isIdConfirmBtnActive_ && GetGameObject().GetWorld().RealtimeSinceStartup() >= nextUpdateIdConfirmTextTime_) UpdateIdConfirmText();
    // The bars do not exist before Awake has made them or after OnDestroy has reset them, so the
    // pointer is tested each frame.
    if (modeBars_) modeBars_->Update();
    UpdateMiniMap();
    // The rate-the-game button for one day after the prompt was offered.
    std::int64_t stamp = 0;
    // The stored time is text. stoll throws on an empty or non-numeric string and on a number out
    // of range, and an exception here would escape from every frame's Update; such text counts as
    // time 0 instead.
    try {
        stamp = std::stoll(player::UserDataManager::Instance().LastAppraiseTime());
    } catch (const std::exception&) {
        stamp = 0;
    }
    SetLimitedTimeBtn(!UIUtils::CheckDayTime(stamp, 1));
}

// The hidden developer buttons exist only in developer builds; elsewhere they are removed.
void UIGame::SetUpDeveloperTools() {
    // Runs in both kinds of build: a developer build leaves the buttons hidden but wired up, while
    // other builds go on to destroy them, after which these three widgets must not be used.
    for (const int w : {DebugBtn, ConsoleBtn, AddMaterailBtn}) WidgetObject(w).SetActive(false);
#if GAME_DEV_BUILD
    if (auto* debug = WidgetObject(DebugBtn).GetComponent<engine::Button>()) debug->onClick.Connect([this] { OnDebugBtnClick(); });
    if (auto* grant = WidgetObject(AddMaterailBtn).GetComponent<engine::Button>()) {
        grant->onClick.Connect([this] { OnAddMaterialClick(); });
    }
#else
    for (const int w : {DebugBtn, ConsoleBtn, AddMaterailBtn}) GetGameObject().GetWorld().Destroy(WidgetObject(w));
#endif
}

// Sends one message per material row, each granting 1000, so a table of 40 rows makes 40 messages.
// Empty rows are skipped.
void UIGame::OnAddMaterialClick() {
    const std::string uid = localUserId ? localUserId() : std::string();
    for (const auto& row : config::MaterialConfig::Current().rowList()) {
        if (!row) continue;
        net::C2S_AddMaterial grant;
        grant.uid = uid;
        grant.materialId = row->ID;
        grant.num = 1000;
        if (sendAddMaterial) {
            sendAddMaterial(grant);
        } else {
            net::NetSystemManager::Instance().SendMessage(grant, false);
        }
    }
}

// Accepts only http and https addresses with a host, made of plain printable ASCII. The scheme is
// compared in lower case, so "HTTPS" passes, while text without "://" fails at once.
bool UIGame::IsWebAddress(std::string_view url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return false;
    std::string scheme(url.substr(0, schemeEnd));
    // The cast to unsigned char is required: tolower has undefined behaviour for negative values,
    // which a plain char may hold for non-ASCII bytes.
    for (char& ch : scheme) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (scheme != "http" && scheme != "https") return false;
    const std::string_view rest = url.substr(schemeEnd + 3);
    // The host part ends at the first slash, question mark or hash. With none of them
    // find_first_of gives npos, and substr then takes the whole rest.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // A leading colon means a port without a host, and a leading at sign means empty user
    // information; neither names a site to open.
    if (host.empty() || host.front() == ':' || host.front() == '@') return false;
    // No spaces, controls or characters outside printable ASCII anywhere in the address.
    return std::all_of(url.begin(), url.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        // Leaves 0x21 to 0x7E, less backslash, double quote and angle brackets. An international
        // host name therefore passes only in its ASCII form.
        return u > 0x20 && u < 0x7F && ch != '\\' && ch != '"' && ch != '<' && ch != '>';
    });
}

void UIGame::OnQuestionBtnClick() {
    const auto row = config::BaseSettingConfig::Current().TryGet("OpenUrl");
    // A missing row, an unset Value2 and an empty list all give an empty string, which
    // IsWebAddress refuses, so they end in the warning below. Only the first entry of the list is
    // used.
    const std::string url = row && row->Value2 && !row->Value2->empty() ? (*row->Value2)[0] : std::string();
    if (!IsWebAddress(url)) {
        engine::Logger::Warning("UIGame: the question page \"" + url + "\" is not a web address; not opened");
        return;
    }
    if (engine::RequiredHook(openUrl, "UIGame.openUrl", "the client's desktop hooks (app::UseDesktopForPanels)")) openUrl(url);
}

void UIGame::UpdateByReconnect() {
    BaseUIPanel::UpdateByReconnect();
    UpdateUnlockItem();
}

// An index of -1 means no timer. Resetting it through the reference makes repeated calls harmless,
// which OnFinish, OnDestroy and the countdown restarts rely on.
void UIGame::CancelTimer(int& index) {
    if (index != -1) core::VessaTimerManager::Instance().RemoveTimer(index);
    index = -1;
}

void UIGame::SetLimitedTimeBtn(bool isShow) { WidgetObject(LimitedTimeBtn).SetActive(isShow); }

void UIGame::OnShowBanner(BannerColor color, const std::string& text, const std::string& audioEffectName) {
    // During a reconnect the whole banner is dropped, sound included, and the stored sprite name
    // and shadow colour keep their previous values.
    if (sim::TandemManager::IsReconnecting()) return;
    const char* name = ColorName(color);
    // A colour without a name falls back to its number: 7 gives "CommonUI/banner_7".
    bannerSpriteName_ = "CommonUI/banner_" + (name != nullptr ? std::string(name) : std::to_string(static_cast<int>(color)));
    Tint(WidgetObject(BannerImage), TintOf(color));
    SetText(WidgetObject(BannerText), text);
    switch (color) {
        case BannerColor::red: bannerShadowColor_ = {1, 0, 0, 0.5f}; break;
        case BannerColor::green: bannerShadowColor_ = {0, 1, 0, 0.5f}; break;
        case BannerColor::blue: bannerShadowColor_ = {0, 0, 1, 0.5f}; break;
        default: bannerShadowColor_ = {1, 0.92156863f, 0.015686275f, 0.5f}; break;
    }
    if (auto* glide = WidgetObject(BannerObj).GetComponent<GlideSequence>()) glide->Play();
    // An empty name means a silent banner.
    if (!audioEffectName.empty()) core::AudioClipManager::PlayEffectSound(audioEffectName, false);
}

void UIGame::OnFinish(bool isSuccess) {
    // Both countdowns and the revive offer are cleared first, so that none of them keeps running
    // beside the finish banner.
    OnLocalCharcterReborn();
    OnCloseReviveCount();
    // Holds the result rather than the mere end of the match: after a defeat GetIsFinish() still
    // returns false.
    IsFinish_ = isSuccess;
    finishBannerSpriteName_ = isSuccess ? "CommonUI/banner_green" : "CommonUI/banner_red";
    Tint(WidgetObject(FinishBannerImage), TintOf(isSuccess ? BannerColor::green : BannerColor::red));
    SetText(WidgetObject(FinishBannerText), isSuccess ? "Victory!" : "Game Over!");
    WidgetObject(FinishBannerObj).SetActive(true);
}

void UIGame::OnLocalCharacterDead() {
    // The hook is tested first because calling an empty std::function throws.
    const bool delay = isDelayGameOverTime && isDelayGameOverTime();
    if (delay && curSceneName_ != "DreamDramaMap") WidgetObject(ShowReviveNotificationBtn).SetActive(true);
}

// Clears only the local player's own revive display; the shared countdown has its own timer and is
// closed by OnCloseReviveCount.
void UIGame::OnLocalCharcterReborn() {
    WidgetObject(NewReviveGroup).SetActive(false);
    WidgetObject(ShowReviveNotificationBtn).SetActive(false);
    CancelTimer(ownReviveTimerIndex_);
    UINotificationUtil::HideNotification(kReviveNotification);
}

void UIGame::OnNewReviveTimeCountDown(int seconds, const battle::PropertyHolder* holder) {
    // The event can concern other characters too; only the local player's countdown is drawn.
    if (holder == nullptr || !holder->isLocalPlayerHolder) return;
    WidgetObject(NewReviveGroup).SetActive(true);
    SetText(WidgetObject(NewReviveTime), std::to_string(seconds));
    // A new count replaces the running one; otherwise two callbacks would write different numbers
    // into the same text.
    CancelTimer(ownReviveTimerIndex_);
    // The count lives on the heap so that copies of the callback share it. The callback holds no
    // pointer to the panel, only this count and a checked reference to the text object.
    auto left = std::make_shared<int>(seconds);
    engine::Ref<engine::GameObject> text = &WidgetObject(NewReviveTime);
    ownReviveTimerIndex_ = core::VessaTimerManager::Instance().SetTimer(
        [left, text] {
            // Writes first and then lowers the count, stopping at 1. For 3 seconds the text shows
            // 3 at once, and the callbacks write 3, 2, 1.
            if (text) SetText(*text, std::to_string(*left));
            *left = std::max(1, *left - 1);
        },
        1.0f, seconds, 1.0f);
}

void UIGame::OnReviveCount(int seconds) {
    WidgetObject(ReviveCountTimeObj).SetActive(true);
    // Translated once and captured by the callback, so each tick only fills in the number.
    const std::string format = core::Utils::GetTranslationSafely(kReviveTimeKey);
    SetText(WidgetObject(ReviveCountTimeText), core::Format(format, seconds));
    CancelTimer(reviveCountTimerIndex_);
    auto left = std::make_shared<int>(seconds);
    engine::Ref<engine::GameObject> text = &WidgetObject(ReviveCountTimeText);
    reviveCountTimerIndex_ = core::VessaTimerManager::Instance().SetTimer(
        [left, text, format] {
            *left -= 1;
            // Here the count is lowered before it is written, unlike the player's own countdown:
            // from 3, shown at once, the callbacks write 2, 1, 0.
            if (text) SetText(*text, core::Format(format, *left));
        },
        1.0f, seconds, 1.0f);
}

void UIGame::OnCloseReviveCount() {
    CancelTimer(reviveCountTimerIndex_);
    WidgetObject(ReviveCountTimeObj).SetActive(false);
}

void UIGame::OnUseBottle(const battle::PropertyHolder* holder, const std::string& bottleId) {
    // Only ids containing "RandomCard" anywhere earn a reward key; other potions leave the account
    // data untouched.
    if (holder == nullptr || bottleId.find("RandomCard") == std::string::npos) return;
    const std::string key = bottleId + "_NewReward";
    auto& dic = player::UserDataManager::Instance().mutableData().DreamBottleDic;
    // The index operator creates an empty list for a holder without one, so a first potion and an
    // emptied list are treated alike.
    std::vector<std::string>& keys = dic[holder->index];
    // A non-empty list means a reward is already pending for this holder, so the new key only
    // queues behind it and no second popup opens.
    if (!keys.empty()) {
        keys.push_back(key);
        return;
    }
    // Stored before the popup is asked for, so code that reads DreamBottleDic while showing it
    // finds the key. For "RandomCard_2" the list becomes one entry, "RandomCard_2_NewReward". With
    // neither a hook nor a trigger manager the key is still recorded.
    keys = {key};
    if (showDreamReward) {
        showDreamReward(key, holder->index);
    } else if (battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance()) {
        triggers->DreamShowRewardNotification(key, holder->index);
    }
}

void UIGame::OpenHuntingInfo(int num) {
    // Past this test the list holds at least num + 1 flags, so front() below is valid. With two
    // flags, num 1 opens the panel and num 2 returns; the page depends on the first flag, not on
    // the one at num.
    if (num < 0 || Giftlist.size() <= static_cast<std::size_t>(num)) return;
    PageOpeners::Open(UINotificationUtil::NewRechargeNotification, Giftlist.front() ? 1 : 4);
}

}  // namespace ui
