/*
 * Builds a zip from in-memory entries through libzip, making the parent folders first and
 * replacing an existing archive; a failed open, add or close throws std::runtime_error.
 */
#pragma once
// Writes small zip archives for the update tests.

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace boot::test {

struct ZipEntry {
    std::string name;
    std::string content;
    bool symlink = false;
};

inline void MakeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries) {
    std::filesystem::create_directories(file.parent_path());
    int err = 0;
    zip_t* z = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("cannot make " + file.string());
    for (const ZipEntry& e : entries) {
        // The final 0 leaves ownership with the caller: libzip reads these bytes only in
        // zip_close, so the entries must live until then.
        zip_source_t* src = zip_source_buffer(z, e.content.data(), e.content.size(), 0);
        const zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("cannot add " + e.name);
        if (e.symlink) {
            // Unix mode bits sit in the upper 16 bits of the attributes; the entry's content then
            // serves as the link target.
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
    }
    if (zip_close(z) != 0) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace boot::test
