/*
 * Carries the game's own messages between the room server and the accounts: it admits logins,
 * dispatches decoded messages to handlers, pairs waiting rooms into matches, counts play time and
 * checks the values players publish. A login enters through BeginLogin; password logins go to a
 * worker and return through TakeFinishedLogins, the others are settled at once by Authenticate,
 * and an admitted account ends in Accept, which builds the whole login reply. HandleMessage runs a
 * handler in one store transaction and holds its pushes in handlingPushes_ until the commit. Room
 * callbacks update the sessions_ and solo_ entries, which FlushRun and FlushSolo turn into stored
 * time. Waiting rooms, rate windows and these counters are held in memory, while accounts and
 * their rows are in store_.
 */
#include "server/devserver/gameserver/GameServer.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "core/treepaths/TreePaths.h"
#include "net/NetSystemManager.h"
#include "net/core/FieldVisitor.h"
#include "net/core/Protocol16.h"
#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/AppearanceRecords.h"
#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/SqlQuery.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {

using devserver::Frame;
using devserver::LoginRequest;
using devserver::LoginResult;

namespace {

using namespace rt;

using devserver::HexBytes;
using devserver::UnixSeconds;

// The config tables' folder: the setting's, else the checkout's.
std::string ConfigDirectory(const GameServerSettings& settings) {
  // A configured folder is taken as given; here only the fallback lookup can fail. Its exception
  // leaves through the GameServer constructor, which builds config_ from this result.
  if (!settings.configDirectory.empty()) return settings.configDirectory;
  const core::TreeLookup tables = core::RunningTablesDir();
  if (!tables) throw std::runtime_error("cannot find the config tables (give --config DIR): " + tables.error);
  return tables.dir.string();
}

// The pet rows' ids, joined by ", ", for a refusal that says what would be taken.
std::string PetIds(const ServerConfig& config) {
  std::string ids;
  for (const auto& row : config.pets().rowList()) {
    // The separator goes before an id once the text is non-empty, so ids "a" and "b" give "a, b"
    // with nothing trailing. Null rows are skipped.
    if (row) ids += (ids.empty() ? "" : ", ") + row->ID;
  }
  return ids;
}

// Session secrets carry 256 random bits: a fast keyed-free hash is enough at rest.
std::string SecretHash(const std::string& secret) {
  unsigned char out[32];
  // The null key with length 0 makes the hash unkeyed and repeatable: the same secret gives the
  // same text, which is what lets CheckSessionSecret find it by its hash.
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr,
                     0);
  return HexBytes(out, sizeof out);
}

// The uid holds 64 random bits, so a clash is unlikely but possible; CreateAccount draws again
// when the store refuses one.
std::string NewGuestUid() {
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  std::string uid = "g";  // appended, not "g" + ...: GCC 12 -O3 reports a false -Wrestrict
  uid += HexBytes(bytes, sizeof bytes);
  return uid;
}

// Takes a text only when the whole of it is a number: "12x" stops after two of three characters
// and gives the fallback. A ten-digit value past the int range makes stoi throw and gives the
// fallback too, as does a text longer than ten characters.
int ParseInt(const std::string& text, int fallback) {
  if (text.empty() || text.size() > 10) return fallback;
  try {
    size_t used = 0;
    int v = std::stoi(text, &used);
    return used == text.size() ? v : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

// Walks a message's fields and creates the nested records that are absent. Scalars, texts and
// plain arrays are left untouched, so a text that was absent stays absent.
class RecordFiller final : public net::FieldVisitor {
 public:
  void Visit(const net::FieldInfo&, uint8_t&) override {}
  void Visit(const net::FieldInfo&, bool&) override {}
  void Visit(const net::FieldInfo&, int16_t&) override {}
  void Visit(const net::FieldInfo&, int32_t&) override {}
  void Visit(const net::FieldInfo&, int64_t&) override {}
  void Visit(const net::FieldInfo&, net::String&) override {}
  void Visit(const net::FieldInfo&, net::ByteArray&) override {}
  void Visit(const net::FieldInfo&, net::IntArray&) override {}
  void Visit(const net::FieldInfo&, net::StringArray&) override {}
  void Visit(const net::FieldInfo&, net::RecordSlot& record) override {
    net::BaseProtocol* r = record.Get();
    // A newly created record is filled in its turn, so the whole tree below the message exists
    // afterwards. A record type that held itself as a plain field would make this recursion
    // endless.
    FillAbsentRecords(r ? *r : record.Create());
  }
  void Visit(const net::FieldInfo&, net::RecordArraySlot& records) override {
    // An absent record array becomes a present one of length 0; no elements are invented. Elements
    // already there are filled one by one.
    if (!records.Present()) records.Resize(0);
    for (size_t i = 0; i < records.Size(); ++i) FillAbsentRecords(*records.At(i));
  }
};

}  // namespace

// Changes the message in place, at any depth. It has to run before the message is encoded, since
// bytes already made do not follow later changes.
void FillAbsentRecords(net::BaseProtocol& message) {
  RecordFiller filler;
  message.VisitFields(filler);
}

bool PlausibleEmail(const std::string& email) {
  size_t at = email.find('@');
  // The npos test must precede the at + 1 test, because npos + 1 wraps to 0. "a@b" is the shortest
  // form that passes; "@ab" fails at > 0 and "ab@" fails at + 1 < size. No dot is asked of the
  // domain.
  return email.size() >= 3 && email.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < email.size() &&
         email.find('@', at + 1) == std::string::npos && email.find_first_of(" \t\r\n") == std::string::npos;
}

// The length counts bytes, not characters, so a letter outside ASCII in UTF-8 counts two or more.
bool PlausiblePassword(const std::string& password) { return password.size() >= 6 && password.size() <= 64; }

bool PlausibleUid(const std::string& uid) {
  if (uid.empty() || uid.size() > 32) return false;
  for (char ch : uid) {
    // Explicit ranges keep the answer independent of the locale, and bytes outside ASCII fail them
    // all.
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

// Encodes the message at once and appends it to the list HandleMessage returns, so several replies
// leave in the order of their calls. If the handler throws later, that list is cleared and none of
// them is sent.
void HandlerContext::Reply(net::BaseProtocol& message) {
  FillAbsentRecords(message);
  replies.push_back(net::NetSystemManager::GetProtocolBytes(message));
}

const HandlerRegistry::Handler* HandlerRegistry::Find(int32_t code) const {
  auto it = handlers_.find(code);
  return it == handlers_.end() ? nullptr : &it->second;
}

// A code belongs to one handler. emplace leaves an existing entry alone and reports it, and the
// exception then stops the constructor, so a clash shows at start-up instead of one handler
// quietly shadowing another.
void HandlerRegistry::Add(int32_t code, Handler handler) {
  if (!handlers_.emplace(code, std::move(handler)).second) {
    throw std::logic_error("game server: a second handler for message code " + std::to_string(code));
  }
}

// The initialisers depend on one another: store_ and config_ read settings_, and orders_ reads
// both settings_ and config_. C++ initialises members in the order the class declares them, so the
// declarations must keep this order.
GameServer::GameServer(GameServerSettings settings)
    : settings_(std::move(settings)),
      store_(settings_.databasePath),
      config_(ConfigDirectory(settings_)),
      orders_(settings_.giftPacks.empty() ? config_.GiftPackOffers() : settings_.giftPacks, settings_.databasePath) {
  // Must come before the first hash or random uid made here. sodium_init returns 1 when the
  // library is already initialised, so only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
  // A worn pet that is no pet row would give every new account a pet the client cannot dress.
  if (!settings_.newAccountWornPet.empty() && !config_.pets().TryGet(settings_.newAccountWornPet)) {
    throw std::invalid_argument("--pet-worn '" + settings_.newAccountWornPet + "': no pet of that id (PetConfig has " +
                                PetIds(config_) + ")");
  }
  UseShippedTransferRows();
  passwords_ = std::make_unique<PasswordWorker>(
      settings_.passwordOpsLimit, settings_.passwordMemLimit,
      PasswordWorker::Limits{settings_.maxPasswordJobsPerAddress, settings_.maxPasswordJobs}, settings_.beforePasswordJob);
  // The order of the families does not matter, as a code can be registered once only. A family
  // left out of this list would have its messages logged as having no handler and dropped by
  // HandleMessage.
  RegisterAccountHandlers(handlers_);
  RegisterMatchHandlers(handlers_);
  RegisterSettlementHandlers(handlers_);
  RegisterPlayerHandlers(handlers_);
  RegisterPaymentHandlers(handlers_);
  RegisterFriendHandlers(handlers_);
  RegisterHeroHandlers(handlers_);
  RegisterTalentPageHandlers(handlers_);
  RegisterCardHandlers(handlers_);
  RegisterAppearanceHandlers(handlers_);
  RegisterCardPoolHandlers(handlers_);
  RegisterShopHandlers(handlers_);
  RegisterMailSignHandlers(handlers_);
  RegisterInviteHandlers(handlers_);
  RegisterTaskHandlers(handlers_);
  RegisterGiftPassHandlers(handlers_);
  RegisterEventHandlers(handlers_);
  RegisterFireBookHandlers(handlers_);
  RegisterPetHandlers(handlers_);
  RegisterFactorHandlers(handlers_);
  RegisterAnniversaryHandlers(handlers_);
  RegisterClimbHandlers(handlers_);
  RegisterTransferHandlers(handlers_);
  RegisterLobbyStateHandlers(handlers_);
  CheckExchangeRows(config_);
  SeedReviewCode(*this);
  // Runs after the store, the config tables and the password worker are ready. Accounts it makes
  // here go straight to the store and are not greeted like those of CreateAccount.
  SeedDemoContent();
}

GameServer::~GameServer() = default;

void GameServer::UseShippedTransferRows() {
  // The settings win as a whole: a single non-empty box there keeps the tables from filling the
  // remaining slots.
  const bool boxesSet = std::any_of(settings_.transferBoxes.begin(), settings_.transferBoxes.end(),
                                    [](const std::vector<MailItem>& box) { return !box.empty(); });
  if (!boxesSet) {
    const std::vector<int> ids = config_.SettingInts("TransferBoxes");
    // Slot i takes the i-th id, and ids past the number of slots are ignored. An id without a row
    // leaves its own slot empty and does not shift the later ones.
    for (std::size_t i = 0; i < ids.size() && i < settings_.transferBoxes.size(); ++i) {
      if (auto contents = config_.TreasureContents(ids[i])) {
        settings_.transferBoxes[i] = std::move(*contents);
      } else {
        std::fprintf(stderr, "game server: transfer box %d names no NewTreasureConfig row; not offered\n", ids[i]);
      }
    }
  }
  // Decided apart from the boxes, so skins can come from the tables while the boxes come from the
  // settings, or the other way round.
  if (settings_.transferSkins.empty()) settings_.transferSkins = config_.SettingTexts("TransferSkins");
}

std::string GameServer::HashPassword(const std::string& password) const {
  char out[crypto_pwhash_STRBYTES];
  // The result is a zero-terminated text that carries its own salt and cost figures. Hashes made
  // under earlier limits therefore still verify after the settings change. This runs on the
  // calling thread and is slow by design; BeginLogin hands the same work to the password worker.
  if (crypto_pwhash_str(out, password.data(), password.size(), settings_.passwordOpsLimit,
                        settings_.passwordMemLimit) != 0) {
    throw std::runtime_error("game server: hashing a password ran out of memory");
  }
  return out;
}

bool GameServer::VerifyPassword(const std::string& hash, const std::string& password) {
  // An account without a password, such as a guest, has an empty hash and matches no password. The
  // verify call returns 0 on a match.
  return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool GameServer::CheckSessionSecret(const std::string& uid, const std::string& secret) {
  // The cheap length test comes before hashing and the store lookup. The last argument is the
  // earliest issue time that still counts: with a lifetime of 1000 s and a clock of 5000, secrets
  // dated before 4000 are out.
  return !uid.empty() && secret.size() == 64 &&
         store_.HasSecretHash(uid, SecretHash(secret), UnixSeconds() - settings_.secretLifetimeSeconds);
}

std::string GameServer::IssueSessionSecret(const std::string& uid, const LoginRequest& request) {
  // Every login gets a fresh secret. One presented with the login is rotated out: it stays
  // valid a short while only, for a reconnect already on its way with it.
  const int64_t now = UnixSeconds();
  // The old secret is back-dated, not deleted. With a lifetime of 1000 s, a grace of 60 s and a
  // clock of 5000, its date becomes 4060, and CheckSessionSecret's limit reaches that date at
  // 5060. The check comes first so that only a secret which still counts is given the new date.
  if (!request.secret.empty() && CheckSessionSecret(uid, request.secret)) {
    store_.RetireSecretHash(uid, SecretHash(request.secret),
                            now - settings_.secretLifetimeSeconds + settings_.secretRotationGraceSeconds);
  }
  std::string secret = devserver::NewSessionSecret();
  // The store gets the hash alone; the plain secret exists only in the returned text, so it cannot
  // be read back later and a client that loses it needs a new login.
  store_.AddSecretHash(uid, SecretHash(secret), now);
  return secret;
}

// The two texts have different readers: `why` goes to the log and the refusal message, while
// dgMessage travels inside the encoded reply, for instance the seconds left to wait after too many
// wrong passwords.
LoginResult GameServer::Refuse(int16_t rtCode, const std::string& why, const std::string& dgMessage) {
  LoginResult result;
  result.accepted = false;
  result.refusalMessage = why;
  net::S2C_Login reply;
  reply.rtCode = rtCode;
  reply.dgMessage = dgMessage;
  FillAbsentRecords(reply);
  result.loginReply = net::NetSystemManager::GetProtocolBytes(reply);
  room::Log(room::LogLevel::Info, "game server: login refused (" + std::to_string(rtCode) + "): " + why);
  return result;
}

// Gives just the encoded refusal, without a log entry or a LoginResult; Refuse is the form for a
// login being decided here.
Frame GameServer::LoginRefusal(int16_t rtCode) {
  net::S2C_Login reply;
  reply.rtCode = rtCode;
  FillAbsentRecords(reply);
  return net::NetSystemManager::GetProtocolBytes(reply);
}

std::vector<int32_t> GameServer::TaskIdsOfTable(const std::string& tableText) {
  std::vector<int32_t> ids;
  std::istringstream lines(tableText);
  std::string line;
  while (std::getline(lines, line)) {
    // The id is the text before the first '$', or the whole of a row without one. "12$Name" gives
    // 12.
    const std::string first = line.substr(0, line.find('$'));
    int32_t id = 0;
    const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), id);
    // The conversion must consume the entire column, so a heading such as "ID", a blank row, "12x"
    // or a number past 32 bits is skipped without an error. Ids keep the order of the table,
    // duplicates included.
    if (ec == std::errc() && end == first.data() + first.size() && !first.empty()) ids.push_back(id);
  }
  return ids;
}

void GameServer::FillTasks(const std::string& uid, net::S2C_Login& reply) {
  const auto progressOf = [&](int kind) {
    std::map<int, int> num;
    // Kind 0 is the daily tasks and kind 1 the achievements, as the two calls below use it. Both
    // are asked for the current player day.
    for (const TaskProgress& t : store_.Tasks(uid, kind, PlayerDay())) num[t.taskId] = t.num;
    return num;
  };
  const std::map<int, int> daily = progressOf(0);
  // Makes the list present even when no ids are configured. The list follows the configured ids in
  // their order, so stored progress of an id no longer configured is not sent, and an id without a
  // row keeps the default number.
  reply.dailyTaskData.emplace();
  for (int32_t id : settings_.dailyTaskIds) {
    auto t = std::make_shared<net::S2C_DailyTaskData>();
    t->taskId = id;
    if (const auto it = daily.find(id); it != daily.end()) t->num = it->second;
    reply.dailyTaskData->push_back(std::move(t));
  }
  const std::map<int, int> achieved = progressOf(1);
  reply.achievementData.emplace();
  for (int32_t id : settings_.achievementIds) {
    auto t = std::make_shared<net::S2C_AchievementData>();
    t->achievementId = id;
    // The array is sent present and empty instead of absent; FillAbsentRecords would not create
    // it, as it leaves plain arrays alone.
    t->extraData = std::vector<int32_t>{};
    if (const auto it = achieved.find(id); it != achieved.end()) t->finishNum = it->second;
    reply.achievementData->push_back(std::move(t));
  }
}

LoginResult GameServer::Accept(const Account& given) {
  // A paid order reaches the player even when its confirmation never came: granted here, before
  // the reply reads the balances.
  std::optional<Account> regranted;
  // `given` was read before the grant, so its balances would be out of date. The account is read
  // again only when something was granted, and `given` serves if that read finds nothing.
  if (GrantPaidOrders(*this, given.uid) > 0) regranted = store_.Find(given.uid);
  const Account& a = regranted ? *regranted : given;
  net::S2C_Login reply;
  // A missing nickname outranks a missing real name: an account lacking both is asked for its name
  // first. kOk here still leaves room for the play-time refusal below.
  reply.rtCode = a.nickname.empty() ? kNeedsName : (settings_.requireRealName && a.realType == 0 ? kNeedsRealName : kOk);
  reply.dgMessage = std::string();
  reply.uid = a.uid;
  reply.nickname = a.nickname;
  reply.diamond = ReplyInt(a.diamond);
  reply.isFinishGuide = a.isFinishGuide;
  reply.loginType = a.loginType;
  reply.realType = a.realType;
  const int64_t now = PlayerClockSeconds();
  reply.realTime = PlayTimeLeft(a.realType, now, PlayedToday(a.uid, now));
  // An unverified account whose daily time is spent is let in only to verify its real name.
  if (reply.rtCode == kOk && a.realType == kRealNameGuest && reply.realTime == 0) reply.rtCode = kNeedsRealName;
  // emplace leaves an entry that is already there, so a second login during the same play does not
  // restart the clock and lose the time since the first. OnDisconnected closes and removes the
  // entry.
  playingSince_.emplace(a.uid, now);
  reply.createAccountTime = static_cast<int32_t>(a.createdAt);
  // The seven heroes in index order, those not owned at level -1: the client reaches a hero by
  // its position in this list.
  std::vector<int32_t> roles;
  // `roles` lists just the heroes the account owns, whereas roleData below has a record for every
  // index.
  for (const Hero& h : store_.Heroes(a.uid)) roles.push_back(h.role);
  HeroRecords heroes(store_);
  net::RecordArray<net::S2C_RoleData> roleData;
  roleData.emplace();
  for (int role = 0; role < HeroRecords::kHeroCount; ++role) roleData->push_back(heroes.RoleRecord(a.uid, role));
  reply.shortcutUseDataArray.emplace();
  for (const Shortcut& sc : heroes.Shortcuts(a.uid)) {
    auto r = std::make_shared<net::S2C_ShortcutUseData>();
    r->rtCode = kOk;
    r->index = sc.slot;
    r->tanlentPageindex = sc.talentPageIndex;
    r->cardPageindex = sc.cardPageIndex;
    r->roleName = sc.roleName;
    r->petName = sc.petName;
    reply.shortcutUseDataArray->push_back(std::move(r));
  }
  CardRecords(store_).FillLogin(a.uid, reply);
  AppearanceRecords(store_).FillLogin(a.uid, reply);
  PetRecords(store_).FillLogin(a.uid, reply);
  reply.astrolabeLevel = AstrolabeLevelOf(store_, a.uid);
  // The hunter rank and the figures its requirements read, as the server counts them.
  PlayerLedger ledger(store_);
  reply.hunterLevel = ledger.HunterLevel(a.uid);
  reply.processDataArray.emplace();
  for (const auto& [type, reached] : ledger.Progress(a.uid)) {
    auto p = std::make_shared<net::ProcessData>();
    p->totalGameType = type;
    p->level = reached;
    reply.processDataArray->push_back(std::move(p));
  }
  reply.totalDailyTaskFinishNum = ledger.DailyTasksClaimed(a.uid);
  reply.totalRandomCardNum = ledger.CardsDrawn(a.uid);
  reply.isEditorCardPackage = ledger.DeckEdited(a.uid);
  reply.role = std::move(roles);
  reply.roleData = std::move(roleData);
  reply.version = settings_.clientVersion;
  net::RecordArray<net::S2C_MailData> mails;
  mails.emplace();
  // The number of mails is capped at kMailsInLogin to bound the size of the reply.
  for (const Mail& m : store_.Mails(a.uid, kMailsInLogin)) mails->push_back(MailMessage(m));
  reply.mail = std::move(mails);
  reply.moneyData = std::make_shared<net::MoneyData>();
  reply.moneyData->diamond = ReplyInt(a.diamond);
  reply.moneyData->star = ReplyInt(a.star);
  reply.moneyData->crystal = ReplyInt(a.crystal);
  reply.moneyData->newYearMoney = ReplyInt(a.newYearMoney);
  reply.moneyData->dollMatchineCoin = ReplyInt(a.coin);
  reply.vitalityData = std::make_shared<net::VitalityData>();
  reply.vitalityData->curVitality = ReplyInt(a.vitality);
  // The materials held, so that a new login shows what the server keeps.
  reply.materialData.emplace();
  for (const auto& [id, num] : ledger.Materials(a.uid)) {
    auto m = std::make_shared<net::MaterialData>();
    m->id = id;
    m->num = num;
    reply.materialData->push_back(std::move(m));
  }
  reply.curLoginTime = UnixSeconds();
  reply.giftpackArray = GiftPackList(a.uid);
  // The posters greeting this login: the client shows them to an account past its guide and
  // hunter rank 1, skipping those whose pack is bought out.
  std::vector<net::String> posters;
  // The server sends the configured ids unfiltered; the choice described above happens in the
  // client.
  for (const std::string& id : config_.LoginPosterIds()) posters.emplace_back(id);
  reply.loginPosterID = std::move(posters);
  FillTasks(a.uid, reply);
  FillSignIns(*this, a.uid, reply);
  reply.inviteViewInfo = std::make_shared<net::S2C_InviteRefreshView>();
  FillInviteView(*this, a.uid, *reply.inviteViewInfo);
  FillTaskState(*this, a.uid, reply);
  FillPassState(*this, a.uid, reply);
  FillEventState(*this, a.uid, reply);
  reply.fireBookInfo = std::make_shared<net::S2C_FireBookRefreshView>(FireBookState(*this, a.uid));
  FillAnniversaryState(*this, a.uid, reply);
  FillClimbState(*this, a.uid, reply);
  FillLobbyState(*this, a.uid, reply);
  const DemoContent& demo = settings_.demo;
  // Both an index other than 0 and a text are needed; otherwise the announcement is left unset for
  // FillAbsentRecords.
  if (demo.announcementIndex != 0 && !demo.announcement.empty()) {
    reply.announcementData = std::make_shared<net::S2C_AnnouncementData>();
    reply.announcementData->index = demo.announcementIndex;
    reply.announcementData->isCanClose = true;
    reply.announcementData->isAlwaysShow = false;
    reply.announcementData->content = demo.announcement;
  }
  // Has to be the last step before encoding: a record some filler left unset above is created
  // here, and anything changed after the encoding would not be sent.
  FillAbsentRecords(reply);

  LoginResult result;
  result.accepted = true;
  result.uid = a.uid;
  result.nickname = a.nickname;
  result.loginReply = net::NetSystemManager::GetProtocolBytes(reply);
  // Each loudspeaker text becomes a frame of its own in afterReply, apart from the login reply and
  // in the configured order.
  for (const std::string& line : demo.loudspeakerLines) {
    net::S2C_ServerSpeaker speaker;
    speaker.content = line;
    speaker.time = 1;
    result.afterReply.push_back(net::NetSystemManager::GetProtocolBytes(speaker));
  }
  return result;
}

void GameServer::SeedDemoContent() {
  const DemoContent& demo = settings_.demo;
  for (const DemoRedeemCode& code : demo.redeemCodes) {
    // A refused code is logged and the rest go on, so one bad entry does not keep the server from
    // starting.
    if (!AddRedeemCode(store_, code.code, "demo-" + code.code, -1, 0, code.title, code.rewards)) {
      room::Log(room::LogLevel::Warning, "game server: the demo redeem code '" + code.code + "' is refused");
    }
  }
  for (const auto* accounts : {&demo.friends, &demo.acceptingAccounts}) {
    for (const DemoAccount& demoAccount : *accounts) {
      // Runs at every start, so an account made by an earlier run is left as it is, with whatever
      // it gained since.
      if (store_.Find(demoAccount.uid)) continue;
      Account a;
      a.uid = demoAccount.uid;
      a.nickname = demoAccount.nickname;
      a.createdAt = UnixSeconds();
      a.vitality = 100;
      // The uid is tested before the store is asked, so a malformed one writes nothing.
      // GreetNewAccount later skips a friend whose account could not be made here.
      if (!PlausibleUid(a.uid) || !store_.Create(a, settings_.startHeroes)) {
        room::Log(room::LogLevel::Warning, "game server: the demo account '" + demoAccount.uid + "' cannot be made");
      }
    }
  }
}

void GameServer::GreetNewAccount(const std::string& uid) {
  const DemoContent& demo = settings_.demo;
  // Each part of the greeting stands alone: a refused grant, ship or mail is logged and the next
  // part still runs, so the new account is kept with whatever succeeded.
  if (!demo.startingGrant.empty() && !store_.Apply(uid, demo.startingGrant)) {
    room::Log(room::LogLevel::Warning, "game server: the demo's starting grant is refused");
  }
  AppearanceRecords looks(store_);
  for (const std::string& part : demo.startingShipParts) looks.Add(uid, Look::ShipEffect, part);
  // The starting parts hold the starting ship's slots (DefaultDemoContent), so owning them is given.
  if (!demo.startingShipSlots.empty()) {
    if (FitsShipSlots(config_.ships(), demo.startingShipSlots, ShipSlotCount(config_.ships()))) {
      looks.SetShipSlots(uid, demo.startingShipSlots);
    } else {
      room::Log(room::LogLevel::Warning, "game server: the demo's starting ship does not fit the ship rows");
    }
  }
  for (const DemoMail& mail : demo.welcomeMails) {
    // The welcome mails last 30 days from now. SendMail needs the account to exist already, which
    // holds because CreateAccount calls this after the store has made it.
    if (!SendMail(uid, mail.title, mail.content, mail.sender, 30, mail.items)) {
      room::Log(room::LogLevel::Warning, "game server: the welcome mail '" + mail.title + "' is refused");
    }
  }
  // Friendships are dated in milliseconds while UnixSeconds counts seconds, hence the factor.
  const int64_t now = UnixSeconds() * 1000;
  for (const DemoAccount& friendAccount : demo.friends) {
    if (store_.Find(friendAccount.uid)) store_.AddFriendship(uid, friendAccount.uid, now);
  }
}

namespace {
// The client's unlock item of the long map's difficult page.
constexpr int kDifficultLongMap = 13;
// Must keep the same value as kLightFactor in the factor handlers, since both select rows of the
// same factor table.
constexpr int kLightFactorType = 0;
}  // namespace

void GameServer::MakeFactorReady(const std::string& uid) {
  const ServerConfig& config = config_;
  PlayerLedger ledger(store_);
  // The search starts at rank 0 and stops at the lowest rank that unlocks the page. With 5 as the
  // highest rank and the unlock at 3 it ends at 3; with no unlock it runs on to 6, which the test
  // below recognises as not found.
  int rank = 0;
  while (rank <= config.HunterRanks() && !config.RankUnlocks(rank, kDifficultLongMap)) ++rank;
  if (rank > config.HunterRanks()) {
    room::Log(room::LogLevel::Warning, "game server: no hunter rank unlocks the difficult long map");
  } else {
    ledger.SetHunterLevel(uid, rank);
  }
  // The level is set outright, not raised: a row that exists is overwritten and its started
  // filling goes back to 0.
  SqlQuery a(store_.Handle(),
             "INSERT INTO astrolabes (uid, level, primed) VALUES (?1, ?2, 0)"
             " ON CONFLICT (uid) DO UPDATE SET level = ?2, primed = 0;");
  a.Bind(1, uid).Bind(2, settings_.factorReadyAstrolabe).Row();
  for (const auto& row : config.factors().rowList()) {
    // One of each light factor is added, so the new account has the materials next to the rank and
    // astrolabe set above.
    if (row->Type == kLightFactorType) ledger.Add(uid, row->ID, 1);
  }
}

void GameServer::WearStartingDeck(const std::string& uid) {
  const std::vector<std::string>& deck = settings_.newAccountWornDeck;
  // A card has to be in both tables, and the deck has to fit one page. One unknown card drops the
  // whole deck, so no account starts with part of one.
  const bool known = std::all_of(deck.begin(), deck.end(), [&](const std::string& card) {
    return config_.newCards().TryGet(card) && config_.cardRows().TryGet(card);
  });
  if (!known || !FitsOnePage(config_, deck)) {
    room::Log(room::LogLevel::Warning, "game server: the starting deck is not a page of known cards; new accounts wear none");
    return;
  }
  CardRecords records(store_);
  // The cards are recorded first and the pages ensured next; page 0 is then overwritten with the
  // deck, so it lists cards the account already has.
  for (const std::string& card : deck) records.SetCardLevel(uid, card, 0);
  records.EnsurePages(uid);
  records.SetPage(uid, {0, "", deck, true});
}

std::optional<Account> GameServer::CreateAccount(std::string uid, int loginType, const std::string& nickname,
                                                 const std::string& email, const std::string& passwordHash,
                                                 const std::string& cid) {
  Account a;
  a.loginType = loginType;
  a.nickname = nickname;
  a.email = email;
  a.passwordHash = passwordHash;
  a.cid = cid;
  a.createdAt = UnixSeconds();
  // The starting balances come from the settings; GreetNewAccount may add to them once the account
  // exists.
  a.diamond = settings_.startDiamond;
  a.star = settings_.startStar;
  a.vitality = 100;
  a.isFinishGuide = settings_.newAccountsFinishedGuide;
  // The four attempts serve generated uids, each drawing a new one. A uid given by the caller gets
  // a single attempt, because trying it again would meet the same refusal.
  for (int attempt = 0; attempt < 4; ++attempt) {
    a.uid = uid.empty() ? NewGuestUid() : uid;
    if (store_.Create(a, settings_.startHeroes)) {
      for (const int item : settings_.newAccountUnlocks) {
        // OR IGNORE makes an item listed twice in the settings harmless: the second insert meets
        // the existing row and does nothing.
        SqlQuery q(store_.Handle(), "INSERT OR IGNORE INTO unlocks (uid, item) VALUES (?1, ?2);");
        q.Bind(1, a.uid).Bind(2, static_cast<int64_t>(item));
        q.Row();
      }
      for (const auto& [id, num] : settings_.newAccountMaterials) {
        // The number is inserted, not added, so if an id is listed more than once the first one
        // stands.
        SqlQuery q(store_.Handle(), "INSERT OR IGNORE INTO materials (uid, id, num) VALUES (?1, ?2, ?3);");
        q.Bind(1, a.uid).Bind(2, static_cast<int64_t>(id)).Bind(3, static_cast<int64_t>(num));
        q.Row();
      }
      GreetNewAccount(a.uid);
      // Follows the greeting because it sets the rank and the astrolabe outright and then adds
      // factors on top of any the greeting gave.
      if (settings_.newAccountsFactorReady) MakeFactorReady(a.uid);
      if (!settings_.newAccountWornPet.empty()) {
        PetRecords pets(store_);
        // The pet is added before it is worn. Its id was checked against the pet rows in the
        // constructor, so it names a known pet here.
        pets.Add(a.uid, settings_.newAccountWornPet);
        pets.Wear(a.uid, settings_.newAccountWornPet, true);
      }
      if (!settings_.newAccountWornDeck.empty()) WearStartingDeck(a.uid);
      // The greeting may have changed its balances: the first login reply shows them.
      if (std::optional<Account> greeted = store_.Find(a.uid)) return greeted;
      return a;
    }
    if (!uid.empty()) return std::nullopt;  // taken
  }
  return std::nullopt;
}

namespace {
// The login type of the sign-in provider's logins (its token is an ID token).
constexpr int kGooglePlayLogin = 2;
}  // namespace

LoginResult GameServer::DeveloperLogin(int loginType, const std::string& uid, const std::string& nickname,
                                       const std::string& cid) {
  // This path asks for no secret, password or token, so the setting is tested before any account
  // is looked up or made.
  if (!settings_.acceptDeveloperLogins) return Refuse(kCredentialRefused, "developer logins need the devserver's developer flag");
  if (loginType == 0) {
    if (!PlausibleUid(uid)) return Refuse(kBadParameters, "a uid of 1 to 32 letters, digits, '_' or '-'");
    // An existing account is entered and an unknown uid is created, so the same request works the
    // first time and later ones.
    if (std::optional<Account> a = store_.Find(uid)) return Accept(*a);
    std::optional<Account> a = CreateAccount(uid, 0, nickname.substr(0, 64), "", "", "");
    if (!a) return Refuse(kCredentialRefused, "account " + uid + " was just taken");
    return Accept(*a);
  }
  // Here the cid itself is the identity. Accounts are found by login type and cid together, so the
  // same cid under types 2 and 3 means two accounts.
  if (loginType >= 2 && loginType <= 7 && !cid.empty() && cid.size() <= 64) {
    if (std::optional<Account> a = store_.FindByCid(loginType, cid)) return Accept(*a);
    std::optional<Account> a = CreateAccount("", loginType, "", "", "", cid);
    if (!a) return Refuse(kBadParameters, "no free uid");
    return Accept(*a);
  }
  return Refuse(kBadParameters, "not a developer login");
}

LoginResult GameServer::Authenticate(const LoginRequest& request) {
  // The fallback is -2 because -1 is a real type below. A missing or unreadable type matches no
  // branch and is refused at the end.
  const int loginType = ParseInt(request.Get("loginType"), -2);
  std::string uid = request.Get("uid");
  // BeginLogin resolves the uid in the same way before it counts new accounts. The two must agree,
  // or it would judge another account than the one entered here.
  if (uid.empty()) uid = request.claimedUserId;
  const std::string nickname = request.Get("nickname");
  try {
    if (request.Get("developer") == "1") return DeveloperLogin(loginType, uid, nickname, request.Get("cid"));
    if (loginType == -1) {
      // The room server checked the secret already.
      std::optional<Account> a = store_.Find(uid);
      if (!a) return Refuse(kCredentialRefused, "no account " + uid);
      return Accept(*a);
    }
    if (loginType == 0) {
      // A guest login has three outcomes: without a uid it gets a generated one, with a known uid
      // it must show that account's session secret, and with an unknown well-formed uid it creates
      // the account. The nickname is cut to 64 bytes.
      if (uid.empty()) {
        std::optional<Account> a = CreateAccount("", 0, nickname.substr(0, 64), "", "", "");
        if (!a) return Refuse(kBadParameters, "no free guest uid");
        return Accept(*a);
      }
      if (!PlausibleUid(uid)) return Refuse(kBadParameters, "a uid of 1 to 32 letters, digits, '_' or '-'");
      if (std::optional<Account> a = store_.Find(uid)) {
        if (!CheckSessionSecret(uid, request.secret)) {
          return Refuse(kCredentialRefused, "account " + uid + " exists: its session secret is needed");
        }
        return Accept(*a);
      }
      std::optional<Account> a = CreateAccount(uid, 0, nickname.substr(0, 64), "", "", "");
      // The uid was free a moment ago, so a failed creation is reported as taken in between.
      if (!a) return Refuse(kCredentialRefused, "account " + uid + " was just taken");
      return Accept(*a);
    }
    // BeginLogin sends password logins to the worker and does not reach this branch. Here hashing
    // and verifying happen within the call, so the caller waits for them.
    if (loginType == 1) {
      const std::string email = request.Get("email");
      const std::string password = request.Get("password");
      if (request.Get("isRegister") == "1") {
        if (!PlausibleEmail(email)) return Refuse(kBadEmail, "not an e-mail address");
        if (!PlausiblePassword(password)) return Refuse(kBadPassword, "a password of 6 to 64 bytes");
        if (store_.FindByEmail(email)) return Refuse(kEmailTaken, "the e-mail is registered");
        std::optional<Account> a = CreateAccount("", 1, "", email, HashPassword(password), "");
        if (!a) return Refuse(kEmailTaken, "the e-mail is registered");
        return Accept(*a);
      }
      // Asked before the account lookup and the verification, so a locked e-mail costs no password
      // work. 0 means an attempt is allowed; otherwise the seconds left are sent as the reply's
      // text.
      if (const int64_t wait = WrongPasswordWait(email)) {
        return Refuse(kWrongCredentials, "too many wrong passwords for the e-mail", std::to_string(wait));
      }
      std::optional<Account> a = store_.FindByEmail(email);
      // The same answer whether the e-mail is unknown or the password wrong.
      if (!a || !VerifyPassword(a->passwordHash, password)) return RefuseWrongPassword(email);
      ClearWrongPasswords(email);
      return Accept(*a);
    }
    if (loginType >= 2 && loginType <= 7) {
      std::string why;
      // The account is looked up by the identity returned here, which for a verified token is the
      // provider's user and not the token the client sent.
      const std::optional<std::string> identity = VerifiedIdentity(loginType, request.Get("cid"), why);
      if (!identity) return Refuse(kSdkRefused, why);
      const std::string& cid = *identity;
      if (std::optional<Account> a = store_.FindByCid(loginType, cid)) return Accept(*a);
      std::optional<Account> a = CreateAccount("", loginType, "", "", "", cid);
      if (!a) return Refuse(kBadParameters, "no free uid");
      return Accept(*a);
    }
    return Refuse(kBadParameters, "unknown loginType '" + request.Get("loginType") + "'");
  } catch (const StoreError& e) {
    // The cause goes to the log only; the client receives a general refusal. Exceptions other than
    // StoreError pass through to the caller.
    room::Log(room::LogLevel::Error, std::string("game server: ") + e.what());
    return Refuse(kBadParameters, "the account store failed");
  }
}

namespace {

// Drops what is older than a minute; whether fewer than `limit` remain.
bool FitsInWindow(std::map<uint32_t, std::deque<int64_t>>& windows, uint32_t key, size_t limit, int64_t now) {
  const auto it = windows.find(key);
  // A key with no entry has nothing in its window, so it fits unless the limit is 0. With a limit
  // of 3 and entries at 0, 10000 and 50000 ms, a call at 60000 drops the first, keeps two and
  // fits.
  if (it == windows.end()) return limit > 0;
  while (!it->second.empty() && now - it->second.front() >= 60000) it->second.pop_front();
  const bool fits = it->second.size() < limit;
  // Emptied windows are removed so that the map does not keep a key for each connection or address
  // ever seen. The answer is taken beforehand, as the iterator is invalid afterwards.
  if (it->second.empty()) windows.erase(it);
  return fits;
}

}  // namespace

bool GameServer::MayGrow(Growth kind, const std::string& uid) {
  const auto origin = origins_.find(uid);
  // Only a login of the room server has a connection; the server's own calls are not bounded.
  if (origin == origins_.end()) return true;
  // Without the server interface the system clock stands in. Grew picks its clock in the same way,
  // so the times compared here come from the same source.
  const int64_t now = api() ? api()->NowMs() : devserver::UnixMillis();
  const bool orders = kind == Growth::Order;
  GrowthWindows& w = growth_[kind];
  // Only looks and records nothing: Grew adds the entry, so a request that passes here but makes
  // nothing does not use up the allowance. Both the connection and the address must have room.
  const bool fits =
      FitsInWindow(w.byConnection, origin->second.connection,
                   orders ? settings_.maxNewOrdersPerConnectionPerMinute : settings_.maxNewRevivesPerConnectionPerMinute,
                   now) &&
      FitsInWindow(w.byAddress, origin->second.address,
                   orders ? settings_.maxNewOrdersPerAddressPerMinute : settings_.maxNewRevivesPerAddressPerMinute, now);
  if (!fits) {
    room::Log(room::LogLevel::Warning, std::string("game server: ") + (orders ? "order" : "revive") + " of " + uid +
                                           " refused: too many from its connection or address this minute");
  }
  return fits;
}

void GameServer::Grew(Growth kind, const std::string& uid) {
  const auto origin = origins_.find(uid);
  if (origin == origins_.end()) return;
  const int64_t now = api() ? api()->NowMs() : devserver::UnixMillis();
  GrowthWindows& w = growth_[kind];
  // The same moment is counted under the connection and under the address, matching the two
  // windows MayGrow reads.
  w.byConnection[origin->second.connection].push_back(now);
  w.byAddress[origin->second.address].push_back(now);
}

void GameServer::ForgetLogin(const std::string& uid) {
  // From here on MayGrow finds no origin for the uid. The windows themselves stay, so logging in
  // again from the same address does not clear its count.
  origins_.erase(uid);
  GameServerHook::ForgetLogin(uid);
}

namespace {

std::string LowerAscii(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

int64_t GameServer::WrongPasswordWait(const std::string& email) {
  const int64_t now = api() ? api()->NowMs() : devserver::UnixMillis();
  const int64_t windowMs = settings_.wrongPasswordWindowSeconds * 1000;
  // The key is the lower-cased e-mail, so "A@x" and "a@x" share one count.
  const auto it = wrongPasswords_.find(LowerAscii(email));
  if (it == wrongPasswords_.end()) return 0;
  std::deque<int64_t>& wrong = it->second;
  while (!wrong.empty() && now - wrong.front() >= windowMs) wrong.pop_front();
  if (wrong.empty()) {
    // An entry whose attempts have all left the window is removed, so the map shrinks as e-mails
    // are asked about again.
    wrongPasswords_.erase(it);
    return 0;
  }
  // At the limit, the oldest kept attempt decides the wait. With a limit of 3, a window of 60 s
  // and wrong attempts at 0, 10000 and 20000 ms, a login at 30500 has 29500 ms to go and is told
  // 30. The front is still inside the window, so the result is at least 1 and cannot be mistaken
  // for "no wait".
  if (wrong.size() < settings_.maxWrongPasswordsPerAccount) return 0;
  // Whole seconds, rounded up: the wait is over when the oldest wrong one leaves the window.
  return (wrong.front() + windowMs - now + 999) / 1000;
}

void GameServer::CountWrongPassword(const std::string& email) {
  const int64_t now = api() ? api()->NowMs() : devserver::UnixMillis();
  // The e-mails tried are kept for the window only: an old entry goes with the next count.
  constexpr size_t kSweepAbove = 10000;
  if (wrongPasswords_.size() > kSweepAbove) {
    const int64_t windowMs = settings_.wrongPasswordWindowSeconds * 1000;
    // The newest attempt is the one tested: while it is inside the window the entry may still lock
    // its e-mail. The sweep runs only when the map has grown past the bound, so ordinary counts do
    // not scan it.
    std::erase_if(wrongPasswords_, [&](const auto& e) { return e.second.empty() || now - e.second.back() >= windowMs; });
  }
  std::deque<int64_t>& wrong = wrongPasswords_[LowerAscii(email)];
  // The list is then cut from the front to the limit, which bounds its memory and leaves the front
  // as the oldest of the last attempts, the one WrongPasswordWait measures from.
  wrong.push_back(now);
  while (wrong.size() > settings_.maxWrongPasswordsPerAccount) wrong.pop_front();
}

// Called after a correct password, so earlier mistakes do not add up across successful logins.
void GameServer::ClearWrongPasswords(const std::string& email) { wrongPasswords_.erase(LowerAscii(email)); }

LoginResult GameServer::RefuseWrongPassword(const std::string& email) {
  // Unknown e-mails and wrong passwords both come through here, so both are counted and worded
  // alike.
  CountWrongPassword(email);
  return Refuse(kWrongCredentials, "e-mail or password does not match");
}

bool GameServer::MayCreateAccount(uint32_t address) {
  const int64_t now = api() ? api()->NowMs() : devserver::UnixMillis();
  // Unlike MayGrow, this both asks and counts: a true answer has used one place in the address's
  // minute, whether or not an account is made afterwards. Callers should therefore ask last, after
  // the checks that can refuse for free.
  std::deque<int64_t>& made = newAccounts_[address];
  while (!made.empty() && now - made.front() >= 60000) made.pop_front();
  if (made.size() >= settings_.maxNewAccountsPerAddressPerMinute) return false;
  made.push_back(now);
  return true;
}

std::optional<LoginResult> GameServer::BeginLogin(uint64_t ticket, const LoginRequest& request,
                                                  const devserver::LoginOrigin& origin) {
  const int loginType = ParseInt(request.Get("loginType"), -2);
  std::string uid = request.Get("uid");
  if (uid.empty()) uid = request.claimedUserId;
  try {
    if (loginType == 1) {
      const std::string email = request.Get("email");
      const std::string password = request.Get("password");
      // What the login needs when the worker is done, as the request itself is gone by then. The
      // uid stays empty until a stored account is found.
      PasswordLogin login{request.Get("isRegister") == "1", email, "", origin.address, origin.connection};
      if (login.isRegister) {
        if (!PlausibleEmail(email)) return Refuse(kBadEmail, "not an e-mail address");
        if (!PlausiblePassword(password)) return Refuse(kBadPassword, "a password of 6 to 64 bytes");
        if (store_.FindByEmail(email)) return Refuse(kEmailTaken, "the e-mail is registered");
        // Asked after the checks on the e-mail and password, so a mistyped registration does not
        // use up the address's allowance.
        if (!MayCreateAccount(origin.address)) {
          return Refuse(kBadParameters, "too many new accounts from this address; try again later");
        }
      }
      // An account tried too often waits, without any password work.
      if (!login.isRegister) {
        if (const int64_t wait = WrongPasswordWait(email)) {
          return Refuse(kWrongCredentials, "too many wrong passwords for the e-mail", std::to_string(wait));
        }
      }
      // For an unknown e-mail both the hash and login.uid stay empty, yet a job is submitted all
      // the same. FinishPasswordLogin refuses it by the empty uid, with the answer a wrong
      // password gets.
      std::string storedHash;
      if (!login.isRegister) {
        if (std::optional<Account> a = store_.FindByEmail(email)) {
          login.uid = a->uid;
          storedHash = a->passwordHash;
        }
      }
      const auto kind = login.isRegister ? PasswordWorker::Kind::Hash : PasswordWorker::Kind::Verify;
      // The worker refuses when too many jobs wait, for the address or in total. The ticket is
      // recorded only after it accepts, so a refused login leaves no entry behind.
      if (!passwords_->Submit(ticket, origin.address, kind, password, storedHash)) {
        return Refuse(kBadParameters, "too many password logins waiting; try again");
      }
      passwordLogins_[ticket] = std::move(login);
      // No result means the answer comes later under this ticket, from TakeFinishedLogins.
      return std::nullopt;
    }
    // What would make an account: a guest without a uid or with a new one, a channel login new
    // to the server (that last one known only after its token: counted as it may).
    const bool creates = (loginType == 0 && (uid.empty() || (PlausibleUid(uid) && !store_.Find(uid)))) ||
                         (loginType >= 2 && loginType <= 7);
    // A known guest uid is not counted. A channel login is counted even when its account turns out
    // to exist, because that is learnt only in Authenticate.
    if (creates && !MayCreateAccount(origin.address)) {
      return Refuse(kBadParameters, "too many new accounts from this address; try again later");
    }
  } catch (const StoreError& e) {
    room::Log(room::LogLevel::Error, std::string("game server: ") + e.what());
    return Refuse(kBadParameters, "the account store failed");
  }
  LoginResult result = Authenticate(request);
  // Remembered for accepted logins only; MayGrow and Grew use it to find the connection and
  // address behind a uid.
  if (result.accepted) origins_[result.uid] = origin;
  return result;
}

LoginResult GameServer::FinishPasswordLogin(const PasswordWorker::Done& done) {
  const auto it = passwordLogins_.find(done.ticket);
  // Copied before the entry is erased, since the rest of the method still reads it. The ticket
  // must be in the map: the lookup above is used unchecked, and TakeFinishedLogins makes sure of
  // it.
  const PasswordLogin login = it->second;
  passwordLogins_.erase(it);
  try {
    if (login.isRegister) {
      if (!done.ok) return Refuse(kBadPassword, "the password could not be hashed");
      // Asked again because time has passed since BeginLogin: two registrations of one e-mail can
      // both be waiting for their hashes, and the one finished second is refused here.
      if (store_.FindByEmail(login.email)) return Refuse(kEmailTaken, "the e-mail is registered");
      std::optional<Account> a = CreateAccount("", 1, "", login.email, done.hash, "");
      if (!a) return Refuse(kEmailTaken, "the e-mail is registered");
      return Accept(*a);
    }
    // The same answer whether the e-mail is unknown or the password wrong.
    std::optional<Account> a = done.ok && !login.uid.empty() ? store_.Find(login.uid) : std::nullopt;
    // A failed check, an unknown e-mail and an account no longer found all end here alike. The
    // account is read anew after the wait, so Accept sees its present rows.
    if (!a) return RefuseWrongPassword(login.email);
    ClearWrongPasswords(login.email);
    return Accept(*a);
  } catch (const StoreError& e) {
    room::Log(room::LogLevel::Error, std::string("game server: ") + e.what());
    return Refuse(kBadParameters, "the account store failed");
  }
}

std::vector<devserver::FinishedLogin> GameServer::TakeFinishedLogins() {
  std::vector<devserver::FinishedLogin> out;
  for (const PasswordWorker::Done& done : passwords_->TakeDone()) {
    // A finished job without a remembered login has nobody to answer and is skipped.
    if (passwordLogins_.count(done.ticket) == 0) continue;
    // A copy, because FinishPasswordLogin erases the entry while the origin is still needed below.
    const PasswordLogin login = passwordLogins_[done.ticket];
    out.push_back({done.ticket, FinishPasswordLogin(done)});
    if (out.back().result.accepted) origins_[out.back().result.uid] = {login.connection, login.address};
  }
  return out;
}

std::vector<Frame> GameServer::HandleMessage(const std::string& uid, const Frame& frame, const std::string& roomName) {
  std::vector<Frame> replies;
  // The message code takes the first four bytes, so a shorter frame cannot even name its message.
  if (frame.size() < 4) {
    room::Log(room::LogLevel::Warning, "game server: a frame of " + std::to_string(frame.size()) + " bytes from " + uid);
    return replies;
  }
  std::unique_ptr<net::BaseProtocol> message;
  try {
    net::StreamBuffer stream{std::span<const uint8_t>(frame)};
    const int32_t code = net::Protocol16::DeserializeInteger(stream);
    // Checked before a message object is made. An unknown code is no error: it is logged and
    // answered with an empty list.
    if (!handlers_.Find(code)) {
      room::Log(room::LogLevel::Info, "game server: message " + std::to_string(code) + " from " + uid + " has no handler");
      return replies;
    }
    message = protocols_.CreateProtocol(code);
    message->Decode(stream);
    // Reading past the end only sets a flag on the stream, so it has to be asked for after
    // decoding. Without this a cut-off frame would reach its handler with fields that were not in
    // it.
    if (stream.ReadPastEnd()) throw std::runtime_error("the frame ends before the message");
  } catch (const std::exception& e) {
    room::Log(room::LogLevel::Warning, "game server: malformed frame from " + uid + " dropped: " + e.what());
    return replies;
  }
  // The context refers to `replies`, so what the handler appends there is what this method
  // returns.
  HandlerContext context{*this, uid, roomName, replies};
  // One transaction per request: a handler that fails part-way leaves the account as it was,
  // and neither its sender nor anyone it would have pushed to hears of a change that did not
  // happen; pushes go out only once the transaction has committed.
  try {
    // While this holds a list, Push queues into it and sends nothing itself.
    handlingPushes_.emplace();
    store_.InTransaction([&] { (*handlers_.Find(message->code()))(context, *message); });
    // The list is moved out and the member reset before anything is sent, so later pushes go out
    // directly again.
    std::vector<std::pair<std::string, Frame>> pushes = std::move(*handlingPushes_);
    handlingPushes_.reset();
    for (auto& [to, pushed] : pushes) {
      // Push asked this when it queued the frame; it is asked again because the frame leaves
      // later.
      if (api() && api()->IsOnline(to)) api()->SendToUser(to, pushed);
    }
  } catch (const std::exception& e) {
    // The sender gets no answer at all to a failed request, as replies made before the failure may
    // describe changes that were undone. The queue is reset as well, otherwise later pushes
    // outside a handler would pile up in it.
    replies.clear();
    handlingPushes_.reset();
    room::Log(room::LogLevel::Error, "game server: " + std::string(message->ClassName()) + " of " + uid + " failed: " +
                                         e.what());
  }
  return replies;
}

std::vector<std::string> GameServer::FriendsOf(const std::string& uid) { return store_.Friends(uid); }

devserver::PlayerProfile GameServer::Profile(const std::string& uid) {
  devserver::PlayerProfile p;
  std::optional<Account> a = store_.Find(uid);
  // An unknown uid gives a default profile, not an error.
  if (!a) return p;
  p.name = a->nickname;
  // A friend is drawn with its head and frame: an account that never chose shows the defaults.
  AppearanceRecords looks(store_);
  p.head = looks.ShownHead(uid);
  p.headFrame = looks.ShownHeadFrame(uid);
  return p;
}

// ----- matchmaking

void GameServer::EnterMatch(WaitingRoom room) {
  for (WaitingRoom& w : waiting_) {
    // One entry exists per gameId. The refreshed entry is copied back to `room`, so the grouping
    // below works with the new members and type.
    if (w.gameId == room.gameId) {
      // A repeated request of a waiting room refreshes it.
      w.users = std::move(room.users);
      w.matchType = room.matchType;
      room = w;
      break;
    }
  }
  // Taken out of the queue first, so the room cannot be grouped with itself. If the match does not
  // fill, it is appended again at the back.
  std::erase_if(waiting_, [&](const WaitingRoom& w) { return w.gameId == room.gameId; });
  // Gather the earliest waiting rooms of the same type until the match is full.
  std::vector<WaitingRoom> group = {room};
  size_t players = room.users.size();
  for (const WaitingRoom& w : waiting_) {
    if (players >= static_cast<size_t>(settings_.matchSize)) break;
    // A room that would overfill the match is passed over and the search goes on. For a size of 4,
    // a room of 2 with waiting rooms of 3, 1 and 1 skips the 3 (it would make 5) and takes both
    // single players.
    if (w.matchType != room.matchType || players + w.users.size() > static_cast<size_t>(settings_.matchSize)) continue;
    group.push_back(w);
    players += w.users.size();
  }
  // A room that reaches the size by itself skips the wait and is matched alone.
  if (players < static_cast<size_t>(settings_.matchSize)) {
    waiting_.push_back(std::move(room));
    return;
  }
  // Starts at 1 because group[0] is the arriving room, which has already left the queue.
  for (size_t i = 1; i < group.size(); ++i) {
    std::erase_if(waiting_, [&](const WaitingRoom& w) { return w.gameId == group[i].gameId; });
  }
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  net::S2C_Match found;
  found.rtCode = kOk;
  std::string gameId = "match-";
  gameId += HexBytes(bytes, sizeof bytes);
  found.gameId = gameId;
  found.addRess = std::string();
  // Encoded once, since all members receive the same frame.
  const Frame frame = net::NetSystemManager::GetProtocolBytes(found);
  room::Log(room::LogLevel::Info, "game server: " + std::to_string(group.size()) + " rooms matched into " + *found.gameId);
  std::vector<std::string> members;
  for (const WaitingRoom& w : group) members.insert(members.end(), w.users.begin(), w.users.end());
  // The match is stored before anyone hears of it, so its row is there when a member joins the
  // room and OnRoomJoined marks it.
  store_.AddMatch(gameId, members, UnixSeconds());
  for (const WaitingRoom& w : group) {
    for (const std::string& u : w.users) {
      if (api()) api()->SendToUser(u, frame);
    }
  }
}

namespace {

// Decodes a record frame of message T; none when it is another message or malformed.
template <class T>
std::optional<T> DecodeRecord(const Frame& record) {
  net::StreamBuffer stream{std::span<const uint8_t>(record)};
  // The size test stands before the read of the code, so a frame under four bytes is turned away
  // without reading from it.
  if (record.size() < 4 || net::Protocol16::DeserializeInteger(stream) != T::kCode) return std::nullopt;
  T message;
  message.Decode(stream);
  if (stream.ReadPastEnd()) return std::nullopt;
  return message;
}

}  // namespace

// A published hero record holds no more than the account's rows: an owned hero at most at its
// level, skins it owns, talents and talent points at most as learnt, its own pages, property
// points it took. Less is fine (a panel's working copy may lag behind).
bool GameServer::RoleRecordHeld(const std::string& uid, const net::S2C_RoleData& role) {
  const int index = HeroIndex(role.role ? *role.role : std::string());
  HeroRecords records(store_);
  const std::optional<HeroState> hero = index < 0 ? std::nullopt : records.Hero(uid, index);
  // Levels are compared as upper bounds only. An unknown hero name or one the account does not own
  // fails here, before its rows are read.
  if (!hero || role.roleLevel > hero->level || role.talentLevel > hero->talentLevel ||
      role.normalTalentLevel > hero->normalTalentLevel) {
    return false;
  }
  const std::vector<int> skins = records.Skins(uid, index);
  // Skin 0 needs no row and passes for any hero.
  auto ownsSkin = [&](int skin) { return skin == 0 || std::find(skins.begin(), skins.end(), skin) != skins.end(); };
  if (!ownsSkin(role.curSkin)) return false;
  if (role.skinArray && !std::all_of(role.skinArray->begin(), role.skinArray->end(), ownsSkin)) return false;
  auto within = [](const net::RecordArray<net::S2C_TalentData>& list, const std::map<int, int>& held) {
    if (!list) return true;
    return std::all_of(list->begin(), list->end(), [&](const auto& t) {
      if (!t) return true;
      const auto it = held.find(t->talentId);
      // A talent the account has not learnt counts as level 0: it may be listed at 0 but not at 1.
      // Absent lists and entries claim nothing and pass.
      return t->level <= (it == held.end() ? 0 : it->second);
    });
  };
  if (!within(role.talentArray, records.Talents(uid, index))) return false;
  const std::vector<TalentPage> pages = records.Pages(uid, index);
  const std::vector<int> layout = config_.SettingInts(*role.role + "TalentPage");
  if (role.talentPageArray) {
    for (const auto& page : *role.talentPageArray) {
      if (!page) continue;
      const auto held = std::find_if(pages.begin(), pages.end(), [&](const TalentPage& p) { return p.id == page->id; });
      // A page without a stored row is accepted if the hero's configured layout has its id. It is
      // then measured against an empty set, so its talents must all be at level 0.
      if (held == pages.end() && std::find(layout.begin(), layout.end(), page->id) == layout.end()) return false;
      if (!within(page->talentDataArray, held == pages.end() ? std::map<int, int>{} : held->talents)) return false;
    }
  }
  // A working copy from which each claimed point is removed, so repeated ids need as many held
  // points. Holding 3, 3 and 5, a claim of 3 and 3 passes, while 5 and 5 fails at the second.
  std::vector<int> points = records.PropertyPoints(uid, index);
  if (role.strengthenId) {
    for (int id : *role.strengthenId) {
      const auto it = std::find(points.begin(), points.end(), id);
      if (it == points.end()) return false;
      points.erase(it);
    }
  }
  return true;
}

// A published weapon text ("main$extra%extra", each entry "name^skin", "1" the hero's base
// weapon) names weapons of the weapon rows, skins of the skin rows the account owns, and no more
// extra weapons than a character can carry. The server keeps no record of which weapons were
// picked up in the lobby, so that is what it can hold the text to.
bool GameServer::WeaponTextHeld(const std::string& uid, const std::string& text) {
  if (text.empty()) return true;
  // Gives one part more than there are separators: "a%b" gives "a" and "b", and an empty text
  // gives one empty part. An empty entry between separators thus reaches entryHeld and is judged
  // there.
  auto split = [](const std::string& t, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t to; (to = t.find(at, from)) != std::string::npos; from = to + 1) parts.push_back(t.substr(from, to - from));
    parts.push_back(t.substr(from));
    return parts;
  };
  auto entryHeld = [&](const std::string& entry, bool main) {
    const std::vector<std::string> parts = split(entry, '^');
    if (parts.size() > 2) return false;
    const std::string& name = parts[0];
    const std::string skin = parts.size() > 1 ? parts[1] : std::string();
    // An empty name is allowed for the main weapon alone, and only without a skin; an empty extra
    // entry is refused.
    if (name.empty()) return main && skin.empty();  // no weapon
    if (name != "1" && !config_.weapons().TryGet(name)) return false;
    if (skin.empty() || name == "1") return true;  // the base weapon wears the hero's own skin
    // The skin must have a row in any case, but ownership is asked only of those NamesHeroSkin
    // recognises.
    return config_.skins().TryGet(skin) && (!NamesHeroSkin(skin) || OwnsHeroSkin(store_, uid, skin));
  };
  const size_t dollar = text.find('$');
  // Without a '$' the substr takes the whole text, which is then the main entry. "1$sword^s2%axe"
  // gives main "1" and the extras "sword^s2" and "axe".
  if (!entryHeld(text.substr(0, dollar), true)) return false;
  if (dollar == std::string::npos || dollar + 1 == text.size()) return true;
  const std::vector<std::string> extras = split(text.substr(dollar + 1), '%');
  // The cap is on entries, so the same weapon listed twice counts twice.
  if (static_cast<int64_t>(extras.size()) > config_.MostExtraWeapons()) return false;
  return std::all_of(extras.begin(), extras.end(), [&](const std::string& e) { return entryHeld(e, false); });
}

bool GameServer::AcceptsOwnedValue(const std::string& uid, const devserver::OwnedValue& value) {
  try {
    // Chooses the check by the value's base key. True lets the value stand, and an exception on
    // the way counts as a refusal.
    if (value.baseKey == "PlayerRoleData") {
      const std::optional<net::S2C_RoleData> role = DecodeRecord<net::S2C_RoleData>(value.record);
      if (!role) return false;
      const std::string name = role->role ? *role->role : std::string();
      if (name.empty()) return true;  // the record that removes the player's hero
      return RoleRecordHeld(uid, *role);
    }
    // The deck a player takes into a run: rows of CardConfig, each a card the account owns, at
    // most a page of them.
    if (value.baseKey == "NewCardPackage") {
      const std::map<std::string, int> owned = CardRecords(store_).Cards(uid);
      const auto& rows = config_.cardRows().rowList();
      // A missing setting gives a page size of 0, so only an empty deck would pass.
      const int pageSize = config_.BaseValue("NormalNewCardPackageCardNum").value_or(0);
      if (static_cast<int64_t>(value.ints.size()) > pageSize) return false;
      return std::all_of(value.ints.begin(), value.ints.end(), [&](int32_t row) {
        // The numbers are positions in the card rows, not ids. The range is tested before the row
        // is read, and the row's own id is then looked up among the owned cards.
        return row >= 0 && static_cast<size_t>(row) < rows.size() && owned.count(rows[static_cast<size_t>(row)]->ID);
      });
    }
    // The empty form (the record that removes the pet), or an owned pet at no more than its
    // level and star level, each slot closed, empty or holding the sigil the account put there.
    if (value.baseKey == "PlayerPetData") {
      const std::optional<net::S2C_PetData> pet = DecodeRecord<net::S2C_PetData>(value.record);
      if (!pet) return false;
      if (!pet->petid || pet->petid->empty()) return true;
      const std::optional<Pet> held = PetRecords(store_).Find(uid, *pet->petid);
      if (!held || pet->petlevel > held->level || pet->petstarlevel > held->star) return false;
      const std::vector<int32_t> slots = pet->petgemarray.value_or(std::vector<int32_t>{});
      // This bound also keeps held->slots[i] below within range. Fewer slots than the account has
      // are accepted.
      if (slots.size() > held->slots.size()) return false;
      for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] != PetRecords::kClosed && slots[i] != 0 && slots[i] != held->slots[i]) return false;
      }
      return true;
    }
    if (value.baseKey == "PlayerWeapon") {
      return std::all_of(value.texts.begin(), value.texts.end(),
                         [&](const std::string& t) { return WeaponTextHeld(uid, t); });
    }
    // Looks: none, the default, or one the account owns.
    AppearanceRecords looks(store_);
    if (value.baseKey == "PlayerHeadFrame") {
      return std::all_of(value.texts.begin(), value.texts.end(), [&](const std::string& t) {
        // The default frame is accepted by name, so an account needs no row to show it.
        return t.empty() || t == kDefaultHeadFrame || looks.Owns(uid, Look::Frame, t);
      });
    }
    if (value.baseKey == "PlayerShipEffect") {
      return std::all_of(value.texts.begin(), value.texts.end(),
                         [&](const std::string& t) { return t.empty() || looks.Owns(uid, Look::ShipEffect, t); });
    }
    if (value.baseKey == "PlayerOutEffect") {
      return std::all_of(value.texts.begin(), value.texts.end(),
                         [&](const std::string& t) {
                           return t.empty() || t == kDefaultOutEffect || looks.Owns(uid, Look::OutEffect, t);
                         });
    }
    // A base key that none of the branches names is accepted without a check.
    return true;
  } catch (const std::exception& e) {
    room::Log(room::LogLevel::Warning, "game server: " + value.baseKey + " of " + uid + " refused: " + e.what());
    return false;
  }
}

void GameServer::OnRoomJoined(const std::string& uid, const std::string& roomName, bool isMatch) {
  (void)isMatch;
  // Joining the room it was matched into is what makes the account's settlement of it count.
  try {
    // Failures are logged and go no further, so a store error does not reach the room server's
    // join.
    store_.MarkJoined(uid, roomName);
  } catch (const StoreError& e) {
    room::Log(room::LogLevel::Error, std::string("game server: ") + e.what());
  }
}

// A settlement is paid for what the relay played of its room: each level session (one long
// enough) and the time played in them. A matched room's first session is its waiting room; every
// later one is a level of the run (their names are the clients' own, opaque to the server). The
// time goes to the store every few seconds of play, and whenever a settlement is about to read it.
void GameServer::OnRoomSessionStarted(const std::string& roomName, const std::string& sceneName,
                                      const RoomScene& room) {
  try {
    // Stores what is left of the room's previous session. Its entry is replaced at the end of this
    // method, and ticks not stored by then would be lost.
    FlushRun(roomName);
    const int64_t now = api() ? api()->NowMs() : 0;
    const auto before = sessions_.find(roomName);
    // Read before the clean-up below, which may erase entries and make the iterator invalid.
    const int begun = before == sessions_.end() ? 1 : before->second.begun + 1;
    // Rooms gone quiet for long are forgotten: a session that ended stored its time already.
    std::erase_if(sessions_, [now](const auto& e) { return now - e.second.lastSeenMs > 3600 * 1000; });
    SessionSeen seen;
    seen.scene = sceneName;
    seen.lastSeenMs = now;
    seen.begun = begun;
    if (store_.IsMatchRoom(roomName)) {
      // A walk of the adventure map between levels is no level (the room's own word can only
      // count a session for less).
      const bool walk = room.sceneName.rfind("BigMap", 0) == 0;
      // The first session is the waiting room: played but no level. A second session on a "BigMap"
      // scene is neither, though it still raises the count, and a third on another scene is both a
      // level and played.
      seen.level = begun > 1 && !walk;
      seen.played = !walk;
      store_.NoteMatchSession(roomName, room.adventureMap || walk);
      room::Log(room::LogLevel::Info, "game server: matched room '" + roomName + "' plays '" + sceneName + "'" +
                                          (begun == 1 ? ", its waiting room" : walk ? ", a walk of its map" : ""));
    }
    sessions_[roomName] = std::move(seen);
  } catch (const StoreError& e) {
    room::Log(room::LogLevel::Error, std::string("game server: ") + e.what());
  }
}

// A player alone in the waiting room plays its levels there (its scene changes stay with its
// client), but time spent waiting there is no play: the waiting room's time alone counts only
// once the room named a scene to go to. The room's word can only count less.
void GameServer::OnRoomSceneWritten(const std::string& roomName, const std::string& sceneName) {
  (void)sceneName;
  const auto it = sessions_.find(roomName);
  // Ticks relayed after this may count as lone play in the waiting room. Those before it do not,
  // as OnRoomTicksRelayed had already moved past them.
  if (it != sessions_.end()) it->second.sceneNamed = true;
}

void GameServer::OnRoomTicksRelayed(const std::string& roomName, int ticks, int stepMs, int players) {
  const auto it = sessions_.find(roomName);
  if (it == sessions_.end() || !it->second.played || stepMs <= 0) return;
  SessionSeen& seen = it->second;
  const bool waiting = !seen.level && !seen.sceneNamed;
  // `ticks` is a running total, so only the growth is added: from 100 to 160 with one player adds
  // 60. The total moves on below even while the room waits, so waiting time is not credited
  // afterwards.
  if (players == 1 && ticks > seen.ticks && !waiting) seen.loneTicks += ticks - seen.ticks;
  // A smaller total arriving late does not pull the count back, which would make the same ticks
  // count twice.
  seen.ticks = std::max(seen.ticks, ticks);
  if (!seen.level) {
    seen.stepMs = stepMs;
    // The waiting room stores nothing but lone time, in portions of at least 250 ticks.
    if (seen.loneTicks - seen.storedLoneTicks >= 250) FlushRun(roomName);
    return;
  }
  seen.stepMs = stepMs;
  constexpr int kStoreEveryTicks = 250;
  // Widened to 64 bits before multiplying. With a step of 40 ms and a minimum of 60000 ms, the
  // level is entered at tick 1500; from then on time is stored every 250 ticks, or 10 s of play.
  if (!seen.entered && int64_t{seen.ticks} * stepMs >= settings_.minLevelMs) {
    FlushRun(roomName);
  } else if (seen.entered && seen.ticks - seen.storedTicks >= kStoreEveryTicks) {
    FlushRun(roomName);
  }
}

void GameServer::FlushRun(const std::string& roomName) {
  const auto it = sessions_.find(roomName);
  if (it == sessions_.end() || !it->second.played) return;
  SessionSeen& seen = it->second;
  // Marks the room as in use, so the hourly clean-up of quiet rooms leaves it alone.
  if (api()) seen.lastSeenMs = api()->NowMs();
  try {
    store_.AddLoneTime(roomName, int64_t{seen.loneTicks - seen.storedLoneTicks} * seen.stepMs);
    // Each stored mark moves only after its own write succeeded. If a later write throws, the
    // earlier part is not stored twice, and the failed part is still owed at the next flush.
    seen.storedLoneTicks = seen.loneTicks;
    if (!seen.level) return;
    if (!seen.entered) {
      // A level left before the minimum stores none of its time. Once it is entered, storedTicks
      // has not moved yet, so the first AddMatchTime carries the time from the level's start.
      if (int64_t{seen.ticks} * seen.stepMs < settings_.minLevelMs) return;
      store_.EnterMatchLevel(roomName, seen.scene);
      seen.entered = true;
    }
    store_.AddMatchTime(roomName, int64_t{seen.ticks - seen.storedTicks} * seen.stepMs);
    seen.storedTicks = seen.ticks;
  } catch (const StoreError& e) {
    room::Log(room::LogLevel::Error, std::string("game server: ") + e.what());
  }
}

void GameServer::OnSoloPlay(const std::string& uid, bool playing) {
  try {
    // Closes any earlier stretch of solo play first, for a start as well as an end. Two starts in
    // a row therefore store the first stretch and begin another.
    FlushSolo(uid);
    solo_.erase(uid);
    if (!playing) return;
    // Looks back one day (86400 s) for the matched room this play belongs to; an empty name means
    // there is none, and the time is not counted.
    const std::string room = store_.SoloPlayRoom(uid, UnixSeconds() - 86400);
    if (room.empty()) {
      room::Log(room::LogLevel::Info, "game server: " + uid + " plays alone outside a matched room it played: not counted");
      return;
    }
    // Counts the play itself with no time yet. FlushSolo later adds the time with a count of 0, so
    // storing in portions does not raise the number of plays.
    store_.AddSoloPlay(uid, room, 1, 0);
    solo_[uid] = {room, api() ? api()->NowMs() : 0};
  } catch (const StoreError& e) {
    room::Log(room::LogLevel::Error, std::string("game server: ") + e.what());
  }
}

void GameServer::FlushSolo(const std::string& uid) {
  const auto it = solo_.find(uid);
  // Without the server interface there is no clock to measure with, so nothing is stored.
  if (it == solo_.end() || !api()) return;
  const int64_t now = api()->NowMs();
  try {
    store_.AddSoloPlay(uid, it->second.room, 0, now - it->second.sinceMs);
    // The start moves up to what was stored, so the next flush adds only the rest: begun at 1000,
    // a flush at 4000 adds 3000 ms and one at 5000 adds 1000.
    it->second.sinceMs = now;
  } catch (const StoreError& e) {
    room::Log(room::LogLevel::Error, std::string("game server: ") + e.what());
  }
}

void GameServer::CancelMatch(const std::string& gameId) {
  // An id that is not waiting, such as a room already matched, changes nothing.
  std::erase_if(waiting_, [&](const WaitingRoom& w) { return w.gameId == gameId; });
}

void GameServer::OnRoomLeft(const std::string& uid, const std::string& roomName, bool isMatch, bool inactive) {
  (void)isMatch, (void)inactive;
  // A waiting room that loses a member stops waiting; its remaining members hear why.
  for (const WaitingRoom& w : waiting_) {
    if (w.gameId != roomName || std::find(w.users.begin(), w.users.end(), uid) == w.users.end()) continue;
    net::S2C_MatchCancel cancel;
    cancel.rtCode = kOk;
    cancel.dgMessage = std::string();
    const Frame frame = net::NetSystemManager::GetProtocolBytes(cancel);
    for (const std::string& u : w.users) {
      // The one who left is not told; the others each get the same frame.
      if (u != uid && api()) api()->SendToUser(u, frame);
    }
    // This erases from waiting_, the very list being walked, so `w` and the loop's iterator are
    // invalid afterwards. The break right after it is required.
    CancelMatch(roomName);
    break;
  }
}

int64_t GameServer::PlayedToday(const std::string& uid, int64_t now) {
  int64_t played = store_.PlayedSeconds(uid, PlayDay(now));
  if (auto it = playingSince_.find(uid); it != playingSince_.end()) {
    // Adds the play still running to what is stored, counted from the day's start at the earliest.
    // With a day starting at 00:00, a login at 23:00 seen at 00:30 counts 1800 s, not 5400. A
    // clock set back gives 0 instead of a negative share.
    played += std::max<int64_t>(now - std::max(it->second, PlayDayStart(now)), 0);
  }
  return played;
}

void GameServer::OnDisconnected(const std::string& uid) {
  if (auto it = playingSince_.find(uid); it != playingSince_.end()) {
    const int64_t now = PlayerClockSeconds();
    // Only today's part counts: a session over midnight leaves yesterday's behind.
    const int64_t seconds = now - std::max(it->second, PlayDayStart(now));
    // Erased before the time is written, so PlayedToday cannot count the same stretch both as
    // stored and as running.
    playingSince_.erase(it);
    if (seconds > 0) store_.AddPlayedSeconds(uid, PlayDay(now), seconds);
  }
  // Ends a solo play still open, which stores its remaining time.
  OnSoloPlay(uid, false);
  // The names are collected first because OnRoomLeft removes rooms from waiting_, which must not
  // happen while it is being walked.
  std::vector<std::string> rooms;
  for (const WaitingRoom& w : waiting_) {
    if (std::find(w.users.begin(), w.users.end(), uid) != w.users.end()) rooms.push_back(w.gameId);
  }
  for (const std::string& r : rooms) OnRoomLeft(uid, r, false, false);
}

// ----- pushes

net::S2C_RefreshPlayerData GameServer::BalancesMessage(const std::string& uid) {
  PlayerLedger ledger(store_);
  net::S2C_RefreshPlayerData m;
  std::vector<int32_t> types, nums;
  std::vector<net::String> configs;
  // The three arrays run in parallel: position i holds the type, config text and amount of one
  // currency, for types 0 to 4. The amounts are absolute balances, not changes.
  for (int type = 0; type <= 4; ++type) {
    types.push_back(type);
    configs.emplace_back(std::string());
    nums.push_back(ledger.Balance(uid, type));
  }
  m.type = std::move(types);
  m.config = std::move(configs);
  m.Num = std::move(nums);
  return m;
}

net::RecordArray<net::S2C_GiftPackData> GameServer::GiftPackList(const std::string& uid) {
  // The dev server's packs never time out; a limited one counts the account's paid orders.
  net::RecordArray<net::S2C_GiftPackData> list;
  list.emplace();
  for (const auto& [id, offer] : orders_.offers()) {
    auto pack = std::make_shared<net::S2C_GiftPackData>();
    pack->gifpackID = id;
    // -1 stands for a pack without a limit. With a limit of 3 and one bought, the client sees 3 in
    // total and 2 left; the max keeps the rest at 0 if more were bought than the limit now allows.
    pack->totalbuyNum = offer.limit > 0 ? offer.limit : -1;
    pack->lavebuyNum = offer.limit > 0 ? std::max(offer.limit - OrderDesk::Bought(store_, uid, id), 0) : -1;
    pack->LaveTime = -1;
    // Its place on the gift-pack window's benefit page, as its slot's view gives it: without one
    // (column 0) the page lists nothing.
    if (const auto row = config_.GiftPack(id)) {
      pack->ColumnType = row->ColumnType;
      pack->GiftPackIndex = row->GiftPackIndex;
      pack->GiftPackType = row->GiftPackType;
    }
    list->push_back(std::move(pack));
  }
  return list;
}

net::S2C_DiamondChange GameServer::DiamondMessage(const std::string& uid) {
  net::S2C_DiamondChange m;
  m.diamond = PlayerLedger(store_).Balance(uid, 0);
  return m;
}

void GameServer::Push(const std::string& uid, net::BaseProtocol& message) {
  // A push to a player who is offline is dropped, not kept for the next login, so anything that
  // must arrive has to be in the store as well.
  if (!api() || !api()->IsOnline(uid)) return;
  FillAbsentRecords(message);
  Frame frame = net::NetSystemManager::GetProtocolBytes(message);
  // A handler's pushes leave with its committed changes, never before.
  if (handlingPushes_) {
    handlingPushes_->emplace_back(uid, std::move(frame));
  } else {
    api()->SendToUser(uid, frame);
  }
}

bool GameServer::GrantCurrency(const std::string& uid, int type, int amount) {
  if (type < 0 || type > 4 || !store_.Find(uid)) return false;
  PlayerLedger ledger(store_);
  if (amount < 0) {
    // INT32_MIN is refused before the negation, since its positive counterpart does not fit an
    // int. A charge the balance cannot cover is refused by Spend and nothing is pushed.
    if (amount == INT32_MIN || !ledger.Spend(uid, {{type, -amount}})) return false;
  } else if (amount > 0 && !ledger.Add(uid, type, amount)) {
    return false;
  }
  // Type 0, the diamonds, has a message of its own; any other type sends the five balances
  // together. An amount of 0 changes nothing but still refreshes the client.
  if (type == 0) {
    net::S2C_DiamondChange m = DiamondMessage(uid);
    Push(uid, m);
  } else {
    net::S2C_RefreshPlayerData m = BalancesMessage(uid);
    Push(uid, m);
  }
  return true;
}

void GameServer::RecordWatchedAdvert(const std::string& uid) { OrderDesk::GiveAdvert(store_, uid); }

bool GameServer::SpendWatchedAdvert(const std::string& uid) { return OrderDesk::TakeAdvert(store_, uid); }

void GameServer::Broadcast(const std::string& content, int times) {
  if (!api() || times < 1) return;
  net::S2C_ServerSpeaker m;
  m.content = content;
  m.time = times;
  const Frame frame = net::NetSystemManager::GetProtocolBytes(m);
  // Sent directly and not through handlingPushes_, so a broadcast does not wait for a handler's
  // commit.
  for (const std::string& uid : api()->OnlineUsers()) api()->SendToUser(uid, frame);
}

std::shared_ptr<net::S2C_MailData> GameServer::MailMessage(const Mail& mail) {
  auto m = std::make_shared<net::S2C_MailData>();
  // The id comes from the store, so the mail must have been added before its message is made.
  m->mailId = static_cast<int32_t>(mail.id);
  m->title = mail.title;
  m->content = mail.content;
  m->sender = mail.sender;
  m->status = mail.status;
  // Type 0 is a plain message; any other carries the attachment in itemData.
  m->type = mail.items.empty() ? 0 : 1;
  m->itemData = std::make_shared<net::S2C_OpenBox>();
  m->itemData->rtCode = 2001;
  std::vector<int32_t> types, nums;
  std::vector<net::String> configs;
  for (const MailItem& item : mail.items) {
    types.push_back(item.type);
    configs.emplace_back(item.config);
    nums.push_back(item.num);
  }
  // The three arrays match by position, one entry per attached item, and are present but empty for
  // a plain message.
  m->itemData->typeArray = std::move(types);
  m->itemData->configArray = std::move(configs);
  m->itemData->numArray = std::move(nums);
  m->start = static_cast<int32_t>(mail.sentAt);
  m->end = static_cast<int32_t>(mail.endsAt);
  FillAbsentRecords(*m);
  return m;
}

bool GameServer::SendMail(const std::string& uid, const std::string& title, const std::string& content,
                          const std::string& sender, int days, const std::vector<MailItem>& items) {
  // Lengths are in bytes. Everything is checked before the mail is stored, so a refusal leaves
  // neither a row nor a push.
  if (title.size() > 256 || content.size() > 4096 || sender.size() > 64 || days < 1 || !store_.Find(uid)) return false;
  if (items.size() > kMaxMailItems) return false;
  for (const MailItem& item : items) {
    if (item.num < 1 || item.type < 0) return false;
  }
  Mail mail;
  mail.uid = uid;
  mail.title = title;
  mail.content = content;
  mail.sender = sender;
  mail.sentAt = UnixSeconds();
  // Widened before multiplying, so a large number of days does not overflow an int. Thirty days
  // are 2592000 s.
  mail.endsAt = mail.sentAt + int64_t{days} * 86400;
  mail.items = items;
  mail.id = store_.AddMail(mail);
  // The store keeps the mail whether or not the player is online; the push only shows it at once
  // to one who is.
  Push(uid, *MailMessage(mail));
  return true;
}


std::optional<std::string> GameServer::VerifiedIdentity(int loginType, const std::string& cid, std::string& why) const {
  if (loginType == kGooglePlayLogin) {
    // Without a configured verifier the result is empty, so such logins are refused and do not
    // fall through to the unverified branch below.
    const std::optional<std::string> user =
        settings_.verifySignInToken ? settings_.verifySignInToken(cid) : std::optional<std::string>();
    if (!user || user->empty()) {
      why = "the sign-in provider does not know this ID token";
      return std::nullopt;
    }
    return user;
  }
  // Reached only when a verifier for the channel is set. Without one, this login type falls to the
  // last rule like the other channels.
  if (loginType == settings_.channelLoginType && settings_.verifyChannelToken) {
    const std::optional<std::string> openId = settings_.verifyChannelToken(cid);
    if (!openId || openId->empty()) {
      why = "the channel does not know this login token";
      return std::nullopt;
    }
    return openId;
  }
  // The last resort takes the cid at the client's word, and only if the settings allow it. `why`
  // is filled on the refusing paths alone.
  if (cid.empty() || !settings_.acceptUnverifiedSdkLogins) {
    why = "channel identities cannot be verified by the devserver";
    return std::nullopt;
  }
  return cid;
}

}  // namespace gameserver
