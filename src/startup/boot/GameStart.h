#pragma once
// The start-up sequence: once per process, in the first frame of the "GameStart" object that
// the boot creates, every service of the client is initialised in a fixed order, and then the
// login scene is asked for (or the permission warning shown when the channel SDK failed).
//
// Services of other parts of the client are reached through StartupHooks, which those parts
// fill (and tests record). Nothing in the sequence is caught: a failing step ends it there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/ILoadConfig.h"
#include "platform/engine/Component.h"
#include "platform/localization/LocalizationManager.h"

namespace boot {

// One hook per step that belongs to another part of the client. The defaults do what this
// library can do itself; a step it cannot do has no silent default: called unfilled it reports
// the hook (engine::UnfilledHook) and does nothing. The client fills them all
// (app/account/ClientStartupHooks); tests install their own.
class StartupHooks {
public:
    virtual ~StartupHooks() = default;
    // Step 1: a non-empty hot patch; false when there is no interpreter (a build without it).
    virtual bool LoadHotPatch(std::span<const std::uint8_t>) { return false; }
    virtual void FitScreen(engine::GameObject& masterCanvas);
    virtual void ConfigManagerInit(config::ILoadConfig& loader);
    virtual void InputManagerInit();
    virtual void NetSystemManagerInit();
    virtual void DeviceInfoManagerInit();
    virtual void SystemStateManagerInit();
    virtual void AudioClipManagerInit();
    virtual void AddFpsClass();
    virtual void UserDataManagerInit();
    virtual void RoomCustomDataManagerInit();
    virtual void LogManagerInit();
    virtual void FilterSensitiveWordsInit();
    virtual void UtilsInit();
    virtual void AnimatorParamNameInit();
    virtual void PropertyLimitManagerInit();
    virtual void GameLogicInit();
    virtual void UploadRecordManagerInit();
    virtual void ResendCountManagerInit();
    virtual void InitSDK();
    virtual bool isInitSuccess() { return true; }
    virtual void ShowWarningNotification(const std::string& title, const std::string& message);
};

// The settings asset of web endpoints.
struct MyScriptableObject {
    std::string boardUrl;
    std::string recordUrl = "http://127.0.0.1/web/www/upload/userDataUpload.php";
    static std::optional<MyScriptableObject>& Instance();
};

inline std::optional<MyScriptableObject>& MyScriptableObject::Instance() {
    static std::optional<MyScriptableObject> instance;
    return instance;
}

class GameStart : public engine::Behaviour {
public:
    static void SetHooks(std::shared_ptr<StartupHooks> hooks);
    // The hot-patch file's dotted path in the bundles.
    static constexpr const char* kHotPatchPath = "Assets.Resources.HotPatch.bytes";

    // The localization package's bundle source: "Assets.Resources.{0}.asset", kept for good.
    class LoadAssetBundleToI2 final : public localization::IResourceManagerBundle {
    public:
        std::optional<std::string> LoadFromBundle(std::string_view path) override;
    };
    // Config tables: "Assets.Resources.Config.{0}.txt", released at once. (C++ cannot name a
    // nested class after its own method, hence the suffix.)
    class LoadConfigText final : public config::ILoadConfig {
    public:
        std::optional<std::string> LoadConfig(std::string_view configName) override;
    };

protected:
    void Start() override;
};

}  // namespace boot
