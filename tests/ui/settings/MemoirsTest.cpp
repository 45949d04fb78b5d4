// The memoirs over their bundled template: the summary page with and without a recap, the
// scripted sequence advanced by taps, sharing with its one-time reward request, and closing.

#include <gtest/gtest.h>

#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "ui/settings/Memoirs.h"
#include "ui/settings/Settings.h"
#include "ui/social/SocialFixture.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

// Runs the memoirs popup on scripted time. SetUp loads small config tables and puts recorders in
// the panel's static services, Open shows the popup, and Frames, Touch and PlayTo then drive the
// sequence by hand, so a test decides exactly when time passes and when a tap lands.
class Memoirs : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        RegisterSettingsPanels();
        tables->Table("NewHunterConfig", {{"1", {{"IconBgSprite", "Hunter/1"}, {"Name_I2Localize", "rank1"}}},
                                          {"5", {{"IconBgSprite", "Hunter/5"}, {"Name_I2Localize", "rank5"}}},
                                          {"17", {{"IconBgSprite", "Hunter/17"}, {"Name_I2Localize", "rank17"}}}});
        tables->Table("NewCardTypeConfig", {{"1001", {{"Sprite", "Card/1001"}, {"Name_I2Localize", "fire"}}}});
        tables->Table("NewHonorTypeConfig", {{"1", {{"Sprite", "Honor/1"}, {"Name_I2Localize", "h1"}}},
                                             {"2", {{"Sprite", "Honor/2"}, {"Name_I2Localize", "h2"}}}});
        tables->Table("SkinConfig", {{"BloodMage", {{"Name_I2Localize", "BloodMage_Name"}}}}, true);
        // The links sit in one cell separated by semicolons and are picked by the tapped button's
        // index: 0 gives a.example, 1 gives b.example. Index 3 is past the list and opens
        // appStoreUrl instead.
        tables->Table("BaseSettingConfig", {{"QQOfficialUrl", {{"Value2", "https://a.example;https://b.example;https://c.example"}}}}, true);
        tables->Load();
        UIUtils::SetAccount(store.get());
        // Level 0 has no row in NewHunterConfig above, so the default page has to raise it to 1
        // before it looks up a rank name.
        store->mutableData().hunterLevel = 0;
        NewMemoirsNotification::services = {};
        NewMemoirsNotification::services.localNickName = [] { return std::string("Ann"); };
        // The lambda captures this, while services is static and outlives the test. TearDown
        // therefore has to empty it before the fixture goes away.
        NewMemoirsNotification::services.openUrl = [this](const std::string& url) { opened.push_back(url); };
        NewMemoirsNotification::services.appStoreUrl = "https://store.example/app/game-1";
    }
    void TearDown() override {
        NewMemoirsNotification::services = {};
        engine::Input::Reset();
        SocialWorld::TearDown();
    }
    NewMemoirsNotification& Open() {
        UINotificationUtil::ShowNewMemoirsNotification();
        // A zero-length frame lets the popup react to being shown without using up any of the
        // first line's pause, which the timing test counts from here.
        world.Frame(0.0);
        return Panel<NewMemoirsNotification>(UINotificationUtil::NewMemoirsNotification);
    }
    UIDriver Book() { return UIDriver::ForPopup(UINotificationUtil::NewMemoirsNotification); }
    void Frames(double seconds) {
        // The small margin absorbs rounding. Ten additions of 0.1 give 0.9999999999999999, so a
        // plain t < 1.0 would run an eleventh frame; with the margin Frames(1.0) runs exactly ten.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            // Tweens and the world have separate clocks here. Both must move by the same step, or
            // the animations would drift from the script's waits.
            engine::TweenManager::Default().Update(0.1f);
            world.Frame(0.1);
        }
    }
    // The touch exists for one frame only and is cleared without running another, so it counts as
    // a single tap. The frame has zero length, so tapping does not advance the pauses.
    void Touch() {
        engine::Input::SetTouches({engine::Touch{0, {10, 10}, engine::TouchPhase::Began}});
        world.Frame(0.0);
        engine::Input::SetTouches({});
    }
    // Taps once the gate opens, until the sequence reaches the step (or gives up).
    void PlayTo(NewMemoirsNotification& m, int step) {
        // Each round plays one frame of 0.1 s, so the limit of 400 is about 40 simulated seconds.
        // Giving up is silent, which is why callers check step() afterwards.
        for (int i = 0; i < 400 && m.step() != step; ++i) {
            Frames(0.1);
            if (m.canClick()) Touch();
        }
    }
    // A non-zero day is what makes this count as a recap. The values are picked to tell sources
    // apart: cardLevel 100 differs from totalCardLevel 120, and no pets brings up the placeholder
    // page.
    static std::shared_ptr<net::S2C_MemoirsInfoData> Recap() {
        auto d = std::make_shared<net::S2C_MemoirsInfoData>();
        d->day = 300;
        d->registerTime = 1700000000;
        d->hunterLevel = 17;
        d->smallHeadId = "A";
        d->playerHeadFrame = "F1";
        d->characterID = "BloodMage$Fire";
        d->starLevel = 15;
        d->cardLevel = 100;
        d->totalCardLevel = 120;
        d->unlockAchieveNum = 19;
        d->totalAchieveNum = 95;
        d->cardPackageID = 1001;
        d->unlockPetNum = 0;
        // The two honour arrays are parallel: entry i of the ids goes with entry i of the
        // percentages. The ids repeat because only honours 1 and 2 have config rows.
        d->honorIDArray = std::vector<int32_t>{1, 2, 1, 2};
        // The percentages sit on both sides of the grade limits: 89 earns medal 2, 90 and 98 earn
        // medal 3, and 99 earns medal 4.
        d->honorPecentageArray = std::vector<int32_t>{89, 90, 98, 99};
        return d;
    }
    std::vector<std::string> opened;
};

TEST_F(Memoirs, WithoutARecapTheSummaryShowsTheDefaults) {
    store->mutableData().memoirsInfoData = std::make_shared<net::S2C_MemoirsInfoData>();  // day 0
    Open();
    UIDriver d = Book();
    const std::string items = "Background/OpenBook/LastPage/Items/";
    EXPECT_EQ(d.ReadText(items + "Item1/Name"), "Config/SkinConfig/BloodMage_Name");
    EXPECT_EQ(d.ReadText(items + "Item2/Name"), "Config/NewHunterConfig/rank1") << "the account's rank, at least 1";
    EXPECT_EQ(d.ReadText(items + "Item3/Name"), "Config/NewCardTypeConfig/fire");
    EXPECT_EQ(d.ReadText(items + "Item4/Name"), "待解锁");
    EXPECT_EQ(d.ReadText(items + "Item5/Name"), "2次");
    // The recap's day is 0, yet the page counts at least one day.
    EXPECT_EQ(d.ReadText(items + "Item6/Name"), "1天");
    EXPECT_EQ(d.ReadText("Background/OpenBook/LastPage/StarNum"), "0/30");
    EXPECT_EQ(d.ReadText("Background/OpenBook/LastPage/CardNum"), "0/843");
    EXPECT_EQ(d.ReadText("Background/OpenBook/LastPage/AchieveNum"), "0/95");
    // The icon number is one above the account's level: level 0 gives icon 1 here, and the recap's
    // level 17 gives icon 18 in the next test.
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Book/BookIcon")), "PlayerLevel/levelprogressiconNew_1");
    auto& m = Panel<NewMemoirsNotification>(UINotificationUtil::NewMemoirsNotification);
    ASSERT_EQ(m.honorItemList().size(), 4u);
    // Without honours the four slots are still filled: names come from defaultNameArray by
    // position, the medal is the lowest one for each slot, and the rookie icons are numbered from
    // 1, so slot 0 shows icon 1.
    for (int i = 0; i < 4; ++i) {
        const HonorItem& h = *m.honorItemList()[static_cast<std::size_t>(i)];
        EXPECT_EQ(h.nameTxt().text, HonorItem::defaultNameArray[i]);
        EXPECT_EQ(social::SpritePathOf(h.medalImg().GetGameObject()), "NewMemoirsNotification/NightPatrolBook_trophy_1");
        EXPECT_EQ(social::SpritePathOf(h.iconImg().GetGameObject()),
                  "NewMemoirsNotification/NightPatrolBook_rookieTrophyIcon_" + std::to_string(i + 1));
    }
}

TEST_F(Memoirs, ARecapFillsTheBarsHonoursByGradeAndTheCoverByRank) {
    store->mutableData().memoirsInfoData = Recap();
    NewMemoirsNotification& m = Open();
    UIDriver d = Book();
    EXPECT_EQ(d.ReadText("Background/OpenBook/LastPage/StarNum"), "15/30");
    EXPECT_EQ(d.ReadText("Background/OpenBook/LastPage/CardNum"), "120/843") << "the label shows the card total";
    EXPECT_EQ(d.ReadText("Background/OpenBook/LastPage/AchieveNum"), "19/95");
    // The bar is the label's ratio, 15 / 30 = 0.5.
    EXPECT_FLOAT_EQ(d.Get("Background/OpenBook/LastPage/StarFill").GetComponent<engine::Image>()->fillAmount, 0.5f);
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Book/BookIcon")), "PlayerLevel/levelprogressiconNew_18");
    ASSERT_EQ(m.honorItemList().size(), 4u);
    const char* medals[] = {"2", "3", "3", "4"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(social::SpritePathOf(m.honorItemList()[i]->medalImg().GetGameObject()),
                  std::string("NewMemoirsNotification/NightPatrolBook_trophy_") + medals[i]) << i;
    }
    EXPECT_EQ(m.honorItemList()[0]->nameTxt().text, "初级Config/NewHonorTypeConfig/h1");
    EXPECT_EQ(m.honorItemList()[3]->nameTxt().text, "高级Config/NewHonorTypeConfig/h2");
    // A recap moves the five pages from steps 19 to 23 up to steps 25 to 29, so the summary is
    // step 30 rather than 24.
    PlayTo(m, 30);
    ASSERT_EQ(m.step(), 30) << "with a recap the pages are steps 25 to 29";
    EXPECT_EQ(d.ReadText("Background/OpenBook/NormalPage/Content2"), "MemoirsTalk23") << "no pet: the placeholder page";
    EXPECT_FLOAT_EQ(d.Get("Background/OpenBook/NormalPage/NorFrame").GetTransform().LocalScale().x, 0.3f);
}

TEST_F(Memoirs, ALineAdvancesOnlyOnATapAfterItsPauseAndTheFirstWaitsForTheBoxToOpen) {
    NewMemoirsNotification& m = Open();
    Frames(0.2);
    EXPECT_EQ(m.step(), 1);
    EXPECT_FALSE(m.canClick());
    Touch();  // during the pause: ignored
    // About 1.2 s have now passed since opening, short of the 1.5 s the first line needs (1 s of
    // pause plus 0.5 s for the box). The next 0.6 s bring it to 1.8 s, past that limit.
    Frames(1.0);
    EXPECT_FALSE(m.canClick()) << "the first line waits half a second more for its box";
    Frames(0.6);
    ASSERT_TRUE(m.canClick());
    Touch();
    Frames(0.1);
    EXPECT_EQ(m.step(), 2);
    Frames(1.1);
    EXPECT_TRUE(m.canClick()) << "the box is open: no extra wait";
}

TEST_F(Memoirs, TheWholeSequenceEndsOnTheSummaryPageAndClosingRestartsItWithTheDoorsShut) {
    NewMemoirsNotification& m = Open();
    UIDriver d = Book();
    PlayTo(m, 10);
    EXPECT_EQ(m.step(), 10);
    d.Click("Background/CloseBtn");
    Frames(0.5);
    // Closing in the middle of the script puts the step back to -1, the value for a sequence that
    // is not running.
    EXPECT_EQ(m.step(), -1);
    // The reference m is used again after this, so reopening has to bring back the same panel
    // object with its state reset, not build a second one.
    Open();
    Frames(0.2);
    EXPECT_EQ(m.step(), 1);
    EXPECT_FLOAT_EQ(d.Get("Background/LeftDoor").GetComponent<engine::RectTransform>()->anchoredPosition.x, -364.4f);
    EXPECT_FALSE(d.State("Background/Book").active);
    PlayTo(m, 24);
    ASSERT_EQ(m.step(), 24) << "without a recap the pages are steps 19 to 23";
    EXPECT_TRUE(d.State("Background/OpenBook/LastPage").active);
    EXPECT_FALSE(d.State("Background/OpenBook/NormalPage").active);
    EXPECT_EQ(d.ReadText("Background/OpenBook/NormalPage/PageNum"), "6");
    // The normal page is hidden by now but keeps the text of the last page shown, so it can still
    // be read.
    EXPECT_EQ(d.ReadText("Background/OpenBook/NormalPage/Content2"), "MemoirsTalk23");
}

TEST_F(Memoirs, EveryLinkTapAsksForTheShareRewardUntilTheFlagIsSet) {
    NewMemoirsNotification& m = Open();
    m.OnQQBtnClick(1);
    m.OnQQBtnClick(3);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://b.example", "https://store.example/app/game-1"}));
    EXPECT_EQ(Sent<net::C2S_MemoirsShareReward>().size(), 2u);
    net::S2C_MemoirsShareReward refused;
    // The refusal carries a complete item on purpose: the panel must decide by rtCode and not by
    // whether itemData is filled.
    refused.rtCode = 4002;
    refused.dgMessage = std::string();
    refused.itemData = std::make_shared<net::S2C_OpenBox>();
    refused.itemData->typeArray = std::vector<int32_t>{0};
    refused.itemData->configArray = std::vector<std::optional<std::string>>{std::string()};
    refused.itemData->numArray = std::vector<int32_t>{5};
    Deliver(refused);
    Settle();
    EXPECT_FALSE(Visible(UINotificationUtil::OpenTreasureNotification)) << "a refusal shows nothing";
    m.OnQQBtnClick(2);
    EXPECT_EQ(Sent<net::C2S_MemoirsShareReward>().size(), 3u) << "a refusal leaves the reward to ask for";
    store->mutableData().anniversaryInfoData = std::make_shared<net::S2C_AnniversaryInfoData>();
    store->mutableData().anniversaryInfoData->isGetMemoirsShareReward = true;
    // The link still opens, but the request count stays at the 3 reached before the flag was set.
    m.OnQQBtnClick(0);
    EXPECT_EQ(opened.back(), "https://a.example");
    EXPECT_EQ(Sent<net::C2S_MemoirsShareReward>().size(), 3u) << "with the reward taken a tap only opens the link";
}

TEST_F(Memoirs, TheShareRewardTheServerGrantsIsCreditedOnceWithItsReveal) {
    NewMemoirsNotification& m = Open();
    const auto before = game.store().Find("me");
    ASSERT_TRUE(before);
    const int diamonds = store->diamond();
    m.OnQQBtnClick(1);
    Exchange();
    Settle();
    const auto after = game.store().Find("me");
    EXPECT_GT(after->diamond, before->diamond) << "the server granted the share reward";
    // Growth is compared rather than totals, so the client's balance and the server's need not
    // start out equal.
    EXPECT_EQ(store->diamond() - diamonds, after->diamond - before->diamond) << "in the balance without a new login";
    EXPECT_TRUE(Visible(UINotificationUtil::OpenTreasureNotification));
    // A second tap before the flag comes: the server refuses, nothing more is credited.
    m.OnQQBtnClick(1);
    Exchange();
    Settle();
    // The snapshot in after was taken before the second tap, so a second credit on the client
    // would break this equality.
    EXPECT_EQ(store->diamond() - diamonds, after->diamond - before->diamond);
}

}  // namespace
}  // namespace ui::test
