/*
 * Pins the naming hashes and the two dependency file formats to exact bytes, so that a change in
 * either the writers or the readers shows up. TwoRecords feeds both writers; the binary and text
 * readers then parse those bytes into records that can be looked up by full or short name. Read
 * fills the record map, and Analyze afterwards links records to their dependencies. Damaged input
 * is expected to leave out records rather than throw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "startup/bundles/AssetBundleData.h"
#include "startup/bundles/HashUtil.h"

namespace BundleWorks {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(HashUtilTest, NamesFollowTheLowerCasedPathAndTheTestFlag) {
    EXPECT_EQ(HashUtil::Get("abc", false), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(HashUtil::Get("abc", true), "abc");
    // The path is lower-cased before hashing, so any spelling names the same file.
    EXPECT_EQ(BundleFileName("ABC", false), "a9993e364706816aba3e25717850c26c9cd0d89d.ab");
    EXPECT_EQ(BundleFileName("Assets.Resources.Prefab.UI.Notification.{0}.prefab", true),
              "assets.resources.prefab.ui.notification.{0}.prefab.ab");
    // The name is 40 hex digits of SHA-1 plus the three characters of ".ab", whatever the length
    // of the path.
    EXPECT_EQ(BundleFileName("Assets.Resources.Prefab.UI.Notification.{0}.prefab", false).size(), 43u);
    EXPECT_EQ(kDependFileName, "53d5d5a5a8371dbf8546eba0f748c6b96b10ddb2.ab");
    EXPECT_EQ(HashUtil::ToHexString({}), "");
    // The zero byte checks that a leading zero digit is kept, and 0xAB that letters come out in
    // lower case.
    const std::uint8_t b[] = {0x00, 0xAB, 0x7F};
    EXPECT_EQ(HashUtil::ToHexString(b), "00ab7f");
    EXPECT_EQ(HashUtil::Sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(HashUtilTest, FolderDigestTakesLowerCasedRelativePathsInFullPathOrder) {
    testcommon::TempFolder empty("md5_empty");
    // An empty folder feeds nothing to the digest, which gives the MD5 of empty input.
    EXPECT_EQ(HashUtil::CreateMd5ForFolder(empty.Path()), "d41d8cd98f00b204e9800998ecf8427e");
    testcommon::TempFolder folder("md5_folder");
    folder.Write("a.txt", "2");
    folder.Write("B/c.txt", "1");  // "B/..." sorts before "a.txt"; its path is hashed lower-cased
    EXPECT_EQ(HashUtil::CreateMd5ForFolder(folder.Path()), "a99c4118646c434d6a5dd9e6b7baf3e8");
}

// Record A depends on B, which gives one record with a dependency and one without. B's empty hash
// covers a string of length zero in both formats.
std::vector<AssetBundleData> TwoRecords() {
    AssetBundleData a;
    a.debugName = "A";
    a.fullName = "fa.ab";
    a.shortName = "a";
    a.hash = "h";
    a.compositeType = AssetBundleExportType::Root;
    a.dependencies = {"fb.ab"};
    AssetBundleData b;
    b.debugName = "B";
    b.fullName = "fb.ab";
    b.shortName = "b";
    b.hash = "";
    b.compositeType = AssetBundleExportType::Asset;
    return {a, b};
}

// Strings carry a one-byte length, and integers are four bytes, low byte first. Records refer to
// full names by their index in the name table, so A's dependency on fb.ab is stored as 1.
TEST(DependencyFileTest, BinaryLayoutByteForByte) {
    const std::vector<std::uint8_t> expected = {
        'A', 'B', 'D', 'B', 2, 0, 0, 0,                   // magic, two names
        5, 'f', 'a', '.', 'a', 'b', 5, 'f', 'b', '.', 'a', 'b',  // name table
        1, 'A', 0, 0, 0, 0, 1, 'a', 1, 'h', 2, 0, 0, 0,   // record A: debug, full #0, short, hash, type 2
        1, 0, 0, 0, 1, 0, 0, 0,                           // one dependency: #1
        1, 'B', 1, 0, 0, 0, 1, 'b', 0, 1, 0, 0, 0, 0, 0, 0, 0,  // record B, no dependencies
    };
    EXPECT_EQ(WriteBinaryDependencyFile(TwoRecords()), expected);

    AssetBundleDataBinaryReader reader;
    reader.Read(expected);
    // Dependencies are only names until Analyze fills dependList, so it has to follow Read.
    reader.Analyze();
    AssetBundleData* a = reader.GetAssetBundleInfoByShortName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->fullName, "fa.ab");
    EXPECT_EQ(a->compositeType, AssetBundleExportType::Root);
    ASSERT_EQ(a->dependList.size(), 1u);
    // Compares pointers: the list refers to the same record that the lookup returns, not to a
    // copy.
    EXPECT_EQ(a->dependList[0], reader.GetAssetBundleInfo("fb.ab"));
    EXPECT_EQ(reader.GetAssetBundleInfo("nothing"), nullptr);
}

TEST(DependencyFileTest, TextLayoutByteForByteAndEmptyDependencyListStillEatsOneLine) {
    const std::string expected =
        "ABDT\r\n"
        "A\r\nfa.ab\r\na\r\nh\r\n2\r\n1\r\nfb.ab\r\n<------------->\r\n"
        "B\r\nfb.ab\r\nb\r\n\r\n1\r\n0\r\n<------------->\r\n";
    EXPECT_EQ(WriteTextDependencyFile(TwoRecords()), expected);

    AssetBundleDataReader reader;
    reader.Read(Bytes(expected));
    ASSERT_EQ(reader.infoMap().size(), 2u);
    EXPECT_EQ(reader.GetAssetBundleInfo("fb.ab")->dependencies.size(), 0u);
    // Lines after the header may end in LF alone.
    AssetBundleDataReader lf;
    // Each record here takes seven lines: four strings, the type, a dependency count of 0 and a
    // separator. The separator is consumed whatever it says, here just x; if it were not, C's
    // fields would shift by one line.
    lf.Read(Bytes("ABDT\r\nB\nfb.ab\nb\n\n1\n0\nx\nC\nfc.ab\nc\n\n1\n0\nx\n"));
    EXPECT_EQ(lf.infoMap().size(), 2u);
}

TEST(DependencyFileTest, FirstShortNameWinsAndLaterFullNameReplaces) {
    AssetBundleDataReader reader;
    reader.Read(Bytes("ABDT\r\n"
                      "one\r\nf1.ab\r\nsame\r\n\r\n1\r\n0\r\n-\r\n"
                      "two\r\nf2.ab\r\nsame\r\n\r\n1\r\n0\r\n-\r\n"
                      "three\r\nf2.ab\r\nother\r\n\r\n1\r\n0\r\n-\r\n"));
    // Two maps follow opposite rules on duplicates: a short name keeps its first owner, while a
    // repeated full name takes the later record.
    EXPECT_EQ(*reader.GetFullName("same"), "f1.ab");
    EXPECT_EQ(reader.GetAssetBundleInfo("f2.ab")->debugName, "three");
}

TEST(DependencyFileTest, WrongMagicReadsNothingAndCutRecordsAreReported) {
    AssetBundleDataBinaryReader wrong;
    wrong.Read(Bytes("ABDX\x01\x00\x00\x00"));
    EXPECT_TRUE(wrong.infoMap().empty());

    std::vector<std::uint8_t> bytes = WriteBinaryDependencyFile(TwoRecords());
    // B ends with a four-byte dependency count, so removing three bytes leaves one byte of it. The
    // log counts records from 0, which makes B record 1.
    bytes.resize(bytes.size() - 3);  // inside record B
    testcommon::LogCapture log;
    AssetBundleDataBinaryReader cut;
    cut.Read(bytes);
    EXPECT_EQ(cut.infoMap().size(), 1u);  // A survives, B is dropped
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_NE(log.Entries().back().second.find("record 1 is cut short"), std::string::npos);

    // A name index outside the table is reported, not read out of bounds.
    std::vector<std::uint8_t> badIndex = WriteBinaryDependencyFile(TwoRecords());
    // Eight header bytes and a twelve-byte name table put record A at offset 20. Its debug name
    // takes two bytes, so the index starts at 22; 9 lies outside a table of two names.
    badIndex[22] = 9;  // record A's full-name index
    AssetBundleDataBinaryReader bad;
    bad.Read(badIndex);
    // The bad index ends the read: B, though intact, is not in the map either.
    EXPECT_TRUE(bad.infoMap().empty());
}

}  // namespace
}  // namespace BundleWorks
