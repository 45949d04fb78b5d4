/*
 * Gives a component a script table in the shared Lua environment and holds references to the
 * script's callbacks. Awake fills the table, runs the script and looks the callbacks up; Run calls
 * one of them, and Destroy gives the references back. A set scriptEnv_ is the sign that there is
 * something to release.
 */
#include "startup/scripts/LuaBehaviour.h"

namespace scripts {

void LuaScriptHost::Awake() {
    LuaEnvironment* env = LuaManager::LuaEnv();
    if (env == nullptr) throw LuaScriptError("the Lua environment does not exist: LuaManager::Init has not run");
    if (!luaScript) throw LuaScriptError(GetGameObject().Name() + ": the script host has no script");
    // Stored before the script runs, so that Destroy still finds the table to release when the
    // script raises an error.
    scriptEnv_ = env->NewEnvTable();
    env->SetObjectField(scriptEnv_, "self", GetGameObject().Name());
    for (const Injection& i : injections) {
        if (engine::GameObject* value = i.value.Get()) env->SetObjectField(scriptEnv_, i.name, value->Name());
    }
    env->DoString(luaScript->Text(), "@" + luaScript->Name(), scriptEnv_);
    // Looked up only after the script has run, because running it is what defines these functions.
    const int awake = env->FunctionRef(scriptEnv_, "Awake");
    luaStart_ = env->FunctionRef(scriptEnv_, "Start");
    if (perFrame_) luaUpdate_ = env->FunctionRef(scriptEnv_, "Update");
    luaOnEnable_ = env->FunctionRef(scriptEnv_, "OnEnable");
    luaOnDisable_ = env->FunctionRef(scriptEnv_, "OnDisable");
    luaOnDestroy_ = env->FunctionRef(scriptEnv_, "OnDestroy");
    if (perFrame_) luaLateUpdate_ = env->FunctionRef(scriptEnv_, "LateUpdate");
    if (awake != LuaEnvironment::kNoRef) {
        // Awake is called once, so its reference is not kept; the guard releases it even when the
        // call throws.
        struct Release {
            LuaEnvironment& env;
            int ref;
            ~Release() { env.Unref(ref); }
        } release{*env, awake};
        env->Call(awake);
    }
}

void LuaScriptHost::Run(int ref) {
    if (ref == LuaEnvironment::kNoRef) return;
    if (LuaEnvironment* env = LuaManager::LuaEnv()) env->Call(ref);
}

void LuaScriptHost::Destroy() {
    if (scriptEnv_ == LuaEnvironment::kNoRef) return;
    LuaEnvironment* env = LuaManager::LuaEnv();
    // Taken out of the host before the call, so a nested Destroy finds no OnDestroy to run or
    // release a second time.
    const int onDestroy = luaOnDestroy_;
    luaOnDestroy_ = LuaEnvironment::kNoRef;
    // The table and functions go even when OnDestroy raises an error.
    struct Clear {
        LuaScriptHost& host;
        LuaEnvironment* env;
        int onDestroy;
        ~Clear() {
            if (env == nullptr) return;
            for (int* ref : {&host.luaStart_, &host.luaUpdate_, &host.luaOnEnable_, &host.luaOnDisable_, &host.luaLateUpdate_}) {
                env->Unref(*ref);
                *ref = LuaEnvironment::kNoRef;
            }
            env->Unref(onDestroy);
            env->Unref(host.scriptEnv_);
            host.scriptEnv_ = LuaEnvironment::kNoRef;
            host.injections.clear();
        }
    } clear{*this, env, onDestroy};
    if (env != nullptr) env->Call(onDestroy);
}

}  // namespace scripts
