#pragma once
// Script hosts: a component that runs one script in a table of its own in the shared Lua
// environment, with the usual callbacks. LuaBehaviour forwards start, enable, disable, every
// frame, late every frame and destroy; LuaBehaviour2 the same without the per-frame calls.
// A callback the script does not define costs nothing. An error raised by a script leaves the
// callback that ran it as LuaScriptError (the engine logs it as an exception).
//
// The script runs at wake: "self" is the component's object, then each injection under its
// name (a later duplicate wins); then the script's functions are read and "Awake" is called.
// A host that wakes before LuaManager::Init, or without a script, fails there and runs nothing.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "startup/scripts/LuaManager.h"

namespace scripts {

struct Injection {
    std::string name;
    engine::Ref<engine::GameObject> value;
};

class LuaScriptHost : public engine::Behaviour {
public:
    std::optional<ScriptAsset> luaScript;
    std::vector<Injection> injections;

    // Runs the script's OnDestroy when set, drops its functions, its table and the injections.
    void Destroy();
    bool HasScriptEnv() const { return scriptEnv_ != LuaEnvironment::kNoRef; }

protected:
    explicit LuaScriptHost(bool perFrame) : perFrame_(perFrame) {}
    void Awake() override;
    void Start() override { Run(luaStart_); }
    void OnEnable() override { Run(luaOnEnable_); }
    void OnDisable() override { Run(luaOnDisable_); }
    void OnDestroy() override { Destroy(); }
    void Run(int ref);

    int luaStart_ = LuaEnvironment::kNoRef, luaUpdate_ = LuaEnvironment::kNoRef, luaOnEnable_ = LuaEnvironment::kNoRef,
        luaOnDisable_ = LuaEnvironment::kNoRef, luaOnDestroy_ = LuaEnvironment::kNoRef, luaLateUpdate_ = LuaEnvironment::kNoRef;

private:
    bool perFrame_;
    int scriptEnv_ = LuaEnvironment::kNoRef;
};

class LuaBehaviour : public LuaScriptHost {
public:
    LuaBehaviour() : LuaScriptHost(true) {}

protected:
    void Update() override { Run(luaUpdate_); }
    void LateUpdate() override { Run(luaLateUpdate_); }
};

class LuaBehaviour2 : public LuaScriptHost {
public:
    LuaBehaviour2() : LuaScriptHost(false) {}
};

// Callbacks that do nothing unless a hot patch replaces them.
class LuaHotFixBehaviour : public engine::Behaviour {};

}  // namespace scripts
