// The in-run shop popups take their level's art by the active scene's name, once, when the popup
// object is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/RegisterModes.h"
#include "ui/modes/ShopThemes.h"

namespace ui::test {
namespace {

TEST(ShopThemes, TheFirstThemeTheSceneNamesChoosesTheSprites) {
    struct Case {
        const char* scene;
        const char* select;   // the select popup's theme word, "" for the template's images
        const char* confirm;  // the confirm popup's box, "" for the template's image
    };
    const Case cases[] = {
        {"OrcSnow_Level1", "Snow", "ShopSelectNotification/sellboxSnow"},
        {"BloodCastle", "Blood", ""},
        {"DeepSea_2", "Sea", ""},
        {"SnowSea", "Snow", "ShopSelectNotification/sellboxSnow"},  // snow before sea
        {"Lobby", "", ""},
        {"snowfield", "", ""},  // case-sensitive
    };
    for (const Case& c : cases) {
        const std::string t = c.select;
        const std::vector<std::string> expected =
            t.empty() ? std::vector<std::string>{}
                      : std::vector<std::string>{"ShopSelectNotification/storebox" + t, "ShopSelectNotification/storenamebox" + t,
                                                 "ShopSelectNotification/pricebox" + t};
        EXPECT_EQ(ShopSelectNotification::ThemeSprites(c.scene), expected) << c.scene;
        EXPECT_EQ(ShopConfirmNotification::ThemeSprite(c.scene), c.confirm) << c.scene;
    }
}

class ShopThemePopups : public BundlePopupWorld {
protected:
    void SetUp() override {
        RegisterModePanels();
        BundlePopupWorld::SetUp();
    }
};

TEST_F(ShopThemePopups, EachSceneMakesItsPopupsWithItsOwnTheme) {
    struct Case {
        const char* scene;
        const char* selectBox;
        const char* confirmBox;
    };
    const Case cases[] = {
        {"OrcSnow_Level1", "ShopSelectNotification/storeboxSnow", "ShopSelectNotification/sellboxSnow"},
        {"DeepSea_2", "ShopSelectNotification/storeboxSea", ""},
    };
    for (const Case& c : cases) {
        world.AddScene(c.scene);
        LoadScene(c.scene);
        auto* select = UINotificationUtil::GetPopup(UINotificationUtil::ShopSelectNotification)
                           .GetGameObject()
                           .GetComponent<ShopSelectNotification>();
        ASSERT_NE(select, nullptr) << c.scene;
        ASSERT_EQ(select->themeSprites().size(), 3U) << c.scene;
        EXPECT_EQ(select->themeSprites()[0], c.selectBox) << c.scene;
        auto* confirm = UINotificationUtil::GetPopup(UINotificationUtil::ShopConfirmNotification)
                            .GetGameObject()
                            .GetComponent<ShopConfirmNotification>();
        ASSERT_NE(confirm, nullptr) << c.scene;
        EXPECT_EQ(confirm->themeSprite(), c.confirmBox) << c.scene;
    }
}

}  // namespace
}  // namespace ui::test
