// Views of the map triggers beyond the on/off picture: the shop stand's goods, price digits and
// discount rows, the card stand's lid, the material drop's picture, the crystal, the special warp
// switch and the lobby statue's timed awakening.

#include "view/ViewTestSupport.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/SerializeData.h"
#include "battle/level/SimpleTriggers.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/levelobjects/LevelObjectTriggers.h"
#include "common/LogCapture.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "sim/lockstep/TandemManager.h"
#include "view/objects/MapObjectRenderControllers.h"
#include "view/objects/ObjectLooks.h"
#include "view/objects/TriggerRenderControllers.h"
#include "view/render/ViewBus.h"
#include "view/skin/ViewAssets.h"
#include "ui/widgets/Widgets.h"

namespace view::test {
namespace {

// Every sprite asked for exists and carries its path as its name.
class TriggerViewSprites final : public IViewAssets {
public:
    // Sprites are made on first request and cached by path, so asking twice for one path returns
    // the same object and no lookup fails. Both the fixture and the code under test draw from this
    // one cache.
    std::shared_ptr<const engine::Sprite> LoadSprite(const std::string& path) override {
        auto& s = sprites[path];
        if (!s) {
            // Each picture is 12 by 20 pixels at 100 pixels per unit, so 0.12 units wide. The
            // half-digit width check depends on this size.
            auto made = engine::Sprite::Create(engine::Texture::Solid(path, 12, 20, engine::Color::White()), {0, 0, 12, 20},
                                               {0.5f, 0.5f}, 100.0f);
            // The name has to be set here, while the sprite is still mutable. The cache and the
            // callers hold it as const.
            made->name = path;
            s = made;
        }
        return s;
    }
    // Unlike sprites, controllers exist only if a test has put them in the map. Other names give
    // null, which lets tests cover rows that name no controller.
    std::shared_ptr<const engine::AnimatorController> LoadAnimatorController(const std::string& name) override {
        const auto it = controllers.find(name);
        return it == controllers.end() ? nullptr : it->second;
    }
    std::map<std::string, std::shared_ptr<const engine::Sprite>> sprites;
    std::map<std::string, std::shared_ptr<const engine::AnimatorController>> controllers;
};

// Matches a substring of the message and ignores the entry's type, so it does not tell a warning
// from an error.
bool Logged(const testcommon::LogCapture& log, const std::string& part) {
    for (const auto& [type, message] : log.Entries()) {
        if (message.find(part) != std::string::npos) return true;
    }
    return false;
}

// Returns "-" for a missing renderer as well as for one without a picture, so tests can compare
// names without checking for null first.
std::string NameOf(const engine::SpriteRenderer* r) { return r && r->sprite ? r->sprite->name : "-"; }

// Builds a one-layer controller with one state per clip, each named like its clip. Only the clip
// lengths matter to the speed checks, since the clips hold no frames.
std::shared_ptr<engine::AnimatorController> ClipsController(const std::vector<std::pair<std::string, float>>& clips,
                                                            const std::vector<engine::AnimatorParameter>& params) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->parameters = params;
    engine::AnimatorLayer layer;
    for (const auto& [name, length] : clips) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = name;
        clip->length = length;
        layer.states.push_back({name, clip, 1.0f, {}, {}});
    }
    // The layer is copied into the controller, so this must come after the loop. States added to
    // the local layer later would not reach it.
    c->layers.push_back(layer);
    return c;
}

// Fixture with a fake asset source and a small set of config tables. Tests build a stand with
// Stand(), emit the trigger's events by hand and read the result back from renderers and active
// flags.
class TriggerViews : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        ViewAssets::Install(&assets);
        // Config is global state, so it is reset before the tables are built and again in
        // TearDown. No test then sees the rows of another.
        config::ConfigManager::ResetForTesting();
        config::test::MapConfigSource source = config::test::MinimalSourceForAllTables();
        // The three cells are parallel lists and a slot is a position in them. Slot 0 is type 1,
        // Gun, 100; slot 1 is type 3, Ace, 1234; slot 2 is type 5, Potion, 7; slot 3 is type 2,
        // Coins, 5; slot 4 is type 6, Ore, 30.
        source.texts["ShopConfig"] = TableRows(
            "ShopConfig", {{"Stand", {{"Type", "1;3;5;2;6"}, {"ItemId", "Gun;Ace;Potion;Coins;Ore"}, {"Price", "100;1234;7;5;30"}}}});
        source.texts["WeaponConfig"] = TableRows("WeaponConfig", {{"Gun", {{"Sprite", "Weapon/Gun"}}}});
        // Row "k1" has no cells filled in. It serves as the item of a type 4 sale, whose picture
        // does not come from the row.
        source.texts["CardConfig"] = TableRows("CardConfig", {{"Ace", {{"Icon", "Card/Ace"}, {"CardTypeSprite", "Card/Type2"}, {"CardRarity", "3"}}},
                                                              {"k1", {}}});
        source.texts["BottleConfig"] = TableRows("BottleConfig", {{"Potion", {{"Sprite", "Bottle/Red"}}}});
        source.texts["GoldConfig"] = TableRows("GoldConfig", {{"Coins", {}}});
        // Both rows set IsAnimator, but only Ore has an AnimatorPath. The material drop test uses
        // Still to show that the flag alone does not switch the animator on.
        source.texts["MaterialFallConfig"] =
            TableRows("MaterialFallConfig", {{"Ore", {{"SpritePath", "Material/Ore"}, {"IsAnimator", "1"}, {"AnimatorPath", "Anim/Ore"}}},
                                             {"Still", {{"SpritePath", "Material/Still"}, {"IsAnimator", "1"}}}});
        config::ConfigManager::Init(source, false);
    }
    void TearDown() override {
        // These hooks are static and tests fill them with lambdas that capture their own locals by
        // reference. Clearing them here keeps a later test from calling into a finished one.
        ShopStandRenderController::localReduceNum = nullptr;
        RenderHooks::playEffectSound = nullptr;
        // The fixture's assets are a member, so the global pointer to them must be dropped before
        // the fixture is destroyed.
        ViewAssets::Install(nullptr);
        config::ConfigManager::ResetForTesting();
        ViewWorld::TearDown();
    }

    // A stand with the 20 widgets (sprite renderers where the stand draws), four price digits
    // and three digits in each discount row, at slot `slot` of row "Stand".
    ShopStandRenderController& Stand(int slot, bool simulatedGoods = false) {
        // With simulatedGoods the object also carries the simulation's goods component. The stand
        // then follows that component and does not stock itself from the config row at its start.
        engine::GameObject& o = world.CreateObject("Shop");
        if (simulatedGoods) o.AddComponent<battle::level::BaseShopTriggerRenderController>();
        auto& data = o.AddComponent<battle::level::SerializeData>();
        data.Set("Index", std::to_string(slot)).Set("ShopConfig", "Stand");
        // Points at the trigger of the latest stand. A second call to Stand() redirects it, so a
        // test must emit the start of one stand before making the next.
        trigger = &o.AddComponent<battle::level::BaseTrigger>();
        auto& shop = o.AddComponent<ShopStandRenderController>();
        for (int i = 0; i < ShopStandRenderController::kWidgetCount; ++i) {
            engine::GameObject& w = world.CreateObject("W" + std::to_string(i));
            w.SetParent(&o, false);
            w.AddComponent<engine::SpriteRenderer>();
            shop.widgets.emplace_back(&w);
        }
        // Widgets 12 and 13 hold the flat and the percent discount rows. Their different heights,
        // 0.5 and 0.8, let a test see when the flat row has moved into the percent row's place.
        shop.widgets[12]->GetTransform().SetLocalPosition({0, 0.5f, 0});
        shop.widgets[13]->GetTransform().SetLocalPosition({0, 0.8f, 0});
        // Widget 10 is the price row with four digits, so 1234 fills it. The two discount rows get
        // three digits each.
        for (int row : {10, 12, 13}) {
            for (int k = 1; k <= (row == 10 ? 4 : 3); ++k) {
                engine::GameObject& d = world.CreateObject("Num" + std::to_string(k));
                d.SetParent(shop.widgets[static_cast<std::size_t>(row)].Get(), false);
                auto& r = d.AddComponent<engine::SpriteRenderer>();
                // Only the first digit of each row starts with a picture and an offset. Its 0.12
                // unit width is what the half-width check works from; the other digits get their
                // pictures from the stand.
                if (k == 1) {
                    r.sprite = assets.LoadSprite("MapItemCommon/damageNum_yellow_0");
                    d.GetTransform().SetLocalPosition({0.1f, -0.4f, 0});
                }
            }
        }
        // Each list gets four names that end in their index, so a picture's name reveals which
        // look was picked: "BottleTable2" can only be entry 2 of the bottle list.
        for (auto* list : {&shop.cardTableSpriteArray, &shop.weaponTableSpriteArray, &shop.bottleTableSpriteArray, &shop.lightSpriteArray}) {
            for (int k = 0; k < 4; ++k) list->push_back((list == &shop.cardTableSpriteArray ? "CardTable" : list == &shop.weaponTableSpriteArray ? "WeaponTable" : list == &shop.bottleTableSpriteArray ? "BottleTable" : "Light") + std::to_string(k));
        }
        // Attach comes last because it needs the finished widget list: it throws when the list is
        // too short.
        shop.Attach(*trigger);
        return shop;
    }
    // The stand keeps its digits with the lowest place first, hence the reverse walk. Hidden
    // digits are skipped: for a price of 80 the first renderer ends in 0, the second in 8, the
    // other two are not visible, and the result is "80".
    static std::string Digits(const std::vector<engine::SpriteRenderer*>& digits) {
        std::string out;  // most significant first, by the last character of each shown picture
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            if ((*it)->visible) out += NameOf(*it).back();
        }
        return out;
    }
    // Drops the digit from the lowest place's picture and leaves the part that gives the colour:
    // "MapItemCommon/damageNum_green_0" becomes "MapItemCommon/damageNum_green_". The list must
    // not be empty.
    static std::string Prefix(const std::vector<engine::SpriteRenderer*>& digits) {
        const std::string n = NameOf(digits.front());
        return n.substr(0, n.size() - 1);
    }
    // The renderer of widget i, or null where the widget has none; NameOf accepts both.
    static engine::SpriteRenderer* R(ShopStandRenderController& s, int i) { return s.widget(i)->GetComponent<engine::SpriteRenderer>(); }

    TriggerViewSprites assets;
    battle::level::BaseTrigger* trigger = nullptr;
};

TEST_F(TriggerViews, AStandTakesItsSlotFromItsDataAndMeasuresHalfADigit) {
    auto& shop = Stand(0);
    // Until the synced start the index holds the largest int, which is no slot. The real slot is
    // read from the object's data only when the start is emitted.
    EXPECT_EQ(shop.index, 0x7fffffff);
    trigger->onSyncedStart.Emit();
    EXPECT_EQ(shop.index, 0);
    EXPECT_EQ(shop.curType, 1);
    EXPECT_EQ(shop.curItemConfig, "Gun");
    EXPECT_EQ(shop.curPrice, 100);
    ASSERT_EQ(shop.priceDigits().size(), 4u);
    ASSERT_EQ(shop.flatDigits().size(), 3u);
    // 12 pixels at 100 per unit make 0.12, and half of that is 0.06.
    EXPECT_FLOAT_EQ(shop.halfNumWidth(), 12.0f / 100.0f * 0.5f);
    // The row has four digits, so this also checks that the unused fourth one is hidden and not
    // drawn as a leading zero.
    EXPECT_EQ(Digits(shop.priceDigits()), "100");
    // Yellow is the colour of an unchanged price. No reduction hook is installed here, so the base
    // price is shown as it is and both discount rows stay off.
    EXPECT_EQ(Prefix(shop.priceDigits()), "MapItemCommon/damageNum_yellow_");
    EXPECT_FALSE(shop.widget(12)->ActiveSelf());
    EXPECT_FALSE(shop.widget(13)->ActiveSelf());
}

TEST_F(TriggerViews, EachKindOfGoodsShowsItsTableItsObjectAndItsPictures) {
    const struct {
        // Slot 3 is left out because it sells gold, which has no look of its own and is covered by
        // the next test.
        int slot;
        int shownObject;  // 1 weapon, 3 card, 8 other
        const char* table;
        std::map<int, std::string> pictures;
    } cases[] = {
        {0, 1, "WeaponTable0", {{2, "Weapon/Gun"}}},
        {1, 3, "CardTable0", {{4, "Card/Ace"}, {5, "Card/Type2"}, {6, "MapItemCommon/cardRarityIcon_3"}}},
        {2, 8, "BottleTable0", {{9, "Bottle/Red"}}},
        {4, 8, "BottleTable0", {{9, "Material/Ore"}}},
    };
    for (const auto& c : cases) {
        // Each pass adds another stand to the same world. The earlier ones stay, but no event
        // reaches them here, since trigger now belongs to the new one.
        auto& shop = Stand(c.slot);
        trigger->onSyncedStart.Emit();
        EXPECT_EQ(NameOf(R(shop, 0)), c.table) << c.slot;
        // Checks all three display objects, so a stand that shows the right one but leaves another
        // switched on fails too.
        for (int o : {1, 3, 8}) EXPECT_EQ(shop.widget(o)->ActiveSelf(), o == c.shownObject) << c.slot << " object " << o;
        for (const auto& [w, name] : c.pictures) EXPECT_EQ(NameOf(R(shop, w)), name) << c.slot << " widget " << w;
        // The light gets its picture at the start but stays inactive. It is switched on when a
        // player can use the trigger.
        EXPECT_EQ(NameOf(R(shop, 11)), "Light0");
        EXPECT_FALSE(shop.widget(11)->ActiveSelf());
    }
    auto& book = Stand(0);
    trigger->onSyncedStart.Emit();
    // No slot of the row has type 4, so the goods are set directly. The stand uses the "other"
    // object 8 and one fixed book picture, whatever the item's key.
    book.SetItem(4, "k1", 9);
    EXPECT_EQ(NameOf(R(book, 9)), "MapItemCommon/magicbook");
    EXPECT_TRUE(book.widget(8)->ActiveSelf());
}

TEST_F(TriggerViews, GoldOnSaleIsLoggedAndTheStandKeepsItsPicturesButRefreshesThePrice) {
    // Starting from a weapon gives the stand a known look, so the checks below can tell kept
    // pictures from cleared ones.
    auto& shop = Stand(0);
    trigger->onSyncedStart.Emit();
    testcommon::LogCapture log;
    shop.SetItem(2, "Coins", 5);
    EXPECT_TRUE(Logged(log, std::string(ShopStandRenderController::kGoldOnSale) + "Coins"));
    EXPECT_EQ(NameOf(R(shop, 0)), "WeaponTable0");
    EXPECT_TRUE(shop.widget(1)->ActiveSelf());
    // The price drops from three digits to one, so the two digits that showed before must be
    // hidden again.
    EXPECT_EQ(Digits(shop.priceDigits()), "5");
}

// The hook returns the price to show and writes the flat and percent reductions through its
// references. The stand takes the returned price as it is, and picks colours and rows from the
// three values.
TEST_F(TriggerViews, ThePriceAndDiscountRowsFollowTheLocalPlayersReductions) {
    const struct {
        const char* name;
        // A negative flat value is a rise: -30 is drawn as digits "30" with the plus sign and the
        // red bar. The percent value is ten times what is shown, so 300 reads "30" and 50 reads
        // "5".
        int shown, flat, percent;
        std::string price, prefix;
        bool flatRow, percentRow;
        std::string flatDigits, percentDigits, flatSign, flatBar;
        float flatRowY;  // the flat row takes the percent row's place without a percent row
    } cases[] = {
        {"flat 20 off", 80, 20, 0, "80", "MapItemCommon/damageNum_green_", true, false, "20", "", "MapItemCommon/discountNumMinus",
         "MapItemCommon/discountGreenBar", 0.8f},
        {"a rise", 130, -30, 0, "130", "MapItemCommon/damageNum_redOrange_", true, false, "30", "", "MapItemCommon/discountNumPlus",
         "MapItemCommon/discountRedBar", 0.8f},
        {"both", 60, 10, 300, "60", "MapItemCommon/damageNum_green_", true, true, "10", "30", "MapItemCommon/discountNumMinus",
         "MapItemCommon/discountGreenBar", 0.5f},
        {"percent only", 95, 0, 50, "95", "MapItemCommon/damageNum_green_", false, true, "", "5", "", "", 0.5f},
    };
    // The numbers agree with a base of 100: 100 - 20 = 80, 100 + 30 = 130, 100 - 10 - 30 = 60 and
    // 100 - 5 = 95. Below the base the price is green, above it red-orange.
    for (const auto& c : cases) {
        // The hook must be in place before the start is emitted, because the start already asks
        // it. It is replaced on each pass, so it refers to the current case.
        ShopStandRenderController::localReduceNum = [&c](int type, int base, int& flat, int& percent) {
            // The stand's own type for a weapon is 1, but the hook is given 0: the two use
            // different numberings.
            EXPECT_EQ(type, 0);  // a weapon
            EXPECT_EQ(base, 100);
            flat = c.flat;
            percent = c.percent;
            return c.shown;
        };
        auto& shop = Stand(0);
        trigger->onSyncedStart.Emit();
        EXPECT_EQ(Digits(shop.priceDigits()), c.price) << c.name;
        EXPECT_EQ(Prefix(shop.priceDigits()), c.prefix) << c.name;
        EXPECT_EQ(shop.widget(12)->ActiveSelf(), c.flatRow) << c.name;
        EXPECT_EQ(shop.widget(13)->ActiveSelf(), c.percentRow) << c.name;
        // Without a percent row the flat row moves from 0.5 up to 0.8. In the "percent only" case
        // it is hidden and keeps its 0.5.
        EXPECT_FLOAT_EQ(shop.widget(12)->GetTransform().LocalPosition().y, c.flatRowY) << c.name;
        if (c.flatRow) {
            EXPECT_EQ(Digits(shop.flatDigits()), c.flatDigits) << c.name;
            EXPECT_EQ(Prefix(shop.flatDigits()), "MapItemCommon/damageNum_white_") << c.name;
            EXPECT_EQ(NameOf(R(shop, 14)), c.flatSign) << c.name;
            EXPECT_EQ(NameOf(R(shop, 18)), c.flatBar) << c.name;
            // the sign left of the leftmost digit, the unit right of the rightmost one
            const int last = static_cast<int>(c.flatDigits.size()) - 1;
            // Digits are stored from the lowest place, so the leftmost shown one has the index
            // length minus one. For "20" that is 1, and the sign's place is measured from there.
            // It therefore shifts with the number of digits.
            EXPECT_FLOAT_EQ(R(shop, 14)->GetTransform().LocalPosition().x,
                            shop.flatDigits()[static_cast<std::size_t>(last)]->GetTransform().LocalPosition().x - shop.ReduceSpriteDeltaPos);
            // The unit is measured from digit 0, the lowest place, so it does not depend on how
            // many digits are shown. The offset is subtracted here too, so its sign decides the
            // side.
            EXPECT_FLOAT_EQ(R(shop, 15)->GetTransform().LocalPosition().x,
                            shop.flatDigits()[0]->GetTransform().LocalPosition().x - shop.TypeSpriteDeltaPos);
        }
        if (c.percentRow) {
            EXPECT_EQ(Digits(shop.percentDigits()), c.percentDigits) << c.name;
        }
    }
}

TEST_F(TriggerViews, TheDiscountEventRefreshesOnlyStartedStandsAndEmptyingHidesTheGoods) {
    // Counting the hook's calls shows how often the price was worked out, even where the picture
    // would not change.
    int asked = 0;
    ShopStandRenderController::localReduceNum = [&asked](int, int base, int&, int&) {
        // Returning the base and leaving both reductions untouched means no discount.
        ++asked;
        return base;
    };
    auto& shop = Stand(0);
    // The stand is attached but has not started and has no goods yet, so the event must not make
    // it ask for a price.
    core::EventDispatcher::Instance().Dispatcher(ShopStandRenderController::kRefreshEvent);
    EXPECT_EQ(asked, 0);
    trigger->onSyncedStart.Emit();
    EXPECT_EQ(asked, 1);
    core::EventDispatcher::Instance().Dispatcher(ShopStandRenderController::kRefreshEvent);
    EXPECT_EQ(asked, 2);
    // The light follows whether a player can trigger the stand, and needs no refresh of the goods
    // for it.
    trigger->OnPlayerCanTriggerChange(true);
    EXPECT_TRUE(shop.widget(11)->ActiveSelf());
    shop.SetEmpty();
    // Widget 10 carries the price, so an empty stand shows neither goods nor a number.
    for (int o : {1, 3, 8, 10}) EXPECT_FALSE(shop.widget(o)->ActiveSelf()) << o;
    // The frame after Destroy lets the removal take effect. The reference shop must not be used
    // from then on.
    world.Destroy(shop.GetGameObject());
    world.RunFrame();
    // The dispatcher outlives the stand, so the stand has to unsubscribe when destroyed. The count
    // staying at 2 shows that it did.
    core::EventDispatcher::Instance().Dispatcher(ShopStandRenderController::kRefreshEvent);
    EXPECT_EQ(asked, 2);
}

TEST_F(TriggerViews, AStandWithSimulatedGoodsShowsWhatTheSaleStocksAndEmpties) {
    auto& shop = Stand(0, true);
    auto& goods = *shop.GetGameObject().GetComponent<battle::level::BaseShopTriggerRenderController>();
    trigger->onSyncedStart.Emit();
    // The object's data names slot 0, a Gun for 100, yet the price is 0. The start leaves stocking
    // to the goods component.
    EXPECT_EQ(shop.curPrice, 0) << "the simulation has not stocked it yet";
    goods.shopRow = "Stand";
    // The goods name slot 1 while the object's data says 0. The check on shop.index shows that the
    // simulation's value wins.
    goods.index = 1;
    goods.SetItem(3, "Ace", 1234);
    // The stand picks up changes of the goods while a frame runs, not inside SetItem, so each
    // change below needs a frame before it can be checked.
    world.RunFrame();
    EXPECT_EQ(shop.index, 1);
    EXPECT_EQ(shop.curItemConfig, "Ace");
    EXPECT_TRUE(shop.widget(3)->ActiveSelf());
    EXPECT_EQ(Digits(shop.priceDigits()), "1234");
    EXPECT_EQ(NameOf(R(shop, 0)), "CardTable0");
    // One index picks both the table and the light, so 2 gives "BottleTable2" and "Light2". It is
    // set before the frame that draws the new goods.
    goods.randomIndex = 2;  // the look the simulation drew
    goods.SetItem(5, "Potion", 7);  // re-stocked after a sale
    world.RunFrame();
    EXPECT_EQ(NameOf(R(shop, 9)), "Bottle/Red");
    EXPECT_EQ(NameOf(R(shop, 0)), "BottleTable2");
    EXPECT_EQ(NameOf(R(shop, 11)), "Light2");
    EXPECT_EQ(Digits(shop.priceDigits()), "7");
    // Emptying also reaches the view with the next frame and hides the same widgets as a direct
    // SetEmpty on the stand.
    goods.SetEmpty();
    world.RunFrame();
    EXPECT_TRUE(shop.isEmpty);
    for (int w : {1, 3, 8, 10}) EXPECT_FALSE(shop.widget(w)->ActiveSelf()) << w;
}

TEST_F(TriggerViews, AStandWithoutItsTwentyWidgetsFailsWhenMade) {
    engine::GameObject& o = world.CreateObject("Shop");
    auto& t = o.AddComponent<battle::level::BaseTrigger>();
    auto& shop = o.AddComponent<ShopStandRenderController>();
    // One short of the count, so the highest index, 19, is missing. The failure comes from Attach,
    // before any event has run.
    shop.widgets.resize(19);
    EXPECT_THROW(shop.Attach(t), std::out_of_range);
}

TEST_F(TriggerViews, AContentErrorAtTheStandsStartStaysInTheView) {
    engine::GameObject& o = world.CreateObject("Shop");
    // The row has five slots, 0 to 4, so slot 9 cannot be resolved when the start reads it.
    o.AddComponent<battle::level::SerializeData>().Set("Index", "9").Set("ShopConfig", "Stand");
    auto& t = o.AddComponent<battle::level::BaseTrigger>();
    auto& shop = o.AddComponent<ShopStandRenderController>();
    // Bare widgets without renderers or digits are enough here: Attach accepts them, and the start
    // fails on the slot.
    for (int i = 0; i < ShopStandRenderController::kWidgetCount; ++i) shop.widgets.emplace_back(&world.CreateObject("W"));
    shop.Attach(t);
    testcommon::LogCapture log;
    // The start is an event of the simulation's trigger. An exception leaving the view would break
    // off that event, so the stand catches the error and logs it.
    EXPECT_NO_THROW(t.onSyncedStart.Emit());
    EXPECT_TRUE(Logged(log, "no slot 9"));
}

TEST_F(TriggerViews, TheShippedLooksDressTheGuideShopTheMaterialDropsAndTheProloguesGate) {
    ObjectLooks::Load(ReadSourceFile("assets/View/ObjectLooks.json"));
    // Install must come before the triggers are added, since objects are dressed as they get their
    // trigger. The object's name decides which look it receives.
    ObjectLooks::Install();
    engine::GameObject& stand = world.CreateObject("GuideShop");
    stand.AddComponent<battle::level::SerializeData>().Set("Index", "2").Set("ShopConfig", "Stand");
    auto& once = stand.AddComponent<battle::level::OnceTrigger>();
    engine::GameObject& drop = world.CreateObject("MaterialTrigger(Clone)");
    drop.AddComponent<battle::level::SerializeData>().Set("ConfigKey", "Still");
    auto& material = drop.AddComponent<battle::level::BaseTrigger>();
    // The prologue's way out is drawn as a gate, for a person to find it.
    engine::GameObject& exit = world.CreateObject("ExitGate");
    exit.AddComponent<battle::level::OnceTrigger>();
    // Uninstalling stops the dressing of new objects but leaves the finished ones alone, so
    // everything below still finds its components.
    ObjectLooks::Uninstall();
    auto* shop = stand.GetComponent<ShopStandRenderController>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->priceDigits().size(), 4u);
    // The half width comes from the look in use: 0.1 with the shipped one, against 0.06 for the
    // stand the fixture builds.
    EXPECT_FLOAT_EQ(shop->halfNumWidth(), 0.1f);
    once.onSyncedStart.Emit();
    // Slot 2 is the Potion for 7, so the stand shows a bottle table and the "other" object 8.
    EXPECT_EQ(Digits(shop->priceDigits()), "7");
    EXPECT_EQ(NameOf(shop->widget(0)->GetComponent<engine::SpriteRenderer>()), "Shop/BottleTable0");
    EXPECT_TRUE(shop->widget(8)->ActiveSelf());
    ASSERT_NE(drop.GetComponent<BaseMaterialTriggerRenderController>(), nullptr);
    material.onSyncedStart.Emit();
    // The picture goes on a child named "Sprite" that the look itself made; the test only created
    // the root object.
    EXPECT_EQ(NameOf(drop.GetTransform().Find("Sprite")->GetGameObject().GetComponent<engine::SpriteRenderer>()), "Material/Still");
    const auto dressed = ObjectLooks::DressedObjects(world);
    EXPECT_NE(std::find(dressed.begin(), dressed.end(), &stand), dressed.end());
    EXPECT_NE(std::find(dressed.begin(), dressed.end(), &drop), dressed.end());
    EXPECT_NE(std::find(dressed.begin(), dressed.end(), &exit), dressed.end());
    ASSERT_NE(exit.GetTransform().Find("Sprite"), nullptr);
    EXPECT_EQ(NameOf(exit.GetTransform().Find("Sprite")->GetGameObject().GetComponent<engine::SpriteRenderer>()), "Gate/Open0");
    // The looks and the sprite library are global, so both are emptied for the tests that follow.
    ObjectLooks::Clear();
    engine::SpriteLibrary::Clear();
}

// The controllers panels load by asset path: the summon reveal's, for every rarity it can name.
TEST(ObjectLooksControllers, TheShippedLooksHoldTheSummonRevealsControllers) {
    // Without a fixture's assets installed, Get() falls back to the default source, which serves
    // the controllers registered by the looks.
    ViewAssets::Install(nullptr);
    ObjectLooks::Load(ReadSourceFile("assets/View/ObjectLooks.json"));
    // Folds the structure checks into one null test: the controller must exist, carry the asked
    // path as its name and have exactly one layer with at least one state. The clip returned is
    // that of the first state.
    const auto clipOf = [](const std::string& path) -> std::shared_ptr<const engine::AnimationClip> {
        const auto c = ViewAssets::Get().LoadAnimatorController(path);
        if (!c || c->name != path || c->layers.size() != 1 || c->layers[0].states.empty()) return nullptr;
        return c->layers[0].states[0].clip;
    };
    for (int r = 0; r <= 4; ++r) {
        const std::string n = std::to_string(r);
        const auto intro = clipOf("Assets.Resources.Animation.UI.FastCard" + n + ".Fastcard" + n + ".controller");
        ASSERT_NE(intro, nullptr) << r;
        // Rarities 0 and 1 use the common intro of 1.4 s, 2 to 4 the special one of 2.65 s.
        EXPECT_FLOAT_EQ(intro->length, r < 2 ? 1.4f : 2.65f) << "the common and the special intro";
        if (r < 2) continue;
        // The summon cards are numbered from 0 beginning at rarity 2, so rarity 4 uses
        // SummonCard2. The reward lights keep the rarity's own number, RewardLight4.
        const std::string s = std::to_string(r - 2);
        EXPECT_NE(clipOf("Assets.Resources.Animation.UI.SummonCard" + s + ".summon" + s + ".controller"), nullptr) << r;
        const auto light = clipOf("Assets.Resources.Animation.UI.RewardLight" + n + ".RewardLight" + n + "_Controller.controller");
        ASSERT_NE(light, nullptr) << r;
        // The light has no fixed end, so its clip must repeat and not stop on its last frame.
        EXPECT_TRUE(light->loop);
    }
    // A list with a faulty entry registers none of its controllers.
    testcommon::LogCapture log;
    // The fault is the second entry's length of 0. The valid entry stands first on purpose: a
    // loader that registered entries as it read them would leave it behind.
    EXPECT_THROW(ObjectLooks::Load(R"({"controllers": [{"name": "Looks/Whole", "states": [{"clip": "a", "length": 1, "frames": []}]},
                                                      {"name": "Looks/Broken", "states": [{"clip": "b", "length": 0, "frames": []}]}]})"),
                 std::invalid_argument);
    EXPECT_EQ(ViewAssets::Get().LoadAnimatorController("Looks/Whole"), nullptr);
    ObjectLooks::Clear();
    engine::SpriteLibrary::Clear();
}

// The shipped effects' controllers play their frames in turn: the appearance ring on its effect's
// sprite renderer once through, holding its last frame; the card flash on the marker's image, which
// follows its animator; the summon reveal's intro over its step.
using ShippedLookFrames = ViewWorld;
// Runs on the plain view world, so the shipped controllers are found and not the fake ones of
// TriggerViews.
TEST_F(ShippedLookFrames, TheAppearanceRingTheCardFlashAndTheSummonIntroStepThroughTheirFrames) {
    ViewAssets::Install(nullptr);
    const std::string looks = ReadSourceFile("assets/View/ObjectLooks.json");
    // Each frame a stand-in of its own name, as the view's sheets hold them before the looks.
    const auto texture = engine::Texture::Solid("frame", 2, 2, engine::Color::White());
    const nlohmann::json parsed = nlohmann::json::parse(looks);
    // Registers a sprite for each frame name used in the looks. This has to precede Load, so that
    // the clips find their frames. One texture is enough, because the checks compare names only.
    for (const auto& c : parsed.at("controllers")) {
        for (const auto& s : c.at("states")) {
            for (const auto& f : s.at("frames")) {
                auto sprite = engine::Sprite::Create(texture);
                sprite->name = f.get<std::string>();
                engine::SpriteLibrary::Register(std::move(sprite));
            }
        }
    }
    ObjectLooks::Load(looks);

    engine::GameObject& ring = world.CreateObject("Sprite");
    auto& renderer = ring.AddComponent<engine::SpriteRenderer>();
    ring.AddComponent<engine::Animator>().SetController(
        ViewAssets::Get().LoadAnimatorController("Assets.Resources.Animation.Effect.NewShowOutEffect_0.NewShowOutEffect_0_Controller.controller"));
    engine::GameObject& flash = world.CreateObject("effect");
    auto& image = flash.AddComponent<engine::Image>();
    flash.AddComponent<engine::Animator>().SetController(
        ViewAssets::Get().LoadAnimatorController("Assets.Resources.Animation.UI.CardActivate_2.CardActivate_2.controller"));
    // The animator drives a sprite renderer by itself, but an image needs this link to take over
    // the animator's current frame.
    ui::ImageFollowsAnimator::On(flash);
    const auto shown = [](const std::shared_ptr<const engine::Sprite>& s) { return s ? s->name : std::string("-"); };
    std::vector<std::string> rings, flashes;
    // The first sample lies at 0.07 s, and not at 0, to keep the samples away from the moments
    // where frames change.
    Run(0.07f, 0.01f);
    for (int i = 0; i < 6; ++i) {  // at 0.07 s, 0.27 s, ... 1.07 s
        rings.push_back(shown(renderer.sprite));
        flashes.push_back(shown(image.sprite));
        Run(0.2f, 0.01f);
    }
    // The ring is quicker than the 0.2 s sampling: its third frame falls between the samples at
    // 0.27 s and 0.47 s. From then on the last frame is held, which shows that the clip does not
    // loop.
    EXPECT_EQ(rings, (std::vector<std::string>{"BattleEffect/Birth_0_1", "BattleEffect/Birth_0_2", "BattleEffect/Birth_0_4",
                                               "BattleEffect/Birth_0_4", "BattleEffect/Birth_0_4", "BattleEffect/Birth_0_4"}));
    // The flash moves on by one frame per sample and reaches its fifth and last at 0.87 s. The
    // sample at 1.07 s sees it held.
    EXPECT_EQ(flashes, (std::vector<std::string>{"BattleEffect/CardActivate_2_1", "BattleEffect/CardActivate_2_2",
                                                 "BattleEffect/CardActivate_2_3", "BattleEffect/CardActivate_2_4",
                                                 "BattleEffect/CardActivate_2_5", "BattleEffect/CardActivate_2_5"}));

    // The summon reveal's special intro spans its 2.65 s step in six frames and holds the burst.
    engine::GameObject& intro = world.CreateObject("bg");
    auto& introImage = intro.AddComponent<engine::Image>();
    intro.AddComponent<engine::Animator>().SetController(
        ViewAssets::Get().LoadAnimatorController("Assets.Resources.Animation.UI.FastCard3.Fastcard3.controller"));
    ui::ImageFollowsAnimator::On(intro);
    std::vector<std::string> intros;
    Run(0.2f, 0.01f);
    // Six even frames over 2.65 s last about 0.44 s each, so every step lands in the next frame.
    // The sixth begins near 2.21 s and is seen at 2.40 s; the seventh sample at 2.84 s lies past
    // the end and still shows it.
    for (int i = 0; i < 7; ++i) {  // at 0.2 s, 0.64 s, ... 2.84 s
        intros.push_back(shown(introImage.sprite));
        Run(0.44f, 0.01f);
    }
    EXPECT_EQ(intros, (std::vector<std::string>{"BattleEffect/FastCard_3_1", "BattleEffect/FastCard_3_2", "BattleEffect/FastCard_3_3",
                                                "BattleEffect/FastCard_3_4", "BattleEffect/FastCard_3_5", "BattleEffect/FastCard_3_6",
                                                "BattleEffect/FastCard_3_6"}));
    ObjectLooks::Clear();
    engine::SpriteLibrary::Clear();
}

// ---- other stands ---------------------------------------------------------------------------

TEST_F(TriggerViews, TheCardLidOpensAndClosesInHalfASecond) {
    engine::GameObject& o = world.CreateObject("CardStand");
    engine::GameObject& sprite = world.CreateObject("Sprite");
    sprite.SetParent(&o, false);
    auto& animator = sprite.AddComponent<engine::Animator>();
    // Close is listed before Open and has another length, so the speeds come out right only if the
    // clips are found by name and not by position.
    animator.SetController(ClipsController({{"Close", 0.25f}, {"Open", 1.0f}},
                                           {{"closeSpeed"}, {"openSpeed"}, {"param", engine::AnimatorParameterType::Int}}));
    auto& once = o.AddComponent<battle::level::OnceTrigger>();
    o.AddComponent<BaseCardRenderController>().Attach(once);
    // The speed is the clip's length divided by the half second wanted: 0.25 / 0.5 = 0.5 for
    // closing and 1.0 / 0.5 = 2 for opening. Attach sets both, before any event.
    EXPECT_FLOAT_EQ(animator.GetFloat(engine::Animator::StringToHash("closeSpeed")), 0.5f);
    EXPECT_FLOAT_EQ(animator.GetFloat(engine::Animator::StringToHash("openSpeed")), 2.0f);
    // The lid follows the trigger state through one int parameter: 1 opens it and 2 closes it.
    once.onTriggerStateChange.Emit(true);
    EXPECT_EQ(animator.GetInteger(engine::Animator::StringToHash("param")), 1);
    once.onTriggerStateChange.Emit(false);
    EXPECT_EQ(animator.GetInteger(engine::Animator::StringToHash("param")), 2);
}

TEST_F(TriggerViews, AMaterialDropShowsItsRowsPictureAndAnimator) {
    std::shared_ptr<const engine::AnimatorController> oreController = ClipsController({{"Shine", 1.0f}}, {});
    // Kept under the path that the Ore row names. The local pointer is used later to check that
    // this very controller was set.
    assets.controllers["Anim/Ore"] = oreController;
    const struct {
        const char* key;
        const char* sprite;
        bool animatorOn;
        // Still has IsAnimator set but no path, so its animator must end up disabled. An enabled
        // animator without a controller would have nothing to play.
        bool controllerSet;
    } cases[] = {{"Ore", "Material/Ore", true, true}, {"Still", "Material/Still", false, false}};
    for (const auto& c : cases) {
        engine::GameObject& o = world.CreateObject("MaterialTrigger");
        o.AddComponent<battle::level::SerializeData>().Set("ConfigKey", c.key);
        engine::GameObject& sprite = world.CreateObject("Sprite");
        sprite.SetParent(&o, false);
        auto& r = sprite.AddComponent<engine::SpriteRenderer>();
        auto& animator = sprite.AddComponent<engine::Animator>();
        auto& t = o.AddComponent<battle::level::BaseTrigger>();
        auto& v = o.AddComponent<BaseMaterialTriggerRenderController>();
        v.Attach(t);
        t.onSyncedStart.Emit();
        EXPECT_EQ(NameOf(&r), c.sprite) << c.key;
        EXPECT_EQ(animator.Enabled(), c.animatorOn) << c.key;
        EXPECT_EQ(animator.Controller() == oreController, c.controllerSet) << c.key;
        // The row is looked up from the object's ConfigKey at the start, so it is available only
        // after the emit above.
        ASSERT_TRUE(v.row());
        EXPECT_EQ(v.row()->ID, c.key);
    }
}

// A bottle made from its row shows the row on its template's "Sprite", as the shipped looks give
// the templates one: its own template takes the picture and the controller only where the row names
// them, the controller only where "Sprite" animates; the common template takes both, an empty cell
// clearing them.
TEST_F(TriggerViews, ABottleShowsItsRowsPictureAndControllerByItsTemplate) {
    ObjectLooks::Load(ReadSourceFile("assets/View/ObjectLooks.json"));
    ObjectLooks::Install();
    // Anim/Rage is what the rows name, Anim/Own is what the template starts with. Two distinct
    // controllers make "replaced", "kept" and "cleared" tell apart.
    assets.controllers["Anim/Rage"] = ClipsController({{"Float", 1.0f}}, {});
    assets.controllers["Anim/Own"] = ClipsController({{"Own", 1.0f}}, {});
    const struct {
        const char* what;
        const char* object;
        const char* spritePath;
        const char* animatorPath;
        bool common;
        const char* sprite;      // shown afterwards
        const char* controller;  // played afterwards ("" for none, "-" without an animator)
    } cases[] = {
        {"its own template naming both", "RageBottle(Clone)", "Bottle/Red", "Anim/Rage", false, "Bottle/Red", "Anim/Rage"},
        {"its own template naming neither", "RageBottle(Clone)", "", "", false, "MapItem/Bottle_Rage", "Anim/Own"},
        {"the common template without a controller", "CommonBottle(Clone)", "Bottle/Red", "", true, "Bottle/Red", ""},
        {"the common template without a picture", "CommonBottle(Clone)", "", "Anim/Rage", true, "-", "Anim/Rage"},
        {"its own template without an animator", "MaterialTrigger(Clone)", "Bottle/Red", "Anim/Rage", false, "Bottle/Red", "-"},
    };
    for (const auto& c : cases) {
        engine::GameObject& o = world.CreateObject(c.object);
        // Adding the trigger dresses the object, which is where its "Sprite" child comes from. The
        // test makes no such child itself.
        o.AddComponent<battle::level::BaseTrigger>();
        engine::Transform* sprite = o.GetTransform().Find("Sprite");
        ASSERT_NE(sprite, nullptr) << c.what;
        auto* animator = sprite->GetGameObject().GetComponent<engine::Animator>();
        // Given before the hook runs, so that a row which leaves the controller alone can be told
        // from one which clears it.
        if (animator) animator->SetController(assets.controllers["Anim/Own"]);
        // The row is filled by hand and handed straight to the hook, so the fixture's BottleConfig
        // table plays no part here.
        config::BottleConfigRow row;
        row.ID = "Potion";
        row.SpritePath = c.spritePath;
        row.AnimatorPath = c.animatorPath;
        ASSERT_TRUE(battle::level::DropUtils::onBottleCreatedForView) << "installed with the looks";
        battle::level::DropUtils::onBottleCreatedForView(o, row, c.common);
        EXPECT_EQ(NameOf(sprite->GetGameObject().GetComponent<engine::SpriteRenderer>()), c.sprite) << c.what;
        // Finds the controller's name by comparing pointers with the map. "-" stays when there is
        // no animator; an animator that plays none of the known controllers gives the empty
        // string.
        std::string playing = "-";
        if (animator) {
            playing.clear();
            for (const auto& [name, controller] : assets.controllers) {
                if (animator->Controller() == controller) playing = name;
            }
        }
        EXPECT_EQ(playing, c.controller) << c.what;
        // Removes the bottle at once, so the next case of the same name starts with a freshly
        // dressed object.
        world.DestroyImmediate(o);
    }
    ObjectLooks::Uninstall();
    EXPECT_FALSE(battle::level::DropUtils::onBottleCreatedForView) << "a headless peer has none";
    ObjectLooks::Clear();
    engine::SpriteLibrary::Clear();
}

TEST_F(TriggerViews, TheCrystalLightsWhenFiredOrAtOnceWhenAlreadyOnAndTheWarpSwitchShowsItsState) {
    std::vector<std::string> sounds;
    // Records the sounds in place of playing them, so their number and order can be checked as
    // well.
    RenderHooks::playEffectSound = [&sounds](const std::string& s) { sounds.push_back(s); };
    // Builds a crystal, attaches its view and, if it was off, fires the trigger. The returned
    // animator belongs to the world and stays valid after the lambda ends.
    const auto crystal = [this](bool on) -> engine::Animator& {
        engine::GameObject& o = world.CreateObject("Crystal");
        engine::GameObject& sprite = world.CreateObject("Sprite");
        sprite.SetParent(&o, false);
        auto& a = sprite.AddComponent<engine::Animator>();
        a.SetController(ClipsController({{"Idle", 1.0f}}, {{"Active", engine::AnimatorParameterType::Trigger}}));
        auto& t = o.AddComponent<battle::level::SwitchTrigger>();
        // The state must be set before Attach, because Attach is where a crystal that is already
        // on lights up. No event follows in that case.
        t.isOn = on;
        o.AddComponent<SwitchTriggerRenderController>().Attach(t);
        if (!on) {
            // An unlit crystal must not light merely by being attached; only the emit below may do
            // it.
            EXPECT_FALSE(a.GetBool(engine::Animator::StringToHash("Active")));
            t.onTrigger.Emit();
        }
        return a;
    };
    EXPECT_TRUE(crystal(true).GetBool(engine::Animator::StringToHash("Active")));
    // A crystal found already on is lit silently. The sound belongs to the moment of firing and is
    // played once.
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(crystal(false).GetBool(engine::Animator::StringToHash("Active")));
    EXPECT_EQ(sounds, std::vector<std::string>{"Trigger/crystalActive"});

    engine::GameObject& o = world.CreateObject("WarpSwitch");
    engine::GameObject& sprite = world.CreateObject("Sprite");
    sprite.SetParent(&o, false);
    auto& r = sprite.AddComponent<engine::SpriteRenderer>();
    auto& sw = o.AddComponent<battle::level::SwitchTrigger>();
    auto& v = o.AddComponent<SpecialCreateWarpTriggerRenderController>();
    v.onSprite = "Warp/On";
    v.offSprite = "Warp/Off";
    v.Attach(sw);
    for (bool on : {true, false}) {
        // The event carries no state, so the view reads isOn when it runs. The flag must therefore
        // be set before the emit. Going from on to off also checks that the picture is replaced
        // both ways.
        sw.isOn = on;
        sw.onTrigger.Emit();
        EXPECT_EQ(NameOf(&r), on ? "Warp/On" : "Warp/Off");
    }
}

// ---- statues --------------------------------------------------------------------------------

TEST_F(TriggerViews, ALobbyStatueWakesAfterTheBlueLightAndHidesItsHeroAfterTheWholeSequence) {
    engine::GameObject& o = world.CreateObject("Statue");
    // The statue finds its parts by child name: "Sprite (1)" is the hero and "Sprite (2)" the blue
    // light.
    engine::GameObject& hero = world.CreateObject("Sprite (1)");
    hero.SetParent(&o, false);
    auto& heroR = hero.AddComponent<engine::SpriteRenderer>();
    auto& heroA = hero.AddComponent<engine::Animator>();
    engine::GameObject& blue = world.CreateObject("Sprite (2)");
    blue.SetParent(&o, false);
    auto& blueA = blue.AddComponent<engine::Animator>();
    blueA.SetController(ClipsController({{"Normal", 1.0f}}, {{"playSpeed"}, {"play", engine::AnimatorParameterType::Trigger}}));
    auto& t = o.AddComponent<battle::level::BaseTrigger>();
    auto& v = o.AddComponent<ChooseHeroTriggerRenderController2>();
    // The hero's animator is left without a controller here. The statue hands it this one, which
    // the speed checks after the start rely on.
    v.heroRuntimeAnimatorController = ClipsController(
        {{"Normal", 2.0f}}, {{"playSpeed"}, {"playBackSpeed"}, {"play", engine::AnimatorParameterType::Trigger},
                             {"playBack", engine::AnimatorParameterType::Trigger}});
    v.heroSprite = "Hero/Awake";
    v.playBackSpriteDefault = "Hero/Frozen";
    // Short times with different values, so the steps can be told apart: the light ends at 0.4 s,
    // the thaw at 1.4 s and the whole sequence at 1.6 s.
    v.BlueLightTime = 0.4f;
    v.UnfreezeTime = 1.0f;
    v.CloseEyesTime = 0.2f;
    v.Attach(t);
    t.onSyncedStart.Emit();
    EXPECT_FALSE(blue.ActiveSelf());
    // Speeds fit a clip into its step: 1.0 s of light in 0.4 s needs 2.5, and the hero's 2.0 s
    // clip in 1.0 s needs 2.
    EXPECT_FLOAT_EQ(blueA.GetFloat(engine::Animator::StringToHash("playSpeed")), 2.5f);
    EXPECT_FLOAT_EQ(heroA.GetFloat(engine::Animator::StringToHash("playSpeed")), 2.0f);
    EXPECT_FLOAT_EQ(heroA.GetFloat(engine::Animator::StringToHash("playBackSpeed")), 2.0f);
    EXPECT_EQ(NameOf(&heroR), "Hero/Awake");

    // The checks sit on both sides of each change: 0.3 s and 0.5 s around the light's end at 0.4
    // s, 1.5 s and 1.7 s around the hero's at 1.6 s. The hero must stay visible until the last
    // step is over.
    v.Unfreeze();
    EXPECT_TRUE(blue.ActiveSelf());
    Run(0.3f, 0.1f);
    EXPECT_TRUE(blue.ActiveSelf());
    Run(0.2f, 0.1f);  // 0.5 s: the blue light is over, the hero wakes
    EXPECT_FALSE(blue.ActiveSelf());
    EXPECT_TRUE(heroR.visible);
    Run(1.0f, 0.1f);  // 1.5 s
    EXPECT_TRUE(heroR.visible);
    Run(0.2f, 0.1f);  // 1.7 s > 0.4 + 1.0 + 0.2
    EXPECT_FALSE(heroR.visible);

    // Freezing brings the hero back at once with the frozen picture and its animator off, since a
    // running animator could overwrite that picture. The animator is enabled again after the
    // delay.
    v.Freeze();
    EXPECT_TRUE(heroR.visible);
    EXPECT_FALSE(heroA.Enabled());
    EXPECT_EQ(NameOf(&heroR), "Hero/Frozen");
    Run(0.6f, 0.1f);  // past EyeDelayOpenTime + OpenEyesTime
    EXPECT_TRUE(heroA.Enabled());
}

TEST_F(TriggerViews, TheOlderStatueThawsAndFreezesOverLevelTime) {
    engine::GameObject& o = world.CreateObject("Statue");
    engine::GameObject& hero = world.CreateObject("Sprite (1)");
    hero.SetParent(&o, false);
    auto& heroR = hero.AddComponent<engine::SpriteRenderer>();
    auto& t = o.AddComponent<battle::level::BaseTrigger>();
    auto& v = o.AddComponent<ChooseHeroTriggerRenderController>();
    v.Attach(t);
    // The thaw is a float on the renderer's own material: 1 is fully frozen, 0 fully thawed.
    // Attach already sets it to 1.
    const auto value = [&heroR] { return heroR.OwnMaterial().GetFloat(ChooseHeroTriggerRenderController::kValueName); };
    EXPECT_FLOAT_EQ(value(), 1.0f);
    world.RunFrame();
    v.Unfreeze(1.0f);
    Run(0.5f, 0.25f);
    // After 0.5 s of a 1 s thaw the value is 0.5 or 0.75, depending on whether the first 0.25 s
    // step counts. The tolerance accepts both, and the next check rules out that nothing moved.
    EXPECT_NEAR(value(), 0.75f, 0.26f);
    EXPECT_LT(value(), 1.0f);
    // 1.5 s have passed for a 1 s thaw, so the value must stop at 0 and not run below it. The
    // freeze after it likewise stops at 1.
    Run(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(value(), 0.0f);
    v.Frezee(0.5f);
    Run(1.0f, 0.25f);
    EXPECT_FLOAT_EQ(value(), 1.0f);
    v.SetHeroSpriteActive(false);
    EXPECT_FALSE(heroR.visible);
}

}  // namespace
}  // namespace view::test

namespace view::test {
namespace {

// The shipped star chest opens the star tour when its trigger joins the run, only for an account
// that has never had a star and whose local player sees the chest and carries no star, and not in
// a level the client comes back into (reconnection replays the chest's start); the star a chest
// gave keeps the next one quiet.
TEST_F(TriggerViews, TheShippedStarChestOpensTheStarTourOnlyBeforeTheAccountsFirstStar) {
    ObjectLooks::Load(ReadSourceFile("assets/View/ObjectLooks.json"));
    ObjectLooks::Install();
    // One situation for the chest: four conditions and whether the tour is expected to open.
    struct Case {
        const char* what;
        bool accountNew;
        int carriedStars;
        int canSeePlayerIndex;
        bool reconnecting;
        bool opens;
    };
    // The first case meets all conditions. Each later one changes just one of them, so a failure
    // points to the condition that was ignored. An index of -1 leaves the chest visible to
    // everyone, while 4 keeps it for a player who is not the local one.
    const Case cases[] = {
        {"a new account's first chest", true, 0, -1, false, true},
        {"an account with stars or a passed level", false, 0, -1, false, false},
        {"a hero carrying the stars of an earlier chest", true, 3, -1, false, false},
        {"a chest kept for another player", true, 0, 4, false, false},
        {"a new account's first chest met again by a reconnection", true, 0, -1, true, false},
    };
    // Reconnection is the running manager's state.
    world.CreateObject("Lockstep").AddComponent<sim::TandemManager>();
    engine::GameObject& heroObj = world.CreateObject("Hero");
    auto& hero = heroObj.AddComponent<battle::PropertyHolder>();
    // The hero needs its money data before SetStar is called in the loop, as the stars are kept
    // with it.
    hero.moneyData.emplace();
    // The chest judges the local player through this global pointer. It is cleared at the end,
    // before the world and its hero go away.
    battle::PropertyManager::Instance().localPlayer = &hero;
    for (const Case& c : cases) {
        // A fresh list for each case, with the hooks bound to it again, so calls from an earlier
        // chest cannot be counted here.
        std::vector<std::vector<int>> opened;
        StarTreasureRenderController::accountHasNoStar = [&c] { return c.accountNew; };
        StarTreasureRenderController::showGuide = [&opened](const std::vector<int>& codes) { opened.push_back(codes); };
        // Stars and reconnect state are set before the chest starts, because the start is when the
        // chest decides.
        hero.SetStar(c.carriedStars);
        sim::TandemManager::SetReconnectState(c.reconnecting);
        engine::GameObject& chest = world.CreateObject("StarChest");
        auto& once = chest.AddComponent<battle::level::OnceTrigger>();
        // Set after the look has been put on but before the start, which is early enough, since
        // the look reads it only when the trigger starts.
        once.canSeePlayerIndex = c.canSeePlayerIndex;
        auto* look = chest.GetComponent<StarTreasureRenderController>();
        ASSERT_NE(look, nullptr) << c.what;
        EXPECT_TRUE(opened.empty()) << c.what << ": nothing before the trigger starts";
        once.onSyncedStart.Emit();
        EXPECT_EQ(look->MeetsFirstStarChest(), c.opens) << c.what;
        // An opening is exactly one call with the single code -2. Comparing the whole list also
        // catches a second call.
        EXPECT_EQ(opened, c.opens ? std::vector<std::vector<int>>{{-2}} : std::vector<std::vector<int>>{}) << c.what;
        const auto dressed = ObjectLooks::DressedObjects(world);
        EXPECT_EQ(std::count(dressed.begin(), dressed.end(), &chest), 1) << c.what;
        // The reconnect state is shared, so it is put back before the next chest is made.
        sim::TandemManager::SetReconnectState(false);
        world.DestroyImmediate(chest);
    }
    // Without the account's answer the chest never counts as the first.
    StarTreasureRenderController::accountHasNoStar = nullptr;
    engine::GameObject& chest = world.CreateObject("StarChest");
    auto& once = chest.AddComponent<battle::level::OnceTrigger>();
    once.onSyncedStart.Emit();
    EXPECT_FALSE(chest.GetComponent<StarTreasureRenderController>()->MeetsFirstStarChest());
    // The remaining global hooks and the local player are cleared here, as the fixture's TearDown
    // does not touch them.
    StarTreasureRenderController::showGuide = nullptr;
    battle::PropertyManager::Instance().localPlayer = nullptr;
    ObjectLooks::Uninstall();
    ObjectLooks::Clear();
    engine::SpriteLibrary::Clear();
}

}  // namespace
}  // namespace view::test
