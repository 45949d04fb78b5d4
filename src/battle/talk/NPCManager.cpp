/*
 * Keeps a list of which NPC holder belongs to which player and carries those NPCs over a level
 * change. Init publishes the manager as Instance, joins the world's custom serialisation and
 * schedules Restore; Register and Remove keep the list current. Serialize turns the list into
 * records that Encode writes as bytes, while Restore reads stored bytes back through Decode,
 * groups them by player and asks the world for free spots before recreating the NPCs. Encode and
 * Decode must change together, since both rely on the same field order.
 */
#include "battle/talk/NPCManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/text/StringFormat.h"
#include "platform/log/Logger.h"

namespace battle::talk {

namespace {

constexpr std::size_t kMaxString = static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max());

// Highest byte first: shifts of 24, 16, 8 and 0 write 258 as 00 00 01 02.
void PutInt32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Writes only the low 16 bits of the length, so s must not exceed kMaxString (32767); Serialize
// drops longer strings before they get here.
void PutString(std::vector<std::uint8_t>& out, const std::string& s) {
    out.push_back(static_cast<std::uint8_t>(s.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Cursor over borrowed bytes, which must outlive it. Every read calls Need before touching the
// data, so pos_ never passes the end and Left cannot wrap below zero.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint8_t Byte() {
        Need(1);
        return data_[pos_++];
    }
    std::int32_t Int32() {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | data_[pos_++];
        return static_cast<std::int32_t>(v);
    }
    std::string String() {
        Need(2);
        // The length is signed: bytes 01 2C give 300, while FF FF gives -1 and is refused before
        // it could be cast to a huge size.
        const auto n = static_cast<std::int16_t>(static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]));
        pos_ += 2;
        if (n < 0) throw std::invalid_argument("carried NPC data: negative string length");
        Need(static_cast<std::size_t>(n));
        std::string s(data_.begin() + static_cast<std::ptrdiff_t>(pos_), data_.begin() + static_cast<std::ptrdiff_t>(pos_) + n);
        pos_ += static_cast<std::size_t>(n);
        return s;
    }
    [[nodiscard]] std::size_t Left() const { return data_.size() - pos_; }

private:
    void Need(std::size_t n) const {
        if (Left() < n) throw std::invalid_argument("carried NPC data is truncated");
    }
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string NPCManager::Data::ToString() const { return core::Format("{0} {1}", holderIndex, static_cast<int>(playerTrueIndex)); }

NPCManager::~NPCManager() { Destroy(); }

void NPCManager::Init() {
    Instance = this;
    world_.RegisterCustomSerialize(*this);
    registered_ = true;
    world_.After(sim::FP::EN1, [this] { Restore(); });
}

// Can run twice, once by call and again from the destructor: registered_ limits the unregistering
// to one time, and Instance is cleared only while it still points here, so a manager that took the
// slot later keeps it.
void NPCManager::Destroy() {
    if (registered_) world_.UnregisterCustomSerialize(*this);
    registered_ = false;
    if (Instance == this) Instance = nullptr;
}

// Duplicates are not filtered: a holder registered twice takes two entries, and each Remove call
// erases one.
void NPCManager::Register(int holderIndex, std::uint8_t playerTrueIndex) {
    npcHolderDataList.push_back(Data{holderIndex, playerTrueIndex});
}

void NPCManager::Remove(int holderIndex) {
    auto it = std::find_if(npcHolderDataList.begin(), npcHolderDataList.end(),
                           [holderIndex](const Data& d) { return d.holderIndex == holderIndex; });
    if (it != npcHolderDataList.end()) npcHolderDataList.erase(it);
}

std::vector<std::uint8_t> NPCManager::Serialize() const {
    std::vector<Record> records;
    for (const Data& d : npcHolderDataList) {
        Record r{d.playerTrueIndex, {}, {}};
        if (!world_.DescribeHolder(d.holderIndex, r.templateName, r.playerData)) {
            engine::Logger::Error("NPCManager: carried NPC " + d.ToString() + " has no holder");
            continue;
        }
        if (r.templateName.size() > kMaxString || r.playerData.size() > kMaxString) {
            engine::Logger::Error("NPCManager: carried NPC " + d.ToString() + " has data too long to carry");
            continue;
        }
        records.push_back(std::move(r));
    }
    return Encode(records);
}

std::vector<std::uint8_t> NPCManager::Encode(std::span<const Record> records) {
    std::vector<std::uint8_t> out;
    PutInt32(out, static_cast<std::uint32_t>(records.size()));
    for (const Record& r : records) {
        out.push_back(r.player);
        PutString(out, r.templateName);
        PutString(out, r.playerData);
    }
    return out;
}

std::vector<NPCManager::Record> NPCManager::Decode(std::span<const std::uint8_t> data) {
    Reader in(data);
    // With 12 bytes left after the count the limit is 12 / 5 = 2, so a count of 3 is refused
    // before reserve allocates for it.
    const std::int32_t count = in.Int32();
    // A record takes at least five bytes: the count cannot promise more than the data holds.
    if (count < 0 || static_cast<std::size_t>(count) > in.Left() / 5) {
        throw std::invalid_argument("carried NPC data: bad record count " + std::to_string(count));
    }
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        Record r;
        r.player = in.Byte();
        r.templateName = in.String();
        r.playerData = in.String();
        records.push_back(std::move(r));
    }
    if (in.Left() != 0) throw std::invalid_argument("carried NPC data: bytes after the last record");
    return records;
}

void NPCManager::Restore() {
    const std::optional<std::vector<std::uint8_t>> stored = world_.StoredData();
    if (!stored) return;
    std::vector<Record> records;
    try {
        records = Decode(*stored);
    } catch (const std::invalid_argument& e) {
        engine::Logger::Error(std::string("NPCManager: ") + e.what() + "; no NPC is carried over");
        return;
    }
    // Grouped by player in the order of first appearance, each group in record order.
    std::vector<std::pair<std::uint8_t, std::vector<Record>>> groups;
    for (Record& r : records) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == r.player; });
        if (it == groups.end()) {
            groups.emplace_back(r.player, std::vector<Record>{});
            // emplace_back may have moved the groups in memory, so the iterator is taken anew.
            it = groups.end() - 1;
        }
        it->second.push_back(std::move(r));
    }
    for (auto& [player, npcs] : groups) {
        const std::optional<sim::TDVector2> pos = world_.HolderPosition(player);
        if (!pos) {
            engine::Logger::Error(core::Format("没有{0}玩家", static_cast<int>(player)) + " " + npcs.front().templateName);
            continue;
        }
        // The answer comes after Restore has returned, so the lambda owns its records and holds
        // the world by pointer instead of touching the manager.
        INpcCarryWorld* world = &world_;
        // Taken before the call because the lambda's capture moves npcs out, and C++ does not fix
        // the order in which arguments are evaluated.
        const int count = static_cast<int>(npcs.size());
        world_.FindFreePositions(*pos, count, kPositionLayerMask,
                                 [world, player = static_cast<int>(player), npcs = std::move(npcs)](
                                     std::vector<sim::TDVector2> positions) {
                                     // The i-th NPC takes the i-th spot. With 3 NPCs and 2 spots,
                                     // n is 2: the third is not made and the error reports 1.
                                     const std::size_t n = std::min(positions.size(), npcs.size());
                                     if (n < npcs.size()) {
                                         engine::Logger::Error("NPCManager: no free spot for " +
                                                               std::to_string(npcs.size() - n) + " carried NPCs");
                                     }
                                     for (std::size_t i = 0; i < n; ++i) {
                                         world->Recreate(npcs[i].templateName, positions[i], npcs[i].playerData, player);
                                     }
                                 });
    }
}

}  // namespace battle::talk
