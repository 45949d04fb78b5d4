#include "app/account/ClientStartupHooks.h"

#include "battle/match/records/RecordUploadStart.h"
#include "core/appstate/SystemStateManager.h"

#include "startup/sdk/SDKController.h"

#include <fstream>
#include <sstream>

#include "player/store/CardPackageEnergy.h"

namespace app {

std::optional<std::string> FolderConfigSource::LoadConfig(std::string_view configName) {
    // Table names are the registry's own, never outside input; still, only plain names.
    const std::string name(configName);
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) return std::nullopt;
    std::ifstream in(folder_ / (name + ".txt"), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void StartAccountStore(player::UserDataManager& store) {
  store.Init();
  player::CardPackageEnergy::Init();
}

std::string DescribeAccount(const player::UserDataManager& store, const std::string& uid) {
    const player::UserData& d = store.data();
    return "account " + uid + " name " + d.Nickname + " diamond " + std::to_string(d.diamond) + " star " +
           std::to_string(d.starNum) + " crystal " + std::to_string(d.crystal) + " heroes " +
           std::to_string(d.roleDataArray.size());
}

void ClientStartupHooks::UserDataManagerInit() { StartAccountStore(player::UserDataManager::Instance()); }

void ClientStartupHooks::UploadRecordManagerInit() {
    const auto& settings = boot::MyScriptableObject::Instance();
    match::StartRecordUploads(settings ? settings->recordUrl : std::string(), &core::SystemStateManager::Instance());
}

void ClientStartupHooks::InitSDK() { sdk::SDKController::InitSDK(sdkServices); }

bool ClientStartupHooks::isInitSuccess() {
    const auto& manager = sdk::SDKController::SDKManager();
    return manager && manager->isInitSuccess();
}

}  // namespace app
