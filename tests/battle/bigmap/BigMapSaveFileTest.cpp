// The map's per-room file: written and read back whole, one file per room, and a cut or damaged
// file refused with the map in memory left as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "BigMapTestMaps.h"
#include "battle/bigmap/BigMapCodec.h"
#include "battle/bigmap/BigMapSaveFile.h"
#include "platform/log/Logger.h"
#include "platform/save/SaveFile.h"
#include "startup/bundles/HashUtil.h"

namespace battle::bigmap {
namespace {

// Gives each test a generated map and a save folder of its own, and puts the former default folder
// back afterwards.
class BigMapSaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side from sharing a folder.
        folder_ = std::filesystem::temp_directory_path() / ("bigmap_save_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        oldFolder_ = save::SaveFile::DefaultFolder();
        save::SaveFile::SetDefaultFolder(folder_);
        test::LoadSampleTables();
        engine::Random rng;
        ASSERT_FALSE(GenerateMap(map_, test::SampleSettings(), test::SampleRoom(21), rng));
        engine::Logger::SetFilter(engine::LogType::Exception);
    }
    void TearDown() override {
        engine::Logger::SetFilter(engine::LogType::Log);
        save::SaveFile::SetDefaultFolder(oldFolder_);
        // The overload with an error code doesn't throw, so a failed removal can't break the
        // tear-down.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // Compares the three parts the file stores. levelDic is left out because it is not saved.
    static void ExpectSameSavedPart(const BigMapData& a, const BigMapData& b) {
        EXPECT_EQ(a.pathList, b.pathList);
        EXPECT_EQ(a.levelNameDic, b.levelNameDic);
        EXPECT_EQ(a.levelRewardDic, b.levelRewardDic);
    }
    BigMapData map_;
    std::filesystem::path folder_;
    std::filesystem::path oldFolder_;
};

TEST_F(BigMapSaveFileTest, DecodeOfEncodeRestoresPathsNamesAndRewardsInOrder) {
    map_.levelRewardDic[map_.pathList[0][6]] = "%Set_B%";  // an empty part between separators
    // An empty name has to come back as an entry with empty text and not vanish from the
    // dictionary.
    map_.levelNameDic[map_.pathList[0][6]] = "";
    BigMapData back;
    back.levelDic[{40, 0}] = 3;  // what the file does not hold stays
    std::string error;
    // Encoding and decoding work on bytes in memory; no file is involved until SaveData and
    // LoadData.
    ASSERT_TRUE(BigMapSaveFile::Decode(BigMapSaveFile::Encode(map_), back, &error)) << error;
    ExpectSameSavedPart(map_, back);
    EXPECT_EQ(*back.levelRewardDic.Find(map_.pathList[0][6]), "%Set_B%");
    EXPECT_EQ(*back.levelDic.Find({40, 0}), 3);
}

TEST_F(BigMapSaveFileTest, PassedLevelsStayInTheFile) {
    // A passed level leaves levelDic, but its name lives in a separate dictionary that the file is
    // written from, so all five names come back.
    map_.levelDic.Remove(map_.pathList[0][6]);
    BigMapData back;
    ASSERT_TRUE(BigMapSaveFile::Decode(BigMapSaveFile::Encode(map_), back));
    EXPECT_EQ(back.levelNameDic.Count(), 5u);
    EXPECT_TRUE(back.levelNameDic.Contains(map_.pathList[0][6]));
}

TEST_F(BigMapSaveFileTest, ANullTextReadsBackEmpty) {
    CodecWriter w;
    // Builds a file by hand: 1 path of 2 cells, (30, 0) and (31, 0), then 1 level name for cell
    // (40, 0). The null text follows, and the final 0 says that there are no rewards.
    for (int32_t v : {1, 2, 30, 0, 31, 0, 1, 40, 0}) w.Int32(v);
    w.String(std::nullopt);
    w.Int32(0);
    BigMapData back;
    ASSERT_TRUE(BigMapSaveFile::Decode(w.Take(), back));
    EXPECT_EQ(*back.levelNameDic.Find({40, 0}), "");
}

// Each case damages one place of an otherwise good encoding, so a refusal can be traced to a
// single check.
TEST_F(BigMapSaveFileTest, CutOrDamagedBytesAreRefusedAndTheMapIsKept) {
    const std::vector<std::uint8_t> good = BigMapSaveFile::Encode(map_);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The cuts leave nothing, part of the path count, the whole count with no path after it, half
    // the file, and all but the last byte.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{4}, good.size() / 2, good.size() - 1}) {
        cases.push_back({"cut", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
    }
    auto tail = good;
    // Everything before this byte is valid, so Decode also has to check that it used up its input.
    tail.push_back(0);
    cases.push_back({"extra byte", tail});
    auto hugeCount = good;
    // Counts are stored with the highest byte first, so 0x40 here claims more than a billion
    // paths. That must be refused, since the data can't hold them.
    hugeCount[0] = 0x40;
    cases.push_back({"huge path count", hugeCount});
    auto negative = good;
    // Sets the sign bit of the same count.
    negative[0] = 0xFF;
    cases.push_back({"negative path count", negative});
    auto textLength = good;
    // The first level name's length: past the paths and the level name count.
    std::size_t at = 4;
    // Starts behind the 4-byte path count. A path takes 4 bytes for its length and 8 per cell, so
    // one of 14 cells takes 4 + 112 = 116.
    for (const Path& p : map_.pathList) at += 4 + p.size() * 8;
    // Skips the count of names and the two coordinates of the first cell, which leaves at on the
    // highest byte of the first text's length.
    at += 4 + 8;
    textLength[at] = 0x7F;
    cases.push_back({"text past the end", textLength});
    for (const auto& c : cases) {
        BigMapData kept;
        // The target is filled first, so a Decode that overwrote parts before noticing the damage
        // would show up in the comparison.
        ASSERT_TRUE(BigMapSaveFile::Decode(good, kept));
        const BigMapData before = kept;
        std::string error;
        EXPECT_FALSE(BigMapSaveFile::Decode(c.bytes, kept, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        ExpectSameSavedPart(before, kept);
    }
}

TEST_F(BigMapSaveFileTest, TheFileOfARoomIsNamedByItsHashAndReplacedWhole) {
    EXPECT_EQ(BigMapSaveFile::FileName("room-1"), "BigMap/" + BundleWorks::HashUtil::Get("room-1", false));
    // Seven characters for the folder with its slash and forty for the hash, whatever the room
    // name's length.
    EXPECT_EQ(BigMapSaveFile::FileName("room-1").size(), 7u + 40u);
    EXPECT_NE(BigMapSaveFile::FileName("room-1"), BigMapSaveFile::FileName("room-2"));
    BigMapSaveFile::SaveData(map_, "room-1");
    // A second, much smaller map is saved before the first is read back, so rooms sharing a file
    // would be noticed.
    BigMapData other;
    other.pathList = {{{30, 0}, {31, 0}}};
    BigMapSaveFile::SaveData(other, "room-2");
    BigMapData back;
    ASSERT_TRUE(BigMapSaveFile::LoadData(back, "room-1"));
    ExpectSameSavedPart(map_, back);
    // Loads into a map that still holds room-1's paths: they have to be replaced, not added to.
    ASSERT_TRUE(BigMapSaveFile::LoadData(back, "room-2"));
    EXPECT_EQ(back.pathList, other.pathList);
    EXPECT_FALSE(BigMapSaveFile::LoadData(back, "room-3")) << "no file: the map is untouched";
    EXPECT_EQ(back.pathList, other.pathList);
}

TEST_F(BigMapSaveFileTest, ADamagedFileIsTreatedAsMissing) {
    BigMapSaveFile::SaveData(map_, "room-1");
    auto bytes = save::SaveFile::LoadRawBytes(BigMapSaveFile::FileName("room-1"));
    // Shortens the stored file by five bytes, so the file exists but can't be decoded.
    bytes.resize(bytes.size() - 5);
    save::SaveFile::SaveRaw(BigMapSaveFile::FileName("room-1"), bytes);
    BigMapData back;
    back.pathList = {{{30, 0}, {31, 0}}};
    EXPECT_FALSE(BigMapSaveFile::LoadData(back, "room-1"));
    // The path set before the load is still there, so a caller sees the same result as for a room
    // without a file.
    EXPECT_EQ(back.pathList.size(), 1u);
}

TEST_F(BigMapSaveFileTest, DeletingTakesOnlyThatRoomsFileAndAnEmptyNameNothing) {
    BigMapSaveFile::SaveData(map_, "room-1");
    // Saving under an empty name does create a file, which is what makes the refused deletion
    // below visible.
    BigMapSaveFile::SaveData(map_, "");
    BigMapSaveFile::DeleteData("");
    EXPECT_TRUE(save::SaveFile::FileExists(BigMapSaveFile::FileName("")));
    // Deletes a room that has no file: this has to pass quietly and leave room-1's file alone.
    BigMapSaveFile::DeleteData("room-2");
    EXPECT_TRUE(save::SaveFile::FileExists(BigMapSaveFile::FileName("room-1")));
    BigMapSaveFile::DeleteData("room-1");
    EXPECT_FALSE(save::SaveFile::FileExists(BigMapSaveFile::FileName("room-1")));
}

}  // namespace
}  // namespace battle::bigmap
