/*
 * Runs the client's start-up sequence and supplies the bundle-backed readers it needs. Start loads
 * the optional patch, creates the global object and the loading bar, connects localization, then
 * calls the installed hooks in a fixed order and ends by raising the login scene event or showing
 * a warning. The hooks live in one process-wide pointer that SetHooks replaces. Objects and texts
 * come through the AssetBundleManager, which must exist before Start runs; missing texts are
 * tolerated, missing templates are not.
 */
#include "startup/boot/GameStart.h"

#include <nlohmann/json.hpp>

#include "config/ConfigManager.h"
#include "core/appstate/SystemStateManager.h"
#include "core/utils/AnimatorParamName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "startup/boot/DeviceInfo.h"
#include "startup/boot/SceneLoader.h"
#include "startup/boot/UIGameEvent.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/bundles/TrustedBundles.h"

namespace boot {

using BundleWorks::AssetBundleManager;
using BundleWorks::UnloadChoice;

namespace {

// Created on first use, so SetHooks may be called at any point of static initialisation. The
// reference lets SetHooks replace the pointer in place.
std::shared_ptr<StartupHooks>& Hooks() {
    static std::shared_ptr<StartupHooks> hooks = std::make_shared<StartupHooks>();
    return hooks;
}

AssetBundleManager& Manager() {
    AssetBundleManager* m = AssetBundleManager::Instance();
    if (!m) throw std::logic_error("start-up needs the AssetBundleManager of the first scene");
    return *m;
}

std::optional<std::string> TextOf(const engine::AssetPtr& asset) {
    // The cast gives null for an absent asset as well as for one of another type, so both read as
    // no text.
    if (auto* t = dynamic_cast<engine::TextAsset*>(asset.get())) return t->Text();
    return std::nullopt;
}

// A text asset, or nothing when it is absent (the manager has logged the missing path).
std::optional<std::string> OptionalText(const std::string& path, UnloadChoice choice) {
    // Only NotImplementedError is turned into an empty result. Any other exception passes through
    // and ends the start-up.
    try {
        return TextOf(Manager().LoadSync(path, choice));
    } catch (const BundleWorks::NotImplementedError&) {
        return std::nullopt;
    }
}

// Loads a template and makes an instance of it; a missing or foreign asset ends the sequence.
engine::GameObject& InstantiateTemplate(const char* path) {
    BundleWorks::AssetBundleInfo* info = nullptr;
    // The returned asset is not used: the instance is made from the bundle's info instead. A null
    // info and a null instance both lead to the throw below.
    Manager().LoadSync(path, UnloadChoice::UnloadImmediately);
    info = Manager().GetBundleInfo(path);
    engine::GameObject* go = info ? info->Instantiate(true) : nullptr;
    if (!go) throw std::runtime_error(std::string(path) + ": not a scene object template");
    return *go;
}

}  // namespace

namespace {
// Shared body of the hooks that have no default behaviour: it reports the hook's name and returns,
// so the sequence goes on to the next step.
void Unfilled(std::string_view hook) { engine::UnfilledHook::Report(hook, "the client's start-up hooks (app::ClientStartupHooks)"); }
}  // namespace

void StartupHooks::FitScreen(engine::GameObject&) { Unfilled("StartupHooks::FitScreen"); }
void StartupHooks::InputManagerInit() { Unfilled("StartupHooks::InputManagerInit"); }
void StartupHooks::NetSystemManagerInit() { Unfilled("StartupHooks::NetSystemManagerInit"); }
void StartupHooks::AudioClipManagerInit() { Unfilled("StartupHooks::AudioClipManagerInit"); }
void StartupHooks::AddFpsClass() { Unfilled("StartupHooks::AddFpsClass"); }
void StartupHooks::UserDataManagerInit() { Unfilled("StartupHooks::UserDataManagerInit"); }
void StartupHooks::RoomCustomDataManagerInit() { Unfilled("StartupHooks::RoomCustomDataManagerInit"); }
void StartupHooks::LogManagerInit() { Unfilled("StartupHooks::LogManagerInit"); }
void StartupHooks::FilterSensitiveWordsInit() { Unfilled("StartupHooks::FilterSensitiveWordsInit"); }
void StartupHooks::UtilsInit() { Unfilled("StartupHooks::UtilsInit"); }
void StartupHooks::PropertyLimitManagerInit() { Unfilled("StartupHooks::PropertyLimitManagerInit"); }
void StartupHooks::GameLogicInit() { Unfilled("StartupHooks::GameLogicInit"); }
void StartupHooks::UploadRecordManagerInit() { Unfilled("StartupHooks::UploadRecordManagerInit"); }
void StartupHooks::ResendCountManagerInit() { Unfilled("StartupHooks::ResendCountManagerInit"); }
void StartupHooks::InitSDK() { Unfilled("StartupHooks::InitSDK"); }
void StartupHooks::ShowWarningNotification(const std::string&, const std::string&) {
    Unfilled("StartupHooks::ShowWarningNotification");
}

// This default and the next three do real work, so they run even when no client hooks are
// installed. An override that still wants that work must call the base method.
void StartupHooks::ConfigManagerInit(config::ILoadConfig& loader) { config::ConfigManager::Init(loader, false); }
void StartupHooks::DeviceInfoManagerInit() { DeviceInfoManager::Init(); }
void StartupHooks::SystemStateManagerInit() { core::SystemStateManager::Instance().Init(); }
void StartupHooks::AnimatorParamNameInit() { core::AnimatorParamName::Init(); }

void GameStart::SetHooks(std::shared_ptr<StartupHooks> hooks) {
    // A null argument restores the defaults. The pointer is therefore never null, and Start can
    // dereference it without a test.
    Hooks() = hooks ? std::move(hooks) : std::make_shared<StartupHooks>();
}

std::optional<std::string> GameStart::LoadAssetBundleToI2::LoadFromBundle(std::string_view path) {
    // The path "Lang" becomes "Assets.Resources.Lang.asset".
    return OptionalText("Assets.Resources." + std::string(path) + ".asset", UnloadChoice::NeverUnLoad);
}

std::optional<std::string> GameStart::LoadConfigText::LoadConfig(std::string_view configName) {
    return OptionalText(config::ConfigAssetPath(configName), UnloadChoice::UnloadImmediately);
}

void GameStart::Start() {
    // A plain reference to the set installed at this moment: hooks must be set before Start, and
    // not replaced while it runs, or h may refer to a destroyed object.
    StartupHooks& h = *Hooks();
    engine::World& world = GetWorld();

    // 1. Hot patch.
    const std::optional<std::vector<std::uint8_t>> patch = Manager().LoadFileSync(kHotPatchPath);
    // A patch is code: only from a bundle file the signed version file lists.
    const bool trusted = patch && !patch->empty() && BundleWorks::TrustedBundles::Instance().IsTrusted(*patch);
    // An absent or empty patch is normal and is not logged as an error; only one with content that
    // fails the check is.
    if (patch && !patch->empty() && !trusted) engine::Logger::Error("the hot patch's bundle is not in the signed version file; refused");
    // trusted implies that patch holds a value, so the dereference is valid, and the hook never
    // sees refused bytes. A hook that returns false is logged like a missing patch, and start-up
    // continues in both cases.
    if (trusted && h.LoadHotPatch(*patch)) {
        engine::Logger::Info("Patch成功");
    } else {
        engine::Logger::Info("没有Patch");
    }
    // 2. Global data object, kept for the process.
    engine::GameObject& global = InstantiateTemplate("Assets.Resources.Prefab.Common.GlobalSerializeData.prefab");
    // The login scene requested at the end is loaded in Single mode, so the object has to be
    // marked before that load.
    world.KeepAcrossLoads(global);
    // 3. Loading bar under the master canvas.
    engine::GameObject& bar = InstantiateTemplate("Assets.Resources.Prefab.UI.Common.LoadingSlider.prefab");
    // Without this canvas the bar gets no parent, is not hidden here, and FitScreen is not called;
    // the sequence still continues.
    if (engine::GameObject* canvas = world.Find("MasterCanvas")) {
        bar.SetParent(canvas, false);
        // Over every screen on the master canvas: it waits hidden until the scene loader shows it
        // for a load.
        bar.SetActive(false);
        // 4. Screen fit.
        h.FitScreen(*canvas);
    }
    // 5. The bar goes to the scene loader.
    if (SceneLoader* loader = SceneLoader::Instance()) {
        loader->loadingSliderObj = &bar;
        // SceneLoader::Update shows the bar during a load only when this is true, so a template
        // without a "Slider" child stays hidden then.
        loader->hasLoadingSlider = bar.Find("Slider") != nullptr;
        loader->loadingSlider = 0.0f;
    }
    // 6. Localization sources from the bundles.
    localization::LocalizationManager::AddBundleSource(std::make_unique<LoadAssetBundleToI2>());
    // Must follow AddBundleSource, so that the update can already use the new source.
    localization::LocalizationManager::UpdateSources();
    // 7.-15. Services in their order.
    static LoadConfigText configLoader;
    // The loader is static, so the reference passed here stays valid after Start has returned.
    h.ConfigManagerInit(configLoader);
    h.InputManagerInit();
    h.NetSystemManagerInit();
    h.DeviceInfoManagerInit();
    h.SystemStateManagerInit();
    h.AudioClipManagerInit();
    h.AddFpsClass();
    h.UserDataManagerInit();
    h.RoomCustomDataManagerInit();
    h.LogManagerInit();
    h.FilterSensitiveWordsInit();
    h.UtilsInit();
    h.AnimatorParamNameInit();
    h.PropertyLimitManagerInit();
    // 16. From here on the log lets through errors and exceptions only.
    engine::Logger::SetFilter(engine::LogType::Error);
    // Cleared first, so a missing, malformed or foreign asset leaves no settings at all rather
    // than those of an earlier run.
    MyScriptableObject::Instance().reset();
    if (const auto text = OptionalText("Assets.Resources.MyScriptableObject.asset", UnloadChoice::UnloadImmediately)) {
        // With exceptions switched off, bad JSON gives a discarded value, which fails the
        // is_object test below.
        const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.value("type", "") == "MyScriptableObject") {
            MyScriptableObject s;
            // An absent key keeps the struct's default: without "recordUrl" the built-in address
            // stays. A key that holds something other than a string throws and ends the sequence.
            s.boardUrl = j.value("boardUrl", s.boardUrl);
            s.recordUrl = j.value("recordUrl", s.recordUrl);
            MyScriptableObject::Instance() = s;
        }
    }
    // 17.-18.
    h.GameLogicInit();
    h.UploadRecordManagerInit();
    h.ResendCountManagerInit();
    h.InitSDK();
    // 19. Hand-over.
    if (h.isInitSuccess()) {
        UIGameEvent::Raise("LoadSceneAsync_Name_Login");
    } else {
        h.ShowWarningNotification("公告", "请在手机设置开启相关权限");
    }
}

}  // namespace boot
