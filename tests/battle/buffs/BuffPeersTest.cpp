// Two peers run the same scripted buff requests and hits, tick by tick; every tick their raw
// character values, buff lists and end times must hash alike. One peer played an earlier
// match whose buffs amended trigger odds: that must not reach the new match.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "BuffTestSupport.h"
#include "battle/buffs/PropertyBuffSkill2.h"

namespace battle::buffs::test {
namespace {

const std::vector<std::string> kScriptBuffs = {"Fast", "Slow", "Guard", "Typed", "OnHit", "Amend", "Later", "Limit", "Poison"};

void LoadRows() {
    LoadTable("BuffSkillConfig",
              {
                  {"Fast", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "700"}, {"AddSpeed", "150"}, {"BuffType", "1"}}},
                  {"Slow", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1300"}, {"AddSpeed", "-90"}, {"AddDamage", "4"}}},
                  {"Guard", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "900"}, {"EnterDamageState", "1"},
                             {"AddHpMax", "20"}}},
                  {"Typed", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "1100"}, {"AddDamageByDamageType", "2;7"},
                             {"AddReduceDamagePercentByDamageType", "2;125"}}},
                  {"OnHit", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "2500"}, {"HitTriggerBuffSkillParam", "1;200;2"},
                             {"HitTriggerBuffSkillParam2", "400;2;300;1"}, {"HitTriggerBuffSkill", "Fast;Slow"}}},
                  {"Amend", {{"ClassName", "PropertyBuffSkill5"}, {"Duration", "300"}, {"AmendBuffId", "OnHit"},
                             {"AddHitTriggerBuffSkillParam2", "50"}}},
                  {"Later", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "600"}, {"DelayTriggerTime", "250"},
                             {"AddAttackSpped", "80"}, {"BuffCanAddTotalNum", "2"}}},
                  {"Limit", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "400"}, {"BuffCanAddTotalNum", "3"},
                             {"AddCriticalChance", "9"}}},
                  {"Poison", {{"ClassName", "HitSelfBuffSkill"}, {"Duration", "900"}, {"Interval", "200"},
                              {"Damage", "50;1;4"}}},
              });
    LoadTable("BaseSettingConfig", {{"HitSelfDamageType", {{"Value3", "9"}}}});
}

class Hash {
public:
    void Mix(std::int64_t v) {
        h_ ^= static_cast<std::uint64_t>(v);
        h_ *= 1099511628211ULL;
    }
    void Mix(const std::string& s) {
        for (const char c : s) Mix(static_cast<std::int64_t>(c));
    }
    [[nodiscard]] std::uint64_t Value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ULL;
};

std::uint64_t HashOf(BuffScene& s, int characters) {
    Hash h;
    for (int i = 1; i <= characters; ++i) {
        const PropertyHolder& p = *s[i].holder;
        h.Mix(p.addSpeed.RawValue());
        h.Mix(p.addDamage);
        h.Mix(p.addAttackSpeed.RawValue());
        h.Mix(p.addCriticalChange);
        h.Mix(s[i].health->maxHP);
        h.Mix(s[i].health->curHP());
        h.Mix(static_cast<int>(s[i].states->curBuffSkillDamageState));
        for (const auto& [k, v] : p.addDamageByDamageTypeDic) h.Mix(k * 1000 + v);
        for (const auto& [k, v] : p.reduceDamagePercentDic) h.Mix(v.RawValue() + k);
        for (const auto& d : s.Buffs(i).buffSkillDataList) {
            if (d->index == -1) continue;
            h.Mix(d->skill->row->Id);
            h.Mix(d->index);
            h.Mix(d->destroyTime.RawValue());
        }
        for (const auto& d : s.Buffs(i).delayActiveBuffSkillDataList) h.Mix(d->index);
    }
    return h.Value();
}

// One match of `ticks` ticks on a fresh peer; the script is the shared input record.
std::vector<std::uint64_t> RunMatch(std::uint32_t script, int ticks) {
    BuffScene s;  // seeds the random streams alike on every peer
    constexpr int kCharacters = 3;
    for (int i = 1; i <= kCharacters; ++i) s.Add(i);
    std::mt19937 input(script);
    std::vector<std::uint64_t> hashes;
    for (int tick = 0; tick < ticks; ++tick) {
        const int who = 1 + static_cast<int>(input() % kCharacters);
        const int by = 1 + static_cast<int>(input() % kCharacters);
        if (input() % 3 == 0) s.AddBuff(who, kScriptBuffs[input() % kScriptBuffs.size()], by);
        if (input() % 4 == 0) {
            // A hit of damage type 2 from `by` on `who` walks by's attack triggers.
            DamageParam hit;
            hit.holderIndex = by;
            hit.beHurtCol.holder = s[who].holder;
            hit.damageType = std::vector<int>{2};
            s.Buffs(by).OnAttackHit(hit, false);
        }
        s.Tick();
        hashes.push_back(HashOf(s, kCharacters));
    }
    s.buffWorld.EndMatch();
    return hashes;
}

TEST(BuffPeersTest, PeersAgreeWhileBuffsStackAndExpire) {
    LoadRows();
    const std::vector<std::uint64_t> a = RunMatch(42, 400);
    // The second peer played another match first.
    (void)RunMatch(9001, 200);
    const std::vector<std::uint64_t> b = RunMatch(42, 400);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t t = 0; t < a.size(); ++t) ASSERT_EQ(a[t], b[t]) << "tick " << t;
    // The script really changed something.
    EXPECT_NE(a.front(), a.back());
    EXPECT_EQ(config::BuffSkillConfig::Current().Get("OnHit")->HitTriggerBuffSkillParam2->at(0), 400);
}

}  // namespace
}  // namespace battle::buffs::test
