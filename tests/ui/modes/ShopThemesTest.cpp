// The in-run shop popups take their level's art by the active scene's name, once, when the popup
// object is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/PopupFixture.h"
#include "config/tables/BottleConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/RegisterModes.h"
#include "ui/modes/ShopThemes.h"

namespace ui::test {
namespace {

// Calls the two static lookups with bare scene names, so no world or popup is needed. DeepSea_2
// contains Sea and gives storeboxSea, storenameboxSea and priceboxSea, while its confirm box stays
// empty: among these names just the Snow ones have confirm art.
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
        // The order is box, name box, price box. The popup test below reads the first entry as the
        // box.
        const std::vector<std::string> expected =
            t.empty() ? std::vector<std::string>{}
                      : std::vector<std::string>{"ShopSelectNotification/storebox" + t, "ShopSelectNotification/storenamebox" + t,
                                                 "ShopSelectNotification/pricebox" + t};
        EXPECT_EQ(ShopSelectNotification::ThemeSprites(c.scene), expected) << c.scene;
        EXPECT_EQ(ShopConfirmNotification::ThemeSprite(c.scene), c.confirm) << c.scene;
    }
}

// Loads no scene itself: the theme is fixed when a popup is made, so each test loads its scene
// before its first GetPopup.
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
        // The scene must be active before GetPopup makes the popups. The second round expects Sea,
        // so the Snow popups of the first must not survive the scene change.
        LoadScene(c.scene);
        auto* select = UINotificationUtil::GetPopup(UINotificationUtil::ShopSelectNotification)
                           .GetGameObject()
                           .GetComponent<ShopSelectNotification>();
        ASSERT_NE(select, nullptr) << c.scene;
        // Stops here on a wrong count, since the next check indexes the list.
        ASSERT_EQ(select->themeSprites().size(), 3U) << c.scene;
        EXPECT_EQ(select->themeSprites()[0], c.selectBox) << c.scene;
        auto* confirm = UINotificationUtil::GetPopup(UINotificationUtil::ShopConfirmNotification)
                            .GetGameObject()
                            .GetComponent<ShopConfirmNotification>();
        ASSERT_NE(confirm, nullptr) << c.scene;
        EXPECT_EQ(confirm->themeSprite(), c.confirmBox) << c.scene;
    }
}

// Two potions, one rarer, as the bottle table has them (their pictures from the bundles).
constexpr const char* kBottleRows =
    "Bottle_Heal$$AddBaseStateBottle$0;50$$$MapItem/Bottle_Heal$$$0$BottleIcon/Heal$Bottle_Heal_Name$0$Bottle_Heal_Introduce$1\n"
    "AddBloodBottle5$$AddBaseStateBottle$1;500$$$MapItem/Bottle_Heal_Big$$$0$BottleIcon/HealBig$AddBloodBottle5_Name$1$"
    "AddBloodBottle5_Introduce$2\n";

TEST_F(ShopThemePopups, TheSelectPopupShowsEachGoodInABoxWithItsPictureNameAndPrice) {
    config::BottleConfig::LoadInstance(kBottleRows);
    std::vector<std::string> errors;
    // Keeps just the Error messages. The good without a bottle row is expected to add one and the
    // other two none.
    const auto hook = engine::Logger::AddHook([&errors](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(m);
    });
    world.AddScene("OrcSnow_Level1");
    LoadScene("OrcSnow_Level1");
    auto& select = *UINotificationUtil::GetPopup(UINotificationUtil::ShopSelectNotification).GetGameObject().GetComponent<ShopSelectNotification>();
    struct Shown {
        std::string name;  // the translated name term
        std::string picture;
        std::string price;
    };
    // Reads a box back as plain strings. An icon without a sprite reads as an empty name, so a
    // missing picture can be compared like any other value.
    const auto shown = [&](std::size_t i) {
        engine::GameObject& box = *select.Box(i);
        const auto* icon = box.Find("Icon")->GetComponent<engine::Image>();
        return Shown{box.Find("NameBox/Name")->GetComponent<engine::Text>()->text, icon->sprite ? icon->sprite->name : "",
                     box.Find("PriceBox/Price")->GetComponent<engine::Text>()->text};
    };
    // Taken before any goods are shown, while the first box still stands at its starting place.
    const float home = select.Box(0)->GetComponent<engine::RectTransform>()->anchoredPosition.x;

    // The third id has no row in the bottle table above; its box must still appear, with its
    // price.
    select.ShowGoods({{5, "Bottle_Heal", 10}, {5, "AddBloodBottle5", 45}, {5, "NoSuchBottle", 7}});
    ASSERT_EQ(select.boxCount(), 3U);
    // Builds the expected text from the row's name cell through the term and translation calls, so
    // the test does not fix a translation.
    const auto name = [](const char* cell) { return core::Utils::GetTranslationSafely(config::BottleConfig::GetI2LocalizeTerm(cell)); };
    const std::vector<std::tuple<std::string, std::string, std::string>> goods = {
        {name("Bottle_Heal_Name"), "BottleIcon/Heal", "10"},
        {name("AddBloodBottle5_Name"), "BottleIcon/HealBig", "45"},
        {"", "", "7"},  // no row: its price, no picture
    };
    for (std::size_t i = 0; i < goods.size(); ++i) {
        const Shown s = shown(i);
        EXPECT_EQ(s.name, std::get<0>(goods[i])) << i;
        // The picture is the row's BottleIcon path, not its MapItem one.
        EXPECT_EQ(s.picture, std::get<1>(goods[i])) << i;
        EXPECT_EQ(s.price, std::get<2>(goods[i])) << i;
        engine::GameObject& box = *select.Box(i);
        EXPECT_TRUE(box.ActiveInHierarchy()) << i;
        const auto* coin = box.Find("PriceBox/Coin")->GetComponent<engine::Image>();
        EXPECT_EQ(coin->sprite ? coin->sprite->name : "", "Reward/Gold_Small") << "priced in gold";
        EXPECT_EQ(box.GetComponent<engine::Image>()->sprite, select.Box(0)->GetComponent<engine::Image>()->sprite)
            << "every box in the level's art";
    }
    EXPECT_EQ(errors.size(), 1U) << "the good without a row";
    // With three goods the row grows to the left: the last box keeps the starting x and the others
    // stand before it.
    EXPECT_LT(select.Box(0)->GetComponent<engine::RectTransform>()->anchoredPosition.x,
              select.Box(1)->GetComponent<engine::RectTransform>()->anchoredPosition.x) << "side by side in order";
    EXPECT_FLOAT_EQ(select.Box(2)->GetComponent<engine::RectTransform>()->anchoredPosition.x, home) << "the last where the box stands";

    // A shop of one good after it: one box, back in its place.
    select.ShowGoods({{5, "AddBloodBottle5", 45}});
    Settle();
    ASSERT_EQ(select.boxCount(), 1U);
    EXPECT_EQ(shown(0).picture, "BottleIcon/HealBig");
    // A lone box is first and last at once, so by the same rule it returns from its shifted place
    // to the starting x.
    EXPECT_FLOAT_EQ(select.Box(0)->GetComponent<engine::RectTransform>()->anchoredPosition.x, home);
    // The hook writes into this test's local errors vector, so it is removed before that vector
    // goes.
    engine::Logger::RemoveHook(hook);
    config::BottleConfig::LoadInstance("");
}

}  // namespace
}  // namespace ui::test
