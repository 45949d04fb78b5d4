// The first-scene boot against the devserver's content server: version check, signed packages,
// download with progress, unpacking, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "BootFixture.h"
#include "ContentSign.h"
#include "ZipMaker.h"
#include "server/devserver/content/ContentServer.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "startup/boot/VersionFile.h"
#include "startup/bundles/HashUtil.h"

namespace boot {
namespace {

namespace fs = std::filesystem;
using test::ZipEntry;

// Reads in binary so that bundle bytes arrive unchanged. A file that is absent gives an empty
// string, so comparing with a non-empty text also proves that the file exists.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each test publishes content into a served folder, boots a Driver against it and looks at the
// disk, the view and the log. SetUp prepares the client side at 3.16.0 and the entries of an
// update to 3.16.1, but publishes nothing: tests do that themselves, so they can spoil the content
// in between.
class UpdateTest : public ::testing::Test, public test::BootFixture {
protected:
    void SetUp() override {
        // Fresh keys for each test: the first goes to the client as the public key, the second
        // signs the server's folder.
        keys = NewSigningKeyPair();
        // Version 3.16.1 changes one table: its bundle and the dependency file form the package.
        // The dependency file of an update lists every bundle, changed or not.
        testcommon::TempFolder next("boot_next");
        fs::copy(src.Path(), next.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        next.Write("Config/News.txt", "new news");
        // Lies beside the source folder, not in it, so the build does not write into the tree it
        // reads.
        const fs::path out = next.Path().parent_path() / (next.Path().filename().string() + "_out");
        contentbuild::BuildContent(next.Path(), out, false);
        const std::string news = BundleWorks::BundleFileName("Assets.Resources.Config.News.txt", false);
        const std::string dep(BundleWorks::kDependFileName);
        // The bundles are read into memory, so the build folder can be deleted right after.
        packageEntries = {{"AssetBundles/" + news, ReadFile(out / "AssetBundles" / news)},
                          {"AssetBundles/" + dep, ReadFile(out / "AssetBundles" / dep)}};
        fs::remove_all(out);
        pkg.Write("Version.txt", "3.16.0");
        prefs = std::make_unique<engine::Preferences>(data.Path() / "prefs.txt");
        // Equal to the version Boot passes, so the wipe that follows an application upgrade does
        // not start unless a test stores another value.
        prefs->SetString("ApplicationVersion", "1.0");
    }
    void TearDown() override { server.Stop(); }

    fs::path Platform() { return srv.Path() / "Android"; }
    // A fixed path whatever version is published: the major's folder, then the build the update
    // starts from, then the package named after its target.
    fs::path Package() { return Platform() / "3.0.0/3.16.0/3.16.1.zip"; }

    // Publishes `version` with one incremental package made of `entries`, signed.
    void Publish(const std::string& version, const std::vector<ZipEntry>& entries) {
        // The order matters: the version file states the package's size, so the package has to
        // exist first, and signing comes last because it covers both. Changing either file
        // afterwards breaks the signature, which some tests do on purpose.
        test::MakeZip(Package(), entries);
        std::ofstream(Platform() / "Version.txt") << version << "\n" << fs::file_size(Package()) << "\n";
        contentsign::SignPlatformFolder(Platform(), keys.second);
    }

    void Boot(bool expectHandOver = true) {
        ASSERT_TRUE(server.Start(srv.Path()));
        BootSettings s;
        s.appVersion = "1.0";
        s.cdnUrl = server.BaseUrl() + "/cdn.txt";
        s.pluginsVersion = "16";
        s.contentPublicKey = keys.first;
        s.persistentDataPath = data.Path();
        s.streamingAssetsPath = pkg.Path();
        s.preferences = prefs.get();
        s.language = language;
        // The settings and the view are handed over statically, before the component exists, so
        // that it finds them when it starts.
        Driver::Configure(s, view);
        driver = &world.World().CreateObject("Driver").AddComponent<Driver>();
        // The boot ends in one of two stages: Stopped after a refusal, HandedOver when the login
        // can begin. Running out of time counts as a failure in itself, not as a refusal.
        const bool ended = RunUntil([&] {
            return driver->stage() == Driver::Stage::Stopped || driver->stage() == Driver::Stage::HandedOver;
        });
        ASSERT_TRUE(ended);
        EXPECT_EQ(driver->stage() == Driver::Stage::HandedOver, expectHandOver);
    }

    std::string Status() const { return view->statuses.empty() ? "" : view->statuses.back(); }

    // Declared before the server, so the folder is still there when the server is destroyed.
    testcommon::TempFolder srv{"boot_srv"};
    devserver::ContentServer server;
    std::pair<std::string, std::string> keys;
    std::vector<ZipEntry> packageEntries;
    std::unique_ptr<engine::Preferences> prefs;
    std::shared_ptr<test::RecordingView> view = std::make_shared<test::RecordingView>();
    Driver* driver = nullptr;
    // Copied into the settings by Boot, so a test sets it before that call.
    std::optional<std::string> language;  // the first scene's "Language" entry
    testcommon::LogCapture log;
};

TEST_F(UpdateTest, DownloadsUnpacksRecordsAndHandsOverToLogin) {
    Publish("3.16.1", packageEntries);
    Boot();
    // The file holds the bare version with no line end. It is the record the next start compares
    // with the server's.
    EXPECT_EQ(ReadFile(data.Path() / "Version.txt"), "3.16.1");
    EXPECT_EQ(BundleWorks::AssetBundleManager::version, (BundleWorks::AssetBundleVersion{3, 16, 1}));
    ASSERT_EQ(view->confirms.size(), 1u);
    EXPECT_NE(view->confirms[0].find("0.00"), std::string::npos);  // a package of a few hundred bytes
    ASSERT_FALSE(view->sliders.empty());
    // The bar has to finish full, whatever steps it took on the way.
    EXPECT_EQ(view->sliders.back(), 1.0f);
    for (std::size_t i = 1; i < view->sliders.size(); ++i) {
        EXPECT_TRUE(view->sliders[i] >= 0.0f && view->sliders[i] <= 1.0f);
    }
    EXPECT_FALSE(fs::exists(Package().filename()));  // the package file is gone after unpacking
    EXPECT_FALSE(fs::exists(data.Path() / "3.16.1.zip"));

    // The updated table comes from the writable folder, the others from the package.
    ASSERT_TRUE(RunUntil([&] { return world.World().ActiveScene().Name() == "Login"; }));
    auto text = manager->LoadSync("Assets.Resources.Config.News.txt", BundleWorks::UnloadChoice::UnloadImmediately);
    EXPECT_EQ(static_cast<engine::TextAsset&>(*text).Text(), "new news");
    EXPECT_EQ(hooks->configText, "id\n1\n");
}

TEST_F(UpdateTest, TamperedPackageIsRefusedAndNothingIsUnpacked) {
    Publish("3.16.1", packageEntries);
    // Replaces the package after it was signed, so its bytes no longer match the signed version
    // file.
    test::MakeZip(Package(), {{"AssetBundles/evil.ab", "not the signed package"}});
    Boot(false);
    // The status is the download error and not the unpacking one: the package is checked before it
    // is opened.
    EXPECT_EQ(Status(), "下载出错");
    EXPECT_FALSE(fs::exists(data.Path() / "Version.txt"));
    EXPECT_FALSE(fs::exists(data.Path() / "AssetBundles"));
    EXPECT_FALSE(fs::exists(data.Path() / "3.16.1.zip"));
}

TEST_F(UpdateTest, ZipSlipEntryIsRefusedAndNothingIsMovedIn) {
    std::vector<ZipEntry> entries = packageEntries;
    // Placed after the good entries, so the test also shows that those are held back when a later
    // entry is refused.
    entries.push_back({"../escaped.txt", "x"});
    Publish("3.16.1", entries);
    Boot(false);
    EXPECT_EQ(Status(), "解压资源出错");
    // The spot the entry would reach if its ".." were followed from the data folder.
    EXPECT_FALSE(fs::exists(data.Path().parent_path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(data.Path() / "AssetBundles"));
    EXPECT_FALSE(fs::exists(data.Path() / "Version.txt"));

    bool named = false;
    // The log has to name the entry, since the status on screen only says that unpacking failed.
    for (const auto& [type, text] : log.Entries()) named |= text.find("\"../escaped.txt\" refused") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(UpdateTest, LinkEntryIsRefused) {
    std::vector<ZipEntry> entries = packageEntries;
    // The flag makes this entry a symbolic link, with the text as its target.
    entries.push_back({"AssetBundles/link", "/etc/passwd", true});
    Publish("3.16.1", entries);
    Boot(false);
    EXPECT_EQ(Status(), "解压资源出错");
    EXPECT_FALSE(fs::exists(data.Path() / "AssetBundles"));
}

// Regression: a file "a" followed by "a/b" threw out of the unpack thread and aborted.
TEST_F(UpdateTest, FileAndFolderOfOneNameAreRefusedWithoutLeavingTheThread) {
    std::vector<ZipEntry> entries = packageEntries;
    // "a" cannot be both a file and the folder that holds "b". The clash appears while files are
    // being written, so the error has to be carried from the unpack thread to the Driver as a
    // status.
    entries.push_back({"AssetBundles/a", "x"});
    entries.push_back({"AssetBundles/a/b", "y"});
    Publish("3.16.1", entries);
    Boot(false);
    EXPECT_EQ(Status(), "解压资源出错");
    EXPECT_FALSE(fs::exists(data.Path() / "AssetBundles"));
    EXPECT_FALSE(fs::exists(data.Path() / "Version.txt"));
}

TEST_F(UpdateTest, KilledDownloadResumesFromItsPart) {
    Publish("3.16.1", packageEntries);
    const std::string whole = ReadFile(Package());
    const std::size_t half = whole.size() / 2;
    // Leaves the true first half behind, as an interrupted download would. The stream is a
    // temporary and closes at the end of the statement, so the bytes are on disk before the boot.
    std::ofstream(data.Path() / "3.16.1.zip.part", std::ios::binary).write(whole.data(), static_cast<std::streamsize>(half));
    Boot();
    bool ranged = false;
    // Resuming shows as a range request starting at the first byte that is still needed: a part of
    // 300 bytes asks for "bytes=300-".
    for (const std::string& line : server.RequestLog()) ranged |= line.find("bytes=" + std::to_string(half) + "-") != std::string::npos;
    EXPECT_TRUE(ranged);
    EXPECT_EQ(ReadFile(data.Path() / "Version.txt"), "3.16.1");
}

TEST_F(UpdateTest, ForeignPartIsThrownAwayAndTheFileFetchedWhole) {
    Publish("3.16.1", packageEntries);
    // Seven bytes that are not the start of the package. Continuing from them would give a file
    // that fails its check, so a completed update proves that the part was dropped.
    std::ofstream(data.Path() / "3.16.1.zip.part", std::ios::binary) << "garbage";
    Boot();
    EXPECT_EQ(ReadFile(data.Path() / "Version.txt"), "3.16.1");
}

TEST_F(UpdateTest, PackageLargerThanItsSignedSizeIsCutOffAtThatSize) {
    // A "10-byte" package whose server sends a mebibyte: the download stops at the cap and the
    // part is deleted, with no retry of the whole.
    test::MakeZip(Package(), {{"AssetBundles/big.ab", std::string(1 << 20, 'x')}});
    std::ofstream(Package(), std::ios::binary | std::ios::app) << std::string(1 << 20, 'y');  // not compressible away
    // Written by hand because Publish would put the true size here. Signing follows, so the
    // signature is valid and the size is the one thing that disagrees.
    std::ofstream(Platform() / "Version.txt") << "3.16.1\n10\n";
    contentsign::SignPlatformFolder(Platform(), keys.second);
    Boot(false);
    EXPECT_EQ(Status(), "下载出错");
    EXPECT_FALSE(fs::exists(data.Path() / "3.16.1.zip.part"));
    EXPECT_FALSE(fs::exists(data.Path() / "3.16.1.zip"));
    EXPECT_FALSE(fs::exists(data.Path() / "Version.txt"));
    bool named = false;
    for (const auto& [type, text] : log.Entries()) named |= text.find("larger than its signed size of 10 bytes") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(UpdateTest, LowerServerBuildNeitherDownloadsNorStores) {
    // The client already has a newer build than the server offers.
    data.Write("Version.txt", "3.16.5");
    Publish("3.16.1", packageEntries);
    Boot();
    EXPECT_TRUE(view->confirms.empty());
    EXPECT_EQ(ReadFile(data.Path() / "Version.txt"), "3.16.5");
    // The running version comes from the client's own file and stays 3.16.5, not the server's
    // 3.16.1.
    EXPECT_EQ(BundleWorks::AssetBundleManager::version, (BundleWorks::AssetBundleVersion{3, 16, 5}));
    // Searched for anywhere in the list, since the boot goes on after this message and may show
    // others.
    EXPECT_NE(std::find(view->statuses.begin(), view->statuses.end(), "服务端Version出错"), view->statuses.end());
}

TEST_F(UpdateTest, OtherMajorAsksForANewClient) {
    // The major differs from the client's 3. A package cannot bridge that, so the boot stops.
    Publish("4.16.1", packageEntries);
    Boot(false);
    EXPECT_EQ(Status(), "客户端版本过旧");
}

TEST_F(UpdateTest, WronglySignedVersionFileIsRefused) {
    Publish("3.16.1", packageEntries);
    // Appended after signing, so the text no longer matches its signature even though the version
    // line is untouched.
    std::ofstream(Platform() / "Version.txt", std::ios::app) << "sha256 3.0.0/3.16.0/3.16.1Full.zip 00\n";
    Boot(false);
    EXPECT_EQ(Status(), "版本文件校验失败");
    // Refused before anything in the file was used: the user was not even asked to download.
    EXPECT_TRUE(view->confirms.empty());
}

TEST_F(UpdateTest, ApplicationUpgradeWipesDownloads) {
    data.Write("AssetBundles/old.ab", "x");
    data.Write("BigMap/save", "x");
    prefs->SetString("ApplicationVersion", "0.9");
    Publish("3.16.0", packageEntries);  // same build: no download
    Boot();
    EXPECT_FALSE(fs::exists(data.Path() / "AssetBundles/old.ab"));
    EXPECT_FALSE(fs::exists(data.Path() / "BigMap"));
    // The new version is stored, so the next start does not wipe again.
    EXPECT_EQ(prefs->GetString("ApplicationVersion"), "1.0");
    EXPECT_TRUE(view->confirms.empty());
}

// The first scene's "Language" entry makes its text the current language: the shipped terms then
// read in that language of the source, as a reader who reads no Chinese starts the client.
TEST_F(UpdateTest, TheFirstScenesLanguageEntryPicksTheLanguageOfTheTexts) {
    // A term's texts go by the position of the language: 0 is Chinese, 1 is English.
    localization::LanguageSource words("Languages", {"Chinese", "English"});
    words.SetTerm("提示", 0, "提示");
    words.SetTerm("提示", 1, "Notice");
    localization::LocalizationManager::AddSource(words);
    EXPECT_EQ(localization::LocalizationManager::GetTranslationOrTerm("提示"), "提示") << "Chinese until the boot says otherwise";
    language = "English";
    Publish("3.16.0", packageEntries);
    Boot();
    EXPECT_EQ(localization::LocalizationManager::CurrentLanguage(), "English");
    EXPECT_EQ(localization::LocalizationManager::GetTranslationOrTerm("提示"), "Notice");
    // The manager is process-wide; without this, later tests would start with this source and in
    // English.
    localization::LocalizationManager::ResetForTesting();
}

}  // namespace
}  // namespace boot

namespace boot {
namespace {

TEST_F(UpdateTest, OtherThreadsReachTheMainThreadThroughTheBootQueue) {
    Publish("3.16.0", packageEntries);
    // A booted Driver has to exist first: it owns the queue and knows which thread is the main
    // one.
    Boot();
    std::vector<std::string> ran;
    std::thread worker([&] {
        EXPECT_FALSE(Driver::IsInMainThread());
        Driver::ExecuteInMainThread([&] { ran.push_back(Driver::IsInMainThread() ? "main" : "other"); });
        Driver::AutoExecuteInMainThread([&] { ran.push_back("auto"); });
    });
    // Both calls are queued by the time the worker has ended, so the checks below do not race with
    // it.
    worker.join();
    // Off the main thread, both ways of calling merely queue the work; nothing has run on the
    // worker itself.
    EXPECT_TRUE(ran.empty());
    world.Frame();
    // One frame empties the queue in the order it was filled, and the work finds itself on the
    // main thread.
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "auto"}));
    // Called from the main thread, this form skips the queue and runs before it returns, with no
    // frame in between.
    Driver::AutoExecuteInMainThread([&] { ran.push_back("at once"); });
    EXPECT_EQ(ran.back(), "at once");
}

}  // namespace
}  // namespace boot
