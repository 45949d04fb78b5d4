#pragma once
// What the client itself does in the start-up sequence. Every client mode that starts up (the
// match client, headless or windowed, and "client boot") runs the one sequence with these hooks;
// a client that owns its services for the run (its own messaging front-end, account store,
// resend queue, log) hands them over in ClientServices, and the steps start those.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/account/DisplaySettings.h"
#include "config/ILoadConfig.h"
#include "player/store/UserDataManager.h"
#include "startup/boot/GameStart.h"
#include "startup/sdk/SDKServices.h"
#include "ui/framework/DesignSize.h"

namespace app {

// Table texts as files "<folder>/<name>.txt" (the source tree's table folder).
class FolderConfigSource final : public config::ILoadConfig {
public:
    explicit FolderConfigSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<std::string> LoadConfig(std::string_view configName) override;

private:
    std::filesystem::path folder_;
};

// The store's one-time set-up once the tables are loaded (the store's Init and the card-package
// energy lists). From then on it fills itself from every login reply and follows the server's
// change messages on its front-end.
void StartAccountStore(player::UserDataManager& store);

// One line on the filled account, for the console: uid, name, balances and heroes.
std::string DescribeAccount(const player::UserDataManager& store, const std::string& uid);

// The services of the run a client owns. A step whose entry is empty is one this client has
// nothing for (the boot-only client connects nowhere).
// The game-logic settings of the start-up: layer 10 (the monsters' camp) ignores itself in the
// lockstep's active settings, which every battle's settings take over, and the AI's think
// interval. A replay applies them as the run it plays did.
void ApplyGameLogicSettings();

struct ClientServices {
    std::function<void()> netSystem;       // the front-end over the room client
    // The account store's step (making the client's own store and its Init); unset: the
    // process-wide store's Init.
    std::function<void()> userData;
    std::function<void()> roomCustomData;  // the room's shared properties
    std::function<void()> log;             // the beacon and error log
    std::function<void()> uploadRecord;    // unset: uploads to the settings asset's address
    std::function<void()> resendCount;     // the settlement resend queue
    // The input source: the person's devices when someone plays at the window.
    std::function<void()> input;
    // A client without a window plays no sound: its sounds are recorded, no audio device opened.
    bool playsSound = false;
    // The world the start-up runs in: the frame-rate counter's holder is made there.
    engine::World* world = nullptr;
    // The screen the canvas is fitted to (the window's size; a desktop is no tablet).
    int screenWidth = ui::kWindowWidth;
    int screenHeight = ui::kWindowHeight;
};

class ClientStartupHooks : public boot::StartupHooks {
public:
    ClientStartupHooks() = default;
    explicit ClientStartupHooks(ClientServices services) : services_(std::move(services)) {}

    // A screen of at most 3:2 (or a tablet) fits the canvas by its width.
    void FitScreen(engine::GameObject& masterCanvas) override;
    void InputManagerInit() override;
    void NetSystemManagerInit() override;
    void AudioClipManagerInit() override;
    // The frame-rate counter on the UI's manager object (the show-FPS setting turns it on).
    void AddFpsClass() override;
    void UserDataManagerInit() override;
    void RoomCustomDataManagerInit() override;
    void LogManagerInit() override;
    void FilterSensitiveWordsInit() override;
    void UtilsInit() override;
    void PropertyLimitManagerInit() override;
    // Layer 10 against itself ignored by the lockstep's settings, and the AI's think interval.
    void GameLogicInit() override;
    void UploadRecordManagerInit() override;
    void ResendCountManagerInit() override;
    // The channel SDK manager (SDKController); its services are filled by whoever owns the login
    // flow, which is made after start-up.
    void InitSDK() override;
    bool isInitSuccess() override;
    // No popup layer headless: the warning goes to the log, where the run's output shows it.
    void ShowWarningNotification(const std::string& title, const std::string& message) override;

    std::shared_ptr<sdk::SDKServices> sdkServices = std::make_shared<sdk::SDKServices>();

    // Points a store's setting hooks at this start-up: the frame-rate counter shown or hidden at
    // once, the rest kept in display() for the window.
    void FillDisplayHooks(player::UserDataServices& services);
    [[nodiscard]] const DisplaySettings& display() const { return display_; }
    // Told the settings each time the player changes the resolution level (the window applies it).
    std::function<void(const DisplaySettings&)> onDisplayChange;

private:
    ClientServices services_;
    DisplaySettings display_;
};

}  // namespace app
