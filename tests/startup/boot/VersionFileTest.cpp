/*
 * Checks the update path from server text to download plan: ServerVersionFile::Parse turns the
 * text into a version, package sizes and hashes, and PlanPackages picks the zips that lead from
 * the installed build to the server's. Further tests cover version ordering, the signature over
 * the raw text, the changing query added to a URL, and the zip entry names that unpacking accepts.
 * Text that breaks the format ends in a VersionFileError, while AssetBundleVersion::Parse reports
 * failure through an empty result.
 */
#include "startup/boot/VersionFile.h"

#include <gtest/gtest.h>

#include "startup/boot/DecompressZips.h"

namespace boot {
namespace {

using BundleWorks::AssetBundleVersion;

TEST(VersionFileTest, FullPackageReplacesTheIncrementalOnesItIsCheaperThan) {
    // Size line N belongs to build N, and 7F45 is a full package at build 7 of size 45. From build
    // 5 the incremental route costs 60 + 70 + 80 = 210; the full package replaces the first two,
    // leaving 45 + 80 = 125.
    const ServerVersionFile server = ServerVersionFile::Parse("3.16.8\n10\n20\n30\n40\n50\n60\n70\n80\n7F45\n");
    const PackagePlan plan = PlanPackages({3, 16, 5}, server, "http://cdn", "Android");
    EXPECT_EQ(plan.urls, (std::vector<std::string>{"http://cdn/Android/3.0.0/3.16.0/3.16.7Full.zip",
                                                   "http://cdn/Android/3.0.0/3.16.0/3.16.8.zip"}));
    EXPECT_EQ(plan.relativePaths.front(), "3.0.0/3.16.0/3.16.7Full.zip");
    EXPECT_EQ(plan.totalBytes, 125);
}

TEST(VersionFileTest, ParsesHashSectionAndRefusesBadLines) {
    // The blank line separates sizes from hash lines. CRLF endings must leave no carriage return
    // in the version, path or hash.
    const ServerVersionFile f = ServerVersionFile::Parse("3.16.2\r\n5\r\n7\r\n\r\nsha256 3.0.0/3.16.0/3.16.1.zip ab\r\n");
    EXPECT_EQ(f.version, (AssetBundleVersion{3, 16, 2}));
    EXPECT_EQ(f.incrementalSizes, (std::vector<std::int64_t>{5, 7}));
    EXPECT_EQ(f.sha256ByPath.at("3.0.0/3.16.0/3.16.1.zip"), "ab");
    EXPECT_THROW(ServerVersionFile::Parse("3.16.2\nfive\n"), VersionFileError);
    EXPECT_THROW(ServerVersionFile::Parse("3\n"), VersionFileError);
    // A build beyond the size lines is reported, not read past the list.
    EXPECT_THROW(PlanPackages({3, 16, 0}, ServerVersionFile::Parse("3.16.3\n5\n"), "c", "Android"), VersionFileError);
}

// Regression: negative package sizes were taken as they stood, and sizes could add past int64.
TEST(VersionFileTest, NegativeOrOverflowingSizesAreRefused) {
    for (const char* text : {"3.16.2\n-5\n", "3.16.2\n5\n2F-1\n", "3.16.2\n-9223372036854775808\n"}) {
        EXPECT_THROW(ServerVersionFile::Parse(text), VersionFileError) << text;
    }
    // Each size fits int64 by itself, so parsing succeeds. Only a plan from build 0 adds both and
    // overflows; from build 1 just the second size counts.
    const ServerVersionFile huge = ServerVersionFile::Parse("3.16.2\n9223372036854775807\n1\n");
    EXPECT_THROW(PlanPackages({3, 16, 0}, huge, "c", "Android"), VersionFileError);
    EXPECT_EQ(PlanPackages({3, 16, 1}, huge, "c", "Android").totalBytes, 1);
}

TEST(VersionFileTest, VersionsCompareWhole) {
    EXPECT_LT((AssetBundleVersion{3, 16, 9}), (AssetBundleVersion{4, 16, 0}));
    EXPECT_LT((AssetBundleVersion{3, 15, 9}), (AssetBundleVersion{3, 16, 0}));
    // A missing build becomes -1, which keeps 3.16 distinct from 3.16.0. A fourth part is dropped,
    // a fifth refused.
    EXPECT_EQ(AssetBundleVersion::Parse("3.16"), (AssetBundleVersion{3, 16, -1}));
    EXPECT_EQ(AssetBundleVersion::Parse("3.16.2.9"), (AssetBundleVersion{3, 16, 2}));
    EXPECT_FALSE(AssetBundleVersion::Parse("3.x.2"));
    EXPECT_FALSE(AssetBundleVersion::Parse("3.1.2.3.4"));
}

TEST(VersionFileTest, SignatureCoversEveryByte) {
    const auto [pub, secret] = NewSigningKeyPair();
    const std::string text = "3.16.2\n5\n\nsha256 a.zip 00\n";
    const std::string sig = SignVersionFile(text, secret);
    EXPECT_TRUE(VerifyVersionSignature(text, sig + "\n", pub));
    EXPECT_FALSE(VerifyVersionSignature("3.16.3\n5\n\nsha256 a.zip 00\n", sig, pub));
    EXPECT_FALSE(VerifyVersionSignature(text, sig, ""));          // no key set: nothing verifies
    EXPECT_FALSE(VerifyVersionSignature(text, "zz" + sig.substr(2), pub));
}

TEST(VersionFileTest, CacheBusterIsASignedTickCount) {
    const std::string url = AppendUrl("http://x/Version.txt");
    ASSERT_TRUE(url.starts_with("http://x/Version.txt?t="));
    const std::string ticks = url.substr(std::string("http://x/Version.txt?t=").size());
    const long long v = std::stoll(ticks);
    EXPECT_GE(v, -2147483648LL);
    EXPECT_LE(v, 2147483647LL);
}

TEST(VersionFileTest, UnsafeEntryNamesAreNamed) {
    struct Case {
        const char* name;
        bool safe;
    };
    // An empty result means the name is accepted. Two dots count only as a whole path component,
    // so a..b/c passes.
    for (const Case& c : {Case{"AssetBundles/a.ab", true}, Case{"a/b/", true}, Case{"../evil", false},
                          Case{"a/../../evil", false}, Case{"/etc/passwd", false}, Case{"a\\b", false},
                          Case{"C:/x", false}, Case{"..", false}, Case{"a..b/c", true}}) {
        EXPECT_EQ(DecompressZips::CheckEntryName(c.name).empty(), c.safe) << c.name;
    }
}

}  // namespace
}  // namespace boot
