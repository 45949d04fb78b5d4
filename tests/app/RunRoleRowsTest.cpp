// A hero's battle row on the client's own scene services: the role's strengthened stars, the
// talents of its worn page and its worn pet are folded into the shipped hero row by every peer
// alike, and the table rows stay as they were.
#include "app/RunRoleRows.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "battle/match/CustomTandemManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/PetAdditionConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/PropertyAdditionConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/PropertyStrengthenConfig.h"
#include "config/tables/TalentConfig.h"
#include "config/tables/TalentPageConfig.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "sim/replay/ReplayRecord.h"
#include "common/TreePaths.h"

namespace app {
namespace {

std::string Shipped(const std::string& table) {
    std::ifstream in(std::filesystem::path(tree_paths::AssetsDir()) / "Config" / (table + ".txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    if (!s.empty() && s.back() != '\n') s += '\n';
    return s;
}

// The table text without the row of `key`, so that a test row of that key can take its place.
std::string WithoutRow(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(key + "$")) out += line + "\n";
    }
    return out;
}

// The five stats the additions move, raw.
std::array<int, 5> Stats(const config::PropertyConfig::Row& row) {
    return {row.Attack, row.Strength, row.Shield, row.DodgeProbability, row.BaseMoveSpeed};
}

class RunRoleRows : public ::testing::Test {
protected:
    void SetUp() override {
        config::PropertyConfig::LoadInstance(Shipped("PropertyConfig"));
        config::TalentConfig::LoadInstance(Shipped("TalentConfig"));
        config::TalentPageConfig::LoadInstance(Shipped("TalentPageConfig"));
        config::PropertyStrengthenConfig::LoadInstance(Shipped("PropertyStrengthenConfig"));
        config::PetConfig::LoadInstance(Shipped("PetConfig"));
        // A pet level whose owner row lists two talent cards: its stats count twice.
        config::PetAdditionConfig::LoadInstance(WithoutRow(Shipped("PetAdditionConfig"), "Wolf3") +
                                                "Wolf3$Demo_WolfOwner$Wolf_Self2$$$$\n");
        config::PropertyAdditionConfig::LoadInstance(Shipped("PropertyAdditionConfig") +
                                                     "Demo_WolfOwner$2$$$$$$Demo_CardA;Demo_CardB$$$$$$$$$$$$$$\n");
        match::CustomTandemManager::services = &scene;
    }
    void TearDown() override {
        match::CustomTandemManager::services = nullptr;
        match::CustomTandemManager::roomData = nullptr;
        // The later tests of this process read the shipped tables.
        config::PetAdditionConfig::LoadInstance(Shipped("PetAdditionConfig"));
        config::PropertyAdditionConfig::LoadInstance(Shipped("PropertyAdditionConfig"));
    }

    // A peer's match manager over its own room records: BloodMage at level 1, the attack and the
    // dodge star strengthened, the worn second page with Tough at level 2, the wolf at level 3.
    struct Peer {
        match::RoomCustomDataManager room;
        match::CustomTandemManager* manager = nullptr;
    };
    void Fill(Peer& peer) {
        auto role = std::make_shared<player::MyRoleData>();
        role->role = std::string("BloodMage");
        role->roleLevel = 1;
        role->myStrengthenIdList = {10002, 10004};
        auto page = std::make_shared<player::MyTalentPageData>();
        page->row = config::TalentPageConfig::Current().Get(1001);
        page->myTalentDataList.push_back(std::make_shared<player::MyTalentData>(config::TalentConfig::Current().Get(101), 2));
        auto unworn = std::make_shared<player::MyTalentPageData>();
        unworn->row = config::TalentPageConfig::Current().Get(1000);
        unworn->myTalentDataList.push_back(std::make_shared<player::MyTalentData>(config::TalentConfig::Current().Get(101), 1));
        page->isWear = true;
        role->myTalentPageDataList = {unworn, page};
        peer.room.playerRoleDataDic[1] = role;
        net::S2C_PetData pet;
        pet.petid = std::string("Wolf");
        pet.petlevel = 3;
        peer.room.playerMyPetDic[1] = std::make_shared<player::MyPetData>(pet);
        // Providers need no scene steps: keep the creation hook from running them.
        const sim::ReplayMode mode = sim::ReplayRecord::replayMode;
        sim::ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
        peer.manager = &world.CreateObject("Manager").AddComponent<match::CustomTandemManager>();
        sim::ReplayRecord::replayMode = mode;
    }

    engine::ManualClock clock;
    engine::World world{clock};
    RunSceneRows scene;
};

TEST_F(RunRoleRows, StrengthenTalentsAndPetRaiseTheHerosStatsAlikeOnBothPeers) {
    const auto base = config::PropertyConfig::Current().Get("BloodMage1");
    const std::array<int, 5> shipped = Stats(*base);
    std::array<Peer, 2> peers;
    std::vector<std::array<int, 5>> heroes, pets;
    for (Peer& peer : peers) {
        Fill(peer);
        match::CustomTandemManager::roomData = &peer.room;
        std::optional<std::vector<battle::AdditionRowPtr>> additions;
        battle::PropertyRowPtr hero = peer.manager->GetTalent(base, 1, additions);
        ASSERT_TRUE(hero && additions);
        // The strengthen rows first, then the worn page's (the unworn page gives nothing).
        std::vector<std::string> ids;
        for (const auto& a : *additions) ids.push_back(a->ID);
        EXPECT_EQ(ids, (std::vector<std::string>{"BloodMage_Attack", "BloodMage_Dodge", "Talent_Tough1", "Talent_Tough2"}));
        std::vector<battle::AdditionRowPtr> petAdditions;
        hero = peer.manager->GetPet(hero, false, 1, petAdditions);
        ASSERT_TRUE(hero);
        EXPECT_EQ(petAdditions.size(), 2u);  // the owner row, once per talent card it lists
        heroes.push_back(Stats(*hero));
        // The pet's own addition (Wolf_Self2) lists one talent card, so it counts once.
        std::vector<battle::AdditionRowPtr> selfAdditions;
        const battle::PropertyRowPtr pet = peer.manager->GetPet(base, true, 1, selfAdditions);
        ASSERT_EQ(selfAdditions.size(), 1u);
        EXPECT_EQ(selfAdditions[0]->ID, "Wolf_Self2");
        pets.push_back(Stats(*pet));
    }
    EXPECT_EQ(heroes[0], heroes[1]);
    EXPECT_EQ(pets[0], pets[1]);
    // Attack +1 (star) +2 twice (pet); strength +1 +1 (Tough at 2); shield +1; dodge +30 (star).
    EXPECT_EQ(heroes[0], (std::array<int, 5>{shipped[0] + 5, shipped[1] + 2, shipped[2] + 1, shipped[3] + 30, shipped[4]}));
    // Health +4 and speed +500 from Wolf_Self2.
    EXPECT_EQ(pets[0], (std::array<int, 5>{shipped[0], shipped[1] + 4, shipped[2], shipped[3], shipped[4] + 500}));
    EXPECT_EQ(Stats(*config::PropertyConfig::Current().Get("BloodMage1")), shipped);  // the table row is untouched
}

// The shipped wolf rows: a worn wolf at level n gives its owner and itself exactly what that level's
// two addition rows say, once each, the same on both peers, and hands out no card.
TEST_F(RunRoleRows, AWornWolfsShippedLevelRowsRaiseOwnerAndPetOnceEachAlikeOnBothPeers) {
    config::PetAdditionConfig::LoadInstance(Shipped("PetAdditionConfig"));
    config::PropertyAdditionConfig::LoadInstance(Shipped("PropertyAdditionConfig"));
    const auto base = config::PropertyConfig::Current().Get("BloodMage1");
    const std::array<int, 5> b = Stats(*base);
    struct Case {
        int level;
        std::array<int, 5> owner, pet;  // raw additions: attack, strength, shield, dodge, speed
    };
    const Case cases[] = {
        {1, {1, 0, 0, 0, 0}, {0, 2, 0, 0, 0}},
        {2, {1, 1, 0, 0, 0}, {0, 4, 0, 0, 500}},
        {3, {2, 1, 0, 0, 0}, {0, 6, 0, 0, 500}},
        {25, {13, 12, 0, 0, 0}, {0, 50, 0, 0, 500}},
        {50, {25, 25, 0, 0, 0}, {0, 100, 0, 0, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wolf level " + std::to_string(c.level));
        std::array<Peer, 2> peers;
        std::vector<std::array<int, 5>> owners, pets;
        for (Peer& peer : peers) {
            Fill(peer);
            peer.room.playerMyPetDic[1]->petlevel = c.level;
            match::CustomTandemManager::roomData = &peer.room;
            std::vector<battle::AdditionRowPtr> ownerAdditions, selfAdditions;
            const battle::PropertyRowPtr owner = peer.manager->GetPet(base, false, 1, ownerAdditions);
            const battle::PropertyRowPtr pet = peer.manager->GetPet(base, true, 1, selfAdditions);
            ASSERT_TRUE(owner && pet);
            ASSERT_EQ(ownerAdditions.size(), 1u);
            ASSERT_EQ(selfAdditions.size(), 1u);
            EXPECT_EQ(ownerAdditions[0]->ID, "Wolf_Owner" + std::to_string(c.level));
            EXPECT_EQ(selfAdditions[0]->ID, "Wolf_Self" + std::to_string(c.level));
            // The card only makes the row count; no operation puts it in the hero's card list.
            EXPECT_EQ(owner->TalentCard ? *owner->TalentCard : std::vector<std::string>{},
                      base->TalentCard ? *base->TalentCard : std::vector<std::string>{});
            owners.push_back(Stats(*owner));
            pets.push_back(Stats(*pet));
        }
        EXPECT_EQ(owners[0], owners[1]);
        EXPECT_EQ(pets[0], pets[1]);
        std::array<int, 5> wantOwner, wantPet;
        for (size_t i = 0; i < 5; ++i) {
            wantOwner[i] = b[i] + c.owner[i];
            wantPet[i] = b[i] + c.pet[i];
        }
        EXPECT_EQ(owners[0], wantOwner);
        EXPECT_EQ(pets[0], wantPet);
    }
    EXPECT_EQ(Stats(*base), b);  // the table row is untouched
}

// A row that is not the role's (a shape or another hero) gets neither strengthening nor talents.
TEST_F(RunRoleRows, ARowOfAnotherRoleIsLeftAsItIs) {
    Peer peer;
    Fill(peer);
    match::CustomTandemManager::roomData = &peer.room;
    const auto row = config::PropertyConfig::Current().Get("Bowman");
    std::optional<std::vector<battle::AdditionRowPtr>> additions;
    EXPECT_EQ(peer.manager->GetTalent(row, 1, additions), row);
    EXPECT_FALSE(additions);
}

}  // namespace
}  // namespace app
