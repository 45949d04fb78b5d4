/*
 * Checks the popup that previews what a treasure box holds, using tables and localization alone,
 * without a game server. A box id leads to its row, whose types and amounts become entries; the
 * number of entries decides between fixed places and a scrolling strip. The popup and its entry
 * views are reused between openings, so much of the checking is about what an earlier opening
 * could leave behind: extra entries, layout, scrolling and the caller's text. The last tests cover
 * the hold tip, the other panels that open this preview, and an id without a row.
 */
#include "ui/daily/ChestPreview.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Transform.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "ui/activity/FireBook.h"
#include "ui/activity/NightPatrolBounty.h"
#include "ui/common/CommonFixture.h"
#include "ui/daily/HunterRank.h"
#include "ui/daily/RegisterDaily.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

// The box preview on boxes of one, two, five and no lines, over a material table with names
// and descriptions.
class ChestPreviewPanel : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterSocialPanels();
        RegisterDailyPanels();
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("Config/MaterialConfig/diamond", 0, "Diamond");
        source.SetTerm("Config/MaterialConfig/diamond_intro", 0, "Shiny stones");
        source.SetTerm("Config/BaseI2LocalizeConfig/open_to_get", 0, "Open to get");
        source.SetTerm("角色", 0, "Characters");
        localization::LocalizationManager::AddSource(std::move(source));
        // Only types 0, 1 and 4 have a material row, and only type 0 has terms for its name and
        // description. Types 7, 8 and 9, used by the boxes below, have no row here.
        tables->Table("MaterialConfig", {{"0", {{"Name_I2Localize", "diamond"}, {"Introduction_I2Localize", "diamond_intro"},
                                                {"UIShopSprite", "CommonUI/diamond"}}},
                                         {"1", {{"Name_I2Localize", "fluorite"}, {"UIShopSprite", "CommonUI/fluorite"}}},
                                         {"4", {{"Name_I2Localize", "crystal"}, {"UIShopSprite", "CommonUI/crystal"}}}});
        // Types and amounts pair up by position: box 2 shows 5 of type 0 and 1 of type 8. Box 9
        // has a row but no lines, unlike an id that has no row at all.
        tables->Table("NewTreasureConfig", {{"1", {{"ForUIType", "0"}, {"ForUINum", "30"}}},
                                            {"2", {{"ForUIType", "0;8"}, {"ForUINum", "5;1"}}},
                                            {"5", {{"ForUIType", "0;1;4;7;9"}, {"ForUINum", "1;2;3;4;5"}}},
                                            {"9", {}}});
        tables->Table("BaseI2LocalizeConfig", {{"OpenTreasureChestToGet", {{"value1_I2Localize", "open_to_get"}}}}, true);
        tables->Load();
    }
    void TearDown() override {
        // Removes the cached preview and runs a frame, so the next test starts with new entry
        // views and not with the ones grown here.
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }
    ViewTreasureChestNotification& Preview() {
        return Panel<ViewTreasureChestNotification>(UINotificationUtil::ViewTreasureChestNotification);
    }
    // Counts the active views, each adding 0 or 1. The size of the list would not do, since views
    // made for a longer box stay in it.
    std::size_t ShownEntries() {
        std::size_t n = 0;
        for (const auto& item : Preview().AllBoxItems()) n += item->go().ActiveSelf();
        return n;
    }
    engine::Vector3 Position(std::size_t i) { return Preview().AllBoxItems()[i]->go().GetTransform().LocalPosition(); }
    // Without a text from the caller, the panel shows the line from the OpenTreasureChestToGet
    // row.
    void Open(int box, const std::string& text = "") {
        ShowViewTreasureChestNotification(box, text);
        Settle();
    }
};

// The order of the boxes matters: five lines come before two and none, so the later openings have
// leftover views, a running layout group and a scrollable strip to undo.
TEST_F(ChestPreviewPanel, OneAndTwoLinesSitAtTheirPlacesAndMoreScrollInTheLaidOutStrip) {
    Open(1);
    // An assertion that ends the test, because the lines below index the first entry.
    ASSERT_EQ(ShownEntries(), 1u);
    EXPECT_EQ(Position(0), ViewTreasureChestNotification::SingleItemPos);
    EXPECT_FALSE(Preview().scrollrect().horizontal);
    EXPECT_EQ(Preview().AllBoxItems()[0]->name().text, "Diamond");
    EXPECT_EQ(Preview().AllBoxItems()[0]->num().text, "x 30");
    EXPECT_EQ(social::SpritePathOf(Preview().AllBoxItems()[0]->go()), "CommonUI/diamond");
    UINotificationUtil::HideNotification(UINotificationUtil::ViewTreasureChestNotification);
    Settle();

    Open(5);
    EXPECT_EQ(ShownEntries(), 5u);
    EXPECT_TRUE(Preview().scrollrect().horizontal);
    EXPECT_TRUE(Preview().ItemGroup().Enabled());
    // The last entry carries the last amount and the fourth carries type 7, so the pairs keep
    // their order even for types without a material row.
    EXPECT_EQ(Preview().AllBoxItems()[4]->num().text, "x 5");
    EXPECT_EQ(Preview().AllBoxItems()[3]->itemtype(), 7);
    UINotificationUtil::HideNotification(UINotificationUtil::ViewTreasureChestNotification);
    Settle();
    EXPECT_EQ(ShownEntries(), 0u) << "hiding hides every entry";

    Open(2);
    EXPECT_EQ(ShownEntries(), 2u) << "the later box with two lines shows only two of the five views";
    // The views are kept for reuse: five exist and two are shown.
    EXPECT_EQ(Preview().AllBoxItems().size(), 5u);
    EXPECT_EQ(Position(0), ViewTreasureChestNotification::TowItemPos[0]);
    EXPECT_EQ(Position(1), ViewTreasureChestNotification::TowItemPos[1]);
    EXPECT_FALSE(Preview().scrollrect().horizontal);
    // A layout group that stayed on from the five-line box would arrange the entries itself and
    // override the two fixed places.
    EXPECT_FALSE(Preview().ItemGroup().Enabled());
    UINotificationUtil::HideNotification(UINotificationUtil::ViewTreasureChestNotification);
    Settle();

    Open(9);
    EXPECT_EQ(ShownEntries(), 0u) << "a box without preview lines shows no entry";
    EXPECT_FALSE(Preview().scrollrect().horizontal);
}

// The second opening passes no text and a different box, so anything remaining from the first
// would show up in the introduction.
TEST_F(ChestPreviewPanel, TheCallersTextIsForItsOwnOpeningOnly) {
    Open(1, "collect 100 abyss energy");
    EXPECT_EQ(Preview().boxintroduce().text, "collect 100 abyss energy");
    UINotificationUtil::HideNotification(UINotificationUtil::ViewTreasureChestNotification);
    Settle();
    Open(2);
    EXPECT_EQ(Preview().boxid(), 2);
    EXPECT_EQ(Preview().boxintroduce().text, "Open to get");
}

TEST_F(ChestPreviewPanel, HoldingAnEntryShowsItsTip) {
    Open(2);
    // The press is emitted directly because the tip belongs to holding: it comes with pointer
    // down, not with a full click.
    Preview().AllBoxItems()[0]->itembtn().onPointerDown.Emit();
    UIDriver tips = UIDriver::ForPopup(UINotificationUtil::TipsNotificationPath);
    EXPECT_TRUE(tips.State("").visible);
    EXPECT_EQ(tips.ReadText("Bg/Title"), "Diamond");
    EXPECT_EQ(tips.ReadText("Bg/Text"), "Shiny stones");
    Preview().AllBoxItems()[0]->itembtn().onPointerUp.Emit();
    // Lets the released tip finish hiding before the next entry is pressed.
    Settle();
    Preview().AllBoxItems()[1]->itembtn().onPointerDown.Emit();
    // Type 8 has no material row, so the title is the general word for characters. The body must
    // come out empty and not keep the first entry's description.
    EXPECT_EQ(tips.ReadText("Bg/Title"), "Characters");
    EXPECT_EQ(tips.ReadText("Bg/Text"), "");
    Preview().AllBoxItems()[1]->itembtn().onPointerUp.Emit();
}

// Each panel opens the preview through a static hook that this test does not set itself, so the
// hooks have to be in place after the fixture's setup. The ids go 2, 1, 2: neighbours differ, so a
// hook that did nothing would leave the previous id and fail. The preview is not hidden in
// between, so it must also refill while shown.
TEST_F(ChestPreviewPanel, TheLadderTheFireBookAndTheDailyTasksPreviewTheirBoxesHere) {
    ASSERT_TRUE(HuntingNotification::openChestPreview);
    HuntingNotification::openChestPreview(2);
    Settle();
    EXPECT_EQ(Preview().boxid(), 2);
    EXPECT_EQ(ShownEntries(), 2u);
    ASSERT_TRUE(FireBook::openChestPreview);
    FireBook::openChestPreview(1);
    Settle();
    EXPECT_EQ(Preview().boxid(), 1);
    EXPECT_EQ(ShownEntries(), 1u);
    ASSERT_TRUE(NightPatrolBounty::openChestPreview);
    NightPatrolBounty::openChestPreview(2);
    Settle();
    EXPECT_EQ(Preview().boxid(), 2);
}

TEST_F(ChestPreviewPanel, AnUnknownBoxIsADataError) {
    // A missing row throws and does not pass for an empty box such as 9. The exception's type is
    // left open.
    EXPECT_ANY_THROW(Open(404));
}

}  // namespace
}  // namespace ui::test
