/*
 * Unpacks a list of zip archives on a worker thread, staging them in a temporary folder before
 * moving the files to the output folder. The constructor opens each archive to count its entries
 * and starts the thread only if all pass. Run then drives UnpackAll, which calls Extract per
 * archive and moves the files once all have succeeded. Callers follow the work through the
 * progress counters, the done flag and the error text, which is guarded by a mutex once the thread
 * runs. Size and entry limits apply to the archives together.
 */
#include "startup/boot/DecompressZips.h"

#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <memory>

namespace boot {

namespace fs = std::filesystem;

namespace {

struct ZipCloser {
    // Discarding closes the archive without writing anything back, which suits read-only use.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

ZipPtr Open(const std::string& path) {
    int err = 0;
    return ZipPtr(zip_open(path.c_str(), ZIP_RDONLY, &err));
}

}  // namespace

// Returns the reason for a refusal, or an empty string when the name is acceptable.
std::string DecompressZips::CheckEntryName(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.front() == '/') return "absolute path";
    if (name.find('\\') != std::string_view::npos) return "backslash in the path";
    if (name.size() > 1 && name[1] == ':') return "drive letter";
    std::size_t at = 0;
    // Compares whole path segments, so "a/../b" is refused while "a..b" passes. The bound includes
    // the size itself because a trailing slash leaves one last empty segment to look at.
    while (at <= name.size()) {
        std::size_t end = name.find('/', at);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(at, end - at) == "..") return "\"..\" in the path";
        at = end + 1;
    }
    return {};
}

DecompressZips::DecompressZips(std::vector<std::string> zipPath, fs::path outPath, UnpackLimits limits)
    : zipPath_(std::move(zipPath)), outPath_(std::move(outPath)), limits_(limits) {
    for (const std::string& z : zipPath_) {
        ZipPtr zip = Open(z);
        if (!zip) {
            // No thread exists on this path, so the error and the done flag are set directly.
            error_ = "failed to access zip archive";
            isDone_ = true;
            return;
        }
        const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
        if (count < 0 || count > limits_.maxEntries) {
            error_ = fs::path(z).filename().string() + ": " + std::to_string(count) + " entries, more than " +
                     std::to_string(limits_.maxEntries) + "; refused";
            isDone_ = true;
            return;
        }
        const auto n = static_cast<int>(count);
        eachZipNeedDecompressBytesArray_.push_back(n);
        // Progress is measured in entries: this total and the per-archive numbers are entry
        // counts.
        totalBytes_ += n;
    }
    // Started last, because the thread and progress() rely on the counts gathered above.
    thread_ = std::thread([this] { Run(); });
}

DecompressZips::~DecompressZips() {
    Close();
    // The thread works on this object's members, so destruction waits for it. Close only raises a
    // flag, and an entry being written is finished first.
    if (thread_.joinable()) thread_.join();
}

void DecompressZips::Close() { cancel_ = true; }

std::string DecompressZips::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

float DecompressZips::progress() const {
    // With no entries to unpack, progress reads as complete and the division by zero is avoided.
    if (totalBytes_ <= 0) return 1.0f;
    // Adds the entries of finished archives to those done in the current one. With archives of 10
    // and 30 entries, ten into the second gives 20 / 40 = 0.5.
    return static_cast<float>(curDecompressBytes_.load() + progressArray0_.load()) / static_cast<float>(totalBytes_);
}

std::string DecompressZips::CheckDeclaredSizes(const std::string& path, void* archive) {
    auto* zip = static_cast<zip_t*>(archive);
    const std::string name = fs::path(path).filename().string();
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    // Runs across archives, unlike the constructor's check, which looks at each archive alone.
    entries_ += n;
    if (entries_ > limits_.maxEntries) {
        return name + ": the packages hold more than " + std::to_string(limits_.maxEntries) + " entries; refused";
    }
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
            return name + ": an entry without a size; refused";
        }
        // Comparing with the remaining allowance avoids an overflowing sum. With a limit of 100
        // and 60 already declared, an entry of 50 exceeds the remaining 40 and is refused.
        if (st.size > static_cast<zip_uint64_t>(limits_.maxBytes - declaredBytes_)) {
            return name + ": the packages unpack to more than " + std::to_string(limits_.maxBytes) + " bytes; refused";
        }
        declaredBytes_ += static_cast<std::int64_t>(st.size);
    }
    return {};
}

std::string DecompressZips::Extract(const std::string& path, const fs::path& temp) {
    ZipPtr zip = Open(path);
    if (!zip) return "failed to access zip archive";
    // Declared sizes are checked before any output, so an oversized archive is refused without
    // writing its files.
    if (std::string why = CheckDeclaredSizes(path, zip.get()); !why.empty()) return why;
    const zip_int64_t n = zip_get_num_entries(zip.get(), 0);
    // Every name is checked before anything of the archive is written.
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
        // A missing name is treated as empty and refused, so the code below can rely on a
        // non-null, non-empty name.
        const std::string why = CheckEntryName(name ? name : "");
        if (!why.empty()) return fs::path(path).filename().string() + ": entry \"" + (name ? name : "") + "\" refused (" + why + ")";
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip.get(), static_cast<zip_uint64_t>(i), 0, &opsys, &attributes);
        // For entries made on Unix, the upper 16 bits of the attributes hold the file mode, whose
        // type bits identify a symbolic link.
        if (opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK) {
            return fs::path(path).filename().string() + ": entry \"" + name + "\" refused (symbolic link)";
        }
    }
    progressArray0_ = 0;
    // Cancellation is noticed between entries and returns no error text; Run turns it into
    // "cancelled".
    for (zip_int64_t i = 0; i < n && !cancel_; ++i) {
        const std::string name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
        const fs::path target = temp / name;
        // A file and a folder of the same name ("a", then "a/b") cannot both be unpacked.
        std::error_code made;
        // A trailing slash marks a folder entry, which has no content to read.
        if (name.back() == '/') {
            fs::create_directories(target, made);
            if (made) return name + ": " + made.message();
        } else {
            // Archives need not list their folders, so the parent is made for each file.
            fs::create_directories(target.parent_path(), made);
            if (made) return name + ": " + made.message();
            std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(i), 0),
                                                                    zip_fclose);
            if (!file) return name + ": " + zip_strerror(zip.get());
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            char buf[16384];
            zip_int64_t got = 0;
            // The declared sizes were checked; an archive that inflates past them is cut here.
            while ((got = zip_fread(file.get(), buf, sizeof buf)) > 0) {
                // Counts the bytes actually inflated over all archives, independently of the
                // declared sizes.
                unpackedBytes_ += got;
                if (unpackedBytes_ > limits_.maxBytes) {
                    return name + ": unpacks to more than " + std::to_string(limits_.maxBytes) + " bytes; refused";
                }
                out.write(buf, static_cast<std::streamsize>(got));
            }
            if (got < 0 || !out) return name + ": cannot unpack";
        }
        ++progressArray0_;
    }
    return {};
}

void DecompressZips::Run() {
    // Staging inside the output folder lets the final step normally be a rename within one file
    // system instead of a copy.
    const fs::path temp = outPath_ / ".unpacking";
    std::error_code ec;
    // Clears what an interrupted earlier run may have left, which would otherwise be moved along
    // with the new files.
    fs::remove_all(temp, ec);
    std::string err;
    // Nothing may leave the unpack thread: an exception there would end the process.
    try {
        err = UnpackAll(temp);
    } catch (const std::exception& e) {
        err = e.what();
    }
    fs::remove_all(temp, ec);
    {
        std::lock_guard lock(mutex_);
        // A real error takes precedence over cancellation in the reported text.
        error_ = cancel_ && err.empty() ? "cancelled" : err;
    }
    // Set last, so whoever sees it finds the error text in place and the staging folder's removal
    // already attempted.
    isDone_ = true;
}

std::string DecompressZips::UnpackAll(const fs::path& temp) {
    std::error_code ec;
    std::string err;
    // All archives share one staging folder, so a later archive replaces a file of the same name
    // from an earlier one.
    for (std::size_t i = 0; i < zipPath_.size() && err.empty() && !cancel_; ++i) {
        // A package the file system refuses (a name it cannot take) ends the unpacking with an
        // error; nothing may leave this thread.
        try {
            err = Extract(zipPath_[i], temp);
        } catch (const std::exception& e) {
            err = fs::path(zipPath_[i]).filename().string() + ": " + e.what();
        }
        if (err.empty()) {
            curDecompressBytes_ += eachZipNeedDecompressBytesArray_[i];
            progressArray0_ = 0;
        }
    }
    // Moving starts only after every archive has unpacked, so a failure or cancellation before
    // this point leaves the existing output files as they were.
    if (err.empty() && !cancel_) {
        for (const auto& entry : fs::recursive_directory_iterator(temp, ec)) {
            if (!entry.is_regular_file()) continue;
            // The path relative to the staging folder is rebuilt under the output folder, so
            // "sub/a.txt" keeps its place.
            const fs::path target = outPath_ / fs::relative(entry.path(), temp, ec);
            if (!ec) fs::create_directories(target.parent_path(), ec);
            // Renaming replaces a file already at the target. The shared error code makes each
            // step run only if the one before it succeeded.
            if (!ec) fs::rename(entry.path(), target, ec);
            if (ec) {
                err = target.string() + ": " + ec.message();
                break;
            }
        }
    }
    return err;
}

}  // namespace boot
