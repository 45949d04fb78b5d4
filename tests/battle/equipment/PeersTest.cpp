// Two peers in the real lockstep carry the same equipment into a level and change it alike:
// each peer starts both heroes from the carried text, the heroes read switch and card commands
// from their input records, and a recorder hashes every hero's equipment at the end of each tick.
#include "EquipmentTestSupport.h"

#include <random>
#include <set>

#include "battle/characters/CharacterServices.h"
#include "battle/characters/PlayerDataSerializeUtil.h"
#include "battle/characters/PlayerDataText.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::equipment::test {
namespace {

using sim::TandemManager;

// Input slot shared by the writer and reader in Pilot and by the tampering in the last test; all
// three must name the same key.
constexpr std::uint8_t kCommandKey = 1;

// Stands in for the game's store of carried data, keyed by player id. The returned pointer leads
// into the map, whose entries keep their address when others are added; an id without an entry
// gives null.
class CarriedData final : public CharacterServices {
public:
    std::map<int, PlayerDataMap> carried;
    const PlayerDataMap* GetPlayerDataDic(int playerId) override {
        const auto it = carried.find(playerId);
        return it == carried.end() ? nullptr : &it->second;
    }
};

// Commands: 1 switch weapons, 2 take base card A, 3 throw the first base card.
class Pilot final : public sim::TandemBehaviour {
public:
    // Not owned: it points into the fixture's `inputs`. A hero with the same id uses the same
    // generator on both peers, so agreement has to come from the input records and not from equal
    // draws.
    std::mt19937* inputSource = nullptr;
    void OnSyncedInput() override {
        // Rolls 1 to 3 become commands, while 0 and 4 to 7 all send 0. So roll 2 takes a card,
        // roll 6 does nothing, and five rolls in eight leave the equipment alone.
        const unsigned roll = (*inputSource)() % 8;
        sim::TandemInput::SetInt(kCommandKey, roll < 4 ? static_cast<int>(roll) : 0);
    }
    void OnSyncedUpdate() override {
        auto* m = GetComponent<EquipmentManager>();
        if (m->currentWeapon() == nullptr && m->GetExtraWeaponNum() == 0) return;  // not started yet
        switch (sim::TandemInput::GetInt(kCommandKey)) {
            case 1: m->ChangeActiveWeapon(); break;
            case 2: m->PickUpBaseCard(config::CardConfig::Current().Get("A")); break;
            case 3:
                // Throw commands are random and may come before any take, so an empty list has to
                // be ruled out first.
                if (m->BaseCardNum() > 0) m->ThrowBaseCard(0);
                break;
            default: break;
        }
    }
};

// The trace keeps one hash per tick, so a difference that later disappears is still found.
// `lastText` holds just the newest text of each hero, while `mainWeapons` gathers over the whole
// run.
class Recorder final : public sim::TandemBehaviour {
public:
    std::vector<std::uint64_t> trace;
    std::map<int, std::string> lastText;
    std::set<std::string> mainWeapons;  // every weapon hero 1 held as current
    void OnSyncedLateUpdate() override {
        std::uint64_t h = 1469598103934665603ULL;
        const auto mix = [&h](const std::string& s) {
            // XOR before the multiplication makes the order of bytes count as well as their
            // values. Unsigned overflow wraps, so both peers get the same number.
            for (const unsigned char c : s) {
                h ^= c;
                h *= 1099511628211ULL;
            }
        };
        // With the tick in the hash, peers that hold equal equipment at different ticks still
        // differ.
        mix(std::to_string(TandemManager::Ticks()));
        // Heroes are mixed in the order of this container, so the traces match only if both peers
        // list them alike.
        for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
            const PropertyHolder* holder = ref.Get();
            const auto* m = holder ? holder->GetComponent<EquipmentManager>() : nullptr;
            if (m == nullptr) continue;
            PlayerDataMap map;
            m->Serialize(map, nullptr);
            lastText[index] = SerializePlayerData(map);
            // Comes after the text is built, because `map[1]` would add an empty entry if the key
            // were absent.
            if (index == 1 && m->currentWeapon() != nullptr) mainWeapons.insert(map[1]);
            // The count of base cards is mixed in by itself, as commands 2 and 3 change that list.
            mix(std::to_string(index) + lastText[index] + std::to_string(m->BaseCardNum()));
        }
        trace.push_back(h);
    }
};

// Both peers live in one world, each in its own scene, and talk through one relay. The services,
// templates and carried texts are shared by the two.
class EquipmentPeers : public EquipmentTest {
protected:
    struct Side {
        sim::test::FakeRoom room;
        sim::MyTandemManager* manager = nullptr;
        Recorder* recorder = nullptr;
    };

    void SetUp() override {
        EquipmentTest::SetUp();
        CharacterServices::Set(&services);
        TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        // A scene without rules: every key travels.
        PlayerDataSerializeUtil::Init({});
        weapons::WeaponServices::Get().skillWorld = &skillPeer.world;
        for (const auto& [path, row] : std::map<std::string, std::string>{
                 {"Assets.Pistol", "Pistol"}, {"Assets.Rifle", "Rifle"}, {"Assets.Wand", "Wand"}}) {
            engine::GameObject& t = world.World().CreateTemplate(path);
            t.AddComponent<sim::TDFollowTransform2D>();
            t.AddComponent<WeaponSkinController>();
            t.AddComponent<weapons::BulletWeapon>().weaponConfig = row;
            weapons::WeaponServices::Get().RegisterTemplate(path, t);
        }
        std::string error;
        // Each entry is key, '@', value, '$'; '%' parts list items and '^' parts weapon from skin.
        // Hero 1 thus carries Wand as main weapon, Pistol and Rifle as extras, pick-up card B and
        // reward card R.
        ASSERT_TRUE(DeserializePlayerData("1@Wand^$2@B$3@Pistol^Skin_B%Rifle^Skin_A$14@R$", services.carried[1], &error));
        ASSERT_TRUE(DeserializePlayerData("1@Rifle^$3@Wand^$", services.carried[2], &error));
        // Fixed seeds, 7919 and 15838, repeat the same draws on every run. The generators must
        // exist before a hero is created, since `inputs.at` throws for a missing id.
        for (int actor : {1, 2}) inputs.emplace(actor, std::mt19937(static_cast<unsigned>(actor) * 7919u));
        Make(a, 1, "PeerA");
        Make(b, 2, "PeerB");
        ASSERT_TRUE(sim::test::StartPeers(world, relay, a.manager, b.manager));
    }
    // These settings outlive the fixture, and two of them point at its members, so they are
    // cleared before it is destroyed.
    void TearDown() override {
        PlayerDataSerializeUtil::Clean();
        TandemManager::IsNewServer = false;
        CharacterServices::Set(nullptr);
        weapons::WeaponServices::Get().skillWorld = nullptr;
        EquipmentTest::TearDown();
    }

    void Make(Side& s, int actor, const std::string& sceneName) {
        // The flag is true for the peer's own actor alone: with actor 2, player 1 gets false and
        // player 2 true.
        s.room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        s.room.syncedScene = "Peer";
        engine::Scene& scene = world.AddScene(sceneName);
        engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
        s.manager = &managerObject.AddComponent<sim::MyTandemManager>();
        s.manager->services.room = &s.room;
        s.manager->services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        s.manager->services.getInstantiatePlayerObject = [this, &scene](sim::TDPlayer& player) {
            engine::GameObject& o = world.World().CreateObject("Hero" + std::to_string(player.Id()), scene);
            o.AddComponent<sim::TDTransform2D>();
            o.AddComponent<sim::TDCircleCollider2D>();
            o.AddComponent<sim::TDRigidBody2D>()._isKinematic = true;
            o.AddComponent<BaseStateManager>();
            o.AddComponent<EquipmentManager>();
            o.AddComponent<PropertyHolder>().propertyConfigId = "Hero";
            o.AddComponent<Pilot>().inputSource = &inputs.at(player.Id());
            world.World().CreateObject("WeaponPos", scene).SetParent(&o, false);
            return &o;
        };
        s.recorder = &world.World().CreateObject("Tools", scene).AddComponent<Recorder>();
    }

    // The target is a minimum: progress is read on peer A between blocks of 50, so a run may end
    // past it.
    void RunTo(int ticks) {
        sim::test::RunPeersBlock(world, relay, a.manager, b.manager, 1);
        while (a.manager->Lockstep()->Ticks() < ticks) sim::test::RunPeersBlock(world, relay, a.manager, b.manager, 50);
    }

    CarriedData services;
    skills::test::Peer skillPeer;
    sim::test::TestWorld world;
    sim::test::TestRelay relay{{1, 2}};
    std::map<int, std::mt19937> inputs;
    Side a;
    Side b;
};

TEST_F(EquipmentPeers, BothPeersRebuildTheCarriedEquipmentAndChangeItAlike) {
    RunTo(300);
    // The loop below indexes both traces by the length of the first, so unequal lengths must stop
    // the test here.
    ASSERT_EQ(a.recorder->trace.size(), b.recorder->trace.size());
    ASSERT_GT(a.recorder->trace.size(), 250u);
    for (std::size_t i = 0; i < a.recorder->trace.size(); ++i) {
        ASSERT_EQ(a.recorder->trace[i], b.recorder->trace[i]) << "first difference at trace entry " << i;
    }
    EXPECT_EQ(a.recorder->lastText, b.recorder->lastText);
    // Equal traces alone would also come from heroes that never changed. Seeing all three carried
    // weapons as current proves that switch commands took effect.
    EXPECT_EQ(a.recorder->mainWeapons, (std::set<std::string>{"Wand^", "Pistol^Skin_B", "Rifle^Skin_A"})) << "the switches ran";
    ASSERT_EQ(a.recorder->lastText.size(), 2u);
    // The carried weapons are all there, in some order of switches.
    for (const auto& [index, text] : a.recorder->lastText) {
        SCOPED_TRACE(text);
        if (index == 1) {
            for (const char* w : {"Wand^", "Pistol^Skin_B", "Rifle^Skin_A"}) EXPECT_NE(text.find(w), std::string::npos);
            // Command 2 takes A as a base card, so the pick-up entry still holds B alone.
            EXPECT_NE(text.find("2@B$"), std::string::npos);
            EXPECT_NE(text.find("14@R$"), std::string::npos);
        } else {
            for (const char* w : {"Rifle^", "Wand^"}) EXPECT_NE(text.find(w), std::string::npos);
        }
    }
}

TEST_F(EquipmentPeers, OneChangedCommandMakesThePeersPart) {
    // Changes only the copy of hero 1's record for tick 100 that goes to peer 2; peer 1 plays on
    // with the original.
    relay.tamper = [](int recipient, sim::SyncedData& r) {
        if (recipient == 2 && r.OwnerId() == 1 && r.tick == 100) r.inputData.AddInt(kCommandKey, 2);
    };
    RunTo(200);
    std::size_t first = 0;
    while (first < a.recorder->trace.size() && a.recorder->trace[first] == b.recorder->trace[first]) ++first;
    // If no entry differed, `first` would reach the end and fail here. This shows that the
    // recorder notices a single differing command, which the equality test relies on.
    EXPECT_LT(first, a.recorder->trace.size()) << "a card taken on one peer only shows in the trace";
}

}  // namespace
}  // namespace battle::equipment::test
