/*
 * Reads the list of bundles and their dependencies from a text or a binary layout into two maps,
 * and writes both layouts. Each Read parses one record at a time and hands it to Add once it is
 * complete; a TruncatedError thrown by a parsing helper ends the reading, and the records added so
 * far stay usable. Analyze comes after reading and links the records by pointer, so lookups and
 * links point into records owned by the reader.
 */
#include "startup/bundles/AssetBundleData.h"

#include <optional>
#include <stdexcept>

#include "platform/engine/Logger.h"

namespace BundleWorks {

namespace {

// Thrown by the parsing helpers for input that is cut or malformed, and caught inside both Read
// methods, so it does not reach their callers.
class TruncatedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lines as a text reader splits them: "\r\n", "\n" or "\r" end a line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    // An empty string is a blank line; nullopt means the text is used up. A line end at the very
    // end of the text yields no further line.
    std::optional<std::string> ReadLine() {
        if (at_ >= text_.size()) return std::nullopt;
        std::size_t end = at_;
        while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
        std::string line(text_.substr(at_, end - at_));
        at_ = end;
        if (at_ < text_.size() && text_[at_] == '\r') {
            // "\r\n" is taken as one line end; otherwise its "\n" would show up as a blank line,
            // and a blank debugName ends the record list.
            ++at_;
            if (at_ < text_.size() && text_[at_] == '\n') ++at_;
        } else if (at_ < text_.size()) {
            ++at_;
        }
        return line;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// Reads forward over bytes it does not own, so they must outlive it. at_ never passes the size,
// which keeps the unsigned subtraction size minus at_ from wrapping.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : b_(bytes) {}
    bool AtEnd() const { return at_ == b_.size(); }
    // Built byte by byte, so the result does not depend on the machine's byte order: 01 02 00 00
    // gives 1 + 2 * 256 = 513.
    std::int32_t Int32() {
        if (b_.size() - at_ < 4) throw TruncatedError("int32");
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b_[at_++]) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    // The length has seven bits per byte, low group first: AC 02 gives 44 + (2 << 7) = 300. The
    // shift limit stops after five bytes, so a run of high bits cannot push the shift out of
    // range.
    std::string String() {
        std::uint64_t len = 0;
        for (int shift = 0;; shift += 7) {
            if (at_ >= b_.size() || shift > 28) throw TruncatedError("string length");
            const std::uint8_t byte = b_[at_++];
            len |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
        // Checked against the bytes left before the string is built, so a false length neither
        // reads past the end nor allocates for it.
        if (len > b_.size() - at_) throw TruncatedError("string");
        std::string s(reinterpret_cast<const char*>(b_.data() + at_), len);
        at_ += len;
        return s;
    }

private:
    std::span<const std::uint8_t> b_;
    std::size_t at_ = 0;
};

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// The inverse of ByteReader::String: 300 is written as AC 02, and a length below 128 takes a
// single byte.
void PutString(std::vector<std::uint8_t>& out, std::string_view s) {
    std::uint64_t n = s.size();
    while (n >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), s.begin(), s.end());
}

// stoi stops quietly at the first character that is no digit, so used is compared with the full
// length to refuse "12x". Its exceptions for no digits or overflow end in the same error.
int ParseInt(const std::string& s, const char* what) {
    std::size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != s.size()) throw TruncatedError(std::string("bad ") + what + " \"" + s + "\"");
    return v;
}

}  // namespace

// Replacing a record destroys the old one, and with it the target of pointers given out by the
// lookups or stored in a dependList. All reading therefore belongs before Analyze.
void AssetBundleDataReader::Add(std::unique_ptr<AssetBundleData> record) {
    shortName2FullName_.try_emplace(record->shortName, record->fullName);
    // A copy, because the record that owns the string is handed to the map in the same call.
    const std::string key = record->fullName;
    infoMap_.insert_or_assign(key, std::move(record));
}

void AssetBundleDataReader::Read(std::span<const std::uint8_t> stream) {
    std::string_view text(reinterpret_cast<const char*>(stream.data()), stream.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Six bytes are the four-letter mark and its CR LF. A stream without the mark leaves the maps
    // as they were and logs nothing.
    if (text.size() < 6 || !text.starts_with("ABDT")) return;
    LineReader lines(text.substr(6));
    int index = 0;
    try {
        for (;; ++index) {
            std::optional<std::string> debugName = lines.ReadLine();
            if (!debugName || debugName->empty()) break;
            auto r = std::make_unique<AssetBundleData>();
            r->debugName = *debugName;
            const auto need = [&](const char* what) {
                std::optional<std::string> line = lines.ReadLine();
                if (!line) throw TruncatedError(std::string("missing ") + what);
                return *line;
            };
            r->fullName = need("fullName");
            r->shortName = need("shortName");
            r->hash = need("hash");
            r->compositeType = static_cast<AssetBundleExportType>(ParseInt(need("compositeType"), "compositeType"));
            const int d = ParseInt(need("dependency count"), "dependency count");
            if (d < 0) throw TruncatedError("negative dependency count");
            for (int i = 0; i < d; ++i) r->dependencies.push_back(need("dependency"));
            // The separator line is read and ignored, whatever its text; it may also be absent at
            // the end of the last record.
            lines.ReadLine();
            // Added only when every field has been read, so a cut record never enters the maps.
            Add(std::move(r));
        }
    } catch (const TruncatedError& e) {
        engine::Logger::Error("dependency file (text): record " + std::to_string(index) + " is cut short: " +
                              e.what() + "; it and the rest are ignored");
    }
}

void AssetBundleDataBinaryReader::Read(std::span<const std::uint8_t> stream) {
    if (stream.size() < 4) return;
    if (std::string_view(reinterpret_cast<const char*>(stream.data()), 4) != "ABDB") return;
    ByteReader in(stream.subspan(4));
    // Stays -1 while the name table is being read, which is how the error message tells a cut
    // table from a cut record.
    int index = -1;
    try {
        const std::int32_t n = in.Int32();
        // Every name takes at least one byte: a count beyond the bytes left is a cut file.
        if (n < 0 || static_cast<std::size_t>(n) > stream.size()) throw TruncatedError("name table count");
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) names.push_back(in.String());
        const auto name = [&](std::int32_t i) -> const std::string& {
            if (i < 0 || i >= n) throw TruncatedError("name index " + std::to_string(i) + " outside the table");
            return names[static_cast<std::size_t>(i)];
        };
        // The end is accepted only between records; running out of bytes inside one throws.
        for (index = 0; !in.AtEnd(); ++index) {
            auto r = std::make_unique<AssetBundleData>();
            r->debugName = in.String();
            r->fullName = name(in.Int32());
            r->shortName = in.String();
            r->hash = in.String();
            r->compositeType = static_cast<AssetBundleExportType>(in.Int32());
            const std::int32_t d = in.Int32();
            // Each dependency takes four bytes, so a 400-byte stream cannot hold more than 100; a
            // larger count is refused before the loop.
            if (d < 0 || static_cast<std::size_t>(d) > stream.size() / 4) throw TruncatedError("dependency count");
            for (std::int32_t i = 0; i < d; ++i) r->dependencies.push_back(name(in.Int32()));
            Add(std::move(r));
        }
    } catch (const TruncatedError& e) {
        engine::Logger::Error("dependency file (binary): " +
                              (index < 0 ? std::string("name table") : "record " + std::to_string(index)) +
                              " is cut short: " + e.what() + "; it and the rest are ignored");
    }
}

// The record stays owned by the map; the pointer is null for an unknown name and dies with the
// reader.
AssetBundleData* AssetBundleDataReader::GetAssetBundleInfo(std::string_view fullName) const {
    const auto it = infoMap_.find(fullName);
    return it == infoMap_.end() ? nullptr : it->second.get();
}

const std::string* AssetBundleDataReader::GetFullName(std::string_view shortName) const {
    const auto it = shortName2FullName_.find(shortName);
    return it == shortName2FullName_.end() ? nullptr : &it->second;
}

AssetBundleData* AssetBundleDataReader::GetAssetBundleInfoByShortName(std::string_view shortName) const {
    const std::string* full = GetFullName(shortName);
    return full ? GetAssetBundleInfo(*full) : nullptr;
}

void AssetBundleDataReader::Analyze() {
    for (auto& [name, record] : infoMap_) Analyze(*record);
}

void AssetBundleDataReader::Analyze(AssetBundleData& record) {
    if (record.isAnalyzed) return;
    // Set before the recursion, so two bundles that need each other do not recurse forever.
    record.isAnalyzed = true;
    record.dependList.assign(record.dependencies.size(), nullptr);
    for (std::size_t i = 0; i < record.dependencies.size(); ++i) {
        AssetBundleData* dep = GetAssetBundleInfo(record.dependencies[i]);
        // Slot i belongs to dependencies[i], so an unknown name keeps its null slot instead of
        // being left out.
        record.dependList[i] = dep;
        if (dep) Analyze(*dep);
    }
}

// Two passes: the first numbers each distinct name by first use, the second writes records that
// refer to those numbers. With a needing b and b needing a, the table is a, b; record a is written
// with index 0 and dependency 1.
std::vector<std::uint8_t> WriteBinaryDependencyFile(const std::vector<AssetBundleData>& records) {
    std::vector<std::string> names;
    std::map<std::string, std::int32_t, std::less<>> indexOf;
    const auto intern = [&](const std::string& n) {
        const auto [it, added] = indexOf.try_emplace(n, static_cast<std::int32_t>(names.size()));
        if (added) names.push_back(n);
        return it->second;
    };
    for (const AssetBundleData& r : records) {
        intern(r.fullName);
        for (const std::string& d : r.dependencies) intern(d);
    }
    std::vector<std::uint8_t> out = {'A', 'B', 'D', 'B'};
    PutInt32(out, static_cast<std::int32_t>(names.size()));
    for (const std::string& n : names) PutString(out, n);
    for (const AssetBundleData& r : records) {
        PutString(out, r.debugName);
        PutInt32(out, indexOf.at(r.fullName));
        PutString(out, r.shortName);
        PutString(out, r.hash);
        PutInt32(out, static_cast<std::int32_t>(r.compositeType));
        PutInt32(out, static_cast<std::int32_t>(r.dependencies.size()));
        for (const std::string& d : r.dependencies) PutInt32(out, indexOf.at(d));
    }
    return out;
}

// The field order must match AssetBundleDataReader::Read. No field may contain a line end, and an
// empty debugName would end the list when read back.
std::string WriteTextDependencyFile(const std::vector<AssetBundleData>& records) {
    std::string out = "ABDT\r\n";
    for (const AssetBundleData& r : records) {
        for (const std::string* s : {&r.debugName, &r.fullName, &r.shortName, &r.hash}) out += *s + "\r\n";
        out += std::to_string(static_cast<int>(r.compositeType)) + "\r\n";
        out += std::to_string(r.dependencies.size()) + "\r\n";
        for (const std::string& d : r.dependencies) out += d + "\r\n";
        out += "<------------->\r\n";
    }
    return out;
}

}  // namespace BundleWorks
