// Every popup template of the catalogue, opened as the client opens it: from the shipped bundles,
// at the client's window size, with nothing registered but what the client registers at
// start-up. Each one binds its widgets (its panel's Awake) and goes again through the way a
// player closes it: its close button, else its confirm or cancel button, a click outside, or its
// timeout, after a step first where a player takes one; a popup with none of these is hidden by
// its path, as its callers do, or by its owner's own close where only that closes it. Rows marked
// unchecked open and bind only: what closes them is not at hand here (a level's or a map's own
// steps) or not a player, and each says why. A popup whose choice travels in the lockstep input
// opens in a match of one player that the catalogue runs, whose steps apply the press and close it.
// A popup whose template is a canvas of its own, not a popup of the cache (the anniversary reward
// reveal), opens there through its opener and is checked on that canvas.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sodium.h>

#include "LayoutCheck.h"
#include "ui/factors/DarkFactorNotification.h"
#include "battle/input/PcInputDevice.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "common/PumpUntil.h"
#include "server/devserver/Clock.h"
#include "server/devserver/DefaultGameServerHook.h"
#include "server/devserver/DevServer.h"
#include "ui/settings/Settings.h"
#include "app/ClientPanels.h"
#include "app/MatchClient.h"
#include "config/ConfigHelper.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/LongBigMapConfig.h"
#include "core/timers/VessaTimerManager.h"
#include "config/tables/OpenTreasureItemConfig.h"
#include "config/tables/PropertyConfig.h"
#include "core/text/UtilsText.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/log/Logger.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Popup.h"
#include "platform/room/NuvonNetwork.h"
#include "player/rules/RoleRecords.h"
#include "startup/boot/GameStart.h"
#include "ui/common/Popups.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/cards/DeckOrderEditor.h"
#include "ui/cards/RunMagicBox.h"
#include "ui/cards/Summon.h"
#include "ui/common/GatedPopups.h"
#include "ui/common/UIUtils.h"
#include "ui/run/CardTipsNotification.h"
#include "ui/framework/DesignSize.h"
#include "ui/guide/InputDialogs.h"
#include "ui/hero/ArkEffect.h"
#include "ui/hero/LoadoutPresets.h"
#include "ui/hero/SkinWindow.h"
#include "ui/login/AuthenticationNotification.h"
#include "ui/login/UILogin.h"
#include "ui/modes/DeepDarkPanels.h"
#include "ui/modes/LongMapAnimator.h"
#include "ui/modes/LongMapPlayback.h"
#include "ui/modes/NewLongMapAnimator.h"
#include "ui/modes/StartPanels.h"
#include "ui/modes/TowerPanels.h"
#include "ui/store/StorePanel.h"
#include "platform/window/Png.h"
#include "platform/window/Screenshot.h"
#include "platform/ui/Fonts.h"
#include "ui/framework/PopupCatalogue.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "platform/ui/Selectable.h"
#include "ui/framework/UIRoot.h"
#include "ui/framework/UINotificationUtil.h"
#include "core/DevBuild.h"

namespace app::catalogue {
namespace {

using ui::UINotificationUtil;

enum class Close {
    Button,   // the widget at `widget` is clicked
    Outside,  // a click on the screen's corner, outside the popup's frame
    Timeout,  // the popup (or its shown item at `widget`) goes by itself within `seconds`
    ByPath,   // no control of its own: its callers hide it by its path
    ByOwner,  // no control of its own: its owner's close (`close`) hides it
    Unchecked,  // opens and binds, but nothing here can close it (`widget` tells why)
};

struct Row {
    const std::string& path;
    Close how;
    std::string_view widget = {};
    float seconds = 0.0f;
    // The opener with its arguments; none: the catalogue's own opener without arguments, else
    // the template made as every opener's first step.
    std::function<void()> open = {};
    // What a player does first, once it has settled (given the fixture's frames to wait with).
    std::function<void(const std::function<void(float)>& wait)> first = {};
    // The popup whose widget closes it, when not its own.
    const std::string* widgetOn = nullptr;
    // The owner's close of a ByOwner row.
    std::function<void()> close = {};
    // Opened in a running match, whose steps apply the player's press (in `seconds` after it).
    bool inMatch = false;
    // Shown on a canvas of its own, not through the popup cache: that canvas's object while it is
    // shown (null once hidden). Its widgets are below it; it hides by its close alone.
    std::function<engine::GameObject*()> canvas = {};
};

// The object a row's popup shows on (its cached popup's, or its own canvas), or null.
engine::GameObject* ShownOn(const Row& row) {
    if (row.canvas) return row.canvas();
    engine::Popup* popup = UINotificationUtil::Cached(row.path);
    return popup != nullptr ? &popup->GetGameObject() : nullptr;
}

bool IsShown(const Row& row) {
    if (row.canvas) {
        engine::GameObject* canvas = row.canvas();
        return canvas != nullptr && canvas->ActiveInHierarchy();
    }
    engine::Popup* popup = UINotificationUtil::Cached(row.path);
    return popup != nullptr && popup->IsVisible();
}

// What a test does to put away a popup it leaves shown.
void PutAway(const Row& row) {
    if (!row.canvas) {
        UINotificationUtil::HideNotification(row.path);
    } else if (engine::GameObject* canvas = row.canvas()) {
        canvas->SetActive(false);
    }
}

Row InAMatch(Row row, float seconds) {
    row.inMatch = true;
    row.seconds = seconds;
    return row;
}

// A match of one player in the catalogue's world, started on a relay that plays the room server:
// the popups whose choices travel in the input record see them applied by its steps.
class OnePlayerMatch {
public:
    explicit OnePlayerMatch(sim::test::TestWorld& world) : world_(world) {
        sim::TandemManager::IsNewServer = true;
        room_.players = {{1, "一号", true}};
        room_.syncedScene = relay_.sceneName;
        engine::Scene& scene = world.AddScene("CatalogueMatch");
        object_ = &world.World().CreateObject("CatalogueMatchManager", scene);
        manager_ = &object_->AddComponent<sim::MyTandemManager>();
        manager_->services.room = &room_;
        manager_->services.makeRoomCommunicator = [this] { return relay_.Connect(1); };
        manager_->services.getInstantiatePlayerObject = [&world, &scene](sim::TDPlayer&) {
            engine::GameObject& o = world.World().CreateObject("CataloguePlayer", scene);
            o.AddComponent<sim::TDTransform2D>();
            o.AddComponent<sim::TDCircleCollider2D>();
            o.AddComponent<sim::TDRigidBody2D>()._isKinematic = true;
            return &o;
        };
    }
    ~OnePlayerMatch() {
        if (manager_->Lockstep()) manager_->Lockstep()->WaitPhysics();
        world_.World().Destroy(*object_);
        world_.Frame();
        sim::TandemManager::IsNewServer = false;
    }
    OnePlayerMatch(const OnePlayerMatch&) = delete;
    OnePlayerMatch& operator=(const OnePlayerMatch&) = delete;

    // Frames until its lockstep runs (the start's retries go by real time).
    bool Start() {
        const auto running = [this] { return manager_->Lockstep() && manager_->Lockstep()->State() == sim::SimulationState::RUNNING; };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int i = 0; !running() && (i < 50 || std::chrono::steady_clock::now() < deadline); ++i) {
            if (manager_->Lockstep()) manager_->Lockstep()->WaitPhysics();
            world_.Frame();
            relay_.Flush();
        }
        manager_->Activate();
        return running();
    }
    // The server ticks of `seconds` of simulated time, each record relayed and stepped.
    void Step(float seconds) {
        manager_->Activate();
        const int ticks = std::max(1, static_cast<int>(std::lround(seconds / sim::TandemManager::DeltaTimeF())));
        for (int i = 0; i < ticks; ++i) {
            manager_->NewSend();
            relay_.ServerTick();
            relay_.Flush();
            manager_->Activate();
            while (manager_->Lockstep()->NewUpdate(true)) {
            }
            relay_.Flush();
        }
    }
    battle::PcInputDevice device;

private:
    sim::test::TestWorld& world_;
    sim::test::FakeRoom room_;
    sim::test::TestRelay relay_{{1}};
    engine::GameObject* object_ = nullptr;
    sim::MyTandemManager* manager_ = nullptr;
};

Row With(Row row, std::function<void()> open) {
    row.open = std::move(open);
    return row;
}

Row First(Row row, std::function<void(const std::function<void(float)>& wait)> first) {
    row.first = std::move(first);
    return row;
}

Row On(Row row, const std::string& popup) {
    row.widgetOn = &popup;
    return row;
}

Row OnItsCanvas(Row row, std::function<engine::GameObject*()> canvas) {
    row.canvas = std::move(canvas);
    return row;
}

Row ByButton(const std::string& path, std::string_view widget) { return {path, Close::Button, widget}; }
Row ByOutside(const std::string& path) { return {path, Close::Outside}; }
Row ByTimeout(const std::string& path, float seconds, std::string_view item = {}) { return {path, Close::Timeout, item, seconds}; }
Row ByItsPath(const std::string& path) { return {path, Close::ByPath}; }
Row ByItsOwner(const std::string& path, std::function<void()> close) {
    Row row{path, Close::ByOwner};
    row.close = std::move(close);
    return row;
}
Row Unchecked(const std::string& path, std::string_view why) { return {path, Close::Unchecked, why}; }

using U = UINotificationUtil;

void HideList(const std::vector<int>&) { UINotificationUtil::HideNotification(U::BaseSelectListNotificationPath); }

// A widget for the tips to point at, on a window-sized canvas of its own.
engine::GameObject& TipsTarget() {
    engine::World& world = engine::World::Current();
    if (engine::GameObject* target = world.Find("TipsTarget")) return *target;
    engine::GameObject& canvasObject = world.CreateObject("TipsTargetCanvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    ui::UseDesignSize(canvasObject);
    engine::GameObject& target = world.CreateObject("TipsTarget");
    target.SetParent(&canvasObject, false);
    target.AddComponent<engine::RectTransform>().sizeDelta = {80, 40};
    canvas.RebuildLayout();
    return target;
}

// The first hero's record in its base look.
player::RolePtr FirstRole() {
    auto role = std::make_shared<player::MyRoleData>();
    role->role = std::string("BloodMage");
    return role;
}

// One reward of the treasure table, without the chest's animation.
void ShowOneTreasureReward() {
    for (const auto& row : config::OpenTreasureItemConfig::Current().rowList()) {
        if (row->Type == 0) {
            ui::Popups::ShowOpenTreasureNotification(nullptr, {row}, true, 0);
            return;
        }
    }
}

// The first boss that has its picture for the intro.
ui::BossRow FirstBoss() {
    for (const auto& row : config::PropertyConfig::Current().rowList()) {
        if (!row->BossVSSpritePath.empty()) return row;
    }
    return nullptr;
}

// The store on its first shop with the game server's list: a card, a material and a currency.
void ShowStoreWithGoods() {
    ui::ShowNewStoreNotification("");
    auto* store = ui::UIPanelManager::GetPanel<ui::NewStoreNotification>();
    if (store == nullptr || !store->shopRow()) return;
    net::S2C_ShopList reply;
    reply.rtCode = 2001;
    reply.outsideShopConfig = store->shopRow()->ID;
    reply.refreshTimeNumLeft = 1;
    reply.curServerTime = 0;
    reply.nextRefreshTime = 3600 * 1000;
    auto record = [](int type, std::string config, int num, int costType, int costNum) {
        auto d = std::make_shared<net::ShopData>();
        d->type = type;
        d->config = std::move(config);
        d->num = num;
        d->costType = costType;
        d->costNum = costNum;
        return d;
    };
    reply.shopDataArray = std::vector<std::shared_ptr<net::ShopData>>{record(7, "Fire_Card1", 1, 4, 100), record(2, "", 20, 4, 50), record(101, "", 5, 0, 0)};
    store->OnShopListCallBack(reply);
}

// The lobby list over the lobbies that a room server of this process reported to a client that
// logged in and joined its lobby.
void ShowTheLobbiesOfARoomServer() {
    ASSERT_GE(sodium_init(), 0);
    devserver::ServerSettings settings;
    settings.port = 0;  // a free one: the test programs run side by side
    devserver::ManualClock clock;
    devserver::DefaultGameServerHook hook;
    devserver::DevServer server(settings, hook, clock);
    ASSERT_TRUE(server.Start());
    auto client = std::make_shared<room::NetworkingPeer>();
    client->settings.HostType = room::HostingOption::SelfHosted;
    client->settings.ServerAddress = "127.0.0.1";
    client->settings.ServerPort = server.port();
    client->settings.AppID = settings.appId;
    client->AuthValues.authType = room::CustomAuthenticationType::EditorLogin;
    client->AuthValues.SetKeyValue("uid", "catalogue");
    client->AuthValues.RefreshAuthParameter();
    ASSERT_TRUE(client->ConnectUsingSettings("1.0"));
    ASSERT_TRUE(testcommon::PumpUntil(
        [&] {
            server.Service(1);
            client->Service();
        },
        [&] { return client->insideLobby(); }));
    ASSERT_FALSE(client->LobbyStatistics().empty());
    room::NuvonNetwork::SetClient(client);
    ui::Popups::ShowLobbyNotification([](int) {});
    room::NuvonNetwork::SetClient(nullptr);
    client->DisconnectFromServer();
}

OnePlayerMatch* g_match = nullptr;

// The anniversary reward reveal of a box of the shipped tables (diamonds and the first collectible
// card), opened as the cake lottery opens it: on its own canvas, with the cake's animation.
void ShowTheRewardRevealOfABox() {
    net::S2C_OpenBox box;
    box.rtCode = 2001;
    box.typeArray.emplace();
    box.configArray.emplace();
    box.numArray.emplace();
    const std::pair<int, std::string> items[] = {{0, ""}, {7, config::NewCardPackageConfig::Current().rowList().front()->ID}};
    for (const auto& [type, config] : items) {
        box.typeArray->push_back(type);
        box.configArray->push_back(config);
        box.numArray->push_back(type == 0 ? 100 : 1);
    }
    ui::ShowAnniversaryRewardAnimNotification(box, false);
}

engine::GameObject* TheRewardRevealsCanvas() {
    return engine::World::Current().Find(std::string(ui::AnniversaryRewardAnimNotification::kCanvasName) + "(Clone)");
}

// The contract of a room without factors, its skip pressed on the match's own input device.
void ShowTheContractInTheMatch() {
    ASSERT_NE(g_match, nullptr);
    UINotificationUtil::PanelOf<ui::NightPatrolContractNotification>(U::NightPatrolContractNotification).SetInputDevice(&g_match->device);
    ui::Popups::ShowNightPatrolContractNotification({}, {}, {});
}

// A long map's first route popup: the route is the shipped table's first row, and a stand-in
// lockstep clock, past the start's first ticks, runs the popup's close on real time (a match's
// clock runs it in the step), then leaves the route and the clock as they were.
template <class ShowType>
void ShowRouteBeginOnAStandInClock(sim::FP (*show)(ShowType)) {
    auto& room = match::RoomCustomDataManager::Instance();
    room.specialMapRow = config::LongBigMapConfig::Current().rowList().front()->ID;
    auto& clock = ui::longmap::Services();
    clock.ticks = [] { return 100; };
    clock.setSyncTimer = [](std::function<void()> work, sim::FP delay) {
        core::VessaTimerManager::Instance().SetTimer(
            [work = std::move(work)] {
                work();
                ui::longmap::Services() = {};
                match::RoomCustomDataManager::Instance().specialMapRow.reset();
            },
            delay.AsFloat(), 1, 0.0f);
    };
    show(ShowType::Begin);
}

// How each template of the catalogue closes. Every template of the catalogue has one row.
std::vector<Row> Rows() {
    return {
        // The lobbies a room server reported to a client in its lobby; the list keeps the names it
        // was opened with, so the client and the server go at once.
        With(ByButton(U::LobbyNotificationPath, "Background/Scroll View/Viewport/Content/Item(Clone)"), ShowTheLobbiesOfARoomServer),
        // The players of an offline room, its one player picked; the list keeps the names it was
        // opened with, so the room client goes back at once.
        With(ByButton(U::RoomSelectNotificationPath, "Background/Scroll View/Viewport/Content/Item(Clone)"),
             [] {
                 auto offline = std::make_shared<room::NetworkingPeer>();
                 offline->settings.HostType = room::HostingOption::OfflineMode;
                 room::NuvonNetwork::SetClient(offline);
                 if (offline->ConnectUsingSettings("1.0") && offline->JoinOrCreateRoom("solo", {}, nullptr, false)) {
                     ui::Popups::ShowRoomNotification([](int) {});
                 }
                 room::NuvonNetwork::SetClient(nullptr);
             }),
        ByItsPath(U::LabelNotificationPath),
        With(ByButton(U::BaseSelectListNotificationPath, "Background/CancelBtn"),
             [] { ui::Popups::ShowBaseSelectArrayNotification({"a", "b"}, {}, 1, HideList, HideList, HideList); }),
        With(ByButton(U::BaseNotificationPath, "Background/CloseBtn"), [] { ui::Popups::ShowWarningNotification("T", "M"); }),
        With(ByButton(U::BaseInputFieldConfirmNotificationPath, "Panel/CancelBtn"),
             [] {
                 ui::Popups::ShowBaseInputFieldIntConfirmNotificaition("T", [](const std::string&) {}, nullptr,
                                                                       engine::InputField::ContentType::Standard, false, true,
                                                                       false, std::nullopt);
             }),
        With(ByOutside(U::TipsNotificationPath),
             [] {
                 ui::Popups::ShowTips(TipsTarget(), "T", "words", ui::TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp,
                                      ui::TipsInit::Align::Middle, ui::TipsCloseType::ClickOutSideClose);
             }),
        // The toast's popup stays for the next toast; its line goes.
        With(ByTimeout(U::ToastNotificationPath, 5.0f, "Layout/Item(Clone)"), [] { ui::Popups::ShowToast("words"); }),
        // Not hideable from outside: its close goes on to the trophy panel.
        ByButton(U::CountNotificationPath, "UIE - Notification Container/Background/CloseBtn"),
        With(ByButton(U::BaseConfirmNotificationPath, "Background/CancelBtn"), [] { ui::Popups::ShowBaseConfirmNotification("T", "C", [] {}); }),
        ByButton(U::SettingNotificationPath, "Background/CloseBtn"),
        // A page of the recharge panel shown alone: it goes with its panel.
        ByItsPath(U::MonthCardNotification),
        ByButton(U::CommonRuleNotification, "Background/CloseBtn"),
        With(ByButton(U::NameInputFieldConfirmNotification, "Panel/CancelBtn"),
             [] {
                 ui::Popups::ShowNameInputFieldIntConfirmNotificaition("T", [](const std::string&, const std::string&) {}, nullptr,
                                                                       engine::InputField::ContentType::Standard, false, true,
                                                                       true, std::nullopt);
             }),
        ByButton(U::PrivacyAgreementNotification, "Background/CloseBtn"),
        ByButton(U::NewSettingNotification, "Background/CloseBtn"),
        // Its cancel only folds the canned phrases back into the history, and the map screen's chat
        // button opens and closes the history: nothing of its own hides the popup.
        ByItsPath(U::ChatNotification),
        ByTimeout(U::SceneBannerNotification, 6.0f),
        // The mode entries' enter goes on to the room's start countdown: no close of their own.
        ByItsPath(U::PuppetCityNotificaion),
        ByItsPath(U::PhantomTheaterNotificaion),
        ByButton(U::NewDeepDarkRewardNotification, "Background/CloseBtn"),
        ByButton(U::MailNotification, "Background/CloseBtn"),
        ByButton(U::FactorBackpackNotification, "Background/CloseBtn"),
        // An account past the prologue and its first hunter level: a new one's only way on is the
        // prologue, its close hidden.
        With(ByButton(U::ChooseGameTypeNotification, "Background/CloseBtn"),
             [] {
                 auto& data = ui::UIUtils::Account().mutableData();
                 const bool passed = std::exchange(data.isProloguesuccess, true);
                 const int level = std::exchange(data.hunterLevel, 2);
                 U::ShowChooseGameTypeNotification();
                 data.isProloguesuccess = passed;
                 data.hunterLevel = level;
             }),
        ByItsPath(U::ActiveSideNotificaion),
        ByButton(U::NewCardPackageNotification, "Background/CloseBtn"),
        ByButton(U::SummonCardNotification, "UIE - Notification Container/Background/Top/CloseBtn"),
        ByButton(U::NewCombinationDrawingNotification, "CloseBtn"),
        // With the pet records the login builds, one per pet row.
        With(ByButton(U::NewPetsNotification, "UIE - Notification Container/Background/Top/CloseBtn"),
             [] {
                 ui::UIUtils::Account().mutableData().petDataArray = player::MyPetData::GetPetDataArray({});
                 U::ShowNewPetsNotification();
             }),
        ByButton(U::NewPetSigilExtractNotification, "Background/CloseBtn"),
        ByButton(U::NewPetsSigilCraftNotification, "Background/CloseBtn"),
        ByButton(U::NewPetSigilCollectionNotification, "Background/CloseBtn"),
        ByButton(U::NewShortcutApplicationNotification, "Background/CloseBtn"),
        ByButton(U::HuntingNotification, "Background/CloseBtn"),
        ByButton(U::DailySignNotification, "Background/CloseBtn"),
        ByButton(U::ExchangeNotification, "Background/CloseBtn"),
        ByButton(U::GoodAppraiseInfoNotification, "Background/ThinkBtn"),
        ByButton(U::NewAnniversaryNotification, "Background/CloseBtn"),
        ByButton(U::AnniversaryRewardNotification, "Background/CloseBtn"),
        ByButton(U::NewWarTokenNotification, "Background/CloseBtn"),
        ByButton(U::NewForgingPotionNotification, "PotionPanel/CloseBtn"),
        ByButton(U::NewForgingNotification, "ForgingPanel/CloseBtn"),
        ByButton(U::NewTransferNotification, "Background/CloseBtn"),
        ByButton(U::NewFirstRechargeLoginPushNotification, "Background/CloseBtn"),
        ByButton(U::NewRebateNotification, "Background/CloseBtn"),
        ByButton(U::PlayerLevelNotification, "Background/CloseBtn"),
        ByButton(U::TrophyNotification, "Background/BackBtn"),
        ByButton(U::SkipBootNotification, "Background/EnterBtn"),
        // Its close button has no effect: the screen that opened it closes it when loading ends.
        ByItsOwner(U::NewLoadingUINotification,
                   [] { UINotificationUtil::PanelOf<ui::NewLoadingUINotification>(U::NewLoadingUINotification).CloseLoadingPage(); }),
        ByButton(U::NewRenameNotification, "Background/CloseBtn"),
        ByButton(U::NewHeadIconInfoNotification, "Background/CloseBtn"),
        ByButton(U::NewMemoirsNotification, "Background/CloseBtn"),
        ByButton(U::EmailLoginNotification, "Background/CloseBtn"),
        // No close of its own: the HUD hides it when the character is reborn.
        ByItsPath(U::ReviveNotification),
        ByButton(U::TowerRewardNotification, "Background/CloseBtn"),
        ByButton(U::AddFriendNotification, "Background/CloseBtn"),
        // Not hideable from outside: its close goes on to the trophy panel.
        ByButton(U::EarnNotification, "CloseBtn"),
        ByButton(U::ChooseBigMapNotification, "Background/CancelBtn"),
        ByButton(U::DollMachineNotification, "Background/CloseBtn"),
        ByButton(U::SelectPlayerHeadNotification, "Background/UseHeadBtn"),
        ByButton(U::EditorRoomNotification, "Background/CloseBtn"),
        ByItsPath(U::BlackNotification),
        ByButton(U::GuideNotification, "UIE - Notification Container/PassBtn"),
        ByButton(U::NewCharacterNotification, "Background/CloseBtn"),
        // With the server's list of the first shop, so that its goods cells are laid out.
        With(ByButton(U::NewStoreNotification, "UIE - Notification Container/Background/Top/CloseBtn"), ShowStoreWithGoods),
        ByButton(U::EmailRegisterNotification, "Background/CloseBtn"),
        With(ByButton(U::TowerNotification, "Background/Top/CloseBtn"), [] { ui::Popups::ShowTowerNotification(true); }),
        ByButton(U::TalentNotification, "Background/CloseBtn"),
        ByButton(U::DiamondToTalentExperienceNotification, "Background/CloseBtn"),
        ByButton(U::DailyTaskNotification, "Background/CloseBtn"),
        With(ByButton(U::MultiButtonNotification, "Background/CancelBtn"), [] { ui::Popups::ShowMultiButtonNotification("T", "C", [](int) {}, 2); }),
        ByButton(U::AchievementDetailNotification, "Background/CloseBtn"),
        // One reward of the table: its next button, on the last reward, closes it.
        With(ByButton(U::OpenTreasureNotification, "Item/NextBtn"), ShowOneTreasureReward),
        With(ByOutside(U::CardTipsNotification),
             [] {
                 ui::run::ShowCardTipsNotification(TipsTarget(), config::CardConfig::Current().rowList().front(),
                                                   ui::TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp, ui::TipsInit::Align::Middle);
             }),
        // The level-end choice peers test (tests/ui/run/CardRewardPeersTest.cpp) closes it in a level.
        Unchecked(U::CardRewardNotification, "goes once a level's triggers apply the choice sent in the input; the catalogue's match has no level"),
        // Opened on its own canvas template, as the cake lottery opens it; no popup of the cache.
        OnItsCanvas(With(ByButton(U::AnniversaryRewardAnimNotification, "AnniversaryRewardAnimNotification/CloseBtn"), ShowTheRewardRevealOfABox),
                    TheRewardRevealsCanvas),
        // The map phase's run of two (tests/app/BigMapPhaseTest.cpp) pulls and closes them on a map.
        Unchecked(U::CardPackageRandomNotification, "the adventure map's step applies the lever's pull and closes the reels; the catalogue's match has no map"),
        With(ByTimeout(U::LongMapAnimatorNotificaion, 5.0f), [] { ShowRouteBeginOnAStandInClock(&ui::Popups::ShowLongMapAnimatorNotificaion); }),
        ByItsPath(U::LongMapEnterNotificaion),
        // Leaving the player to the computer only hides it.
        With(ByButton(U::KickOutNotification, "Background/ComputerBtn"), [] { ui::Popups::ShowKickOutNotificaiton(1, nullptr, nullptr, "P"); }),
        ByButton(U::NewCardBoxNotification, "Panel/CloseBtn"),
        ByButton(U::CardcombinationNotification, "CloseBtn"),
        ByButton(U::SummonrewardNotification, "CloseBtn"),
        // The guide's reveal of the starter cards: its confirm shows once the intro has played.
        First(With(ByButton(U::SummonCardpoolNotification, "DrawLayout/DrawConfirm"),
                   [] { ui::cards::ShowSummonCardpoolNotification2({"Fire_Card1", "Ice_Card1"}); }),
              [](const auto& wait) { wait(2.0f); }),
        ByButton(U::FactorNotification, "CloseBtn"),
        ByButton(U::FactorSeeMoreNotification, "BlankBg"),
        ByButton(U::DarkFactorNotification, "CloseBtn"),
        ByButton(U::NewStoreItemInfoNotification, "Background/CloseBtn"),
        // The one player's skip travels in his input record; the step that applies it ends the
        // contract two seconds on.
        InAMatch(With(ByButton(U::NightPatrolContractNotification, "SkipBtn"), ShowTheContractInTheMatch), 3.0f),
        With(ByButton(U::NewCardMagicBoxNotification, "CloseBtn"), [] { ui::cards::ShowNewCardMagicBoxNotification(1); }),
        ByButton(U::PromotionNotification, "Background/CloseBtn"),
        ByButton(U::ViewTreasureChestNotification, "Background/CloseBtn"),
        ByButton(U::NewBackPackNotification, "CloseBtn"),
        ByButton(U::HuntingInfoNotification, "Background/CloseBtn"),
        ByButton(U::NewCardActiveNotification, "CloseBtn"),
        ByButton(U::JoinRoomNotification, "Background/CloseBtn"),
        ByButton(U::NewCharacterInfoNotification, "CloseBtn"),
        ByButton(U::AnnouncementNotification, "Background/CloseBtn"),
        ByButton(U::GoodAppraiseNotification, "Background/CancelBtn"),
        // No close control of its own (the popup package's back control hides it).
        With(ByItsPath(U::NewArkEffectNotification), [] { ui::ShowNewArkEffectNotification(FirstRole()); }),
        ByButton(U::NewWarTokenBuyLevelNotification, "Background/CloseBtn"),
        ByButton(U::NewWarTokenAdvancedNotification, "Background/CloseBtn"),
        ByButton(U::GuideIntroduceNotification, "Group/CloseBtn"),
        ByButton(U::NewRechargeNotification, "Background/CloseBtn"),
        ByButton(U::NewTransferCardBoxNotification, "Background/CloseBtn"),
        With(ByTimeout(U::NewLongMapAnimatorNotificaion, 5.0f), [] { ShowRouteBeginOnAStandInClock(&ui::Popups::ShowNewLongMapAnimatorNotificaion); }),
        With(ByButton(U::NewCardPackageEditorSortNotification, "CloseBtn"),
             [] { ui::cards::ShowNewCardPackageEditorSortNotification({"Fire_Card1", "Fire_Card2"}, "T", "C", true); }),
        ByButton(U::NewGiftPackInfoNotification, "Background/CloseBtn"),
        ByButton(U::NewGiftPackNotification, "Background/CloseBtn"),
        ByButton(U::NewGiftPackLoginPushNotification, "Background/CloseBtn"),
        With(ByButton(U::HuntingActivityNotification, "Background/CloseBtn"), [] { ui::ShowHuntingActivityNotification(0, 0); }),
        With(ByButton(U::NewDeepDarkNotification, "Background/Top/CloseBtn"), [] { ui::Popups::ShowNewDeepDarkNotification(true); }),
        ByButton(U::NewDeepDarkLoadNotification, "Background/CloseBtn"),
        ByButton(U::NewPetsUpgradeNotification, "Background/CloseBtn"),
        ByButton(U::NewPetsLevelUpNotification, "Background/CloseBtn"),
        ByButton(U::NewPetsGemEquipNotification, "Background/CloseBtn"),
        ByButton(U::NewCardActivationNotification, "CloseBtn"),
        ByButton(U::NewBigMapNotification, "Top/CloseBtn"),
        ByItsPath(U::NewBigMapEnterNotification),
        // An empty slot; saving with no hero chosen closes it without a request.
        With(ByButton(U::NewShortcutApplicationInfoNotification, "Background/SaveBtn"),
             [] { ui::ShowNewShortcutApplicationInfoNotification(nullptr, 0); }),
        // A start that never comes: the countdown gives up and goes.
        With(ByTimeout(U::RoomStartCountNotification, 6.0f), [] { U::ShowRoomStartCountNotification(nullptr, false); }),
        // The boss intro stays its time and goes.
        With(ByTimeout(U::VSNotification, 4.0f), [] { ui::Popups::ShowVSNotification(FirstBoss(), true); }),
        // Its cancel asks first, and the guest-mode reminder's cancel closes the form. The reminder
        // is a kept popup made before the form (by the confirm's row above, or in the lobby): shown
        // again, it comes over the modal form, where a press reaches it.
        First(On(With(ByButton(U::AuthenticationNotification, "Background/CancelBtn"),
                      [] { ui::Popups::ShowAuthenticationNotification([] {}, [] {}); }),
                 U::BaseConfirmNotificationPath),
              [](const auto&) { ui::UIDriver::ForPopup(U::AuthenticationNotification).Click("Background/CancelBtn"); }),
        ByButton(U::AchievementNotification, "UIE - Notification Container/Background/Top/CloseBtn"),
        ByButton(U::CardMagicBoxNotification, "Background/CloseBtn"),
        // The run's shop hides them when the player leaves the shop.
        ByItsPath(U::ShopSelectNotification),
        ByItsPath(U::ShopConfirmNotification),
        // On the second hero: each hero's page reads its base look.
        With(ByButton(U::CharacterNotification, "UIE - Notification Container/CloseBtn"),
             [] {
                 if (auto* window = dynamic_cast<ui::CharacterNotification*>(U::ShowCharacterNotification())) window->ShowCharacter(1);
             }),
    };
}

// The catalogue's own openers of the templates that take no arguments; the others are made
// without their panel's Show, as the first step of every opener.
const std::map<std::string, void (*)()>& NoArgumentOpeners() {
    static const std::map<std::string, void (*)()> openers = [] {
        std::map<std::string, void (*)()> m;
#define CATALOGUE_OPENER(opener, constant, ...) m.emplace(U::constant, &U::opener);
        UI_POPUP_SHOW_PANEL(CATALOGUE_OPENER)
        UI_POPUP_SHOW_ONLY(CATALOGUE_OPENER)
#undef CATALOGUE_OPENER
        return m;
    }();
    return openers;
}

std::vector<std::string> CatalogueTemplates() {
    std::vector<std::string> paths;
#define CATALOGUE_PATH(constant, file, cache) paths.push_back(U::constant);
    UI_POPUP_TEMPLATES(CATALOGUE_PATH)
#undef CATALOGUE_PATH
    return paths;
}

class PopupCatalogue : public ui::test::BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        std::string tables;
        ASSERT_TRUE(LoadClientTables(tables));
        RegisterClientPanels();
        world.AddScene("Lobby");
        LoadScene("Lobby");
    }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            if (match) match->Step(0.1f);
            engine::TweenManager::Default().Update(0.1f);
            world.Frame(0.1f);
        }
    }
    // The running match of a row that opens in one (none for the others).
    std::unique_ptr<OnePlayerMatch> match;
    // Starts the match a row opens in; the guard ends it with the row.
    struct MatchGuard {
        PopupCatalogue& fixture;
        ~MatchGuard() {
            g_match = nullptr;
            fixture.match.reset();
        }
    };
    [[nodiscard]] MatchGuard MatchFor(const Row& row) {
        if (row.inMatch) {
            match = std::make_unique<OnePlayerMatch>(world);
            EXPECT_TRUE(match->Start()) << "the match did not start";
            g_match = match.get();
        }
        return MatchGuard{*this};
    }
};

TEST_F(PopupCatalogue, EveryTemplateHasOneRow) {
    std::set<std::string> rows;
    for (const Row& row : Rows()) EXPECT_TRUE(rows.insert(row.path).second) << row.path << " has two rows";
    for (const std::string& path : CatalogueTemplates()) EXPECT_TRUE(rows.contains(path)) << path << " has no row";
    EXPECT_EQ(rows.size(), CatalogueTemplates().size());
}

// Opened at the client's window size on the shipped tables, every popup binds and closes the way
// a player closes it, and no row it reads is missing (a table's "找不到", logged by a panel that
// goes on without the row).
TEST_F(PopupCatalogue, EveryPopupOpensBindsAndClosesAtTheWindowSize) {
    ASSERT_EQ(engine::Camera::ScreenWidth(), ui::kWindowWidth);
    ASSERT_EQ(engine::Camera::ScreenHeight(), ui::kWindowHeight);
    std::vector<std::string> missingRows;
    const std::uint64_t hook = engine::Logger::AddHook([&missingRows](const std::string& message, const std::string&, engine::LogType type) {
        // A missing sprite atlas is a picture still to draw, not a row.
        if ((type == engine::LogType::Error || type == engine::LogType::Exception) && message.find("找不到") != std::string::npos &&
            message.find("Prefab.Atlas.") == std::string::npos) {
            missingRows.push_back(message);
        }
    });
    // What a popup opened without the arguments it needs logs (and what its timers go on logging
    // afterwards) is no gap of the tables.
    std::set<std::string> withoutArguments;
    struct Unhook {
        std::uint64_t id;
        ~Unhook() { engine::Logger::RemoveHook(id); }
    } unhook{hook};
    const auto& openers = NoArgumentOpeners();
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.path);
        struct Missing {
            std::vector<std::string>& logged;
            std::set<std::string>& excused;
            bool unchecked;
            ~Missing() {
                for (const std::string& line : logged) {
                    if (unchecked) excused.insert(line);
                    else if (!excused.contains(line)) ADD_FAILURE() << "a row it reads is missing: " << line;
                }
                logged.clear();
            }
        } missing{missingRows, withoutArguments, row.how == Close::Unchecked};
        const MatchGuard inMatch = MatchFor(row);
        try {
            if (row.open) {
                row.open();
            } else if (auto it = openers.find(row.path); it != openers.end()) {
                it->second();
            } else {
                UINotificationUtil::GetPopup(row.path);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << "did not open: " << e.what();
            continue;
        }
        Run(1.0f);
        engine::GameObject* shownOn = ShownOn(row);
        ASSERT_NE(shownOn, nullptr);
        EXPECT_TRUE(IsShown(row)) << "not shown once opened";
        // The popup root (or the popup's own canvas) scales the design size to the window.
        if (engine::Canvas* canvas = engine::Canvas::Of(*shownOn)) {
            EXPECT_NEAR(canvas->RootRect().width, static_cast<float>(ui::kDesignWidth), 0.5f);
            EXPECT_NEAR(canvas->RootRect().height, static_cast<float>(ui::kDesignHeight), 0.5f);
        }
        try {
            if (row.first) {
                row.first([this](float seconds) { Run(seconds); });
                Run(0.5f);
            }
            switch (row.how) {
                case Close::Button:
                    if (row.canvas && row.widgetOn == nullptr) {
                        ui::UIDriver(*shownOn).Click(row.widget);
                    } else {
                        ui::UIDriver::ForPopup(row.widgetOn ? *row.widgetOn : row.path).Click(row.widget);
                    }
                    break;
                case Close::Outside: {
                    // A touch of a few frames, as a finger's.
                    engine::EventSystem& events = engine::EventSystem::Current();
                    events.PointerDown({2.0f, 2.0f});
                    Run(0.1f);
                    events.PointerUp({2.0f, 2.0f});
                    break;
                }
                case Close::Timeout: Run(row.seconds); break;
                case Close::ByPath: UINotificationUtil::HideNotification(row.path); break;
                case Close::ByOwner: row.close(); break;
                case Close::Unchecked: break;
            }
            if (row.inMatch) Run(row.seconds);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "did not close: " << e.what();
        }
        Run(1.0f);
        if (row.how == Close::Timeout && !row.widget.empty()) {
            const ui::UIDriver driver = ui::UIDriver::ForPopup(row.path);
            EXPECT_TRUE(driver.Exists(row.widget) && !driver.State(row.widget).active) << row.widget << " still shown";
            UINotificationUtil::HideNotification(row.path);
            Run(0.5f);
            continue;
        }
        if (row.how == Close::Unchecked) {
            if (ShownOn(row) != nullptr) PutAway(row);
            Run(0.5f);
            continue;
        }
        EXPECT_FALSE(IsShown(row)) << "still shown";
        if (IsShown(row)) PutAway(row);
        Run(0.5f);
    }
}

// The run's end screens keep off every hide from outside, yet their own buttons lead from one to
// the other: the reward screen's statistics button to the table, the table's back button again.
TEST_F(PopupCatalogue, TheRunsEndScreensLeadOnToEachOtherAndIgnoreOutsideHides) {
    const auto shown = [](const std::string& path) {
        engine::Popup* popup = UINotificationUtil::Cached(path);
        return popup != nullptr && popup->IsVisible();
    };
    struct Hop {
        const std::string& from;
        std::string_view button;
        const std::string& to;
    };
    const Hop hops[] = {
        {U::EarnNotification, "CountBtn", U::CountNotificationPath},
        {U::CountNotificationPath, "UIE - Notification Container/Background/LogBtn", U::EarnNotification},
    };
    U::ShowEarnNotification();
    Run(1.0f);
    for (const Hop& hop : hops) {
        SCOPED_TRACE(hop.from);
        UINotificationUtil::HideNotification(hop.from);
        Run(1.0f);
        EXPECT_TRUE(shown(hop.from)) << "hidden from outside";
        ui::UIDriver::ForPopup(hop.from).Click(hop.button);
        Run(1.0f);
        EXPECT_FALSE(shown(hop.from));
        ASSERT_TRUE(shown(hop.to));
    }
}

// Opened as the client opens it, with its panel's code run, every popup keeps its controls on the
// canvas, reachable and its labels apart on every shipped screen (the master canvas fitted to
// each as the start-up fits it).
TEST_F(PopupCatalogue, EveryPopupFitsEveryScreenOnceShown) {
    // The labels carry the shipped translations, as the client's start-up loads them: a key in
    // their place is longer than any text and would wrap over its neighbours.
    localization::LocalizationManager::AddBundleSource(std::make_unique<boot::GameStart::LoadAssetBundleToI2>());
    ASSERT_GT(localization::LocalizationManager::UpdateSources(), 0);
    core::Utils::ConnectConfigTranslation();
    struct Untranslate {
        ~Untranslate() {
            config::ConfigHelper::SetTranslator(nullptr);
            localization::LocalizationManager::ResetForTesting();
        }
    } untranslate;
    const auto& openers = NoArgumentOpeners();
    engine::GameObject& master = ui::UIRoot::Get().GetGameObject();
    auto& scaler = *master.GetComponent<engine::CanvasScaler>();
    std::string findings;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.path);
        const MatchGuard inMatch = MatchFor(row);
        try {
            if (row.open) {
                row.open();
            } else if (auto it = openers.find(row.path); it != openers.end()) {
                it->second();
            } else {
                UINotificationUtil::GetPopup(row.path);
            }
        } catch (const std::exception&) {
            continue;  // the opening test reports it
        }
        Run(1.0f);
        if (!IsShown(row)) continue;
        engine::GameObject& shownOn = *ShownOn(row);
        // A canvas of its own takes the master canvas's fit, as it does when it opens.
        auto* ownScaler = row.canvas ? shownOn.GetComponent<engine::CanvasScaler>() : nullptr;
        for (const auto& [w, h] : layoutcheck::kScreens) {
            engine::Camera::SetScreenSize(w, h);
            scaler.matchWidthOrHeight = layoutcheck::MatchFor(w, h);
            if (ownScaler != nullptr) ownScaler->matchWidthOrHeight = scaler.matchWidthOrHeight;
            engine::Canvas::ForceUpdateCanvases();
            for (const layoutcheck::LayoutFinding& f : layoutcheck::CheckPanel(shownOn)) {
                findings += row.path + " at " + std::to_string(w) + "x" + std::to_string(h) + ": " + f.element + " " + f.problem + "\n";
            }
        }
        engine::Camera::SetScreenSize(ui::kWindowWidth, ui::kWindowHeight);
        scaler.matchWidthOrHeight = 1.0f;
        if (ownScaler != nullptr) ownScaler->matchWidthOrHeight = 1.0f;
        engine::Canvas::ForceUpdateCanvases();
        if (engine::Popup* popup = UINotificationUtil::Cached(row.path)) popup->notHideable = false;
        PutAway(row);
        Run(0.5f);
    }
    EXPECT_EQ(findings, "");
}

// The real-name form over the login screen at the client's window and on a long phone, against
// the checked-in pictures (GAME_UPDATE_GOLDEN=1 writes them anew): the form is modal, its
// blocker dims the login panel beneath and takes the presses meant for it, its fields show their
// hints, and on the wider screen both canvases keep the design's height, so the form and the
// login keep their proportions.
TEST_F(PopupCatalogue, TheRealNameFormOverTheLoginLooksAsCheckedInAtTwoWindowSizes) {
    if (!std::filesystem::exists(engine::FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    engine::GameObject& master = ui::UIRoot::Get().GetGameObject();
    auto& scaler = *master.GetComponent<engine::CanvasScaler>();
    for (const auto& [w, h] : {std::pair{960, 540}, std::pair{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Camera::SetScreenSize(w, h);
        scaler.matchWidthOrHeight = layoutcheck::MatchFor(w, h);
        ui::UILogin& login = ui::UILogin::Open(world.World(), w, h);
        ui::Popups::ShowAuthenticationNotification([] {}, [] {});
        Run(1.0f);
        const auto image = engine::RenderOffscreen(world.World(), w, h);
        const std::string name = "realname_form_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        const char* dir = std::getenv("GAME_SOURCE_DIR");
        const std::filesystem::path golden = std::filesystem::path(dir ? dir : ".") / "tests/app/data/golden" / name;
        if (std::getenv("GAME_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(golden.parent_path());
            ASSERT_TRUE(engine::SavePng(*image, golden.string()));
        } else {
            ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing: run with GAME_UPDATE_GOLDEN=1";
            const engine::ImageDiff diff = engine::Compare(*image, *engine::LoadPng(golden.string()));
            if (!diff.Identical()) {
                const auto actual = std::filesystem::temp_directory_path() / ("actual-" + name);
                engine::SavePng(*image, actual.string());
                ADD_FAILURE() << diff.differentPixels << " pixels differ; this run's image is " << actual;
            }
        }
        // The form is modal: a press on the login's guest button beneath reaches the form's blocker.
        engine::GameObject& guestButton = ui::UIDriver(login.GetGameObject()).Get("LoginPanel/VisitorLoginBtn");
        const engine::Rect r = guestButton.GetComponent<engine::RectTransform>()->CanvasRect();
        const float scale = engine::Canvas::Of(guestButton)->scaleFactor;
        const engine::Graphic* hit = engine::EventSystem::Raycast({(r.x + r.width / 2) * scale, (r.y + r.height / 2) * scale});
        const engine::GameObject* form = &UINotificationUtil::Cached(U::AuthenticationNotification)->GetGameObject();
        const engine::GameObject* under = hit != nullptr ? &hit->GetGameObject() : nullptr;
        while (under != nullptr && under != form) under = under->Parent();
        EXPECT_EQ(under, form) << "a press on the login beneath reaches " << (hit ? hit->GetGameObject().Name() : "nothing");
        UINotificationUtil::HideNotification(U::AuthenticationNotification);
        world.World().Destroy(login.GetGameObject());
        Run(0.5f);
    }
    engine::Camera::SetScreenSize(ui::kWindowWidth, ui::kWindowHeight);
    scaler.matchWidthOrHeight = 1.0f;
}

// In a process of its own, with only the client's start-up registration behind it, one panel of
// each UI library opens before any other panel of its library has: no panel relies on a sibling
// having registered its classes.
class PopupFirstOfItsLibrary : public ui::test::BundlePopupWorld {};

TEST_F(PopupFirstOfItsLibrary, OpensWithOnlyTheStartUpRegistrationBehindIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto& openers = NoArgumentOpeners();
    struct Case {
        const char* library;
        const std::string& path;
    };
    const Case cases[] = {
        {"cards: the collection", U::NewCardPackageNotification},
        {"cards: the summon", U::SummonCardNotification},
        {"factors: the backpack", U::FactorBackpackNotification},
        {"common", U::ToastNotificationPath},
        {"social", U::MailNotification},
        {"login", U::EmailLoginNotification},
        {"settings", U::NewSettingNotification},
        {"modes", U::ChooseGameTypeNotification},
        {"run", U::EarnNotification},
        {"hero", U::NewCharacterNotification},
        {"guide", U::GuideNotification},
        {"shop", U::NewGiftPackNotification},
        {"anniversary", U::NewAnniversaryNotification},
        {"activity", U::HuntingActivityNotification},
        {"store", U::NewStoreNotification},
        {"pass", U::NewWarTokenNotification},
        {"daily", U::DailyTaskNotification},
#if GAME_DEV_BUILD
        {"dev", U::EditorRoomNotification},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        EXPECT_EXIT(
            {
                std::string tables;
                if (!LoadClientTables(tables)) std::_Exit(2);
                RegisterClientPanels();
                try {
                    if (auto it = openers.find(c.path); it != openers.end()) {
                        it->second();
                    } else {
                        UINotificationUtil::GetPopup(c.path);
                    }
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s: %s\n", c.path.c_str(), e.what());
                    std::_Exit(1);
                }
                std::_Exit(UINotificationUtil::Cached(c.path) != nullptr ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "")
            << c.path;
    }
}

}  // namespace
}  // namespace app::catalogue
