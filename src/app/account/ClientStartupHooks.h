#pragma once
// What the client itself does in the start-up sequence, and the same steps for the entry points
// that log in without running it (the headless match client).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "config/ILoadConfig.h"
#include "player/store/UserDataManager.h"
#include "startup/boot/GameStart.h"
#include "startup/sdk/SDKServices.h"

namespace app {

// Table texts as files "<folder>/<name>.txt" (the source tree's table folder).
class FolderConfigSource final : public config::ILoadConfig {
public:
    explicit FolderConfigSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<std::string> LoadConfig(std::string_view configName) override;

private:
    std::filesystem::path folder_;
};

// The store's one-time set-up once the tables are loaded. From then on it fills itself from
// every login reply and follows the server's change messages on its front-end.
void StartAccountStore(player::UserDataManager& store);

// One line on the filled account, for the console: uid, name, balances and heroes.
std::string DescribeAccount(const player::UserDataManager& store, const std::string& uid);

class ClientStartupHooks : public boot::StartupHooks {
public:
    // The process-wide store on the process-wide front-end.
    void UserDataManagerInit() override;
    // The channel SDK manager (SDKController); its services are filled by whoever owns the login
    // flow, which is made after start-up.
    void InitSDK() override;
    // The record upload's store and hooks, posting to the settings asset's address.
    void UploadRecordManagerInit() override;
    bool isInitSuccess() override;
    std::shared_ptr<sdk::SDKServices> sdkServices = std::make_shared<sdk::SDKServices>();
};

}  // namespace app
