#include "platform/engine/AssetStore.h"

#include <gtest/gtest.h>

#include "common/TempFolder.h"

namespace engine {
namespace {

TEST(AssetStore, DottedPathMapsToFoldersAndExtension) {
    const AssetStore store("/root");
    const std::pair<const char*, const char*> cases[] = {
        {"Assets.Resources.Config.Skill.txt", "/root/Assets/Resources/Config/Skill.txt"},
        {"Assets.Resources.Prefab.UI.Notification.Toast.prefab", "/root/Assets/Resources/Prefab/UI/Notification/Toast.prefab"},
        {"Login.scene", "/root/Login.scene"},
        {"Assets.Resources.Sprites_Diffuse Flash.mat", "/root/Assets/Resources/Sprites_Diffuse Flash.mat"},
    };
    for (const auto& [dotted, file] : cases) EXPECT_EQ(store.FileOf(dotted), file) << dotted;
}

TEST(AssetStore, MalformedPathsCannotLeaveTheRoot) {
    const AssetStore store("/root");
    for (const char* bad : {"", "txt", ".txt", "Assets.", "Assets..Config.txt", "Assets.Resources..txt",
                            "Assets/../../etc.passwd", "..\\x.txt", "Assets.Config.txt/"}) {
        EXPECT_THROW(store.FileOf(bad), AssetPathError) << bad;
    }
}

TEST(AssetStore, LoadsTextOfExistingAssetsOnly) {
    const testcommon::TempFolder dir("engine_test");
    dir.Write("Assets/Resources/Config/Skill.txt", "Id$Name\n1$Fire\n");
    const AssetStore store(dir.Path());
    EXPECT_TRUE(store.Exists("Assets.Resources.Config.Skill.txt"));
    EXPECT_EQ(store.LoadText("Assets.Resources.Config.Skill.txt"), "Id$Name\n1$Fire\n");
    const auto bytes = store.LoadBytes("Assets.Resources.Config.Skill.txt");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 15u);
    EXPECT_FALSE(store.Exists("Assets.Resources.Config.Buff.txt"));
    EXPECT_FALSE(store.LoadText("Assets.Resources.Config.Buff.txt"));
    dir.Write("Assets/Folder.txt/inner.txt", "x");
    EXPECT_FALSE(store.Exists("Assets.Folder.txt"));  // a folder is no asset
    EXPECT_FALSE(store.LoadText("Assets.Folder.txt"));
}

}  // namespace
}  // namespace engine
