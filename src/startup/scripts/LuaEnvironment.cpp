/*
 * Runs text scripts in one Lua state under three budgets: memory in the allocator, instructions in
 * a count hook and pattern steps in wrappers round the string functions. DoString and Call both go
 * through ProtectedCall, and Check turns a failed status into LuaScriptError. Tables and functions
 * are handed to C++ as registry references, which stay alive until Unref. Modules asked for with
 * require come from the loaders through Searcher.
 */
#include "startup/scripts/LuaEnvironment.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace scripts {

namespace {

// The count hook fires every so many instructions.
constexpr int kHookInterval = 1000;

// The pointer sits in the state's extra space, which Lua copies from the main thread into each new
// coroutine, so hooks and C functions find the environment from whichever thread they run on.
LuaEnvironment*& EnvOf(lua_State* L) { return *static_cast<LuaEnvironment**>(lua_getextraspace(L)); }

// Repetitions of a pattern ('*', '+', '-' after an item; '-' inside a set is a range).
int Repetitions(const char* p, std::size_t n) {
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // An escaped character is skipped with its '%': "%a+%*" counts 1, for the '+' alone.
        if (p[i] == '%') {
            ++i;
        } else if (p[i] == '[') {
            // Signs inside a set are not repetitions: in "[^]+]*" the scan passes '^', the leading
            // ']' and '+', stops at the closing ']', and only the '*' counts.
            ++i;
            if (i < n && p[i] == '^') ++i;
            if (i < n && p[i] == ']') ++i;  // a leading ']' is a member
            while (i < n && p[i] != ']') i += p[i] == '%' ? 2 : 1;
        } else if (p[i] == '*' || p[i] == '+' || p[i] == '-') {
            ++count;
        }
    }
    return count;
}

// Message handler of the protected calls. It runs before the stack unwinds, while the failing
// frames can still be listed; level 1 leaves out the handler itself.
int Traceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    luaL_traceback(L, L, message != nullptr ? message : "(error object is not a string)", 1);
    return 1;
}

// load(chunk [, chunkname [, mode [, env]]]) with the mode forced to text.
int TextOnlyLoad(lua_State* L) {
    const int top = lua_gettop(L);
    if (top >= 3) {
        lua_pushliteral(L, "t");
        lua_replace(L, 3);
    } else {
        // Pads a missing chunk name with nil so that the mode lands third. The fourth argument
        // stays absent, since load would take even a nil there as the chunk's environment.
        lua_settop(L, 2);
        lua_pushliteral(L, "t");
    }
    lua_pushvalue(L, lua_upvalueindex(1));  // the library's own load
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

void* LuaEnvironment::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* env = static_cast<LuaEnvironment*>(self);
    const std::size_t held = block != nullptr ? oldSize : 0;  // without a block oldSize is a type tag
    if (newSize == 0) {
        std::free(block);
        env->usedBytes_ -= held;
        return nullptr;
    }
    // Only growth can be refused, as Lua relies on shrinking to succeed. With 900 bytes used of
    // 1000, a block of 100 may grow to 200 (900 - 100 + 200 = 1000) but not to 250. On null Lua
    // collects garbage and tries once more before it raises a memory error.
    if (newSize > held && env->usedBytes_ - held + newSize > env->budget_.memoryBytes) return nullptr;
    void* grown = std::realloc(block, newSize);
    // When realloc fails the old block is still held, so the count stays as it was.
    if (grown != nullptr) env->usedBytes_ = env->usedBytes_ - held + newSize;
    return grown;
}

void LuaEnvironment::CountHook(lua_State* L, lua_Debug*) {
    LuaEnvironment* env = EnvOf(L);
    // Counted in whole intervals, so an overrun shows at the next firing: a budget of 2500 is
    // caught at 3000. Coroutines inherit the hook from the thread that creates them, and their
    // instructions add to the same count.
    env->instructions_ += kHookInterval;
    if (env->instructions_ > env->budget_.instructionsPerCall) {
        // From now on at every instruction, here and in the main thread: a pcall of the script
        // that catches the error finds it raised again as soon as it returns, until the call
        // from C++ has unwound.
        lua_sethook(L, &LuaEnvironment::CountHook, LUA_MASKCOUNT, 1);
        lua_sethook(env->L_, &LuaEnvironment::CountHook, LUA_MASKCOUNT, 1);
        luaL_error(L, "the script ran past its budget of %I instructions for one call",
                   static_cast<lua_Integer>(env->budget_.instructionsPerCall));
    }
}

// string.find, match, gmatch and gsub: the library's own, after the pattern's worst case is
// checked against the budget (the library's matcher backtracks in C, where the count hook does
// not reach).
int LuaEnvironment::GuardedPattern(lua_State* L) {
    std::size_t subjectBytes = 0;
    std::size_t patternBytes = 0;
    luaL_checklstring(L, 1, &subjectBytes);
    const char* pattern = luaL_checklstring(L, 2, &patternBytes);
    const bool plain = lua_toboolean(L, lua_upvalueindex(2)) && lua_toboolean(L, 4);  // find's plain search
    if (!plain) {
        const bool anchored = patternBytes > 0 && pattern[0] == '^' && lua_toboolean(L, lua_upvalueindex(3)) == 0;
        // Each repetition can try up to subject + 1 lengths, and an unanchored pattern can also
        // start at each position. ".-b" on 99 bytes has one repetition and no anchor: power 2, 100
        // * 100 = 10000 steps. A power of 0 or 1 passes whatever the subject's length.
        const int power = Repetitions(pattern, patternBytes) + (anchored ? 0 : 1);
        const double steps = std::pow(static_cast<double>(subjectBytes) + 1.0, power);
        const double budget = EnvOf(L)->budget_.patternSteps;
        if (power > 1 && steps > budget) {
            return luaL_error(L, "pattern \"%s\" refused: its backtracking on a subject of %I bytes may exceed the budget of %I steps",
                              pattern, static_cast<lua_Integer>(subjectBytes), static_cast<lua_Integer>(budget));
        }
    }
    // Puts the library's function below the untouched arguments and returns all its results.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

LuaEnvironment::LuaEnvironment(LuaBudget budget) : budget_(budget) {
    L_ = lua_newstate(&LuaEnvironment::Allocate, this);
    if (L_ == nullptr) throw LuaScriptError("Lua: out of memory");
    // Must come before any script runs, because the hook and the pattern wrappers reach their
    // budgets through this pointer.
    EnvOf(L_) = this;
    lua_sethook(L_, &LuaEnvironment::CountHook, LUA_MASKCOUNT, kHookInterval);
    // The io, os and debug libraries are not opened.
    const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},          {LUA_LOADLIBNAME, luaopen_package},
                             {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
                             {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
                             {LUA_UTF8LIBNAME, luaopen_utf8}};
    for (const luaL_Reg& lib : libs) {
        luaL_requiref(L_, lib.name, lib.func, 1);
        lua_pop(L_, 1);
    }
    // Nothing that reads files.
    lua_pushnil(L_);
    lua_setglobal(L_, "dofile");
    lua_pushnil(L_);
    lua_setglobal(L_, "loadfile");
    lua_getglobal(L_, "load");
    // The library's load becomes the wrapper's upvalue, so scripts reach it only with the mode
    // forced to text.
    lua_pushcclosure(L_, TextOnlyLoad, 1);
    lua_setglobal(L_, "load");
    // require: the preloaded modules, then this environment's loaders; no paths, no C modules.
    lua_getglobal(L_, LUA_LOADLIBNAME);
    lua_pushnil(L_);
    lua_setfield(L_, -2, "loadlib");
    lua_pushliteral(L_, "");
    lua_setfield(L_, -2, "path");
    lua_pushliteral(L_, "");
    lua_setfield(L_, -2, "cpath");
    lua_getfield(L_, -1, "searchers");
    lua_rawgeti(L_, -1, 1);  // the preload searcher
    // require reads package.searchers in index order. The new table gets Searcher at 1 and the
    // preload searcher at 2, so a loader's module is found before a preloaded one of the same
    // name.
    lua_newtable(L_);
    lua_pushlightuserdata(L_, this);
    lua_pushcclosure(L_, Searcher, 1);
    lua_rawseti(L_, -2, 1);
    lua_insert(L_, -2);
    lua_rawseti(L_, -2, 2);
    lua_setfield(L_, -3, "searchers");
    lua_pop(L_, 2);  // old searchers, package
    // Patterns on a budget. A leading '^' anchors find, match and gsub to the start; gmatch
    // tries every position whatever the pattern.
    lua_getglobal(L_, LUA_STRLIBNAME);
    // The two flags become upvalues 2 and 3 of GuardedPattern. Method calls such as s:find(p) are
    // guarded too, because the string metatable looks names up in this same table.
    struct Guard {
        const char* name;
        bool plainArgument;
        bool everyPosition;
    };
    for (const Guard& g : {Guard{"find", true, false}, Guard{"match", false, false}, Guard{"gmatch", false, true},
                           Guard{"gsub", false, false}}) {
        lua_getfield(L_, -1, g.name);
        lua_pushboolean(L_, g.plainArgument);
        lua_pushboolean(L_, g.everyPosition);
        lua_pushcclosure(L_, &LuaEnvironment::GuardedPattern, 3);
        lua_setfield(L_, -2, g.name);
    }
    lua_pop(L_, 1);
}

// Closed in the body, while the members still exist: freeing each block calls Allocate, which
// writes usedBytes_.
LuaEnvironment::~LuaEnvironment() { lua_close(L_); }

void LuaEnvironment::AddLoader(Loader loader) { loaders_.push_back(std::move(loader)); }

// Called by require with the module name. The first loader that returns text wins; the results are
// then the compiled chunk and its path. When none has it, the one result is a line for require's
// own error message. A loader's exception or a compile error stops require at once.
int LuaEnvironment::Searcher(lua_State* L) {
    auto* env = static_cast<LuaEnvironment*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* requested = luaL_checkstring(L, 1);
    bool failed = false;
    bool found = false;
    {
        // Every C++ object lives in this block: lua_error below does not unwind.
        const std::string name = requested;
        std::string error;
        std::optional<std::string> text;
        std::string path = name;
        try {
            for (const Loader& loader : env->loaders_) {
                // Set back for each loader, so that nothing an earlier one left in path reaches
                // the next or the chunk's name.
                path = name;
                text = loader(path);
                if (text) break;
            }
        } catch (const std::exception& e) {
            error = e.what();
            failed = true;
        }
        if (failed) {
            lua_pushstring(L, error.c_str());
        } else if (!text) {
            lua_pushfstring(L, "\n\tno loader has module '%s'", name.c_str());
        } else {
            const std::string chunk = "@" + path;
            if (luaL_loadbufferx(L, text->data(), text->size(), chunk.c_str(), "t") != LUA_OK) {
                failed = true;  // the compile error is on the stack
            } else {
                found = true;
                lua_pushstring(L, path.c_str());
            }
        }
    }
    if (failed) return lua_error(L);
    return found ? 2 : 1;
}

int LuaEnvironment::ProtectedCall(int messageHandler) {
    // Only the outermost call starts a new count, so a script that re-enters Lua through C++ gets
    // no fresh budget. Setting the hook again also undoes the every-instruction interval an
    // overrun leaves behind.
    if (callDepth_ == 0) {
        instructions_ = 0;
        lua_sethook(L_, &LuaEnvironment::CountHook, LUA_MASKCOUNT, kHookInterval);
    }
    ++callDepth_;
    const int status = lua_pcall(L_, 0, 0, messageHandler);
    --callDepth_;
    return status;
}

// Expects the error value on top of the stack when the status is not LUA_OK, and pops it before
// throwing. The text is copied first, since Lua may collect a string that is no longer on the
// stack.
void LuaEnvironment::Check(int status) {
    if (status == LUA_OK) return;
    if (status == LUA_ERRMEM) {
        lua_pop(L_, 1);
        lua_gc(L_, LUA_GCCOLLECT, 0);  // what the refused call built is garbage now
        throw LuaScriptError("the script ran past its memory budget of " + std::to_string(budget_.memoryBytes) + " bytes");
    }
    std::string message = lua_tostring(L_, -1) != nullptr ? lua_tostring(L_, -1) : "(error object is not a string)";
    lua_pop(L_, 1);
    throw LuaScriptError(message);
}

void LuaEnvironment::DoString(std::string_view text, const std::string& chunkName, int envRef) {
    const int base = lua_gettop(L_);
    lua_pushcfunction(L_, Traceback);
    const int status = luaL_loadbufferx(L_, text.data(), text.size(), chunkName.c_str(), "t");
    if (status != LUA_OK) {
        // The handler goes before Check runs, so that only the error value lies above base and the
        // stack is back at its old height when the exception leaves.
        lua_remove(L_, base + 1);
        Check(status);
    }
    // With kNoRef the chunk keeps the global table as its environment.
    if (envRef != kNoRef) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, envRef);
        if (lua_setupvalue(L_, -2, 1) == nullptr) lua_pop(L_, 1);  // _ENV is the chunk's first upvalue
    }
    const int run = ProtectedCall(base + 1);
    lua_remove(L_, base + 1);
    Check(run);
}

// Reads of missing names fall through to the globals, while assignments stay in the table, so one
// script's x = 1 is not seen by another's. The caller owns the reference.
int LuaEnvironment::NewEnvTable() {
    lua_newtable(L_);
    lua_newtable(L_);
    lua_pushglobaltable(L_);
    lua_setfield(L_, -2, "__index");
    lua_setmetatable(L_, -2);
    return luaL_ref(L_, LUA_REGISTRYINDEX);
}

// Scripts see an object as a plain table with its name, not the object itself; the name is copied
// now and does not follow later changes.
void LuaEnvironment::SetObjectField(int tableRef, const std::string& key, const std::string& objectName) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, tableRef);
    lua_newtable(L_);
    lua_pushstring(L_, objectName.c_str());
    lua_setfield(L_, -2, "name");
    lua_setfield(L_, -2, key.c_str());
    lua_pop(L_, 1);
}

// Consumes the table on top of the stack, whatever the outcome. The look-up honours __index, so
// with a table from NewEnvTable a global function of that name also counts. A value that is not a
// function gives kNoRef.
int LuaEnvironment::PopFieldFunction(const std::string& name) {
    lua_getfield(L_, -1, name.c_str());
    lua_remove(L_, -2);
    if (!lua_isfunction(L_, -1)) {
        lua_pop(L_, 1);
        return kNoRef;
    }
    return luaL_ref(L_, LUA_REGISTRYINDEX);
}

int LuaEnvironment::FunctionRef(int tableRef, const std::string& name) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, tableRef);
    return PopFieldFunction(name);
}

int LuaEnvironment::GlobalTableFunction(const std::string& table, const std::string& name) {
    if (lua_getglobal(L_, table.c_str()) != LUA_TTABLE) {
        lua_pop(L_, 1);
        return kNoRef;
    }
    return PopFieldFunction(name);
}

// Runs the function without arguments and drops its results. The stack is back at base before
// Check, as in DoString.
void LuaEnvironment::Call(int functionRef) {
    if (functionRef == kNoRef) return;
    const int base = lua_gettop(L_);
    lua_pushcfunction(L_, Traceback);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, functionRef);
    const int status = ProtectedCall(base + 1);
    lua_remove(L_, base + 1);
    Check(status);
}

// The slot's number can be handed out again, so the caller must forget the reference afterwards.
void LuaEnvironment::Unref(int ref) {
    if (ref != kNoRef) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
}

void LuaEnvironment::GcStep() { lua_gc(L_, LUA_GCSTEP, 0); }

// Lua's own count in whole kilobytes, rounded down; usedBytes_ is not read here.
std::size_t LuaEnvironment::MemoryKb() const { return static_cast<std::size_t>(lua_gc(L_, LUA_GCCOUNT, 0)); }

}  // namespace scripts
