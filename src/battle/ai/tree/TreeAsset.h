#pragma once
// A tree asset: the tree as JSON text or, when the text is empty, in the binary form. The JSON
// document is parsed once per asset; every behaviour that uses the asset gets its own task
// objects (Instantiate).
//
// Binary form (TaskSerializationData). Per task, in document order: types[i] (full class name),
// parentIndex[i] (-1: entry task when first, detached task after; 0: the root, child of the entry
// task 0; else the parent's task index, children in document order) and startIndex[i] (first
// field entry). variableStartIndex[v] is the first entry of variable v; variable entries come
// before all task entries. The field-entry tables fieldNameHash[e] (32-bit key) and
// fieldStartIndex[e] (data slot) are parallel; dataPosition[slot] is the slot's byte offset in
// byteData, its size running to the next slot's offset (or the end). Values are little-endian:
// int/enum 4 bytes, float 4, bool 1, string = the UTF-8 bytes of the slot, list = 4-byte count
// followed by elements as entries of their own; an array ("String[]", "Int32[]", a task
// reference array) is a list keyed by its array type; one task reference is the task's index as
// an int under the referenced type.
//
// key(type, field, prefix) = H(type) + H(field) + prefix (32-bit wrap-around). H from version
// 1.5.11: 0 for "", else h = 23, h = h*31 + c for each UTF-16 unit. From 1.5.9: the first four
// bytes of SHA-1(UTF-8), little-endian. List element i: field "i", element type, prefix =
// listKey / (i + 1) (truncating, on the signed key) with named keys (1.5.7), else listKey.
// Task header entries: "ID" Int32, "FriendlyName" String, "IsInstant" Boolean, "Disabled"
// Boolean; node data: "NodeDataComment" String, "NodeDataIsBreakpoint", "NodeDataCollapsed"
// Boolean, "NodeDataColorIndex" Int32. Animation curves (not used by game tasks) have a key
// stride of 16 bytes from 1.5.12, 20 before.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/ai/tree/MiniJson.h"

namespace battle::ai {

class Behavior;
class BehaviorManager;
struct TreeStock;

struct TaskSerializationData {
    std::vector<std::string> types;
    std::vector<int> parentIndex;
    std::vector<int> startIndex;
    std::vector<int> variableStartIndex;
    std::string JSONSerialization;
    std::vector<std::int32_t> fieldNameHash;
    std::vector<int> fieldStartIndex;
    std::vector<int> dataPosition;
    std::vector<std::uint8_t> byteData;
    std::string Version = "1.5.12";
};

// Which key hash and layout a version selects (versions compare part by part as numbers).
struct VersionFlags {
    bool namedKeys = false;
    bool digestHash = false;
    bool fastHash = false;
    int curveKeyStride = 20;
    static VersionFlags From(std::string_view version);
};
// Dotted version numbers compared part by part; nullopt when a part is not a number.
std::optional<int> CompareVersions(std::string_view a, std::string_view b);

std::uint32_t FastHash(std::u16string_view text);
std::uint32_t FastHashUtf8(std::string_view utf8);
std::uint32_t DigestHash(std::string_view utf8);
// The key of a field under the flags; throws std::invalid_argument for data with hashed keys
// older than the digest hash, which this client does not read.
std::int32_t FieldKey(const VersionFlags& flags, std::string_view typeName, std::string_view fieldName,
                      std::int32_t prefix);

class TreeAsset {
public:
    static TreeAsset FromJson(std::string name, std::string text, std::string version = "1.5.12");
    static TreeAsset FromBinary(std::string name, TaskSerializationData data);
    // Reads a ".json" tree asset file; nullopt with error set when it cannot be read.
    static std::optional<TreeAsset> LoadFile(const std::string& path, std::string& error);
    // The same from the file's text (a tree read out of a bundle); name names it in errors.
    static std::optional<TreeAsset> FromFileText(const std::string& name, const std::string& text, std::string& error);

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const TaskSerializationData& Data() const { return data_; }

    // Fills behavior's source with fresh tasks and variables. False with a message for a tree
    // that cannot be read (malformed text, bad parent index, truncated binary data, hashed keys
    // of old data). Unknown task classes become placeholders and are reported by warnings.
    bool Instantiate(Behavior& behavior, std::string& error) const;

    // Reads the tree once more as a copy that never runs, and `spares` trees ahead (a tree that
    // is taken often, a talk's, taken in a tick without a block from the heap): a behaviour that
    // reads a stocked asset takes a spare, or, when the tree it holds came from this asset, has
    // those tasks made anew in their own storage with the copy's field values, as a fresh read
    // would make them. Trees with variables, references to other trees, inspected tasks or
    // unknown classes are not stocked. `manager` is the one the reading behaviours use.
    void Stock(int spares, BehaviorManager& manager) const;
    // Fills behavior's source from the stock; false when the asset is not stocked or has no tree
    // left for it (the caller reads the asset).
    bool ReadFromStock(Behavior& behavior) const;
    // After behavior read this asset: the room its tasks need to be reset from the stock later.
    void KeepForStock(Behavior& behavior) const;

private:
    // Instantiate without logging: the warnings are handed back.
    bool Read(Behavior& behavior, std::string& error, std::vector<std::string>& warnings) const;
    std::string name_;
    TaskSerializationData data_;
    std::optional<JsonValue> document_;
    bool parsed_ = false;
    // Shared by copies of the asset, which read alike; kept alive by the behaviours holding its trees.
    mutable std::shared_ptr<TreeStock> stock_;
    mutable bool stockRefused_ = false;
};

// The binary form of a behaviour's loaded tree (entry task optional), written with the flags of
// version. Used by tools and round-trip tests.
TaskSerializationData WriteBinary(const Behavior& behavior, const std::string& version);

}  // namespace battle::ai
