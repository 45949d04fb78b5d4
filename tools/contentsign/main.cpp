// content_sign keygen PUBLIC_FILE SECRET_FILE
// content_sign sign SECRET_FILE PLATFORM_DIR
// The secret key stays with whoever publishes content; the public key is the client's
// "ContentPublicKey" setting.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "ContentSign.h"
#include "startup/boot/VersionFile.h"

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: content_sign keygen PUBLIC_FILE SECRET_FILE | content_sign sign SECRET_FILE PLATFORM_DIR\n";
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "--help") {
        std::cout << kUsage;
        return 0;
    }
    try {
        if (cmd == "keygen" && argc == 4) {
            const auto [pub, secret] = boot::NewSigningKeyPair();
            std::ofstream(argv[2]) << pub << "\n";
            std::ofstream(argv[3]) << secret << "\n";
            return 0;
        }
        if (cmd == "sign" && argc == 4) {
            std::ifstream in(argv[2]);
            std::string secret;
            in >> secret;
            contentsign::SignPlatformFolder(argv[3], secret);
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "content_sign: " << e.what() << "\n";
        return 1;
    }
    std::cerr << kUsage;
    return 2;
}
