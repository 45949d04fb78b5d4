// Loads arbitrary text as the table of one rule family and runs the family's readers over every
// row: launcher lists (combat), drops, chests and weighted picks (items), big-map spawners
// (level), card reward lists (cards) and shop stalls (shops). The draws come from the input.
//
// Besides "never crashes, hangs or overflows, never throws anything but the documented data
// errors" it checks that ThousandthsReach counts exactly the entries a draw reaches, and that a
// weighted drop never makes more items than its bound.
//
// Input: byte 0 picks the family, bytes 1-8 feed the draws, the rest is the table text.
// Seeds: with FUZZ_SEED_DIR set, one row per family is written there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "config/cards/CardRewardRules.h"
#include "config/combat/LauncherArrays.h"
#include "config/core/ConfigError.h"
#include "config/items/ChestRules.h"
#include "config/items/DropRules.h"
#include "config/items/WeightedPick.h"
#include "config/level/SpawnTables.h"
#include "config/shops/RunShopRules.h"
#include "config/tables/ConfigTables.h"

namespace {

// Draws from a few input bytes, mixed so that every draw differs; never outside [min, max).
struct Draws {
    std::uint64_t state = 0;
    config::StreamRange Function() {
        return [this](int min, int max, sim::RandomSeedType) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            if (max <= min) return min;
            const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
            return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>((state >> 33) % span));
        };
    }
};

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

template <class Table, class Each>
void Rows(const std::string& text, Each&& each) {
    Table::LoadInstance(text);
    for (const auto& row : Table::Current().rowList()) each(*row);
}

void Combat(const std::string& text, Draws&) {
    Rows<config::LauncherConfig>(text, [](const config::LauncherConfig::Row& row) {
        for (const auto* list : {&row.RotateTime, &row.RotateDegree, &row.StartLength, &row.DelayTime}) {
            if (config::ExpandLauncherList(row.ArrayType, *list).size() >
                static_cast<std::size_t>(std::max(config::kMaxLauncherListLength, list->get() ? static_cast<int>((*list)->size()) : 0))) {
                Broken("a launcher list expanded past its bound");
            }
        }
    });
}

void Items(const std::string& text, Draws& draws) {
    const auto range = draws.Function();
    switch (text.size() % 4) {
        case 0:
            Rows<config::FallDirectlyConfig>(text, [&](const config::FallDirectlyConfig::Row& row) {
                config::DirectDropBonus bonus{[](std::string_view) { return 2147483647; },
                                              [](std::string_view) { return 2147483647; }};
                const auto items = config::RollDirectDrop(row, &bonus, range);
                if (config::IsWeightedDirectDrop(row) && items.size() > static_cast<std::size_t>(config::kMaxWeightedDropDraws)) {
                    Broken("a weighted drop made more items than its bound");
                }
            });
            break;
        case 1:
            Rows<config::GoldFallConfig>(text, [&](const config::GoldFallConfig::Row& row) {
                (void)config::RollGoldDrop(row, 2147483647, nullptr, range);
            });
            break;
        case 2:
            Rows<config::TreasureFallConfig>(text, [&](const config::TreasureFallConfig::Row& row) {
                (void)config::RollTreasureFall(row, -2147483647 - 1, range);
            });
            break;
        default:
            Rows<config::TreasureConfig>(text, [&](const config::TreasureConfig::Row& row) {
                (void)config::ChooseTreasureEntries(row, nullptr, range);
            });
            break;
    }
}

void Weights(const std::string& text) {
    // The text's bytes, four at a time, as weights.
    std::vector<int> weights;
    for (std::size_t i = 0; i + 4 <= text.size() && weights.size() < 64; i += 4) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(text[i + k]);
        weights.push_back(static_cast<int>(v));
    }
    std::set<std::size_t> reached;
    for (int v = 0; v < 1000; ++v) reached.insert(weights.empty() ? 0 : config::WalkWeights(weights, v).value_or(0));
    if (config::ThousandthsReach(weights) != reached.size()) Broken("ThousandthsReach differs from the draws");
}

void Level(const std::string& text, Draws&) {
    Rows<config::BigAIBornConfig>(text, [](const config::BigAIBornConfig::Row& row) {
        (void)config::BigAIBornLifeType(row);
        (void)config::BigAIBornPreloadTemplates(row);
        for (const int k : {-1, 0, 1, 2147483647}) {
            (void)config::BigAIBornBossAddTime(row, k);
            (void)config::BigAIBornBoss(row, k);
        }
        if (row.Probability) (void)config::ThousandthsReach(*row.Probability);
    });
}

void Cards(const std::string& text, Draws& draws) {
    Rows<config::CardRewardRandomConfig>(text, [&](const config::CardRewardRandomConfig::Row& row) {
        (void)config::DrawRewardList(row, draws.Function());
    });
}

void Shops(const std::string& text, Draws& draws) {
    Rows<config::ShopConfig>(text, [&](const config::ShopConfig::Row& row) {
        for (const int slots : {0, 1, 8}) (void)config::StockStall(row, slots, draws.Function());
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("FUZZ_SEED_DIR");
    if (dir == nullptr) return 0;
    const std::string seeds[] = {
        std::string("\0" "12345678", 9) + "Counted$1$Path$$0$0$0$1$0$500;3$150;3$0$Bullet$0$0$0$0$1000;2$100;1$0$0$0\n",
        std::string("\1" "12345678", 9) + "w$0$1;3$Pistol;Card_1$200;300$3\nr$-1$3;5$Card_1;B$500;300$2;2;1;3\n",
        std::string("\2" "12345678", 9) + "abcdabcdabcd\x7f\xff\xff\xff",
        std::string("\3" "12345678", 9) +
            "Big$200$2$-1$200$2$200$0$500;500$W1;W2$3000000$2$Boss$200$$0\n",
        std::string("\4" "12345678", 9) + "set$a;b$500;500\n",
        std::string("\5" "12345678", 9) + "stall$1;2;3$500;300;200\n",
    };
    int n = 0;
    for (const std::string& seed : seeds) {
        std::ofstream(std::string(dir) + "/rules-" + std::to_string(n++), std::ios::binary) << seed;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    Draws draws;
    for (std::size_t i = 1; i < 9; ++i) draws.state = (draws.state << 8) | data[i];
    const std::string text(reinterpret_cast<const char*>(data) + 9, size - 9);
    try {
        switch (data[0] % 6) {
            case 0: Combat(text, draws); break;
            case 1: Items(text, draws); break;
            case 2: Weights(text); break;
            case 3: Level(text, draws); break;
            case 4: Cards(text, draws); break;
            default: Shops(text, draws); break;
        }
    } catch (const config::ConfigError&) {     // a cell or row the table or rule refuses
    } catch (const std::out_of_range&) {       // a list shorter than the rule needs
    } catch (const std::invalid_argument&) {   // a cell the column type cannot take
    }
    return 0;
}
