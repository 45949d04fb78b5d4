/*
 * Checks how a dotted asset path becomes a file path under a root, which paths are refused, and
 * how file content is read back. The mapping cases use a root that is just a string, while the
 * loading cases write into a temporary folder first and then read through the store or through the
 * free read functions.
 */
#include "platform/engine/AssetStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
    // The last dot stays as the extension's; the dots before it become slashes, while spaces and
    // underscores pass unchanged.
    for (const auto& [dotted, file] : cases) EXPECT_EQ(store.FileOf(dotted), file) << dotted;
}

TEST(AssetStore, MalformedPathsCannotLeaveTheRoot) {
    const AssetStore store("/root");
    // Refused are the empty path, a path without an extension, an empty part before, between or
    // after dots, and a path that brings its own slash or backslash.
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
    // 8 bytes for the first line and 7 for the second, line ends included.
    EXPECT_EQ(bytes->size(), 15u);
    EXPECT_FALSE(store.Exists("Assets.Resources.Config.Buff.txt"));
    EXPECT_FALSE(store.LoadText("Assets.Resources.Config.Buff.txt"));
    dir.Write("Assets/Folder.txt/inner.txt", "x");
    EXPECT_FALSE(store.Exists("Assets.Folder.txt"));  // a folder is no asset
    EXPECT_FALSE(store.LoadText("Assets.Folder.txt"));
}

TEST(AssetStore, ReadsWholeFilesOfAnySizeByteForByte) {
    const testcommon::TempFolder dir("engine_read_test");
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{200003}}) {
        std::string bytes(size, '\0');
        // 131 is odd, so the pattern runs through all 256 byte values, zero and line ends
        // included, before it repeats.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 256);
        const std::string name = "f" + std::to_string(size) + ".bin";
        dir.Write(name, bytes);
        EXPECT_EQ(ReadWholeFile(dir.Path() / name), bytes) << size;
        const auto raw = ReadWholeFileBytes(dir.Path() / name);
        ASSERT_TRUE(raw) << size;
        // A char may be signed: byte 138 (index 1) would read as -118 without the cast.
        EXPECT_TRUE(std::equal(raw->begin(), raw->end(), bytes.begin(), bytes.end(),
                               [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
            << size;
    }
    EXPECT_FALSE(ReadWholeFileBytes(dir.Path() / "missing.bin"));
}

}  // namespace
}  // namespace engine
