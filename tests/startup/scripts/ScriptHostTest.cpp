// The script hosts on the real Lua 5.4: callbacks in lifecycle order, errors raised by
// scripts, and the rule that scripts come only from bundles the signed version file lists.

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <map>
#include <string>

#include "common/LogCapture.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "startup/bundles/HashUtil.h"
#include "startup/bundles/TrustedBundles.h"
#include "startup/scripts/LuaBehaviour.h"

namespace scripts::test {
namespace {

// Bundle files as bytes; a script's text is its file's bytes (one file, one asset).
class ScriptHostTest : public ::testing::Test {
protected:
    // Sets up an in-memory bundle source whose files are trusted by hash. The environment itself
    // is not created here: each test calls LuaManager::Init when it wants one, which lets some
    // tests change the trust first or leave the environment out.
    void SetUp() override {
        // The manager module also defines the global log and record, which the scripts of these
        // tests use to report what ran.
        AddBundle("Assets.Resources.Lua.LuaManager.txt", "log = {}\nfunction record(s) log[#log + 1] = s end\n", true);
        ScriptSource s;
        // Looks the file up at each call, so a test that later changes an entry in files changes
        // what the next load sees.
        s.bundleFile = [this](std::string_view path) -> std::optional<std::vector<std::uint8_t>> {
            const auto it = files.find(std::string(path));
            if (it == files.end()) return std::nullopt;
            return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
        };
        s.assetText = [this](std::string_view path) -> std::optional<std::string> {
            const auto it = files.find(std::string(path));
            return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        // Answers every path with the same module, so a result with built_in set can only have
        // come from the built-in source.
        s.builtInText = [](std::string_view) -> std::optional<std::string> { return "return { built_in = true }"; };
        LuaManager::SetSource(s);
        BundleWorks::TrustedBundles::Instance().Trust(signedHashes);
    }
    // The environment goes first, while its source is still in place. Source and trusted hashes
    // are global, so both are put back for the tests that follow.
    void TearDown() override {
        LuaManager::Dispose();
        LuaManager::SetSource(ScriptSource::FromBundles());
        BundleWorks::TrustedBundles::Instance().Clear();
    }
    // An unlisted file can still be read from the source; only its hash is left out. That
    // separates a refused script from a missing one.
    void AddBundle(const std::string& path, const std::string& text, bool listed) {
        files[path] = text;
        // The signed list uses the path with the Lua/ prefix, while the file map uses the bare
        // path.
        if (listed) signedHashes["Lua/" + path] = BundleWorks::HashUtil::Sha256(std::string_view(text));
        BundleWorks::TrustedBundles::Instance().Trust(signedHashes);
    }
    // The global record of the scripts, joined by ','.
    std::string Log() {
        // Runs in the global environment, where log lives, and leaves the result in a global for
        // the C API to fetch.
        LuaManager::LuaEnv()->DoString("joined = table.concat(log, ',')", "=test");
        lua_State* L = LuaManager::LuaEnv()->State();
        lua_getglobal(L, "joined");
        // Copied into a std::string before the pop, because the pointer is only good while Lua
        // still holds the value.
        std::string s = lua_tostring(L, -1);
        lua_pop(L, 1);
        return s;
    }
    // Returns a host that has not woken yet; the caller adds injections if needed and then
    // activates its object.
    template <class Host>
    Host& MakeHost(const std::string& name, const std::string& script) {
        engine::GameObject& o = world.CreateObject(name);
        o.SetActive(false);  // the fields are set before the host wakes, as on a template
        Host& host = o.AddComponent<Host>();
        // The script is named after the object, and that name appears in the error texts: Broken
        // gives Broken.lua.
        host.luaScript = ScriptAsset::BuiltIn(name + ".lua", script);
        return host;
    }

    engine::ManualClock clock;
    engine::World world{clock};
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> signedHashes;
    testcommon::LogCapture log;
};

// Awake reads self and target, so it fails if the injections are not in the script's table before
// the first callback.
constexpr const char* kEveryCallback = R"(
function Awake() record("Awake:" .. self.name .. ":" .. target.name) end
function OnEnable() record("OnEnable") end
function Start() record("Start") end
function Update() record("Update") end
function LateUpdate() record("LateUpdate") end
function OnDisable() record("OnDisable") end
function OnDestroy() record("OnDestroy") end
)";

TEST_F(ScriptHostTest, CallbacksRunInLifecycleOrder) {
    LuaManager::Init();
    engine::GameObject& target = world.CreateObject("Door");
    LuaBehaviour& host = MakeHost<LuaBehaviour>("Lever", kEveryCallback);
    host.injections = {{"target", world.CreateObject("Wall")}, {"target", target}};  // the later one wins
    host.GetGameObject().SetActive(true);
    world.RunFrame();
    host.GetGameObject().SetActive(false);
    // OnDestroy is recorded by the time the following frame has run, so the log is read after that
    // frame.
    world.Destroy(host.GetGameObject());
    world.RunFrame();
    EXPECT_EQ(Log(), "Awake:Lever:Door,OnEnable,Start,Update,LateUpdate,OnDisable,OnDestroy");

    // The second host has no per-frame calls, even when its script defines them.
    LuaManager::LuaEnv()->DoString("log = {}", "=test");
    // The same script as before, so the missing Update, LateUpdate and OnDisable entries come from
    // the host type alone.
    LuaBehaviour2& quiet = MakeHost<LuaBehaviour2>("Quiet", kEveryCallback);
    quiet.injections = {{"target", target}};
    quiet.GetGameObject().SetActive(true);
    world.RunFrame();
    world.RunFrame();
    quiet.Destroy();  // as at destruction: OnDestroy, then every action and the table go
    EXPECT_FALSE(quiet.HasScriptEnv());
    // The object is destroyed after its host has already let go of the script; a second OnDestroy
    // in the log would show that the actions were still held.
    world.Destroy(quiet.GetGameObject());
    world.RunFrame();
    EXPECT_EQ(Log(), "Awake:Quiet:Door,OnEnable,Start,OnDestroy");
}

TEST_F(ScriptHostTest, WritesOfAScriptStayInItsOwnTable) {
    LuaManager::Init();
    // Both scripts assign a variable of the same name without local. In a shared table B would
    // overwrite A before Start runs, and the log would read A2,B2.
    MakeHost<LuaBehaviour>("A", "counter = 1 function Start() record('A' .. counter) end").GetGameObject().SetActive(true);
    MakeHost<LuaBehaviour>("B", "counter = 2 function Start() record('B' .. counter) end").GetGameObject().SetActive(true);
    world.RunFrame();
    EXPECT_EQ(Log(), "A1,B2");
    // Reads the name from the global table, where neither write may have arrived.
    LuaManager::LuaEnv()->DoString("record(tostring(counter))", "=test");
    EXPECT_EQ(Log(), "A1,B2,nil");
}

TEST_F(ScriptHostTest, AnErrorRaisedByAScriptLeavesTheCallbackThatRanIt) {
    LuaManager::Init();
    MakeHost<LuaBehaviour>("Broken", "function Update() record('Update') error('the gate is stuck') end\n"
                                     "function LateUpdate() record('LateUpdate') end")
        .GetGameObject()
        .SetActive(true);
    world.RunFrame();
    EXPECT_EQ(Log(), "Update,LateUpdate") << "the next callback still runs";
    bool reported = false;
    for (const auto& [type, text] : log.Entries()) {
        // The text must carry the script name and line as well as the message, so the failing
        // script can be found from the log.
        if (type == engine::LogType::Exception && text.find("Broken.lua:1: the gate is stuck") != std::string::npos) {
            reported = true;
        }
    }
    EXPECT_TRUE(reported) << (log.Entries().empty() ? "" : log.Entries().back().second);
    // A direct DoString throws to its C++ caller, whereas an error inside a host's callback ends
    // up in the log and the frame goes on.
    EXPECT_THROW(LuaManager::LuaEnv()->DoString("local x = nil; x.y = 1", "=direct"), LuaScriptError);
}

TEST_F(ScriptHostTest, AHostThatWakesBeforeTheEnvironmentRunsNothing) {
    // LuaManager::Init is deliberately not called in this test.
    LuaBehaviour& host = MakeHost<LuaBehaviour>("Early", kEveryCallback);
    host.GetGameObject().SetActive(true);
    world.RunFrame();
    EXPECT_FALSE(host.HasScriptEnv());
    EXPECT_EQ(log.Entries().empty(), false);
    EXPECT_NE(log.Entries().front().second.find("the Lua environment does not exist"), std::string::npos);
}

TEST_F(ScriptHostTest, ModulesComeOnlyFromBundlesTheSignedVersionFileLists) {
    AddBundle("Assets.Resources.Lua.Trusted.txt", "return { answer = 42 }", true);
    AddBundle("Assets.Resources.Lua.Unsigned.txt", "record('unsigned ran') return {}", false);
    LuaManager::Init();
    // The manager's environment resolves the short module name to the bundle path
    // Assets.Resources.Lua.Trusted.txt.
    LuaManager::LuaEnv()->DoString("record(tostring(require('Trusted').answer))", "=test");
    EXPECT_EQ(Log(), "42");
    try {
        LuaManager::LuaEnv()->DoString("require('Unsigned')", "=test");
        ADD_FAILURE() << "an unsigned module loaded";
    } catch (const LuaScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("not in the signed version file"), std::string::npos) << e.what();
    }
    // The module's first statement would add to the log, so an unchanged log proves that it was
    // refused before running, not after.
    EXPECT_EQ(Log(), "42") << "nothing of the unsigned module ran";
    EXPECT_THROW(LuaManager::LuaEnv()->DoString("require('Missing')", "=test"), LuaScriptError);
    // This module is in no bundle and in no signed list; it comes from the built-in source, which
    // the signed list does not cover.
    LuaManager::LuaEnv()->DoString("record(tostring(require('hotfix_id_map_1').built_in))", "=test");
    EXPECT_EQ(Log(), "42,true");

    // A host's script under the same rule.
    EXPECT_TRUE(LuaManager::LoadScriptAsset("Assets.Resources.Lua.Trusted.txt"));
    EXPECT_FALSE(LuaManager::LoadScriptAsset("Assets.Resources.Lua.Unsigned.txt"));

    // A changed file is another file: its hash is not the signed one.
    files["Assets.Resources.Lua.Trusted.txt"] = "return { answer = 666 }";
    EXPECT_FALSE(LuaManager::LoadScriptAsset("Assets.Resources.Lua.Trusted.txt"));
}

TEST_F(ScriptHostTest, WithoutASignedVersionFileNotEvenTheManagerModuleLoads) {
    // SetUp has trusted the list already, so it has to be cleared before Init asks for the manager
    // module.
    BundleWorks::TrustedBundles::Instance().Clear();
    EXPECT_THROW(LuaManager::Init(), LuaScriptError);
}

TEST_F(ScriptHostTest, ScriptsHaveNoFilesProcessesOrNativeCode) {
    LuaManager::Init();
    // string.dump makes a precompiled chunk, which load must answer with nil, while the same load
    // still accepts source text and returns 7.
    LuaManager::LuaEnv()->DoString(
        "record(tostring(io)) record(tostring(os)) record(tostring(package.loadlib)) record(tostring(dofile))"
        " record(tostring(loadfile)) record(tostring(debug))"
        " local f, err = load(string.dump(function() end)) record(tostring(f))"
        " record(tostring(load('return 7')()))",
        "=test");
    EXPECT_EQ(Log(), "nil,nil,nil,nil,nil,nil,nil,7");
}

TEST_F(ScriptHostTest, TheManagerRunsTheActionsScriptsSetAndCollectsOncePerInterval) {
    LuaManager::Init();
    LuaManager::Init();  // a second call does nothing
    LuaManager::LuaEnv()->DoString(
        "LuaManager.luaUpdate = function() record('update') end LuaManager.luaLateUpdate = function() record('late') end",
        "=test");
    LuaManager& manager = LuaManager::Instance();
    // The time is static and may hold a value from an earlier test.
    LuaManager::lastGCTime = 0;
    // The first advance reaches 0.5 seconds, short of the interval; the second brings the total to
    // 1.2, so a collection step runs and its time is above 1.
    clock.Advance(0.5);
    world.RunFrame();
    EXPECT_EQ(LuaManager::lastGCTime, 0) << "not yet a second since the last collection step";
    clock.Advance(0.7);
    world.RunFrame();
    EXPECT_GT(LuaManager::lastGCTime, 1.0f);
    manager.FixedUpdate();  // no fixed-step action set: nothing
    // Two frames give two pairs. If the second Init had set the manager up twice, the calls could
    // appear more often.
    EXPECT_EQ(Log(), "update,late,update,late");
}

}  // namespace
}  // namespace scripts::test
