// The goods slot and the item icons it draws: overlays, sprites kept or loaded, counts, reward
// boxes by their first display item, and the blink of a claimable slot.

#include <gtest/gtest.h>

#include "config/tables/OpenTreasureItemConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/UIUtils.h"
#include "ui/bind/GoodsSlot.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui::test {
namespace {

// Builds one goods slot by hand and checks what UIGoodsItem and the UIUtils drawing calls leave in
// its widgets. SetUp makes the slot's parts and widget list, registers three in-memory atlases and
// fills the config tables, so that sprite paths and item ids resolve without loaded assets. The
// tests then draw into the slot and read text, sprite, scale and alpha back from the same child
// objects by name. Binding a UIGoodsItem uses up the widget list, so a test binds the slot at most
// once. Errors are read from the tables' log, which the drawing calls write to.
class GoodsSlot : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        engine::World& w = world.World();
        engine::GameObject& canvas = w.CreateObject("SlotCanvas");
        canvas.AddComponent<engine::Canvas>();
        slot = &w.CreateObject("Slot");
        slot->SetParent(&canvas, false);
        slot->AddComponent<engine::RectTransform>().sizeDelta = {81, 81};
        auto& list = slot->AddComponent<UIElementBuilder>();
        // Appends each part to the widget list in the order it is called. The ids are added
        // afterwards in one pass over kStems, so object and id are paired only by position: a part
        // added, dropped or moved here must match the order of the stems.
        const auto part = [&](const char* name) -> engine::GameObject& {
            engine::GameObject& o = w.CreateObject(name);
            o.SetParent(slot, false);
            o.AddComponent<engine::RectTransform>();
            list.gameobjectList.emplace_back(&o);
            return o;
        };
        engine::GameObject& btn = part("Btn");
        btn.AddComponent<engine::Image>();
        btn.AddComponent<engine::Button>();
        part("Icon").AddComponent<engine::Image>();
        part("Num").AddComponent<engine::Text>();
        for (const char* n : {"Frame", "Rarity", "Bg", "Get"}) part(n).AddComponent<engine::Image>();
        part("Tips").AddComponent<engine::Text>();
        for (const char* n : {"Lock", "Dark", "Border", "Effect"}) part(n).AddComponent<engine::Image>();
        engine::GameObject& anim = part("Anim");
        anim.AddComponent<engine::Animator>();
        part("Group").AddComponent<engine::CanvasGroup>();
        // A template's ids: the goods slot's stems with this slot's suffix.
        for (const std::string_view stem : bind::GoodsSlot::kStems) list.gameobjectList.ids.push_back("gItem" + std::string(stem) + "_t");
        engine::GameObject& atlas = w.CreateObject("Items");
        // The sprite named big is deliberately not square. Drawn at 34 units it needs 34 / 68 =
        // 0.5 across and 34 / 17 = 2 up, so a swap of width and height shows up in the scale test.
        for (const auto& [name, width, height] : std::vector<std::tuple<const char*, int, int>>{{"big", 68, 17}, {"bg", 10, 10}, {"glow", 10, 10}}) {
            engine::GameObject& o = w.CreateObject(name);
            o.SetParent(&atlas, false);
            o.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid(name, width, height, engine::Color::White()));
        }
        SpriteManager::AddSprite(atlas, true);
        engine::GameObject& money = w.CreateObject("CommonUI");
        // Only money types 0 and 2 have a moneyIcon sprite here. A test that switches the icon to
        // another valid type must add that sprite as well.
        for (const char* name : {"moneyIcon_0", "moneyIcon_2", "moneySmall_4", "headFrameBig", "lock14"}) {
            engine::GameObject& o = w.CreateObject(name);
            o.SetParent(&money, false);
            o.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid(name, 4, 4, engine::Color::White()));
        }
        SpriteManager::AddSprite(money, true);
        engine::GameObject& chests = w.CreateObject("ChestTreasure");
        // The object's name is the key the atlas is searched by, while the sprite found carries
        // its texture's name. That is why a test looking for this chest reads back "chest".
        engine::GameObject& chest = w.CreateObject("IconChestDiamond_3");
        chest.SetParent(&chests, false);
        chest.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid("chest", 4, 4, engine::Color::White()));
        SpriteManager::AddSprite(chests, true);
        tables->Table("MaterialConfig", {{"120", {{"Rarity", "3"}, {"SpecialColor", "-1"}, {"UISpritePathSmall", "Items/big"},
                                                  {"Name_I2Localize", "scroll"}}}}, true);
        // Box 7 displays material 120 with a count of 30. The 30 differs from the counts the tests
        // pass in, so a slot showing it would mean the caller's count was lost.
        tables->Table("NewTreasureConfig", {{"7", {{"Rarity", "2"}, {"ForUIType", "120"}, {"ForUINum", "30"}}}}, true);
        tables->Load();
    }
    // Dereferences without a check, so the name must be a part that has an image. Num, Tips, Anim
    // and Group have none.
    engine::Image& Image(const char* name) { return *slot->Find(name)->GetComponent<engine::Image>(); }
    std::string Count() { return slot->Find("Num")->GetComponent<engine::Text>()->text; }

    engine::GameObject* slot = nullptr;
};

TEST_F(GoodsSlot, BindingTakesTheWidgetListAndASlotWithoutOneIsRefused) {
    UIGoodsItem item(*slot);
    world.Frame();
    EXPECT_EQ(slot->GetComponent<UIElementBuilder>(), nullptr) << "the list goes once bound";
    engine::GameObject& bare = world.World().CreateObject("Bare");
    // The braces make this a temporary that is constructed at once. With parentheses the statement
    // would declare a new variable called bare instead of passing the object in.
    EXPECT_THROW(UIGoodsItem{bare}, std::runtime_error);
}

TEST_F(GoodsSlot, FillingKeepsAuthoredSpritesForEmptyPathsAndShowsCountsFromTwo) {
    const SpritePtr authored = engine::Sprite::Create(engine::Texture::Solid("authored", 4, 4, engine::Color::White()));
    Image("Bg").sprite = authored;
    Image("Effect").sprite = authored;
    UIGoodsItem item(*slot);
    UIGoodsItemData data;
    data.type = 120;  // a forge material: its small icon, drawn at 34 units
    data.index = 3;
    // One item is refilled for each count, which also shows that a slot can be drawn again. Counts
    // 0 and 1 leave the text empty; 2 is the first that is written out.
    for (const auto& [num, shown] : std::vector<std::pair<int, std::string>>{{0, ""}, {1, ""}, {2, "2"}, {30, "30"}}) {
        data.num = num;
        data.effectPath = "Items/glow";  // a highlight without its animator path stays as it was
        item.InitGoodsItem(data, 0);
        EXPECT_EQ(Count(), shown) << num;
    }
    EXPECT_EQ(item.index(), 3);
    EXPECT_EQ(Image("Bg").sprite, authored);
    EXPECT_EQ(Image("Effect").sprite, authored);
    ASSERT_TRUE(Image("Icon").sprite);
    EXPECT_EQ(Image("Icon").sprite->name, "big");
    // 34 units over the sprite's 68 x 17 pixels, to two decimals.
    const engine::Vector3 scale = Image("Icon").GetGameObject().GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(scale.x, 0.5f);
    EXPECT_FLOAT_EQ(scale.y, 2.0f);
    // The same data with a path now set replaces the authored background, which proves that the
    // earlier fills kept it because the path was empty and not because backgrounds are never
    // drawn.
    data.bgPath = "Items/bg";
    item.InitGoodsItem(data, 0);
    ASSERT_TRUE(Image("Bg").sprite);
    EXPECT_EQ(Image("Bg").sprite->name, "bg");
    item.SetGoodsItemBgImg(false);
    EXPECT_FALSE(Image("Bg").GetGameObject().ActiveSelf());
}

TEST_F(GoodsSlot, ARewardBoxShowsItsFirstDisplayItemWithTheCallersCountAndABadIdOnlyTheCount) {
    engine::Image& head = Image("Frame");
    engine::Image& icon = Image("Icon");
    engine::Image& rarity = Image("Rarity");
    engine::Text& num = *slot->Find("Num")->GetComponent<engine::Text>();
    UIUtils::SetItemIcon("7", 30, head, icon, 5, rarity, num, 0);
    EXPECT_EQ(num.text, "5") << "the caller's count overwrites the box's display count";
    ASSERT_TRUE(icon.sprite);
    EXPECT_EQ(icon.sprite->name, "big");
    // Cleared so that the next call's effect on the icon can be seen: had the old sprite stayed,
    // "not drawn" and "drawn again" would look the same.
    icon.sprite = nullptr;
    // The count is handled even though the id cannot be converted: a count of 1 empties the text,
    // which still held "5" from the call before.
    UIUtils::SetItemIcon("seven", 30, head, icon, 1, rarity, num, 0);
    EXPECT_EQ(num.text, "");
    EXPECT_EQ(icon.sprite, nullptr);
    EXPECT_EQ(tables->errors.back(), "宝箱IDseven转换Int失败");

    // A goods slot of the box draws it and takes its tips; a box has no material row to ask.
    UIGoodsItem item(*slot);
    UIGoodsItemData data;
    data.type = 30;
    data.config = "7";
    data.num = 2;
    EXPECT_NO_THROW(item.InitGoodsItem(data, 0));
    // The icon has been null since it was cleared above, so a sprite here can only come from this
    // fill.
    ASSERT_TRUE(icon.sprite);
    EXPECT_EQ(icon.sprite->name, "big");
    EXPECT_EQ(Count(), "2");
}

TEST_F(GoodsSlot, OneBlinkRunsAtATimeAndTheSteadyLookStopsItAtFullAlpha) {
    UIGoodsItem item(*slot);
    engine::CanvasGroup& group = *slot->Find("Group")->GetComponent<engine::CanvasGroup>();
    item.SetCanClickRewardAnimation(false);
    item.SetCanClickRewardAnimation(false);
    EXPECT_TRUE(item.Blinking());
    // A zero-length update lets the manager drop stopped tweens without moving the running one, so
    // the count is exact and the fade below still starts from its beginning.
    engine::TweenManager::Default().Update(0.0f);
    EXPECT_EQ(engine::TweenManager::Default().Count(), 1u) << "the first blink is stopped by the second";
    engine::TweenManager::Default().Update(0.8f);
    EXPECT_NEAR(group.alpha, 0.3f, 1e-4f);
    // True means the steady look. Besides stopping the tween it must restore the alpha, which the
    // blink had left at 0.3, and switch the group off.
    item.SetCanClickRewardAnimation(true);
    EXPECT_FALSE(item.Blinking());
    engine::TweenManager::Default().Update(0.0f);
    EXPECT_EQ(engine::TweenManager::Default().Count(), 0u);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    EXPECT_FALSE(group.Enabled());
}

// The older money icons keep their family (the sprite name up to its last '_') and change the
// type; names come in the fixed colour table; types outside 0 to 6 are logged and change nothing.
TEST_F(GoodsSlot, OlderMoneyIconsKeepTheirFamilyAndNamesTakeTheFixedColours) {
    engine::Image& icon = Image("Icon");
    engine::Text& num = *slot->Find("Num")->GetComponent<engine::Text>();
    icon.sprite = SpriteManager::LoadSpriteForce("CommonUI/moneyIcon_0");
    UIUtils::SetCostNum(icon, num, 2, 15, "x{0}");
    ASSERT_TRUE(icon.sprite);
    EXPECT_EQ(icon.sprite->name, "moneyIcon_2");
    EXPECT_EQ(num.text, "x15");
    // With no format given the bare number is written. The family comes from the sprite now shown,
    // so moneyIcon_2 goes back to moneyIcon_0.
    UIUtils::SetCostNum(icon, num, 0, 7);
    EXPECT_EQ(icon.sprite->name, "moneyIcon_0");
    EXPECT_EQ(num.text, "7");
    UIUtils::SetMoneySprite(icon, 9);
    EXPECT_EQ(tables->errors.back(), "素材SetMoneySprite尚未实现");
    EXPECT_EQ(icon.sprite->name, "moneyIcon_0");
    icon.sprite = nullptr;  // a template's icon without a picture of its own
    UIUtils::SetMoneySprite(icon, 2);
    ASSERT_TRUE(icon.sprite);
    EXPECT_EQ(icon.sprite->name, "moneyIcon_2");

    const struct {
        int type;
        const char* name;
        engine::Color colour;
    } names[] = {{0, "钻石", {67 / 255.0f, 207 / 255.0f, 1.0f, 1.0f}},
                 {3, "公仔游戏币", {0.0f, 0.0f, 1.0f, 1.0f}},
                 {6, "巡夜信物", {254 / 255.0f, 93 / 255.0f, 1.0f, 1.0f}}};
    for (const auto& n : names) {
        UIUtils::SetMoneyTextAndColor(num, n.type);
        EXPECT_EQ(num.text, n.name);
        EXPECT_EQ(num.color, n.colour) << n.type;
    }
    // Type 120 lies outside the fixed table, so the text keeps the name from the loop's last case.
    // The newer call below finds the same type in MaterialConfig and takes the colour from that
    // row's rarity, 3.
    UIUtils::SetMoneyTextAndColor(num, 120);
    EXPECT_EQ(tables->errors.back(), "没有该类型的MoneyType 120");
    EXPECT_EQ(num.text, "巡夜信物");
    UIUtils::SetMoneyTextNameAndColorNew(num, 120);
    EXPECT_EQ(num.text, "Config/MaterialConfig/scroll");
    EXPECT_EQ(num.color, UIUtils::GetGameItemColor(3));
}

// A reward row drawn into the three images: diamonds as a chest of the row's rarity with the heads
// hidden, an unlock item as its own sprite; an unknown type logged.
TEST_F(GoodsSlot, RewardRowsDrawAChestAHeadOrTheirUnlockSprite) {
    tables->Table("UnlockItemConfig", {{"14", {{"SpritePath", "CommonUI/lock14"}}}});
    // SetUp has already loaded the tables, so a table added inside a test needs another Load
    // before it is read.
    tables->Load();
    engine::Image& head = Image("Frame");
    engine::Image& face = Image("Rarity");
    engine::Image& other = Image("Bg");
    config::OpenTreasureItemConfigRow row;
    row.Type = 0;
    // Rarity 2 draws the chest registered as IconChestDiamond_3, so the number in the sprite's
    // name is one above the row's rarity.
    row.Rarity = 2;
    UIUtils::SetOpenTreasureItemImage(row, head, face, other);
    EXPECT_FALSE(head.GetGameObject().ActiveSelf());
    EXPECT_FALSE(face.GetGameObject().ActiveSelf());
    ASSERT_TRUE(other.sprite);
    EXPECT_EQ(other.sprite->name, "chest");
    row.Type = 3;
    row.itemId = "14";
    UIUtils::SetOpenTreasureItemImage(row, head, face, other);
    ASSERT_TRUE(other.sprite);
    EXPECT_EQ(other.sprite->name, "lock14");
    row.Type = 7;
    UIUtils::SetOpenTreasureItemImage(row, head, face, other);
    EXPECT_EQ(tables->errors.back(), "SetOpenTreasureItemImage没有type：7");
}

}  // namespace
}  // namespace ui::test
