#include "startup/bundles/AssetBundleManager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ContentBuilder.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "core/singletons/TestWorld.h"

namespace BundleWorks {
namespace {

namespace fs = std::filesystem;

constexpr const char* kShared = "Assets.Resources.Prefab.Shared.prefab";
constexpr const char* kHero = "Assets.Resources.Prefab.Hero.prefab";
constexpr const char* kTable = "Assets.Resources.Config.Sample.txt";

// Content: a hero template that names a shared template, a table, and a scene that uses the hero.
class AssetBundleManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        src_.Write("Prefab/Shared.prefab", R"({"name": "Shared"})");
        src_.Write("Prefab/Hero.prefab", R"({"name": "Hero", "children": [{"name": "Assets.Resources.Prefab.Shared.prefab"}]})");
        src_.Write("Config/Sample.txt", "id\tname\n1\tone\n");
        src_.Write("Scenes/Arena.scene", R"({"objects": [{"name": "Assets.Resources.Prefab.Hero.prefab"}]})");
        contentbuild::BuildContent(src_.Path(), pkg_.Path(), false);
        Start();
    }
    void TearDown() override { AssetBundleManager::version = {3, 1, 0}; }

    void Start() {
        engine::GameObject& holder = world.World().CreateObject("AssetBundleManager");
        world.World().KeepAcrossLoads(holder);
        manager = &holder.AddComponent<AssetBundleManager>();
        manager->SetPathResolver(AssetBundlePathResolver(data_.Path(), pkg_.Path()));
        bool ready = false;
        manager->Init([&] { ready = true; });
        world.Frame();
        world.Frame();
        ASSERT_TRUE(ready);
        ASSERT_NE(manager->depInfoReader(), nullptr);
    }
    bool IsOpen(const char* path) { return manager->GetBundleInfo(path) != nullptr; }

    testcommon::TempFolder src_{"bundle_src"};
    testcommon::TempFolder pkg_{"bundle_pkg"};
    testcommon::TempFolder data_{"bundle_data"};
    core::test::TestWorld world;
    AssetBundleManager* manager = nullptr;
};

TEST_F(AssetBundleManagerTest, SceneChangeCacheServesRepeatedLoadsWithoutOpeningFiles) {
    engine::AssetPtr first = manager->LoadSync(kShared, UnloadChoice::UnloadWhenSceneChange);
    ASSERT_NE(first, nullptr);
    const int opened = manager->FilesOpened();
    EXPECT_EQ(manager->LoadSync(kShared, UnloadChoice::UnloadWhenSceneChange), first);
    EXPECT_EQ(manager->FilesOpened(), opened);

    manager->BeforeSceneLoad();  // the cache goes with the scene
    world.Frame();
    manager->LoadSync(kShared, UnloadChoice::UnloadWhenSceneChange);
    EXPECT_EQ(manager->FilesOpened(), opened + 1);
}

TEST_F(AssetBundleManagerTest, DependencyStaysOpenWhileItsDependentIsOpen) {
    engine::AssetPtr hero = manager->LoadSync(kHero, UnloadChoice::DoNotThing);
    ASSERT_TRUE(IsOpen(kShared));
    EXPECT_EQ(manager->GetBundleInfo(kShared)->refCount, 1);
    EXPECT_EQ(manager->GetBundleInfo(kShared)->depChildren, std::vector<std::string>{BundleFileName(kHero, false)});

    manager->LoadSync(kShared, UnloadChoice::UnloadImmediately);
    world.Frame();  // the unload set: Shared has a count above 0 and stays
    EXPECT_TRUE(IsOpen(kShared));

    manager->RemoveBundle(kHero);
    EXPECT_EQ(manager->GetBundleInfo(kShared)->refCount, 0);
    world.Frame();
    manager->UnloadUnuseAssets();
    EXPECT_FALSE(IsOpen(kShared));
    EXPECT_NE(hero, nullptr);  // a closed bundle leaves its loaded asset alive
}

// A dependency removed by name while its dependent is open leaves the dependent's list: closing
// the dependent later (the manager's end, at the client's exit) touches no closed bundle. (A level
// scene's bundle depends on the scene it names next; a run of the last level alone reads that one
// by name, which removes it, while the level before is still open.)
TEST_F(AssetBundleManagerTest, ADependencyRemovedByNameLeavesItsDependentsList) {
    manager->LoadSync(kHero, UnloadChoice::DoNotThing);
    ASSERT_TRUE(IsOpen(kShared));
    manager->RemoveBundle(kShared);
    EXPECT_FALSE(IsOpen(kShared));
    ASSERT_TRUE(IsOpen(kHero));
    EXPECT_TRUE(manager->GetBundleInfo(kHero)->deps.empty());
    // The world's end closes the hero through the manager's own end.
}

TEST_F(AssetBundleManagerTest, NeverUnloadKeepsEveryBundleBelow) {
    manager->LoadSync(kHero, UnloadChoice::NeverUnLoad);
    world.Frame();
    world.Frame();
    manager->UnloadUnuseAssets(true);
    EXPECT_TRUE(IsOpen(kShared));
    EXPECT_FALSE(IsOpen(kHero));  // in the unload set with count 0; its asset is kept by the manager
    const int opened = manager->FilesOpened();
    manager->LoadSync(kHero, 7);  // outside 0..5: as NeverUnLoad, served from the dictionary
    EXPECT_EQ(manager->FilesOpened(), opened);
}

TEST_F(AssetBundleManagerTest, AsyncReadsGoByPriorityThenCreationOrder) {
    src_.Write("Config/A.txt", "a");
    src_.Write("Config/B.txt", "b");
    contentbuild::BuildContent(src_.Path(), pkg_.Path(), false);
    manager->Init(std::vector<std::uint8_t>(), nullptr);  // keep the reader; rebuild below
    std::ifstream dep(pkg_.Path() / "AssetBundles" / std::string(kDependFileName), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(dep)), std::istreambuf_iterator<char>());
    manager->Init(bytes, nullptr);

    std::vector<std::string> order;
    manager->onProgress = [&](const AssetBundleLoadProgress& p) { order.push_back(p.loader->bundleName); };
    std::vector<std::string> got;
    manager->Load("Assets.Resources.Config.A.txt", UnloadChoice::UnloadImmediately, 0, [&](engine::AssetPtr a) {
        got.push_back(static_cast<engine::TextAsset&>(*a).Text());
    });
    manager->Load("Assets.Resources.Config.B.txt", UnloadChoice::UnloadImmediately, 5, [&](engine::AssetPtr a) {
        got.push_back(static_cast<engine::TextAsset&>(*a).Text());
    });
    manager->Load(kTable, UnloadChoice::UnloadImmediately, 5, [&](engine::AssetPtr a) { got.push_back(a ? "table" : "null"); });
    EXPECT_TRUE(manager->isCurrentLoading());
    for (int i = 0; i < 4; ++i) world.Frame();
    EXPECT_FALSE(manager->isCurrentLoading());
    EXPECT_EQ(got, (std::vector<std::string>{"b", "table", "a"}));
    EXPECT_EQ(order, (std::vector<std::string>{BundleFileName("Assets.Resources.Config.B.txt", false),
                                               BundleFileName(kTable, false),
                                               BundleFileName("Assets.Resources.Config.A.txt", false)}));
}

TEST_F(AssetBundleManagerTest, UpdatedCopyWinsAndTamperedCopyIsRefused) {
    fs::create_directories(data_.Path() / "AssetBundles");
    const std::string name = BundleFileName(kTable, false);
    fs::copy_file(pkg_.Path() / "AssetBundles" / name, data_.Path() / "AssetBundles" / name);
    {
        std::fstream f(data_.Path() / "AssetBundles" / name, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-1, std::ios::end);
        f.put('X');
    }
    testcommon::LogCapture log;
    EXPECT_EQ(manager->LoadSync(kTable, UnloadChoice::UnloadImmediately), nullptr);
    bool refused = false;
    for (const auto& [type, text] : log.Entries()) refused |= text == "Cant load AB : " + name;
    EXPECT_TRUE(refused);
}

TEST_F(AssetBundleManagerTest, UnknownPathFailsWithNotImplemented) {
    testcommon::LogCapture log;
    EXPECT_THROW(manager->LoadSync("Assets.Resources.Nope.txt", UnloadChoice::UnloadImmediately), NotImplementedError);
    EXPECT_EQ(log.Entries().front().second, "Assets.Resources.Nope.txt找不到");
}

TEST_F(AssetBundleManagerTest, SceneLoadsFromItsBundleAndKeepsItsTemplatesUntilTheNextChange) {
    manager->LoadSync("Arena", UnloadChoice::Scene);
    ASSERT_TRUE(IsOpen("Arena"));
    manager->BeforeSceneLoad();  // same frame as its load: the scene bundle survives the sweep
    EXPECT_TRUE(IsOpen("Arena"));
    engine::Scene& scene = world.World().LoadScene("Arena");
    EXPECT_EQ(scene.Root(0).Name(), kHero);
    manager->AfterSceneLoad();
    EXPECT_FALSE(IsOpen("Arena"));
    const int opened = manager->FilesOpened();
    EXPECT_NE(manager->LoadSync(kHero, UnloadChoice::UnloadImmediately), nullptr);
    EXPECT_EQ(manager->FilesOpened(), opened);  // from the scene-change dictionary
}

TEST_F(AssetBundleManagerTest, TestVersionNamesFilesByThePlainPath) {
    AssetBundleManager::version = {1, 0, 0};
    manager->Init(nullptr);
    EXPECT_TRUE(manager->isTestVersion());
    // "assets.resources.config.sample.txt.ab" is no full name: the short name finds the record,
    // which opens under its own full name, so the path's own key stays free.
    EXPECT_NE(manager->LoadSync(kTable, UnloadChoice::DoNotThing), nullptr);
    EXPECT_EQ(manager->GetBundleInfo(kTable), nullptr);
    EXPECT_EQ(manager->loadedAssetBundles().count(BundleFileName(kTable, false)), 1u);
}

}  // namespace
}  // namespace BundleWorks

namespace BundleWorks {
namespace {

TEST_F(AssetBundleManagerTest, SweepWaitsForAnAsyncBatchUnlessForced) {
    manager->LoadSync(kShared, UnloadChoice::DoNotThing);
    world.Frame();
    world.Frame();
    manager->Load(kTable, UnloadChoice::DoNotThing, nullptr);  // a batch is running from now on
    manager->UnloadUnuseAssets(false);
    EXPECT_TRUE(IsOpen(kShared));
    manager->UnloadUnuseAssets(true);
    EXPECT_FALSE(IsOpen(kShared));
}

TEST_F(AssetBundleManagerTest, RawFilesComeFromTheWritableFolderFirst) {
    const char* patch = "Assets.Resources.HotPatch.bytes";
    testcommon::LogCapture log;
    EXPECT_FALSE(manager->LoadFileSync(patch));
    EXPECT_NE(log.Entries().back().second.find("Assets.Resources.HotPatch.bytes 找不到"), std::string::npos);
    data_.Write("AssetBundles/" + BundleFileName(patch, false), "patch!");
    EXPECT_EQ(manager->LoadFileSync2(patch), "patch!");  // no bytes skipped
}

TEST(AssetBundleManagerInitTest, MissingDependencyFileIsReportedAndTheCallbackStillRuns) {
    core::test::TestWorld world;
    testcommon::TempFolder empty("bundle_empty");
    testcommon::LogCapture log;
    engine::GameObject& holder = world.World().CreateObject("AssetBundleManager");
    auto& manager = holder.AddComponent<AssetBundleManager>();
    manager.SetPathResolver(AssetBundlePathResolver(empty.Path(), empty.Path()));
    int called = 0;
    manager.Init([&] { ++called; });
    world.Frame();
    world.Frame();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(manager.depInfoReader(), nullptr);
    const std::string expected = (empty.Path() / "AssetBundles" / std::string(kDependFileName)).string() + " not exist!";
    bool logged = false;
    for (const auto& [type, text] : log.Entries()) logged |= type == engine::LogType::Error && text == expected;
    EXPECT_TRUE(logged);
    // Without dependency information every load is a miss.
    EXPECT_THROW(manager.LoadSync(kTable, UnloadChoice::UnloadImmediately), NotImplementedError);
}

}  // namespace
}  // namespace BundleWorks

namespace BundleWorks {
namespace {

TEST_F(AssetBundleManagerTest, AsyncLoadOpensDependenciesFirstAndSharesThem) {
    std::vector<std::string> order;
    manager->onProgress = [&](const AssetBundleLoadProgress& p) { order.push_back(p.loader->bundleName); };
    engine::AssetPtr hero;
    manager->Load(kHero, UnloadChoice::DoNotThing, [&](engine::AssetPtr a) { hero = a; });
    for (int i = 0; i < 5; ++i) world.Frame();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{BundleFileName(kShared, false), BundleFileName(kHero, false)}));
    EXPECT_EQ(manager->GetBundleInfo(kShared)->refCount, 1);
    // A later synchronous load of the dependency opens nothing new.
    const int opened = manager->FilesOpened();
    EXPECT_NE(manager->LoadSync(kShared, UnloadChoice::DoNotThing), nullptr);
    EXPECT_EQ(manager->FilesOpened(), opened);
}

}  // namespace
}  // namespace BundleWorks
