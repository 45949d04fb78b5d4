// The developer screens and test components exist in a developer build only: the optimised
// client knows none of their classes, so no template or scene can make one.

#include <gtest/gtest.h>

#include <string>

#include "app/MatchClient.h"
#include "platform/engine/ComponentRegistry.h"

namespace app {
namespace {

TEST(ClientPanels, TheDeveloperScreensAreKnownOnlyToADeveloperBuild) {
    RegisterClientPanels();
    const auto& registry = engine::ComponentRegistry::Global();
    EXPECT_NE(registry.Find(std::string("UILogin")), nullptr);
    EXPECT_NE(registry.Find(std::string("EmailRegisterNotification")), nullptr);
    for (const char* name : {"UIEditorLogin", "UIMain", "TestPendulum"}) {
#ifdef GAME_DEV_BUILD
        EXPECT_NE(registry.Find(std::string(name)), nullptr) << name;
#else
        EXPECT_EQ(registry.Find(std::string(name)), nullptr) << name;
#endif
    }
}

}  // namespace
}  // namespace app
