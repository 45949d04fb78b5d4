#pragma once
// The shared Lua environment of the script hosts and its module loader.
//
// Scripts are code, so they come only from places the client can vouch for: a module or a
// host's script is read from the asset "Assets.Resources.Lua.<name>.txt" only when the bundle
// file that holds it is one the signed version file lists (BundleWorks::TrustedBundles), and
// "hotfix_id_map..." from the client's built-in resources; anything else is refused with an
// error. The environment has no io, os or native module loading (LuaEnvironment.h).
//
// Scripts set the manager's actions as fields of the global table LuaManager: luaUpdate,
// luaFixUpdate, luaLateUpdate and luaDestroy, each a function without arguments.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "startup/scripts/LuaEnvironment.h"

namespace scripts {

// A script's text and name, as a host holds it. Made only by the trusted loads below (or from
// the client's own built-in resources), so a host never runs text of unknown origin.
class ScriptAsset {
public:
    static ScriptAsset BuiltIn(std::string name, std::string text) { return ScriptAsset(std::move(name), std::move(text)); }
    const std::string& Name() const { return name_; }
    const std::string& Text() const { return text_; }

private:
    friend class LuaManager;
    ScriptAsset(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}
    std::string name_, text_;
};

// Where scripts are read: the raw bundle file of a dotted asset path, the asset's text, and a
// built-in resource text. The default reads the bundle manager and the engine's asset store.
struct ScriptSource {
    std::function<std::optional<std::vector<std::uint8_t>>(std::string_view dottedPath)> bundleFile;
    std::function<std::optional<std::string>(std::string_view dottedPath)> assetText;
    std::function<std::optional<std::string>(std::string_view resourceName)> builtInText;
    static ScriptSource FromBundles();
};

class LuaManager : public engine::Behaviour {
public:
    static constexpr float GCInterval = 1.0f;
    static inline float lastGCTime = 0;

    static LuaManager& Instance();
    // The shared environment; null until Init.
    static LuaEnvironment* LuaEnv() { return env_.get(); }
    // Creates the environment with the module loader and runs "require('LuaManager')"; a second
    // call does nothing.
    static void Init();
    // Ends the environment (the process's end; tests).
    static void Dispose();
    static void SetSource(ScriptSource source);

    // The module loader: the text of module `filePath`, or nothing when there is none; throws
    // LuaScriptError for a module whose bundle is not trusted.
    static std::optional<std::string> CustomLuaLoader(std::string& filePath);
    // A host's script from the bundles, under the same rule; nothing when missing or refused.
    static std::optional<ScriptAsset> LoadScriptAsset(std::string_view dottedPath);

    bool isDebugParam = false;

    // Every physics step (the lockstep's fixed step calls it when scripts use it).
    void FixedUpdate();

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void CallAction(const char* name);
    static inline std::unique_ptr<LuaEnvironment> env_;
};

}  // namespace scripts
