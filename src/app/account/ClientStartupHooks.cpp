/*
 * Runs the client's own steps of the start-up sequence, handing a step to a function from
 * ClientServices where the client owns that service and otherwise setting up the process-wide one.
 * Steps with nothing to fall back on do nothing when their entry is empty. Display settings travel
 * from the account store through the hooks of FillDisplayHooks into display_, so the hooks go in
 * before the store's Init. Sounds take a similar path: AudioClipManager gets ReadSoundTemplate
 * first and is initialised after it.
 */
#include "app/account/ClientStartupHooks.h"

#include <fstream>
#include <sstream>

#include "startup/resources/GameResourceManager.h"
#include "battle/ai/BaseAIController.h"
#include "battle/level/SerializeData.h"
#include "battle/match/PropertyLimitManager.h"
#include "battle/match/records/RecordUploadStart.h"
#include "core/appstate/SystemStateManager.h"
#include "core/audio/AudioClipManager.h"
#include "core/debug/fpsClass.h"
#include "core/text/FilterSensitiveWords.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "core/utils/UtilsHooks.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/audio/RecordingSoundPlayer.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/ui/Canvas.h"
#include "player/store/CardPackageEnergy.h"
#include "sim/lockstep/TandemConfig.h"
#include "sim/lockstep/TandemManager.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/sdk/SDKController.h"
#include "ui/common/Notifications.h"
#include "ui/common/Popups.h"

namespace app {

std::optional<std::string> FolderConfigSource::LoadConfig(std::string_view configName) {
    // Table names are the registry's own, never outside input; still, only plain names.
    const std::string name(configName);
    // Refusing slashes, backslashes and dots keeps the file directly inside folder_: "CardConfig"
    // opens folder_/CardConfig.txt, while "../x" gives nullopt.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) return std::nullopt;
    std::ifstream in(folder_ / (name + ".txt"), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file yields an empty string; nullopt is kept for a refused name or a file that did
    // not open.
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

namespace {
// Calling an empty std::function throws std::bad_function_call, so the test is what turns an unset
// step into a no-op.
void RunIfSet(const std::function<void()>& step) {
    if (step) step();
}
}  // namespace

// At 1920x1080 the test compares 3840 with 3240 and returns, unless the device is a pad; at
// 1024x768 it compares 2048 with 2304 and goes on to the scaler.
void ClientStartupHooks::FitScreen(engine::GameObject& masterCanvas) {
    const int w = services_.screenWidth;
    // A height of zero or less becomes 1, so a width of 2 or more then counts as wide and the
    // canvas is left alone on anything but a pad.
    const int h = services_.screenHeight > 0 ? services_.screenHeight : 1;
    // width / height <= 1.5, in whole numbers.
    if (2 * w > 3 * h && !core::Utils::IsPad()) return;
    engine::Logger::Info(core::UtilsHooks::DeviceModel ? core::UtilsHooks::DeviceModel() : std::string("desktop"));
    // Zero puts the whole weight of the match on the width; a canvas without a scaler stays as it
    // is.
    if (auto* scaler = masterCanvas.GetComponent<engine::CanvasScaler>()) scaler->matchWidthOrHeight = 0.0f;
}

void ClientStartupHooks::InputManagerInit() { RunIfSet(services_.input); }

void ClientStartupHooks::NetSystemManagerInit() { RunIfSet(services_.netSystem); }

namespace {

// Looks the path up in lower case. The cast to unsigned char is needed because std::tolower is
// undefined for negative char values, which bytes outside ASCII can be.
bool HasBundle(BundleWorks::AssetBundleManager& bundles, std::string_view path) {
    std::string lower(path);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return bundles.GetAssetBundleFullName(lower) != nullptr;
}

// The sound templates of the content: a SerializeData whose entries map each sound name to the
// asset path of its WAV clip.
std::optional<std::vector<core::AudioClipManager::ClipEntry>> ReadSoundTemplate(std::string_view path) {
    // nullopt means there was no template to read: no bundle manager, no bundle for the path, or
    // an asset without a root. A root that lacks SerializeData gives an empty list instead.
    BundleWorks::AssetBundleManager* bundles = BundleWorks::AssetBundleManager::Instance();
    if (bundles == nullptr || !HasBundle(*bundles, path)) return std::nullopt;
    // The result is dropped; the call is made for its effect on the registry, ahead of the load
    // whose root is asked for this component.
    engine::ComponentRegistry::Global().TypeOf<battle::level::SerializeData>();
    const engine::AssetPtr asset = bundles->LoadSync(path, BundleWorks::UnloadChoice::UnloadImmediately);
    auto* t = dynamic_cast<engine::TemplateAsset*>(asset.get());
    if (t == nullptr || t->Root() == nullptr) return std::nullopt;
    std::vector<core::AudioClipManager::ClipEntry> entries;
    const auto* data = t->Root()->GetComponent<battle::level::SerializeData>();
    if (data == nullptr) return entries;
    for (const battle::level::SerializeEntry& e : data->entries) {
        // The clip starts out null and the entry is added whatever happens below, so a sound whose
        // clip is missing or unreadable keeps its name in the list.
        core::AudioClipManager::ClipEntry entry{e.key, nullptr};
        if (!e.value || !HasBundle(*bundles, *e.value)) {
            engine::Logger::Error(std::string(path) + ": the sound " + e.key + " names no clip of the content");
        } else {
            const engine::AssetPtr clip = bundles->LoadSync(*e.value, BundleWorks::UnloadChoice::UnloadImmediately);
            if (const auto* wav = dynamic_cast<const engine::TextAsset*>(clip.get())) {
                try {
                    // The clip gets a shared string of its own holding the WAV bytes. An exception
                    // here is logged and costs this one sound, not the rest of the template.
                    entry.clip = audio::LoadWavClip(std::make_shared<const std::string>(wav->Text()), e.key, *e.value);
                } catch (const std::exception& err) {
                    engine::Logger::Error(err.what());
                }
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

void ClientStartupHooks::AudioClipManagerInit() {
    // The recording player and the template reader both go in before Init, so anything Init does
    // with sound already finds them.
    if (!services_.playsSound) audio::SoundPlayer::SetShared(std::make_unique<audio::RecordingSoundPlayer>());
    core::AudioClipManager::SetTemplateReader(&ReadSoundTemplate);
    core::AudioClipManager::Init();
}

void ClientStartupHooks::AddFpsClass() {
    if (!services_.world) return;
    engine::GameObject* ui = services_.world->Find("UIManager");
    if (!ui) {
        // Made only when Find came back empty, so an existing UIManager is reused. The new object
        // is kept across loads, or the counter would go away with the scene it was made in.
        ui = &services_.world->CreateObject("UIManager");
        services_.world->KeepAcrossLoads(*ui);
    }
    if (!ui->GetComponent<core::fpsClass>()) ui->AddComponent<core::fpsClass>();
}

void ClientStartupHooks::UserDataManagerInit() {
    // The owner's step replaces everything below, including FillDisplayHooks; an owner that wants
    // display() to follow its own store has to call that itself.
    if (services_.userData) {
        services_.userData();
        return;
    }
    player::UserDataManager& store = player::UserDataManager::Instance();
    // Init applies the stored settings through these hooks, so filling them afterwards would leave
    // display_ at its defaults.
    FillDisplayHooks(store.services());
    store.Init();
}

void ClientStartupHooks::FillDisplayHooks(player::UserDataServices& services) {
    // Each of the four hooks captures this, so the ClientStartupHooks object must stay alive for
    // as long as the store can call them.
    services.setTargetFrameRate = [this](int fps) { display_.framesPerSecond = fps; };
    services.showFps = [this](bool shown) {
        display_.showFps = shown;
        // No counter exists when AddFpsClass had no world to put it in; the choice is then only
        // remembered in display_.
        if (core::fpsClass* counter = core::fpsClass::Instance()) counter->GetGameObject().SetActive(shown);
    };
    services.applyResolutionLevel = [this](int level) {
        display_.resolutionLevel = level;
        // The listener gets the whole settings struct, but only a resolution change calls it; a
        // new frame rate has to be read from display().
        if (onDisplayChange) onDisplayChange(display_);
    };
    services.applyEffectNumLimits = [this](const std::array<int, 3>& limits) {
        display_.effectLimits = limits;
        // The resource manager's live-object caps follow the stored level.
        using resources::GameObjectType;
        // The array order is fixed: the default {20, 20, 15} would cap Effect at 20, UIFlyNum at
        // 20 and SelfEffect at 15.
        resources::GameResourceManager::SetGameObjectTypeMaxNum(GameObjectType::Effect, limits[0]);
        resources::GameResourceManager::SetGameObjectTypeMaxNum(GameObjectType::UIFlyNum, limits[1]);
        resources::GameResourceManager::SetGameObjectTypeMaxNum(GameObjectType::SelfEffect, limits[2]);
    };
}

void ClientStartupHooks::RoomCustomDataManagerInit() { RunIfSet(services_.roomCustomData); }

void ClientStartupHooks::LogManagerInit() { RunIfSet(services_.log); }

void ClientStartupHooks::FilterSensitiveWordsInit() { core::FilterSensitiveWords::Init(); }

void ClientStartupHooks::UtilsInit() {
    // UserDataManagerInit runs just the store's Init, so the energy lists that StartAccountStore
    // sets up along with it are filled here.
    player::CardPackageEnergy::Init();
    // The tables' texts (card combos, modes, ...) are read through the localization sources,
    // which the start-up registered before this step; unconnected they draw their raw keys.
    core::Utils::ConnectConfigTranslation();
}

void ClientStartupHooks::PropertyLimitManagerInit() { match::PropertyLimitManager::Init(); }

void ApplyGameLogicSettings() {
    // The engine's float physics is the local prediction's only (it never meets layer 10 of the
    // lockstep); the lockstep's settings carry the rule.
    if (!sim::TandemManager::ActiveConfig) sim::TandemManager::ActiveConfig = std::make_shared<sim::TandemConfig>();
    // An existing config is changed in place, so its other settings survive; a new one is made
    // only when none is active.
    sim::TandemManager::ActiveConfig->SetIgnoreLayerCollision(10, 10, true);
    // The interval is assigned from its two parts and not added to, so applying the settings again
    // does not make it grow.
    battle::ai::BaseAIController::AITickDeltaTime =
        sim::TandemManager::DeltaTime() + battle::ai::BaseAIController::RunAIDeltaTime;
}

void ClientStartupHooks::GameLogicInit() { ApplyGameLogicSettings(); }

void ClientStartupHooks::UploadRecordManagerInit() {
    if (services_.uploadRecord) {
        services_.uploadRecord();
        return;
    }
    // Without a settings asset the uploads are started with an empty address.
    const auto& settings = boot::MyScriptableObject::Instance();
    match::StartRecordUploads(settings ? settings->recordUrl : std::string(), &core::SystemStateManager::Instance());
}

void ClientStartupHooks::ResendCountManagerInit() { RunIfSet(services_.resendCount); }

void ClientStartupHooks::InitSDK() { sdk::SDKController::InitSDK(sdkServices); }

bool ClientStartupHooks::isInitSuccess() {
    const auto& manager = sdk::SDKController::SDKManager();
    // Also false while there is no SDK manager yet, so a caller can ask before InitSDK has run.
    return manager && manager->isInitSuccess();
}

void ClientStartupHooks::ShowWarningNotification(const std::string& title, const std::string& message) {
    // The warning popup once the bundles can give its template; before that (or without a UI)
    // the notice goes to the log.
    try {
        // Registration sits inside the try as well, so a failure there or in showing the popup
        // ends in the same log line, with the title and message kept.
        ui::RegisterCommonPopups();
        ui::Popups::ShowWarningNotification(title, message);
    } catch (const std::exception& e) {
        engine::Logger::Error(title + ": " + message + " (no warning popup: " + e.what() + ")");
    }
}

}  // namespace app
