// The NPC talk box's choice slots: text, price icon and amount by price type, the discount
// badges by their signs, the half opacity of slots past the answers or not affordable, and a
// card price showing the named card's icon.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/tables/CardConfig.h"
#include "core/singletons/TestWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/framework/UIDriver.h"
#include "ui/guide/NewTalk.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::test {
namespace {

// Drives the choice slots of UINewTalk with hand-made data and reads the result back from the
// widgets. The fixture registers a small sprite atlas and one card row, builds three slot trees
// and binds a SelectItem to each by index. A test fills a SelectItemData, passes it to SetData,
// then looks up texts, sprites, active flags and opacity by path. These names serve twice, as the
// atlas children's names and as the values the tests expect from SpriteOf, so a renamed sprite has
// to change in both places.
constexpr const char* kTalkSprites[] = {"iUI_iconGoldCoin", "iUI_iconWeapon",   "iUI_iconHp",      "discountNumCoin",
                                        "discountNumHP",    "discountGreenBar", "discountRedBar", "cardFire"};

// Each test gets its own world, slots and items, while the sprite and card tables are reached
// through static calls. SetUp therefore resets the sprites before it adds its own, and TearDown
// replaces both.
class NewTalkSlots : public ::testing::Test {
protected:
    void SetUp() override {
        SpriteManager::ResetAll();
        engine::GameObject& atlas = world_.World().CreateObject("CommonUI");
        // Each sprite sits on a child that carries the sprite's own name, and the atlas is handed
        // over only once all its children are in place.
        for (const char* name : kTalkSprites) {
            auto sprite = engine::Sprite::Create(engine::Texture::Solid(name, 4, 4, engine::Color::White()));
            sprite->name = name;
            Child(atlas, name).AddComponent<engine::SpriteRenderer>().sprite = sprite;
        }
        SpriteManager::AddSprite(atlas, true);
        // The row ties the id Fire to the term Config/CardConfig/Fire_Name and to the picture
        // CommonUI/cardFire. A price of type 4 is expected to get from the term to that picture.
        config::CardConfig::LoadInstance("Fire$$0$$Config/CardConfig/Fire_Name$$CommonUI/cardFire$$$0$0$$$$0$0\n");
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& slot = MakeSlot(std::to_string(i + 1));
            slots_.push_back(&slot);
            // Objects are named from 1 but items are indexed from 0: the slot named "1" reads
            // entry 0 of every list in the data.
            items_.emplace_back(slot, i);
        }
    }
    void TearDown() override {
        config::CardConfig::LoadInstance("");
        SpriteManager::ResetAll();
    }

    // SetParent is what puts the object under its parent, so that paths such as Image/CostImage
    // resolve.
    engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
        engine::GameObject& go = world_.World().CreateObject(name);
        go.GetTransform().SetParent(&parent.GetTransform(), false);
        return go;
    }
    // Builds the tree whose names the path constants below spell out. The price sits inside Image,
    // and the two discount badges sit inside the price's text, so the nesting has to stay in step
    // with those paths. CanvasGroup goes on the slot itself, where Alpha reads it without a null
    // check.
    engine::GameObject& MakeSlot(const std::string& name) {
        engine::GameObject& slot = world_.World().CreateObject(name);
        slot.AddComponent<engine::CanvasGroup>();
        Child(slot, "Text").AddComponent<engine::Text>();
        engine::GameObject& bg = Child(slot, "Image");
        bg.AddComponent<engine::Image>();
        engine::GameObject& cost = Child(bg, "CostImage");
        cost.AddComponent<engine::Image>();
        engine::GameObject& num = Child(cost, "Text");
        num.AddComponent<engine::Text>();
        engine::GameObject& grid = Child(num, "ReduceGrid");
        for (const char* item : {"ReduceItem1", "ReduceItem2"}) {
            engine::GameObject& badge = Child(grid, item);
            badge.AddComponent<engine::Image>();
            Child(badge, "Text").AddComponent<engine::Text>();
            Child(badge, "Image").AddComponent<engine::Image>();
        }
        Child(slot, "LightImage").AddComponent<engine::RectTransform>();
        return slot;
    }
    // Returns "-" both for a missing Image and for an Image without a sprite, so a test can expect
    // "no picture" without touching a null pointer.
    std::string SpriteOf(int slot, const char* path) const {
        const auto* image = UIDriver(*slots_[slot]).Get(path).GetComponent<engine::Image>();
        return image && image->sprite ? image->sprite->name : std::string("-");
    }
    // Reads the object's own flag, not its parents': a badge can count as shown while the price
    // above it is hidden.
    bool Shown(int slot, const char* path) const { return UIDriver(*slots_[slot]).Get(path).ActiveSelf(); }
    float Alpha(int slot) const { return slots_[slot]->GetComponent<engine::CanvasGroup>()->alpha; }
    // Every slot gets the same data and picks its entry by its own index, which is how lists
    // shorter than three are exercised.
    void Fill(const UINewTalk::SelectItemData& data) {
        for (UINewTalk::SelectItem& item : items_) item.SetData(data);
    }

    // Declared first and so destroyed last: the slot pointers and the items refer to objects made
    // in this world.
    core::test::TestWorld world_;
    std::vector<engine::GameObject*> slots_;
    std::vector<UINewTalk::SelectItem> items_;
};

constexpr const char* kCost = "Image/CostImage";
constexpr const char* kFlat = "Image/CostImage/Text/ReduceGrid/ReduceItem1";
constexpr const char* kPercent = "Image/CostImage/Text/ReduceGrid/ReduceItem2";

// The lists differ in length on purpose: two texts, but one price and one opacity flag. Slot 0 has
// all three, slot 1 only a text, slot 2 nothing.
TEST_F(NewTalkSlots, ATwoChoiceSetLeavesTheThirdSlotEmptyAtHalfOpacity) {
    UINewTalk::SelectItemData data;
    data.strList = {"Talk/Pay", "Talk/Refuse"};
    data.costTypeList = {0};
    data.costNumList = {30};
    data.isSetHalfAlpha = {true};
    Fill(data);
    EXPECT_EQ(UIDriver(*slots_[0]).ReadText("Text"), "Talk/Pay") << "an untranslated term is shown as it stands";
    EXPECT_EQ(UIDriver(*slots_[0]).ReadText("Image/CostImage/Text"), "30");
    EXPECT_EQ(SpriteOf(0, kCost), "iUI_iconGoldCoin");
    EXPECT_FLOAT_EQ(Alpha(0), 0.5f) << "not affordable";
    EXPECT_EQ(UIDriver(*slots_[1]).ReadText("Text"), "Talk/Refuse");
    EXPECT_FALSE(Shown(1, kCost)) << "past the price list: no price";
    EXPECT_FLOAT_EQ(Alpha(1), 1.0f) << "past the opacity list: full opacity";
    EXPECT_FLOAT_EQ(Alpha(2), 0.5f);
    // Each part is checked by its own flag, so hiding only Image would not satisfy the check on
    // the price inside it.
    for (const char* part : {"Text", "Image", kCost}) EXPECT_FALSE(Shown(2, part)) << part;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(i, "LightImage")) << i;
}

// One slot takes all the cases in turn, so each call must also undo the one before: type 2 hides
// the price and type 3 has to bring it back. Type 7 stands for a number without a case of its own
// and gets the same icon as type 1.
TEST_F(NewTalkSlots, PriceIconsByType) {
    struct Case {
        int type;
        const char* icon;  // null: no price shown
    };
    const std::vector<Case> cases = {{0, "iUI_iconGoldCoin"}, {1, "iUI_iconHp"},   {2, nullptr},
                                     {3, "iUI_iconWeapon"},   {4, "cardFire"},     {7, "iUI_iconHp"}};
    for (const Case& c : cases) {
        UINewTalk::SelectItemData data;
        // The card term is present for every type, yet only type 4 turns it into a card picture.
        data.strList = {"Config/CardConfig/Fire_Name"};
        data.costTypeList = {c.type};
        data.costNumList = {5};
        items_[0].SetData(data);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Shown(0, kCost), c.icon != nullptr);
        // The guard keeps a null icon from being compared with a std::string.
        if (c.icon) {
            EXPECT_EQ(SpriteOf(0, kCost), c.icon);
        }
    }
}

// A positive discount lowers the price and reads as minus on a green bar; a negative one raises it
// and reads as plus on a red bar. The second number is in tenths of a percent: -150 gives +15%.
// For 5 the division leaves 0 and the text is +0%, while the bar still goes by the 5 and is green.
TEST_F(NewTalkSlots, DiscountBadgesBySign) {
    struct Case {
        std::pair<int, int> cheap;
        int type;
        const char* flat;     // null: hidden
        // Icon and bar are compared only when the badge's text is not null, so hidden badges leave
        // them blank. The flat icon follows the price type: coin for 0, HP for 1.
        const char* flatIcon;
        const char* flatBar;
        const char* percent;  // null: hidden
        const char* percentBar;
    };
    const std::vector<Case> cases = {
        {{0, 0}, 0, nullptr, "", "", nullptr, ""},
        {{3, 0}, 0, "-3", "discountNumCoin", "discountGreenBar", nullptr, ""},
        {{-5, 0}, 1, "+5", "discountNumHP", "discountRedBar", nullptr, ""},
        {{0, -150}, 0, nullptr, "", "", "+15%", "discountRedBar"},
        {{0, 5}, 0, nullptr, "", "", "+0%", "discountGreenBar"},
        {{0, 200}, 1, nullptr, "", "", "-20%", "discountGreenBar"},
        {{2, 250}, 0, "-2", "discountNumCoin", "discountGreenBar", "-25%", "discountGreenBar"},
    };
    for (const Case& c : cases) {
        UINewTalk::SelectItemData data;
        data.strList = {"Talk/Buy"};
        data.costTypeList = {c.type};
        data.costNumList = {40};
        data.cheapList = {c.cheap};
        items_[0].SetData(data);
        SCOPED_TRACE(std::to_string(c.cheap.first) + "," + std::to_string(c.cheap.second));
        // A wrong visibility ends the whole test here, before the hidden badge's contents are
        // compared.
        ASSERT_EQ(Shown(0, kFlat), c.flat != nullptr);
        if (c.flat) {
            EXPECT_EQ(UIDriver(*slots_[0]).ReadText(std::string(kFlat) + "/Text"), c.flat);
            // The joined path is a temporary that lives until the end of this statement, long
            // enough for the pointer from c_str() to be used.
            EXPECT_EQ(SpriteOf(0, (std::string(kFlat) + "/Image").c_str()), c.flatIcon);
            EXPECT_EQ(SpriteOf(0, kFlat), c.flatBar);
        }
        ASSERT_EQ(Shown(0, kPercent), c.percent != nullptr);
        if (c.percent) {
            EXPECT_EQ(UIDriver(*slots_[0]).ReadText(std::string(kPercent) + "/Text"), c.percent);
            EXPECT_EQ(SpriteOf(0, kPercent), c.percentBar);
        }
    }
}

// The id is the third part of the term between slashes, cut at the underscore:
// Config/CardConfig/Fire_Name gives Fire, and a fourth part changes nothing.
TEST_F(NewTalkSlots, CardIdsOfChoiceTerms) {
    EXPECT_EQ(UINewTalk::CardIdOfTerm("Config/CardConfig/Fire_Name"), "Fire");
    EXPECT_EQ(UINewTalk::CardIdOfTerm("Config/CardConfig/Fire_Name/Extra"), "Fire");
    EXPECT_EQ(UINewTalk::CardIdOfTerm("Talk/Refuse"), "") << "no third part";
    UINewTalk::SelectItemData data;
    data.strList = {"Talk/Refuse"};
    data.costTypeList = {4};
    data.costNumList = {1};
    items_[0].SetData(data);
    // The price stays visible even though no card was found; only its picture is absent. The slot
    // is new in this test and had no sprite before the call.
    EXPECT_TRUE(Shown(0, kCost));
    EXPECT_EQ(SpriteOf(0, kCost), "-") << "a term naming no card shows no card";
}

}  // namespace
}  // namespace ui::test
