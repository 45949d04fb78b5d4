/*
 * Tests the encrypted store through its file on disk, where named values of several types share
 * one encrypted file. A save has to open the existing file with the password before it changes a
 * value, so a wrong password stops saving as well as loading. The tests write through
 * EncryptedStore, then read or replace the raw bytes through SaveFile to see the format or to
 * plant damage. An absent file or key gives the default, while a file that cannot be opened
 * throws.
 */
#include "platform/save/EncryptedStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/save/TempFolder.h"

namespace save {
namespace {

using Bytes = std::vector<std::uint8_t>;

// GoogleTest builds a new fixture for every test, so each one starts with a fresh folder.
// TempFolder makes it the default folder, which is where the relative name in settings leads.
class EncryptedStoreTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    // A low iteration count keeps the tests quick; the format records it per file.
    EncryptionSettings settings{"SaveFile.dat", "abc123def456ghi789", 1000};
};

TEST_F(EncryptedStoreTest, ValuesOfEachTypeRoundTripAndKeepEachOther) {
    EncryptedStore::Save("LastLoginUid", std::string("u-10086"), settings);
    EncryptedStore::Save("Count", std::int32_t{-7}, settings);
    EncryptedStore::Save("Volume", 0.25f, settings);
    EncryptedStore::Save("Empty", std::string(), settings);

    EXPECT_EQ(EncryptedStore::Load<std::string>("LastLoginUid", "", settings), "u-10086");
    EXPECT_EQ(EncryptedStore::Load<std::int32_t>("Count", 0, settings), -7);
    EXPECT_EQ(EncryptedStore::Load<float>("Volume", 1.0f, settings), 0.25f);
    // The default 'd' tells a stored empty string from a missing key.
    EXPECT_EQ(EncryptedStore::Load<std::string>("Empty", "d", settings), "");

    EncryptedStore::Save("LastLoginUid", std::string("u-2"), settings);
    EXPECT_EQ(EncryptedStore::Load<std::string>("LastLoginUid", "", settings), "u-2");
    EXPECT_EQ(EncryptedStore::Load<std::int32_t>("Count", 0, settings), -7);
    // One entry means that the values share a file and that no temporary file was left behind.
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST_F(EncryptedStoreTest, AbsentFileOrKeyGivesTheDefault) {
    EXPECT_FALSE(EncryptedStore::KeyExists("LastLoginUid", settings));
    EXPECT_EQ(EncryptedStore::Load<std::string>("LastLoginUid", "none", settings), "none");
    EncryptedStore::Save("A", std::int32_t{1}, settings);
    EXPECT_TRUE(EncryptedStore::KeyExists("A", settings));
    EXPECT_FALSE(EncryptedStore::KeyExists("a", settings));  // keys are exact
    EXPECT_EQ(EncryptedStore::Load<std::int32_t>("B", 5, settings), 5);
}

TEST_F(EncryptedStoreTest, ValueIsNotInTheClearAndEachSaveHasAFreshNonce) {
    EncryptedStore::Save("LastLoginUid", std::string("secret-user-id"), settings);
    Bytes first = SaveFile::LoadRawBytes("SaveFile.dat");
    const std::string needle = "secret-user-id";
    EXPECT_EQ(std::search(first.begin(), first.end(), needle.begin(), needle.end()), first.end());
    EXPECT_EQ(std::string(first.begin(), first.begin() + 4), "GSE1");

    EncryptedStore::Save("LastLoginUid", std::string("secret-user-id"), settings);
    Bytes second = SaveFile::LoadRawBytes("SaveFile.dat");
    // Equal lengths come first, so that the difference found next lies in the bytes and not in the
    // size.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
}

TEST_F(EncryptedStoreTest, WrongPasswordFailsCleanlyAndTouchesNothing) {
    EncryptedStore::Save("LastLoginUid", std::string("u1"), settings);
    Bytes before = SaveFile::LoadRawBytes("SaveFile.dat");

    EncryptionSettings wrong = settings;
    wrong.password = "abg542bgz149uml199";
    EXPECT_THROW(EncryptedStore::Load<std::string>("LastLoginUid", "", wrong), DamagedSaveError);
    EXPECT_THROW(EncryptedStore::KeyExists("LastLoginUid", wrong), DamagedSaveError);
    // Saving even an unrelated key must fail: writing under the new password would drop or lock
    // away the values already there.
    EXPECT_THROW(EncryptedStore::Save("Other", std::int32_t{1}, wrong), DamagedSaveError);
    EXPECT_EQ(SaveFile::LoadRawBytes("SaveFile.dat"), before);

    EncryptionSettings empty = settings;
    empty.password.clear();
    EXPECT_THROW(EncryptedStore::Save("X", std::int32_t{1}, empty), SaveError);

    EXPECT_EQ(EncryptedStore::Load<std::string>("LastLoginUid", "", settings), "u1");
}

TEST_F(EncryptedStoreTest, DamagedFilesFailWithAClearError) {
    EncryptedStore::Save("LastLoginUid", std::string("u1"), settings);
    const Bytes good = SaveFile::LoadRawBytes("SaveFile.dat");

    struct Damage {
        const char* what;
        Bytes bytes;
    };
    std::vector<Damage> cases;
    // The offsets reach the leading mark (0), the iteration count in bytes 4 to 7 (5), the rest of
    // the 36-byte header (10, 30), the data behind it (40) and the last byte. One flipped bit in
    // any of these must be noticed.
    for (std::size_t at : {std::size_t{0}, std::size_t{5}, std::size_t{10}, std::size_t{30}, std::size_t{40},
                           good.size() - 1}) {
        Bytes b = good;
        b[at] ^= 0x01;
        cases.push_back({"flipped byte", b});
    }
    cases.push_back({"truncated", Bytes(good.begin(), good.end() - 1)});
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 36)});
    // An empty file counts as damage, unlike an absent one, which gives the default.
    cases.push_back({"empty", Bytes{}});
    Bytes hugeIterations = good;
    // With all four bytes at 0xFF the count reads 4294967295 in either byte order, far too many
    // rounds to run before refusing the file.
    hugeIterations[4] = hugeIterations[5] = hugeIterations[6] = hugeIterations[7] = 0xFF;
    cases.push_back({"iteration count out of range", hugeIterations});

    for (const Damage& d : cases) {
        SaveFile::SaveRaw("SaveFile.dat", d.bytes);
        EXPECT_THROW(EncryptedStore::Load<std::string>("LastLoginUid", "", settings), DamagedSaveError) << d.what;
    }
}

TEST_F(EncryptedStoreTest, SetAsideKeepsTheFileUnderTheNextFreeNameAndSaveStartsAnew) {
    EncryptedStore::Save("LastLoginUid", std::string("u1"), settings);
    const Bytes first = SaveFile::LoadRawBytes("SaveFile.dat");
    EXPECT_EQ(EncryptedStore::SetAside(settings), SaveFile::Resolve("SaveFile.dat.damaged-1"));
    EXPECT_FALSE(SaveFile::FileExists("SaveFile.dat"));
    EXPECT_EQ(SaveFile::LoadRawBytes("SaveFile.dat.damaged-1"), first);
    EXPECT_FALSE(EncryptedStore::KeyExists("LastLoginUid", settings));
    EncryptedStore::Save("LastLoginUid", std::string("u2"), settings);
    // The name damaged-1 is still taken, so the second file gets 2 and the first is not
    // overwritten.
    EXPECT_EQ(EncryptedStore::SetAside(settings), SaveFile::Resolve("SaveFile.dat.damaged-2"));
    EXPECT_THROW(EncryptedStore::SetAside(settings), SaveError);  // nothing left to set aside
}

TEST_F(EncryptedStoreTest, ReadingWithAnotherTypeFails) {
    EncryptedStore::Save("JoystickType", std::int32_t{2}, settings);
    EXPECT_THROW(EncryptedStore::Load<std::string>("JoystickType", "", settings), SaveError);
    // A float is as wide as an int32_t, so size alone could not reveal the mismatch; the type has
    // to be kept with the value.
    EXPECT_THROW(EncryptedStore::Load<float>("JoystickType", 0.0f, settings), SaveError);
}

TEST_F(EncryptedStoreTest, DefaultIterationCountRoundTrips) {
    EncryptionSettings strong{"nested/Store.dat", "abc123def456ghi789"};
    EncryptedStore::Save("K", std::string("v"), strong);
    EXPECT_EQ(EncryptedStore::Load<std::string>("K", "", strong), "v");
    // A file written with another iteration count still opens: the count travels with the file.
    EXPECT_EQ(EncryptedStore::Load<std::string>("K", "", EncryptionSettings{"nested/Store.dat", strong.password, 5}),
              "v");
}

}  // namespace
}  // namespace save
