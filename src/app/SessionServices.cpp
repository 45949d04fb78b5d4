// The services the client's session installs as it starts: the start-up's own steps, the account
// store and the login flow, the panels' ways to the session, and the rooms the lobby opens.
#include "app/ClientSession.h"

#include "app/DesktopHooks.h"
#include "app/LobbyRun.h"
#include "app/MatchClient.h"
#include "app/RunContent.h"
#include "app/boot/BootClient.h"
#include "battle/bigmap/BigMapSaveFile.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomKeys.h"
#include "battle/match/SinglePlayerRecord.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "battle/match/records/RecordUploadStart.h"
#include "config/ConfigManager.h"
#include "config/level/FactorTables.h"
#include "core/audio/AudioClipManager.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/treepaths/TreePaths.h"
#include "net/messages/AllMessages.h"
#include "platform/log/Logger.h"
#include "player/store/StoreRoomCallbacks.h"
#include "session/LoginManager.h"
#include "session/ReconnectManager.h"
#include "session/TutorialMenuMgr.h"
#include "platform/localization/LocalizationManager.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/sdk/BaseAndroidSDKManager.h"
#include "startup/sdk/QVSDKManager.h"
#include "startup/sdk/SDKController.h"
#include "ui/cards/Summon.h"
#include "ui/common/Notifications.h"
#include "platform/ui/Popup.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/InputDialogs.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hero/LoadoutPresets.h"
#include "ui/hero/PetLevelUp.h"
#include "ui/hero/PetUpgrade.h"
#include "ui/hero/PetWindow.h"
#include "ui/hero/SigilEquip.h"
#include "ui/hero/SigilExtract.h"
#include "ui/hero/TalentExperience.h"
#include "ui/hero/TalentTree.h"
#include "ui/settings/Settings.h"
#include "ui/store/Forge.h"
#include "ui/store/StorePanel.h"
#include "ui/login/EmailNotifications.h"
#include "ui/framework/UIDriver.h"
#include "ui/shop/GiftPack.h"
#include "ui/shop/PurchaseFlow.h"
#include "ui/shop/RechargeRewards.h"

namespace app {

namespace {
// The adventure map the run's levels belong to: the settlement's count rows are the map's.
constexpr const char* kRunMapName = "DemoRun";

// The bundles of the run, after the start-up when a content server is given; null with the
// reason in error.
BundleWorks::AssetBundleManager* StartUpFromBundles(const ClientOptions& options, engine::World& world,
                                                    engine::Preferences& preferences, const std::filesystem::path& dataDir,
                                                    std::shared_ptr<boot::StartupHooks> hooks, std::string& error) {
    std::filesystem::path packageDir = options.packageDir;
    if (packageDir.empty()) {
        const core::TreeLookup found = core::RunningContentDir();
        if (!found) {
            error = "cannot find the content package (give --package DIR): " + found.error;
            return nullptr;
        }
        packageDir = found.dir;
    }
    if (options.cdnUrl.empty()) {
        // The shipped bundles as they are: the start-up sequence runs over them at once. Without
        // the first scene its "Language" entry is the option's.
        if (!options.language.empty()) localization::LocalizationManager::SetCurrentLanguage(options.language);
        BundleWorks::AssetBundleManager* bundles = OpenBundles(world, dataDir, packageDir, error);
        if (bundles && StartUpInWorld(world, std::move(hooks)) != 0) {
            error = "the start-up sequence did not reach the login scene (see the log)";
            return nullptr;
        }
        return bundles;
    }
    // The first scene: the signed version file, the updates it names, then the bundles and the
    // tables; its status lines go to stderr (stdout is for the run's lines).
    BootOptions boot;
    boot.cdnUrl = options.cdnUrl;
    boot.contentPublicKey = options.contentPublicKey;
    boot.language = options.language;
    boot.dataDir = dataDir;
    boot.packageDir = packageDir;
    if (BootInWorld(world, preferences, boot, stderr, std::move(hooks)) != 0) {
        error = "the start-up from " + options.cdnUrl + " did not reach the login scene";
        return nullptr;
    }
    return BundleWorks::AssetBundleManager::Instance();
}

}  // namespace

void ClientSession::InstallStartupServices() {
    // The account store listens on the front-end, so the login reply fills it; the start-up
    // initialises it (its Init applies the stored settings through these hooks).
    storeServices_.localUserId = [this] { return LocalUserId(); };
    storeServices_.activeSceneName = [] { return std::string("Lobby"); };
    // The friend poll's and the anti-addiction clock: real seconds since this client started.
    storeServices_.realtimeSinceStartup = [this] {
        return std::chrono::duration<float>(GameNow() - sessionStarted_).count();
    };
    storeServices_.isConnected = [this] { return peer_.connected(); };
    storeServices_.isInRoom = [this] { return peer_.inRoom(); };
    storeServices_.setCanTandemBegin = [](bool canBegin) { match::LobbyCustomTandemManager::isCanTandemBegin = canBegin; };
    // The payment confirmation's resends, a second apart in real time.
    storeServices_.runLater = [](double seconds, std::function<void()> call) {
        core::VessaTimerManager::Instance().SetTimer(std::move(call), static_cast<float>(seconds));
    };
    // The store's own toasts (a refused promotion, a friend request) and their texts.
    storeServices_.showToast = [](const std::string& text) { ui::Popups::ShowToast(text); };
    // Its warnings (a friend request's reply and answer) and questions (another player's request,
    // an invitation); left unset, those replies showed nothing at all.
    storeServices_.showWarning = [](const std::string& title, const std::string& text) { ui::Popups::ShowWarningNotification(title, text, true); };
    storeServices_.showConfirm = [](const std::string& title, const std::string& text, const std::string& confirmLabel,
                                    std::function<void()> onConfirm, std::function<void()> onCancel) {
        ui::Popups::ShowBaseConfirmNotification(title, text, std::move(onConfirm), std::move(onCancel), confirmLabel);
    };
    // A rank rise in the lobby: the guide's level-up tour (at rank 1 the first adventure's prompt).
    storeServices_.showLevelUpGuide = [this](const net::S2C_LevelUpHunter& reply) {
        if (phase_ != ClientPhase::Lobby) return;
        try {
            ui::Popups::ShowGuideNotification(reply);
        } catch (const std::exception& e) {
            Log(std::string("the hunter level-up tour did not open: ") + e.what());
        }
    };
    storeServices_.translate = [](const std::string& term) { return core::Utils::GetTranslationSafely(term); };
    player::UseAchievementTable(storeServices_);
    player::UseHunterAndChannelTables(storeServices_);
    // A ticketed mode's free entries: the tickets held, its first free-entry material.
    storeServices_.freeEnterCount = [](const std::string& affixation) {
        const auto row = config::AffixationConfig::Current().TryGet(affixation);
        if (!row) return 0;
        try {
            // The materials the login listed (the demo's tickets have no material row).
            const auto& held = player::UserDataManager::Instance().data().materialDic;
            const auto it = held.find(config::FreeEntryTicket(*row));
            return it == held.end() ? 0 : it->second;
        } catch (const std::exception&) {
            return 0;  // a row without a ticket has no free entries
        }
    };
    beacons_.localUserId = [this] { return LocalUserId(); };
    beacons_.roomName = [this] { return peer_.room() ? peer_.room()->Name : std::string(); };
    beacons_.sceneName = [] { return std::string("Lobby"); };
    // Errors are counted for the record upload even without a log server to forward them to.
    logHook_ = engine::Logger::AddHook([this](const std::string& message, const std::string& stack, engine::LogType type) {
        beacons_.OnLogMessage(type, message, stack);
    });
    resend_.emplace(net_, options_.logServer.empty() ? nullptr : &beacons_);

    ClientServices own;
    own.world = &world_;
    own.playsSound = options_.window;
    own.screenWidth = options_.windowWidth;
    own.screenHeight = options_.windowHeight;
    own.netSystem = [this] { net_.Init(transport_); };
    own.userData = [this] {
        storeSlot_.emplace(net_, std::move(storeServices_));
        storeSlot_->Init();
    };
    own.roomCustomData = [this] { roomData_.Init(net_, peer_); };
    own.log = [this] {
        if (!options_.logServer.empty()) beacons_.Init(options_.logServer, "0", &beaconSender_);
    };
    own.uploadRecord = [this] {
        match::StartRecordUploads(options_.uploadServer.empty() ? std::string() : options_.uploadServer + "/upload_record",
                                  nullptr);
    };
    own.resendCount = [this] { resend_->Init(); };
    own.input = [this] {
        if (view_) view_->ChooseInput(options_.bot);
    };
    startup_ = std::make_shared<ClientStartupHooks>(std::move(own));
    startup_->FillDisplayHooks(storeServices_);
    if (!options_.paymentHost.empty()) ui::shop::PaymentCallbackSettings::Current().host = options_.paymentHost;
    if (!options_.channelHost.empty()) InstallChannelStandIn();
}

void ClientSession::InstallChannelStandIn() {
    channelBackend_ = std::make_unique<sdkbridge::HttpChannelBackend>(options_.channelHost, options_.channelPort);
    const sdk::QVSDKSettings& qv = sdk::QVSDKSettings::Current();
    channelStandIn_ = std::make_unique<sdkbridge::ChannelStandIn>(
        *channelBackend_, sdkbridge::ChannelStandInSettings{qv.gameId, qv.appKey, 7});
    // The channel's guest of this install pays when the player has not signed in to the channel.
    channelStandIn_->nextLogin = {sdkbridge::ChannelLoginChoice::Kind::Guest, "", "", "client-" + options_.name};
    channelStandIn_->payPage = [this](const sdkbridge::ChannelPayPage& page, std::function<void(bool)> answer) {
        auto once = std::make_shared<std::function<void(bool)>>(std::move(answer));
        const auto decide = [once](bool pay) {
            if (*once) std::exchange(*once, nullptr)(pay);
        };
        ui::Popups::ShowBaseConfirmNotification("渠道支付", "商品 " + page.goodsName + "\n金额 ¥" + page.amount,
                                                [decide] { decide(true); }, [decide] { decide(false); }, "支付");
        Print("channel pay page order " + page.orderId + " amount " + page.amount);
        if (view_) view_->OnScreen(world_, "pay-page");
        if (!driver_->PaysOnThePayPage()) return;
        // The bot pays through the page's own button, a moment after it opened. The channel has
        // charged the order once the press returns.
        // With --lobby-purchase cancel it cancels the first page, and buys again.
        const bool cancel = options_.lobbyPurchase == "cancel" && !payCancelled_;
        payCancelled_ = payCancelled_ || cancel;
        core::VessaTimerManager::Instance().SetTimer(
            [this, order = page.orderId, cancel] {
                try {
                    ui::UIDriver::ForPopup(ui::UINotificationUtil::BaseConfirmNotificationPath)
                        .Click(cancel ? "Background/CancelBtn" : "Background/ConfirmBtn");
                    Print(std::string("channel pay page ") + (cancel ? "cancelled" : "confirmed") + " order " + order);
                    if (cancel) posterBuyPressed_ = false;
                } catch (const ui::UIDriverError& e) {
                    Log(std::string("the channel pay page was not answered: ") + e.what());
                }
            },
            0.5f);
    };
    sdkbridge::AndroidBridge::Instance().Install(channelStandIn_.get());
    // The SDK layer of the channel's mobile platform, with the client's toasts and account.
    sdk::SDKServices& sdk = *startup_->sdkServices;
    sdk.mobilePlatform = true;
    sdk.showToast = [](const std::string& text) { ui::Popups::ShowToast(text); };
    sdk.hunterLevel = [this] { return storeSlot_ ? storeSlot_->data().hunterLevel : 0; };
    sdk.setRealTimer = [](std::function<void()> fire, float delay) {
        core::VessaTimerManager::Instance().SetTimer(std::move(fire), delay);
    };
}

bool ClientSession::LoadContent() {
    // The run's content: the bundles the start-up opened and checked, or (--tables) folders.
    if (!options_.tablesDir.empty()) {
        std::string tablesDir = options_.tablesDir;
        if (!LoadClientTables(tablesDir)) {
            std::fprintf(stderr, "client: the config tables in %s did not load\n", tablesDir.c_str());
            return false;
        }
        const std::filesystem::path assetsDir = std::filesystem::path(tablesDir).parent_path();
        content_ = FolderContent(assetsDir);
        // No bundle manager runs: the screens' templates come through the world's store, whose
        // root holds Assets/Resources; the loose folder is the resources themselves, with the
        // built atlases laid over it.
        const std::filesystem::path storeRoot = dataDir_ / "loose-assets";
        std::string linkError;
        if (!LinkLooseAssets(storeRoot, assetsDir, linkError, BuiltArt())) {
            std::fprintf(stderr, "client: %s\n", linkError.c_str());
            return false;
        }
        folderAssets_.emplace(storeRoot);
        world_.SetAssetStore(&*folderAssets_);
        // Loose files have no first scene to run the start-up in: the client's own steps, in
        // the sequence's order.
        startup_->InputManagerInit();
        startup_->NetSystemManagerInit();
        startup_->UserDataManagerInit();
        startup_->RoomCustomDataManagerInit();
        startup_->LogManagerInit();
        startup_->UtilsInit();
        startup_->GameLogicInit();
        startup_->UploadRecordManagerInit();
        startup_->ResendCountManagerInit();
    } else {
        std::string contentError;
        BundleWorks::AssetBundleManager* bundles = StartUpFromBundles(options_, world_, preferences_, dataDir_, startup_, contentError);
        if (!bundles) {
            std::fprintf(stderr, "client %s: %s\n", options_.name.c_str(), contentError.c_str());
            return false;
        }
        content_ = BundleContent(*bundles);
        if (!config::ConfigManager::isInit()) {
            Log("the config tables of the bundles did not load");
            return false;
        }
    }
    if (view_) view_->UseContent(*content_);
    if (!storeSlot_) {
        Log("the start-up made no account store");
        return false;
    }
    return true;
}

void ClientSession::InstallConnectionWarnings() {
    // The reconnection's texts are terms: it compares the shown popup with the same translation.
    hooks_.translate = [](const std::string& key) { return core::Utils::GetTranslationSafely(key); };
    hooks_.showWarning = [](const std::string& title, const std::string& text, bool canClickHide) {
        ui::Popups::ShowWarningNotification(title, text, canClickHide);
    };
    hooks_.shownWarning = [] {
        const engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::BaseNotificationPath);
        ui::WarningNotification* warning = ui::WarningNotification::Instance.Get();
        if (!popup || !popup->IsVisible() || !warning || !warning->messageText.Get()) return std::string();
        return warning->messageText->text;
    };
    hooks_.hideWarning = [] { ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::BaseNotificationPath); };
    hooks_.removeQueuedWarnings = [](const std::string& text) {
        if (ui::WarningNotification* warning = ui::WarningNotification::Instance.Get()) {
            std::erase_if(warning->dataList, [&](const ui::WarningNotification::Data& d) { return d.message == text; });
        }
    };
}

void ClientSession::ReportRepair() {
    const bool repairing = reconnect_ && reconnect_->isReconnect();
    if (repairing == repairing_) return;
    repairing_ = repairing;
    if (repairing) {
        Log(std::string("the connection to the server was lost in the ") + PhaseName(phase_) + "; reconnecting");
    } else {
        Log(std::string("reconnected in the ") + PhaseName(phase_));
    }
}

void ClientSession::InstallAccountServices() {
    // The panels read and ask through this client's account store.
    ui::UIUtils::SetAccount(&*storeSlot_);
    // The HUD, the lobby and the battle's libraries read the process's store: this one too.
    player::UserDataManager::SetCurrent(&*storeSlot_);
    accountHooks_.Installed([] {
        ui::UIUtils::SetAccount(nullptr);
        player::UserDataManager::SetCurrent(nullptr);
    });
    storeCallbacks_ = std::make_unique<player::StoreRoomCallbacks>(peer_, *storeSlot_);
    if (view_) {
        view_->ApplySettings(startup_->display());
        startup_->onDisplayChange = [this](const DisplaySettings& settings) {
            if (view_) view_->ApplySettings(settings);
        };
    }

    // The headless stand-ins of the login screens and popups.
    hooks_.showWarning = [this](const std::string&, const std::string& text, bool) { refusal_ = text; };
    hooks_.loadScene = [this](const std::string& scene) {
        entered_ = true;
        loginScene_ = scene;
        // The scene is in at once: the login screen's manager is past its scene (or back in it).
        if (login_) login_->OnSceneLoaded(scene);
    };
    hooks_.activeScene = [] { return std::string("Lobby"); };
    hooks_.isLobbyScene = [this] { return storeSlot_->isLobbyScene; };
    // Headless: no loading bar stands over the lobby.
    hooks_.loadingBarActive = [] { return false; };
    hooks_.markReconnect = [this] { storeSlot_->mutableData().isReconnect = 1; };
    hooks_.deleteBigMapSave = [](const std::string& roomName) { battle::bigmap::BigMapSaveFile::DeleteData(roomName); };
    if (driver_->NamesTheAccountOnTheDialog()) {
        // A person names the account on the name dialog, in the start scene "Login" where it
        // has its guide character; the scene goes with the dialog. (A person's input script
        // without a part for the "name" screen is answered with --name, as the bot is.)
        hooks_.showNameDialog = [this](std::function<void(const std::string&, const std::string&)> confirm,
                                       std::function<void()> cancel) { OpenNameDialog(std::move(confirm), std::move(cancel)); };
        hooks_.closeNameDialog = [this] { CloseNameDialog(); };
        hooks_.playNameSettingGuide = [this](std::function<void()> enter) { PlayNameSettingGuide(std::move(enter)); };
        // A name refused (by its check or by the server) is told over the dialog, which stays
        // for the next try: it refuses the name, not the login.
        hooks_.showWarning = [this](const std::string& title, const std::string& text, bool) {
            if (!nameDialogOpen_) {
                refusal_ = text;
                return;
            }
            // The login's texts are terms: the person reads them in the window's language.
            ui::Popups::ShowWarningNotification(core::Utils::GetTranslationSafely(title), core::Utils::GetTranslationSafely(text));
            Print("name refused " + text);
        };
        hooks_.hideWarning = [this] {
            if (nameDialogOpen_) ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::BaseNotificationPath);
        };
    } else {
        // The bot answers with its --name.
        hooks_.showNameDialog = [this](std::function<void(const std::string&, const std::string&)> confirm,
                                       std::function<void()>) { confirm(options_.name, ""); };
    }
    hooks_.showConfirm = [](const std::string&, const std::string&, std::function<void()> confirm,
                            std::function<void()>) {
        if (confirm) confirm();
    };

    login_ = std::make_unique<session::LoginManager>(peer_, net_, hooks_,
                                                     session::LoginSettings{options_.gameVersion, "2", "headless", "", ""});
    login_->resend = &*resend_;
    login_->log = options_.logServer.empty() ? nullptr : &beacons_;
    login_->store = &*storeSlot_;
    login_->nameSaveFiles = [](const std::string& uid) {
        match::SinglePlayerRecord::SetSaveDataName(uid);
        match::SinglePlayerRecord::SetSaveSpecialDataName(uid);
    };
    login_->reportRole = [](const sdk::SetDataParam& role) {
        if (const auto& channel = sdk::SDKController::SDKManager()) {
            channel->SetData(role);
            channel->Blind(1);
        }
    };
    login_->disconnect = [this] { disconnected_ = true; };
    login_->accountRefused = [this] { return storeSlot_->loginFillRefused(); };
    started_ = Clock::now();
    gameStarted_ = GameNow();
    menu_ = std::make_unique<session::TutorialMenuMgr>(peer_, net_, hooks_, [this] {
        return std::chrono::duration<double>(GameNow() - gameStarted_).count();
    });
    // A lost connection after login is repaired without asking: back to the lobby, or into the
    // room again.
    reconnect_ = std::make_unique<session::ReconnectManager>(peer_, net_, hooks_);
    login_->reconnect = &*reconnect_;
    menu_->reconnect = &*reconnect_;
    menu_->store = &*storeSlot_;
    menu_->log = &beacons_;
    menu_->recreateLobbyHero = RecreateLobbyHero;
    // The settings windows' bindings go through the session; a success closes the e-mail popup
    // and the older window's binding row.
    ui::SettingsServices& settings = ui::NewSettingNotification::services;
    settingsHooks_.Install(settings.bindGooglePlay, [this](const std::string& idToken) { menu_->BindingWithGooglePlay(idToken); });
    settingsHooks_.Install(settings.bindFacebook, [this](const std::string& cid) { menu_->BindingWithFacebook(cid); });
    settingsHooks_.Install(settings.androidChannelSdk, [] {
        return dynamic_cast<const sdk::BaseAndroidSDKManager*>(sdk::SDKController::SDKManager().get()) != nullptr;
    });
    UseDesktopForPanels(world_, settingsHooks_);
    // Screenshots go to this client's data folder (this desktop is none of the table's platforms).
    settingsHooks_.Install(ui::ScreenshotTool::fallbackFolder, (dataDir_ / "Screenshots").string());
    hooks_.quitApplication = [this] { world_.Quit(); };
    hooks_.bindingSucceeded = [] {
        ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::EmailRegisterNotification);
        if (ui::SettingNotification::Instance) ui::SettingNotification::Instance->BindingSuccess();
    };
    // The hero window's power-up and unlock go through the lobby front end, which applies the
    // replies to the account.
    ui::CharacterWindowServices heroWindow;
    heroWindow.powerUpRole = [this](int index) { menu_->PowerUpRole(index); };
    heroWindow.unlockRole = [this](int index) { menu_->UnlockRole(index); };
    // Its tabs' analytics (power-ups, talent points and talent levels) go to the beacons.
    heroWindow.logEvent = [this](int event, const std::vector<std::string>& values) {
        beacons_.LogEventToServer(event, nullptr, values);
    };
    ui::SetCharacterWindowServices(std::move(heroWindow));
    // A transferred test-server account is gone: the session ends for the login scene.
    heroWindowHooks_.Install(ui::NewTransferNotification::disconnect, [this] { menu_->Disconnect(); });
    // An advert stops the music; the gift pack plays the scene's own again.
    heroWindowHooks_.Install(ui::BenefitSubPanel::sceneBgm, [] {
        return match::ProcessManager::Instance ? match::ProcessManager::Instance->GetServices().SceneData("BGM") : std::string();
    });
    heroWindowHooks_.Install(ui::DiamondToTalentExperienceNotification::services, decltype(ui::DiamondToTalentExperienceNotification::services){});
    heroWindowHooks_.Install(ui::TalentNotification::services, decltype(ui::TalentNotification::services){});
    heroWindowHooks_.Install(ui::NewPetsUpgradeNotification::services, decltype(ui::NewPetsUpgradeNotification::services){});
    heroWindowHooks_.Install(ui::NewPetsLevelUpNotification::services, decltype(ui::NewPetsLevelUpNotification::services){});
    heroWindowHooks_.Install(ui::NewPetsGemEquipNotification::services, decltype(ui::NewPetsGemEquipNotification::services){});
    heroWindowHooks_.Install(ui::NewPetsNotification::services, decltype(ui::NewPetsNotification::services){});
    heroWindowHooks_.Install(ui::NewStoreNotification::services, decltype(ui::NewStoreNotification::services){});
    heroWindowHooks_.Install(ui::NewForgingNotification::services, decltype(ui::NewForgingNotification::services){});
    heroWindowHooks_.Install(ui::NewForgingPotionNotification::services, decltype(ui::NewForgingPotionNotification::services){});
    heroWindowHooks_.Install(ui::NewPetSigilExtractNotification::services, decltype(ui::NewPetSigilExtractNotification::services){});
    heroWindowHooks_.Install(ui::cards::SummonCardNotification::services, decltype(ui::cards::SummonCardNotification::services){});
    // The talent exchange, the pet rank-up and the sigil extraction report to the analytics beacons.
    ui::DiamondToTalentExperienceNotification::services.purchaseItem = [this](int diamonds, const std::string& role) {
        beacons_.PurchaseItem(diamonds, 1, session::LogManager::PurchaseAndUseItem::ChangeTalentExp_, role);
    };
    ui::TalentNotification::services.purchaseItem = [this](int diamonds, const std::string& role) {
        beacons_.PurchaseItem(diamonds, 1, session::LogManager::PurchaseAndUseItem::ResetTalent_, role);
    };
    ui::NewPetsUpgradeNotification::services.logEvent = [this](int event, const std::vector<std::string>& values) {
        beacons_.LogEventToServer(event, nullptr, values);
    };
    ui::NewPetsLevelUpNotification::services.logEvent = ui::NewPetsUpgradeNotification::services.logEvent;
    ui::NewPetsGemEquipNotification::services.logEvent = ui::NewPetsUpgradeNotification::services.logEvent;
    // The store, smithy and alchemist report to the same beacons.
    auto toBeacons = [this](int event, const std::vector<std::string>& values) { beacons_.LogEventToServer(event, nullptr, values); };
    ui::NewStoreNotification::services.logEvent = toBeacons;
    ui::NewForgingNotification::services.logEvent = toBeacons;
    ui::NewForgingPotionNotification::services.logEvent = toBeacons;
    ui::cards::SummonCardNotification::services.logEvent = toBeacons;
    ui::NewStoreNotification::services.logByMaterialType = [this](const std::vector<int32_t>& types, const std::vector<int32_t>& nums,
                                                                  const std::vector<int>& logTypes) {
        beacons_.LogByMaterialType(types, nums, logTypes);
    };
    const auto playEffect = [](const std::string& sound) { core::AudioClipManager::PlayEffectSound(sound, false); };
    ui::NewForgingNotification::services.playSound = playEffect;
    ui::NewForgingPotionNotification::services.playSound = playEffect;
    ui::NewPetSigilExtractNotification::services.logEvent = ui::NewPetsUpgradeNotification::services.logEvent;
    UseLobbyForHeroPanels();
    heroWindowHooks_.Installed([] {
        ui::SetCharacterWindowServices({});
        ui::SetPresetServices({});
    });
}

void ClientSession::InstallRoomServices() {
    // Every client goes from the login through the lobby screen. The bot presses its way: the
    // room it opens (or joins by its code) is named the run's room. A person at the window
    // (neither --bot nor --guest-login) presses and types there with mouse and keyboard: a room
    // it opens gets a code of its own (shown in its join popup), and every room it opens or joins
    // from the lobby is the run's.
    menu_->newRoomName = [this] { return driver_->PlaysTheNamedRoom() ? options_.room : std::string(); };
    menu_->baseRoomOptions = [this](const std::string& roomName, int gameType, int difficulty, const std::string& gameConfig) {
        room::RoomOptions roomOptions;
        room::Hashtable& p = roomOptions.CustomRoomProperties;
        p.Set(std::string("MatchingTime"), std::int32_t{-1});
        p.Set(std::string("GameType"), static_cast<std::int32_t>(gameType));
        p.Set(std::string("Difficulty"), static_cast<std::int32_t>(difficulty));
        // A joiner checks the mode's entry by it (the puppet city's and phantom theatre's price).
        p.Set(std::string("GameConfig"), gameConfig);
        p.Set(std::string("CurSkyBattleMobseNum"), std::int32_t{0});
        // The training ground's room opens in its own scene, whatever scene it is made from.
        const auto trainingScene = [&p](int type, int diff) {
            if (match::RoomCustomDataManager::IsTrainingRoom(type, diff)) {
                p.Set(std::string("sceneName"), std::string(match::RoomCustomDataManager::kTrainingScene));
            }
        };
        if (roomName != run_->targetRoom) {
            trainingScene(gameType, difficulty);
            if (!driver_->PlaysTheNamedRoom() || roomName == options_.room) {
                // The run's own room, opened in the lobby: its players gather there by its code
                // and its master asks for the match with every member's user id.
                roomOptions.MaxPlayers = static_cast<std::uint8_t>(options_.players);
                roomOptions.PublishUserId = true;
                return roomOptions;
            }
            // The waiting room of this client alone, gone once it moves to the matched room.
            roomOptions.MaxPlayers = 1;
            return roomOptions;
        }
        // The matched room keeps the mode it was matched for (the front-end names no mode here).
        p.Set(std::string("GameType"), static_cast<std::int32_t>(matchedGameType_));
        p.Set(std::string("Difficulty"), static_cast<std::int32_t>(matchedDifficulty_));
        trainingScene(matchedGameType_, matchedDifficulty_);
        roomOptions.MaxPlayers = static_cast<std::uint8_t>(options_.players);
        // The members' user ids go into each member's replay header.
        roomOptions.PublishUserId = true;
        roomOptions.PlayerTtl = options_.playerTtlMs;
        roomOptions.EmptyRoomTtl = 10000;
        p.Set(std::string("isReadyAll"), std::int32_t{0});
        p.Set(std::string("isSend"), false);
        p.Set(std::string("startTime"), std::int64_t{0});
        // Each room grows its own map from its first seed; a person's room without a seed or a
        // run name given takes the seed of its own code.
        const std::uint32_t seed = options_.seed != 0 || !options_.room.empty() ? seed_ : SeedOfRoom(roomName);
        SetRoomSeeds(p, seed);
        p.Set(std::string("stepDeltaTime"), std::int32_t{20});
        p.Set(std::string("playTime"), std::int32_t{0});
        p.Set(std::string("SyncedDataSceneName"), run_->levels.front() + "-" + std::to_string(seed));
        p.Set(std::string(match::keys::BigMapName), std::string(kRunMapName));
        // An adventure room names its map: the clients walk it before every level.
        if (options_.adventure) p.Set(std::string(match::keys::BigMapName), std::string(kAdventureMapName));
        // Every member's room data names the room (its replay records are kept under it).
        p.Set(std::string(match::keys::RoomName), roomName);
        return roomOptions;
    };
    // The room this run was settled in when this client played it before (empty: not played).
    settledRoom_ = SettledRun(dataDir_, options_.room);
    lastRoom_ = core::PlayerPrefsManager::GetPlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, "");
    checked_ = lastRoom_.empty();
    menu_->raise = [this](const std::string& event, bool isIn) {
        if (event != "MainTutorialMenuEventOnReconnectRoomMsgBack") return;
        checked_ = true;
        if (isIn) run_->targetRoom = lastRoom_;  // the confirm popup rejoins it at once
    };
    // Heard before the lobby front-end's own listener, which moves into the room at once.
    net_.protocolMap.AddListener<net::S2C_Match, MatchFound>(&matchFound_, &MatchFound::On);
    matchFoundListening_ = true;
}

}  // namespace app

namespace app {

void ClientSession::OpenNameDialog(std::function<void(const std::string&, const std::string&)> confirm, std::function<void()> cancel) {
    if (!world_.GetScene(kNameScene)) {
        nameDialogBack_ = world_.ActiveScene().Name();
        const engine::World::SceneSource source = world_.GetSceneSource();
        world_.SetSceneSource([source](std::string_view name) -> std::optional<std::string> {
            if (name == kNameScene) return std::string(R"({"objects": []})");
            return source ? source(name) : std::nullopt;
        });
        try {
            world_.SetActiveScene(world_.LoadScene(kNameScene, engine::LoadMode::Additive));
        } catch (const std::exception& e) {
            Log(std::string("the name dialog's scene: ") + e.what());
        }
        world_.SetSceneSource(source);
    }
    ui::Popups::ShowNameInputFieldIntConfirmNotificaition(hooks_.Translate("设置名字"), std::move(confirm), std::move(cancel),
                                                         engine::InputField::ContentType::Standard, true, false, true, std::nullopt);
    nameDialogOpen_ = true;
    if (view_) view_->OnScreen(world_, "name");
}

void ClientSession::PlayNameSettingGuide(std::function<void()> enter) {
    engine::Popup* dialog = ui::UINotificationUtil::Cached(ui::UINotificationUtil::NameInputFieldConfirmNotification);
    if (dialog == nullptr || !dialog->IsVisible()) {
        CloseNameDialog();
        enter();
        return;
    }
    // The closing scene types the name, has the guide character comment on it (a tap on each
    // line) and then enters the game.
    ui::InputFieldNotification::EnterNewScene() = [this, enter = std::move(enter)] {
        CloseNameDialog();
        enter();
    };
    ui::UINotificationUtil::PanelOf<ui::InputFieldNotification>(ui::UINotificationUtil::NameInputFieldConfirmNotification)
        .PlayNameSettingGuide();
}

void ClientSession::CloseNameDialog() {
    nameDialogOpen_ = false;
    ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::NameInputFieldConfirmNotification);
    if (!world_.GetScene(kNameScene)) return;
    if (engine::Scene* back = nameDialogBack_.empty() ? nullptr : world_.GetScene(nameDialogBack_)) world_.SetActiveScene(*back);
    world_.UnloadScene(kNameScene);
}

}  // namespace app
