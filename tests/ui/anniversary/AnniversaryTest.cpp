// The anniversary pages and popups driven against the in-process game server: what each press
// sends, what the replies change in the account and on the panels.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/audio/AudioClipManager.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "session/LogManager.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/activity/RegisterActivity.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/common/GoodsItem.h"
#include "ui/framework/DesignSize.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

namespace fs = std::filesystem;

// The analytics requests that leave the process, as "event:value2".
class AnniversaryBeacons final : public session::IBeaconSender {
public:
    void Get(const std::string& url) override { events.push_back(Field(url, "event") + ":" + Field(url, "value2")); }
    void Post(const std::string&, const std::string&) override {}
    std::vector<std::string> events;

private:
    static std::string Field(const std::string& url, const std::string& name) {
        const std::size_t at = url.find(name + "=");
        if (at == std::string::npos) return {};
        const std::size_t from = at + name.size() + 1;
        return url.substr(from, url.find('&', from) - from);
    }
};

// The server's tables: the shipped ones with the event's rows of these cases.
std::string ServerTables() {
    const fs::path dir = fs::temp_directory_path() / ("anniversary-tables-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const auto& f : fs::directory_iterator(tree_paths::AssetsDir() + "/Config")) fs::copy_file(f.path(), dir / f.path().filename(), fs::copy_options::overwrite_existing);
    auto write = [&dir](const char* table, const std::string& text) { std::ofstream(dir / (std::string(table) + ".txt")) << text; };
    write("AnniversarySignConfig", "1$1001\n2$1002\n3$1001\n");
    write("NewTreasureConfig", "1001$1$1$$$0$$50$\n1002$1$1$$$4;1200$;$5;2$\n");
    write("AnniversaryRewardConfig", "1$0$0$$100$100$1201$50\n2$0$4$$20$100$1201$20\n3$1$0$$5$0$1201$0\n4$1$4$$1$0$1201$0\n");
    write("AnniversaryPoolConfig", "1$600;300;100$1;2$30;70$1;2$10$5\n");
    write("ForgingConfig", "Gun_A$0$$10$100$0$n\nBottle_Heal$0$$10$200$0$n\n");
    write("BaseSettingConfig", "AnniversaryIsOpen$0$0$1$$$$\nAnniversaryMap$0$0$0$$1202;10$$\n"
                               "AnniversaryCrystalExchange$0$0$0$$2;100;1002$$\nAnniversaryLotteryNum$0$0$0$$1200;50$$\n");
    return dir.string();
}

gameserver::GameServerSettings AnniversaryServerSettings() {
    gameserver::GameServerSettings s;
    s.configDirectory = ServerTables();
    return s;
}

class AnniversaryPanels : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterSocialPanels();
        RegisterActivityPanels();
        RegisterAnniversaryPanels();
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("ASignDay", 0, "Day {0}");
        source.SetTerm("签到领取", 0, "claim");
        source.SetTerm("已领取", 0, "claimed");
        source.SetTerm("未达到领取条件", 0, "not yet");
        source.SetTerm("已领过该奖励", 0, "already");
        source.SetTerm("NoneEnergyEnough", 0, "no energy");
        source.SetTerm("GetRewardByAttackDragon", 0, "won {0}");
        source.SetTerm("Config/BottleConfig/Heal", 0, "Heal potion");
        source.SetTerm("该奖品不可兑换", 0, "display only");
        source.SetTerm("该奖品到达获取上限，已退出奖池", 0, "left the pool");
        source.SetTerm("兑换成功", 0, "exchanged");
        source.SetTerm("HaveAnniversaryCrystal", 0, "crystals {0}");
        source.SetTerm("今日进入次数已达到上限", 0, "no entries");
        localization::LocalizationManager::AddSource(std::move(source));
        tables->Table("BaseSettingConfig", {{"AnniversaryIsOpen", {{"Value1", "1"}}},
                                            {"AnniversaryMap", {{"Value3", "1202;10"}}},
                                            {"AnniversaryCrystalExchange", {{"Value3", "2;100;1002"}}},
                                            {"AnniversaryLotteryNum", {{"Value3", "1200;50"}}}},
                      true);
        tables->Table("MaterialConfig", {{"1201", {{"Rarity", "2"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "acrystal"}}},
                                         {"1202", {{"Rarity", "1"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "energy"}}}},
                      true);
        tables->Table("NewTreasureConfig", {{"1001", {{"Rarity", "1"}, {"ForUIType", "0"}, {"ForUINum", "50"}}},
                                            {"1002", {{"Rarity", "1"}, {"ForUIType", "4;1200"}, {"ForUIConfig", ";"}, {"ForUINum", "5;2"}}}},
                      true);
        tables->Table("AnniversarySignConfig", {{"1", {{"RewardItemStr", "1001"}}}, {"2", {{"RewardItemStr", "1002"}}},
                                                {"3", {{"RewardItemStr", "1001"}}}});
        tables->Table("AnniversaryRewardConfig",
                      {{"1", {{"BigIndex", "0"}, {"ForUIType", "0"}, {"ForUINum", "100"}, {"MoneyType", "1201"}, {"MoneyNum", "50"}}},
                       {"2", {{"BigIndex", "0"}, {"ForUIType", "4"}, {"ForUINum", "20"}, {"MoneyType", "1201"}, {"MoneyNum", "20"}}},
                       {"3", {{"BigIndex", "1"}, {"ForUIType", "0"}, {"ForUINum", "5"}, {"MoneyType", "1201"}, {"MoneyNum", "0"}}},
                       {"4", {{"BigIndex", "1"}, {"ForUIType", "4"}, {"ForUINum", "1"}, {"MoneyType", "1201"}, {"MoneyNum", "0"}}}});
        // The hub's own pages: its anniversary tab and the sign-in rows it builds on creation.
        tables->Table("HuntingActivitySortConfig",
                      {{"1", {{"ViewIndex", "10;11;12;13"}, {"Name_I2Localize", "Celebration;Lottery;Sign;Memoirs"}, {"Title_I2Localize", "Anniv"}}},
                       {"2", {{"ViewIndex", "1;2"}, {"Name_I2Localize", "DailySign;Days28"}, {"Title_I2Localize", "Welfare"}}}});
        tables->Table("DailySignConfig", {{"1", {{"RewardItemStr", "1001"}}}});
        tables->Table("TwentyEightDaysSignConfig", {{"1", {{"Type", "0"}, {"Num", "10"}}}});
        tables->Table("ForgingConfig", {{"Gun_A", {{"WeaponType", "100"}}}, {"Bottle_Heal", {{"WeaponType", "200"}}}});
        tables->Table("BottleConfig", {{"Bottle_Heal", {{"Name_I2Localize", "Heal"}}}});
        // The hub's daily task page reads its two labels when the hub is made.
        tables->Table("BaseI2LocalizeConfig", {{"Activevalue", {{"value1_I2Localize", "Activevalue"}}},
                                               {"schedule", {{"value1_I2Localize", "schedule"}}}}, true);
        tables->Table("AffixationConfig", {{"ActivitySpecial", {{"FreeEnterNum", "3"}}}}, true);
        tables->Load();
        player::UserDataServices services = ConnectedPlayerServices();
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
        core::AudioClipManager::ResetForTesting();
        session::LogManager::Instance().ResetForTesting();
        session::LogManager::Instance().Init("http://log.test", "0", &beacons);
        AnniversaryCelebrationSubPanel::dropPotion = [this](const std::string& id) { dropped.push_back(id); };
    }
    void TearDown() override {
        AnniversaryCelebrationSubPanel::dropPotion = nullptr;
        session::LogManager::Instance().ResetForTesting();
        if (engine::GameObject* canvas = world.World().Find("AnniversaryRewardCanvas(Clone)")) world.World().Destroy(*canvas);
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        core::AudioClipManager::ResetForTesting();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }

    void LogIn() {
        net::S2C_Login login;
        login.rtCode = 2001;
        login.uid = std::string("me");
        login.nickname = std::string("Ann");
        gameserver::FillAnniversaryState(game, "me", login);
        gameserver::FillAbsentRecords(login);
        Deliver(login);
    }
    // The same holding on both sides, as a login would carry it.
    void Hold(int material, int num) {
        gameserver::PlayerLedger(game.store()).Add("me", material, num - gameserver::PlayerLedger(game.store()).Balance("me", material));
        store->mutableData().materialDic[material] = num;
    }
    void Exchange() {
        AnswerRequests(transport, game, answered);
        Settle();
    }
    void Deliver(net::BaseProtocol& m) {
        transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(m));
    }
    template <class M>
    std::size_t Sent() {
        std::size_t n = 0;
        for (const auto& op : transport.operations) {
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(op.parameters.at(net::NetSystemManager::kFrameParameterKey));
            n += dynamic_cast<M*>(m.get()) != nullptr;
        }
        return n;
    }
    void OpenHub(int page) {
        ShowHuntingActivityNotification(page, 0);
        Settle();
        Exchange();
    }
    void ConfirmDialog() {
        UIDriver confirm = UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath);
        ASSERT_TRUE(confirm.Root().ActiveInHierarchy());
        confirm.Click(confirm.Find("Background/ConfirmBtn") ? "Background/ConfirmBtn" : "ConfirmBtn");
        Settle();
    }
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        engine::Popup* toast = UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath);
        engine::GameObject* layout = toast ? toast->GetGameObject().Find("Layout") : nullptr;
        for (std::size_t i = 1; layout && i < layout->ChildCount(); ++i) {
            engine::GameObject& item = layout->Child(i);
            if (!item.ActiveSelf()) continue;
            if (engine::GameObject* t = item.Find("Notification Title")) out.push_back(t->GetComponent<engine::Text>()->text);
        }
        return out;
    }
    std::string LastToast() {
        const auto all = Toasts();
        return all.empty() ? std::string() : all.back();
    }
    template <class T>
    T& Page() {
        T* page = UIPanelManager::GetPanel<T>();
        EXPECT_NE(page, nullptr);
        return *page;
    }

    gameserver::GameServer game{AnniversaryServerSettings()};
    net::testing::RecordingRoomTransport transport;
    std::size_t answered = 0;
    std::unique_ptr<player::UserDataManager> store;
    AnniversaryBeacons beacons;
    std::vector<std::string> dropped;
};

TEST_F(AnniversaryPanels, TheSignInClaimsTheNextDayOnceAndToastsForTheOthers) {
    LogIn();
    OpenHub(12);
    auto& page = Page<AnniversarySignNotification>();
    auto items = page.Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->dayTxt().text, "Day 1");
    EXPECT_EQ(items[0]->getTxt().text, "claim");
    EXPECT_TRUE(items[0]->effect().ActiveSelf());
    EXPECT_EQ(items[1]->numTxt().text, "x5");
    EXPECT_FALSE(items[1]->effect().ActiveSelf());
    EXPECT_EQ(items[1]->getTxt().color, engine::Color::FromRgba8(0x9A9EC1FF)) << "a later day in its reward's colour";
    // The state text's outline (the template's own) is warm on the claimable day only.
    const auto* claimOutline = items[0]->getTxt().GetGameObject().GetComponent<engine::Outline>();
    ASSERT_NE(claimOutline, nullptr);
    EXPECT_EQ(claimOutline->effectColor, engine::Color::FromRgba8(0x6E2E18FF));
    EXPECT_EQ(items[1]->getTxt().GetGameObject().GetComponent<engine::Outline>()->effectColor, engine::Color::FromRgba8(0x1C104CFF));

    items[1]->btn().onClick.Emit();
    Settle();
    EXPECT_EQ(Sent<net::C2S_AnniversarySign>(), 0u);
    EXPECT_EQ(LastToast(), "not yet");

    items[0]->btn().onClick.Emit();
    items[0]->btn().onClick.Emit();  // a second press before the answer sends nothing more
    Settle();
    EXPECT_EQ(Sent<net::C2S_AnniversarySign>(), 1u);
    Exchange();
    EXPECT_EQ(store->data().finishAnniversarySignDay, 1);
    EXPECT_TRUE(store->data().isFinishAnniversarySign);
    EXPECT_EQ(gameserver::PlayerLedger(game.store()).Balance("me", 0), 50) << "day one's 50 diamonds, granted once";
    items = page.Items();
    EXPECT_EQ(items[0]->getTxt().text, "claimed");
    EXPECT_EQ(items[0]->outlineColor(), engine::Color::FromRgba8(0x1C104CFF)) << "a claimed day's outline";
    EXPECT_TRUE(items[0]->goods().getImg().GetGameObject().ActiveSelf());
    EXPECT_FALSE(items[1]->effect().ActiveSelf()) << "day two waits for the next login";
    EXPECT_NE(std::find(beacons.events.begin(), beacons.events.end(), "30025:1001"), beacons.events.end());

    items[0]->btn().onClick.Emit();
    items[1]->btn().onClick.Emit();
    Settle();
    EXPECT_EQ(Sent<net::C2S_AnniversarySign>(), 1u);
    const auto toasts = Toasts();
    ASSERT_GE(toasts.size(), 2u);
    EXPECT_EQ(toasts[toasts.size() - 2], "already");
    EXPECT_EQ(toasts.back(), "not yet");
}

TEST_F(AnniversaryPanels, ADrawDeductsItsOwnPriceAndAFiveDrawPressedBeforeTheReplySendsNothing) {
    LogIn();
    Hold(1200, 300);
    core::AudioClipManager::ChangeBGMVolume(0.8f);
    OpenHub(11);
    auto& page = Page<AnniversaryLotteryNotification>();
    EXPECT_EQ(page.progressTxt().text, "0/2");

    page.OnDrawBtnClick(false);
    Settle();
    ConfirmDialog();
    EXPECT_TRUE(page.drawPending());
    page.OnDrawBtnClick(true);
    Settle();
    EXPECT_EQ(Sent<net::C2S_GetAnniversaryLotteryReward>(), 1u);
    Exchange();
    EXPECT_FALSE(page.drawPending());
    EXPECT_EQ(store->GetMoneyNum(1200), 250) << "one draw's price, not five";
    EXPECT_EQ(gameserver::PlayerLedger(game.store()).Balance("me", 1200), 250);
    EXPECT_EQ(page.progressTxt().text, "1/2");
    EXPECT_FALSE(page.crystalEffect().ActiveSelf());
    EXPECT_NE(std::find(beacons.events.begin(), beacons.events.end(), "50007:0"), beacons.events.end());

    auto* reveal = UIPanelManager::GetPanel<AnniversaryRewardAnimNotification>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_FALSE(HuntingActivityNotification::Instance->GetGameObject().ActiveSelf()) << "the hub makes way for the reveal";
    ASSERT_EQ(reveal->cards().size(), 1u);
    Run(3.0f);
    EXPECT_TRUE(reveal->rewardObj().ActiveSelf());
    EXPECT_EQ(reveal->cards()[0]->animObj().GetTransform().LocalScale().x, 1.0f);
    reveal->OnCloseBtnClick();
    Settle();
    EXPECT_TRUE(HuntingActivityNotification::Instance->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(core::AudioClipManager::bgmVolume(), 0.8f) << "the music comes back with the hub";
    EXPECT_FALSE(core::AudioClipManager::isBGMPaused());

    // A second draw reaches the target: the cake can be claimed once.
    page.OnDrawBtnClick(false);
    Settle();
    ConfirmDialog();
    Exchange();
    EXPECT_EQ(page.progressTxt().text, "2/2");
    EXPECT_TRUE(page.crystalEffect().ActiveSelf());
    EXPECT_FLOAT_EQ(page.fillImg().fillAmount, 1.0f);
    reveal->OnCloseBtnClick();
    Settle();
    page.OnCakeBtnClick();
    Exchange();
    EXPECT_EQ(page.progressTxt().text, "0/2");
    EXPECT_FALSE(page.crystalEffect().ActiveSelf());
    EXPECT_EQ(gameserver::PlayerLedger(game.store()).Balance("me", 1200), 202) << "two draws, then the cake's two";
    EXPECT_EQ(store->GetMoneyNum(1200), 202);
}

TEST_F(AnniversaryPanels, AnExchangeKeepsTheDisplayOnlyRewardsOutOfTheExchangeList) {
    LogIn();
    Hold(1201, 100);
    UINotificationUtil::ShowNewAnniversaryRewardNotification();
    Settle();
    Exchange();
    auto& popup = Panel<AnniversaryRewardNotification>(UINotificationUtil::AnniversaryRewardNotification);
    ASSERT_EQ(popup.RewardItems().size(), 2u);
    ASSERT_EQ(popup.ShowItems().size(), 2u);
    EXPECT_EQ(popup.curIndex(), 1);
    EXPECT_TRUE(popup.exchangeBtn().GetGameObject().ActiveSelf());

    popup.Select(true, 0);
    EXPECT_FALSE(popup.exchangeBtn().GetGameObject().ActiveSelf());
    EXPECT_EQ(popup.tipsTxt().text, "display only");

    popup.Select(false, 0);
    popup.OnExchangeBtnClick();
    Settle();
    ConfirmDialog();
    popup.OnExchangeBtnClick();  // pressed again before the answer
    Settle();
    EXPECT_EQ(Sent<net::C2S_AnniversaryExchangeReward>(), 1u);
    Exchange();
    EXPECT_EQ(store->GetMoneyNum(1201), 50) << "the row's price, once";
    EXPECT_EQ(popup.exchangeable().size(), 1u);
    EXPECT_EQ(popup.reachedLimit().size(), 1u);
    for (const auto& row : popup.exchangeable()) EXPECT_EQ(row->BigIndex, 0);
    for (const auto& row : popup.reachedLimit()) EXPECT_EQ(row->BigIndex, 0);
    ASSERT_EQ(popup.RewardItems().size(), 2u);
    EXPECT_FLOAT_EQ(popup.RewardItems()[1]->alpha(), 0.6f);
    EXPECT_EQ(popup.curIndex(), 2) << "the selection stays by position";
    EXPECT_EQ(popup.ShowItems().size(), 2u);
    popup.Select(true, 1);
    EXPECT_FALSE(popup.exchangeBtn().GetGameObject().ActiveSelf()) << "display-only rewards get no exchange button";
    EXPECT_EQ(popup.moneyNum().text, "crystals 50");
}

TEST_F(AnniversaryPanels, ADragonHitDropsThePotionTheServerStored) {
    LogIn();
    Hold(1202, 15);
    OpenHub(10);
    auto& page = Page<AnniversaryCelebrationSubPanel>();
    EXPECT_EQ(page.energyText().text, "<color=green>15</color>/10");
    EXPECT_EQ(page.enterText().text, "今日剩余次数(0/3)");
    std::vector<std::string> entered;
    AnniversaryCelebrationSubPanel::enterMap = [&entered](int gameType, int difficulty, const std::string& config) {
        entered.push_back(std::to_string(gameType) + "/" + std::to_string(difficulty) + "/" + config);
    };
    page.OnGoToBtnClick();
    Settle();
    EXPECT_EQ(LastToast(), "no entries");
    EXPECT_TRUE(entered.empty());
    store->mutableData().GotoActivitySpecialNum = 1;
    page.OnGoToBtnClick();
    EXPECT_EQ(entered, std::vector<std::string>{"6/0/"}) << "the special map, a room of its own";
    AnniversaryCelebrationSubPanel::enterMap = nullptr;

    page.OnAttackBtnClick();
    page.OnAttackBtnClick();  // one hit waits for its answer
    Settle();
    EXPECT_EQ(Sent<net::C2S_AnniversaryHitDragon>(), 1u);
    Exchange();
    EXPECT_EQ(dropped, std::vector<std::string>{"Bottle_Heal"});
    EXPECT_EQ(store->data().potionlist, std::vector<std::string>{"Bottle_Heal"});
    EXPECT_EQ(page.energyText().text, "<color=red>5</color>/10");
    EXPECT_EQ(LastToast(), "won Heal potion");
    Run(1.5f);
    EXPECT_EQ(page.fistsFlown(), 3);

    page.OnAttackBtnClick();
    Settle();
    EXPECT_EQ(Sent<net::C2S_AnniversaryHitDragon>(), 1u);
    EXPECT_EQ(LastToast(), "no energy");
}

TEST_F(AnniversaryPanels, TheRulesPopupOpensFromTheCelebrationAndCloses) {
    LogIn();
    OpenHub(10);
    UINotificationUtil::ShowNewAnniversaryNotification();
    Settle();
    UIDriver rules = UIDriver::ForPopup(UINotificationUtil::NewAnniversaryNotification);
    ASSERT_TRUE(rules.Root().ActiveInHierarchy());
    rules.Click("Background/CloseBtn");
    Run(1.0f);
    EXPECT_FALSE(rules.Root().ActiveInHierarchy());
}

net::S2C_OpenBox BoxOf(const std::vector<int32_t>& counts) {
    net::S2C_OpenBox box;
    box.rtCode = 2001;
    box.typeArray.emplace();
    box.configArray.emplace();
    box.numArray.emplace();
    for (int32_t n : counts) {
        box.typeArray->push_back(n % 2 == 0 ? 0 : 4);
        box.configArray->push_back(std::string());
        box.numArray->push_back(n);
    }
    return box;
}

TEST_F(AnniversaryPanels, TheRevealReusesItsCardsAndSkipsTheCakeWhenAsked) {
    LogIn();
    core::AudioClipManager::ChangeBGMVolume(0.5f);
    auto& reveal = AnniversaryRewardAnimNotification::Open(BoxOf({1, 12, 3, 4, 5}), false);
    Settle();
    EXPECT_TRUE(reveal.cakeObj().ActiveSelf());
    EXPECT_FALSE(reveal.rewardObj().ActiveSelf());
    ASSERT_EQ(reveal.cards().size(), 5u);
    EXPECT_FALSE(reveal.cards()[0]->numTxt().GetGameObject().ActiveSelf()) << "a count of 1 shows no count";
    EXPECT_EQ(reveal.cards()[1]->numTxt().text, "x12");
    Run(0.6f);
    reveal.OnCloseBtnClick();  // closed while the cake plays
    Settle();
    EXPECT_FALSE(reveal.rewardObj().ActiveSelf());
    EXPECT_FLOAT_EQ(core::AudioClipManager::bgmVolume(), 0.5f);

    auto& again = AnniversaryRewardAnimNotification::Open(BoxOf({2, 2, 2}), true);
    EXPECT_EQ(&again, &reveal) << "the canvas is made once";
    Settle();
    EXPECT_FALSE(again.cakeObj().ActiveSelf());
    EXPECT_TRUE(again.rewardObj().ActiveSelf());
    std::size_t shown = 0;
    for (const auto& card : again.cards()) shown += card->go().ActiveSelf();
    EXPECT_EQ(shown, 3u) << "the last two cards hidden, the first three refreshed";
    Run(0.1f);
    EXPECT_EQ(again.cards()[0]->animObj().GetTransform().LocalScale().x, 0.0f) << "the cards grow only after 0.2 s";
    Run(2.0f);
    EXPECT_EQ(again.cards()[0]->animObj().GetTransform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(again.cards()[0]->fade().alpha, 1.0f);
    EXPECT_FALSE(again.playing());
}

// The reveal's own canvas lays out in the design size at the window's size and comes in front of
// the popups shown when it opens: a press anywhere reaches its close, not the popup beneath.
TEST_F(AnniversaryPanels, TheRevealComesInTheDesignSizeOverTheShownPopupsAndClosesAtAPress) {
    LogIn();
    UINotificationUtil::ShowNewAnniversaryNotification();
    Settle();
    const UIDriver rules = UIDriver::ForPopup(UINotificationUtil::NewAnniversaryNotification);
    ASSERT_TRUE(rules.Root().ActiveInHierarchy());
    auto& reveal = AnniversaryRewardAnimNotification::Open(BoxOf({1, 2}), true);
    Settle();
    engine::Canvas* canvas = engine::Canvas::Of(reveal.GetGameObject());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(engine::Camera::ScreenWidth(), kWindowWidth);
    EXPECT_NEAR(canvas->RootRect().width, static_cast<float>(kDesignWidth), 0.5f);
    EXPECT_NEAR(canvas->RootRect().height, static_cast<float>(kDesignHeight), 0.5f);
    engine::GameObject& canvasObject = canvas->GetGameObject();
    UIDriver(canvasObject).Click("AnniversaryRewardAnimNotification/CloseBtn");
    Settle();
    EXPECT_FALSE(canvasObject.ActiveSelf());
    EXPECT_TRUE(rules.Root().ActiveInHierarchy()) << "the popup beneath stays";
}

}  // namespace
}  // namespace ui::test
