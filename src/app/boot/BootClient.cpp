/*
 * Boots the client to its login scene with a console in place of the boot screen. RunBootClient
 * settles the folders and makes the clock, world, preferences and hooks; BootInWorld then
 * configures the Driver and runs frames until login, a stop or the deadline. StartUpInWorld leaves
 * the Driver out and runs GameStart in a single frame. Both register the UI components, make the
 * UI root and set the hooks before adding the component that starts the work.
 */
#include "app/boot/BootClient.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "app/account/ClientStartupHooks.h"
#include "core/appstate/SceneLoaderEvents.h"
#include "core/treepaths/TreePaths.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/World.h"
#include "startup/boot/Driver.h"
#include "startup/boot/GameStart.h"
#include "ui/framework/UIRoot.h"
#include "startup/boot/SceneLoader.h"
#include "ui/framework/Registration.h"
#include "startup/boot/UIGameEvent.h"
#include "startup/bundles/AssetBundleManager.h"

namespace app {

namespace {

// Answers the boot's view calls with text lines; calls that only show, hide or remove a widget
// have nothing to do here.
class ConsoleView final : public boot::IBootView {
public:
    explicit ConsoleView(std::FILE* out) : out_(out) {}
    void SetStatus(const std::string& text) override { std::fprintf(out_, "status: %s\n", text.c_str()); }
    void HideStatus() override {}
    void ShowSlider(bool) override {}
    void SetProgress(float, const std::string& percent) override {
        // Progress can be reported again at the same percentage, so a line is printed only when
        // the text differs from the last one.
        if (percent != last_) std::fprintf(out_, "progress: %s\n", percent.c_str());
        last_ = percent;
    }
    void SetBytes(const std::string&) override {}
    void ShowConfirm(const std::string& title, const std::string& text, const std::string&, std::function<void()> ok) override {
        std::fprintf(out_, "%s: %s (confirmed)\n", title.c_str(), text.c_str());
        // Confirms at once, inside the ShowConfirm call, since nobody is there to press a button;
        // the caller's code runs on before this returns.
        ok();
    }
    void HideConfirm() override {}
    void DestroyDownloadPanel() override {}

private:
    std::FILE* out_;
    std::string last_;
};

}  // namespace

std::string BootUsage() {
    return "usage: client boot --cdn URL --content-key FILE [--data DIR] [--package DIR] [--timeout S]\n";
}

bool ParseBootOptions(const std::vector<std::string>& args, BootOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Tested before the value check because it takes no value; it also returns before --cdn is
        // demanded.
        if (a == "--help") {
            options.help = true;
            return true;
        }
        if (i + 1 >= args.size()) {
            error = "missing value after " + a;
            return false;
        }
        // Advances past the value, so the loop's own increment lands on the next option.
        const std::string& v = args[++i];
        if (a == "--cdn") {
            options.cdnUrl = v;
        } else if (a == "--content-key") {
            std::ifstream in(v);
            // Reads the first whitespace-separated word, so a trailing newline is not part of the
            // key; an empty file fails like a missing one.
            if (!(in >> options.contentPublicKey)) {
                error = "cannot read the content key " + v;
                return false;
            }
        } else if (a == "--data") {
            options.dataDir = v;
        } else if (a == "--package") {
            options.packageDir = v;
        } else if (a == "--timeout") {
            try {
                // std::stoi throws both for text that does not start with a number and for one too
                // large for int; both become the same error.
                options.timeoutSeconds = std::stoi(v);
            } catch (const std::exception&) {
                error = "bad --timeout " + v;
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Checked after the loop, so the options may come in any order.
    if (options.cdnUrl.empty()) {
        error = "--cdn is required";
        return false;
    }
    return true;
}

int RunBootClient(const BootOptions& given, std::FILE* out) {
    BootOptions options = given;
    if (options.packageDir.empty()) {
        const core::TreeLookup found = core::RunningContentDir();
        if (!found) {
            std::fprintf(stderr, "client: cannot find the content package (give --package DIR): %s\n", found.error.c_str());
            return 1;
        }
        options.packageDir = found.dir;
    }
    // Comes before the preferences, whose file lives in this folder; a folder that already exists
    // is no error.
    std::filesystem::create_directories(options.dataDir);
    // Declared ahead of the world built on it, so it is destroyed after the world.
    engine::WallClock clock;
    engine::World world(clock);
    engine::Preferences prefs(options.dataDir / "prefs.txt");
    ClientServices services;
    services.world = &world;
    return BootInWorld(world, prefs, options, out, std::make_shared<ClientStartupHooks>(std::move(services)));
}

int StartUpInWorld(engine::World& world, std::shared_ptr<boot::StartupHooks> hooks) {
    bool handedOver = false;
    // The sequence counts as finished only when it broadcasts the request for the Login scene;
    // without that event the result is 1.
    const auto listener = boot::UIGameEvent::Broadcast().Connect([&handedOver](const std::string& event) {
        if (event == "LoadSceneAsync_Name_Login") handedOver = true;
    });
    // The start-up's templates (the loading screen) carry UI components.
    ui::RegisterUIComponents();
    // The popup package's master canvas, which the start-up puts its loading bar under and fits
    // to the screen.
    ui::UIRoot::Get();
    boot::GameStart::SetHooks(std::move(hooks));
    world.CreateObject("GameStart").AddComponent<boot::GameStart>();
    // One frame has to carry the sequence to the hand-over, as no further frame is run here.
    world.RunFrame();
    // The listener writes to a local variable, so it must be gone before this function returns.
    boot::UIGameEvent::Broadcast().Disconnect(listener);
    return handedOver ? 0 : 1;
}

int BootInWorld(engine::World& world, engine::Preferences& prefs, const BootOptions& options, std::FILE* out,
                std::shared_ptr<boot::StartupHooks> hooks) {
    engine::GameObject& managers = world.CreateObject("Managers");
    // Loading the Login scene would otherwise take the bundle manager and the loader with it, and
    // the loop below still reads the loader.
    world.KeepAcrossLoads(managers);
    managers.AddComponent<BundleWorks::AssetBundleManager>();
    auto& loader = managers.AddComponent<boot::SceneLoader>();

    boot::BootSettings s;
    s.appVersion = options.appVersion;
    s.cdnUrl = options.cdnUrl;
    s.pluginsVersion = options.pluginsVersion;
    // An empty language leaves the default of BootSettings in place.
    if (!options.language.empty()) s.language = options.language;
    s.contentPublicKey = options.contentPublicKey;
    s.persistentDataPath = options.dataDir;
    s.streamingAssetsPath = options.packageDir;
    s.preferences = &prefs;
    // The settings and the view must be in place before the Driver component is added below.
    boot::Driver::Configure(s, std::make_shared<ConsoleView>(out));
    ui::RegisterUIComponents();
    ui::UIRoot::Get();
    boot::GameStart::SetHooks(std::move(hooks));
    auto& driver = world.CreateObject("Driver").AddComponent<boot::Driver>();

    // The steady clock ignores changes to the system time. A timeout of 0 leaves the loop before
    // its first frame and reports a time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        world.RunFrame();
        // Reached once the loader has finished the load: its bar, over every screen, hidden again.
        if (world.ActiveScene().Name() == "Login" && !loader.isActive) {
            std::fprintf(out, "login scene reached, content %s\n", BundleWorks::AssetBundleManager::version.ToString().c_str());
            return 0;
        }
        // Looked at after the login test, so a frame that meets both conditions counts as success.
        if (driver.stage() == boot::Driver::Stage::Stopped) {
            std::fprintf(out, "boot stopped\n");
            return 1;
        }
        // The pause keeps the loop from occupying a core; it limits the boot to about 200 frames a
        // second.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::fprintf(out, "boot timed out\n");
    return 1;
}

}  // namespace app
