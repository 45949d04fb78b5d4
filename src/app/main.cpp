// The game client: plays a run over the room server (see app/MatchClient.h
// for what it prints), headless unless --window; --screenshot writes the last frame to PNG,
// --screens a picture of each screen the run passes.
// "client --replay FILE" plays a recorded match again and checks it (app/ReplayRunner.h).
// "client boot ..." runs the first scene against a content server up to the login scene
// (app/boot/BootClient.h).

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/view/BattleView.h"
#include "app/ClientOptions.h"
#include "app/ClientPanels.h"
#include "app/MatchClient.h"
#include "app/ReplayRunner.h"
#include "app/boot/BootClient.h"
#include "platform/log/TimeScale.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Every panel is known before any screen, popup or template names one.
    app::RegisterClientPanels();
    if (!args.empty() && args.front() == "boot") {
        app::BootOptions boot;
        std::string bootError;
        if (!app::ParseBootOptions({args.begin() + 1, args.end()}, boot, bootError)) {
            std::fprintf(stderr, "client: %s\n%s", bootError.c_str(), app::BootUsage().c_str());
            return 2;
        }
        if (boot.help) {
            std::fputs(app::BootUsage().c_str(), stdout);
            return 0;
        }
        return app::RunBootClient(boot, stdout);
    }
    app::ClientOptions options;
    std::string error;
    if (!app::ParseClientOptions(args, options, error)) {
        std::fprintf(stderr, "client: %s\n%s", error.c_str(), app::ClientUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::ClientUsage().c_str(), stdout);
        return 0;
    }
    engine::TimeScale::Set(options.timeScale);
    if (!options.replay.empty()) return app::RunReplayFile(options.replay, stdout, stderr, options.tablesDir);
    std::unique_ptr<app::BattleView> view;
    if (options.window || !options.screenshot.empty() || !options.screensDir.empty()) {
        try {
            view = std::make_unique<app::BattleView>(options);
        } catch (const std::runtime_error& e) {
            std::fprintf(stderr, "client: %s\n", e.what());
            return app::MatchClient::kExitFailed;
        }
    }
    int code = app::MatchClient(options, stdout, view.get()).Run();
    // A person's script that failed a step fails the run, however the match itself went.
    if (view && view->ScriptFailed() && code == 0) code = app::MatchClient::kExitFailed;
    return code;
}
