#include "ui/hero/CharacterSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/log/Logger.h"

namespace ui {
namespace {

int RoundedInt(sim::FP v) { return sim::FP::Round(v).AsInt(); }

}  // namespace

std::array<std::string, 9> AttributeSheetLines(const AttributeSheetInput& in) {
    std::array<std::string, 9> out;
    out[0] = std::to_string(in.maxHP);
    out[1] = std::to_string(in.maxShield);
    out[2] = std::to_string(std::max(in.damageLow, 1)) + "-" + std::to_string(std::max(in.damageHigh, 1));
    // Hundredths of a second; an interval that rounds to 0 has no rate to show.
    out[3] = "0";
    if (in.weapon) {
        const int hundredths = std::max(RoundedInt(in.weapon->attackInterval * sim::FP(100)), 0);
        if (hundredths > 0) {
            const float t = static_cast<float>(hundredths) * 0.01f;
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(1.0f / t));
            out[3] = buf;
        }
    }
    out[4] = sim::FP(std::max(RoundedInt(in.speed * sim::FP(1000)), 0)).ToString();
    out[5] = std::to_string(std::max(in.dodge / 10, 0)) + "%";
    out[6] = "0";
    // A condition row without an interval has no change to show either.
    if (in.condition && in.condition->attackInterval != 0) {
        const sim::FP ratio = in.condition->attackDeltaTime * sim::FP(100000) / sim::FP(in.condition->attackInterval);
        const int v = RoundedInt(sim::FP(100) - ratio);
        out[6] = v > 0 ? "-" + std::to_string(v) + "%" : v == 0 ? std::string("0") : "+" + std::to_string(-v) + "%";
    }
    out[7] = "0";
    out[8] = "0";
    if (in.weapon) {
        const sim::FP chance = sim::FP(in.weapon->baseCriticalChance + in.weapon->addCriticalChance) / sim::FP(10);
        out[7] = std::to_string(std::max(RoundedInt(chance), 0)) + "%";
        const sim::FP mul = sim::FP(in.weapon->criticalDamageMul + in.weapon->addCriticalDamageMul) / sim::FP(10);
        out[8] = (mul < sim::FP(0) ? sim::FP(0) : mul).ToString() + "%";
    }
    return out;
}

int FactorSlotsLaidOut(int lightFactors, int darkFactors, int slots) {
    const int n = std::max(0, std::min({lightFactors, darkFactors, slots}));
    if (lightFactors > n || darkFactors > n) {
        engine::Logger::Error("NewCharacterInfoNotification: " + std::to_string(lightFactors) + " light and " +
                              std::to_string(darkFactors) + " dark factors for " + std::to_string(slots) +
                              " slots: " + std::to_string(n) + " laid out");
    }
    return n;
}

}  // namespace ui
