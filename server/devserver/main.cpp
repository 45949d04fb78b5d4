// devserver: the stand-in for the realtime room server. Listens on loopback unless told
// otherwise; prints "listening on ADDRESS:PORT" once bound (port 0 picks a free one).
//
//   devserver [--address A] [--port N] [--app-id ID] [--step-ms N] [--content DIR] [--content-port N]

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/devserver/content/ContentServer.h"
#include "server/devserver/Clock.h"
#include "server/devserver/DefaultGameServerHook.h"
#include "server/devserver/DevServer.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

int Usage() {
  std::fprintf(stderr, "usage: devserver [--address A] [--port N] [--app-id ID] [--step-ms N] [--content DIR] [--content-port N]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  devserver::ServerSettings settings;
  std::string contentDir;
  int contentPort = 8080;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    try {
      if (arg == "--address") {
        settings.address = value;
      } else if (arg == "--port") {
        settings.port = static_cast<uint16_t>(std::stoi(value));
      } else if (arg == "--app-id") {
        settings.appId = value;
      } else if (arg == "--step-ms") {
        settings.defaultStepMs = std::stoi(value);
      } else if (arg == "--content") {
        contentDir = value;
      } else if (arg == "--content-port") {
        contentPort = std::stoi(value);
      } else {
        return Usage();
      }
    } catch (const std::exception&) {
      return Usage();
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  devserver::SystemClock clock;
  devserver::DefaultGameServerHook hook;
  devserver::DevServer server(settings, hook, clock);
  if (!server.Start()) return 1;
  devserver::ContentServer content;
  if (!contentDir.empty()) {
    if (!content.Start(contentDir, settings.address, contentPort)) return 1;
    std::printf("content on %s\n", content.BaseUrl().c_str());
  }
  std::printf("listening on %s:%u\n", settings.address.c_str(), static_cast<unsigned>(server.port()));
  std::fflush(stdout);
  // A short wait: the relay's ticks are due every few milliseconds.
  while (!g_stop) server.Service(1);
  server.Stop();
  return 0;
}
