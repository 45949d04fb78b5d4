// The game client, headless: for now it plays the demonstration match over the room server
// (see app/MatchClient.h for what it prints).

#include <cstdio>
#include <string>
#include <vector>

#include "app/ClientOptions.h"
#include "app/MatchClient.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ClientOptions options;
    std::string error;
    if (!app::ParseClientOptions(args, options, error)) {
        std::fprintf(stderr, "client: %s\n%s", error.c_str(), app::ClientUsage().c_str());
        return 2;
    }
    return app::MatchClient(options, stdout).Run();
}
