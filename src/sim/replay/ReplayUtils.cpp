/*
 * Keeps each replay as one file whose name carries the local date-time and the player count, and
 * recovers that count from the name when listing. Saving, listing and clearing all obtain the
 * folder from CheckReplayFolder, which refuses a bad context before it builds a path. Init has to
 * run before records can be saved, because it puts SaveRecord into the callback that receives a
 * record's finished bytes. Loading runs from ReplayRecordInfo::Load through GetReplayRecord to
 * ReplayRecord. Failures to save or read end here as a log entry and a false or null result, while
 * listing and clearing let folder exceptions through.
 */
#include "sim/replay/ReplayUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>
#include <exception>

#include "platform/engine/Logger.h"
#include "platform/save/SaveFile.h"

namespace sim {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".tdr";

// True for an empty string too, so an unset context selects the base folder. Taking the character
// as unsigned keeps std::isspace defined for bytes above 0x7F.
bool isBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The context names one folder inside "replays": nothing that could lead elsewhere.
bool IsSafeFolderName(const std::string& name) {
    // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
    if (name.find("..") != std::string::npos) return false;
    return std::none_of(name.begin(), name.end(), [](unsigned char c) { return c == '/' || c == '\\' || c < 0x20 || c == 0x7F; });
}

}  // namespace

ReplayRecordInfo::ReplayRecordInfo(const fs::path& file) : fileFullName(file.string()) {
    std::error_code ec;
    // With an error code this call does not throw; on failure it returns the smallest time, which
    // places the file last in the newest-first list.
    creationDate = fs::last_write_time(file, ec);  // files are written once, whole
    std::string name = file.filename().string();
    std::vector<std::string_view> parts;
    std::string_view rest(name);
    // The parts are views into the local name, so they must not outlive it. A name without an
    // underscore yields a single part.
    for (std::size_t at; (at = rest.find('_')) != std::string_view::npos; rest.remove_prefix(at + 1)) {
        parts.push_back(rest.substr(0, at));
    }
    parts.push_back(rest);
    if (parts.size() >= 3) {
        // For "replay_638000000000000000_2.tdr" the third part is "2.tdr", and cutting it at the
        // dot leaves "2".
        std::string_view third = parts[2].substr(0, parts[2].find('.'));
        int n = 0;
        // from_chars stops at the first non-digit, so "2x" parses as 2 but ends early; the end
        // check then keeps the default of 1.
        auto [end, err] = std::from_chars(third.data(), third.data() + third.size(), n);
        // A count that is not a number counts as one player, like a name without one.
        if (err == std::errc() && end == third.data() + third.size()) numberOfPlayers = n;
    }
}

// Overwrites the process-wide record even with null, so one chosen earlier is dropped.
void ReplayRecordInfo::Load() const { ReplayRecord::replayToLoad = ReplayUtils::GetReplayRecord(fileFullName); }

void ReplayUtils::Init() { ReplayRecord::ReplayRecordSave = &ReplayUtils::SaveRecord; }

std::string ReplayUtils::CheckReplayFolder() {
    if (!IsSafeFolderName(replayContext)) {
        throw save::SaveError("the replay context \"" + replayContext +
                              "\" is not a folder name (no path separators, \"..\" or control characters)");
    }
    std::string base = save::SaveFile::DefaultFolder().string();
    std::string folder = isBlank(replayContext) ? base + "/" + std::string(FolderName)
                                                : base + "/" + std::string(FolderName) + "/" + replayContext;
    // create_directories reports no error for a folder that already exists, so this can run before
    // each access.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        throw save::SaveError("cannot make the replay folder \"" + folder + "\": " + ec.message());
    }
    return folder;
}

std::int64_t ReplayUtils::NowTicks() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The clock counts from the Unix epoch in UTC. Adding the zone offset, in seconds times ten
    // million, turns it into local time: one hour east adds 36,000,000,000 ticks.
    std::int64_t unix100ns = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    constexpr std::int64_t kTicksAtUnixEpoch = 621355968000000000LL;
    return kTicksAtUnixEpoch + unix100ns + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000LL;
}

std::string ReplayUtils::FileName(const std::string& folder, std::int64_t ticks, int numberOfPlayers) {
    return folder + "/replay_" + std::to_string(ticks) + "_" + std::to_string(numberOfPlayers) + std::string(kExtension);
}

bool ReplayUtils::SaveRecord(std::span<const std::uint8_t> replayRecord, int numberOfPlayers) {
    // Stays empty until the folder and name are settled, which lets the log message leave out the
    // path when the folder itself was the problem.
    std::string path;
    try {
        path = FileName(CheckReplayFolder(), NowTicks(), numberOfPlayers);
        save::SaveFile::WriteAtomic(path, replayRecord);
        return true;
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("replay not saved") + (path.empty() ? "" : " to \"" + path + "\"") + ": " +
                              e.what());
        return false;
    }
}

std::vector<ReplayRecordInfo> ReplayUtils::GetContextRecords() {
    std::vector<ReplayRecordInfo> out;
    // The iteration does not descend, so listing the base folder leaves out replays kept in
    // context folders below it.
    for (const auto& entry : fs::directory_iterator(CheckReplayFolder())) {
        if (entry.is_regular_file() && entry.path().extension() == kExtension) out.emplace_back(entry.path());
    }
    // Newest first; the name (with its tick count) settles equal dates, so the order is defined.
    std::sort(out.begin(), out.end(), [](const ReplayRecordInfo& a, const ReplayRecordInfo& b) {
        if (a.creationDate != b.creationDate) return a.creationDate > b.creationDate;
        return a.fileFullName > b.fileFullName;
    });
    return out;
}

void ReplayUtils::ClearAllReplayRecords() {
    for (const auto& entry : fs::directory_iterator(CheckReplayFolder())) {
        // Uses the same test as GetContextRecords, so what gets deleted is what would be listed;
        // other files and sub-folders stay.
        if (entry.is_regular_file() && entry.path().extension() == kExtension) {
            save::SaveFile::DeleteFile(entry.path().string());
        }
    }
}

std::shared_ptr<ReplayRecord> ReplayUtils::GetReplayRecord(const std::string& fileFullName) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = save::SaveFile::ReadAll(fileFullName);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("replay not read: ") + e.what());
        return nullptr;
    }
    return ReplayRecord::GetReplayRecord(bytes);
}

}  // namespace sim
