/*
 * Builds one simulation per BuffScene and hands its services to the buffs as a BuffWorld of
 * pointers and callbacks into that scene. LoadTable has to run before a test adds buffs, because
 * AddBuff resolves its row through the world's row lookup. Add then creates a character and
 * registers its container, and Tick moves the shared clock that timer, callbacks and containers
 * all read. What the buffs do comes back as text in the logs, events and sounds, where times and
 * positions are written as raw fixed-point values so that comparisons are exact.
 */
#pragma once
// A small battle scene for the buff tests: characters with health and a state manager in a
// headless world, one buff container each, a simulation clock ticked by hand, recorders for
// the HUD events and effects, and rows loaded from cells given by column name.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/BuffSkillContainer.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "config/ConfigTestSupport.h"
#include "config/tables/ConfigRegistry.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/math/TDRandom.h"
#include "battle/characters/CharacterServices.h"

namespace battle::buffs::test {

using sim::FP;
using Cells = std::map<std::string, std::string, std::less<>>;
struct Row {
    std::string key;
    Cells cells;
};

// Rows are joined with line breaks and parsed as one text, so an empty list loads an empty text.
// The registry is searched by table name, and an unknown name throws instead of leaving the test
// to run on old rows.
inline void LoadTable(std::string_view table, const std::vector<Row>& rows) {
    for (const config::ConfigTableEntry& entry : config::ConfigTableRegistry()) {
        if (entry.name != table) continue;
        std::string text;
        for (const Row& row : rows) {
            if (!text.empty()) text += '\n';
            text += config::test::RowWith(entry, row.key, row.cells);
        }
        entry.loadInstance(text);
        return;
    }
    throw std::logic_error("no table " + std::string(table));
}

// A buff that records when its changes are applied and undone; "ProbeBuff".
class ProbeBuff : public BaseBuffSkill {
public:
    // Shared by every probe of this class. While it is null the probes stay silent and serve as
    // plain buffs without effects; a test that sets it must clear it before its vector goes away.
    static inline std::vector<std::string>* log = nullptr;
    void ChangeProperty() override { Write("on"); }
    void DeleteProperty() override { Write("off"); }
    void Stop() override { Write("stop"); }

private:
    void Write(const char* what) {
        if (log != nullptr) {
            log->push_back(row->Id + " " + what + " @" + std::to_string(World().Now().RawValue()));
        }
    }
};

// A periodic probe; "ProbeTickBuff".
class ProbeTickBuff : public UpdateBuffSkill {
public:
    // A separate pointer from the one in ProbeBuff: to see ticks and changes interleaved, point
    // both at the same vector.
    static inline std::vector<std::string>* log = nullptr;
    void Stop() override {}
    void OnUpdate(PropertyHolder&) override {
        if (log != nullptr) log->push_back(row->Id + " tick @" + std::to_string(World().Now().RawValue()));
    }
};

// Has to run before a row naming one of these classes is turned into a buff, since the rows refer
// to them only by these strings.
inline void RegisterProbes() {
    BaseBuffSkill::Registry().Register<ProbeBuff>("ProbeBuff");
    BaseBuffSkill::Registry().Register<ProbeTickBuff>("ProbeTickBuff");
}

// Characters whose weapon damage types and skill-holder types a test sets.
class TestCharacters final : public BuffCharacters {
public:
    // An entry with an empty list still counts as equipped, with a weapon that has no damage
    // types; only a missing entry means no equipment.
    std::map<int, std::vector<int>> weaponDamageTypes;  // present: has equipment and a weapon
    std::map<int, std::vector<int>> skillHolderTypes;
    std::map<int, std::vector<skills::BaseSkillBuff*>> equipmentBuffs;
    std::map<int, int> extraWeaponMaxNum;
    std::map<int, PotionSlots> potions;
    std::vector<int> shields;

    bool HasEquipment(int i) const override { return weaponDamageTypes.contains(i); }
    bool IsShield(int i) const override { return std::find(shields.begin(), shields.end(), i) != shields.end(); }
    std::optional<std::vector<int>> ActiveWeaponDamageTypes(int i) const override {
        const auto it = weaponDamageTypes.find(i);
        if (it == weaponDamageTypes.end()) return std::nullopt;
        return it->second;
    }
    // Points into the map, so a test that changes the entry later changes what an earlier caller
    // sees. Null means no types were set for that character.
    const std::vector<int>* SkillHolderType(int i) const override {
        const auto it = skillHolderTypes.find(i);
        return it == skillHolderTypes.end() ? nullptr : &it->second;
    }
    void ChangeExtraWeaponMaxNum(int i, int delta) override { extraWeaponMaxNum[i] += delta; }
    // Keeps each buff at most once, compared by address, so one removal undoes any number of adds
    // of the same buff.
    void AddEquipmentSkillBuff(int i, skills::BaseSkillBuff& b) override {
        auto& list = equipmentBuffs[i];
        if (std::find(list.begin(), list.end(), &b) == list.end()) list.push_back(&b);
    }
    void RemoveEquipmentSkillBuff(int i, skills::BaseSkillBuff& b) override { std::erase(equipmentBuffs[i], &b); }
    // Creates the slots on first use, but only for an equipped character. Potions below only looks
    // them up and returns null until this has run.
    PotionSlots* MakePotions(int i) override {
        if (!HasEquipment(i)) return nullptr;
        return &potions[i];
    }
    PotionSlots* Potions(int i) override {
        const auto it = potions.find(i);
        return it == potions.end() ? nullptr : &it->second;
    }
};

class RecordingEffects final : public IBuffEffects {
public:
    std::vector<std::string> log;
    // Handles start at 1 and are shared by both spawn methods, so a number in the log names one
    // effect for the whole scene.
    int next = 1;
    int Spawn(const std::string& path, const PropertyHolderCloneData&) override {
        log.push_back("spawn " + path + " #" + std::to_string(next));
        return next++;
    }
    int SpawnAt(const std::string& path, const PropertyHolderCloneData& data, const sim::TDVector2& at,
                float scale) override {
        // Only the x coordinate is logged, as a raw value, and the scale is printed with six
        // decimals: 1.5 gives "x1.500000".
        log.push_back("spawn " + path + " #" + std::to_string(next) + " at " + std::to_string(at.x.RawValue()) +
                      " x" + std::to_string(scale));
        (void)data;
        return next++;
    }
    void SetShown(int handle, bool shown) override {
        log.push_back((shown ? "show #" : "hide #") + std::to_string(handle));
    }
    void Return(int handle) override { log.push_back("return #" + std::to_string(handle)); }
};

// The component pointers belong to the game object in the world; only the container is owned here.
// That is why a character can be removed while its object stays.
struct Character {
    PropertyHolder* holder = nullptr;
    CharacterHealth* health = nullptr;
    BaseStateManager* states = nullptr;
    std::unique_ptr<BuffSkillContainer> container;
};

// One simulation: its world, clock, characters and buff services.
class BuffScene {
public:
    // 50 ms as the rows would give it, so tick times are exact multiples of row times.
    static inline const FP kTick = FP(50) * FP::EN3;

    BuffScene() {
        // The property manager and the random streams are process-wide, so each scene starts from
        // a reset manager and a fixed seed. Draws then repeat from run to run, whatever ran
        // before.
        PropertyManager::ResetFallbackForTesting();
        sim::TDRandom::RandomSeed = 777;
        sim::TDRandom::Init();
        scene_ = &world_.AddScene("Buffs");
        buffWorld.now = [this] { return now; };
        buffWorld.deltaTime = [] { return kTick; };
        buffWorld.timer = &timer;
        // A fixed draw is returned as it stands, without regard to the bounds a and b, so a test
        // can probe values at or past the edge. Once the list is empty the seeded stream takes
        // over.
        buffWorld.range = [this](int a, int b) {
            if (draws.empty()) return sim::TDRandom::Range(a, b, sim::RandomSeedType::Normal);
            const int d = draws.front();
            draws.erase(draws.begin());
            return d;
        };
        buffWorld.characters = &characters;
        buffWorld.effects = &effects;
        buffWorld.playEffectSound = [this](const std::string& s) { sounds.push_back(s); };
        buffWorld.raiseEvent = [this](const std::string& name, const BuffSkillData& data, PropertyHolder&) {
            events.push_back(name + " " + std::to_string(data.index));
        };
    }
    // The containers are cleaned here, while holders, timer and services still exist; the members
    // are destroyed only after this body.
    ~BuffScene() {
        for (auto& [i, c] : chars_) c.container->Clean();
        PropertyManager::ResetFallbackForTesting();
    }

    // Use each index once per scene: emplace keeps an existing entry, whereas the registration has
    // already been given the new container. The returned reference stays valid until Remove,
    // because map nodes do not move.
    Character& Add(int index, int layer = 0) {
        engine::GameObject& o = world_.World().CreateObject("C" + std::to_string(index), *scene_);
        o.SetLayer(layer);
        Character c;
        c.health = &o.AddComponent<CharacterHealth>();
        c.states = &o.AddComponent<BaseStateManager>();
        c.holder = &o.AddComponent<PropertyHolder>();
        c.holder->index = index;
        c.health->baseMaxHp = 100;
        c.health->SetMaxHp();
        c.health->SetCurHP(100);
        c.container = std::make_unique<BuffSkillContainer>();
        c.container->Init(buffWorld, *c.holder, nullptr, "buffSkillContainer");
        // The raw container pointer survives the move into the map below, since moving a
        // unique_ptr leaves the object it owns in place.
        characters.Register(*c.holder, c.container.get());
        auto [it, inserted] = chars_.emplace(index, std::move(c));
        (void)inserted;
        return it->second;
    }
    // The character goes: its buffs end and its container is destroyed; its object stays.
    void Remove(int index) {
        Character& c = chars_.at(index);
        c.container->Clean();
        // Unregistering comes before the erase, which destroys the container the registration
        // points to.
        characters.Unregister(index);
        chars_.erase(index);
    }
    Character& operator[](int index) { return chars_.at(index); }
    BuffSkillContainer& Buffs(int index) { return *chars_.at(index).container; }

    // An adder of 0 stands for the receiver itself, so holder 0 cannot be given as a separate
    // adder. The result is the new buff's index, or -1 when the buff is refused.
    int AddBuff(int to, const std::string& id, int by = 0, int target = 0) {
        return Buffs(to).Add(buffWorld.rows.Get(id), by == 0 ? to : by, target);
    }
    // One tick: the clock moves first, then every container ticks in index order.
    void Tick() {
        now += kTick;
        // Timers run before the containers, so a callback due on this tick has done its work when
        // the buffs update.
        timer.Update();
        for (auto& [i, c] : chars_) c.container->Update(*c.holder);
    }
    // Runs whole ticks only and never passes the given time: from 0, Ms(1000) is exactly 20 ticks.
    // A time already reached does nothing.
    void RunUntil(FP until) {
        while (now + kTick <= until) Tick();
    }
    // A frame of real time (the view's timers).
    void Frame(double seconds) { world_.Frame(seconds); }

    FP now;
    // Reads the scene's clock through a captured this, as do the callbacks in buffWorld, so a
    // scene must stay at the address where it was built.
    sim::SyncTimer timer{nullptr, "SyncTimer", [this] { return now; }};
    std::vector<int> draws;  // fixed draws of the normal stream, used first
    TestCharacters characters;
    RecordingEffects effects;
    BuffWorld buffWorld;
    std::vector<std::string> events;
    std::vector<std::string> sounds;

private:
    sim::test::TestWorld world_;
    engine::Scene* scene_ = nullptr;
    std::map<int, Character> chars_;
};

// Records the skills fired once on characters.
class SkillRecorder : public CharacterServices {
public:
    std::vector<std::string> used;
    // Returned for every skill used; it stays zero unless a test sets it.
    FP duration;
    FP UseSkillOnce(PropertyHolder& holder, const std::string& skillId, bool isDeadSkill) override {
        used.push_back(std::to_string(holder.index) + " " + skillId + (isDeadSkill ? " dead" : ""));
        return duration;
    }
};

// Multiplies by the rounded fixed-point thousandth, as kTick does. Ms(1000) is therefore 1000 *
// 4294967 raw, slightly less than FP(1), so compare row times with Ms and not with whole seconds.
inline FP Ms(int ms) { return FP(ms) * FP::EN3; }

}  // namespace battle::buffs::test
