// The small effects and checks of UIUtils: grid contents sized to their rows, a shake that ends
// where it began, toggle looks from their atlas, the adventure map's text colours, a flashing
// image and a text shrinking into place, base localisation texts; the factor difficulty, and
// whether a card package or a card can level up now.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/match/RoomCustomDataManager.h"
#include "player/rules/PlayerNewCardPackageData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/common/WeaponItems.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/Widgets.h"

namespace ui::test {
namespace {

// Runs UIUtils helpers and the weapon comparison rows on live objects and checks what they leave
// behind: sizes, positions, colours, scales and sprite names. Time moves only when a test steps
// the world's frames or updates the default tween manager, so the checks fall at chosen moments.
// Tests that need configuration replace rows in the fixture's tables and call Load before using
// them. The sprite atlases, the tween manager and the room data are reached through static access,
// so their state is not confined to one fixture object.
class UIEffects : public CommonPopupWorld {
protected:
    // Builds a content object whose first `inactive` cells are switched off. The starting size of
    // 300 by 1 is a marker: the width must survive the resize, and a height still at 1 means the
    // helper left it alone.
    engine::RectTransform& Grid(int children, int inactive) {
        engine::World& w = world.World();
        engine::GameObject& content = w.CreateObject("Content");
        auto& rect = content.AddComponent<engine::RectTransform>();
        auto& grid = content.AddComponent<engine::GridLayoutGroup>();
        grid.cellSize = {50, 40};
        grid.spacing = {5, 10};
        grid.padding.top = 3;
        grid.padding.bottom = 7;
        for (int i = 0; i < children; ++i) {
            engine::GameObject& c = w.CreateObject("Cell" + std::to_string(i));
            c.AddComponent<engine::RectTransform>();
            c.SetParent(&content, false);
            c.SetActive(i >= inactive);
        }
        rect.sizeDelta = {300, 1};
        return rect;
    }
};

TEST_F(UIEffects, GridContentsTakeTheHeightOfTheirRows) {
    // With three columns, 7 cells need 3 rows: 3 * 40 + 2 * 10 + 10 = 150, the last 10 being the
    // top and bottom padding of 3 and 7. SetGridHeight counts inactive cells too, so 7 with 5 off
    // still gives 150. SetGridChangeHeight counts active ones only, so 5 with 2 off is one row,
    // 50. In the last case a single active cell leaves the height untouched.
    const struct {
        int children, inactive;
        bool activeOnly;
        float height;  // rows * 40 + (rows - 1) * 10 + 10
    } cases[] = {{7, 0, false, 150}, {6, 0, false, 100}, {7, 5, false, 150}, {5, 2, true, 50}, {6, 0, true, 100}, {1, 0, true, 1}};
    for (const auto& c : cases) {
        engine::RectTransform& content = Grid(c.children, c.inactive);
        if (c.activeOnly) {
            UIUtils::SetGridChangeHeight(3, content);
        } else {
            UIUtils::SetGridHeight(3, content);
        }
        EXPECT_EQ(content.sizeDelta.y, c.height) << c.children << " children, " << c.inactive << " inactive";
        EXPECT_EQ(content.sizeDelta.x, 300);
    }
}

TEST_F(UIEffects, AShakeMovesTheObjectAboutAndEndsExactlyWhereItBegan) {
    engine::GameObject& go = world.World().CreateObject("Shaken");
    go.GetTransform().SetPosition({4, -2, 1});
    auto& host = go.AddComponent<engine::SpriteRenderer>();
    (void)UIUtils::ShakeItem(host, 5.0f, 0.2f);
    // Gathered over all four frames, because a single frame may happen to land on the starting
    // point. Depth is checked in each frame, since the shake must stay in the plane.
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
        world.Frame(0.05f);
        const engine::Vector3 p = go.GetTransform().Position();
        moved = moved || p.x != 4.0f || p.y != -2.0f;
        EXPECT_EQ(p.z, 1.0f);
    }
    EXPECT_TRUE(moved);
    // Another 0.3 seconds lets the shake finish. The comparison is exact, so the start position
    // has to be put back as it was, not merely approached.
    for (int i = 0; i < 3; ++i) world.Frame(0.1f);
    EXPECT_EQ(go.GetTransform().Position(), (engine::Vector3{4, -2, 1}));
}

TEST_F(UIEffects, TogglesThemesFlashesAndTexts) {
    engine::World& w = world.World();
    engine::GameObject& atlas = w.CreateObject("Settings");
    for (const char* name : {"Music_0", "Music_1"}) {
        engine::GameObject& o = w.CreateObject(name);
        o.SetParent(&atlas, false);
        o.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid(name, 4, 4, engine::Color::White()));
    }
    // Registers the children under the atlas object's name, which is why the lookup path below is
    // "Settings/Music_0".
    SpriteManager::AddSprite(atlas, true);
    engine::GameObject& button = w.CreateObject("Button");
    auto& image = button.AddComponent<engine::Image>();
    image.sprite = SpriteManager::LoadSpriteForce("Settings/Music_0");
    // The helper is given no icon name. It works from the sprite already on the image and swaps
    // the suffix, 1 for on and 0 for off, so the image needs a sprite named that way beforehand.
    UIUtils::UpdateToggleBtn(image, true, "Settings");
    ASSERT_TRUE(image.sprite);
    EXPECT_EQ(image.sprite->name, "Music_1");
    UIUtils::UpdateToggleBtn(image, false, "Settings");
    EXPECT_EQ(image.sprite->name, "Music_0");

    EXPECT_EQ(UIUtils::BigMapSceneToBaseBigMap("Difficult_BigMapBlood"), "BigMapBlood");
    engine::GameObject& label = w.CreateObject("Label");
    label.AddComponent<engine::Text>();
    engine::GameObject& back = w.CreateObject("Back");
    auto& backText = back.AddComponent<engine::Text>();
    auto& twin = label.AddComponent<DoubleText>();
    // The front text is the one on the label itself; the back text is a separate object and has to
    // be linked by hand before the colours are set.
    twin.bundleText = engine::Ref<engine::Text>(&backText);
    UIUtils::SetDoubleTextColorByBaseBigMap(twin, UIUtils::BigMapSceneToBaseBigMap("Difficult_BigMapBlood"));
    EXPECT_EQ(twin.objText().color, (engine::Color{1.0f, 190 / 255.0f, 181 / 255.0f, 1.0f}));
    EXPECT_EQ(backText.color, (engine::Color{202 / 255.0f, 115 / 255.0f, 103 / 255.0f, 1.0f}));
    UIUtils::SetDoubleTextColorByBaseBigMap(twin, "Tower");
    EXPECT_EQ(backText.color, (engine::Color{88 / 255.0f, 200 / 255.0f, 173 / 255.0f, 1.0f}));

    // Half a second fades the image out and the next half brings it back. The third step, at 1.5
    // seconds, tells a loop from a single flash.
    auto flash = UIUtils::ImageFlashingAnimation(image);
    engine::TweenManager::Default().Update(0.5f);
    EXPECT_NEAR(image.color.a, 0.0f, 1e-4f);
    engine::TweenManager::Default().Update(0.5f);
    EXPECT_NEAR(image.color.a, 1.0f, 1e-4f);
    engine::TweenManager::Default().Update(0.5f);
    EXPECT_NEAR(image.color.a, 0.0f, 1e-4f) << "it flashes without end";
    // An endless tween would stay in the shared manager, still pointing at this test's image, and
    // would also be advanced by the Update below.
    flash->Kill();
    (void)UIUtils::TextBiggerToNormal(label.GetTransform());
    // The enlarged scale is set by the call itself, before any tween update, so the text never
    // shows at normal size first.
    EXPECT_EQ(label.GetTransform().LocalScale(), (engine::Vector3{3, 3, 1}));
    engine::TweenManager::Default().Update(1.0f);
    EXPECT_EQ(label.GetTransform().LocalScale(), engine::Vector3::One());

    tables->Table("BaseI2LocalizeConfig", {{"Tabs", {{"value1_I2Localize", "tab_a;tab_b"}}}}, true);
    tables->Load();
    // The index counts from 0 within the semicolon-separated list, so 1 picks tab_b and 2 is
    // already past the end.
    EXPECT_EQ(UIUtils::FastGetBaseI2LocalizeConfigLocalize("Tabs", 1), "Config/BaseI2LocalizeConfig/tab_b");
    EXPECT_THROW((void)UIUtils::FastGetBaseI2LocalizeConfigLocalize("Tabs", 2), std::out_of_range);
}

TEST_F(UIEffects, FactorDifficultyAndWhatCanLevelUpNow) {
    auto& room = match::RoomCustomDataManager::Instance();
    // The room data is a singleton, so its difficulty is saved here and put back after the loop.
    // The loop uses EXPECT, which carries on after a failure, so the restoring line is still
    // reached.
    const int before = room.difficulty;
    const struct {
        int factors, difficulty, expected;
    } cases[] = {{0, 0, 1}, {2, 0, 1}, {3, 1, 2}, {4, 2, 5}, {5, 0, 3}, {9, 2, 6}};
    for (const auto& c : cases) {
        room.difficulty = c.difficulty;
        EXPECT_EQ(UIUtils::GetFactorDifficulty(c.factors), c.expected) << c.factors << " factors, difficulty " << c.difficulty;
    }
    room.difficulty = before;

    // The shared tables' packages k1 and k2 cost nothing at level 0 and have no level 1.
    EXPECT_TRUE(UIUtils::CanCardBoxLevelUp()) << "nothing owned: the unlocks are tested";
    // Owning both packages at level 0 removes both ways forward: nothing is left to unlock, and
    // neither has a next level to buy.
    tables->store.mutableData().packageDataList.clear();
    for (const char* id : {"k1", "k2"}) {
        auto p = std::make_shared<net::CardPackageData>();
        p->cardPackage = std::string(id);
        p->level = 0;
        tables->store.mutableData().packageDataList.push_back(p);
    }
    EXPECT_FALSE(UIUtils::CanCardBoxLevelUp()) << "every package at its top level";
    EXPECT_THROW((void)UIUtils::GetCardPackageLevel("nope"), std::out_of_range);

    // The needed amounts are indexed by the card's current level, so the freshly added card reads
    // entry 1 of 5;10;20. Holding exactly that amount is enough: 9 fails and 10 passes.
    tables->Table("NewCardPackageConfig", {{"C1", {{"MaterialConfig", "150"}, {"Level", "2"}, {"LevelUpNeedMaterialNum", "5;10;20"}}}});
    tables->Load();
    auto cards = std::make_shared<player::PlayerNewCardPackageData>();
    cards->AddCard("C1");
    tables->store.mutableData().newCardPackageData = cards;
    tables->store.mutableData().materialDic[150] = 9;
    EXPECT_FALSE(UIUtils::CardIsCanLevelUp()) << "level 1 needs 10";
    tables->store.mutableData().materialDic[150] = 10;
    EXPECT_TRUE(UIUtils::CardIsCanLevelUp());
    cards->SetCardLevel("C1", 2);
    EXPECT_FALSE(UIUtils::CardIsCanLevelUp()) << "at its top level";
}

// The comparison rows against the held weapon: values along each weapon's skill chain, their texts
// and colours, and arrows (attack speed's the other way round: a longer interval is slower).
TEST_F(UIEffects, WeaponRowsCompareTheShownWeaponWithTheOneInHand) {
    // Each weapon leads through its holder to a container, which names the skill and the
    // conditions. W1 ends at damage 12 to 18, critical chance 155, interval 450 and a clip of 25.
    // W2 ends at a charged skill with 5 to 8, 100 and 200, and has no bullet condition. The
    // leading 0 in Damage is not part of the shown range.
    tables->Table("WeaponConfig", {{"W1", {{"SkillHolder", "H1"}}}, {"W2", {{"SkillHolder", "H2"}}}});
    tables->Table("SkillHolderConfig", {{"H1", {{"SkillContainerName", "C1"}}}, {"H2", {{"SkillContainerName", "C2"}}}});
    tables->Table("SkillContainerConfig", {{"C1", {{"Skill", "S1"}, {"SkillConditionName", "K1;B1"}}},
                                           {"C2", {{"AccumlateSkill", "S2"}, {"SkillConditionName", "K2"}}}});
    tables->Table("SkillConfig", {{"S1", {{"Damage", "0;12;18"}, {"CriticalChance", "155"}}}, {"S2", {{"Damage", "0;5;8"}, {"CriticalChance", "100"}}}});
    tables->Table("SkillConditionConfig", {{"K1", {{"AttackInterval", "450"}}},
                                           {"B1", {{"ClassName", "BulletNumSkillCondition"}, {"ClipCapacity", "25"}}},
                                           {"K2", {{"AttackInterval", "200"}}}});
    tables->Load();
    engine::World& w = world.World();
    engine::GameObject& rect = w.CreateObject("Rows");
    engine::GameObject& arrows = w.CreateObject("CommonUI");
    for (const char* name : {"infoIconInvariant", "infoIconRise", "infoIconFall"}) {
        engine::GameObject& o = w.CreateObject(name);
        o.SetParent(&arrows, false);
        o.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid(name, 4, 4, engine::Color::White()));
    }
    SpriteManager::AddSprite(arrows, true);
    // The row and child names matter, because both the rows and the lambdas below find their parts
    // by path.
    for (int i = 1; i <= 4; ++i) {
        engine::GameObject& row = w.CreateObject("WeaponItem" + std::to_string(i));
        row.SetParent(&rect, false);
        engine::GameObject& num = w.CreateObject("NumText");
        num.SetParent(&row, false);
        num.AddComponent<engine::Text>();
        engine::GameObject& arrow = w.CreateObject("UpDownImage");
        arrow.SetParent(&row, false);
        arrow.AddComponent<engine::Image>();
    }
    const auto text = [&](int i) { return rect.Find("WeaponItem" + std::to_string(i) + "/NumText")->GetComponent<engine::Text>(); };
    const auto arrow = [&](int i) {
        const auto& sprite = rect.Find("WeaponItem" + std::to_string(i) + "/UpDownImage")->GetComponent<engine::Image>()->sprite;
        // An image without a sprite yields an empty name, so a missing arrow shows up as a failed
        // comparison and not as a null access.
        return sprite ? sprite->name : std::string();
    };
    const auto w1 = config::WeaponConfig::Current().Get("W1");
    const auto w2 = config::WeaponConfig::Current().Get("W2");
    EXPECT_FALSE(IsAccumlateWeapon(*w1));
    EXPECT_TRUE(IsAccumlateWeapon(*w2)) << "its container charges (and its first skill is the charged one)";

    WeaponItems items = MakeWeaponItems(rect);
    // Sets W1 both as the shown weapon and as the one in hand, so every row compares equal and its
    // arrow stays flat.
    ShowWeaponItems(items, *w1);
    EXPECT_EQ(text(1)->text, "12-18");
    EXPECT_EQ(text(1)->color, (engine::Color{1.0f, 219 / 255.0f, 128 / 255.0f, 1.0f}));
    EXPECT_EQ(text(2)->text, "中");
    EXPECT_EQ(text(3)->text, "16%") << "15.5 to the even neighbour";
    EXPECT_EQ(text(4)->text, "25");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(arrow(i), "infoIconInvariant") << i;

    // Only the shown weapon changes here; W1 is still the one in hand. The rows take plain
    // pointers, and the local w1 and w2 keep the configuration rows alive until the test ends.
    for (auto& item : items) item->SetData(w2.get());
    EXPECT_EQ(text(1)->text, "5-8");
    EXPECT_EQ(text(1)->color, engine::Color::White());
    EXPECT_EQ(arrow(1), "infoIconFall");
    EXPECT_EQ(text(2)->text, "快");
    EXPECT_EQ(arrow(2), "infoIconRise") << "200 ms after 450 is faster";
    EXPECT_EQ(text(3)->text, "10%");
    EXPECT_EQ(arrow(3), "infoIconFall");
    EXPECT_EQ(text(4)->text, "无");
    EXPECT_EQ(arrow(4), "infoIconInvariant") << "no bullets to compare";

    for (auto& item : items) item->SetHolderData(nullptr);
    // The first row pointed down before, so a flat arrow now proves that SetData compared afresh
    // and found no held weapon.
    items[0]->SetData(w2.get());
    EXPECT_EQ(arrow(1), "infoIconInvariant") << "nothing in hand";
}

}  // namespace
}  // namespace ui::test
