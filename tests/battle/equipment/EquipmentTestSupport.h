/*
 * Builds config text for the tables, loads it, and sets up a hero whose weapons, cards and buffs
 * the tests drive and then read back as short strings. The fixture loads the tables before each
 * test body, and this must come first because the Peer constructor reads rows from them. A Peer
 * wires its clock, timer and recorders into the services by pointer, creates the weapon templates
 * and the hero, and registers the hero's buff container. Start then runs the equipment manager's
 * two start steps. Calls from the manager land in TestServices, which writes them down, while
 * switched buffs report through static pointers that the fixture clears after each test.
 */
#pragma once
// A small battle for the equipment tests, built in code without a running lockstep: one hero
// with a property holder, a state manager, a weapon position and an equipment manager; weapons
// made from templates by path; buffs in a real buff container behind the equipment-aware buff
// seam; a simulation clock and timer ticked by hand; recorders for destroyed weapons, dropped
// cards, potions and the local player's events. Tables come from cells given by column name
// over a minimal row for every other table.
//
// Each Peer is one simulation with its own world, clock and buffs; Activate() installs its
// services (the equipment services are process-wide).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/BuffSkillContainer.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentBuffCharacters.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/equipment/EquipmentServices.h"
#include "battle/skills/SkillTestSupport.h"
#include "battle/weapons/WeaponServices.h"
#include "config/ConfigHelper.h"
#include "config/ConfigTestSupport.h"
#include "config/tables/ConfigRegistry.h"
#include "platform/engine/Logger.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/TDRandom.h"

namespace battle::equipment::test {

using sim::FP;
using sim::TDVector2;
using Cells = std::map<std::string, std::string, std::less<>>;

// A buff that writes when it is switched on and off; "CardProbeBuff".
class CardProbeBuff : public buffs::BaseBuffSkill {
public:
    // Not owned: it points at a vector of the running test. While it is null, buffs switch on and
    // off unrecorded.
    static inline std::vector<std::string>* log = nullptr;
    // When set, "on" is written as "on again" while the manager adds buffs of a card or combo
    // its holder had before (the health does not heal then).
    static inline const EquipmentManager* watch = nullptr;
    // The flag is read at the moment of switching, so the text tells whether the manager was
    // re-adding a known card at that time, not whether the buff ever ran before.
    void ChangeProperty() override { Write(watch != nullptr && watch->isPickUpSameCard ? "on again" : "on"); }
    void DeleteProperty() override { Write("off"); }
    // Writes nothing, so a log holds just the on and off switches and can be compared as a whole.
    void Stop() override {}

private:
    // All buff rows of these tests share this one class, so the row id is what tells the entries
    // apart, as in "Buff_A on".
    void Write(const char* what) {
        if (log != nullptr) log->push_back(row->Id + " " + what);
    }
};

// Builds the text of one table, one line per row in the given order, with no newline at the end.
// The table name must be registered, because the lookup result is dereferenced directly. Cells not
// named in a row are filled in by RowWith.
inline std::string Rows(std::string_view table, const std::vector<std::pair<std::string, Cells>>& rows) {
    const config::ConfigTableEntry& entry = *config::FindConfigTable(table);
    std::string text;
    for (const auto& [key, cells] : rows) text += (text.empty() ? "" : "\n") + config::test::RowWith(entry, key, cells);
    return text;
}

// The tables of the tests: weapons of two damage types, a hero and two shapes, cards, combos,
// skins, potions and (when given) merge recipes.
inline void LoadEquipmentTables(const std::string& recipes = {}) {
    engine::Logger::SetConsoleOutput(false);
    skills::test::RegisterProbes();
    buffs::BaseBuffSkill::Registry().Register<CardProbeBuff>("CardProbeBuff");
    // Tables from an earlier load are dropped first, so each test reads the rows built below.
    config::ConfigManager::ResetForTesting();
    config::test::MapConfigSource source = config::test::MinimalSourceForAllTables();
    auto& t = source.texts;
    // A weapon's damage type is reached through four tables: Pistol names H_fire, H_fire names
    // C_fire, C_fire names S_fire, and S_fire has type 4. The Wand ends at S_ice with type 7, and
    // the Staff ends at S_mixed with both types.
    t["SkillConfig"] = Rows("SkillConfig", {{"S_fire", {{"ClassName", "ProbeSkill"}, {"Damage", "0;1;2"}, {"DamageType", "4"}}},
                                            {"S_ice", {{"ClassName", "ProbeSkill"}, {"Damage", "0;1;2"}, {"DamageType", "7"}}},
                                            {"S_mixed", {{"ClassName", "ProbeSkill"}, {"Damage", "0;3;8"}, {"DamageType", "7;4"}}}});
    t["SkillContainerConfig"] = Rows("SkillContainerConfig", {{"C_fire", {{"Skill", "S_fire"}, {"AccumlateTime", "500"}}},
                                                              {"C_ice", {{"Skill", "S_ice"}}},
                                                              {"C_mixed", {{"Skill", "S_mixed"}}}});
    t["SkillHolderConfig"] = Rows("SkillHolderConfig", {{"H_fire", {{"SkillContainerName", "C_fire"}}},
                                                        {"H_ice", {{"SkillContainerName", "C_ice"}}},
                                                        {"H_mixed", {{"SkillContainerName", "C_mixed"}}}});
    // Each PrefabName must equal a template path registered by the Peer constructor, otherwise
    // SyncInstantiate finds no template and returns null. Lance is the one weapon here that names
    // a base card.
    t["WeaponConfig"] = Rows("WeaponConfig", {{"Pistol", {{"PrefabName", "Assets.Pistol"}, {"SkillHolder", "H_fire"}}},
                                              {"Rifle", {{"PrefabName", "Assets.Rifle"}, {"SkillHolder", "H_fire"}}},
                                              {"Wand", {{"PrefabName", "Assets.Wand"}, {"SkillHolder", "H_ice"}}},
                                              {"Claw", {{"PrefabName", "Assets.Claw"}, {"SkillHolder", "H_ice"}}},
                                              {"Lance", {{"PrefabName", "Assets.Lance"}, {"SkillHolder", "H_fire"}, {"BaseCard", "B"}}},
                                              {"Staff", {{"PrefabName", "Assets.Staff"}, {"SkillHolder", "H_mixed"}}}});
    t["SkinConfig"] = Rows("SkinConfig", {{"Skin_A", {{"BaseWeaponSpritePath", "Weapons/pistol_a"}}}, {"Skin_B", {}}});
    // CardCapacity 5 is the base that the capacity tests start from: with addPickUpCardMaxNum at
    // -2, three cards remain. HeroPetted and WolfPetted both list A, so a test can see that a
    // talent card the owner already has is handed to neither side.
    t["PropertyConfig"] = Rows("PropertyConfig",
                               {{"Hero", {{"BaseWeapon", "Pistol"}, {"ExtraWeapon", "2"}, {"CardCapacity", "5"}}},
                                {"Wolf", {{"BaseWeapon", "Claw"}, {"BaseCard", "WolfBase"}, {"TalentCard", "WolfTalent"}}},
                                {"Ghost", {{"BaseCard", "WolfBase"}, {"TalentCard", "WolfTalent"}}},
                                {"HeroPetted", {{"BaseWeapon", "Pistol"}, {"TalentCard", "A;B"}}},
                                {"WolfPetted", {{"TalentCard", "A;C"}}}});
    // Sigil 11 gives a card to both sides. Sigil 12 names a card for the player alone, which
    // covers the case where the pet gets nothing.
    t["PetSigilConfig"] = Rows("PetSigilConfig", {{"11", {{"PlayerCard", "D"}, {"PetCard", "k1"}}}, {"12", {{"PlayerCard", "B"}}}});
    const Cells plain;
    // Row order matters here: a new card package holds row positions, so {2, 0, 3} reads as B, k1,
    // C. A row inserted before D would shift those expectations. A names X as its extra card,
    // which lets X stand in for A when combos are counted.
    t["CardConfig"] = Rows("CardConfig", {{"k1", plain},
                                          {"A", {{"BuffSkill", "Buff_A"}, {"ExtraCardComboCardConfig", "X"}}},
                                          {"B", {{"BuffSkill", "Buff_B"}}},
                                          {"C", {{"BuffSkill", "Buff_C"}}},
                                          {"D", plain},
                                          {"X", plain},
                                          {"Lock", {{"IsLock", "1"}}},
                                          {"R", {{"PickUpAsOther", "3"}}},
                                          {"Bad", {{"PickUpAsOther", "9"}}},
                                          {"M1", {{"BuffSkill", "Buff_M"}}},
                                          {"M2", plain},
                                          {"WolfBase", {{"BuffSkill", "Buff_WolfBase"}}},
                                          {"WolfTalent", {{"BuffSkill", "Buff_WolfTalent"}}}});
    // Num limits how many copies of each listed card count, and NeedNum is the total required. For
    // Combo_AB, the cards A A B give 2 + 1 = 3 and meet it, while A A A gives 2 + 0 = 2 and does
    // not. Combo_Fire and Combo_Rifle each need one card plus a fitting weapon.
    t["CardComboConfig"] = Rows("CardComboConfig",
                                {{"k1", {{"CardConfig", "k1"}, {"Num", "1"}, {"NeedNum", "1"}}},
                                 {"Combo_AB", {{"CardConfig", "A;B"}, {"Num", "2;1"}, {"NeedNum", "3"}, {"BuffSkill", "Buff_Combo"}}},
                                 {"Combo_Fire", {{"CardConfig", "C"}, {"Num", "1"}, {"NeedNum", "1"}, {"WeaponDamageType", "4"},
                                                 {"BuffSkill", "Buff_Fire"}}},
                                 {"Combo_Rifle", {{"CardConfig", "D"}, {"Num", "1"}, {"NeedNum", "1"}, {"WeaponConfig", "Rifle"},
                                                  {"BuffSkill", "Buff_Rifle"}}}});
    std::vector<std::pair<std::string, Cells>> buffRows;
    for (const char* id : {"Buff_A", "Buff_B", "Buff_C", "Buff_Combo", "Buff_Fire", "Buff_Rifle", "Buff_M", "Buff_WolfBase",
                           "Buff_WolfTalent", "Buff_Merge"}) {
        // ClassName must match the name CardProbeBuff was registered under above, since that is
        // how a row finds its class.
        buffRows.push_back({id, {{"ClassName", "CardProbeBuff"}, {"Duration", "-1"}}});
    }
    t["BuffSkillConfig"] = Rows("BuffSkillConfig", buffRows);
    // Appended rather than assigned, so the minimal rows of this table stay; the leading newline
    // starts a new row. The three steps of 100 add up to 100, 200 and 300, so an energy of 250
    // allows two card packages and an energy of 50 allows none.
    t["BaseSettingConfig"] += "\nCardPackageLevelUp$$$$$100;100;100$$\nNormalNewCardPackageCardNum$$$3$$$$";
    t["BottleConfig"] = Rows("BottleConfig", {{"Potion1", plain}, {"Potion2", plain}});
    // The recipes arrive as finished table text, such as Rows returns. When empty, the minimal row
    // stays in place.
    if (!recipes.empty()) t["ReplacerRewardConfig"] = recipes;
    // Comes last so that loading sees all the texts replaced above.
    config::ConfigManager::Init(source, false);
}

// Answers the equipment code's requests from plain fields that a test sets beforehand, and records
// what was asked so that the test can compare it afterwards.
class TestServices final : public EquipmentServices {
public:
    // Keyed by prefab path. The templates belong to the Peer's world and are not owned here.
    std::map<std::string, engine::GameObject*> templates;
    sim::SyncTimer* timer = nullptr;
    // Points at the Peer's clock instead of copying it, so Now follows each step of RunFor. The
    // Peer constructor sets this and the timer before installing the services.
    const FP* clock = nullptr;
    std::string scene = "Grass_Level_1";
    // Equals the index the Peer gives its hero, which makes the hero the local player unless a
    // test changes it.
    int localPlayer = 1;
    std::vector<std::string> destroyed;
    std::vector<std::string> events;
    std::vector<std::string> drops;  // "<card> at <x>,<y>"
    // Takes ownership of dropped cards and keeps them alive, so a test can pick one up again.
    std::vector<std::unique_ptr<BaseCard>> dropped;
    std::vector<std::string> potions;  // "<id> x<times>"
    std::string playerWeapon;
    std::string accountWeapon;
    std::set<std::string> sceneKeys;
    int petShares = 0;
    int activationViewCloses = 0;
    bool showDisplayWeapon = false;
    std::vector<std::string> displayWeapons;  // template paths asked for
    // No value and an empty list are separate cases; both give an empty id list in the tests.
    std::optional<std::vector<int>> newCardPackage;

    // An unknown path gives null instead of an error. The copy is made in the current world, and
    // the position is applied just to objects that have a follow transform.
    engine::GameObject* SyncInstantiate(const std::string& path, const TDVector2& position) override {
        const auto it = templates.find(path);
        if (it == templates.end()) return nullptr;
        engine::GameObject& go = engine::World::Current().Instantiate(*it->second);
        if (auto* f = go.GetComponent<sim::TDFollowTransform2D>()) f->SetPosition(position);
        return &go;
    }
    void SyncDestroy(engine::GameObject& object) override {
        // The name has to be read before the object is destroyed. The object must carry a weapon
        // component, as the result is used unchecked.
        destroyed.push_back(object.GetComponent<weapons::BaseWeapon>()->ToString());
        engine::World::Current().DestroyImmediate(object);
    }
    FP Now() override { return *clock; }
    int SetTimer(std::function<void()> callback, FP delay) override {
        // The timer passes an int to its callbacks, while the equipment code expects none, so the
        // wrapper swallows it. The callback runs from timer.Update, which RunFor drives.
        return timer->SetTimer([callback = std::move(callback)](int) { callback(); }, delay);
    }
    std::string SceneName() override { return scene; }
    int LocalPlayerHolderIndex() override { return localPlayer; }
    std::string GetPlayerWeapon(int) override { return playerWeapon; }
    std::string AccountWeaponSerialize() override { return accountWeapon; }
    void ApplyPet(PropertyHolder&) override { ++petShares; }
    void CloseCardActivationView(PropertyHolder&) override { ++activationViewCloses; }
    engine::GameObject* MakeDisplayWeapon(PropertyHolder&, const std::string& prefabPath) override {
        // Recorded before the switch is checked, so a test sees the requested path even when no
        // display weapon is made.
        displayWeapons.push_back(prefabPath);
        if (!showDisplayWeapon) return nullptr;
        engine::GameObject* shown = SyncInstantiate(prefabPath, TDVector2());
        if (shown) shown->SetActive(false);
        return shown;
    }
    bool SceneHasData(const std::string& key) override { return sceneKeys.contains(key); }
    std::optional<std::vector<int>> LocalNewCardPackage() override { return newCardPackage; }
    std::optional<std::vector<std::string>> CurPotion() override { return std::nullopt; }
    bool UseBottleOnce(PropertyHolder&, const std::string& id, int times, bool mustExist) override {
        if (!config::BottleConfig::Current().ContainsKey(id)) {
            // Get is called for its missing-key error; the row itself is not used. Without
            // mustExist an unknown potion just returns false, and neither case is recorded in
            // potions.
            if (mustExist) (void)config::BottleConfig::Current().Get(id);
            return false;
        }
        potions.push_back(id + " x" + std::to_string(times));
        return true;
    }
    // Answers before returning, so the drops are complete when the throwing call ends. Spots lie
    // one unit apart along x: a count of 3 at 10,0 gives 10,0 then 11,0 then 12,0.
    void RequestDropSpots(const TDVector2& position, int count, std::function<void(std::vector<TDVector2>)> answer) override {
        std::vector<TDVector2> spots;
        for (int i = 0; i < count; ++i) spots.push_back(position + TDVector2(FP(i), FP::Zero));
        answer(std::move(spots));
    }
    void DropCard(PropertyHolder&, std::unique_ptr<BaseCard> card, const TDVector2& at, const TDVector2&) override {
        // The text is built first because the card pointer is empty once it has been moved into
        // dropped.
        drops.push_back(card->row->ID + " at " + std::to_string(at.x.AsInt()) + "," + std::to_string(at.y.AsInt()));
        dropped.push_back(std::move(card));
    }
    int PlayEffectSound(const std::string& sound) override {
        events.push_back("sound " + sound);
        // The list's size after the push serves as the sound's number, so it is at least 1 and
        // later sounds get higher ones.
        return static_cast<int>(events.size());
    }
    void RaiseEvent(const std::string& name, PropertyHolder*, const std::string& argument) override {
        events.push_back(argument.empty() ? name : name + " " + argument);
    }
    void RaiseSyncedEvent(const std::string& name, const std::string& argument) override {
        // The space is written even for an empty argument, unlike in RaiseEvent.
        events.push_back(name + " " + argument);
    }
};

// One simulation with one hero.
class Peer {
public:
    explicit Peer(const std::string& heroRow = "Hero") {
        PropertyManager::ResetFallbackForTesting();
        // The seed is set before Init so that each Peer starts from the same random sequence.
        sim::TDRandom::RandomSeed = 4242;
        sim::TDRandom::Init();
        scene_ = &world_.AddScene("Equipment");
        services.timer = &timer;
        services.clock = &now;
        services.characters = &characters;
        buffWorld.now = [this] { return now; };
        buffWorld.timer = &timer;
        buffWorld.characters = &characters;
        skillPeer.world.timer = &timer;
        skillPeer.world.now = [this] { return now; };
        // Done before any object is created, so that code run while building the hero reaches this
        // Peer's services.
        Activate();
        // The map is walked in path order, so templates are created from Claw to Wand whatever
        // order the list is written in.
        for (const auto& [path, row] : std::map<std::string, std::string>{
                 {"Assets.Pistol", "Pistol"}, {"Assets.Rifle", "Rifle"}, {"Assets.Wand", "Wand"}, {"Assets.Claw", "Claw"}, {"Assets.Lance", "Lance"},
                 {"Assets.Staff", "Staff"}}) {
            engine::GameObject& t = world_.World().CreateTemplate(path);
            t.SetLayer(weapons::BaseWeapon::kEquipmentLayer);
            t.AddComponent<sim::TDFollowTransform2D>();
            t.AddComponent<WeaponSkinController>();
            t.AddComponent<sim::FastPhysicsItem>();
            t.AddComponent<weapons::BulletWeapon>().weaponConfig = row;
            services.templates[path] = &t;
        }
        engine::GameObject& o = world_.World().CreateObject("Hero", *scene_);
        o.AddComponent<sim::TDTransform2D>();
        o.AddComponent<BaseStateManager>();
        // The world owns the hero and its components; manager and holder are plain pointers into
        // it.
        manager = &o.AddComponent<EquipmentManager>();
        holder = &o.AddComponent<PropertyHolder>();
        holder->index = 1;
        holder->propertyConfigRow = config::PropertyConfig::Current().Get(heroRow);
        holder->SetSkinRow(config::SkinConfig::Current().Get("Skin_B"));
        world_.World().CreateObject("WeaponPos", *scene_).SetParent(&o, false);
        buffs_ = std::make_unique<buffs::BuffSkillContainer>();
        buffs_->Init(buffWorld, *holder, nullptr, "buffSkillContainer");
        // Links the holder to its container, which is how buffs from cards and combos end up where
        // Buffs() reads them.
        characters.Register(*holder, buffs_.get());
    }
    // Buffs are cleaned while the services are still installed, then the process-wide pointers
    // into this object are cleared. They are cleared whichever Peer was active, so another Peer
    // still in use must call Activate again.
    ~Peer() {
        buffs_->Clean();
        EquipmentServices::Set(nullptr);
        weapons::WeaponServices::Get().skillWorld = nullptr;
        PropertyManager::ResetFallbackForTesting();
    }
    // Services, buff world and timer hold addresses of this object's members, so a copy would
    // still point at the original.
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // With several Peers, the last one activated receives the calls. Start, Weapon and TakeCard
    // activate by themselves, but a direct call on manager does not.
    void Activate() {
        EquipmentServices::Set(&services);
        weapons::WeaponServices::Get().skillWorld = &skillPeer.world;
    }
    // Holder start, then the next-frame sequence.
    void Start() {
        Activate();
        // The two steps normally fall on successive frames; here they run back to back, with no
        // clock tick between them.
        manager->InitAfterPropertyHolderStart();
        manager->InitAfterPropertyHolderStartNextFrame();
    }
    void RunFor(FP seconds) {
        const FP until = now + seconds;
        while (now < until) {
            // The clock moves before the timer updates, so callbacks see the new time. Steps are
            // 1/20 of a second and the last may overshoot: 0.12 seconds takes three steps and ends
            // near 0.15. Zero or a negative span does nothing.
            now += FP(1) / FP(20);
            timer.Update();
        }
    }
    weapons::BaseWeapon& Weapon(const std::string& name, const std::string& skin = {}) {
        Activate();
        // The weapon is made but not picked up; the test hands it to PickUpEquipment. The name
        // needs both a table row and a template, since the result is dereferenced directly.
        return *manager->MakeWeapon(name, skin, TDVector2(FP(7), FP(3)));
    }
    // The weapon names: current first (or "-"), then the extras in queue order.
    [[nodiscard]] std::string Loadout() const {
        const weapons::BaseWeapon* w = manager->currentWeapon();
        std::string text = w ? w->ToString() : "-";
        if (manager->extraWeaponList) {
            // A question mark stands for a queued reference whose weapon no longer resolves.
            for (const auto& ref : *manager->extraWeaponList) text += " " + (ref.Get() ? ref.Get()->ToString() : "?");
        }
        return text;
    }
    [[nodiscard]] static std::string Ids(const std::optional<CardList>& list) {
        // Keeps a list that was never created apart from an empty one, which gives an empty
        // string.
        if (!list) return "none";
        std::string text;
        for (const auto& c : *list) text += (text.empty() ? "" : " ") + c->row->ID;
        return text;
    }
    // A missing list and an empty one both read as an empty string. The order is that of the
    // holder's list, not of the table: taking D then C with the Rifle gives "Combo_Rifle
    // Combo_Fire".
    [[nodiscard]] std::string Combos() const {
        std::string text;
        if (manager->holderCardComboList) {
            for (const auto& c : *manager->holderCardComboList) text += (text.empty() ? "" : " ") + c->row->ID;
        }
        return text;
    }
    // The ids of the buffs alive on the hero, in order.
    [[nodiscard]] std::string Buffs() const {
        std::string text;
        for (const auto& data : buffs_->buffSkillDataList) {
            // The container can hold empty entries and entries with index -1, which do not count
            // as alive. A buff present twice is listed twice, as in "Buff_A Buff_A Buff_B".
            if (data && data->index != -1 && data->skill && data->skill->row) {
                text += (text.empty() ? "" : " ") + data->skill->row->Id;
            }
        }
        return text;
    }
    // A pet of the hero: its own holder (index 2) and equipment manager.
    PropertyHolder& AddPet(const std::string& row) {
        // No buff container is registered for the pet, so its cards are checked through its card
        // lists, and Buffs() keeps showing the hero's buffs alone.
        engine::GameObject& o = world_.World().CreateObject("Pet", *scene_);
        o.AddComponent<sim::TDTransform2D>();
        o.AddComponent<BaseStateManager>();
        o.AddComponent<EquipmentManager>();
        PropertyHolder& pet = o.AddComponent<PropertyHolder>();
        pet.index = 2;
        pet.propertyConfigRow = config::PropertyConfig::Current().Get(row);
        pet._isPet = true;
        pet.targetHolder = holder;
        return pet;
    }
    void TakeCard(const std::string& id) {
        Activate();
        // PickUpCard takes no argument and reads the card from this field, so it must be set
        // first.
        manager->curReadingCard = config::CardConfig::Current().Get(id);
        // A failed ASSERT leaves just this helper; the test is marked failed but carries on with
        // its next line. With the Hero row, a sixth ordinary card fails here because the capacity
        // is 5.
        ASSERT_TRUE(manager->PickUpCard()) << id;
    }
    static config::CardConfig::RowPtr Card(const std::string& id) { return config::CardConfig::Current().Get(id); }

    // Member order matters: destruction runs in reverse, so the buff container goes first and then
    // the world, while the services, timer and clock they refer to still exist.
    FP now;
    sim::SyncTimer timer{nullptr, "SyncTimer", [this] { return now; }};
    TestServices services;
    EquipmentBuffCharacters characters;
    buffs::BuffWorld buffWorld;
    skills::test::Peer skillPeer;
    EquipmentManager* manager = nullptr;
    PropertyHolder* holder = nullptr;

private:
    sim::test::TestWorld world_;
    engine::Scene* scene_ = nullptr;
    // Created late in the constructor, because its Init needs the finished holder.
    std::unique_ptr<buffs::BuffSkillContainer> buffs_;
};

// Gives each test freshly loaded tables and leaves no probe pointers behind.
class EquipmentTest : public ::testing::Test {
protected:
    void SetUp() override { LoadEquipmentTables(); }
    void TearDown() override {
        // These statics outlive the test, while the log and the manager they point to do not, so
        // they are reset before the next test can switch a buff.
        CardProbeBuff::log = nullptr;
        CardProbeBuff::watch = nullptr;
        config::ConfigManager::ResetForTesting();
        engine::Logger::SetConsoleOutput(true);
    }
};

}  // namespace battle::equipment::test
