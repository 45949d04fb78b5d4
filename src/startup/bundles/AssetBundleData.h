#pragma once
// The dependency file: every bundle with the bundles it needs.
//
// Binary layout "ABDB" (integers int32 little-endian; a string is its UTF-8 byte count as a
// base-128 varint, low group first, high bit on every byte but the last, then the bytes):
//   "ABDB", N, N strings (the name table), then records until the end of the stream:
//   debugName (string), fullName (int32 index into the name table), shortName (string),
//   hash (string), compositeType (int32), D (int32), D int32 indices of the dependencies.
// Text layout "ABDT" + CR LF, then per record one field a line: debugName, fullName,
// shortName, hash, compositeType, D, D dependency names, one unused line. An empty or missing
// debugName line ends the list.
// The first record of a short name wins; a later record of a full name replaces the earlier.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace BundleWorks {

enum class AssetBundleExportType : int { Asset = 1, Root = 2, RootAsset = 3, Standalone = 4 };

// The fixed name of the dependency file, the same in every build.
inline constexpr std::string_view kDependFileName = "53d5d5a5a8371dbf8546eba0f748c6b96b10ddb2.ab";

struct AssetBundleData {
    std::string shortName;
    std::string fullName;
    std::string hash;
    std::string debugName;
    AssetBundleExportType compositeType = AssetBundleExportType::Asset;
    std::vector<std::string> dependencies;
    bool isAnalyzed = false;
    // Records of `dependencies` once analysed; null where a name has no record.
    std::vector<AssetBundleData*> dependList;
};

class AssetBundleDataReader {
public:
    virtual ~AssetBundleDataReader() = default;
    // Fills the maps from the text layout. A record cut short is dropped and reported in the log.
    virtual void Read(std::span<const std::uint8_t> stream);

    AssetBundleData* GetAssetBundleInfo(std::string_view fullName) const;
    const std::string* GetFullName(std::string_view shortName) const;
    AssetBundleData* GetAssetBundleInfoByShortName(std::string_view shortName) const;
    void Analyze();

    const std::map<std::string, std::unique_ptr<AssetBundleData>, std::less<>>& infoMap() const { return infoMap_; }
    const std::map<std::string, std::string, std::less<>>& shortName2FullName() const { return shortName2FullName_; }

protected:
    void Add(std::unique_ptr<AssetBundleData> record);

private:
    void Analyze(AssetBundleData& record);
    std::map<std::string, std::unique_ptr<AssetBundleData>, std::less<>> infoMap_;
    std::map<std::string, std::string, std::less<>> shortName2FullName_;
};

class AssetBundleDataBinaryReader final : public AssetBundleDataReader {
public:
    void Read(std::span<const std::uint8_t> stream) override;
};

// The content builder's side: both layouts of a list of records.
std::vector<std::uint8_t> WriteBinaryDependencyFile(const std::vector<AssetBundleData>& records);
std::string WriteTextDependencyFile(const std::vector<AssetBundleData>& records);

}  // namespace BundleWorks
