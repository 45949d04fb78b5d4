#pragma once
// Output step of the code generators. A file that already holds the text is left alone, so its
// time stamp stays and nothing that includes it rebuilds; a changed one is written beside it and
// renamed over it, so a build that stops half way never leaves a cut-off source behind.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace tools {

// False if the file could not be written (the old one, if any, is then unchanged).
inline bool WriteIfChanged(const std::filesystem::path& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == text) return true;
        }
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temp = path.string() + ".tmp";
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        written = static_cast<bool>(out);
    }
    if (written) {
        std::filesystem::rename(temp, path, ec);
        if (!ec) return true;
    }
    std::filesystem::remove(temp, ec);
    return false;
}

}  // namespace tools
