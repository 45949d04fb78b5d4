// The demo's character tables load and agree with each other and with the combat tables.
#include <gtest/gtest.h>

#include "CharacterTestSupport.h"

namespace battle::test {
namespace {

using namespace config;

// The fixture reloads the tables before each test, so a test reads them through Current() and
// doesn't depend on which tests ran earlier.
class CharacterTablesTest : public ::testing::Test {
protected:
    void SetUp() override { LoadCharacterSamples(); }
};

TEST_F(CharacterTablesTest, PropertyRowsNameExistingWeaponsHoldersAndSkills) {
    const auto& properties = PropertyConfig::Current();
    // This guards the loop below, which would check nothing on an empty table.
    ASSERT_GE(properties.NumRows(), 4);
    int bosses = 0;
    for (const auto& row : properties.rowList()) {
        // A row may leave its weapon or skill holder blank. Only a name that is filled in has to
        // resolve in its own table.
        if (!row->BaseWeapon.empty()) {
            EXPECT_TRUE(WeaponConfig::Current().ContainsKey(row->BaseWeapon)) << row->ID;
        }
        if (!row->BaseSkillHolder.empty()) {
            EXPECT_TRUE(SkillHolderConfig::Current().ContainsKey(row->BaseSkillHolder)) << row->ID;
        }
        // The loop takes pointers to the two list columns, so one body checks both. The first
        // dereference gives the list handle, which may be unset, and the second gives the strings.
        for (const auto* list : {&row->AutoUseSkillOnBorn, &row->AutoUseSkillOnDead}) {
            if (!*list) continue;
            for (const std::string& skill : **list) EXPECT_TRUE(SkillConfig::Current().ContainsKey(skill)) << row->ID;
        }
        // Probabilities belong to the born skills by position, so a probability list needs a skill
        // list of equal length. The ASSERT stops the test before size() is read through an unset
        // list.
        if (row->AutoUseSkillOnBornProbability) {
            ASSERT_TRUE(row->AutoUseSkillOnBorn);
            EXPECT_EQ(row->AutoUseSkillOnBornProbability->size(), row->AutoUseSkillOnBorn->size()) << row->ID;
        }
        bosses += row->CharacterType == 2 ? 1 : 0;
    }
    // Samael, and the guide stage's final boss.
    EXPECT_EQ(bosses, 2);
    EXPECT_EQ(properties.Get("BeginnerGuide_FinalBossUlner_2")->CharacterType, 2);
    // Hero rows: the hero's name, then the level; level introductions by the same ids.
    for (const char* id : {"BloodMage", "BloodMage1", "BloodMage2"}) {
        EXPECT_TRUE(properties.ContainsKey(id));
        EXPECT_TRUE(PropertyLevelIntroduceConfig::Current().ContainsKey(id));
    }
}

TEST_F(CharacterTablesTest, AdditionKeysOfStrengthenTalentAndPetRowsResolve) {
    const auto& additions = PropertyAdditionConfig::Current();
    // The lambda must return void because ASSERT_TRUE leaves it with a plain return. The owner
    // text goes into the failure message, since the bare key would not tell which row holds it.
    const auto expectAll = [&](const ConfigList<std::string>& keys, const std::string& owner) {
        ASSERT_TRUE(keys) << owner;
        for (const std::string& key : *keys) EXPECT_TRUE(additions.ContainsKey(key)) << owner << " -> " << key;
    };
    for (const auto& row : PropertyStrengthenConfig::Current().rowList()) {
        // Integer division drops the last four digits of the ID, so 10023 gives 1 while 20001
        // would give 2 and fail.
        EXPECT_EQ(row->ID / 10000, 1) << "the demo strengthens BloodMage, character index 0";
        expectAll(row->PropertyAdditionConfig, std::to_string(row->ID));
    }
    for (const auto& row : TalentConfig::Current().rowList()) {
        expectAll(row->PropertyAddition, std::to_string(row->ID));
        // A talent needs at least one addition key per level: a row with Level 3 must list three
        // or more.
        EXPECT_GE(static_cast<int>(row->PropertyAddition->size()), row->Level);
    }
    for (const auto& page : TalentPageConfig::Current().rowList()) {
        ASSERT_TRUE(page->TalentID);
        for (int talent : *page->TalentID) EXPECT_TRUE(TalentConfig::Current().ContainsKey(talent));
        ASSERT_TRUE(page->TalentSpritePath);
        EXPECT_EQ(page->TalentSpritePath->size(), 2u);
    }
    for (const auto& row : PetAdditionConfig::Current().rowList()) {
        EXPECT_TRUE(additions.ContainsKey(row->PropertyAddition)) << row->ID;
        EXPECT_TRUE(additions.ContainsKey(row->PetAddition)) << row->ID;
    }
    for (const auto& pet : PetConfig::Current().rowList()) {
        EXPECT_TRUE(SkillConfig::Current().ContainsKey(pet->SkillConfig));
        // Level and star rows are keyed by the pet's ID with the number appended as text, without
        // a separator.
        EXPECT_TRUE(PetLevelConfig::Current().ContainsKey(pet->ID + "1"));
        EXPECT_TRUE(PetStarLevelConfig::Current().ContainsKey(pet->ID + "100"));
    }
    for (const auto& sigil : PetSigilConfig::Current().rowList()) {
        // A ForgeTarget of 0 means that the sigil forges into nothing, so it is not looked up.
        if (sigil->ForgeTarget != 0) {
            EXPECT_TRUE(PetSigilConfig::Current().ContainsKey(sigil->ForgeTarget));
        }
    }
    for (const auto& set : ShipEffectConfig::Current().rowList()) {
        ASSERT_TRUE(set->ShipItemEffectID);
        for (const std::string& part : *set->ShipItemEffectID) EXPECT_TRUE(ShipBodyEffectConfig::Current().ContainsKey(part));
    }
    EXPECT_TRUE(BirthAndEesurrectionEffectConfig::Current().ContainsKey("0"));
    // The default look of a hero is its role id, a numbered skin the role id and the number.
    EXPECT_TRUE(SkinConfig::Current().ContainsKey("BloodMage"));
    EXPECT_TRUE(PropertyConfig::Current().ContainsKey("BloodMage"));
    EXPECT_EQ(SkinConfig::Current().Get("BloodMage1")->UnlockMoneyNum->size(), 3u);
}

TEST_F(CharacterTablesTest, ACopiedRowOwnsItsLists) {
    const auto row = PropertyConfig::Current().Get("BloodMage");
    PropertyConfig::Row copy;
    copy.Set(*row);
    ASSERT_TRUE(copy.BaseCard);
    // If Set shared the list instead of copying it, this push would also lengthen the table's
    // list. Both the handle taken earlier and a fresh lookup must still show one card.
    copy.BaseCard->push_back("2001");
    EXPECT_EQ(copy.ID, "BloodMage");
    EXPECT_EQ(row->BaseCard->size(), 1u);
    EXPECT_EQ(PropertyConfig::Current().Get("BloodMage")->BaseCard->size(), 1u);
}

TEST_F(CharacterTablesTest, AMissingRowThrowsTheTablesText) {
    // A try block is used instead of EXPECT_THROW because the message itself is compared: table
    // name, missing key, then a fixed suffix.
    try {
        (void)PropertyConfig::Current().Get("Nobody");
        FAIL() << "no throw";
    } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "PropertyConfig Nobody 找不到");
    }
}

}  // namespace
}  // namespace battle::test
