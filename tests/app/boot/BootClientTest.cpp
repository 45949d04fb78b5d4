// The client's first scene with the demo content: signed version file from the content server,
// every table, template and the login scene from the built bundles.
#include "app/boot/BootClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "ContentSign.h"
#include "platform/engine/Logger.h"
#include "common/TempFolder.h"
#include "server/devserver/content/ContentServer.h"
#include "startup/boot/VersionFile.h"
#include "startup/bundles/AssetBundleManager.h"

namespace app {
namespace {

std::string RunCaptured(const BootOptions& options, int& rc) {
    std::FILE* out = std::tmpfile();
    rc = RunBootClient(options, out);
    std::rewind(out);
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) text += buf;
    std::fclose(out);
    return text;
}

TEST(BootClientTest, DemoContentReachesTheLoginScene) {
    engine::Logger::SetConsoleOutput(false);
    testcommon::TempFolder srv("bootclient_srv");
    testcommon::TempFolder data("bootclient_data");
    srv.Write("Android/Version.txt", "3.16.0\n");
    const auto [pub, secret] = boot::NewSigningKeyPair();
    contentsign::SignPlatformFolder(srv.Path() / "Android", secret);
    devserver::ContentServer server;
    ASSERT_TRUE(server.Start(srv.Path()));

    BootOptions options;
    options.cdnUrl = server.BaseUrl() + "/cdn.txt";
    options.contentPublicKey = pub;
    options.dataDir = data.Path();
    options.packageDir = GAME_CONTENT_DIR;
    options.timeoutSeconds = 20;
    int rc = -1;
    const std::string out = RunCaptured(options, rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("login scene reached, content 3.16.0"), std::string::npos) << out;
    BundleWorks::AssetBundleManager::version = {3, 1, 0};

    // The same client with another key refuses the file.
    options.contentPublicKey = boot::NewSigningKeyPair().first;
    EXPECT_NE(RunCaptured(options, rc).find("boot stopped"), std::string::npos);
    EXPECT_EQ(rc, 1);
}

}  // namespace
}  // namespace app
