/*
 * Reads, replaces, extends and deletes files through POSIX calls and std::filesystem, turning
 * failed reads and writes into SaveError. The methods that take a text path go through Resolve
 * first, which puts relative paths under one default folder shared by the process and guarded by a
 * mutex. ReadAll and WriteAtomic take a full path and skip that step. A replacement runs create,
 * write, flush, close, rename and folder flush, in that order, while an append works on the target
 * itself and cuts it back when the write fails.
 */
#include "platform/save/SaveFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace save {
namespace fs = std::filesystem;

namespace {

// Guards the folder in folderSlot. That function hands out a bare reference, so callers hold the
// lock while they use it, and DefaultFolder returns a copy.
std::mutex folderMutex;
// The start value is worked out once, on first use; later changes to the environment or the
// working directory do not move the folder. With no variable set and a working directory of
// /home/a it is /home/a/PersistentData.
fs::path& folderSlot() {
    static fs::path folder = [] {
        // A variable that is set but empty counts as not set.
        if (const char* env = std::getenv("GAME_PERSISTENT_DATA_PATH"); env != nullptr && *env != '\0') {
            return fs::path(env);
        }
        std::error_code ec;
        fs::path cwd = fs::current_path(ec);
        return (ec ? fs::path(".") : cwd) / "PersistentData";
    }();
    return folder;
}

std::string reason(int err) { return std::strerror(err); }

// The error number is a parameter because the string building here, or a cleanup call in the
// caller, may change errno.
[[noreturn]] void fail(const std::string& what, const fs::path& path, int err) {
    throw SaveError(what + " \"" + path.string() + "\": " + reason(err));
}

// Closes its descriptor whatever happens.
struct Fd {
    // -1 means there is nothing to close. Code that closes by hand sets it back to -1, or the
    // destructor would close the same number again, which another thread may have been given by
    // then.
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// The system may take fewer bytes than asked: if 4 of 10 are accepted, the next round writes the
// other 6 from data + 4. A call interrupted by a signal is repeated. Size 0 writes nothing, so an
// empty span is fine.
void writeFully(int fd, const std::uint8_t* data, std::size_t size, const fs::path& path) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", path, errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Flushes the folder's entries. Flushing a file covers its content, not the name that a rename or
// a creation put in the folder.
void syncDirectory(const fs::path& dir) {
    Fd d;
    d.fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d.fd >= 0) ::fsync(d.fd);  // best effort: some file systems refuse directory fsync
}

void ensureParent(const fs::path& full) {
    fs::path parent = full.parent_path();
    // A bare name such as "a.sav" has no parent, so there is nothing to create.
    if (parent.empty()) return;
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) throw SaveError("cannot create folder \"" + parent.string() + "\": " + ec.message());
}

fs::path tempNameFor(const fs::path& full) {
    static std::atomic<std::uint64_t> counter{0};
    // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on "literal" + string&&.
    std::string name = ".";
    name += full.filename().string();
    name += ".tmp.";
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(counter.fetch_add(1));
    return full.parent_path() / name;
}

// Writes head then tail to a fresh temporary file and renames it over full.
void writeAtomic2(const fs::path& full, std::span<const std::uint8_t> head, std::span<const std::uint8_t> tail) {
    // A path that ends in a slash, such as "/s/", has an empty file name.
    if (full.filename().empty()) throw SaveError("not a file path: \"" + full.string() + "\"");
    ensureParent(full);
    fs::path temp = tempNameFor(full);
    {
        Fd f;
        // O_EXCL makes the call fail if the name is already there, so an existing file is not
        // overwritten. Only the owner gets read and write rights.
        f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (f.fd < 0) fail("cannot create", temp, errno);
        // From here on the temporary file is ours, so each failure path removes it before the
        // error goes on.
        try {
            writeFully(f.fd, head.data(), head.size(), temp);
            writeFully(f.fd, tail.data(), tail.size(), temp);
            // The content has to be on disk before the rename; otherwise a crash could keep the
            // new name with missing data.
            if (::fsync(f.fd) != 0) fail("cannot flush", temp, errno);
        } catch (...) {
            ::unlink(temp.c_str());
            throw;
        }
        // Closed by hand because close can report a write error that the destructor would ignore.
        // The descriptor is reset before the check, so the throw below does not close it twice.
        int rc = ::close(f.fd);
        f.fd = -1;
        if (rc != 0) {
            int err = errno;
            ::unlink(temp.c_str());
            fail("cannot close", temp, err);
        }
    }
    if (::rename(temp.c_str(), full.c_str()) != 0) {
        // Kept before unlink, which may overwrite errno.
        int err = errno;
        ::unlink(temp.c_str());
        fail("cannot replace", full, err);
    }
    syncDirectory(full.parent_path().empty() ? fs::path(".") : full.parent_path());
}

// A view of the same memory, not a copy: the text must outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

void SaveFile::SetDefaultFolder(const fs::path& folder) {
    std::lock_guard lock(folderMutex);
    folderSlot() = folder;
}

fs::path SaveFile::DefaultFolder() {
    std::lock_guard lock(folderMutex);
    return folderSlot();
}

fs::path SaveFile::Resolve(std::string_view path) {
    // An empty path would stand for the whole folder: a delete would take everything.
    if (path.empty()) throw SaveError("empty save path");
    fs::path p(path);
    if (p.is_absolute()) return p;
    return DefaultFolder() / p;
}

// A file system error gives false, but an empty path still throws from Resolve.
bool SaveFile::FileExists(std::string_view path) {
    std::error_code ec;
    return fs::is_regular_file(Resolve(path), ec);
}

bool SaveFile::DirectoryExists(std::string_view path) {
    std::error_code ec;
    return fs::is_directory(Resolve(path), ec);
}

std::vector<std::uint8_t> SaveFile::ReadAll(const fs::path& full) {
    Fd f;
    f.fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) fail("cannot open", full, errno);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) fail("cannot read", full, errno);
    // A folder can be opened read-only without an error, so the type is checked here.
    if (!S_ISREG(st.st_mode)) throw SaveError("not a file: \"" + full.string() + "\"");
    std::vector<std::uint8_t> out;
    // The size only saves reallocations. The loop reads until read returns 0, so a file whose size
    // changes meanwhile is still read to its end.
    out.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(f.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read", full, errno);
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

std::vector<std::uint8_t> SaveFile::LoadRawBytes(std::string_view path) { return ReadAll(Resolve(path)); }

std::string SaveFile::LoadRawString(std::string_view path) {
    std::vector<std::uint8_t> bytes = LoadRawBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void SaveFile::WriteAtomic(const fs::path& full, std::span<const std::uint8_t> bytes) {
    writeAtomic2(full, bytes, {});
}

void SaveFile::SaveRaw(std::string_view path, std::span<const std::uint8_t> bytes) {
    WriteAtomic(Resolve(path), bytes);
}

void SaveFile::SaveRaw(std::string_view path, std::string_view text) { SaveRaw(path, bytesOf(text)); }

void SaveFile::AppendRaw(std::string_view path, std::span<const std::uint8_t> bytes) {
    // In place: only the new bytes are written and flushed, whatever the file's size. A write
    // that fails part-way is cut off again, so the file holds its old bytes or all the new ones.
    fs::path full = Resolve(path);
    if (full.filename().empty()) throw SaveError("not a file path: \"" + full.string() + "\"");
    ensureParent(full);
    Fd f;
    f.fd = ::open(full.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (f.fd < 0) fail("cannot open", full, errno);
    // The size before the append is the point to cut back to on failure, and 0 tells that the file
    // may be new.
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) fail("cannot read", full, errno);
    if (!S_ISREG(st.st_mode)) throw SaveError("not a file: \"" + full.string() + "\"");
    try {
        writeFully(f.fd, bytes.data(), bytes.size(), full);
        if (::fdatasync(f.fd) != 0) fail("cannot flush", full, errno);
    } catch (...) {
        if (::ftruncate(f.fd, st.st_size) == 0) (void)::fdatasync(f.fd);
        throw;
    }
    const int rc = ::close(f.fd);
    f.fd = -1;
    if (rc != 0) fail("cannot close", full, errno);
    // A new file's name is durable only once its folder is.
    if (st.st_size == 0) syncDirectory(full.parent_path().empty() ? fs::path(".") : full.parent_path());
}

void SaveFile::AppendRaw(std::string_view path, std::string_view text) { AppendRaw(path, bytesOf(text)); }

void SaveFile::DeleteFile(std::string_view path) {
    fs::path full = Resolve(path);
    std::error_code ec;
    // Checked first because fs::remove would also delete an empty folder.
    if (fs::is_directory(full, ec)) throw SaveError("not a file: \"" + full.string() + "\"");
    fs::remove(full, ec);
    if (ec) throw SaveError("cannot delete \"" + full.string() + "\": " + ec.message());
}

void SaveFile::DeleteDirectory(std::string_view path) {
    fs::path full = Resolve(path);
    std::error_code ec;
    if (!fs::exists(full, ec)) return;
    // remove_all would delete a plain file too, so anything but a folder is refused.
    if (!fs::is_directory(full, ec)) throw SaveError("not a folder: \"" + full.string() + "\"");
    fs::remove_all(full, ec);
    if (ec) throw SaveError("cannot delete \"" + full.string() + "\": " + ec.message());
}

}  // namespace save
