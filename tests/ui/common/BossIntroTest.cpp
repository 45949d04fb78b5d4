// The boss intro: bosses that appear together play in one intro, in the order they came, with
// one portrait per slot and their names joined; a boss beyond the slots adds an empty name; one
// that appears while the intro is on screen joins it, and the first after it has hidden starts
// a new batch. A hero's portrait is its index's "vsRole_" sprite, the skin appended.
#include <memory>
#include <string>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GatedPopups.h"
#include "ui/framework/UIDriver.h"

namespace ui::test {
namespace {

class BossIntro : public CommonPopupWorld {
protected:
    static BossRow Boss(const std::string& id, const std::string& sprite = "") {
        auto row = std::make_shared<config::PropertyConfigRow>();
        row->ID = id;
        row->Name_I2Localize = id + "_Name";
        row->BossVSSpritePath = sprite;
        return row;
    }
    VSNotification& Intro() { return Panel<VSNotification>(UINotificationUtil::VSNotification); }
    std::string Names() {
        return UIDriver::ForPopup(UINotificationUtil::VSNotification).ReadText("UIE - Notification Container/Shake/BossName");
    }
};

TEST_F(BossIntro, BossesOfOneFrameShareAnIntroAndOneBeyondTheSlotsAddsAnEmptyName) {
    Popups::ShowVSNotification(Boss("Boss_Wolf", "VSNotification/BossWolf"));
    Popups::ShowVSNotification(Boss("Boss_Bear"));
    Run(0.1f);
    EXPECT_EQ(Names(), "Config/PropertyConfig/Boss_Wolf_Name、Config/PropertyConfig/Boss_Bear_Name");
    EXPECT_EQ(Intro().bossSprites(), (std::vector<std::string>{"VSNotification/BossWolf", "VSNotification/BossSamael"}));

    // Still on screen: a third boss joins the played batch and plays nothing new.
    Popups::ShowVSNotification(Boss("Boss_Crow"));
    Run(0.1f);
    EXPECT_EQ(Intro().bossRowList().size(), 3U);
    EXPECT_EQ(Names(), "Config/PropertyConfig/Boss_Wolf_Name、Config/PropertyConfig/Boss_Bear_Name");

    // Hidden, then three at once: the third has no slot.
    UINotificationUtil::HideNotification(UINotificationUtil::VSNotification);
    Run(1.0f);
    for (const char* id : {"Boss_A", "Boss_B", "Boss_C"}) Popups::ShowVSNotification(Boss(id));
    Run(0.1f);
    EXPECT_EQ(Intro().bossRowList().size(), 3U) << "the old batch was cleared";
    EXPECT_EQ(Names(), "Config/PropertyConfig/Boss_A_Name、Config/PropertyConfig/Boss_B_Name、");
}

// The shipped intro's template hides it after a short stay, before the fight has gone far.
TEST_F(BossIntro, TheShippedIntroHidesItselfAfterItsStay) {
    Popups::ShowVSNotification(Boss("Boss_Wolf"));
    Run(0.1f);
    engine::Popup* intro = UINotificationUtil::Cached(UINotificationUtil::VSNotification);
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->IsVisible());
    for (int i = 0; i < 6; ++i) Run(0.5f);
    EXPECT_FALSE(intro->IsVisible()) << "3 s after it showed";
}

TEST_F(BossIntro, AHerosPortraitIsItsIndexAndSkin) {
    auto& roles = match::RoomCustomDataManager::Instance().playerRoleDataDic;
    const auto role = [](const std::string& hero, int skin) {
        auto r = std::make_shared<player::MyRoleData>();
        r->role = hero;
        r->curSkin = skin;
        return r;
    };
    roles[1] = role("Bowman", 0);
    roles[2] = role("Scat", 3);
    roles[3] = role("Nobody", 1);
    struct Case {
        std::uint8_t id;
        const char* path;
    };
    const Case cases[] = {{1, "VSNotification/vsRole_1"}, {2, "VSNotification/vsRole_23"}, {3, "VSNotification/vsRole_0"},
                          {9, "VSNotification/vsRole_0"}};
    for (const Case& c : cases) {
        sim::TDPlayerInfo who;
        who.id = c.id;
        EXPECT_EQ(VSNotification::GetSpritePath(who), c.path) << int(c.id);
    }
    roles.clear();
}

}  // namespace
}  // namespace ui::test
