/*
 * Keeps one Lua environment in static state, feeds it script text and calls its actions from the
 * engine's frame callbacks. Init must run first: until then the callbacks find no environment and
 * do nothing. Module text reaches the environment through CustomLuaLoader, which reads by way of
 * the replaceable Source(), so a replacement has to be set before Init if it is to serve the first
 * require.
 */
#include "startup/scripts/LuaManager.h"

#include "core/singletons/SingletonManager.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/bundles/TrustedBundles.h"

namespace scripts {

namespace {

// Built on first use; SetSource assigns into the same object, so later reads see the new
// functions.
ScriptSource& Source() {
    static ScriptSource source = ScriptSource::FromBundles();
    return source;
}

// The text of a dotted asset path when its bundle file is trusted.
std::optional<std::string> TrustedText(std::string_view dottedPath) {
    ScriptSource& s = Source();
    const std::optional<std::vector<std::uint8_t>> file = s.bundleFile ? s.bundleFile(dottedPath) : std::nullopt;
    // No bundle file means "not here" and returns nothing, while a refused file throws, so callers
    // can tell the two apart.
    if (!file) return std::nullopt;
    if (!BundleWorks::TrustedBundles::Instance().IsTrusted(*file)) {
        throw LuaScriptError(std::string(dottedPath) + ": its bundle is not in the signed version file; the script is refused");
    }
    return s.assetText ? s.assetText(dottedPath) : std::nullopt;
}

}  // namespace

ScriptSource ScriptSource::FromBundles() {
    ScriptSource s;
    // The manager is looked up on each call and not captured, so this source may be built before
    // the manager exists.
    s.bundleFile = [](std::string_view path) -> std::optional<std::vector<std::uint8_t>> {
        BundleWorks::AssetBundleManager* m = BundleWorks::AssetBundleManager::Instance();
        return m ? m->LoadFileSync(path) : std::nullopt;
    };
    s.assetText = [](std::string_view path) -> std::optional<std::string> {
        BundleWorks::AssetBundleManager* m = BundleWorks::AssetBundleManager::Instance();
        if (m == nullptr) return std::nullopt;
        const engine::AssetPtr asset = m->LoadSync(path, BundleWorks::UnloadChoice::UnloadImmediately);
        // The cast of a null asset is null too, so a failed load and an asset of another type both
        // end in nothing.
        if (const auto* text = dynamic_cast<const engine::TextAsset*>(asset.get())) return text->Text();
        return std::nullopt;
    };
    s.builtInText = [](std::string_view name) -> std::optional<std::string> {
        engine::World* world = engine::World::TryCurrent();
        const engine::AssetStore* store = world ? world->Assets() : nullptr;
        return store ? store->LoadText("Resources." + std::string(name)) : std::nullopt;
    };
    return s;
}

LuaManager& LuaManager::Instance() { return core::SingletonManager::GetInstance<LuaManager>(true); }

void LuaManager::SetSource(ScriptSource source) { Source() = std::move(source); }

std::optional<std::string> LuaManager::CustomLuaLoader(std::string& filePath) {
    // A prefix test: "hotfix_id_map_2" also matches and gets the same resource, hotfix_id_map.lua.
    if (filePath.rfind("hotfix_id_map", 0) == 0) {
        return Source().builtInText ? Source().builtInText("hotfix_id_map.lua") : std::nullopt;
    }
    // Module "ui.Main" becomes "Assets.Resources.Lua.ui.Main.txt".
    return TrustedText("Assets.Resources.Lua." + filePath + ".txt");
}

std::optional<ScriptAsset> LuaManager::LoadScriptAsset(std::string_view dottedPath) {
    try {
        if (std::optional<std::string> text = TrustedText(dottedPath)) return ScriptAsset(std::string(dottedPath), std::move(*text));
    } catch (const LuaScriptError& e) {
        // A refusal is logged and becomes an empty result; exceptions of other types pass through.
        engine::Logger::Error(e.what());
    }
    return std::nullopt;
}

void LuaManager::Init() {
    if (env_) return;
    env_ = std::make_unique<LuaEnvironment>();
    env_->AddLoader(CustomLuaLoader);
    // The global table has to exist before the module runs, so that its code can add fields to it.
    env_->DoString("LuaManager = LuaManager or {}", "=init");
    env_->DoString("require('LuaManager')", "chunk");
}

void LuaManager::Dispose() { env_.reset(); }

void LuaManager::CallAction(const char* name) {
    if (!env_) return;
    const int ref = env_->GlobalTableFunction("LuaManager", name);
    if (ref == LuaEnvironment::kNoRef) return;
    // The lookup takes a new registry reference on each call; the destructor gives it back even
    // when the script throws.
    struct Release {
        LuaEnvironment& env;
        int ref;
        ~Release() { env.Unref(ref); }
    } release{*env_, ref};
    env_->Call(ref);
}

void LuaManager::Update() {
    CallAction("luaUpdate");
    const float now = GetWorld().Time();
    // With the last step at 10.0, a frame at 10.9 skips and one at 11.1 collects, and the next
    // interval counts from 11.1. An error thrown by luaUpdate leaves before this point.
    if (env_ && now - lastGCTime > GCInterval) {
        env_->GcStep();
        lastGCTime = now;
    }
}

void LuaManager::FixedUpdate() { CallAction("luaFixUpdate"); }

void LuaManager::LateUpdate() { CallAction("luaLateUpdate"); }

}  // namespace scripts
