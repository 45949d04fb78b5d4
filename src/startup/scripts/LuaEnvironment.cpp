#include "startup/scripts/LuaEnvironment.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace scripts {

namespace {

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
        lua_settop(L, 2);
        lua_pushliteral(L, "t");
    }
    lua_pushvalue(L, lua_upvalueindex(1));  // the library's own load
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

LuaEnvironment::LuaEnvironment() : L_(luaL_newstate()) {
    if (L_ == nullptr) throw LuaScriptError("Lua: out of memory");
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
    lua_newtable(L_);
    lua_pushlightuserdata(L_, this);
    lua_pushcclosure(L_, Searcher, 1);
    lua_rawseti(L_, -2, 1);
    lua_insert(L_, -2);
    lua_rawseti(L_, -2, 2);
    lua_setfield(L_, -3, "searchers");
    lua_pop(L_, 2);  // old searchers, package
}

LuaEnvironment::~LuaEnvironment() { lua_close(L_); }

void LuaEnvironment::AddLoader(Loader loader) { loaders_.push_back(std::move(loader)); }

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

void LuaEnvironment::Check(int status) {
    if (status == LUA_OK) return;
    std::string message = lua_tostring(L_, -1) != nullptr ? lua_tostring(L_, -1) : "(error object is not a string)";
    lua_pop(L_, 1);
    throw LuaScriptError(message);
}

void LuaEnvironment::DoString(std::string_view text, const std::string& chunkName, int envRef) {
    const int base = lua_gettop(L_);
    lua_pushcfunction(L_, Traceback);
    const int status = luaL_loadbufferx(L_, text.data(), text.size(), chunkName.c_str(), "t");
    if (status != LUA_OK) {
        lua_remove(L_, base + 1);
        Check(status);
    }
    if (envRef != kNoRef) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, envRef);
        if (lua_setupvalue(L_, -2, 1) == nullptr) lua_pop(L_, 1);  // _ENV is the chunk's first upvalue
    }
    const int run = lua_pcall(L_, 0, 0, base + 1);
    lua_remove(L_, base + 1);
    Check(run);
}

int LuaEnvironment::NewEnvTable() {
    lua_newtable(L_);
    lua_newtable(L_);
    lua_pushglobaltable(L_);
    lua_setfield(L_, -2, "__index");
    lua_setmetatable(L_, -2);
    return luaL_ref(L_, LUA_REGISTRYINDEX);
}

void LuaEnvironment::SetObjectField(int tableRef, const std::string& key, const std::string& objectName) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, tableRef);
    lua_newtable(L_);
    lua_pushstring(L_, objectName.c_str());
    lua_setfield(L_, -2, "name");
    lua_setfield(L_, -2, key.c_str());
    lua_pop(L_, 1);
}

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

void LuaEnvironment::Call(int functionRef) {
    if (functionRef == kNoRef) return;
    const int base = lua_gettop(L_);
    lua_pushcfunction(L_, Traceback);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, functionRef);
    const int status = lua_pcall(L_, 0, 0, base + 1);
    lua_remove(L_, base + 1);
    Check(status);
}

void LuaEnvironment::Unref(int ref) {
    if (ref != kNoRef) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
}

void LuaEnvironment::GcStep() { lua_gc(L_, LUA_GCSTEP, 0); }

std::size_t LuaEnvironment::MemoryKb() const { return static_cast<std::size_t>(lua_gc(L_, LUA_GCCOUNT, 0)); }

}  // namespace scripts
