/*
 * Holds the account's balances, materials, roles, cosmetics and card packages in one shared data
 * block, and applies costs and rewards to it. The five currencies pass through setters that raise
 * an event on a change; materials are written straight to their dictionary. Whatever lies outside
 * the account, such as the user id, the clock or the room state, is asked through the hooks in the
 * services, where a hook that is not set mostly gives a neutral answer. Role lookups rest on the
 * fixed order of hero names, and the constructor's listeners and scene connection live until the
 * destructor undoes them.
 */
#include "player/store/UserDataManager.h"

#include "platform/log/UnfilledHook.h"
#include "config/tables/AchievementConfig.h"
#include "core/text/StringFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BirthAndEesurrectionEffectConfig.h"
#include "config/tables/ChannelIDConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewHunterConfig.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "config/tables/ShipBodyEffectConfig.h"
#include "core/appstate/SceneLoaderEvents.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "net/NetSystemManager.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "player/rules/TalentUtil.h"
#include "sim/math/SaturatingInt.h"

namespace player {

namespace ev = core::EventName;

// Builds a flat list of pairs, a 1 followed by the task id: unfinished tasks 7 and 9 give 1, 7, 1,
// 9. Empty entries and finished tasks leave no trace.
std::vector<int32_t> DailyTaskRoomList(const UserData& data) {
  std::vector<int32_t> out;
  for (const auto& task : data.dailyTaskDataArray) {
    if (task && !task->isFinish) out.insert(out.end(), {1, task->taskId});
  }
  return out;
}

// Each record starts with the count of values that follow it, so a reader can step over extras of
// varying length. Achievement 12 with extras 5 and 6 gives 3, 12, 5, 6; without extras it gives 1,
// 12.
std::vector<int32_t> AchievementRoomList(const UserData& data) {
  std::vector<int32_t> out;
  for (const auto& a : data.achievementDataArray) {
    if (!a) continue;
    const size_t extras = a->extraData ? a->extraData->size() : 0;
    out.push_back(static_cast<int32_t>(extras + 1));
    out.push_back(a->achievementId);
    if (extras) out.insert(out.end(), a->extraData->begin(), a->extraData->end());
  }
  return out;
}

// Both hooks ask for the current table at each call instead of keeping rows from the time they
// were installed.
void UseAchievementTable(UserDataServices& services) {
  services.achievementRow = [](int id) -> std::optional<AchievementRowInfo> {
    const auto row = config::AchievementConfig::Current().TryGet(id);
    if (!row) return std::nullopt;
    return AchievementRowInfo{row->ID, row->NeedNum, row->OpenTreasureId, row->CardConfig};
  };
  // The groups' red-dot counters are sized by the last row's group.
  services.lastAchievementId = [] {
    const auto& rows = config::AchievementConfig::Current().rowList();
    // This is the ID of the last row, not the largest one found, so it relies on the table's row
    // order. An empty table gives 0.
    return rows.empty() ? 0 : rows.back()->ID;
  };
}

void UseHunterAndChannelTables(UserDataServices& services) {
  services.hunterRows = [] {
    std::vector<HunterRowInfo> rows;
    for (const auto& row : config::NewHunterConfig::Current().rowList()) {
      // A hunter without an unlock list is still reported, with an empty one.
      rows.push_back({row->ID, row->UnlockItemConfig ? *row->UnlockItemConfig : std::vector<int>{}});
    }
    return rows;
  };
  services.channelTypeName = [](const std::string& appId) -> std::optional<std::string> {
    const auto row = config::ChannelIDConfig::Current().TryGet(appId);
    if (!row) return std::nullopt;
    return row->TypeName;
  };
}

namespace {
// Not owned: whoever sets a store here keeps it alive, and the store's destructor clears the
// pointer.
UserDataManager* g_current = nullptr;
}  // namespace

// A store set through SetCurrent goes before the static one, which is built only when a call first
// finds none set.
UserDataManager& UserDataManager::Instance() {
  if (g_current != nullptr) return *g_current;
  static UserDataManager store(net::NetSystemManager::Instance());
  return store;
}

void UserDataManager::SetCurrent(UserDataManager* store) { g_current = store; }

UserDataManager::UserDataManager(net::NetSystemManager& net, UserDataServices services)
    : net_(net), services_(std::move(services)), strength_(std::make_unique<StrengthDataManager>()) {
  RegisterListeners();
  if (auto* loader = core::SceneLoaderEvents::Instance()) {
    sceneHandle_ = loader->afterSceneLoaded.Connect([this] { AfterSceneLoaded(SceneName()); });
  }
  // Shake is on until the player turns it off.
  cameraShake_ = isShake();
}

UserDataManager::~UserDataManager() {
  // Cleared first, so that Instance cannot hand out a store being torn down. If another store has
  // been made current meanwhile, it stays.
  if (g_current == this) g_current = nullptr;
  UnregisterListeners();
  // The loader is asked for again because it may be gone by now. While it lives, the connection
  // must be cut, since its lambda holds this store's address.
  if (auto* loader = core::SceneLoaderEvents::Instance(); loader && sceneHandle_) {
    loader->afterSceneLoaded.Disconnect(sceneHandle_);
  }
}

const std::vector<std::string>& UserDataManager::characterIndexConfig() {
  // The order is part of the data: a name's position is also the index of its role in
  // roleDataArray. Moving or inserting a name would give heroes each other's roles.
  static const std::vector<std::string> names = {"BloodMage", "Bowman", "Scat", "Old", "Bubble", "CommanderLin", "Lillian"};
  return names;
}

// Matches the whole name only: "Bowman" gives 1, while "Bowman3" gives -1.
int UserDataManager::CharacterNameIndex(const std::string& heroName) {
  const auto& names = characterIndexConfig();
  const auto it = std::find(names.begin(), names.end(), heroName);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// Without the hook the id is empty, which PlaceOrder takes as a reason to send nothing.
std::string UserDataManager::UserId() const { return services_.localUserId ? services_.localUserId() : std::string(); }

std::string UserDataManager::SceneName() const {
  if (services_.activeSceneName) return services_.activeSceneName();
  if (auto* world = engine::World::TryCurrent()) return world->ActiveScene().Name();
  return {};
}

// The member pointer lets one body serve all five currencies. The value is stored before the event
// goes out, so a listener reads the new balance; setting the same value again is silent.
void UserDataManager::SetCurrency(int UserData::*field, int v, std::string_view eventName) {
  if (data_.get()->*field == v) return;
  data_.get()->*field = v;
  core::EventDispatcher::Instance().Dispatcher(eventName);
}

void UserDataManager::SetDiamond(int v) { SetCurrency(&UserData::diamond, v, ev::UserDataEvent::OnDiamondChange); }
void UserDataManager::SetNewYearMoney(int v) {
  SetCurrency(&UserData::newYearMoney, v, ev::UserDataEvent::OnNewYearMoneyChange);
}
void UserDataManager::SetCrystal(int v) { SetCurrency(&UserData::crystal, v, ev::UserDataEvent::OnCrystalChange); }
void UserDataManager::SetStarNum(int v) { SetCurrency(&UserData::starNum, v, ev::UserDataEvent::OnStarNumChange); }
void UserDataManager::SetDollMachineCoinNum(int v) {
  SetCurrency(&UserData::dollMachineCoinNum, v, ev::UserDataEvent::OnDollMachineCoinNumChange);
}

// The currencies change one after another, each with its own event. A listener to the diamond
// event therefore still sees the old crystal balance.
void UserDataManager::SetMoney(const net::MoneyData& money) {
  SetDiamond(money.diamond);
  SetNewYearMoney(money.newYearMoney);
  SetStarNum(money.star);
  SetDollMachineCoinNum(money.dollMatchineCoin);
  SetCrystal(money.crystal);
}

void UserDataManager::SetRealTime(int seconds) {
  data_->realTime = seconds;
  // The end is kept on the startup clock, so the time left can be worked out later without a
  // countdown: at 100 seconds, 3600 more end at 3700. Unlike the currencies, this raises its event
  // even if nothing changed.
  const float now = services_.realtimeSinceStartup ? services_.realtimeSinceStartup() : 0.0f;
  data_->realEndTime = now + static_cast<float>(seconds);
  core::EventDispatcher::Instance().Dispatcher(ev::UserDataEvent::OnRealTypeChange);
}

void UserDataManager::ShowLastGameTime() {
  const float now = services_.realtimeSinceStartup ? services_.realtimeSinceStartup() : 0.0f;
  // Past the end there is no time left (not a negative one).
  const int seconds = std::max(0, static_cast<int>(std::floor(data_->realEndTime - now)));
  if (services_.showWarning) {
    // The seconds are split into hours, minutes and seconds: 3725 gives 1, 2 and 5.
    services_.showWarning(Translate("提示"), core::Format(Translate("游戏时长剩余"), seconds / 3600, seconds % 3600 / 60, seconds % 60));
  }
}

namespace {

// Experience and night-watch tokens are run values, never asked of the account.
void RejectRunMoney(const char* member, int type) {
  // Throws rather than logs, and the methods that call it do so first, before any balance is read
  // or changed.
  if (type == 5) throw std::logic_error(std::string(member) + " Type 为 5，经验");
  if (type == 6) throw std::logic_error(std::string(member) + " Type 为 6，巡夜信物");
}

bool IsMaterial(int type) {
  // While the table is not there, no type counts as a material.
  const auto& table = config::MaterialConfig::Instance();
  return table && table->TryGet(type) != nullptr;
}

void LogUnknownMoney(int type) { engine::Logger::Error("没有" + std::to_string(type) + "货币类型判断"); }

// Code 199999 stands for "no price" in the tables: asking its holding is no error.
constexpr int kNoMoneyType = 199999;
constexpr int kOneOffMaterialFrom = 200000;
constexpr int kCardDays = 20;

// Cosmetics are owned once; a second grant changes nothing and is logged with the translated name.
void AddOnce(std::vector<std::string>& owned, const std::string& id, const std::function<std::string()>& nameTerm) {
  // The name comes as a function so that its lookup runs only for a duplicate; a first grant never
  // needs it.
  if (std::find(owned.begin(), owned.end(), id) != owned.end()) {
    engine::Logger::Error("已经存在特效:" + core::Utils::GetTranslationSafely(nameTerm()));
    return;
  }
  owned.push_back(id);
}

// The name term of a head or frame owned already; its id when the row is gone.
template <class Table>
std::string OwnedName(const std::string& id) {
  const auto row = Table::Current().TryGet(id);
  return row ? Table::GetI2LocalizeTerm(row->Name_I2Localize) : id;
}

}  // namespace

// Types 0 to 4 are the currencies; any other must be in the material table, or the answer is 0.
int UserDataManager::GetMoneyNum(int type) const {
  RejectRunMoney("GetMoneyNum", type);
  switch (type) {
    case 0: return diamond();
    case 1: return newYearMoney();
    case 2: return starNum();
    case 3: return dollMachineCoinNum();
    case 4: return crystal();
    default: break;
  }
  if (!IsMaterial(type)) {
    if (type != kNoMoneyType) LogUnknownMoney(type);
    return 0;
  }
  // A plain find, so asking about a material never held gives 0 without adding an entry for it.
  const auto it = data_->materialDic.find(type);
  return it == data_->materialDic.end() ? 0 : it->second;
}

bool UserDataManager::IsMoneyEnough(int type, int num) const {
  RejectRunMoney("IsMoneyEnough", type);
  // A type that is neither a currency nor a material is never enough, even for a price of 0.
  // GetMoneyNum would report 0 for it, which would pass such a price, so the type is checked
  // first.
  if ((type < 0 || type > 4) && !IsMaterial(type)) {
    LogUnknownMoney(type);
    return false;
  }
  return GetMoneyNum(type) >= num;
}

// Does not compare the cost with the balance; that question is IsMoneyEnough's. An unknown type is
// logged and nothing is taken.
void UserDataManager::CostMoneyNum(int type, int num) {
  RejectRunMoney("CostMoneyNum", type);
  if ((type < 0 || type > 4) && !IsMaterial(type)) {
    LogUnknownMoney(type);
    return;
  }
  switch (type) {
    case 0: SetDiamond(sim::SatSub(diamond(), num)); break;
    case 1: SetNewYearMoney(sim::SatSub(newYearMoney(), num)); break;
    case 2: SetStarNum(sim::SatSub(starNum(), num)); break;
    case 3: SetDollMachineCoinNum(sim::SatSub(dollMachineCoinNum(), num)); break;
    case 4: SetCrystal(sim::SatSub(crystal(), num)); break;
    // A material not held yet starts from 0 here, and unlike the currencies its change raises no
    // event.
    default: data_->materialDic[type] = sim::SatSub(data_->materialDic[type], num); break;
  }
}

// The type decides which argument counts: currencies, card days and ordinary materials use num,
// while cards, roles, skins, cosmetics and pets are named by config and ignore num.
void UserDataManager::AddOutsideType(int type, const std::string& config, int num) {
  switch (type) {
    case 0: SetDiamond(sim::SatAdd(diamond(), num)); break;
    case 1: SetNewYearMoney(sim::SatAdd(newYearMoney(), num)); break;
    case 2: SetStarNum(sim::SatAdd(starNum(), num)); break;
    case 3: SetDollMachineCoinNum(sim::SatAdd(dollMachineCoinNum(), num)); break;
    case 4: SetCrystal(sim::SatAdd(crystal(), num)); break;
    case 7: data_->newCardPackageData->AddCard(config); break;
    // Week or month card days: the account's card days, not a material. Where both cards run the
    // server counts the longer one; the card page's view names the days exactly.
    case kCardDays:
      if (num > 0) {
        data_->monthCardDay = sim::SatAdd(data_->monthCardDay, num);
        // Has to follow the addition, because the strength limit is refreshed from the new number
        // of card days.
        strength_->RefreshMaxValue(data_->monthCardDay);
      }
      break;
    case 8:
      // Lifts a level below 0 to 0 and leaves others alone: -1 becomes 0, 4 stays 4. A repeated
      // grant thus cannot set a levelled role back.
      if (auto* role = GetRole(config)) role->roleLevel = std::max(role->roleLevel, 0);
      break;
    case 9: {
      std::optional<std::string> hero;
      int skin = 0;
      // "Bowman3" gives hero "Bowman" and skin 3. If no hero comes out, or the account has no role
      // for it, nothing is added.
      GetCharacterNameAndSkinId(config, hero, skin);
      if (auto* role = hero ? GetRole(*hero) : nullptr) {
        if (!role->skinArray) role->skinArray.emplace();
        role->skinArray->push_back(skin);
        // Keeps the skins in ascending order: adding 2 to 0 and 4 gives 0, 2, 4.
        std::sort(role->skinArray->begin(), role->skinArray->end());
      }
      break;
    }
    // The row is looked up first: an unknown id is a data error of the reward.
    case 21: {
      const auto& row = config::ShipBodyEffectConfig::Current().Get(config);
      AddOnce(data_->ShipEffectArray, config,
              [&] { return config::ShipBodyEffectConfig::GetI2LocalizeTerm(row->ShipBodyName_I2Localize); });
      break;
    }
    case 22: {
      const auto& row = config::BirthAndEesurrectionEffectConfig::Current().Get(config);
      AddOnce(data_->OutEffectArray, config,
              [&] { return config::BirthAndEesurrectionEffectConfig::GetI2LocalizeTerm(row->EffectName_I2Localize); });
      break;
    }
    case 24:
      // A head without a table row is still added, since the row is looked up only to name a
      // duplicate.
      AddOnce(data_->playerHeadArray, config, [&] { return OwnedName<config::PlayerHeadConfig>(config); });
      break;
    case 25:
      AddOnce(data_->playerHeadFrameArray, config, [&] { return OwnedName<config::PlayerHeadFrameConfig>(config); });
      break;
    case 28:
      for (auto& pet : data_->petDataArray) {
        // Only a pet below level 1 is set up, so a second grant does not reset the level, stars or
        // gems of one already raised.
        if (pet->petid.value_or("") == config && pet->petlevel < 1) {
          pet->petlevel = 1;
          pet->petstarlevel = 1;
          pet->petgemarray = std::vector<int32_t>{0, -1, -1, -1, -1};
        }
      }
      break;
    default:
      // Codes from 200000 are one-off items: owning one is all there is.
      if (!IsMaterial(type)) {
        // A code from 200000 up that the material table does not know is passed over without a log
        // line; a lower one is logged.
        if (type < kOneOffMaterialFrom) LogUnknownMoney(type);
      } else if (type >= kOneOffMaterialFrom) {
        // Set, not added: a grant of 3 still leaves 1.
        data_->materialDic[type] = 1;
      } else {
        data_->materialDic[type] += num;
      }
      break;
  }
}

std::shared_ptr<config::PropertyConfig::Row> UserDataManager::GetPropertyConfig(int characterIndex, int roleLevel) const {
  // An index outside the name list, -1 included, throws here.
  const std::string& name = characterIndexConfig().at(static_cast<size_t>(characterIndex));
  // The row key is the hero's name with the level behind it, "Bowman3" for level 3; below level 1
  // it is the bare name.
  if (roleLevel < 1) return config::PropertyConfig::Current().Get(name);
  return config::PropertyConfig::Current().TryGet(name + std::to_string(roleLevel));
}

std::shared_ptr<config::PropertyConfig::Row> UserDataManager::GetPropertyConfig(const std::string& heroName,
                                                                                 int roleLevel) const {
  // Here the base row is asked for with TryGet too, so a name the table does not know gives an
  // empty result.
  if (roleLevel < 1) return config::PropertyConfig::Current().TryGet(heroName);
  return config::PropertyConfig::Current().TryGet(heroName + std::to_string(roleLevel));
}

namespace {

// The number part of a stored hero or skin id ("BloodMage12"): the saved file and the server
// hand these in, so a number past int.MaxValue or a stray sign is logged, not thrown.
std::optional<int> ParseStoredNumber(const std::string& id, std::string_view digits) {
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // All three checks are needed: the error code catches an empty text or a number too large for
  // int, the end position catches leftovers as in "12a", and the sign test catches "-3", which
  // parses without error.
  if (ec == std::errc() && end == digits.data() + digits.size() && value >= 0) return value;
  engine::Logger::Error("stored id '" + id + "': number '" + std::string(digits) + "' is not a level or skin");
  return std::nullopt;
}

}  // namespace

// "BloodMage12" gives index 0 and level 12, "Bowman" gives 1 and 0. An id with no known name
// leaves both at -1.
void UserDataManager::GetCharacterIndexAndLevel(const std::string& id, int& characterIndex, int& roleLevel) {
  characterIndex = -1;
  roleLevel = -1;
  const auto& names = characterIndexConfig();
  for (size_t i = 0; i < names.size(); ++i) {
    // The name may stand anywhere in the id, and the first match in list order decides.
    if (id.find(names[i]) == std::string::npos) continue;
    characterIndex = static_cast<int>(i);
    std::string rest = id;
    for (size_t at; (at = rest.find(names[i])) != std::string::npos;) rest.erase(at, names[i].size());
    if (rest.empty()) {
      roleLevel = 0;
    } else if (const auto level = ParseStoredNumber(id, rest)) {
      roleLevel = *level;
    } else {
      // An unreadable level also takes back the index set above, so a caller never gets a hero
      // with a level of -1.
      characterIndex = -1;
    }
    return;
  }
}

// Splits before the trailing digits, and does not check the name against the hero list: "Bowman"
// gives skin 0, and "123" gives no hero at all.
void UserDataManager::GetCharacterNameAndSkinId(const std::string& id, std::optional<std::string>& heroName, int& skinId) {
  skinId = 0;
  heroName.reset();
  const size_t end = TalentUtil::TrailingDigitsStart(id);
  if (end == 0) return;  // empty, or digits only
  heroName = id.substr(0, end);
  // An unreadable number falls back to skin 0 and the hero is kept, whereas
  // GetCharacterIndexAndLevel drops both.
  if (end < id.size()) skinId = ParseStoredNumber(id, id.substr(end)).value_or(0);
}

std::shared_ptr<config::PropertyConfig::Row> UserDataManager::GetCharacterCurPropertyConfig() {
  const std::string hero = userChooseHero();
  const int level = GetRoleLevel(hero);
  if (level >= 1) {
    // A level without a row of its own falls through to the hero's base row, as do level 0 and a
    // hero the account has no role for.
    if (auto row = config::PropertyConfig::Current().TryGet(hero + std::to_string(level))) return row;
  }
  return config::PropertyConfig::Current().Get(hero);
}

MyRoleData* UserDataManager::GetRole(const std::string& heroName) const {
  const int index = CharacterNameIndex(heroName);
  // The account's role list can be shorter than the name list, so a known hero may still have no
  // role. The pointer returned is borrowed from that list and may be null.
  if (index < 0 || static_cast<size_t>(index) >= data_->roleDataArray.size()) return nullptr;
  return data_->roleDataArray[static_cast<size_t>(index)].get();
}

int UserDataManager::GetRoleLevel(const std::string& heroName) const {
  const MyRoleData* role = GetRole(heroName);
  // -1 means there is no role entry, which keeps it apart from a stored level of 0.
  return role ? role->roleLevel : -1;
}

// Asking creates the entry if it is missing, so even a read can grow the dictionary. The reference
// points to the shared object, not the slot, and holds as long as that object is kept.
net::S2C_AchievementData& UserDataManager::GetAchievementData(int achievementId) {
  auto& slot = data_->achievementDataDic[achievementId];
  if (!slot) {
    slot = std::make_shared<net::S2C_AchievementData>();
    slot->achievementId = achievementId;
  }
  return *slot;
}

void UserDataManager::SortPackageList(std::vector<std::shared_ptr<net::CardPackageData>>& list) {
  if (list.size() <= 1) return;
  std::vector<std::shared_ptr<net::CardPackageData>> rest = std::move(list);
  // A vector that has been moved from has no promised content, so it is emptied before the sorted
  // packages go in.
  list.clear();
  std::vector<std::string> order;
  for (const char* key : {"BaseCardPackage", "BaseRandomCardPackage"}) {
    if (const auto row = config::BaseSettingConfig::Current().TryGet(key); row && row->Value2) {
      order.insert(order.end(), row->Value2->begin(), row->Value2->end());
    }
  }
  for (const auto& name : order) {
    // Each name takes one package out of the rest. With the order A, B, C and the packages C, X,
    // A, the result is A, C, X.
    const auto it = std::find_if(rest.begin(), rest.end(), [&](const auto& p) { return p->cardPackage.value_or("") == name; });
    if (it == rest.end()) continue;
    list.push_back(*it);
    rest.erase(it);
  }
  // Owned packages the order does not name stay, after the named ones.
  list.insert(list.end(), rest.begin(), rest.end());
}

void UserDataManager::SortPackageList() { SortPackageList(data_->packageDataList); }

UserState UserDataManager::state() const {
  const auto ask = [](const std::function<bool()>& f) { return f && f(); };
  // The order decides when several answers are yes: no connection outranks everything, and a match
  // manager gives inRoom even if isInRoom also holds. A hook that is not set counts as no.
  if (!ask(services_.isConnected)) return UserState::offline;
  if (ask(services_.hasRoomMatchManager)) return UserState::inRoom;
  if (ask(services_.isInRoom)) return UserState::playing;
  return UserState::online;
}

// Drops only the cached hero choice, the speaker queue and the waiting requests; the account data
// itself is left as it is.
void UserDataManager::ClearCacheUserData() {
  userChooseHero_.clear();
  speakerQueue_.clear();
  ForgetRequestsWaiting();
}

// Replaces the whole set at once, so late replies that need a wait, such as an activeness box's,
// change nothing. The open purchase is kept elsewhere and ends through EndOpenPurchase.
void UserDataManager::ForgetRequestsWaiting() { waits_ = {}; }

void UserDataManager::Update(float deltaTime) {
  // The clock hook is checked before it is called, because calling an empty function would throw.
  // Only the friend query depends on it; strength and active time advance on every update.
  if (pollFriendList_ &&
      engine::RequiredHook(services_.realtimeSinceStartup, "UserDataServices.realtimeSinceStartup", "the client's session (app::ClientSession)") &&
      services_.realtimeSinceStartup() >= data_->nextRequestFriendListTime) {
    FindFriends();
  }
  strength_->Update(deltaTime);
  activeTime_.Update(deltaTime);
}

void UserDataManager::AfterSceneLoaded(const std::string& sceneName) {
  // Any name but "Lobby" sets the count back to 1, including the empty one SceneName gives when it
  // finds no scene.
  if (sceneName != "Lobby") data_->resendCountNum = 1;
  strength_->AfterSceneLoaded(sceneName);
  activeTime_.AfterSceneLoaded(sceneName);
}

}  // namespace player
