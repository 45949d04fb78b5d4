#pragma once
// One Lua 5.4 state for the client's scripts, opened with the libraries scripts need and no
// more: base (without dofile and loadfile), coroutine, table, string, math, utf8 and require.
// There is no io, os or debug library, no package.loadlib and no search of the file system:
// modules come only from the loaders added here, and chunks are text only (precompiled chunks
// can break the interpreter). Errors of a script surface as LuaScriptError with the script's
// message and a traceback.
//
// Scripts run on a budget (LuaBudget): each call from C++ (DoString, Call, with whatever it calls
// in turn) may run so many virtual-machine instructions, the state may hold so many bytes, and a
// string pattern (find, match, gmatch, gsub) is refused when its backtracking could cost more
// than so many steps on its subject. Each ends the call with a LuaScriptError that says which
// budget ran out; the state stays usable for the next call.
//
// The Lua headers stay in LuaEnvironment.cpp; functions and tables are held by registry references.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;
struct lua_Debug;

namespace scripts {

class LuaScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LuaBudget {
    std::uint64_t instructionsPerCall = 100'000'000;
    std::size_t memoryBytes = std::size_t{256} << 20;
    // The worst case of a pattern: (subject bytes)^(its repetitions, plus one when unanchored
    // and searched at every position).
    double patternSteps = 1e9;
};

class LuaEnvironment {
public:
    // The text of a module, or nothing when this loader does not have it. May throw
    // LuaScriptError to refuse the module with a message.
    using Loader = std::function<std::optional<std::string>(std::string& modulePath)>;
    static constexpr int kNoRef = -2;  // LUA_NOREF

    explicit LuaEnvironment(LuaBudget budget = {});
    ~LuaEnvironment();
    LuaEnvironment(const LuaEnvironment&) = delete;
    LuaEnvironment& operator=(const LuaEnvironment&) = delete;

    // Tried in order, before the preloaded modules.
    void AddLoader(Loader loader);

    // Runs a text chunk; in the table `envRef` when given, else with the globals.
    void DoString(std::string_view text, const std::string& chunkName, int envRef = kNoRef);

    // A new table whose reads fall through to the globals and whose writes stay in it.
    int NewEnvTable();
    // Sets a text field of a table, or a table {name = value} (a scene object as scripts see it).
    void SetObjectField(int tableRef, const std::string& key, const std::string& objectName);
    // The function `name` of the table, as a reference (kNoRef when it is not a function).
    int FunctionRef(int tableRef, const std::string& name);
    // The function stored under `name` in the global table `table` (kNoRef when absent).
    int GlobalTableFunction(const std::string& table, const std::string& name);
    // Calls a referenced function without arguments.
    void Call(int functionRef);
    void Unref(int ref);

    void GcStep();
    std::size_t MemoryKb() const;
    lua_State* State() const { return L_; }
    const LuaBudget& budget() const { return budget_; }

private:
    static int Searcher(lua_State* L);
    // The function under `name` in the table on top of the stack (popped), as a reference.
    int PopFieldFunction(const std::string& name);
    void Check(int status);
    // A protected call of what is on the stack, on a fresh instruction budget when it is the
    // outermost one.
    int ProtectedCall(int messageHandler);
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountHook(lua_State* L, lua_Debug* ar);
    static int GuardedPattern(lua_State* L);

    LuaBudget budget_;
    std::size_t usedBytes_ = 0;
    std::uint64_t instructions_ = 0;  // of the outermost call running
    int callDepth_ = 0;
    lua_State* L_ = nullptr;
    std::vector<Loader> loaders_;
};

}  // namespace scripts
