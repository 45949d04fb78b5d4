#pragma once
// One Lua 5.4 state for the client's scripts, opened with the libraries scripts need and no
// more: base (without dofile and loadfile), coroutine, table, string, math, utf8 and require.
// There is no io, os or debug library, no package.loadlib and no search of the file system:
// modules come only from the loaders added here, and chunks are text only (precompiled chunks
// can break the interpreter). Errors of a script surface as LuaScriptError with the script's
// message and a traceback.
//
// The Lua headers stay in LuaEnvironment.cpp; functions and tables are held by registry references.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace scripts {

class LuaScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LuaEnvironment {
public:
    // The text of a module, or nothing when this loader does not have it. May throw
    // LuaScriptError to refuse the module with a message.
    using Loader = std::function<std::optional<std::string>(std::string& modulePath)>;
    static constexpr int kNoRef = -2;  // LUA_NOREF

    LuaEnvironment();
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

private:
    static int Searcher(lua_State* L);
    // The function under `name` in the table on top of the stack (popped), as a reference.
    int PopFieldFunction(const std::string& name);
    void Check(int status);

    lua_State* L_ = nullptr;
    std::vector<Loader> loaders_;
};

}  // namespace scripts
