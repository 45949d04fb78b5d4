// Hostile scripts against the Lua environment: an endless loop, one in a coroutine, pattern
// backtracking and a table that grows without end each end their call with an error naming the
// budget, and the state runs the next call as before.
#include <gtest/gtest.h>

#include <string>

#include "startup/scripts/LuaEnvironment.h"

namespace scripts {
namespace {

struct BudgetCase {
    const char* name;
    const char* script;
    const char* error;  // part of the error text
};

class LuaBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(LuaBudgetTest, TheCallEndsWithAClearErrorAndTheStateStaysUsable) {
    LuaEnvironment env({.instructionsPerCall = 2'000'000, .memoryBytes = 16u << 20, .patternSteps = 1e8});
    try {
        env.DoString(GetParam().script, "=hostile");
        ADD_FAILURE() << "the script ran to its end";
    } catch (const LuaScriptError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
    }
    // A fresh budget for the next call, and the memory of the refused one given back.
    env.DoString("ok = 0 for i = 1, 1000 do ok = ok + i end", "=next");
    env.DoString("assert(ok == 500500)", "=check");
    EXPECT_LT(env.MemoryKb(), 4u * 1024u);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, LuaBudgetTest,
    ::testing::Values(
        BudgetCase{"endlessLoop", "while true do end", "budget of 2000000 instructions"},
        BudgetCase{"endlessRecursionInPcall", "local function f() return pcall(f) end while true do f() end",
                   "budget of 2000000 instructions"},
        BudgetCase{"loopThatCatchesTheBudgetError", "while true do pcall(function() while true do end end) end",
                   "budget of 2000000 instructions"},
        BudgetCase{"endlessCoroutine", "coroutine.wrap(function() while true do end end)()", "budget of 2000000 instructions"},
        BudgetCase{"growingTable", "local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 64) .. i end",
                   "memory budget of 16777216 bytes"},
        BudgetCase{"backtrackingFind", "string.find(string.rep('a', 5000), '.-.-.-b')", "pattern \".-.-.-b\" refused"},
        BudgetCase{"backtrackingMethod", "local s = string.rep('a', 5000) s:match('a*a*a*b')", "pattern \"a*a*a*b\" refused"},
        BudgetCase{"backtrackingGsub", "string.gsub(string.rep('a', 20000), 'a-a-b', '')", "pattern \"a-a-b\" refused"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LuaBudgetPatterns, OrdinaryPatternsAndPlainSearchesRun) {
    LuaEnvironment env({.patternSteps = 1e8});
    env.DoString("local s = string.rep('a', 100000) .. 'b'"
                 " assert(s:find('ab', 1, true) == 100000)"     // plain: no pattern at all
                 " assert(s:find('^a+b') == 1)"                  // anchored, one repetition: linear
                 " assert(s:sub(1, 5000):find('a+c') == nil)"    // one repetition at every start: 5000^2
                 " assert(('  x  '):match('^%s*(.-)%s*$') == 'x')"
                 " assert(('12_34'):match('(%d+)_(%d+)') == '12')"
                 " assert(('[a-z]'):find('[a-z-]') == 2)",
                 "=ordinary");
}

}  // namespace
}  // namespace scripts
