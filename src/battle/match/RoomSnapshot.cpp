// The room snapshot: the whole shared room state as one byte array, the first record of every
// replay level file and of the single-player suspend data. Untagged big-endian values of the
// protocol codec, no magic, version, length or checksum; the fields follow in this fixed order:
//
//    1 playerNameDic                 player table of text
//    2 isNewServer                   bool          3 startTime          long
//    4 firstRandomSeed               int           5 randomSeed         int
//    6 playTime                      int           7 playerReviveTimeDic player table of int
//    8 curScene                      text
//    9 playerDataDic                 int n, then n x (int id, text "{key}@{value}$"...)
//   10 level  11 bigMapPathIndex  12 bigMapPathPosIndex  13 lastGameTicks  14 totalGameTicks  (int)
//   15 levelInfo  16 bigMapMoveNodeInfo (int arrays)     17 bigMapEnterSceneNameInfo (text array)
//   18 customSerializeDic            int n, then n x (int name, byte array)
//   19 editorCustomSettingDic        int n, then n x (int setting, byte array)
//   20 roomStateByteArray (byte array)  21 bigMapName (text)  22 bigMapHpShieldArray (int array)
//   23 matchingTime (int)  24 finishSceneName (text array)  25 gameType  26 difficulty (int)
//   27 roomName (text)   28 playerRoleDataDic (player table of role frames)
//   29 playerDailyTaskDic  30 playerAchievemenetTaskDic (player tables of int arrays)
//   31 playerWearAchievementDic  32 playerWeaponDic  33 playerForgingBottleDic (player tables of text)
//   34 playerTotalRandomCardPackageDic  35 playerSelectRandomCardPackageDic
//   36 playerSelectedCardPackageCardDic (player tables of int arrays)
//   37 specialScene (text array)  38 nextSceneForce  39 syncedDataSceneName (text)
//   40 isRoomSceneEnter (bool)  41 specialMapRow (text)  42 specialMapIntArray (int array)
//   43 specialMapInt  44 passScene (int)  45 hookCardRewardRandomConfig (text)
//   46 playerConnectionStateDic (player table of int)  47 playerAIBehaviourTreeDic (text)
//   48 playerNewCardPackageDic (int arrays)  49 lightFactor  50 darkFactor (int arrays)
//   51 playerSelectLightFactorDic (int arrays)  52 playerAstrolabeLevelDic (int)
//   53 towerCurrent  54 curskyBattleScore  55 curskyBattleMobseNum  56 curskyBattleEliteNum
//   57 curskyBattleBoxIndex (int)  58 PlayerOutEffectDic (text)
//   59 PlayerShipEffectDic           int entry count only: no ids, no values
//   60 deepDarkCurrent (int)  61 playerMyPetDic (player table of pet frames)
//   62 PlayerHeadFrameDic (text)  63 curPath (text)  64 curposIndex  65 allLevelConfig
//   66 randomsceneconfig (text arrays)
//
// Forms: bool 1 byte; int 4; long 8; text = short byte count (-1 null) + UTF-8; int array =
// int count (-1 null) + ints; text array = short count (-1 null) + texts; byte array = int count
// (-1 null) + bytes; player table = int count, then (int id, value) in ascending id order; a role
// or pet value is the byte array of its message frame (code + fields).
//
// Field 59 keeps its count-only form, so the ship effects themselves travel as one more entry of
// field 18 under kShipEffectBlobId: int count, then (int id, text array) per player.
//
// Reading checks every count against the bytes left and refuses a snapshot that ends early; the
// fields change only once the whole snapshot has been read.

#include <string>
#include <type_traits>

#include "battle/characters/PlayerDataText.h"
#include "battle/match/RoomCustomDataManager.h"
#include "net/NetSystemManager.h"
#include "net/core/Protocol16.h"
#include "net/core/ProtocolErrors.h"
#include "net/messages/AllMessages.h"

namespace match {

using net::Protocol16;
using net::StreamBuffer;

namespace {

// ---- writing ----

void WriteText(StreamBuffer& s, const net::String& v) { Protocol16::SerializeString(s, v); }
void WriteInts(StreamBuffer& s, const net::IntArray& v) { Protocol16::SerializeIntArrayOptimized(s, v); }
void WriteTexts(StreamBuffer& s, const net::StringArray& v) { Protocol16::SerializeStringArray(s, v); }
void WriteBytes(StreamBuffer& s, const net::ByteArray& v) { Protocol16::SerializeByteArray(s, v); }
void WriteInt(StreamBuffer& s, int32_t v) { Protocol16::SerializeInteger(s, v); }

void WriteValue(StreamBuffer& s, int32_t v) { WriteInt(s, v); }
void WriteValue(StreamBuffer& s, PlayerConnection v) { WriteInt(s, static_cast<int32_t>(v)); }
void WriteValue(StreamBuffer& s, const net::String& v) { WriteText(s, v); }
void WriteValue(StreamBuffer& s, const net::IntArray& v) { WriteInts(s, v); }
void WriteValue(StreamBuffer& s, const net::StringArray& v) { WriteTexts(s, v); }
template <class R>
void WriteValue(StreamBuffer& s, const std::shared_ptr<R>& record) {
  if (!record) {
    WriteBytes(s, std::nullopt);
    return;
  }
  WriteBytes(s, net::NetSystemManager::GetProtocolBytes(*record));
}

// std::map iterates in ascending key order already.
template <class T>
void WritePlayerTable(StreamBuffer& s, const PlayerTable<T>& table) {
  WriteInt(s, static_cast<int32_t>(table.size()));
  for (const auto& [id, value] : table) {
    WriteInt(s, id);
    WriteValue(s, value);
  }
}

// ---- reading ----

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : s_(bytes) {}

  size_t Position() const { return static_cast<size_t>(s_.Position()); }
  size_t Left() const { return static_cast<size_t>(s_.Remaining()); }

  bool Bool(const char* what) { return Check(Protocol16::DeserializeBoolean(s_), what); }
  int32_t Int(const char* what) { return Check(Protocol16::DeserializeInteger(s_), what); }
  int64_t Long(const char* what) { return Check(Protocol16::DeserializeLong(s_), what); }
  net::String Text(const char* what) { return Guarded([&] { return Protocol16::DeserializeString(s_); }, what); }
  net::IntArray Ints(const char* what) { return Guarded([&] { return Protocol16::DeserializeIntArray(s_); }, what); }
  net::StringArray Texts(const char* what) { return Guarded([&] { return Protocol16::DeserializeStringArray(s_); }, what); }
  net::ByteArray Bytes(const char* what) { return Guarded([&] { return Protocol16::DeserializeByteArray(s_); }, what); }

  // An entry count, each entry at least minEntryBytes long.
  int32_t Count(const char* what, int minEntryBytes) {
    int32_t n = Int(what);
    if (n < 0 || static_cast<int64_t>(n) * minEntryBytes > static_cast<int64_t>(Left())) {
      Fail(std::string(what) + ": count " + std::to_string(n) + " does not fit the " + std::to_string(Left()) +
           " bytes left");
    }
    return n;
  }

  [[noreturn]] void Fail(const std::string& why) const {
    throw RoomSnapshotError("room snapshot at byte " + std::to_string(s_.Position()) + ": " + why);
  }

 private:
  template <class T>
  T Check(T value, const char* what) {
    if (s_.ReadPastEnd()) Fail(std::string("ends inside ") + what);
    return value;
  }
  template <class F>
  std::invoke_result_t<F> Guarded(F&& read, const char* what) {
    try {
      return Check(read(), what);
    } catch (const net::ProtocolFormatError& e) {
      Fail(std::string(what) + ": " + e.what());
    }
  }

  StreamBuffer s_;
};

void ReadValue(Reader& r, int32_t& v, const char* what) { v = r.Int(what); }
void ReadValue(Reader& r, PlayerConnection& v, const char* what) {
  int32_t raw = r.Int(what);
  if (raw < 0 || raw > static_cast<int32_t>(PlayerConnection::AI)) r.Fail(std::string(what) + ": no state " + std::to_string(raw));
  v = static_cast<PlayerConnection>(raw);
}
void ReadValue(Reader& r, net::String& v, const char* what) { v = r.Text(what); }
void ReadValue(Reader& r, net::IntArray& v, const char* what) { v = r.Ints(what); }
void ReadValue(Reader& r, net::StringArray& v, const char* what) { v = r.Texts(what); }

std::unique_ptr<net::BaseProtocol> DecodeRecord(Reader& r, const net::ByteArray& bytes, const char* what) {
  if (!bytes) return nullptr;
  try {
    bool truncated = false;
    auto message = net::NetSystemManager::Instance().GetProtocol(*bytes, truncated);
    if (truncated) r.Fail(std::string(what) + ": the record frame ends early");
    return message;
  } catch (const RoomSnapshotError&) {
    throw;
  } catch (const std::exception& e) {
    r.Fail(std::string(what) + ": " + e.what());
  }
}

void ReadValue(Reader& r, RolePtr& v, const char* what) {
  auto message = DecodeRecord(r, r.Bytes(what), what);
  if (!message) {
    v = nullptr;
    return;
  }
  const auto* role = dynamic_cast<const net::S2C_RoleData*>(message.get());
  if (!role) r.Fail(std::string(what) + ": not a role record");
  try {
    v = std::make_shared<player::MyRoleData>(role);
  } catch (const std::exception& e) {
    r.Fail(std::string(what) + ": " + e.what());
  }
}

void ReadValue(Reader& r, PetPtr& v, const char* what) {
  auto message = DecodeRecord(r, r.Bytes(what), what);
  if (!message) {
    v = nullptr;
    return;
  }
  const auto* pet = dynamic_cast<const net::S2C_PetData*>(message.get());
  if (!pet) r.Fail(std::string(what) + ": not a pet record");
  v = std::make_shared<player::MyPetData>();
  static_cast<net::S2C_PetData&>(*v) = *pet;
}

template <class T>
void ReadPlayerTable(Reader& r, PlayerTable<T>& table, const char* what) {
  table.clear();
  const int32_t n = r.Count(what, 6);  // id + the shortest value (an empty text)
  for (int32_t i = 0; i < n; ++i) {
    const int32_t id = r.Int(what);
    T value{};
    ReadValue(r, value, what);
    table[id] = std::move(value);
  }
}

std::vector<uint8_t> EncodeShipEffects(const PlayerTable<net::StringArray>& table) {
  StreamBuffer s;
  WritePlayerTable(s, table);
  return s.ToArray();
}

}  // namespace

std::vector<uint8_t> RoomCustomDataManager::Serialize() const {
  StreamBuffer s;
  WritePlayerTable(s, playerNameDic);
  Protocol16::SerializeBoolean(s, isNewServer);
  Protocol16::SerializeLong(s, startTime);
  WriteInt(s, firstRandomSeed);
  WriteInt(s, randomSeed);
  WriteInt(s, playTime);
  WritePlayerTable(s, playerReviveTimeDic);
  WriteText(s, curScene);
  WriteInt(s, static_cast<int32_t>(playerDataDic.size()));
  for (const auto& [id, map] : playerDataDic) {
    WriteInt(s, id);
    WriteText(s, battle::SerializePlayerData(map ? *map : battle::PlayerDataMap{}));
  }
  WriteInt(s, level);
  WriteInt(s, bigMapPathIndex);
  WriteInt(s, bigMapPathPosIndex);
  WriteInt(s, lastGameTicks);
  WriteInt(s, totalGameTicks);
  WriteInts(s, levelInfo);
  WriteInts(s, bigMapMoveNodeInfo);
  WriteTexts(s, bigMapEnterSceneNameInfo);
  const bool carryShips = !PlayerShipEffectDic.empty();
  WriteInt(s, static_cast<int32_t>(customSerializeDic.size() + (carryShips ? 1 : 0)));
  for (const auto& [name, bytes] : customSerializeDic) {
    WriteInt(s, name);
    WriteBytes(s, bytes);
  }
  if (carryShips) {
    WriteInt(s, kShipEffectBlobId);
    WriteBytes(s, EncodeShipEffects(PlayerShipEffectDic));
  }
  WriteInt(s, static_cast<int32_t>(editorCustomSettingDic.size()));
  for (const auto& [setting, bytes] : editorCustomSettingDic) {
    WriteInt(s, setting);
    WriteBytes(s, bytes);
  }
  WriteBytes(s, roomStateByteArray);
  WriteText(s, bigMapName);
  WriteInts(s, bigMapHpShieldArray);
  WriteInt(s, matchingTime);
  WriteTexts(s, finishSceneName);
  WriteInt(s, gameType);
  WriteInt(s, difficulty);
  WriteText(s, roomName);
  WritePlayerTable(s, playerRoleDataDic);
  WritePlayerTable(s, playerDailyTaskDic);
  WritePlayerTable(s, playerAchievemenetTaskDic);
  WritePlayerTable(s, playerWearAchievementDic);
  WritePlayerTable(s, playerWeaponDic);
  WritePlayerTable(s, playerForgingBottleDic);
  WritePlayerTable(s, playerTotalRandomCardPackageDic);
  WritePlayerTable(s, playerSelectRandomCardPackageDic);
  WritePlayerTable(s, playerSelectedCardPackageCardDic);
  WriteTexts(s, specialScene);
  WriteText(s, nextSceneForce);
  WriteText(s, syncedDataSceneName);
  Protocol16::SerializeBoolean(s, isRoomSceneEnter);
  WriteText(s, specialMapRow);
  WriteInts(s, specialMapIntArray);
  WriteInt(s, specialMapInt);
  WriteInt(s, passScene);
  WriteText(s, hookCardRewardRandomConfig);
  WritePlayerTable(s, playerConnectionStateDic);
  WritePlayerTable(s, playerAIBehaviourTreeDic);
  WritePlayerTable(s, playerNewCardPackageDic);
  WriteInts(s, lightFactor);
  WriteInts(s, darkFactor);
  WritePlayerTable(s, playerSelectLightFactorDic);
  WritePlayerTable(s, playerAstrolabeLevelDic);
  WriteInt(s, towerCurrent);
  WriteInt(s, curskyBattleScore);
  WriteInt(s, curskyBattleMobseNum);
  WriteInt(s, curskyBattleEliteNum);
  WriteInt(s, curskyBattleBoxIndex);
  WritePlayerTable(s, PlayerOutEffectDic);
  WriteInt(s, static_cast<int32_t>(PlayerShipEffectDic.size()));
  WriteInt(s, deepDarkCurrent);
  WritePlayerTable(s, playerMyPetDic);
  WritePlayerTable(s, PlayerHeadFrameDic);
  WriteText(s, curPath);
  WriteTexts(s, curposIndex);
  WriteTexts(s, allLevelConfig);
  WriteTexts(s, randomsceneconfig);
  return s.ToArray();
}

size_t RoomCustomDataManager::Deserialize(std::span<const uint8_t> bytes) {
  // Read into a scratch copy so that a refused snapshot changes nothing.
  RoomCustomDataManager m;
  Reader r(bytes);
  ReadPlayerTable(r, m.playerNameDic, "playerNameDic");
  m.isNewServer = r.Bool("isNewServer");
  m.startTime = r.Long("startTime");
  m.firstRandomSeed = r.Int("firstRandomSeed");
  m.randomSeed = r.Int("randomSeed");
  m.playTime = r.Int("playTime");
  ReadPlayerTable(r, m.playerReviveTimeDic, "playerReviveTimeDic");
  m.curScene = r.Text("curScene");
  {
    const int32_t n = r.Count("playerDataDic", 6);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t id = r.Int("playerDataDic");
      net::String text = r.Text("playerDataDic");
      auto map = std::make_shared<battle::PlayerDataMap>();
      std::string error;
      if (!battle::DeserializePlayerData(text.value_or(""), *map, &error)) r.Fail("playerDataDic: " + error);
      m.playerDataDic[id] = std::move(map);
    }
  }
  m.level = r.Int("level");
  m.bigMapPathIndex = r.Int("bigMapPathIndex");
  m.bigMapPathPosIndex = r.Int("bigMapPathPosIndex");
  m.lastGameTicks = r.Int("lastGameTicks");
  m.totalGameTicks = r.Int("totalGameTicks");
  m.levelInfo = r.Ints("levelInfo");
  m.bigMapMoveNodeInfo = r.Ints("bigMapMoveNodeInfo");
  m.bigMapEnterSceneNameInfo = r.Texts("bigMapEnterSceneNameInfo");
  {
    const int32_t n = r.Count("customSerializeDic", 8);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t name = r.Int("customSerializeDic");
      m.customSerializeDic[name] = r.Bytes("customSerializeDic");
    }
  }
  {
    const int32_t n = r.Count("editorCustomSettingDic", 8);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t setting = r.Int("editorCustomSettingDic");
      m.editorCustomSettingDic[setting] = r.Bytes("editorCustomSettingDic");
    }
  }
  m.roomStateByteArray = r.Bytes("roomStateByteArray");
  m.bigMapName = r.Text("bigMapName");
  m.bigMapHpShieldArray = r.Ints("bigMapHpShieldArray");
  m.matchingTime = r.Int("matchingTime");
  m.finishSceneName = r.Texts("finishSceneName");
  m.gameType = r.Int("gameType");
  m.difficulty = r.Int("difficulty");
  m.roomName = r.Text("roomName");
  ReadPlayerTable(r, m.playerRoleDataDic, "playerRoleDataDic");
  ReadPlayerTable(r, m.playerDailyTaskDic, "playerDailyTaskDic");
  ReadPlayerTable(r, m.playerAchievemenetTaskDic, "playerAchievemenetTaskDic");
  ReadPlayerTable(r, m.playerWearAchievementDic, "playerWearAchievementDic");
  ReadPlayerTable(r, m.playerWeaponDic, "playerWeaponDic");
  ReadPlayerTable(r, m.playerForgingBottleDic, "playerForgingBottleDic");
  ReadPlayerTable(r, m.playerTotalRandomCardPackageDic, "playerTotalRandomCardPackageDic");
  ReadPlayerTable(r, m.playerSelectRandomCardPackageDic, "playerSelectRandomCardPackageDic");
  ReadPlayerTable(r, m.playerSelectedCardPackageCardDic, "playerSelectedCardPackageCardDic");
  m.specialScene = r.Texts("specialScene");
  m.nextSceneForce = r.Text("nextSceneForce");
  m.syncedDataSceneName = r.Text("syncedDataSceneName");
  m.isRoomSceneEnter = r.Bool("isRoomSceneEnter");
  m.specialMapRow = r.Text("specialMapRow");
  m.specialMapIntArray = r.Ints("specialMapIntArray");
  m.specialMapInt = r.Int("specialMapInt");
  m.passScene = r.Int("passScene");
  m.hookCardRewardRandomConfig = r.Text("hookCardRewardRandomConfig");
  ReadPlayerTable(r, m.playerConnectionStateDic, "playerConnectionStateDic");
  ReadPlayerTable(r, m.playerAIBehaviourTreeDic, "playerAIBehaviourTreeDic");
  ReadPlayerTable(r, m.playerNewCardPackageDic, "playerNewCardPackageDic");
  m.lightFactor = r.Ints("lightFactor");
  m.darkFactor = r.Ints("darkFactor");
  ReadPlayerTable(r, m.playerSelectLightFactorDic, "playerSelectLightFactorDic");
  ReadPlayerTable(r, m.playerAstrolabeLevelDic, "playerAstrolabeLevelDic");
  m.towerCurrent = r.Int("towerCurrent");
  m.curskyBattleScore = r.Int("curskyBattleScore");
  m.curskyBattleMobseNum = r.Int("curskyBattleMobseNum");
  m.curskyBattleEliteNum = r.Int("curskyBattleEliteNum");
  m.curskyBattleBoxIndex = r.Int("curskyBattleBoxIndex");
  ReadPlayerTable(r, m.PlayerOutEffectDic, "PlayerOutEffectDic");
  (void)r.Int("PlayerShipEffectDic");  // a count without entries
  m.deepDarkCurrent = r.Int("deepDarkCurrent");
  ReadPlayerTable(r, m.playerMyPetDic, "playerMyPetDic");
  ReadPlayerTable(r, m.PlayerHeadFrameDic, "PlayerHeadFrameDic");
  m.curPath = r.Text("curPath");
  m.curposIndex = r.Texts("curposIndex");
  m.allLevelConfig = r.Texts("allLevelConfig");
  m.randomsceneconfig = r.Texts("randomsceneconfig");

  if (auto it = m.customSerializeDic.find(kShipEffectBlobId); it != m.customSerializeDic.end()) {
    Reader ships(it->second ? std::span<const uint8_t>(*it->second) : std::span<const uint8_t>());
    ReadPlayerTable(ships, m.PlayerShipEffectDic, "ship effects");
    m.customSerializeDic.erase(it);
  }

  // The whole snapshot was read: take it over, keeping what the snapshot does not hold.
  m.hooks = std::move(hooks);
  m.link_ = link_;
  m.chatList = std::move(chatList);
  m.PlayerArbitrationID = PlayerArbitrationID;
  m.bigMapMoveNodeInfoCopy = std::move(bigMapMoveNodeInfoCopy);
  m.recordLocalPlayerSelect = recordLocalPlayerSelect;
  m.IsStopBorn = IsStopBorn;
  m.DreamRounds = DreamRounds;
  m.developerMode = developerMode;
  // The registration stays this object's: its listeners call this object, so ReleaseListeners
  // must still find them.
  m.listenedNet_ = listenedNet_;
  m.listenedClient_ = listenedClient_;
  m.roomMessageHandle_ = roomMessageHandle_;
  m.singlePlayerHandle_ = singlePlayerHandle_;
  *this = std::move(m);
  return r.Position();
}

}  // namespace match
