// The card tips bubble on the shared tips bubble: a card's bubble sizes to its texts and lists
// its combos beside it, a combo's bubble takes the combo area's size and both keep it open on a
// touch; the area shrinks to its rows, rows grow by their requirement lines, the last row hides
// its separator, and the rows and lines come back to the scene's pools at each refill.
#include <string>
#include <vector>

#include "battle/characters/CharacterTestSupport.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/SkillConfig.h"
#include "config/tables/SkillContainerConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/appstate/SafeCSObjectPoolManager.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "ui/common/Notifications.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/run/CardTipsNotification.h"
#include "ui/run/SimpleEquipmentManager.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui::test {
namespace {

using run::CardTipsNotification;
using A = TipsInit::TipsAndTargetAnchorPoint;
using L = TipsInit::Align;

class CardTips : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterCommonPopups();
        run::RegisterRunPanels();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
        battle::test::LoadSample<config::WeaponConfig>("WeaponConfig");
        battle::test::LoadSample<config::SkillHolderConfig>("SkillHolderConfig");
        battle::test::LoadSample<config::SkillContainerConfig>("SkillContainerConfig");
        battle::test::LoadSample<config::SkillConfig>("SkillConfig");
        config::ConfigHelper::ResetForTesting();
        battle::test::LoadSample<config::BaseSettingConfig>("BaseSettingConfig");
        battle::test::LoadSample<config::CardPackageConfig>("CardPackageConfig");
        config::ConfigHelper::Init();
        tally.cardNumDic.emplace();
        // An 80 x 40 widget low on a 960 x 540 canvas of its own.
        engine::GameObject& canvasGo = world.World().CreateObject("CardCanvas");
        auto& canvas = canvasGo.AddComponent<engine::Canvas>();
        canvas.pixelWidth = 960;
        canvas.pixelHeight = 540;
        target = &world.World().CreateObject("CardTarget");
        target->SetParent(&canvasGo, false);
        auto& rect = target->AddComponent<engine::RectTransform>();
        rect.SetAnchorsAndPivot({0, 0}, {0.5f, 0.5f});
        rect.anchoredPosition = {480, 150};
        rect.sizeDelta = {80, 40};
        canvas.RebuildLayout();
        // The line icons' atlas.
        SpriteManager::ResetAll();
        engine::GameObject& atlas = world.World().CreateObject("CommonUI");
        for (const char* name : {"typeIconSmall_card", "typeIconSmall_weapon"}) {
            engine::GameObject& o = world.World().CreateObject(name);
            o.SetParent(&atlas, false);
            o.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid(name, 4, 4, engine::Color::White()));
        }
        SpriteManager::AddSprite(atlas, true);
    }
    void TearDown() override {
        SpriteManager::ResetAll();
        config::ConfigHelper::ResetForTesting();
        BundlePopupWorld::TearDown();
    }
    static config::CardConfig::RowPtr Card(const std::string& id) { return config::CardConfig::Current().Get(id); }
    static config::CardComboConfig::RowPtr Combo(const std::string& id) { return config::CardComboConfig::Current().Get(id); }
    static CardTipsNotification& Tips() {
        return *UINotificationUtil::Cached(UINotificationUtil::CardTipsNotification)->DataAs<CardTipsNotification>();
    }
    static bool Shown() { return UINotificationUtil::Cached(UINotificationUtil::CardTipsNotification)->IsVisible(); }
    // A touch at a point in the bubble's canvas units, after the first tenth of a second.
    void TouchAt(engine::Vector2 at) {
        for (int i = 0; i < 3; ++i) world.Frame(0.05f);
        engine::Canvas* root = engine::Canvas::Of(Tips().GetGameObject());
        ASSERT_NE(root, nullptr);
        const engine::Vector2 screen = root->CanvasToScreen(at);
        engine::EventSystem::Current().PointerDown(screen);
        world.Frame(0.02f);
        engine::EventSystem::Current().PointerUp(screen);
        world.Frame(0.02f);
    }
    static std::vector<std::string> RowIds() {
        std::vector<std::string> ids;
        for (const auto& row : Tips().rows()) ids.push_back(row->cardComboRow->ID);
        return ids;
    }
    // The active row widgets of the list, in order.
    static std::vector<engine::GameObject*> RowWidgets(const run::CardTipsPanel& panel) {
        std::vector<engine::GameObject*> rows;
        engine::GameObject& content = panel.scrollRect().content->GetGameObject();
        for (std::size_t i = 0; i < content.ChildCount(); ++i) {
            if (content.Child(i).ActiveSelf()) rows.push_back(&content.Child(i));
        }
        return rows;
    }

    run::SimpleEquipmentManager tally;
    engine::GameObject* target = nullptr;
};

TEST_F(CardTips, ACardsBubbleSizesToItsTextsWithItsCombosBesideItAndOnlyTheBubbleKeepsItOpen) {
    run::ShowCardTipsNotification(*target, Card("Fire_Card1"), A::TipsDownAndTargetUp, L::Middle);
    CardTipsNotification& tips = Tips();
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(tips.tipsObj().ActiveSelf());
    EXPECT_TRUE(tips.bgRect().GetGameObject().GetComponent<engine::Image>()->Enabled());
    EXPECT_EQ(tips.tipsObj().Find("Title")->GetComponent<engine::Text>()->text, "Config/CardConfig/Fire_Card1_Name");
    // Neither combo is near: fire-ice (1 card of 2 plus its weapon point) before fire-guard.
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"Combo_FireIce", "Combo_FireGuard"}));
    const auto rows = RowWidgets(tips.cardTipsPanel());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0]->Find("LineImage")->ActiveSelf());
    EXPECT_FALSE(rows[1]->Find("LineImage")->ActiveSelf()) << "the last row hides its separator";
    // The bubble is its texts' size; the area hangs off its right edge and does not protect it.
    const engine::Rect bubble = tips.insideRect();
    EXPECT_LE(bubble.width, tips.textMaxWidth + 20.0f);
    const engine::Rect area = tips.cardTipsPanel().cardComboRect().CanvasRect();
    EXPECT_FLOAT_EQ(area.x, bubble.xMax());
    EXPECT_FLOAT_EQ(area.yMax(), bubble.yMax());
    ASSERT_EQ(tips.insideRects().size(), 2u);
    EXPECT_EQ(tips.insideRects()[1].width, 0.0f);
    EXPECT_EQ(tips.insideRects()[1].height, 0.0f);
    EXPECT_NE(TipsNotification::Instance.Get(), &tips) << "the shared bubble's instance is never a subclass";
    TouchAt(bubble.Center());
    EXPECT_TRUE(Shown()) << "a touch on the bubble";
    TouchAt(area.Center());
    EXPECT_FALSE(Shown()) << "a touch on the combo area beside a card's bubble";
}

TEST_F(CardTips, AComboBubbleTakesTheAreasSizeAndBothKeepItOpen) {
    run::ShowCardTipsNotification(*target, Combo("Combo_FireGuard"), Card("Fire_Card1"), tally, A::TipsUpAndTargetDown,
                                  L::TipsRightAndTargetLeft);
    CardTipsNotification& tips = Tips();
    ASSERT_TRUE(Shown());
    EXPECT_FALSE(tips.tipsObj().ActiveSelf());
    EXPECT_FALSE(tips.bgRect().GetGameObject().GetComponent<engine::Image>()->Enabled());
    ASSERT_EQ(RowIds(), (std::vector<std::string>{"Combo_FireGuard"}));
    EXPECT_EQ(tips.rows()[0]->needItemDataList[2]->isSuitable, 1) << "the added Fire_Card1 alone";
    const engine::Rect area = tips.cardTipsPanel().cardComboRect().CanvasRect();
    EXPECT_EQ(tips.bgRect().sizeDelta, tips.cardTipsPanel().cardComboRect().sizeDelta) << "the bubble is the area's size";
    EXPECT_EQ(tips.insideRects()[1], area);
    EXPECT_FLOAT_EQ(area.x, tips.insideRect().x) << "the area lies on the bubble";
    EXPECT_FLOAT_EQ(area.yMax(), tips.insideRect().yMax());
    // Below the target and left of it, on the screen (the target's canvas is in pixels, the
    // popups' in design units).
    const engine::Rect at = target->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Vector2 corner =
        engine::Canvas::Of(tips.GetGameObject())->CanvasToScreen({tips.insideRect().xMax(), tips.insideRect().yMax()});
    EXPECT_NEAR(corner.y, at.y, 0.01f);
    EXPECT_NEAR(corner.x, at.x, 0.01f);
    EXPECT_FALSE(RowWidgets(tips.cardTipsPanel())[0]->Find("LineImage")->ActiveSelf()) << "a single row has no separator";
    TouchAt(area.Center());
    EXPECT_TRUE(Shown()) << "a touch on the combo area";
    TouchAt({1, 1});
    EXPECT_FALSE(Shown());
}

TEST_F(CardTips, TheAreaShrinksToItsRowsAndEachFurtherLineMakesARowOneCellTaller) {
    run::ShowCardTipsNotification(*target, Card("Guard_Card1"), A::TipsDownAndTargetUp, L::Middle);
    run::CardTipsPanel& panel = Tips().cardTipsPanel();
    // Fire-guard has four lines (two weapons, two cards), guard three (a damage type, two cards).
    const auto rows = RowWidgets(panel);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(RowIds(), (std::vector<std::string>{"Combo_FireGuard", "Combo_Guard"}));
    const auto height = [](engine::GameObject* row) { return row->GetComponent<engine::RectTransform>()->sizeDelta.y; };
    const float cell = run::CardTipsPanel::CardComboItem::singleGridItemHeight;
    ASSERT_GT(cell, 0.0f);
    EXPECT_FLOAT_EQ(height(rows[0]) - height(rows[1]), cell);
    const float content = panel.scrollRect().content->sizeDelta.y;
    EXPECT_FLOAT_EQ(content, height(rows[0]) + height(rows[1]));
    // Two short rows leave the view part empty: no scrolling, the area loses the unused height.
    const engine::Vector2 base = panel.baseCardComboGroundSize();
    const float view = base.y - 16.0f;  // the view's authored inset in the area
    ASSERT_LT(content, view);
    EXPECT_FALSE(panel.scrollRect().vertical);
    EXPECT_FALSE(panel.scrollRect().GetGameObject().Find("Scrollbar")->ActiveSelf());
    EXPECT_FLOAT_EQ(panel.cardComboRect().sizeDelta.y, base.y - (view - content));
    EXPECT_FLOAT_EQ(panel.cardComboRect().sizeDelta.x, base.x);
}

TEST_F(CardTips, AnExtraCardShowsItsOwnTextsWithItsOriginsCombos) {
    run::ShowCardTipsNotification(*target, Card("Fire_CardEcho"), A::TipsDownAndTargetUp, L::Middle);
    EXPECT_EQ(Tips().tipsObj().Find("Title")->GetComponent<engine::Text>()->text, "Config/CardConfig/Fire_CardEcho_Name");
    EXPECT_EQ(RowIds(), (std::vector<std::string>{"Combo_FireIce", "Combo_FireGuard"}));
    // A card without combos closes the area and leaves the bubble to its texts.
    run::ShowCardTipsNotification(*target, Card("Speed_Card1"), A::TipsDownAndTargetUp, L::Middle);
    EXPECT_FALSE(Tips().cardTipsPanel().cardComboRect().GetGameObject().ActiveSelf());
    EXPECT_EQ(Tips().insideRects()[1].width, 0.0f);
}

TEST_F(CardTips, RequirementLinesShowTheirStateInTextColourAndIcon) {
    tally.AddCardNumDic(Card("Fire_Card1"));
    tally.AddCardNumDic(Card("Fire_Card1"));
    tally.SetWeaponSerialize("Sword^");
    run::ShowCardTipsNotification(*target, Combo("Combo_FireGuard"), Card("Guard_Card1"), tally, A::TipsDownAndTargetUp, L::Middle);
    engine::GameObject* row = RowWidgets(Tips().cardTipsPanel())[0];
    engine::GameObject& grid = *row->Find("Grid");
    std::vector<engine::GameObject*> lines;
    for (std::size_t i = 0; i < grid.ChildCount(); ++i) {
        if (grid.Child(i).ActiveSelf()) lines.push_back(&grid.Child(i));
    }
    ASSERT_EQ(lines.size(), 4u);
    const auto text = [&](std::size_t i) { return lines[i]->Find("NameText")->GetComponent<engine::Text>(); };
    const auto icon = [&](std::size_t i) { return lines[i]->Find("Icon")->GetComponent<engine::Image>(); };
    // The sword in hand meets its line; the shotgun's is not met: greyed, in the dim colour.
    EXPECT_EQ(text(0)->color, engine::Color::White());
    EXPECT_NE(icon(0)->material, ViewMaterials::uiGreyMaterial);
    EXPECT_EQ(text(1)->text, "Config/WeaponConfig/Shotgun_Name*1");
    EXPECT_EQ(text(1)->color, (engine::Color{191 / 255.0f, 182 / 255.0f, 165 / 255.0f, 1.0f}));
    EXPECT_EQ(icon(1)->material, ViewMaterials::uiGreyMaterial) << "greyed";
    ASSERT_NE(icon(1)->sprite, nullptr);
    EXPECT_EQ(icon(1)->sprite->name, "typeIconSmall_weapon");
    // Two own Fire_Card1 meet their need; the added Guard_Card1 meets its own alone.
    EXPECT_EQ(text(2)->color, engine::Color::White());
    EXPECT_EQ(text(2)->text.rfind("<color=yellow>Config/CardConfig/Fire_Card1_Name</color>*2", 0), 0u);
    EXPECT_EQ(text(3)->text, "<color=#43CFFF>Config/CardConfig/Guard_Card1_Name</color>*1");
    EXPECT_EQ(icon(3)->sprite->name, "typeIconSmall_card");
    // The weapon point and the three cards counting the added one reach the need: the name in
    // the all-met blue, the introduction white.
    EXPECT_EQ(row->Find("NameText")->GetComponent<engine::Text>()->color, (engine::Color{67 / 255.0f, 207 / 255.0f, 1.0f, 1.0f}));
    EXPECT_EQ(row->Find("ContentText")->GetComponent<engine::Text>()->color, engine::Color::White());
}

TEST_F(CardTips, RowsAndLinesGoBackToTheScenesPoolsAtEachRefill) {
    core::SafeCSObjectPoolManager& pool = core::SafeCSObjectPoolManager::Instance();
    run::ShowCardTipsNotification(*target, Card("Fire_Card1"), A::TipsDownAndTargetUp, L::Middle);
    const std::size_t idle = pool.IdleCount();
    // Two rows of two and four lines.
    run::ShowCardTipsNotification(*target, Card("Fire_Card1"), A::TipsDownAndTargetUp, L::Middle);
    EXPECT_EQ(pool.IdleCount(), idle) << "the same eight objects again";
    // One row of two lines out of the eight.
    run::ShowCardTipsNotification(*target, Combo("Combo_FireIce"), tally, A::TipsDownAndTargetUp, L::Middle);
    EXPECT_EQ(pool.IdleCount(), idle + 5);
}

TEST_F(CardTips, TheUpperHalfOfTheScreenOpensBelow) {
    auto& rect = *target->GetComponent<engine::RectTransform>();
    EXPECT_EQ(run::AnchorByScreenHalf(*target), A::TipsDownAndTargetUp);
    rect.anchoredPosition = {480, 400};
    engine::Canvas::Of(*target)->RebuildLayout();
    EXPECT_EQ(run::AnchorByScreenHalf(*target), A::TipsUpAndTargetDown);
}

}  // namespace
}  // namespace ui::test
