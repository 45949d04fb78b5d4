#pragma once
// The devserver's game server: accounts in SQLite (AccountStore), the login of every login type
// with credentials bound to accounts, and the game-protocol handlers of one registry
// (HandlerRegistry). Login results: 2001 in, 2002 in without a name yet, 4038 in but real-name
// verification is required, 3001 a credential that does not match the account, 3002 a channel
// login that cannot be verified here, 4001/4014/4015/4016 bad or taken registration data.
//
// Credentials: a guest (or an editor login creating its uid) gets a session secret at its
// first login, which the client keeps and presents on later logins; an e-mail account proves
// itself with its password (crypto_pwhash) and then gets a secret for its device. Only hashes
// are stored. A login for an existing account without a secret issued to it is refused (3001).

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/ProtocolMap.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/GameServerHook.h"
#include "server/devserver/gameserver/AccountStore.h"
#include "server/devserver/gameserver/DemoContent.h"
#include "server/devserver/gameserver/HandlerRegistry.h"
#include "server/devserver/gameserver/OrderDesk.h"
#include "server/devserver/gameserver/ServerConfig.h"
#include "server/devserver/gameserver/PasswordWorker.h"

namespace gameserver {

struct GameServerSettings {
  std::string databasePath = ":memory:";
  // Players of one matched room: waiting rooms of one match type are combined until they
  // hold this many.
  int matchSize = 2;
  bool requireRealName = false;
  // Channel SDK tokens cannot be verified without the channel: refused unless this is on.
  bool acceptUnverifiedSdkLogins = false;
  // The developer tools' logins (key "developer" = "1": a typed uid with no credential, or a
  // channel login with a made-up channel id): refused unless this is on.
  bool acceptDeveloperLogins = false;
  // The channel that can verify its own tokens (the devserver's channel endpoint): the token of
  // a login of type `channelLoginType` is its session token, answered with the channel account.
  int channelLoginType = 7;
  std::function<std::optional<std::string>(const std::string& token)> verifyChannelToken;
  // The sign-in provider's check of a GooglePlay login's ID token, answered with the user id;
  // without it such logins are refused (a bare user id proves nothing).
  std::function<std::optional<std::string>(const std::string& idToken)> verifySignInToken;
  // Real-money gift packs: id -> price in hundredths, rewards and per-account limit. Empty: the
  // `GiftpackConfig` rows of the server's config (ServerConfig::GiftPackOffers).
  std::map<int32_t, GiftPackOffer> giftPacks;
  // crypto_pwhash cost; tests and benchmarks lower it.
  uint64_t passwordOpsLimit = 2;        // crypto_pwhash_OPSLIMIT_INTERACTIVE
  size_t passwordMemLimit = 67108864;   // crypto_pwhash_MEMLIMIT_INTERACTIVE
  int startDiamond = 100;
  // Stars a new account holds from its creation (runs about what stars buy, as the alchemist's
  // potion); none by default, so that its first level's star chest opens the star tour.
  int startStar = 0;
  // New accounts begin with the beginner guide's stage behind them (test runs that are about
  // what follows it).
  bool newAccountsFinishedGuide = false;
  // Unlock items new accounts hold from the start (runs that play a mode the level road opens
  // later).
  std::vector<int> newAccountUnlocks;
  // New accounts begin ready for the factor rooms (demo sessions and test runs about them): at the
  // lowest hunter rank whose row unlocks the difficult long map, with `factorReadyAstrolabe` plates
  // of the astrolabe open (as many light factor slots) and one of each light factor in their bag.
  bool newAccountsFactorReady = false;
  int factorReadyAstrolabe = 2;
  // Materials (id, count) new accounts hold from the start (a ticketed mode's free entry).
  std::vector<std::pair<int, int>> newAccountMaterials;
  // The pet new accounts own and wear from the start (sessions that look at a pet); empty: none.
  std::string newAccountWornPet;
  // The cards (`NewCardPackageConfig` ids) new accounts own at level 0 and wear as their first
  // page from the start, so that their runs have a deck to activate; empty: none (a page that
  // could not be worn is refused with a warning).
  std::vector<std::string> newAccountWornDeck;
  // Session secrets expire this long after they were issued; one presented at a login is
  // replaced and stays valid for the grace only.
  int64_t secretLifetimeSeconds = 30 * 86400;
  int64_t secretRotationGraceSeconds = 600;
  // The folder of the config tables the client ships ("<Name>.txt"): prices and rewards are
  // read from the server's own copy. Empty: the checkout's assets/Config, found from the
  // running program's build tree (core/treepaths/TreePaths.h).
  std::string configDirectory;
  std::vector<Hero> startHeroes = {{0, 0}};
  // The version the login reply names (two to four dotted numbers).
  std::string clientVersion = "1.0";
  // The daily tasks and achievements every account holds (the ids of the client's task tables):
  // the login reply lists them with the account's progress, and the client publishes them into
  // its room, so that a run counts them.
  std::vector<int32_t> dailyTaskIds;
  // The transfer event of an account moved over from a test server (GrantTransferEvent): the
  // rewards of its three boxes, which open from the event's days 7, 14 and 30, and the hero
  // skins it may take with its skin points. A box without rewards is not offered. Left empty:
  // the boxes are the NewTreasureConfig rows that the base-setting row "TransferBoxes" names
  // (Value3, in box order) and the skins those of "TransferSkins" (Value2).
  std::array<std::vector<MailItem>, 3> transferBoxes;
  std::vector<std::string> transferSkins;
  // Summon pools that close: pool id -> end time in milliseconds of the server clock. A pool
  // not named stays open; an ended pool is no longer listed and refuses draws and box claims.
  std::map<std::string, int64_t> cardPoolEnds;
  std::vector<int32_t> achievementIds;
  // The reward for rating the app: the code the client's rate-the-app prompt sends (a setting
  // of the deployment, 12 upper-case letters and digits, the client's default unless
  // --review-code says otherwise; empty: none) and what it grants, by mail, once per account.
  std::string reviewRewardCode = "KMVEWZXPN473";
  std::vector<MailItem> reviewRewards = {{0, "", 50}};
  // The card chest: what a day of the week card and of the month card adds to it. A gift pack
  // grants card days with a reward of type 20 (config "0" the week card, "1" the month card).
  std::vector<MailItem> weekCardDailyRewards = {{0, "", 10}};
  std::vector<MailItem> monthCardDailyRewards = {{0, "", 30}};
  // The rebate: each granted real-money order earns one of every rebate pack and this much
  // new-year money in the first box (claimed once).
  int rebateNewYearMoneyPerOrder = 10;
  // The one-time reward for sharing the memoir.
  std::vector<MailItem> memoirShareRewards = {{0, "", 20}};
  // The fire book's seven experience boxes: the NewTreasureConfig box each opens (the client
  // previews box i as chest 720000 + i).
  std::vector<int32_t> fireBookBoxes = {720000, 720001, 720002, 720003, 720004, 720005, 720006};
  // Password work waiting for the worker, per address and in all (a login past it is refused).
  size_t maxPasswordJobsPerAddress = 4;
  size_t maxPasswordJobs = 64;
  // Runs on the password worker before each job (tests hold the worker with it).
  std::function<void()> beforePasswordJob;
  // Accounts one address may create within a minute (guests, registrations, channel logins).
  size_t maxNewAccountsPerAddressPerMinute = 60;
  // Wrong passwords (or unknown e-mails) an e-mail login may try within the window; past them
  // its password logins are refused until the oldest leaves the window, the reply naming the
  // seconds to wait.
  size_t maxWrongPasswordsPerAccount = 5;
  int64_t wrongPasswordWindowSeconds = 900;
  // Real-money orders and paid revives (rows that stay in the database) one connection, and one
  // address, may add within a minute.
  size_t maxNewOrdersPerConnectionPerMinute = 10;
  size_t maxNewOrdersPerAddressPerMinute = 60;
  size_t maxNewRevivesPerConnectionPerMinute = 60;
  size_t maxNewRevivesPerAddressPerMinute = 240;
  // A new nick name (a rename) is refused when it contains one of these words (compared
  // lower-cased, ASCII letters only folded).
  std::vector<std::string> nameFilterWords;
  // The developer tools' requests (the material grant) are served only on a developer server.
  bool developerTools = false;
  // A relayed session of a matched room after its first (the waiting room's) is a level of the
  // run, which its settlement may be paid for, once it has run this long (no level is passed
  // faster; a shorter one cut by the run's end is no level).
  int64_t minLevelMs = 3000;
  // A player alone in a level session goes from level to level without the relay seeing it
  // (its scene changes stay with its client): the session's time alone may hold one more level
  // for each this long.
  int64_t minLoneLevelMs = 10000;
  // The random additions of the count rows' rewards: an integer from `low` to `high`, both
  // included (none: uniform from the system's random source; tests fix it).
  std::function<int64_t(int64_t low, int64_t high)> countDraw;
  // What a new player meets on a demo server (none unless set).
  DemoContent demo;
};

class GameServer : public devserver::GameServerHook {
 public:
  explicit GameServer(GameServerSettings settings);
  // The ids of a task table's text (the first '$'-separated column of each row).
  static std::vector<int32_t> TaskIdsOfTable(const std::string& tableText);
  ~GameServer() override;

  devserver::LoginResult Authenticate(const devserver::LoginRequest& request) override;
  // As Authenticate, with a password's work on the worker and the per-address bounds.
  std::optional<devserver::LoginResult> BeginLogin(uint64_t ticket, const devserver::LoginRequest& request,
                                                   const devserver::LoginOrigin& origin) override;
  std::vector<devserver::FinishedLogin> TakeFinishedLogins() override;
  const PasswordWorker& passwordWorker() const { return *passwords_; }
  devserver::Frame LoginRefusal(int16_t rtCode) override;
  std::vector<devserver::Frame> HandleMessage(const std::string& uid, const devserver::Frame& frame,
                                              const std::string& roomName) override;
  std::vector<std::string> FriendsOf(const std::string& uid) override;
  devserver::PlayerProfile Profile(const std::string& uid) override;
  void OnRoomJoined(const std::string& uid, const std::string& roomName, bool isMatch) override;
  void OnRoomLeft(const std::string& uid, const std::string& roomName, bool isMatch, bool inactive) override;
  void OnRoomSessionStarted(const std::string& roomName, const std::string& sceneName,
                            const RoomScene& room = {}) override;
  void OnRoomSceneWritten(const std::string& roomName, const std::string& sceneName) override;
  void OnRoomTicksRelayed(const std::string& roomName, int ticks, int stepMs, int players = 2) override;
  // Writes what the relay played of the room so far into the store (a settlement reads it there).
  void FlushRun(const std::string& roomName);
  // The account announced a single-play level (C2S_PlaySceneState 1: its client plays on alone,
  // off the relay) or its end (0, back in the lobby; a disconnection ends it too). Only the
  // account's last matched room counts it, when its relay played that room at all and the account
  // has not settled it; the time counted is the time the account stayed connected.
  void OnSoloPlay(const std::string& uid, bool playing);
  // Writes the account's running single-play time into the store (a settlement reads it there).
  void FlushSolo(const std::string& uid);
  // Ends the account's running play time and the single play of its connection.
  void OnDisconnected(const std::string& uid) override;
  void ForgetLogin(const std::string& uid) override;
  bool AcceptsOwnedValue(const std::string& uid, const devserver::OwnedValue& value) override;
  // The modes the lobby offers, each at the unlock the lobby shows it behind.
  std::string RoomModeRefusal(const std::string& uid, const RoomMode& mode) override;
  // The kingdoms of the adventure map, each map at the unlock the map chooser shows it behind.
  std::optional<std::string> SceneRefusal(const std::string& uid, const std::string& scene) override;
  // Whether the account holds the unlock item: from its hunter rank's rows or earned outside them.
  bool HoldsUnlock(const std::string& uid, int item);
  bool CheckSessionSecret(const std::string& uid, const std::string& secret) override;
  std::string IssueSessionSecret(const std::string& uid, const devserver::LoginRequest& request) override;

  AccountStore& store() { return store_; }
  HandlerRegistry& handlers() { return handlers_; }
  OrderDesk& orders() { return orders_; }
  // Rows a request adds to the database, bounded per minute by the sender's connection and
  // address: whether one more may be added now, and counting one that was.
  enum class Growth { Order, Revive };
  bool MayGrow(Growth kind, const std::string& uid);
  void Grew(Growth kind, const std::string& uid);
  const ServerConfig& config() const { return config_; }
  const GameServerSettings& settings() const { return settings_; }
  // The third-party identity a login or a binding of that type proves with cid: the sign-in
  // provider's user of a Google ID token, the channel's open id of its token, the cid itself only
  // where unverified SDK logins are accepted; none (with why) when nothing vouches for it.
  std::optional<std::string> VerifiedIdentity(int loginType, const std::string& cid, std::string& why) const;
  devserver::ServerApi* serverApi() const { return api(); }

  std::string HashPassword(const std::string& password) const;
  static bool VerifyPassword(const std::string& hash, const std::string& password);

  // Matchmaking: a waiting room of `users` asks for partners of one match type.
  struct WaitingRoom {
    std::string gameId;
    std::vector<std::string> users;
    int matchType = 0;
    int64_t since = 0;
  };
  void EnterMatch(WaitingRoom room);
  void CancelMatch(const std::string& gameId);
  size_t WaitingRooms() const { return waiting_.size(); }

  // Changes the server makes to an account on its own are told to its client at once when it
  // is online (the client's store listens for these pushes whatever screen is open).
  // Adds `amount` to a currency (types 0-4); a negative amount takes it, all or nothing.
  // False for another type, an unknown account or a balance that is short.
  bool GrantCurrency(const std::string& uid, int type, int amount);
  // Rewarded adverts: the client's word that one was watched grants nothing; the channel's
  // signed report does (the advert credits of `OrderDesk`). Record gives one back (a claim that
  // failed after spending it); Spend takes one, false when the account has none.
  void RecordWatchedAdvert(const std::string& uid);
  bool SpendWatchedAdvert(const std::string& uid);
  // A broadcast line that every online client queues `times` times.
  void Broadcast(const std::string& content, int times);
  // Stores a mail for the account (kept `days`, listed in its login replies) and pushes it
  // when the account is online; false for an unknown account or texts over their bounds.
  bool SendMail(const std::string& uid, const std::string& title, const std::string& content,
                const std::string& sender, int days = 30, const std::vector<MailItem>& items = {});
  static constexpr size_t kMailsInLogin = 100;
  static constexpr size_t kMaxMailItems = 32;
  // The pushes themselves: every balance, or the diamond balance alone.
  net::S2C_RefreshPlayerData BalancesMessage(const std::string& uid);
  net::S2C_DiamondChange DiamondMessage(const std::string& uid);
  // Every gift pack the account can see, with its purchase counters (always the whole list).
  net::RecordArray<net::S2C_GiftPackData> GiftPackList(const std::string& uid);
  static std::shared_ptr<net::S2C_MailData> MailMessage(const Mail& mail);
  void Push(const std::string& uid, net::BaseProtocol& message);

 private:
  // The demo's redeem codes and accounts, made at start when missing; a new account's
  // welcome mails and friends.
  void SeedDemoContent();
  void GreetNewAccount(const std::string& uid);
  void MakeFactorReady(const std::string& uid);
  void WearStartingDeck(const std::string& uid);
  // The transfer rows the config ships, for the settings that name none.
  void UseShippedTransferRows();
  devserver::LoginResult Refuse(int16_t rtCode, const std::string& why, const std::string& dgMessage = "");
  // The e-mail login's per-account bound: the seconds until `email` may try a password again (0
  // now), and the count of one more wrong one (a right one clears them).
  int64_t WrongPasswordWait(const std::string& email);
  void CountWrongPassword(const std::string& email);
  void ClearWrongPasswords(const std::string& email);
  devserver::LoginResult RefuseWrongPassword(const std::string& email);
  bool RoleRecordHeld(const std::string& uid, const net::S2C_RoleData& role);
  bool WeaponTextHeld(const std::string& uid, const std::string& text);
  devserver::LoginResult Accept(const Account& account);
  void FillTasks(const std::string& uid, net::S2C_Login& reply);
  std::optional<Account> CreateAccount(std::string uid, int loginType, const std::string& nickname,
                                       const std::string& email, const std::string& passwordHash,
                                       const std::string& cid);

  // Whether the address may create another account now (counted when it may).
  bool MayCreateAccount(uint32_t address);
  devserver::LoginResult DeveloperLogin(int loginType, const std::string& uid, const std::string& nickname, const std::string& cid);
  devserver::LoginResult FinishPasswordLogin(const PasswordWorker::Done& done);

  GameServerSettings settings_;
  AccountStore store_;
  std::unique_ptr<PasswordWorker> passwords_;
  // E-mail logins with the worker: ticket -> the request, the e-mail, the account (when one).
  struct PasswordLogin {
    bool isRegister = false;
    std::string email;
    std::string uid;
    uint32_t address = 0;
    uint32_t connection = 0;
  };
  std::map<uint64_t, PasswordLogin> passwordLogins_;
  std::map<uint32_t, std::deque<int64_t>> newAccounts_;  // address -> when it created them (last minute)
  std::map<std::string, std::deque<int64_t>> wrongPasswords_;  // lower-case e-mail -> when (ms, last window)
  std::map<std::string, devserver::LoginOrigin> origins_;  // uid -> where its login came from
  // Per kind of growth: connection and address -> when they added a row (last minute).
  struct GrowthWindows {
    std::map<uint32_t, std::deque<int64_t>> byConnection, byAddress;
  };
  std::map<Growth, GrowthWindows> growth_;
  HandlerRegistry handlers_;
  ServerConfig config_;
  OrderDesk orders_;
  net::ProtocolMap protocols_;
  std::deque<WaitingRoom> waiting_;
  // The running relay session of each matched room, as far as the store does not hold it yet.
  struct SessionSeen {
    std::string scene;
    bool level = false;       // a level scene of a matched room
    bool played = false;      // a session of a matched room that is no walk of its map (its
                              // waiting room's too: a player alone plays its levels in it)
    bool entered = false;     // counted as one of the room's levels
    int ticks = 0;            // relayed so far
    int storedTicks = 0;      // of which the store holds the time
    int loneTicks = 0;        // relayed with one member playing (in the waiting room, only
                              // once the room named a scene to go to: before, it waits)
    int storedLoneTicks = 0;
    bool sceneNamed = false;  // a member wrote the room's "sceneName" since the session began
    int stepMs = 0;
    int begun = 0;            // the room's sessions so far, this one included
    int64_t lastSeenMs = 0;
  };
  std::map<std::string, SessionSeen> sessions_;
  // The single-play level each account is in: its room and since when.
  struct SoloSeen {
    std::string room;
    int64_t sinceMs = 0;
  };
  std::map<std::string, SoloSeen> solo_;
  // When each logged-in account's login was accepted (player clock seconds): its play time runs
  // until it disconnects, and is counted into the store then.
  std::map<std::string, int64_t> playingSince_;
  // Seconds played today at `now`: the stored count and the running session's part of today.
  int64_t PlayedToday(const std::string& uid, int64_t now);
  // While a handler runs: the pushes it made, sent once its transaction has committed.
  std::optional<std::vector<std::pair<std::string, devserver::Frame>>> handlingPushes_;
};

// The registrations of this issue's messages; later features add their own functions.
void RegisterAccountHandlers(HandlerRegistry& registry);
void RegisterMatchHandlers(HandlerRegistry& registry);
void RegisterSettlementHandlers(HandlerRegistry& registry);
void RegisterPlayerHandlers(HandlerRegistry& registry);
void RegisterPaymentHandlers(HandlerRegistry& registry);
// Grants every paid, ungranted order of the account once (a payment whose confirmation was lost);
// the number granted. An order the grant refuses stays paid.
int GrantPaidOrders(GameServer& server, const std::string& uid);
void RegisterFriendHandlers(HandlerRegistry& registry);
void RegisterHeroHandlers(HandlerRegistry& registry);
void RegisterTalentPageHandlers(HandlerRegistry& registry);
void RegisterCardHandlers(HandlerRegistry& registry);
// Whether `cards` may stand on one page: each once, at most "NormalNewCardPackageCardNum" of them,
// no two that one's MutuallyExclusiveCard list keeps apart (ownership is the caller's to check).
bool FitsOnePage(const ServerConfig& config, const std::vector<std::string>& cards);
void RegisterAppearanceHandlers(HandlerRegistry& registry);
void RegisterCardPoolHandlers(HandlerRegistry& registry);
void RegisterShopHandlers(HandlerRegistry& registry);
void RegisterMailSignHandlers(HandlerRegistry& registry);
void RegisterInviteHandlers(HandlerRegistry& registry);
void RegisterPetHandlers(HandlerRegistry& registry);
void RegisterFactorHandlers(HandlerRegistry& registry);
// The astrolabe's completed stages (the login reply's `astrolabeLevel`).
int AstrolabeLevelOf(AccountStore& store, const std::string& uid);
// The invitation view of an account (its own code drawn when it has none yet).
void FillInviteView(GameServer& server, const std::string& uid, net::S2C_InviteRefreshView& view);
void RegisterTaskHandlers(HandlerRegistry& registry);
void RegisterGiftPassHandlers(HandlerRegistry& registry);
void RegisterEventHandlers(HandlerRegistry& registry);
// Logs each exchange row whose ID cannot number its items' claims (such a row is never offered).
void CheckExchangeRows(const ServerConfig& config);
// The exchange activities (TaskConfig rows with CheckType 1) and the share claim of the login.
std::vector<int32_t> ExchangeActivities(const ServerConfig& config);
void FillEventState(GameServer& server, const std::string& uid, net::S2C_Login& reply);
void RegisterAnniversaryHandlers(HandlerRegistry& registry);
void RegisterFireBookHandlers(HandlerRegistry& registry);
// The fire book of an account (the login reply's `fireBookInfo`).
net::S2C_FireBookRefreshView FireBookState(GameServer& server, const std::string& uid);
void RegisterClimbHandlers(HandlerRegistry& registry);
void RegisterTransferHandlers(HandlerRegistry& registry);
void RegisterLobbyStateHandlers(HandlerRegistry& registry);
// Deletes the account and every row kept for it (its friendships and requests included).
void DeleteAccount(AccountStore& store, const std::string& uid);
// Marks the account as transferred from a test server with card exchanges left per tier (the
// transfer's own process calls it; no request does).
void GrantTransferCards(AccountStore& store, const std::string& uid, int orange, int purple);
// The transfer event of an account transferred here: it began on server day `startDay` (Unix
// days by the player clock) and holds `skinPoints` skin exchanges. Its card exchanges stay.
void GrantTransferEvent(AccountStore& store, const std::string& uid, int64_t startDay, int skinPoints);
// The transferred account's card exchanges in its transfer view (nothing for another account).
void FillTransferCards(GameServer& server, const std::string& uid, net::S2C_TransferRewardView& view);
// A counted settlement's run in the climbing tables (the tower and the deep dark) and its abyss
// energy; `players` the match's size as the server made it.
void RecordClimbRun(GameServer& server, const std::string& uid, const std::string& roomId, const net::C2S_Count& m,
                    int players);
// The climbing seasons and the abyss box of the login reply.
void FillClimbState(GameServer& server, const std::string& uid, net::S2C_Login& reply);
// The lobby's weapon text, the prologue flag and the features unlocked but not yet shown, of the
// login reply.
void FillLobbyState(GameServer& server, const std::string& uid, net::S2C_Login& reply);
// Features a hunter rank rise unlocked, listed by the login until the lobby has shown them.
void RecordNewUnlocks(AccountStore& store, const std::string& uid, const std::vector<int32_t>& items);
// The anniversary's sign-in days, cake and the dragon's potions of the login reply.
void FillAnniversaryState(GameServer& server, const std::string& uid, net::S2C_Login& reply);
// The war token and first-recharge state of an account (the view replies and the login's
// records), filled into the login reply by FillPassState.
net::S2C_WartokenView WartokenState(GameServer& server, const std::string& uid);
net::S2C_FirstRechargeInfoData FirstRechargeState(GameServer& server, const std::string& uid);
void FillPassState(GameServer& server, const std::string& uid, net::S2C_Login& reply);
// The state of every refreshable gift-pack slot of the account today.
net::RecordArray<net::S2C_GiftRefreshView> GiftSlotList(GameServer& server, const std::string& uid);
// Adds days to the account's week card (`kind` 0) or month card (1), counting a purchase; false
// for another kind or a count below 1.
bool AddCardDays(GameServer& server, const std::string& uid, int kind, int days);
net::S2C_MonthCardView MonthCardState(GameServer& server, const std::string& uid);
net::S2C_BuyGiftInfo RebateState(GameServer& server, const std::string& uid);
// Adds war-token experience in the current season: the level and experience after it.
std::pair<int, int> AddWartokenExp(GameServer& server, const std::string& uid, int exp);
// Opens the current season's paid track for the account.
void OpenAdvancedPass(GameServer& server, const std::string& uid);
// The pass's real-money products (the advanced pass, the special advances, levels): an order
// of one is taken only while the account's pass may have it (true for any other pack); its
// grant opens the pass or adds the levels, and refuses when the account no longer may.
bool MayOrderPassProduct(GameServer& server, const std::string& uid, int32_t giftPackId, int32_t num);
bool GrantPassProduct(GameServer& server, const std::string& uid, int32_t giftPackId, int32_t num);
// The claims, the worn achievement and the level road of the login reply's task records (after
// the records are listed).
void FillTaskState(GameServer& server, const std::string& uid, net::S2C_Login& reply);
// A daily task's record as the account holds it now (progress and claim of the day); null for a
// task that is not one of the server's daily tasks.
std::shared_ptr<net::S2C_DailyTaskData> DailyTaskRecord(GameServer& server, const std::string& uid, int taskId);
// The account's certificate count, which reaches the level road's rewards.
void SetCertificates(AccountStore& store, const std::string& uid, int64_t certificates);
// Certificates a settlement's count row credits (bounded to what 32 bits carry), and the count
// rows the account has passed.
void AddCertificates(AccountStore& store, const std::string& uid, int64_t certificates);
bool HasPassedCount(AccountStore& store, const std::string& uid, const std::string& row);
void MarkPassedCount(AccountStore& store, const std::string& uid, const std::string& row);
// The sign-in state and doll-machine plays of the login reply.
void FillSignIns(GameServer& server, const std::string& uid, net::S2C_Login& reply);
// The review reward code of the settings as a redeem code (each account claims it once).
void SeedReviewCode(GameServer& server);
// Adds (or replaces) a redeem code: its kind (one claim per account and kind), uses left (-1
// unlimited), expiry (Unix seconds, 0 never), the mail title and the rewards it mails.
bool AddRedeemCode(AccountStore& store, const std::string& code, const std::string& kind, int64_t usesLeft,
                   int64_t expiresAt, const std::string& title, const std::vector<MailItem>& rewards);

// Replaces every absent record and record array of a message (recursively) with an empty one,
// so that a reply that sets only some fields can be encoded.
void FillAbsentRecords(net::BaseProtocol& message);

// Basic checks of registration data shared by login and account binding.
bool PlausibleEmail(const std::string& email);
bool PlausiblePassword(const std::string& password);
bool PlausibleUid(const std::string& uid);

}  // namespace gameserver
