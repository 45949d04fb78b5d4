#pragma once
// Signs a platform folder of the content server: Version.txt gets one "sha256 <path> <hex>"
// line per update package and per bundle file (".ab") found below the folder (after its size
// lines and one empty line; a bundle's line lets the client run scripts from it),
// and Version.txt.sig the Ed25519 signature of the resulting file.

#include <filesystem>
#include <string>

namespace contentsign {

// Throws std::runtime_error naming the file for anything missing or unreadable.
void SignPlatformFolder(const std::filesystem::path& platformDir, const std::string& secretKeyHex);

}  // namespace contentsign
