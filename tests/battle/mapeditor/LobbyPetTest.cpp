// The lobby's pets: every pet with a placement setting but the worn one, replaced as a whole
// when the worn pet changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/level/LevelServices.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/mapeditor/MapEditorServices.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/PetConfig.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDCollider2D.h"
#include "startup/resources/CharacterPrefabInit.h"
#include "startup/resources/PrefabRows.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::mapeditor::test {
namespace {

// Runs CreateLobbyPet against small hand-written tables and checks which pets are placed, where
// they stand and how their objects are dressed. The fixture is itself both service interfaces:
// SetUp registers it, so template lookups and the worn-pet question come back to its own fields,
// and a test steers the placing by changing those fields. The config tables, the service pointers
// and the lobby pet list are global, so SetUp fills them before each test, and TearDown empties
// the list and withdraws the pointers.
class LobbyPets : public ::testing::Test, public level::LevelServices, public MapEditorServices {
protected:
    const engine::GameObject* LoadTemplate(const std::string& name) override {
        for (const auto& [n, t] : templates) {
            if (n == name) return t;
        }
        return nullptr;
    }
    // Answers from the field at the moment of the call, so assigning it is enough to change the
    // worn pet.
    bool IsPetWorn(const std::string& petId) override { return petId == worn; }

    void SetUp() override {
        // Pets in table order; Owl has no placement setting.
        config::PetConfig::LoadInstance("Cat" + std::string(17, '$') + "\nOwl" + std::string(17, '$') + "\nFox" +
                                        std::string(17, '$') + "\n");
        // The key is the pet's id followed by NpcCharacter, and the pair becomes the position:
        // "3;4" puts the cat at (3, 4).
        config::BaseSettingConfig::LoadInstance("CatNpcCharacter$$$$$3;4$$\nFoxNpcCharacter$$$$$-2;7$$\n");
        for (const char* name : {"CatNpcCharacter", "FoxNpcCharacter"}) {
            engine::GameObject& t = world.World().CreateTemplate(name);
            t.AddComponent<sim::TDTransform2D>();
            templates.emplace_back(name, &t);
        }
        level::LevelServices::Set(this);
        MapEditorServices::Set(this);
    }
    void TearDown() override {
        // The list is static while the world is a member, so its references are dropped here
        // before the world is destroyed.
        MapEditorPrefabInit::LobbyPetList().clear();
        level::LevelServices::Set(nullptr);
        MapEditorServices::Set(nullptr);
    }
    // Gives the list in its own order as text such as "FoxNpcCharacter(Clone)@-2,7", passing over
    // references whose object is gone.
    std::vector<std::string> Placed() {
        std::vector<std::string> out;
        for (const auto& ref : MapEditorPrefabInit::LobbyPetList()) {
            engine::GameObject* o = ref.Get();
            if (!o) continue;
            const sim::TDVector2 p = o->GetComponent<sim::TDTransform2D>()->position();
            out.push_back(o->Name() + "@" + std::to_string(p.x.AsInt()) + "," + std::to_string(p.y.AsInt()));
        }
        return out;
    }

    sim::test::TestWorld world;
    std::vector<std::pair<std::string, const engine::GameObject*>> templates;
    std::string worn = "Cat";
};

TEST_F(LobbyPets, EveryPetButTheWornOneIsPlacedAndAChangeReplacesTheSet) {
    MapEditorPrefabInit::CreateLobbyPet();
    EXPECT_EQ(Placed(), (std::vector<std::string>{"FoxNpcCharacter(Clone)@-2,7"}));
    // A Ref rather than a pointer: it turns false once its object is removed, which the last check
    // relies on.
    engine::Ref<engine::GameObject> oldFox = MapEditorPrefabInit::LobbyPetList().front();

    worn = "Fox";  // the pet panel closes after the worn pet changed
    MapEditorPrefabInit::CreateLobbyPet();
    EXPECT_EQ(Placed(), (std::vector<std::string>{"CatNpcCharacter(Clone)@3,4"}));
    EXPECT_FALSE(oldFox) << "the old set is removed";
}

// A pet's template names no broadphase size: the object-template row dresses it (the circle's
// width when the row gives no size), so the placed pet goes into the broadphase.
TEST_F(LobbyPets, APlacedPetIsDressedByItsObjectTemplateRow) {
    // The row gives no size, so the circle decides: radius 0.5 makes a width of 1, expected on
    // both axes below.
    config::PrefabInitConfig::LoadInstance(resources::test::PrefabRow({{0, "FoxNpcCharacter"}, {1, "Assets.Fox.prefab"},
                                                                       {2, "PetFox"}, {3, "1000;1000;0;0"}}));
    engine::GameObject& fox = world.World().CreateTemplate("FoxNpcCharacter");
    fox.AddComponent<sim::TDTransform2D>();
    fox.AddComponent<sim::TDCircleCollider2D>().radius = sim::FP::Half;
    fox.AddComponent<sim::FastPhysicsItem>();
    fox.AddComponent<resources::CharacterPrefabInit>();
    // Replaces the whole list, so the lookup finds this template with its collider and not the
    // plain one from SetUp. The cat is worn and needs no template here.
    templates = {{"FoxNpcCharacter", &fox}};

    MapEditorPrefabInit::CreateLobbyPet();
    ASSERT_EQ(MapEditorPrefabInit::LobbyPetList().size(), 1u);
    engine::GameObject* placed = MapEditorPrefabInit::LobbyPetList().front().Get();
    ASSERT_NE(placed, nullptr);
    const sim::TDVector2 size = placed->GetComponent<sim::FastPhysicsItem>()->Size();
    EXPECT_EQ(size.x.RawValue(), sim::FP::One.RawValue());
    EXPECT_EQ(size.y.RawValue(), sim::FP::One.RawValue());
    EXPECT_EQ(placed->GetComponent<resources::CharacterPrefabInit>()->row->ID, "FoxNpcCharacter");
}

TEST_F(LobbyPets, APlacementWithoutTwoNumbersAbortsThePlacing) {
    // One number where a position needs two. The fox must not be the worn pet, or its setting
    // would not be needed and nothing would throw.
    config::BaseSettingConfig::LoadInstance("FoxNpcCharacter$$$$$5$$\n");
    worn = "Cat";
    EXPECT_THROW(MapEditorPrefabInit::CreateLobbyPet(), std::runtime_error);
}

}  // namespace
}  // namespace battle::mapeditor::test
