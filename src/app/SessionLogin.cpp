// The login phase: the login screen (or, with --developer, the developer login and hub) until the
// account entered, then the way on to the lobby, the room it still holds a place in, or the
// settlement of a run it played before.
#include "app/ClientSession.h"

#include <algorithm>
#include <cmath>

#include "app/ClientBot.h"
#include "app/GuideStageStep.h"
#include "app/MatchClient.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/match/records/RecordUploadStart.h"
#include "battle/match/records/UploadRecordManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/SystemShell.h"
#include "platform/ui/Popup.h"
#include "session/LoginManager.h"
#include "session/ReconnectManager.h"
#include "session/TutorialMenuMgr.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/login/AuthenticationNotification.h"
#include "ui/login/EmailNotifications.h"
#include "ui/login/UILogin.h"
#include "core/DevBuild.h"
#if GAME_DEV_BUILD
#include "app/DevScreens.h"
#endif

namespace app {

namespace {

// A boss of the guide stage stands well inside the view of the camera that follows the hero
// (7.5 units above and below it, more to the sides).
bool GuideBossInSight() {
    const battle::PropertyManager& holders = battle::PropertyManager::Instance();
    const battle::PropertyHolder* hero = holders.localPlayer.Get();
    if (hero == nullptr) return false;
    const engine::Vector3 at = hero->GetGameObject().GetTransform().Position();
    for (const auto& [index, ref] : holders.propertyDic()) {
        const battle::PropertyHolder* holder = ref.Get();
        if (holder == nullptr || !holder->propertyConfigRow || holder->propertyConfigRow->CharacterType != 2) continue;
        const engine::Vector3 p = holder->GetGameObject().GetTransform().Position();
        if (std::abs(p.x - at.x) < 8.0f && std::abs(p.y - at.y) < 4.5f) return true;
    }
    return false;
}

}  // namespace

void ClientSession::OpenLoginScreen() {
    // The login screen is the run's first screen: a person at the window logs in through it; the
    // bot (headless, or --bot) presses its guest button, or, once this device has logged in
    // before, the welcome panel's start.
    ui::LoginScreenServices& screenServices = loginScreenHooks_.Install(ui::UILogin::services, ui::LoginScreenServices{});
    screenServices.login = login_.get();
    // This platform has no channel SDK: the welcome panel's start logs in again as the last account.
    screenServices.channelLogin = [this] {
        if (!login_->AutoLoginLastUid()) connectFailed_ = true;
    };
    screenServices.connectFailed = [this] { connectFailed_ = true; };
    screenServices.appId = storeSlot_->data().appid_Id;
    // The login screen's "Version:" shows the content version the bundles were brought up to.
    screenServices.assetVersion = [] { return BundleWorks::AssetBundleManager::version.ToString(); };
    screenServices.openUrl = [](const std::string& url) { engine::SystemShell::OpenURL(url); };
    loginScreenHooks_.Install(ui::EmailLoginNotification::services, decltype(ui::EmailLoginNotification::services){login_.get(), [this](const std::string& email, const std::string& password) {
                                                menu_->BindingWithEmail(email, password);
                                            }});
    // The real-name form asks a person at the window; the bot and scripted runs enter unverified.
    if (driver_->FillsRealNameForm()) {
        hooks_.showRealNameForm = [this](std::function<void()> confirm, std::function<void()> cancel) {
            ui::Popups::ShowAuthenticationNotification(std::move(confirm), std::move(cancel));
            // An account verified before enters at once, without the form.
            const engine::Popup* form = ui::UINotificationUtil::Cached(ui::UINotificationUtil::AuthenticationNotification);
            if (view_ && form && form->IsVisible()) view_->OnScreen(world_, "real-name");
        };
    }
    loginScreenHooks_.Install(ui::AuthenticationNotification::disconnect, [this] { menu_->Disconnect(); });
#if GAME_DEV_BUILD
    const bool developer = options_.developer;
    // client --developer: the developer login, hub and room instead of the login screen and lobby.
    if (developer) {
        DevScreenLinks links;
        links.world = &world_;
        links.width = options_.windowWidth;
        links.height = options_.windowHeight;
        links.login = login_.get();
        links.menu = menu_.get();
        links.peer = &peer_;
        links.roomData = &roomData_;
        links.store = &*storeSlot_;
        links.joinRoom = [this](const std::string& roomName) {
            // The named room is the run's room: it is made with the run's full options.
            run_->targetRoom = roomName;
            menu_->JoinOrCreateRoom(roomName, false);
        };
        links.version = options_.gameVersion;
        for (const std::string& level : run_->levels) links.sceneList += level + "\n";
        links.simpleRoom = options_.developerSimpleRoom;
        links.players = options_.players;
        links.print = [this](const std::string& line) { Print(line); };
        links.screenShown = [this](const std::string& screen) {
            if (view_) view_->OnScreen(world_, screen);
        };
        dev_ = std::make_unique<DevScreens>(std::move(links));
        dev_->OpenLogin();
    }
#else
    const bool developer = false;
#endif
    if (!developer) loginScreen_ = engine::Ref<ui::UILogin>(&ui::UILogin::Open(world_, options_.windowWidth, options_.windowHeight));
    // The channel SDK was made ready by the start-up.
    if (ui::UILogin* screen = loginScreen_.Get()) screen->OnSDKInitCallBackSuccess();
    // A person at the window reads why a login was refused on the login panel and may try again.
    login_->onLoginRefused = [this] {
        if (ui::UILogin* screen = loginScreen_.Get()) {
            screen->OnVkSDKLoginFail();
            if (driver_->TriesRefusedLoginAgain()) screen->ShowRefusal(refusal_);
        }
    };
    if (view_ && !developer) view_->OnScreen(world_, "login");
    if (ui::UILogin* screen = loginScreen_.Get()) driver_->OnLoginScreen(*screen);
}

void ClientSession::DriveDevScreens() {
#if GAME_DEV_BUILD
    if (!dev_) return;
    try {
        driver_->OnDevScreens(*dev_);
    } catch (const std::exception& e) {
        events_.failed = true;
        events_.failure = std::string("the developer screens: ") + e.what();
    }
#endif
}

void ClientSession::StepLogin() {
    if (connectFailed_) {
        std::fprintf(stderr, "client: cannot connect to %s:%u\n", options_.serverHost.c_str(),
                     static_cast<unsigned>(options_.serverPort));
        result_ = MatchClient::kExitFailed;
        phase_ = ClientPhase::Done;
    } else if (driver_->TriesRefusedLoginAgain() && !entered_ && loginScreen_.Get() && (!refusal_.empty() || disconnected_)) {
        // The reason stands on the login panel; the next login connects again.
        std::fprintf(stderr, "client %s: login refused: %s\n", options_.name.c_str(), refusal_.c_str());
        std::string shown = refusal_;
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        Print("login refused " + shown);
        // A refused login is no lost connection: reconnecting would send the refused login again,
        // endlessly. The next successful login arms it again.
        if (reconnect_) {
            reconnect_->isNeedReconnect(false);
            reconnect_->CloseNotification();
        }
        if (peer_.connected()) peer_.DisconnectFromServer();
        refusal_.clear();
        disconnected_ = false;
    } else if (!refusal_.empty() || disconnected_) {
        Fail(std::string("login refused: ") + refusal_);
    } else if (entered_ && !accountPrinted_) {
        accountPrinted_ = true;
        if (ui::UILogin* screen = loginScreen_.Get()) screen->Close();
        events_.repairable = true;
        InstallConnectionWarnings();
        storeSlot_->AfterSceneLoaded("Lobby");
        match::CheckRecordUploadsInLobby();
        Print(DescribeAccount(*storeSlot_, LocalUserId()));
    } else if (entered_ && !settledRoom_.empty() && driver_->DeliversASettledRunOnly()) {
        // This run was played and settled by this client before it was stopped: the
        // login resent what the server has not confirmed yet; nothing is played.
        std::fprintf(stderr, "client %s: the run of %s was played already; delivering its settlement\n",
                     options_.name.c_str(), options_.room.c_str());
        const std::string uid = LocalUserId();
        if (const auto* queued = resend_->Find(uid)) {
            for (const auto& m : *queued) {
                auto count = std::dynamic_pointer_cast<net::C2S_Count>(m);
                if (count && count->roomId.value_or("") == settledRoom_) run_->settlement = count;
            }
        }
        if (run_->settlement) {
            run_->settleBy = Clock::now() + std::chrono::seconds(10);
            phase_ = ClientPhase::Settling;
        } else {
            // Queued before it was stopped and gone from the queue since: confirmed.
            run_->settled = true;
            Print("settled " + settledRoom_ + " " + uid);
            phase_ = ClientPhase::Done;
        }
    } else if (entered_ && checked_ && !run_->targetRoom.empty()) {
        phase_ = ClientPhase::Joining;  // rejoining the room it still holds a place in
#if GAME_DEV_BUILD
    } else if (dev_ && entered_ && checked_ && peer_.insideLobby()) {
        dev_->OpenMain();
        phase_ = ClientPhase::DevMain;
    } else if (dev_) {
        DriveDevScreens();
#endif
    } else if (entered_ && checked_ && peer_.insideLobby()) {
        if (loginScene_ == GuideStageStep::kScene) {
            StartGuideStage();
        } else {
            OpenLobby();
        }
    }
}

void ClientSession::StartGuideStage() {
    GuideOptions guide;
    guide.content = content_;
    guide.peer = &peer_;
    guide.localUserId = [this] { return LocalUserId(); };
    guide.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { net_.SendMessage(*m, false); };
    // A person at the window plays it with the window's keys, mouse and on-screen controls and
    // presses its prompts; else the bot plays it and presses them. A scripted person's stage is the
    // bot's, as its first tour's taps are: the scripts begin at the lobby.
    guide.inputDevice = driver_->GuideStageInput();
    guideStage_ = std::make_unique<GuideStageStep>(world_, std::move(guide), [this](const std::string& line) { Log(line); });
    phase_ = ClientPhase::Guide;
}

void ClientSession::StepGuide() {
    // The stage's picture once its intro shows (its first second is black).
    if (view_ && guideStage_ && guideStage_->Frames() == kGuideStagePictureFrame) view_->OnScreen(world_, GuideStageStep::kScreen);
    // Its boss once the hero has come within sight of it.
    if (view_ && guideStage_ && guideStage_->Frames() > kGuideStagePictureFrame && !guideBossPictured_ && GuideBossInSight()) {
        guideBossPictured_ = true;
        view_->OnScreen(world_, "guide-boss");
    }
    // The boss's announcement once its entrance has played.
    if (view_ && guideStage_ && guideVersusShownAt_ != kGuideVersusPictured) {
        const engine::Popup* versus = ui::UINotificationUtil::Cached(ui::UINotificationUtil::VSNotification);
        if (versus == nullptr || !versus->IsVisible()) {
            guideVersusShownAt_ = -1;
        } else if (guideVersusShownAt_ < 0) {
            guideVersusShownAt_ = guideStage_->Frames();
        } else if (guideStage_->Frames() - guideVersusShownAt_ >= kGuideVersusPictureFrames) {
            guideVersusShownAt_ = kGuideVersusPictured;
            view_->OnScreen(world_, "guide-versus");
        }
    }
    if (!guideStage_ || !guideStage_->Done()) return;
    const std::string failure = guideStage_->Failure();
    guideStage_.reset();
    loginScene_.clear();
    if (!failure.empty()) {
        Fail(failure);
        return;
    }
    Print("guide stage " + std::string(GuideStageStep::kScene) + " played");
    OpenLobby();
}

void ClientSession::StepDevMain() {
#if GAME_DEV_BUILD
    DriveDevScreens();
#endif
    if (!run_->targetRoom.empty()) phase_ = ClientPhase::Joining;
}

}  // namespace app
