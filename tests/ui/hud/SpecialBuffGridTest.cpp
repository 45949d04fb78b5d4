// The local player's special-buff grid in the head-up layer: timed buffs with one special sprite
// share an icon until the later ends, a potion's buff shows its levels left in the tip, another
// character's special buff adds nothing, and icons are reused once released.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/BuffSkillContainer.h"
#include "battle/equipment/EquipmentManager.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/BuffSkillConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/ui/Graphic.h"
#include "sim/math/FP.h"
#include "ui/common/UIEffects.h"
#include "ui/hud/BuffGridSubPanel.h"
#include "ui/hud/UIFollowObj.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using battle::buffs::BuffSkillContainer;
using battle::buffs::BuffSkillData;

// A concrete buff whose Stop does nothing. The tests fill in its index, row and duration by hand
// and start it in no container, so the grid reads plain data and no buff logic runs.
class GridProbeBuff final : public battle::buffs::BaseBuffSkill {
public:
    void Stop() override {}
};

// Feeds the grid without a real buff container: Add builds a buff and its record, Raise sends the
// record's address on the event the grid listens to, and FrameAt moves the clock and draws one
// frame. Tests control time only through now, which both the record's end time and the HUD's clock
// read.
class SpecialBuffGrid : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // The localization table comes from the assets on disk because the potion test formats its
        // expected tip with the "ExtraSceneNum" entry.
        std::ifstream table(tree_paths::SourceDir() + "/assets/Config/BaseI2LocalizeConfig.txt", std::ios::binary);
        std::stringstream text;
        text << table.rdbuf();
        config::BaseI2LocalizeConfig::LoadInstance(text.str());
        // A potion that grants "Buff_Luck" for three levels.
        config::BottleConfig::LoadInstance("Bottle_Luck$$AddBaseStateBottle$$Buff_Luck$$$$$3$$$0$$0\n");
        // The HUD reads its time from this static hook. The lambda captures the fixture, so
        // TearDown has to clear the hook before the fixture is destroyed.
        UIFollowObj::simulationTime = [this] { return now; };
        MakeHud();
        self = MakeHudCharacter(world.World(), 1, 10, 0, true);
        equipment = &self.holder->GetGameObject().AddComponent<battle::equipment::EquipmentManager>();
        other = MakeHudCharacter(world.World(), 2, 10, 0);
    }
    void TearDown() override {
        UIFollowObj::simulationTime = nullptr;
        config::BottleConfig::LoadInstance("");
        HudWorld::TearDown();
    }
    BuffGridSubPanel& grid() { return *hud->Followers().BuffGrid(); }
    static std::shared_ptr<const config::BuffSkillConfigRow> Row(const std::string& id, const std::string& sprite) {
        auto row = std::make_shared<config::BuffSkillConfigRow>();
        row->Id = id;
        row->UISpecialSprite = sprite;
        row->UISpecial_I2Localize = id + "_Special";
        return row;
    }
    // The end time is now cut to whole seconds plus the duration: at now = 8.5 a buff of 4 s ends
    // at 8 + 4 = 12. The returned reference stays valid when the vectors grow, because each record
    // is its own heap object.
    BuffSkillData& Add(const std::shared_ptr<const config::BuffSkillConfigRow>& row, int index, int seconds) {
        auto buff = std::make_unique<GridProbeBuff>();
        buff->index = index;
        buff->row = row;
        buff->duration = sim::FP(seconds);
        auto record = std::make_unique<BuffSkillData>();
        // Taken before the buff is moved into its vector. The move hands over ownership only, so
        // the address in the record stays right.
        record->skill = buff.get();
        record->index = index;
        record->destroyTime = sim::FP(static_cast<int>(now) + seconds);
        buffs.push_back(std::move(buff));
        records.push_back(std::move(record));
        return *records.back();
    }
    // The event name ends in the character's index, so each character has its own event. The grid
    // receives a pointer to the record and keeps it in skillDatas, so a raised record has to stay
    // alive while an icon may still read it.
    void Raise(const HudCharacter& c, const BuffSkillData& d) {
        core::EventDispatcher::Instance().Dispatcher(BuffSkillContainer::kGridEvent + std::to_string(c.holder->index), &d, c.holder);
    }
    // Here t is an absolute time, not a step: the frame's own length does not change now.
    void FrameAt(float t) {
        now = t;
        world.Frame();
    }

    float now = 0;
    HudCharacter self, other;
    battle::equipment::EquipmentManager* equipment = nullptr;
    // These two vectors own everything the grid points to. A test ends a buff by setting skill to
    // null in its record, while the buff object itself stays here until the fixture goes.
    std::vector<std::unique_ptr<GridProbeBuff>> buffs;
    std::vector<std::unique_ptr<BuffSkillData>> records;
};

TEST_F(SpecialBuffGrid, TimedBuffsOfOneSpriteShareAnIconUntilTheLaterEnds) {
    // Both buffs use this one row and so the same sprite, which is the key of the timed icons.
    const auto haste = Row("Buff_Haste", "Buff/haste");
    Raise(self, Add(haste, 1, 4));
    Raise(self, Add(haste, 2, 8));
    ASSERT_EQ(grid().timedIcons().size(), 1u);
    // A copy of the shared pointer, so the icon can still be checked after the map has dropped its
    // entry.
    const auto icon = grid().timedIcons().at("Buff/haste");
    EXPECT_EQ(icon->skillDatas.size(), 2u);
    EXPECT_TRUE(icon->go->ActiveSelf());
    EXPECT_EQ(icon->tipText, core::Utils::GetTranslationSafely(config::BuffSkillConfig::GetI2LocalizeTerm("Buff_Haste_Special")));

    FrameAt(2);
    // The later buff sets the fill. Measured by the first buff, which ends at 4, it would be (4 -
    // 2) / 4 = 0.5.
    EXPECT_FLOAT_EQ(icon->mask->fillAmount, 0.75f) << "(8 - 2) / 8";
    // The first ends and its record is reused for something else.
    records[0]->skill = nullptr;
    // At 5 the first buff's end has passed as well, yet the icon stays because the second runs
    // until 8. Only the dead record leaves skillDatas.
    FrameAt(5);
    ASSERT_EQ(grid().timedIcons().size(), 1u);
    EXPECT_EQ(icon->skillDatas.size(), 1u);
    FrameAt(8.5f);
    EXPECT_TRUE(grid().timedIcons().empty());
    EXPECT_FALSE(icon->go->ActiveSelf());
    EXPECT_EQ(grid().freeIcons(), 1u);

    // The released icon serves the next sprite.
    Raise(self, Add(Row("Buff_Guard", "Buff/guard"), 3, 4));
    // The same object comes back under a new key, and the count of free icons falls from 1 to 0.
    EXPECT_EQ(grid().timedIcons().at("Buff/guard").get(), icon.get());
    EXPECT_EQ(grid().freeIcons(), 0u);
}

TEST_F(SpecialBuffGrid, APotionsBuffCarriesItsLevelsLeftInTheTip) {
    equipment->bottleSlots.emplace();
    // The two lists run in parallel: entry i of the second holds the levels left for the potion
    // named in entry i of the first.
    equipment->bottleSlots->bottleLeftList = {"Bottle_Luck"};
    equipment->bottleSlots->bottleLeftTimesList = {2};
    Raise(self, Add(Row("Buff_Luck", "Buff/luck"), 1, 4));
    EXPECT_TRUE(grid().timedIcons().empty());
    ASSERT_EQ(grid().levelIcons().size(), 1u);
    const auto icon = grid().levelIcons().at("Buff/luck");
    // The total of 3 comes from the potion's table row, the 2 left from the hero's bottle slots.
    EXPECT_EQ(icon->totalnum, 3);
    EXPECT_EQ(icon->lastnum, 2);
    const std::string term = core::Utils::GetTranslationSafely(config::BuffSkillConfig::GetI2LocalizeTerm("Buff_Luck_Special"));
    EXPECT_EQ(icon->tipText, term + "\n" + core::Format(UIUtils::FastGetBaseI2LocalizeConfigLocalize("ExtraSceneNum", 0), 2));
    // The mask shows levels, not time: at now = 0 a timed icon with 4 s to run would be full.
    EXPECT_FLOAT_EQ(icon->mask->fillAmount, 2.0f / 3.0f);

    // A buff no potion grants is a timed one.
    Raise(self, Add(Row("Buff_Haste", "Buff/haste"), 2, 4));
    EXPECT_EQ(grid().timedIcons().size(), 1u);
    // The potion's buff goes: the next special-buff event drops its icon.
    records[0]->skill = nullptr;
    Raise(self, Add(Row("Buff_Haste", "Buff/haste"), 3, 4));
    EXPECT_TRUE(grid().levelIcons().empty());
}

TEST_F(SpecialBuffGrid, AnotherCharactersSpecialBuffAddsNoIcon) {
    // The other character gets an EquipmentManager too, so a missing component cannot be the
    // reason that no icon appears.
    other.holder->GetGameObject().AddComponent<battle::equipment::EquipmentManager>();
    Raise(other, Add(Row("Buff_Haste", "Buff/haste"), 1, 4));
    EXPECT_TRUE(grid().timedIcons().empty());
    EXPECT_TRUE(grid().levelIcons().empty());
}

// The next scene's hero (the last one gone with its scene before the grid's frame saw it go):
// its first special buff finds no icon of the last one's, whose records are gone with it.
TEST_F(SpecialBuffGrid, TheNextHerosFirstSpecialBuffDropsTheLastHerosIcons) {
    const auto haste = Row("Buff_Haste", "Buff/haste");
    Raise(self, Add(haste, 1, 4));
    ASSERT_EQ(grid().timedIcons().size(), 1u);
    HudCharacter next = MakeHudCharacter(world.World(), 3, 10, 0, true);
    next.holder->GetGameObject().AddComponent<battle::equipment::EquipmentManager>();
    // Frees the record while the old icon still holds its address, so the grid has to drop that
    // icon without reading through it. The emptied slot stays in the vector, which is why the new
    // record is records[1].
    records[0].reset();
    Raise(next, Add(Row("Buff_Guard", "Buff/guard"), 2, 4));
    ASSERT_EQ(grid().timedIcons().size(), 1u);
    const auto icon = grid().timedIcons().at("Buff/guard");
    ASSERT_EQ(icon->skillDatas.size(), 1u);
    EXPECT_EQ(icon->skillDatas.front(), records[1].get());
    // One more frame goes over the icons that are left. The new buff ends at 4, so at 1 its icon
    // must still be there.
    FrameAt(1);
    EXPECT_EQ(grid().timedIcons().size(), 1u);
}

}  // namespace
}  // namespace ui::test
