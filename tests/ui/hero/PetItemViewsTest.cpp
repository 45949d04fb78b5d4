// The pet window's row views on rows made here (the window itself is not built yet): the sigil
// slots follow the pet's JewelOrder and read the server's gem array, a shorter array showing
// the missing slots locked; the skills split into the addition row's special skills and the
// pet's own (under the unlock term); a pet row's press reaches the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "ui/bind/NewPetsNotification.h"
#include "ui/common/CommonFixture.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hero/PetItemViews.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

// A row object with the window's row list: its ids and the given widget kinds.
enum class Part { Image, Object, Button, Text };

// The fixture is itself the window the row views are given, so whatever a view reports back lands
// in calls.
class PetRowsWorld : public CommonPopupWorld, public pet::PetWindowView {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        // JewelOrder gives five slots their kinds. The two own skills are listed in parallel
        // across the sprite, unlock and name cells.
        tables->Table("PetConfig", {{"Cat", {{"HeadPath", "Pet/Cat"}, {"JewelOrder", "0;2;1;3;4"},
                                              {"SkillSpritePath", "Skill/a;Skill/b"}, {"SkillUnlock", "5;20"},
                                              {"SkillName_I2Localize", "CatA;CatB"}}}});
        // A 0 in SkillType marks a special skill: Cat1's "0;1" has one, Cat3's "1;2" has none. The
        // skill test depends on this difference.
        tables->Table("PetAdditionConfig", {{"Cat1", {{"SkillType", "0;1"}, {"SkillSpritePath", "Skill/s"},
                                                      {"SkillName_I2Localize", "Special"},
                                                      {"SkillEffect_I2Localize", "SpecialEffect"}}},
                                            {"Cat3", {{"SkillType", "1;2"}}}});
        tables->Table("MaterialConfig", {{"3001", {{"UISpritePathBig", "Sigil/Might"}}}}, true);
        tables->Load();
    }
    template <class Binding>
    engine::GameObject& Row(const std::vector<Part>& parts) {
        // Builds a row as the views expect to find it: a parent whose element list pairs each
        // child with an id of the binding, in the order of parts.
        engine::World& w = world.World();
        engine::GameObject& row = w.CreateObject("Row");
        row.AddComponent<engine::RectTransform>();
        auto& list = row.AddComponent<UIElementBuilder>();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            engine::GameObject& o = w.CreateObject("W" + std::to_string(i));
            o.SetParent(&row, false);
            o.AddComponent<engine::RectTransform>();
            switch (parts[i]) {
                case Part::Image: o.AddComponent<engine::Image>(); break;
                // A button gets an image as well, so that the object has a graphic of its own.
                case Part::Button: o.AddComponent<engine::Image>(); o.AddComponent<engine::Button>(); break;
                case Part::Text: o.AddComponent<engine::Text>(); break;
                case Part::Object: break;
            }
            list.gameobjectList.emplace_back(&o);
            // Objects and ids grow in step, so parts must follow the order of the binding's kIds.
            // More parts than ids make at() throw.
            list.gameobjectList.ids.emplace_back(Binding::kIds.at(i));
        }
        return row;
    }
    // Level -1 stands for a pet that isn't owned, and nullopt for a pet without any gem array,
    // which differs from an array that is merely short.
    static player::PetPtr CatWith(int level, std::optional<std::vector<int32_t>> gems) {
        net::S2C_PetData d;
        d.petid = std::string("Cat");
        d.petlevel = level;
        d.petgemarray = std::move(gems);
        return std::make_shared<player::MyPetData>(d);
    }

    // The three overrides only record their name and argument, so a test can compare both what was
    // called and in which order.
    void SetCurPetData(player::PetPtr p) override { calls.push_back("cur " + p->petid.value_or("")); }
    void SetPetsItemHightLight(int index) override { calls.push_back("light " + std::to_string(index)); }
    void UpdatePetsViewInfo(const player::PetPtr& p) override { calls.push_back("view " + p->petid.value_or("")); }
    std::vector<std::string> calls;
};

// What one slot shows: background sprite, icon, lock, empty.
struct SlotShows {
    std::string bg;
    bool icon, lock, empty;
    std::string iconSprite;
    // Lets a whole vector of slots be compared in one expectation, so a failure prints against all
    // five at once.
    friend bool operator==(const SlotShows&, const SlotShows&) = default;
};

// The background number is the slot's kind plus one: order 0;2;1;3;4 gives bars 1, 3, 2, 4, 5. In
// the gem array 0 is an open, empty slot, 3001 a sigil with its icon, and -1 a locked slot; slots
// 3 and 4 have no entry and show as locked too.
TEST_F(PetRowsWorld, SlotsFollowTheJewelOrderAndAShortGemArrayShowsLocked) {
    const player::PetPtr cat = CatWith(3, std::vector<int32_t>{0, 3001, -1});
    std::vector<SlotShows> shown;
    for (int i = 0; i < 5; ++i) {
        pet::JewelItem slot(Row<bind::NewPetsNotification_JewelItem>({Part::Image, Part::Image, Part::Image, Part::Image, Part::Button}), *this, i, cat);
        // The values follow the field order of SlotShows. The icon's sprite is read only while the
        // icon is active, so whatever a hidden icon still holds doesn't affect the comparison.
        shown.push_back({social::SpritePathOf(slot.jewelBgImg->GetGameObject()), slot.iconImg->GetGameObject().ActiveSelf(),
                         slot.lockImg->ActiveSelf(), slot.nomalImg->ActiveSelf(),
                         slot.iconImg->GetGameObject().ActiveSelf() ? social::SpritePathOf(slot.iconImg->GetGameObject()) : ""});
    }
    const std::vector<SlotShows> want = {
        {"NewPetsNotification/PetGemBar_1", false, false, true, ""},
        {"NewPetsNotification/PetGemBar_3", true, false, false, "Sigil/Might"},
        {"NewPetsNotification/PetGemBar_2", false, true, false, ""},
        {"NewPetsNotification/PetGemBar_4", false, true, false, ""},  // past the gem array
        {"NewPetsNotification/PetGemBar_5", false, true, false, ""},
    };
    EXPECT_EQ(shown, want);
    // No gem array at all: every slot locked.
    pet::JewelItem none(Row<bind::NewPetsNotification_JewelItem>({Part::Image, Part::Image, Part::Image, Part::Image, Part::Button}), *this, 1, CatWith(-1, std::nullopt));
    EXPECT_TRUE(none.lockImg->ActiveSelf());
    EXPECT_FALSE(none.nomalImg->ActiveSelf());
    // A slot past the table's JewelOrder is no slot of the pet.
    EXPECT_THROW(pet::JewelItem(Row<bind::NewPetsNotification_JewelItem>({Part::Image, Part::Image, Part::Image, Part::Image, Part::Button}), *this, 5, cat),
                 std::out_of_range);
}

// An index counts the special skills first, and what remains counts into the pet's own. With one
// special skill, index 1 is the pet's skill 0 (CatA); at level 3 there is none, so index 1 is its
// skill 1 (CatB).
TEST_F(PetRowsWorld, SkillsAreTheAdditionRowsSpecialOnesThenThePetsOwn) {
    struct Case {
        const char* name;
        int level, index;
        std::string icon, skillName, unlock;
    };
    const Case cases[] = {
        // Untranslated terms show as the terms themselves.
        {"not owned reads level 1: its special skill", -1, 0, "Skill/s", "Config/PetAdditionConfig/Special",
         "Config/PetAdditionConfig/SpecialEffect"},
        {"then the pet's first own skill", -1, 1, "Skill/a", "Config/PetConfig/CatA", "PetUnlock1"},
        {"no special skill at level 3", 3, 1, "Skill/b", "Config/PetConfig/CatB", "PetUnlock1"},
    };
    for (const Case& c : cases) {
        pet::SkillItem skill(Row<bind::NewPetsNotification_SkillItem>({Part::Image, Part::Text, Part::Text}), *this, c.index);
        // The texts and the icon are checked after this call, which supplies the pet; the
        // constructor was given only the window and the index.
        skill.UpdateSkillItemInfo(CatWith(c.level, std::nullopt), c.index);
        EXPECT_EQ(social::SpritePathOf(skill.iconImg->GetGameObject()), c.icon) << c.name;
        EXPECT_EQ(skill.skillNameTxt->text, c.skillName) << c.name;
        EXPECT_EQ(skill.unlockTxt->text, c.unlock) << c.name;
    }
    // Checks the count on its own, since the split of the indices above rests on it.
    EXPECT_EQ(pet::PetWindowView::GetSpecialSkillCount(*config::PetAdditionConfig::Current().Get("Cat1")), 1);
    EXPECT_EQ(pet::PetWindowView::GetSpecialSkillCount(*config::PetAdditionConfig::Current().Get("Cat3")), 0);
}

TEST_F(PetRowsWorld, APetRowShowsItsHeadHidesItsRedDotAndReportsItsPress) {
    engine::GameObject& row = Row<bind::NewPetsNotification_PetItem>({Part::Image, Part::Image, Part::Button, Part::Image});
    // Index 2 has no other row beside it here; it is chosen so that it can be recognised in the
    // "light 2" call below.
    pet::PetItem item(row, *this, 2, CatWith(1, std::nullopt));
    EXPECT_EQ(social::SpritePathOf(item.iconImg->GetGameObject()), "Pet/Cat");
    EXPECT_FALSE(item.redImg->GetGameObject().ActiveSelf());
    item.SetLightImgShowOrHide(true);
    EXPECT_TRUE(item.ligtImg->ActiveSelf());
    // Raises the click signal directly, so no pointer, canvas or hit test is involved.
    item.petBtn->onClick.Emit();
    // The order counts as well: the window learns its current pet first, then moves the highlight,
    // then refreshes the view.
    EXPECT_EQ(calls, (std::vector<std::string>{"cur Cat", "light 2", "view Cat"}));
}

}  // namespace
}  // namespace ui::test
