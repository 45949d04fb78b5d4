/*
 * Keeps this client's copy of the shared room properties and writes changes to them. Setters build
 * a Hashtable and pass it to Write, which gathers it in an open WriteBatch, drops it during replay
 * loading, applies it at once in single-player mode or hands it to link_. Changes arrive at
 * OnNuvonCustomRoomPropertiesChanged and go through ApplyChange, which checks type and, for owned
 * keys, sender, then fills the fields and per-player tables. The setters leave those fields alone,
 * so a value shows up only once its change has been applied. Scene and clock keys come last
 * because they act on the rest.
 */
#include "battle/match/RoomCustomDataManager.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string_view>

#include "battle/characters/PlayerDataText.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "platform/room/NetworkingPeer.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/replay/ReplayRecord.h"

namespace match {

using room::Hashtable;
using room::Value;

namespace {

// Bases of per-player keys that only their own player may write, or the master for a computer
// player. MergeTable compares them with the keys:: constant it is given, so the spelling here must
// match that constant exactly, odd spellings included. A base missing from this list skips the
// sender check.
constexpr const char* kOwnedPlayerKeys[] = {
    "PlayerRoleData", "DailyTask",      "AchievemenetTask",      "WearAchievementTask", "PlayerWeapon",
    "PlayerPetData",  "PlayerForgingBottle", "PlayerName",       "PlayerSelectLightFactor",
    "PlayerAstrolabeLevel", "PlayerOutEffect", "PlayerShipEffect", "PlayerHeadFrame",
    "DailyTaskState", "AchievemenetTaskState",
};

sim::ReplayMode Mode() { return sim::ReplayRecord::replayMode; }

// Used only for the wording of Refuse. With no default case, a compiler that warns about unhandled
// enumerators will point here when Value::Type grows.
const char* TypeName(Value::Type t) {
  switch (t) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "bool";
    case Value::Type::Byte: return "byte";
    case Value::Type::Short: return "short";
    case Value::Type::Int: return "int";
    case Value::Type::Long: return "long";
    case Value::Type::String: return "text";
    case Value::Type::ByteArray: return "byte array";
    case Value::Type::IntArray: return "int array";
    case Value::Type::StringArray: return "text array";
    case Value::Type::Table: return "table";
  }
  // Reached only if the type holds a number outside the enum.
  return "?";
}

// Thrown inside one key's guard: the key is skipped with one log line.
struct WrongType : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Always throws, and being noreturn lets each reader end with this call instead of a dummy return
// value. The text ends up in the log through Guard.
[[noreturn]] void Refuse(std::string_view key, const Value& v, const char* want) {
  throw WrongType("room key '" + std::string(key) + "' holds a " + TypeName(v.type()) + ", expected " + want);
}

// Value readers: exactly the key's type; null only where the field can be null.
int32_t ReadInt(std::string_view key, const Value& v) {
  // No widening or narrowing is done: a long holding 5 under an int key is refused, so whoever
  // writes the key must use this exact type.
  if (const auto* p = v.As<int32_t>()) return *p;
  Refuse(key, v, "int");
}
int64_t ReadLong(std::string_view key, const Value& v) {
  if (const auto* p = v.As<int64_t>()) return *p;
  Refuse(key, v, "long");
}
bool ReadBool(std::string_view key, const Value& v) {
  if (const auto* p = v.As<bool>()) return *p;
  Refuse(key, v, "bool");
}
net::String ReadText(std::string_view key, const Value& v) {
  // Null is a valid "nothing" here and becomes an empty optional; the number and flag readers
  // above have no such case and refuse null.
  if (v.IsNull()) return std::nullopt;
  if (const auto* p = v.As<std::string>()) return *p;
  Refuse(key, v, "text");
}
net::IntArray ReadIntArray(std::string_view key, const Value& v) {
  if (v.IsNull()) return std::nullopt;
  if (const auto* p = v.As<std::vector<int32_t>>()) return *p;
  Refuse(key, v, "int array");
}
net::StringArray ReadTextArray(std::string_view key, const Value& v) {
  if (v.IsNull()) return std::nullopt;
  // Each element is wrapped into an optional text, because the message types allow null elements
  // while a room value holds plain strings. ToValue does the reverse.
  if (const auto* p = v.As<std::vector<std::string>>()) return std::vector<net::String>(p->begin(), p->end());
  Refuse(key, v, "text array");
}
net::ByteArray ReadBytes(std::string_view key, const Value& v) {
  if (v.IsNull()) return std::nullopt;
  if (const auto* p = v.As<std::vector<uint8_t>>()) return *p;
  Refuse(key, v, "byte array");
}

// Turns a nullable text list into a room value. A missing list becomes null, but a null element
// can only travel as an empty text: {"a", null} goes out as {"a", ""}, and the difference is lost
// on the way back.
Value ToValue(const net::StringArray& a) {
  if (!a) return Value();
  std::vector<std::string> out;
  out.reserve(a->size());
  for (const auto& s : *a) out.push_back(s.value_or(""));
  return Value(std::move(out));
}

// Returns a pointer into the table, or nullptr when the change does not mention the key. That is
// not the same as a key present with a null value, which many fields take as "cleared".
const Value* FindKey(const Hashtable& t, std::string_view key) { return t.Find(Value(std::string(key))); }

// Applies one key in its own guard: a bad key is logged and the rest go on.
template <class F>
void Guard(std::string_view key, F&& apply) {
  // The readers throw before anything is assigned, so a key with a wrong type leaves the field at
  // its previous value.
  try {
    apply();
  } catch (const std::exception& e) {
    engine::Logger::Error("RoomCustomDataManager: key '" + std::string(key) + "' not applied: " + e.what());
  }
}

template <class F>
void ApplyRoomKey(const Hashtable& changed, std::string_view key, F&& apply) {
  // A change carries only the keys that were written, so an absent key means "unchanged" and apply
  // is not called.
  if (const Value* v = FindKey(changed, key)) Guard(key, [&] { apply(*v); });
}

// Unpacks a record that was stored as a network frame. A cut-off frame throws, which the caller's
// Guard turns into a skipped key. A null message needs no check of its own: the callers'
// dynamic_cast gives null for it, and they refuse that as the wrong record.
std::unique_ptr<net::BaseProtocol> DecodeFrame(const std::vector<uint8_t>& bytes) {
  bool truncated = false;
  auto message = net::NetSystemManager::Instance().GetProtocol(bytes, truncated);
  if (truncated) throw std::runtime_error("the record frame ends early");
  return message;
}

}  // namespace

// Compares the bare base name, without the player id: "PlayerName" is owned, "PlayerReviveTime" is
// not.
bool IsOwnedPlayerKey(std::string_view base) {
  return std::any_of(std::begin(kOwnedPlayerKeys), std::end(kOwnedPlayerKeys),
                     [&](const char* k) { return base == k; });
}

// One list for the whole process, holding plain pointers it does not own. A manager has to leave
// through RemoveCustomSerialize before it is destroyed.
std::vector<ICustomSerializeInGameScene*> RoomCustomDataManager::CustomSerializeList;

RoomCustomDataManager& RoomCustomDataManager::Instance() {
  static RoomCustomDataManager instance;
  return instance;
}

RoomCustomDataManager::RoomCustomDataManager() = default;

// Can be called again with another connection: the old listeners are released first, so no message
// is handled twice. Both arguments are kept as plain pointers for ReleaseListeners and must still
// be alive when that runs.
void RoomCustomDataManager::Init(net::NetSystemManager& net, room::NetworkingPeer& client) {
  ReleaseListeners();
  listenedNet_ = &net;
  listenedClient_ = &client;
  net.AddListener<net::C2S_Chat, RoomCustomDataManager>(this, &RoomCustomDataManager::OnChat);
  roomMessageHandle_ = net.AddOnRoomCustomDataReceiveFrom(
      [this](const net::BaseProtocol& message, int32_t senderId) { OnRoomCustomDataReceive(&message, senderId); });
  // The loop-back names no writer: it is this client's own write.
  singlePlayerHandle_ =
      client.AddSinglePlayerPropertiesReceiver([this](const Hashtable& changed) { OnNuvonCustomRoomPropertiesChanged(changed, 0); });
}

// Undoes Init. The pointers and handles are reset at the end, so a second call, or one before
// Init, finds nothing to remove.
void RoomCustomDataManager::ReleaseListeners() {
  if (listenedNet_) {
    listenedNet_->RemoveListener<net::C2S_Chat, RoomCustomDataManager>(this, &RoomCustomDataManager::OnChat);
    listenedNet_->RemoveOnRoomCustomDataReceive(roomMessageHandle_);
  }
  if (listenedClient_) listenedClient_->RemoveSinglePlayerPropertiesReceiver(singlePlayerHandle_);
  listenedNet_ = nullptr;
  listenedClient_ = nullptr;
  roomMessageHandle_ = 0;
  singlePlayerHandle_ = 0;
}

// Without a link the id is 0, and the setters that build their key from OwnId then write under
// player 0.
int RoomCustomDataManager::OwnId() const { return link_ ? link_->LocalPlayerId() : 0; }
// False without a link, so the steps reserved for the master are skipped when there is no
// connection.
bool RoomCustomDataManager::IsMaster() const { return link_ && link_->IsMasterClient(); }
// An unset hook gives an empty name, which differs from every named scene, so ApplyChange then
// treats each non-empty scene name as a change of scene.
std::string RoomCustomDataManager::ActiveScene() const { return hooks.activeSceneName ? hooks.activeSceneName() : ""; }
int32_t RoomCustomDataManager::ClockSeed() const { return hooks.clockSeed ? hooks.clockSeed() : 0; }

// The single way out for the setters. Where the properties go depends on the replay mode, and only
// the last case reaches the network.
void RoomCustomDataManager::Write(const Hashtable& properties, const Hashtable* expected) {
  // A conditional write is never gathered: its check concerns the room as it is now, and a merged
  // batch has no place for the expected values.
  if (openBatches_ > 0 && !expected) {
    batched_.Merge(properties);
    return;
  }
  switch (Mode()) {
    case sim::ReplayMode::LOAD_REPLAY: return;
    // There is no server to echo the write, so it is applied directly and before this call
    // returns. Sender 0 marks it as this client's own, which passes the ownership check. The
    // expected values are not consulted in this mode.
    case sim::ReplayMode::SINGLE_PLAYER: OnNuvonCustomRoomPropertiesChanged(properties, 0); return;
    default: break;
  }
  if (link_) link_->SetRoomCustomProperties(properties, expected);
}

// Batches may nest; while the count is above zero, Write merges into batched_ instead of sending.
RoomCustomDataManager::WriteBatch::WriteBatch(RoomCustomDataManager& room) : room_(&room) { ++room.openBatches_; }

// A batch destroyed without Send drops what was gathered, but only when it is the last one open.
// If an outer batch is still open, the inner one's writes stay in the shared table and leave with
// the outer Send.
RoomCustomDataManager::WriteBatch::~WriteBatch() {
  if (!room_) return;
  if (--room_->openBatches_ == 0) room_->batched_.Clear();
}

void RoomCustomDataManager::WriteBatch::Send() {
  if (!room_) return;
  RoomCustomDataManager& room = *room_;
  // Marks this batch as finished, so the destructor does not lower the count a second time and a
  // repeated Send does nothing.
  room_ = nullptr;
  // Only the outermost batch sends. With two open, the inner Send lowers the count from 2 to 1 and
  // returns, and the outer one brings it to 0 and goes on.
  if (--room.openBatches_ > 0) return;
  // The table is emptied before Write runs, because in single-player mode Write applies the change
  // at once and may lead to further writes, for instance from SceneChange. Clearing after the move
  // is needed since a moved-from table has no guaranteed content.
  Hashtable gathered = std::move(room.batched_);
  room.batched_.Clear();
  if (!gathered.empty()) room.Write(gathered);
}

// ---------------------------------------------------------------------------------------------
// Applying a change

void RoomCustomDataManager::OnNuvonCustomRoomPropertiesChanged(const Hashtable& changed, int senderId) {
  // While a replay is being loaded, changes from the live room must not overwrite the state, just
  // as Write sends none.
  if (Mode() == sim::ReplayMode::LOAD_REPLAY) return;
  ApplyChange(changed, senderId);
}

namespace {

// Merges one per-player table: players in the room in list order, then the computer ids.
// Returns whether any entry changed.
template <class T, class Convert>
bool MergeTable(const Hashtable& changed, std::string_view base, PlayerTable<T>& table, const std::vector<int>& ids,
                int senderId, int masterId, Convert&& convert) {
  // Set only after convert has returned, so a refused or unreadable entry does not count, while a
  // value equal to the old one does.
  bool any = false;
  auto one = [&](int id) {
    const std::string key = PlayerKey(base, id);
    const Value* v = changed.Find(Value(key));
    if (!v) return;
    // Sender 0 stands for this client's own write and is not checked. For example, player 2
    // writing PlayerName for player 3 is refused with a log line, while the master may write it
    // for an id between AIStartIndex and AILastIndex, since a computer player has no client of its
    // own.
    if (senderId > 0 && IsOwnedPlayerKey(base)) {
      bool computer = id >= AIStartIndex && id <= AILastIndex;
      if (id != senderId && !(computer && senderId == masterId)) {
        engine::Logger::Error("RoomCustomDataManager: key '" + key + "' written by player " + std::to_string(senderId) +
                              " refused: it belongs to player " + std::to_string(id));
        return;
      }
    }
    Guard(key, [&] {
      convert(key, *v, table, id);
      any = true;
    });
  };
  for (int id : ids) {
    // The player list may contain computer ids too; without this skip they would be converted
    // twice, once here and once in the fixed range below.
    if (id >= AIStartIndex && id <= AILastIndex) continue;  // taken below, once
    one(id);
  }
  for (int id = AIStartIndex; id <= AILastIndex; ++id) one(id);
  return any;
}

// Builds the converter for tables that need nothing but a typed read. The right side of the
// assignment is evaluated first, so when the reader throws, table[id] has not yet created an empty
// entry for that player.
template <class T>
auto Store(T (*read)(std::string_view, const Value&)) {
  return [read](const std::string& key, const Value& v, PlayerTable<T>& table, int id) { table[id] = read(key, v); };
}

}  // namespace

void RoomCustomDataManager::ApplyChange(const Hashtable& changed, int senderId) {
  // 1. Seeds and the server's flags.
  ApplyRoomKey(changed, keys::isNewServer, [&](const Value& v) {
    // The flag is kept twice, and the lockstep side reads its own static copy, so the two are set
    // together.
    isNewServer = ReadBool(keys::isNewServer, v);
    sim::TandemManager::IsNewServer = isNewServer;
  });
  ApplyRoomKey(changed, keys::DeveloperMode, [&](const Value& v) { developerMode = ReadBool(keys::DeveloperMode, v); });
  ApplyRoomKey(changed, keys::startTime, [&](const Value& v) { startTime = ReadLong(keys::startTime, v); });
  ApplyRoomKey(changed, keys::randomSeed, [&](const Value& v) { randomSeed = ReadInt(keys::randomSeed, v); });
  ApplyRoomKey(changed, keys::FirstRandomSeed, [&](const Value& v) { firstRandomSeed = ReadInt(keys::FirstRandomSeed, v); });

  // 2. and 3. Indexed keys.
  for (int n = 0; n < customSerializeNameLength; ++n) {
    const std::string key = PlayerKey(keys::CustomSerialize, n);
    // A null value is stored as an entry with an empty optional, which GetCustomSerialize can tell
    // apart from a block that never arrived.
    ApplyRoomKey(changed, key, [&](const Value& v) { customSerializeDic[n] = ReadBytes(key, v); });
  }
  for (int n = 0; n < editorCustomSettingLength; ++n) {
    const std::string key = PlayerKey(keys::EditorRoomCustomSetting, n);
    ApplyRoomKey(changed, key, [&](const Value& v) {
      net::ByteArray bytes = ReadBytes(key, v);
      // An empty array is the way to remove a setting, whereas null keeps an entry without bytes.
      // SetEditorCustomSetting with an empty list therefore clears it.
      if (bytes && bytes->empty()) {
        editorCustomSettingDic.erase(n);
      } else {
        editorCustomSettingDic[n] = std::move(bytes);
      }
    });
  }

  // 4. Per-player tables.
  const std::vector<int> ids = link_ ? link_->PlayerIds() : std::vector<int>{};
  // Ids and master are read once, so all tables of one change are judged against the same room.
  // Without a link the player list is empty, and MergeTable looks up only the computer ids.
  const int masterId = link_ ? link_->MasterClientId() : 0;
  auto merge = [&](std::string_view base, auto& table, auto&& convert) {
    return MergeTable(changed, base, table, ids, senderId, masterId, convert);
  };
  // Player data is read into the map that is already there, so anyone holding the shared pointer
  // sees the new values. A parse error is only logged: what was read before it stays, and the
  // entry still counts as merged.
  merge(keys::playerData, playerDataDic,
        [](const std::string& key, const Value& v, PlayerTable<std::shared_ptr<battle::PlayerDataMap>>& table, int id) {
          net::String text = ReadText(key, v);
          auto& map = table[id];
          if (!map) map = std::make_shared<battle::PlayerDataMap>();
          std::string error;
          if (!battle::DeserializePlayerData(text.value_or(""), *map, &error)) {
            engine::Logger::Error("RoomCustomDataManager: '" + key + "' read in part: " + error);
          }
        });
  merge(keys::PlayerReviveTime, playerReviveTimeDic, Store<int32_t>(ReadInt));
  // Three results are possible: null or a record with an empty role removes the player's entry, a
  // good record replaces it, and a damaged frame or another kind of record throws and keeps the
  // old one.
  merge(keys::PlayerRoleData, playerRoleDataDic, [](const std::string& key, const Value& v, PlayerTable<RolePtr>& table, int id) {
    net::ByteArray bytes = ReadBytes(key, v);
    if (!bytes) {  // the room holds none (a refused write of this client's was taken back)
      table.erase(id);
      return;
    }
    auto message = DecodeFrame(*bytes);
    const auto* role = dynamic_cast<const net::S2C_RoleData*>(message.get());
    if (!role) throw std::runtime_error("the frame is not a role record");
    if (!role->role || role->role->empty()) {
      table.erase(id);
      return;
    }
    table[id] = std::make_shared<player::MyRoleData>(role);
  });
  merge(keys::DailyTask, playerDailyTaskDic, Store<net::IntArray>(ReadIntArray));
  merge(keys::AchievemenetTask, playerAchievemenetTaskDic, Store<net::IntArray>(ReadIntArray));
  merge(keys::DailyTaskState, playerDailyTaskStateDic, Store<net::ByteArray>(ReadBytes));
  merge(keys::AchievemenetTaskState, playerAchievemenetTaskStateDic, Store<net::ByteArray>(ReadBytes));
  merge(keys::WearAchievementTask, playerWearAchievementDic, Store<net::String>(ReadText));
  merge(keys::PlayerName, playerNameDic, Store<net::String>(ReadText));
  merge(keys::PlayerForgingBottle, playerForgingBottleDic, Store<net::String>(ReadText));
  merge(keys::PlayerWeapon, playerWeaponDic, Store<net::String>(ReadText));
  merge(keys::RandomCardPackage, playerTotalRandomCardPackageDic, Store<net::IntArray>(ReadIntArray));
  merge(keys::SelectRandomCardPackage, playerSelectRandomCardPackageDic, Store<net::IntArray>(ReadIntArray));
  merge(keys::SelectedCardPackageCard, playerSelectedCardPackageCardDic, Store<net::IntArray>(ReadIntArray));
  merge(keys::PlayerConnectionState, playerConnectionStateDic,
        [](const std::string& key, const Value& v, PlayerTable<PlayerConnection>& table, int id) {
          int32_t state = ReadInt(key, v);
          // The number comes from another client, so it is checked before the cast; a value
          // outside 0 to PlayerConnection::AI would give an enum that no case handles.
          if (state < 0 || state > static_cast<int32_t>(PlayerConnection::AI)) {
            throw std::runtime_error("no connection state " + std::to_string(state));
          }
          table[id] = static_cast<PlayerConnection>(state);
        });
  merge(keys::AIBehaviourTree, playerAIBehaviourTreeDic,
        [&](const std::string& key, const Value& v, PlayerTable<net::String>& table, int id) {
          net::String tree = ReadText(key, v);
          // The extra checks apply to computer players only; a real player's entry is stored as it
          // comes.
          if (id >= AIStartIndex && id <= AILastIndex) {
            // The own write is applied before the server has it: judged by the same rule.
            const bool fromMaster = senderId > 0 ? senderId == masterId : IsMaster();
            if (!fromMaster) throw std::runtime_error("an AI player's tree is the master's to choose");
            // An empty or null tree passes without a lookup, which lets the master clear the
            // choice. Any other name needs the hook to confirm it, so with the hook unset every
            // named tree is refused.
            if (tree && !tree->empty() && !(hooks.isOfferedAiTree && hooks.isOfferedAiTree(*tree))) {
              throw std::runtime_error("'" + *tree + "' is not a tree of the AI list");
            }
          }
          table[id] = std::move(tree);
        });
  merge(keys::NewCardPackage, playerNewCardPackageDic, Store<net::IntArray>(ReadIntArray));
  merge(keys::PlayerAstrolabeLevel, playerAstrolabeLevelDic, Store<int32_t>(ReadInt));
  // The merge has to stand first in the condition because it does the storing: with the master
  // test in front, the master would never fill its own table. The event is raised once per change,
  // however many players' factors were in it.
  if (merge(keys::PlayerSelectLightFactor, playerSelectLightFactorDic, Store<net::IntArray>(ReadIntArray)) && !IsMaster()) {
    if (engine::RequiredHook(hooks.raiseEvent, "RoomDataHooks.raiseEvent", "the client's run services (app::ClientSession)")) hooks.raiseEvent("RoomEventOnLightFactorChange");
  }
  merge(keys::PlayerOutEffect, PlayerOutEffectDic, Store<net::String>(ReadText));
  merge(keys::PlayerShipEffect, PlayerShipEffectDic, Store<net::StringArray>(ReadTextArray));
  merge(keys::PlayerPetData, playerMyPetDic, [](const std::string& key, const Value& v, PlayerTable<PetPtr>& table, int id) {
    net::ByteArray bytes = ReadBytes(key, v);
    // Unlike the role record, null is refused here and the old pet stays. An entry is removed by a
    // record with an empty petid.
    if (!bytes) throw std::runtime_error("no pet record");
    auto message = DecodeFrame(*bytes);
    const auto* pet = dynamic_cast<const net::S2C_PetData*>(message.get());
    if (!pet) throw std::runtime_error("the frame is not a pet record");
    if (!pet->petid || pet->petid->empty()) {
      table.erase(id);
      return;
    }
    // The record alone: its config row is looked up by whoever needs it, so an unknown pet
    // does not cost the player the rest of the record.
    auto wrapped = std::make_shared<player::MyPetData>();
    // Copies the base part of the record into the wrapper, so the stored pet does not depend on
    // the decoded message, which is gone after this lambda.
    static_cast<net::S2C_PetData&>(*wrapped) = *pet;
    table[id] = std::move(wrapped);
  });
  merge(keys::PlayerHeadFrame, PlayerHeadFrameDic, Store<net::String>(ReadText));

  // 5. Room keys.
  auto text = [&](std::string_view key, net::String& field) {
    ApplyRoomKey(changed, key, [&](const Value& v) { field = ReadText(key, v); });
  };
  auto integer = [&](std::string_view key, int32_t& field) {
    ApplyRoomKey(changed, key, [&](const Value& v) { field = ReadInt(key, v); });
  };
  auto ints = [&](std::string_view key, net::IntArray& field) {
    ApplyRoomKey(changed, key, [&](const Value& v) { field = ReadIntArray(key, v); });
  };
  auto texts = [&](std::string_view key, net::StringArray& field) {
    ApplyRoomKey(changed, key, [&](const Value& v) { field = ReadTextArray(key, v); });
  };
  text(keys::SpecialMapRow, specialMapRow);
  ints(keys::SpecialMapIntArray, specialMapIntArray);
  integer(keys::SpecialMapInt, specialMapInt);
  integer(keys::PassScene, passScene);
  integer(keys::level, level);
  integer(keys::BigMapPathIndex, bigMapPathIndex);
  integer(keys::BigMapPathPosIndex, bigMapPathPosIndex);
  ints(keys::BigMapLevelInfo, levelInfo);
  integer(keys::LastGameTicks, lastGameTicks);
  integer(keys::TotalGameTicks, totalGameTicks);
  ints(keys::BigMapMoveNodeInfo, bigMapMoveNodeInfo);
  texts(keys::BigMapEnterSceneNameInfo, bigMapEnterSceneNameInfo);
  ApplyRoomKey(changed, keys::RoomState, [&](const Value& v) { roomStateByteArray = ReadBytes(keys::RoomState, v); });
  text(keys::BigMapName, bigMapName);
  ints(keys::BigMapHpShield, bigMapHpShieldArray);
  texts(keys::FinishSceneName, finishSceneName);
  integer(keys::GameType, gameType);
  integer(keys::TowerCurrent, towerCurrent);
  integer(keys::DeepDarkCurrent, deepDarkCurrent);
  integer(keys::Difficulty, difficulty);
  integer(keys::CurSkyBattleScore, curskyBattleScore);
  integer(keys::CurSkyBattleMobseNum, curskyBattleMobseNum);
  integer(keys::CurSkyBattleEliteNum, curskyBattleEliteNum);
  integer(keys::CurSkyBattleBoxIndex, curskyBattleBoxIndex);
  ApplyRoomKey(changed, keys::MatchingTime, [&](const Value& v) {
    matchingTime = ReadInt(keys::MatchingTime, v);
    // Raised whenever the key arrives, even with the value it already had, and after the field is
    // set, so a listener reads the new time.
    if (engine::RequiredHook(hooks.raiseEvent, "RoomDataHooks.raiseEvent", "the client's run services (app::ClientSession)")) hooks.raiseEvent("RoomDataEventOnMatchingTimeChange");
  });
  text(keys::RoomName, roomName);
  texts(keys::SpecialScene, specialScene);
  text(keys::NextSceneForce, nextSceneForce);
  text(keys::SyncedDataSceneName, syncedDataSceneName);
  ApplyRoomKey(changed, keys::IsRoomSceneEnter, [&](const Value& v) { isRoomSceneEnter = ReadBool(keys::IsRoomSceneEnter, v); });
  text(keys::HookCardRewardRandomConfig, hookCardRewardRandomConfig);
  ints(keys::LightFactor, lightFactor);
  ints(keys::DarkFactor, darkFactor);
  text(keys::curpath, curPath);
  texts(keys::curposindex, curposIndex);
  texts(keys::alllevelconfig, allLevelConfig);
  texts(keys::RandomSceneCongig, randomsceneconfig);

  // 6. The scene, after every other key.
  ApplyRoomKey(changed, keys::sceneName, [&](const Value& v) {
    curScene = ReadText(keys::sceneName, v);
    // Comparing with the running scene keeps a repeated scene key from loading the same scene
    // again. A null name is stored but starts nothing. SceneChange reads gameType, difficulty,
    // roomName and bigMapName, which the same change may have set above.
    if (curScene && *curScene != ActiveScene()) SceneChange();
  });

  // 7. The play clock.
  ApplyRoomKey(changed, keys::playTime, [&](const Value& v) {
    playTime = ReadInt(keys::playTime, v);
    if (engine::RequiredHook(hooks.setPlayTime, "RoomDataHooks.setPlayTime", "the client's run services (app::ClientSession)")) {
      hooks.setPlayTime(playTime);
    }
  });
}

// Prepares and announces the move to curScene. The order matters: the room is updated first, then
// the queued writes are pushed out, and only then is the load raised.
void RoomCustomDataManager::SceneChange() {
  // Both names are copied up front, since in single-player mode the writes below come back through
  // ApplyChange before this method is done.
  const std::string scene = curScene.value_or("");
  const std::string active = ActiveScene();
  // True when the name does not begin with "Room": "BigMap1" goes in, while "Room" and "Room2"
  // skip the block. A "Room" further inside the name does not count.
  if (scene.rfind("Room", 0) != 0) {
    // Sends a null state, so the room state saved for the previous scene is cleared on every
    // client that applies it.
    if (IsMaster()) SetRoomState(std::nullopt);
    if (hooks.isPhone && hooks.isPhone() && active == "Room") {
      if (hooks.setSaveRecord) hooks.setSaveRecord(true);
      // Game type 2 counts only at difficulty 1: type 2 with difficulty 0 gives false, type 5
      // gives true at any difficulty.
      bool tower = gameType == 1 || gameType == 5 || (gameType == 2 && difficulty == 1);
      if (hooks.registerUploadRoom) hooks.registerUploadRoom(roomName.value_or(""), tower);
    }
  }
  // Only the first big map is recorded: once a name is set, later scenes leave it alone. The
  // master alone writes it, so the clients do not all send the same key.
  if (bigMapName.value_or("").empty() && scene.find("BigMap") != std::string::npos && IsMaster()) SetBigMapName(scene);
  // Sends what is queued now, as the scene load that follows may hold up the regular sending.
  if (link_) link_->SendOutgoingCommands();
  // The scene name is part of the event name: for "BigMap1" the text ends in "LoadInNuvonBigMap1".
  if (hooks.raiseLoadScene) hooks.raiseLoadScene("LoadSceneAsync_Name_LoadInNuvon" + scene);
  // This has no master check: each client that changes to such a scene writes the setting and
  // empties its own new card package entry.
  if (scene.find("DreamDramaMap") != std::string::npos) {
    SetEditorCustomSetting(EditorCustomSetting::NewCardPackge, {1});
    SetPlayerNewCardPackage({});
  }
}

// ---------------------------------------------------------------------------------------------
// Departures, chat and room messages

void RoomCustomDataManager::OnNuvonPlayerDisconnected(int id) {
  // Removes the departed player's entry from every per-player table that ApplyChange fills. A new
  // table needs an erase here and a clear in ClearData, or a later player given the same id would
  // inherit the old entry.
  if (Mode() == sim::ReplayMode::LOAD_REPLAY) return;
  playerReviveTimeDic.erase(id);
  playerRoleDataDic.erase(id);
  playerDailyTaskDic.erase(id);
  playerAchievemenetTaskDic.erase(id);
  playerDailyTaskStateDic.erase(id);
  playerAchievemenetTaskStateDic.erase(id);
  playerWearAchievementDic.erase(id);
  // Runs from the back, so an erase shifts only lines already visited. The test comes before the
  // decrement: a list of 3 visits 2, 1, 0, and an empty list is not entered.
  for (size_t i = chatList.size(); i-- > 0;) {
    if (chatList[i] && chatList[i]->id == id) chatList.erase(chatList.begin() + static_cast<std::ptrdiff_t>(i));
  }
  playerNameDic.erase(id);
  playerDataDic.erase(id);
  playerWeaponDic.erase(id);
  playerForgingBottleDic.erase(id);
  playerTotalRandomCardPackageDic.erase(id);
  playerSelectRandomCardPackageDic.erase(id);
  playerSelectedCardPackageCardDic.erase(id);
  playerConnectionStateDic.erase(id);
  playerAIBehaviourTreeDic.erase(id);
  playerNewCardPackageDic.erase(id);
  playerSelectLightFactorDic.erase(id);
  playerAstrolabeLevelDic.erase(id);
  PlayerOutEffectDic.erase(id);
  PlayerShipEffectDic.erase(id);
  playerMyPetDic.erase(id);
  PlayerHeadFrameDic.erase(id);
  // When somebody leaves the waiting room the running match search is called off. Only the master
  // does it, so it happens once for the room.
  if (IsMaster() && hooks.isWaitingRoomManager && hooks.isWaitingRoomManager() && hooks.cancelMatch) hooks.cancelMatch();
}

void RoomCustomDataManager::OnChat(const net::C2S_Chat& chat) {
  // Only type 0 goes into the history; other kinds are ignored here.
  if (chat.type != 0) return;
  if (chatList.size() >= kChatHistoryLines) {
    // Makes room for the new line before it is added. At exactly the limit one line goes, at two
    // over the limit three go, so the list holds kChatHistoryLines after the push. The oldest
    // lines are at the front.
    chatList.erase(chatList.begin(), chatList.begin() + static_cast<std::ptrdiff_t>(chatList.size() - kChatHistoryLines + 1));
  }
  // Stores a copy of its own, as the message is only borrowed for the length of the call.
  chatList.push_back(std::make_shared<net::C2S_Chat>(chat));
}

// Handles two kinds of room message, replay data and room start, and ignores the rest. Both are
// accepted from the master alone.
void RoomCustomDataManager::OnRoomCustomDataReceive(const net::BaseProtocol* message, int senderId) {
  if (!message) return;
  if (const auto* replay = dynamic_cast<const net::Room_ReplayData*>(message)) {
    // A replay replaces the whole run on this client: only the master may send one, and only
    // to a developer build.
    const bool developer = hooks.isDeveloperMode && hooks.isDeveloperMode();
    const int masterId = link_ ? link_->MasterClientId() : 0;
    // The test for a positive sender is needed besides the comparison: without a link masterId is
    // 0, and a message without a sender would otherwise match it.
    if (!developer || senderId <= 0 || senderId != masterId) {
      engine::Logger::Error("RoomCustomDataManager: replay data from player " + std::to_string(senderId) +
                            " refused (only the master, in developer mode)");
      return;
    }
    if (hooks.startWatchingReplay) hooks.startWatchingReplay(*replay);
    return;
  }
  if (const auto* start = dynamic_cast<const net::Room_RoomStart*>(message)) {
    // Only the master starts the room; anyone else's start would show a countdown to nothing.
    const int masterId = link_ ? link_->MasterClientId() : 0;
    // As with replay data, sender 0 must not pass for the master when there is no link.
    if (senderId <= 0 || senderId != masterId) {
      engine::Logger::Error("RoomCustomDataManager: room start from player " + std::to_string(senderId) + " refused (not the master)");
      return;
    }
    // The start names the scene round it was sent for. ResetServerProperty gives the room a new
    // name each time, so a start left over from an earlier round does not match and shows no
    // countdown.
    if (start->syncedDataSceneName == syncedDataSceneName && hooks.showRoomStartCountdown) hooks.showRoomStartCountdown();
  }
}

// ---------------------------------------------------------------------------------------------
// Room creation and own entries

room::RoomOptions RoomCustomDataManager::GetBaseRoomOptions(const std::string& name, int type, int diff,
                                                            const std::string& gameConfig, int stepDeltaMillis,
                                                            int syncWindowValue, int towerPeriod, int darkPeriod) const {
  room::RoomOptions options;
  options.PublishUserId = true;
  options.PlayerTtl = 10000;
  options.EmptyRoomTtl = 60000;
  // Read once, so that both random seeds and the SyncedDataSceneName text of the new room come
  // from the same number. Separate calls could return different values.
  const int32_t s = ClockSeed();
  const std::string active = ActiveScene();
  Hashtable& p = options.CustomRoomProperties;
  // Stores each value under exactly the type its reader in ApplyChange expects. startTime must be
  // 64-bit, for example: a plain int 0 would be refused there with a log line and the field would
  // not be set.
  auto set = [&](std::string_view key, Value v) { p.Set(Value(std::string(key)), std::move(v)); };
  set(keys::isReadyAll, int32_t{0});
  set(keys::isSend, false);
  set(keys::startTime, int64_t{0});
  set(keys::FirstRandomSeed, s);
  set(keys::randomSeed, s);
  set(keys::isNewServer, false);
  set(keys::stepDeltaTime, int32_t{stepDeltaMillis});
  set(keys::syncWindow, int32_t{syncWindowValue});
  set(keys::playTime, int32_t{0});
  set(keys::RoomCode, std::string());
  set(keys::sceneName, StartSceneOf(type, diff, active));
  set(keys::level, int32_t{1});
  set(keys::BigMapPathIndex, int32_t{0});
  set(keys::BigMapPathPosIndex, int32_t{0});
  set(keys::LastGameTicks, int32_t{0});
  set(keys::TotalGameTicks, int32_t{0});
  set(keys::BigMapMoveNodeInfo, std::vector<int32_t>{30, 0});
  set(keys::MatchingTime, int32_t{-1});
  set(keys::RoomName, name);
  set(keys::SyncedDataSceneName, std::to_string(s));
  set(keys::IsRoomSceneEnter, active == "Lobby");
  set(keys::Difficulty, int32_t{diff});
  set(keys::GameType, int32_t{type});
  set(keys::GameConfig, gameConfig);
  set(keys::TowerCurrent, int32_t{towerPeriod});
  set(keys::CurSkyBattleScore, int32_t{0});
  set(keys::CurSkyBattleMobseNum, int32_t{0});
  set(keys::CurSkyBattleEliteNum, int32_t{0});
  set(keys::CurSkyBattleBoxIndex, int32_t{0});
  set(keys::DeepDarkCurrent, int32_t{darkPeriod});
  return options;
}

namespace {
// Packs a record the way DecodeFrame unpacks it. It needs a record it may modify, which is why
// SetPlayerPet hands it a copy.
Value FrameOf(net::BaseProtocol& record) { return Value(net::NetSystemManager::GetProtocolBytes(record)); }
}  // namespace

// Publishes the local player's whole setup in a single write, so the others do not see a new role
// with the old weapon. Without roleData that key is left out, and the room keeps the role it had.
void RoomCustomDataManager::SetPlyaerCharacter(const RoleSetup& setup) {
  const int id = OwnId();
  Hashtable t;
  t.Set(PlayerKey(keys::PlayerReviveTime, id), int32_t{0});
  if (setup.roleData) t.Set(PlayerKey(keys::PlayerRoleData, id), FrameOf(*setup.roleData));
  t.Set(PlayerKey(keys::DailyTask, id), setup.dailyTasks);
  t.Set(PlayerKey(keys::AchievemenetTask, id), setup.achievements);
  t.Set(PlayerKey(keys::WearAchievementTask, id), setup.wearAchievementCard);
  t.Set(PlayerKey(keys::PlayerWeapon, id), setup.weaponSerialize);
  Write(t);
}

void RoomCustomDataManager::SetPlayerTaskState(CustomSerializeName family, const std::vector<uint8_t>& bytes) {
  // Any family other than AchievemenetManager lands in the daily task state, so a further family
  // needs a branch of its own here.
  const std::string_view base =
      family == CustomSerializeName::AchievemenetManager ? keys::AchievemenetTaskState : keys::DailyTaskState;
  Hashtable t;
  t.Set(PlayerKey(base, OwnId()), bytes);
  Write(t);
}

void RoomCustomDataManager::SetPlayerPet(const net::S2C_PetData& pet) {
  net::S2C_PetData copy = pet;
  Write(Hashtable{{PlayerKey(keys::PlayerPetData, OwnId()), FrameOf(copy)}});
}

void RoomCustomDataManager::SetPlayerBottle(const std::vector<std::string>& bottles) {
  std::string joined;
  // Joins with "%" between the items and none at the ends: {"a", "b"} becomes "a%b", and an empty
  // list becomes an empty text.
  for (size_t i = 0; i < bottles.size(); ++i) joined += (i ? "%" : "") + bottles[i];
  Write(Hashtable{{PlayerKey(keys::PlayerForgingBottle, OwnId()), joined}});
}

// Does more than set the name: player data and behaviour tree are written as empty texts, the
// light factors as an empty list and the connection state as 0. It belongs at the start of a
// player's stay, since a call just to rename would reset the rest as well.
void RoomCustomDataManager::SetPlayerName(const std::string& nickName, int astrolabeLevel) {
  const int id = OwnId();
  Hashtable t;
  t.Set(PlayerKey(keys::PlayerName, id), nickName);
  t.Set(PlayerKey(keys::playerData, id), std::string());
  t.Set(PlayerKey(keys::PlayerConnectionState, id), int32_t{0});
  t.Set(PlayerKey(keys::AIBehaviourTree, id), std::string());
  t.Set(PlayerKey(keys::PlayerSelectLightFactor, id), std::vector<int32_t>{});
  t.Set(PlayerKey(keys::PlayerAstrolabeLevel, id), int32_t{astrolabeLevel});
  Write(t);
}

// Like the setters below, this replaces the whole value: the receiving side assigns the list and
// does not add to it, so callers pass the complete set.
void RoomCustomDataManager::SetPlayerSelectLightFactor(const std::vector<int32_t>& factors) {
  Write(Hashtable{{PlayerKey(keys::PlayerSelectLightFactor, OwnId()), factors}});
}
void RoomCustomDataManager::SetPlayerOutEffect(const std::string& effect) {
  Write(Hashtable{{PlayerKey(keys::PlayerOutEffect, OwnId()), effect}});
}
void RoomCustomDataManager::SetPlayerShipEffect(const std::vector<std::string>& effects) {
  Write(Hashtable{{PlayerKey(keys::PlayerShipEffect, OwnId()), effects}});
}
void RoomCustomDataManager::SetPlayerHeadFrame(const std::string& frame) {
  Write(Hashtable{{PlayerKey(keys::PlayerHeadFrame, OwnId()), frame}});
}
void RoomCustomDataManager::SetPlayerRandomCardPackage(const std::vector<int32_t>& rows) {
  Write(Hashtable{{PlayerKey(keys::RandomCardPackage, OwnId()), rows}});
}
// An empty list is a valid value and clears the entry; SceneChange relies on that.
void RoomCustomDataManager::SetPlayerNewCardPackage(const std::vector<int32_t>& rows) {
  Write(Hashtable{{PlayerKey(keys::NewCardPackage, OwnId()), rows}});
}

void RoomCustomDataManager::SetAIBehaviourTree(int id, const std::string& tree) {
  // An id outside the computer range throws to the caller here, because no Guard surrounds a
  // setter. Who may choose a tree and whether it is on offer is decided later, when ApplyChange
  // takes the change in.
  if (id < AIStartIndex || id > AILastIndex) throw std::out_of_range("no AI player id " + std::to_string(id));
  Write(Hashtable{{PlayerKey(keys::AIBehaviourTree, id), tree}});
}

// ---------------------------------------------------------------------------------------------
// Room keys

void RoomCustomDataManager::SetArbitration(int id) { Write(Hashtable{{std::string(keys::PlayerArbitration), int32_t{id}}}); }

void RoomCustomDataManager::KickOutPlayerServer(int id) {
  // Written under the server's connection key, which ApplyChange does not read, so
  // playerConnectionStateDic does not change through this write.
  Write(Hashtable{{PlayerKey(keys::PlayerConnectionStateServer, id), static_cast<int32_t>(PlayerConnection::KickOut)}});
  // Pushes the kick out at once instead of leaving it for the next regular send.
  if (link_) link_->SendOutgoingCommands();
}

void RoomCustomDataManager::SetEditorCustomSetting(EditorCustomSetting setting, const std::vector<uint8_t>& bytes) {
  // The enum's number is the index in the key. ApplyChange looks only below
  // editorCustomSettingLength, so a new setting has to stay under that bound or it is never read
  // back.
  Write(Hashtable{{PlayerKey(keys::EditorRoomCustomSetting, static_cast<int>(setting)), bytes}});
}

void RoomCustomDataManager::SetRoomState(const net::ByteArray& bytes) {
  // A missing state is sent as an explicit null. Leaving the key out would mean "unchanged" to the
  // receivers and keep the old state.
  Write(Hashtable{{std::string(keys::RoomState), bytes ? Value(*bytes) : Value()}});
}

void RoomCustomDataManager::SetBigMapName(const std::string& name) { Write(Hashtable{{std::string(keys::BigMapName), name}}); }

void RoomCustomDataManager::SetMatchingTime(int millis) {
  Write(Hashtable{{std::string(keys::MatchingTime), int32_t{millis}}});
  // Sent at once, so the other clients' matching clocks do not lag behind by a send interval.
  if (link_) link_->SendOutgoingCommands();
}

void RoomCustomDataManager::SetLightFactor(const std::vector<int32_t>& ids) { Write(Hashtable{{std::string(keys::LightFactor), ids}}); }
void RoomCustomDataManager::SetDarkFactor(const std::vector<int32_t>& ids) { Write(Hashtable{{std::string(keys::DarkFactor), ids}}); }
// Moves the path index alone; SetBigMapPos writes it together with the position on the path and
// the card reward config.
void RoomCustomDataManager::SetSceneNum(int pathIndex) {
  Write(Hashtable{{std::string(keys::BigMapPathIndex), int32_t{pathIndex}}});
}

void RoomCustomDataManager::SetBigMapConfig(const std::string& cardRewardConfig, const std::string& buttonPosition) {
  // Works on a copy and always ends up with a list, even when none has arrived yet, so the calls
  // below never touch an empty optional. The field itself changes only when the write is applied.
  net::StringArray positions = curposIndex ? curposIndex : std::vector<net::String>{};
  // "00" starts the path over: with {"00", "12"} stored, "13" gives {"00", "12", "13"}, while "00"
  // gives just {"00"}.
  if (buttonPosition == "00") positions->clear();
  positions->push_back(buttonPosition);
  Hashtable t;
  // An empty config is written as "$", the same as in SetBigMapPos, so readers of this key meet
  // "$" and not an empty text.
  t.Set(std::string(keys::HookCardRewardRandomConfig), cardRewardConfig.empty() ? std::string("$") : cardRewardConfig);
  t.Set(std::string(keys::curposindex), ToValue(positions));
  Write(t);
}

void RoomCustomDataManager::SetBigMapPos(int pathIndex, int pathPosIndex, const std::string& cardRewardRandomConfig) {
  Hashtable t;
  t.Set(std::string(keys::BigMapPathIndex), int32_t{pathIndex});
  t.Set(std::string(keys::BigMapPathPosIndex), int32_t{pathPosIndex});
  t.Set(std::string(keys::HookCardRewardRandomConfig), cardRewardRandomConfig.empty() ? std::string("$") : cardRewardRandomConfig);
  Write(t);
}

void RoomCustomDataManager::SetBigMapEnterSceneNameInfo(const std::string& sceneName) {
  // Adds to the list as last applied. Inside an open WriteBatch the field stays the same until
  // Send, so a second append there would start from the same old list; use one append per batch.
  net::StringArray a = bigMapEnterSceneNameInfo ? bigMapEnterSceneNameInfo : std::vector<net::String>{};
  a->push_back(sceneName);
  Write(Hashtable{{std::string(keys::BigMapEnterSceneNameInfo), ToValue(a)}});
}

void RoomCustomDataManager::SetSceneConfig(const std::string& entry) {
  // Follows the same pattern as SetBigMapEnterSceneNameInfo, including its limit of one append per
  // open batch.
  net::StringArray a = randomsceneconfig ? randomsceneconfig : std::vector<net::String>{};
  a->push_back(entry);
  Write(Hashtable{{std::string(keys::RandomSceneCongig), ToValue(a)}});
}

void RoomCustomDataManager::SetTotalGameTicks(int trueTicks) {
  Hashtable t;
  // Adds the ticks of the finished stretch to the running total: 1200 plus 300 writes a total of
  // 1500 and a last value of 300. The sum is done unsigned because signed overflow is undefined;
  // past 2147483647 it wraps to a negative number instead.
  t.Set(std::string(keys::TotalGameTicks),
        static_cast<int32_t>(static_cast<uint32_t>(totalGameTicks) + static_cast<uint32_t>(trueTicks)));
  t.Set(std::string(keys::LastGameTicks), int32_t{trueTicks});
  Write(t);
}

// Draws a new first seed only; randomSeed keeps its value.
void RoomCustomDataManager::AgainRandomFrist() { Write(Hashtable{{std::string(keys::FirstRandomSeed), ClockSeed()}}); }

// Resets the room's round state for the next start. Outside a room it does nothing, so it may be
// called without checking first.
void RoomCustomDataManager::ResetServerProperty(bool close) {
  if (!link_ || !link_->InRoom()) return;
  link_->ClearRoomCache();
  if (close) {
    link_->CloseRoom();
    // A separate, unconditional write, so it goes out even when the guarded reset below is turned
    // down.
    Write(Hashtable{{std::string(keys::CustomPlayerTtl), int32_t{-1}}});
  }
  Hashtable t;
  t.Set(std::string(keys::isSend), false);
  t.Set(std::string(keys::isReadyAll), int32_t{0});
  t.Set(std::string(keys::playTime), int32_t{-1});
  // A new name marks the new round, and room starts carrying the old name no longer match in
  // OnRoomCustomDataReceive.
  t.Set(std::string(keys::SyncedDataSceneName), std::to_string(ClockSeed()));
  // The reset is to go through only if the room still carries the name this client last saw. If
  // two clients reset the same round, the first one changes the name and the second no longer
  // matches, so the round is not reset twice.
  Hashtable expected{{std::string(keys::SyncedDataSceneName),
                      syncedDataSceneName ? Value(*syncedDataSceneName) : Value()}};
  Write(t, &expected);
}

// ---------------------------------------------------------------------------------------------
// Local state

void RoomCustomDataManager::ClearData() {
  // Puts the local copy back to its starting values without writing to the room. Hooks, listeners,
  // the link and an open batch are left as they are.
  isNewServer = false;
  developerMode = false;
  curScene.reset();
  startTime = 0;
  firstRandomSeed = randomSeed = playTime = 0;
  playerReviveTimeDic.clear();
  playerRoleDataDic.clear();
  playerDailyTaskDic.clear();
  playerAchievemenetTaskDic.clear();
  playerDailyTaskStateDic.clear();
  playerAchievemenetTaskStateDic.clear();
  playerWearAchievementDic.clear();
  playerNameDic.clear();
  playerWeaponDic.clear();
  playerForgingBottleDic.clear();
  playerTotalRandomCardPackageDic.clear();
  playerSelectRandomCardPackageDic.clear();
  playerSelectedCardPackageCardDic.clear();
  playerMyPetDic.clear();
  playerDataDic.clear();
  playerConnectionStateDic.clear();
  playerAIBehaviourTreeDic.clear();
  playerNewCardPackageDic.clear();
  playerSelectLightFactorDic.clear();
  playerAstrolabeLevelDic.clear();
  PlayerOutEffectDic.clear();
  PlayerShipEffectDic.clear();
  PlayerHeadFrameDic.clear();
  customSerializeDic.clear();
  editorCustomSettingDic.clear();
  bigMapMoveNodeInfoCopy.clear();
  chatList.clear();
  bigMapPathIndex = bigMapPathPosIndex = totalGameTicks = lastGameTicks = 0;
  gameType = difficulty = specialMapInt = passScene = 0;
  curskyBattleScore = curskyBattleMobseNum = curskyBattleEliteNum = curskyBattleBoxIndex = 0;
  // Not every field starts from zero: the matching time goes back to -1, the value a new room is
  // created with, and the two period numbers below go to 1.
  matchingTime = -1;
  towerCurrent = deepDarkCurrent = 1;
  levelInfo.reset();
  bigMapMoveNodeInfo.reset();
  bigMapEnterSceneNameInfo.reset();
  roomStateByteArray.reset();
  bigMapName.reset();
  bigMapHpShieldArray.reset();
  finishSceneName.reset();
  hookCardRewardRandomConfig.reset();
  specialScene.reset();
  nextSceneForce.reset();
  syncedDataSceneName.reset();
  specialMapIntArray.reset();
  specialMapRow.reset();
  lightFactor.reset();
  darkFactor.reset();
  curPath.reset();
  randomsceneconfig.reset();
  allLevelConfig.reset();
  curposIndex.reset();
  isRoomSceneEnter = false;
  if (hooks.clearBigMapData) hooks.clearBigMapData();
  // Needs the room name to know which data to delete, so roomName must be reset after this call.
  // With no name there is nothing to look up and the step is skipped.
  if (hooks.deleteBigMapData && roomName) hooks.deleteBigMapData(*roomName);
  roomName.reset();
}

namespace {
// Moves the first entry of a table to id 1. A table holding just player 3 ends up with that entry
// under 1; one that is empty or already begins with 1 stays as it is.
template <class T>
void MoveFirstToOne(PlayerTable<T>& table) {
  if (table.empty()) return;
  auto first = table.begin();
  if (first->first == 1) return;
  // The value is taken out before the erase, because the erase destroys the entry and makes the
  // iterator invalid.
  T value = std::move(first->second);
  table.erase(first);
  table[1] = std::move(value);
}
}  // namespace

// Renumbers the leading player to 1 in the tables listed below. Whether to act is decided by the
// role table alone: if it is empty or holds only id 1, nothing moves. Later entries keep their
// ids.
void RoomCustomDataManager::ResortPlayerDic() {
  // Worked out before any move, since the role table is itself changed by the third call below.
  bool other = std::any_of(playerRoleDataDic.begin(), playerRoleDataDic.end(), [](const auto& e) { return e.first != 1; });
  if (!other) return;
  MoveFirstToOne(playerDataDic);
  MoveFirstToOne(playerReviveTimeDic);
  MoveFirstToOne(playerRoleDataDic);
  MoveFirstToOne(playerDailyTaskDic);
  MoveFirstToOne(playerAchievemenetTaskDic);
  MoveFirstToOne(playerWearAchievementDic);
  MoveFirstToOne(playerNameDic);
  MoveFirstToOne(playerWeaponDic);
  MoveFirstToOne(playerTotalRandomCardPackageDic);
  MoveFirstToOne(playerSelectRandomCardPackageDic);
  MoveFirstToOne(playerSelectedCardPackageCardDic);
  MoveFirstToOne(playerConnectionStateDic);
  MoveFirstToOne(playerAIBehaviourTreeDic);
  MoveFirstToOne(playerNewCardPackageDic);
  MoveFirstToOne(playerSelectLightFactorDic);
  MoveFirstToOne(playerAstrolabeLevelDic);
  MoveFirstToOne(playerForgingBottleDic);
  MoveFirstToOne(PlayerOutEffectDic);
  MoveFirstToOne(PlayerShipEffectDic);
  MoveFirstToOne(playerMyPetDic);
  MoveFirstToOne(PlayerHeadFrameDic);
}

// Returns nullptr when the block never arrived, and a pointer to an empty optional when it arrived
// as null, so callers check both. The pointer leads into the dictionary and is no longer valid
// after ClearData.
const net::ByteArray* RoomCustomDataManager::GetCustomSerialize(CustomSerializeName name) const {
  auto it = customSerializeDic.find(static_cast<int32_t>(name));
  return it == customSerializeDic.end() ? nullptr : &it->second;
}

void RoomCustomDataManager::RegisterCustomSerialize(ICustomSerializeInGameScene* manager) {
  // Registering twice keeps one entry, so a single RemoveCustomSerialize is enough to leave no
  // pointer behind.
  if (std::find(CustomSerializeList.begin(), CustomSerializeList.end(), manager) == CustomSerializeList.end()) {
    CustomSerializeList.push_back(manager);
  }
}

void RoomCustomDataManager::RemoveCustomSerialize(ICustomSerializeInGameScene* manager) {
  auto it = std::find(CustomSerializeList.begin(), CustomSerializeList.end(), manager);
  // Removing a manager that is not registered does nothing, so clean-up code may call this without
  // checking.
  if (it != CustomSerializeList.end()) CustomSerializeList.erase(it);
}

}  // namespace match
