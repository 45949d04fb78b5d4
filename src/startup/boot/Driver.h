#pragma once
// The first scene's boot component. It brings the asset bundles up to the content server's
// version before anything else runs, then hands over to the start-up sequence:
//   awake      wipe downloads of an old content version (minor 14 or below);
//   start      settings, application-upgrade wipe, CDN address, the signed server version file,
//              the local version, the package list;
//   confirm    the player confirms the download size;
//   download   packages one by one (FastDownload), each checked against its signed SHA-256;
//   unpack     on a background thread (DecompressZips), then the new version is stored;
//   finish     the asset-bundle manager is initialised and a "GameStart" object gets the
//              component of that class name.
// Every other end leaves the status line showing why, with no retry.
//
// Versions compare whole (major, minor, build): a different major or minor asks for a new
// client; a lower server build is reported and neither downloads nor stores the lower version.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Preferences.h"
#include "startup/boot/DecompressZips.h"
#include "startup/boot/FastDownload.h"
#include "startup/bundles/AssetBundleVersion.h"
#include "core/DevBuild.h"

namespace boot {

// What the first scene holds for the boot: its scene data entries and the places of files.
struct BootSettings {
    std::string channelId;                 // "PluginSetting"
    std::optional<std::string> language;   // "Language"
    std::string appVersion;                // "AppVersion"
    std::string cdnUrl;                    // "CDNUrl": address of the CDN-address file
    std::string pluginsVersion = "0";      // "PluginsVersion": minor without a local version file
    std::string contentPublicKey;          // hex Ed25519 key that signs the server version file
    std::string platform = "Android";
    std::filesystem::path persistentDataPath;
    std::filesystem::path streamingAssetsPath;  // the shipped files (bundles under AssetBundles/)
    engine::Preferences* preferences = nullptr;
#if GAME_DEV_BUILD
    // The developer field: when not empty it replaces cdnUrl. Developer builds only.
    std::string cdnInputField;
#endif
};

// The download panel, the status line and the confirm popup of the first scene.
class IBootView {
public:
    virtual ~IBootView() = default;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void HideStatus() = 0;
    virtual void ShowSlider(bool shown) = 0;
    virtual void SetProgress(float slider, const std::string& percent) = 0;
    virtual void SetBytes(const std::string& text) = 0;  // empty hides the byte text
    virtual void ShowConfirm(const std::string& title, const std::string& text, const std::string& confirmLabel,
                             std::function<void()> onConfirm) = 0;
    virtual void HideConfirm() = 0;
    virtual void DestroyDownloadPanel() = 0;
};

class Driver : public engine::Behaviour {
public:
    // Set before the component is added (the scene data of the first scene).
    static void Configure(BootSettings settings, std::shared_ptr<IBootView> view,
                          std::function<std::string(std::string_view)> translate = nullptr);
    static Driver* instance() { return instance_; }

    static inline std::string assetBundleUrl;
    static inline std::string VersionUrl;
    static inline std::string channelId;

    static std::string AppendUrl(std::string_view url);
    static std::filesystem::path DataPath();
    static bool IsInMainThread();
    static void ExecuteInMainThread(engine::MainThreadQueue::Action action);
    static void AutoExecuteInMainThread(engine::MainThreadQueue::Action action);
    static void OnDeleteAllUpdateBtnClick();
    // The minor of the local version file; -1 without one.
    static int GetVersionPath();

    // Where the boot is (for tests and the developer console).
    enum class Stage { Waiting, FetchingCdn, FetchingVersion, Confirming, Downloading, Unpacking, Finishing, HandedOver, Stopped };
    Stage stage() const { return stage_; }
    const FastDownload* fastDownload() const { return fastDownload_.get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    engine::Routine Boot();
    engine::Routine Finish(BundleWorks::AssetBundleVersion version);
    void AssetBundleManagerInit();
    std::string T(std::string_view term) const;
    void Stop(const std::string& status);

    static inline Driver* instance_ = nullptr;
    static inline engine::MainThreadQueue* queue_ = nullptr;
    engine::MainThreadQueue executeInMainThreadQueue_;
    std::unique_ptr<FastDownload> fastDownload_;
    std::unique_ptr<DecompressZips> decompressZips_;
    Stage stage_ = Stage::Waiting;
};

}  // namespace boot
