// The buff strip of a head-up marker: buffs of one kind stack on one slider with their count in
// digit sprites, the bar follows the latest end, ended or reused records drop out at the next
// frame, single icons come and go with their buffs, and everything is released and reused.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/BuffSkillContainer.h"
#include "config/core/ConfigValue.h"
#include "platform/ui/Selectable.h"
#include "sim/math/FP.h"
#include "ui/hud/MarkerBuffStates.h"
#include "ui/hud/UIFollowObj.h"

namespace ui::test {
namespace {

using battle::buffs::BuffSkillContainer;
using battle::buffs::BuffSkillData;

class StripProbeBuff final : public battle::buffs::BaseBuffSkill {
public:
    void Stop() override {}
};

// Buffs as the buff container keeps them: a record per buff naming its buff object.
struct StripBuffs {
    std::vector<std::unique_ptr<StripProbeBuff>> buffs;
    std::vector<std::unique_ptr<BuffSkillData>> records;

    static std::shared_ptr<const config::BuffSkillConfigRow> Row(const std::string& bar, const std::string& icon) {
        auto row = std::make_shared<config::BuffSkillConfigRow>();
        row->Id = bar + icon;
        if (!bar.empty()) row->UIStateSprite = config::MakeConfigList<std::string>({bar, bar + "_fill"});
        row->UISingleSprite = icon;
        return row;
    }
    // A buff of `seconds` (its end at now + seconds).
    BuffSkillData& Add(const std::shared_ptr<const config::BuffSkillConfigRow>& row, int index, int seconds, int now) {
        auto buff = std::make_unique<StripProbeBuff>();
        buff->index = index;
        buff->row = row;
        buff->duration = sim::FP(seconds);
        auto record = std::make_unique<BuffSkillData>();
        record->index = index;
        record->skill = buff.get();
        record->destroyTime = sim::FP(now + seconds);
        buffs.push_back(std::move(buff));
        records.push_back(std::move(record));
        return *records.back();
    }
};

class MarkerBuffStrip : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        UIFollowObj::simulationTime = [this] { return now; };
        MakeHud();
        monster = MakeHudCharacter(world.World(), 100, 30, 0);
    }
    void TearDown() override {
        UIFollowObj::simulationTime = nullptr;
        HudWorld::TearDown();
    }
    UIFollowObj& marker() { return *hud->Followers().Marker(100); }
    void Raise(const char* event, const BuffSkillData& data) {
        core::EventDispatcher::Instance().Dispatcher(std::string(event) + "100", &data, monster.holder);
    }
    UIFollowObj::StateSlider& Slider(const std::string& key) { return *marker().stateslidersdic().at(key); }
    void FrameAt(float t) {
        now = t;
        world.Frame();
    }

    float now = 0;
    HudCharacter monster;
    StripBuffs buffs;
};

TEST_F(MarkerBuffStrip, BuffsOfOneKindStackOnOneSliderThatFollowsTheLatestEnd) {
    const auto poison = StripBuffs::Row("Buff/poison", "");
    Raise(BuffSkillContainer::kStateBarEvent, buffs.Add(poison, 1, 4, 0));
    Raise(BuffSkillContainer::kStateBarEvent, buffs.Add(poison, 2, 4, 0));
    BuffSkillData& third = buffs.Add(poison, 3, 8, 0);
    Raise(BuffSkillContainer::kStateBarEvent, third);
    ASSERT_EQ(marker().stateslidersdic().size(), 1u);
    UIFollowObj::StateSlider& s = Slider("Buff/poison");
    EXPECT_EQ(s.digitSprites, (std::vector<std::string>{"CommonUI/statusIconNum_3", "", ""}));
    EXPECT_TRUE(s.go->ActiveSelf());
    EXPECT_EQ(s.go->GetTransform().Parent(), &marker().GetGameObject().Find("StateObj/OtherStateGrid")->GetTransform());

    FrameAt(2);
    // (8 - 2) / 8: the third buff's end, over the duration of the last one set up.
    EXPECT_FLOAT_EQ(s.slider->Value(), 0.75f);

    // The first buff ends: its record no longer holds it.
    buffs.records[0]->skill = nullptr;
    FrameAt(3);
    EXPECT_EQ(s.digitSprites[0], "CommonUI/statusIconNum_2");
    EXPECT_EQ(s.skillDatas.size(), 2u);

    // The second record is reused for another buff (another index): it drops too.
    buffs.records[1]->skill = buffs.buffs[2].get();
    FrameAt(4);
    EXPECT_EQ(s.digitSprites[0], "CommonUI/statusIconNum_1");

    // The bar runs out: the slider is released, hidden, and taken again by the next kind.
    FrameAt(8.5f);
    EXPECT_TRUE(marker().stateslidersdic().empty());
    EXPECT_EQ(marker().unusedStateSliderCount(), 1u);
    EXPECT_FALSE(s.go->ActiveSelf());
    engine::GameObject* first = s.go.Get();
    Raise(BuffSkillContainer::kStateBarEvent, buffs.Add(StripBuffs::Row("Buff/burn", ""), 4, 5, 9));
    EXPECT_EQ(marker().unusedStateSliderCount(), 0u);
    EXPECT_EQ(Slider("Buff/burn").go.Get(), first);
    EXPECT_EQ(Slider("Buff/burn").UIStateSpritePath, "Buff/burn");
}

TEST_F(MarkerBuffStrip, StackCountsUseOneTwoOrThreeDigitSlots) {
    Raise(BuffSkillContainer::kStateBarEvent, buffs.Add(StripBuffs::Row("Buff/shield", ""), 1, 10, 0));
    UIFollowObj::StateSlider& s = Slider("Buff/shield");
    struct Case {
        int num;
        std::vector<std::string> digits;
    };
    const std::string d = UIFollowObj::StateSlider::kDigitSprite;
    const Case cases[] = {
        {7, {d + "7", "", ""}},
        {12, {d + "1", d + "2", ""}},
        {99, {d + "9", d + "9", ""}},
        {123, {d + "1", d + "2", d + "3"}},
        {1205, {d + "2", d + "0", d + "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        s.UpdateBulletNum(c.num);
        EXPECT_EQ(s.digitSprites, c.digits);
        EXPECT_EQ(s.tenImage->GetGameObject().ActiveSelf(), c.num >= 10);
        EXPECT_EQ(s.individualImage->GetGameObject().ActiveSelf(), c.num >= 100);
        EXPECT_TRUE(s.go->ActiveSelf());
    }
    s.UpdateBulletNum(0);
    EXPECT_TRUE(s.skillDatas.empty());
    EXPECT_FALSE(s.go->ActiveSelf());
}

TEST_F(MarkerBuffStrip, SingleIconsComeAndGoWithTheirBuffsAndTheContainerHidesWhenEmpty) {
    engine::GameObject* container = marker().specialStateContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(container->ActiveSelf());
    const auto stun = StripBuffs::Row("", "Buff/stun");
    BuffSkillData& a = buffs.Add(stun, 1, 3, 0);
    Raise(BuffSkillContainer::kSingleIconEvent, a);
    Raise(BuffSkillContainer::kSingleIconEvent, buffs.Add(StripBuffs::Row("", "Buff/slow"), 2, 3, 0));
    EXPECT_TRUE(container->ActiveSelf());
    EXPECT_EQ(marker().usespecialstatedic().size(), 2u);
    // A second stun takes over the same icon.
    BuffSkillData& b = buffs.Add(stun, 3, 3, 0);
    Raise(BuffSkillContainer::kSingleIconEvent, b);
    EXPECT_EQ(marker().usespecialstatedic().size(), 2u);
    EXPECT_EQ(marker().usespecialstatedic().at("Buff/stun")->index, 3);

    b.skill = nullptr;
    buffs.records[1]->skill = nullptr;
    FrameAt(1);
    EXPECT_TRUE(marker().usespecialstatedic().empty());
    EXPECT_EQ(marker().unusedSpecialStateCount(), 2u);
    EXPECT_TRUE(container->ActiveSelf()) << "the container hides on the first frame that starts empty";
    FrameAt(2);
    EXPECT_FALSE(container->ActiveSelf());
}

TEST_F(MarkerBuffStrip, TheCharactersDestructionReleasesEverySliderAndIcon) {
    Raise(BuffSkillContainer::kStateBarEvent, buffs.Add(StripBuffs::Row("Buff/poison", ""), 1, 4, 0));
    Raise(BuffSkillContainer::kSingleIconEvent, buffs.Add(StripBuffs::Row("", "Buff/stun"), 2, 4, 0));
    UIFollowObj& m = marker();
    m.OnCharacterDestroy(100);
    EXPECT_TRUE(m.stateslidersdic().empty());
    EXPECT_TRUE(m.usespecialstatedic().empty());
    EXPECT_EQ(m.unusedStateSliderCount(), 1u);
    EXPECT_EQ(m.unusedSpecialStateCount(), 1u);
    // The records may go with the character now: nothing reads them any more.
    buffs.records.clear();
    buffs.buffs.clear();
    FrameAt(1);
}

}  // namespace
}  // namespace ui::test
