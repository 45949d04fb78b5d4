#pragma once
// The content server's version file and the update packages it announces.
//
// "Version.txt" on the content server, line by line:
//   1. the server version (dotted);
//   2. up to the first empty line: either the byte size of the next incremental package (the
//      k-th such line is the package that brings build k-1 to build k) or "<build>F<size>", a full
//      package for that build;
//   3. after that empty line, one line per package "sha256 <path> <64 hex digits>", the path
//      relative to the platform folder ("3.0.0/3.16.0/3.16.5.zip").
// Beside it, "Version.txt.sig" holds the Ed25519 signature of the exact bytes of Version.txt as
// 128 hex digits. The client trusts nothing of a version file whose signature fails, and
// unpacks no package whose SHA-256 is not the signed one.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "startup/bundles/AssetBundleVersion.h"

namespace boot {

class VersionFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServerVersionFile {
    std::string versionText;
    BundleWorks::AssetBundleVersion version;
    std::vector<std::int64_t> incrementalSizes;
    std::map<int, std::int64_t> fullSizes;
    std::map<std::string, std::string> sha256ByPath;

    // Throws VersionFileError for a version or size line that does not parse.
    static ServerVersionFile Parse(std::string_view text);
};

struct PackagePlan {
    std::vector<std::string> urls;           // download order, without the cache-buster
    std::vector<std::string> relativePaths;  // the same packages, as the hash lines name them
    std::vector<std::int64_t> sizes;         // the same packages' signed byte sizes
    std::int64_t totalBytes = 0;
};

// The packages from the local build up to the server build: the last full package worth taking
// (not larger than the incremental bytes up to its build) followed by the incremental ones
// after it. Throws VersionFileError when a size line is missing.
PackagePlan PlanPackages(const BundleWorks::AssetBundleVersion& local, const ServerVersionFile& server,
                         std::string_view cdn, std::string_view platform);

// Ed25519 over the exact bytes; keys and signatures as hex. Verify is false for any malformed
// key or signature.
bool VerifyVersionSignature(std::string_view versionFile, std::string_view signatureHex, std::string_view publicKeyHex);
std::string SignVersionFile(std::string_view versionFile, std::string_view secretKeyHex);
// A new key pair as hex: {public, secret}.
std::pair<std::string, std::string> NewSigningKeyPair();

// "{0}?t={1}": the url and the low 32 bits of the local time's tick count (100 ns since year 1),
// as a signed decimal.
std::string AppendUrl(std::string_view url);

}  // namespace boot
