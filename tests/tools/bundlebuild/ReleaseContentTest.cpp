// Release content: the developer screens' templates stay out of the bundles, and nothing shipped
// may lean on them.

#include <gtest/gtest.h>

#include <algorithm>

#include "ContentBuilder.h"
#include "common/TempFolder.h"
#include "common/TreePaths.h"

namespace contentbuild {
namespace {

// Sorted so that the result compares with a literal list whatever order the builder returns.
// Expected lists must therefore be in byte order too: "Dev.Deep" comes before "Device" because '.'
// sorts before 'i'.
std::vector<std::string> Built(const std::vector<BuiltBundle>& bundles) {
    std::vector<std::string> paths;
    for (const BuiltBundle& b : bundles) paths.push_back(b.dottedPath);
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ReleaseContent, LeavesTheDeveloperTemplatesOut) {
    testcommon::TempFolder src{"rel_src"};
    src.Write("Prefab/UI/Dev/UIEditorLogin.prefab", R"({"name": "UIEditorLogin"})");
    src.Write("Prefab/UI/Dev/Deep/Panel.prefab", R"({"name": "Panel"})");
    src.Write("Prefab/UI/Login/UILogin.prefab", R"({"name": "UILogin"})");
    // Device.prefab and DevConfig.txt only begin with "Dev" and lie outside the Dev folder, so
    // both builds must keep them; a prefix match without the separator would lose Device.
    src.Write("Prefab/UI/Device.prefab", R"({"name": "Device"})");
    src.Write("Config/DevConfig.txt", "ID\n");
    struct Case {
        const char* name;
        bool developer;
        std::vector<std::string> paths;
    };
    const std::vector<Case> cases = {
        {"developer build", true,
         {"Assets.Resources.Config.DevConfig.txt", "Assets.Resources.Prefab.UI.Dev.Deep.Panel.prefab",
          "Assets.Resources.Prefab.UI.Dev.UIEditorLogin.prefab", "Assets.Resources.Prefab.UI.Device.prefab",
          "Assets.Resources.Prefab.UI.Login.UILogin.prefab"}},
        {"release", false,
         {"Assets.Resources.Config.DevConfig.txt", "Assets.Resources.Prefab.UI.Device.prefab",
          "Assets.Resources.Prefab.UI.Login.UILogin.prefab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh output folder for each case, since bundles left by the developer build would be
        // counted in the release one.
        testcommon::TempFolder out{"rel_out"};
        EXPECT_EQ(Built(BuildContent(src.Path(), out.Path(), false, c.developer)), c.paths);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(out.Path() / "AssetBundles")) ++files;
        // For the release case that is 3 bundles + 1 = 4 entries, for the developer case 5 + 1 =
        // 6.
        EXPECT_EQ(files, c.paths.size() + 1) << "the bundles and the dependency file, nothing else";
    }
}

TEST(ReleaseContent, RefusesAShippedTemplateThatNamesADeveloperOne) {
    testcommon::TempFolder src{"rel_dep_src"};
    testcommon::TempFolder out{"rel_dep_out"};
    src.Write("Prefab/UI/Dev/UIRoom.prefab", R"({"name": "UIRoom"})");
    src.Write("Prefab/UI/Hud/Lobby.prefab", R"({"name": "Lobby", "open": "Assets.Resources.Prefab.UI.Dev.UIRoom.prefab"})");
    // Built as a developer build first, to show that the sources are sound and that the throw
    // below comes from the flag alone.
    EXPECT_EQ(BuildContent(src.Path(), out.Path(), false, true).size(), 2u) << "a developer build carries both";
    try {
        BuildContent(src.Path(), out.Path(), false, false);
        ADD_FAILURE() << "built";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Lobby.prefab"), std::string::npos) << e.what();
        // The message gives the dependency in lower case although the prefab spells it in mixed
        // case, so the search text must be lower case.
        EXPECT_NE(std::string(e.what()).find("assets.resources.prefab.ui.dev.uiroom.prefab"), std::string::npos) << e.what();
    }
}

// The game's own assets build as release content: no shipped template or scene names a developer one.
TEST(ReleaseContent, TheGamesAssetsBuildWithoutTheDeveloperTemplates) {
    testcommon::TempFolder out{"rel_game_out"};
    const std::vector<std::string> paths = Built(BuildContent(tree_paths::AssetsDir(), out.Path(), false, false));
    // With no bundles the loop below would check nothing and pass.
    EXPECT_FALSE(paths.empty());
    // Searching from position 0 makes rfind a prefix test: 0 means the path starts with the
    // folder. The closing dot keeps names like Device from matching.
    for (const std::string& p : paths) EXPECT_NE(p.rfind("Assets.Resources.Prefab.UI.Dev.", 0), 0u) << p;
}

}  // namespace
}  // namespace contentbuild
