#include "platform/save/SaveFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/save/TempFolder.h"

namespace save {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class SaveFileTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

TEST_F(SaveFileTest, RawBytesAndTextRoundTripUnderRelativeAndAbsolutePaths) {
    const Bytes bytes{0, 1, 2, 0xFF, 0, 7};
    SaveFile::SaveRaw("Count.data", bytes);
    EXPECT_EQ(SaveFile::LoadRawBytes("Count.data"), bytes);
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "Count.data"));

    // Missing parent folders are made; text keeps its UTF-8 bytes.
    SaveFile::SaveRaw("BigMap/deep/Version.txt", std::string_view("3.1.0 版本"));
    EXPECT_EQ(SaveFile::LoadRawString("BigMap/deep/Version.txt"), "3.1.0 版本");

    const std::string absolute = (folder.Path() / "SingleRecord" / "frames.data").string();
    SaveFile::SaveRaw(absolute, bytes);
    EXPECT_TRUE(SaveFile::FileExists("SingleRecord/frames.data"));
    EXPECT_EQ(SaveFile::LoadRawBytes(absolute), bytes);

    // An empty write makes an empty file, which still exists.
    SaveFile::SaveRaw("empty.data", Bytes{});
    EXPECT_TRUE(SaveFile::FileExists("empty.data"));
    EXPECT_TRUE(SaveFile::LoadRawBytes("empty.data").empty());
}

TEST_F(SaveFileTest, ExistsTellsFilesFromFolders) {
    SaveFile::SaveRaw("AssetBundles/a.bundle", std::string_view("x"));
    EXPECT_TRUE(SaveFile::FileExists("AssetBundles/a.bundle"));
    EXPECT_FALSE(SaveFile::FileExists("AssetBundles"));
    EXPECT_TRUE(SaveFile::DirectoryExists("AssetBundles"));
    EXPECT_FALSE(SaveFile::DirectoryExists("AssetBundles/a.bundle"));
    EXPECT_FALSE(SaveFile::FileExists("missing.txt"));
    EXPECT_FALSE(SaveFile::DirectoryExists("missing"));
}

TEST_F(SaveFileTest, AppendAddsAtTheEndAndMakesTheFile) {
    SaveFile::AppendRaw("SingleRecord/f.data", Bytes{1, 2});
    SaveFile::AppendRaw("SingleRecord/f.data", Bytes{3});
    SaveFile::AppendRaw("SingleRecord/f.data", std::string_view("AB"));
    EXPECT_EQ(SaveFile::LoadRawBytes("SingleRecord/f.data"), (Bytes{1, 2, 3, 'A', 'B'}));
}

// Regression: every append rewrote (and flushed) the whole file through a temporary copy, so
// 600 batches of 4 KB wrote 721 MB. In place, the file keeps its inode.
TEST_F(SaveFileTest, AppendWritesInPlace) {
    SaveFile::AppendRaw("SingleRecord/g.data", Bytes(4096, 1));
    struct stat first {};
    ASSERT_EQ(::stat((folder.Path() / "SingleRecord" / "g.data").c_str(), &first), 0);
    for (int i = 0; i < 20; ++i) SaveFile::AppendRaw("SingleRecord/g.data", Bytes(4096, static_cast<std::uint8_t>(i)));
    struct stat later {};
    ASSERT_EQ(::stat((folder.Path() / "SingleRecord" / "g.data").c_str(), &later), 0);
    EXPECT_EQ(later.st_ino, first.st_ino);
    EXPECT_EQ(later.st_size, 21 * 4096);
    const Bytes all = SaveFile::LoadRawBytes("SingleRecord/g.data");
    EXPECT_EQ(all[4096 * 20], 19);
    // A folder in the file's place is refused and stays.
    fs::create_directories(folder.Path() / "dir.data");
    EXPECT_THROW(SaveFile::AppendRaw("dir.data", Bytes{1}), SaveError);
    EXPECT_TRUE(fs::is_directory(folder.Path() / "dir.data"));
}

TEST_F(SaveFileTest, WritesLeaveNoTemporaryFiles) {
    for (int i = 0; i < 5; ++i) {
        SaveFile::SaveRaw("a.data", Bytes(100, static_cast<std::uint8_t>(i)));
        SaveFile::AppendRaw("b.data", Bytes(10, static_cast<std::uint8_t>(i)));
    }
    EXPECT_EQ(folder.EntryCount(), 2u);
    EXPECT_EQ(SaveFile::LoadRawBytes("a.data"), Bytes(100, 4));
    EXPECT_EQ(SaveFile::LoadRawBytes("b.data").size(), 50u);
}

TEST_F(SaveFileTest, FailedWriteKeepsWhatWasThereAndCleansUp) {
    // The target is a folder: the final rename fails after the data went to the temporary file.
    fs::create_directories(folder.Path() / "taken" / "inner");
    EXPECT_THROW(SaveFile::SaveRaw("taken", Bytes{1, 2, 3}), SaveError);
    EXPECT_TRUE(fs::is_directory(folder.Path() / "taken" / "inner"));

    // A parent that is a file cannot become a folder.
    SaveFile::SaveRaw("plain", Bytes{9});
    EXPECT_THROW(SaveFile::SaveRaw("plain/child", Bytes{1}), SaveError);
    EXPECT_THROW(SaveFile::AppendRaw("plain/child", Bytes{1}), SaveError);
    EXPECT_EQ(SaveFile::LoadRawBytes("plain"), Bytes{9});

    EXPECT_EQ(folder.EntryCount(), 3u);  // taken, taken/inner, plain: no leftovers
}

TEST_F(SaveFileTest, ReadingWhatIsNotThereFailsWithThePath) {
    try {
        SaveFile::LoadRawBytes("nothing/here.data");
        FAIL() << "expected SaveError";
    } catch (const SaveError& e) {
        EXPECT_NE(std::string(e.what()).find("nothing/here.data"), std::string::npos) << e.what();
    }
    fs::create_directories(folder.Path() / "dir");
    EXPECT_THROW(SaveFile::LoadRawBytes("dir"), SaveError);
}

TEST_F(SaveFileTest, DeleteFilesAndFolders) {
    SaveFile::SaveRaw("Version.txt", std::string_view("1"));
    SaveFile::SaveRaw("BigMap/x/y.data", std::string_view("2"));
    SaveFile::SaveRaw("keep.txt", std::string_view("3"));

    SaveFile::DeleteFile("Version.txt");
    SaveFile::DeleteDirectory("BigMap");
    EXPECT_FALSE(SaveFile::FileExists("Version.txt"));
    EXPECT_FALSE(SaveFile::DirectoryExists("BigMap"));
    EXPECT_TRUE(SaveFile::FileExists("keep.txt"));

    // Absent things are no failure; the wrong kind is.
    EXPECT_NO_THROW(SaveFile::DeleteFile("Version.txt"));
    EXPECT_NO_THROW(SaveFile::DeleteDirectory("SingleRecord"));
    EXPECT_THROW(SaveFile::DeleteDirectory("keep.txt"), SaveError);
    SaveFile::SaveRaw("d/f", std::string_view("4"));
    EXPECT_THROW(SaveFile::DeleteFile("d"), SaveError);

    // An empty path would mean the whole folder.
    EXPECT_THROW(SaveFile::DeleteDirectory(""), SaveError);
    EXPECT_TRUE(SaveFile::FileExists("keep.txt"));
}

}  // namespace
}  // namespace save
