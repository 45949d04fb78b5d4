#pragma once
// UserDataManager: the client's copy of the logged-in player's account. The game server owns the
// account; the store is filled from the login reply and kept current by the server's change
// messages, and it announces changes as argument-less events on the event bus
// ("UserDataEventOn..." for balances, settings, card pages and vitality, "RedImageEvent..." for
// red dots); listeners re-read the store.
//
// A login reply is read into a fresh copy of the account and swapped in only when the whole
// reply was read and the server accepted the login: a refusal or a reply that cannot be read
// leaves the account as it was.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/tables/PropertyConfig.h"
#include "platform/room/RoomTypes.h"
#include "sim/math/FP.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "player/rules/PlayerNewCardPackageData.h"
#include "player/rules/RoleRecords.h"
#include "player/rules/StrengthDataManager.h"

namespace player {

enum class UserState : int { offline = 0, online = 1, inRoom = 2, playing = 3, matching = 4 };

// Features the player has unlocked (wire values).
enum class UnlockItem : int {
  WildForest = 0, Achievement, Tower, Emoji, HalloweenForest, Sea, SnowDifficulty, WildForestDifficulty,
  HalloweenForestDifficulty, SeaDifficulty, Match, DollMachine, NormalLongMap, DifficultLongMap, CardBox,
  Strength, DailySign, EveryDayMission, Shop, FactorNpc, SecondTalent, NewHunter, GiftpackElite, GiftPackMagic,
  GiftPackAdvanced, GiftPackMaterial, ForgingWeapon, ForgingPotion, DummyGameMap, PhantomTheaterMap, ShipEffect,
  HuntingTrial, Privilege, EndlessMap, AbyssalModel, Pets, SigilExtract, TrainingRoom, ShortcutApplication,
};
inline constexpr int kUnlockItemCount = 39;

// What the store reads of the achievement and hunter-rank tables and of the channel table.
struct AchievementRowInfo {
  int id = 0;
  int needNum = 0;
  int openTreasureId = 0;
  std::string cardConfig;
};
struct HunterRowInfo {
  int id = 0;
  std::vector<int> unlockItems;
};

// The one object that hears how its real-money purchase goes (a paying panel's purchase flow).
// The store calls it after the purchase ended in the store, so it may start another at once.
class PurchaseOwner {
 public:
  virtual ~PurchaseOwner() = default;
  // The server placed the order: the owner hands it to the channel's payment.
  virtual void OnOrderPlaced(const std::string& orderNumber) = 0;
  // The server confirmed the payment; the store already added the goods and the gift packs.
  virtual void OnPurchaseGranted(const net::S2C_PaymentSuccessful& reply) = 0;
  // The order was refused, or the confirmation was given up after its resends.
  virtual void OnPurchaseEnded() = 0;
};

// Services of other parts of the client. Unset members do nothing (or find nothing).
struct UserDataServices {
  // Achievement rows by id; none for an id the table does not hold (a data error that refuses
  // the login). Unset: achievements are kept but not counted.
  std::function<std::optional<AchievementRowInfo>(int id)> achievementRow;
  // ID of the table's last achievement row (sizes the red-dot list).
  std::function<int()> lastAchievementId;
  // Hunter-rank rows in table order.
  std::function<std::vector<HunterRowInfo>()> hunterRows;
  // Type name of the channel row of an app id; none when there is no such row.
  std::function<std::optional<std::string>(const std::string& appId)> channelTypeName;
  // Resends the uid's queued settlements; true when anything was queued.
  std::function<bool(const std::string& uid)> resendCount;
  // Lobby go-ahead to start its local simulation.
  std::function<void(bool canBegin)> setCanTandemBegin;
  // Analytics beacon.
  std::function<void(int eventId, const std::vector<std::string>& values)> logEvent;
  // Free-entry tickets held for an affixation.
  std::function<int(const std::string& affixation)> freeEnterCount;
  std::function<std::string()> activeSceneName;
  std::function<float()> realtimeSinceStartup;
  // Logged-in account uid (per-player settings, requests).
  std::function<std::string()> localUserId;
  // Room client: logged in; in a room; the room scene's match manager exists.
  std::function<bool()> isConnected;
  std::function<bool()> isInRoom;
  std::function<bool()> hasRoomMatchManager;

  // Friends and invitations: the room client's friend query (false when not sent), leaving the
  // current room for a named one and joining (or creating) a named room.
  std::function<bool()> findFriends;
  std::function<void(const std::string& nextRoom)> leaveRoomFor;
  std::function<void(const std::string& roomName)> joinOrCreateRoom;
  // The lockstep runs a single-player replay.
  std::function<bool()> isSinglePlayerMode;
  // Popups: a warning closable by a click, a question with its confirm label, a toast.
  std::function<void(const std::string& title, const std::string& text)> showWarning;
  std::function<void(const std::string& title, const std::string& text, const std::string& confirmLabel,
                     std::function<void()> onConfirm, std::function<void()> onCancel)>
      showConfirm;
  std::function<void(const std::string& text)> showToast;
  // The hunter level has risen: the guide's level-up tour (unset: none).
  std::function<void(const net::S2C_LevelUpHunter& reply)> showLevelUpGuide;
  // The translation of a term; the term itself when unset.
  std::function<std::string(const std::string& term)> translate;
  // The first text of a base localization row ("VitalityNotEnough").
  std::function<std::string(const std::string& key)> baseLocalizeText;
  // The stored settings as Init applies them: the frame rate a window keeps, the frame-rate
  // counter shown or not, the lighting's resolution level, and the effect caps (effects,
  // hit effects, sounds at once).
  std::function<void(int framesPerSecond)> setTargetFrameRate;
  std::function<void(bool shown)> showFps;
  std::function<void(int level)> applyResolutionLevel;
  std::function<void(const std::array<int, 3>& limits)> applyEffectNumLimits;
  // Whether the player can pay an amount of a money type; toasts when not. Unset: the store's
  // own balances decide, without a toast.
  std::function<bool(int moneyType, int num)> showToastIfEnoughToBuy;
  // Real-money purchases: hands a placed order to the channel SDK's payment; runs a call after
  // a delay in real seconds (the confirmation's resends). Unset: no payment starts, no resend.
  std::function<void(const std::string& orderNumber, int giftPackId, int num)> startPayment;
  std::function<void(double seconds, std::function<void()> call)> runLater;
  // A doll machine prize the server drew while its popup was not shown (the popup keeps its
  // own until it hides); the lobby sets it down beside the machine. The review reward code of the rate-the-app prompt,
  // a setting of the deployment (empty: there is none).
  std::function<void(int type, const std::string& itemId)> dollMachinePrize;
  // What the forge made (item type 1, a weapon; 5, a potion), set down by the lobby as a pick-up
  // at the local player's feet. Unset: the materials are charged and nothing is set down.
  std::function<void(int type, const std::string& itemId)> forgedItem;
  std::string reviewRewardCode;
};

// The account as the login reply and the change messages leave it.
struct UserData {
  std::string Nickname;
  std::string appid_Id;
  bool isTapAppid = false;
  int loginType = 0;
  bool isFinishGuide = false;
  int createAccountTime = 0;
  int registerDeviceType = 0;
  int64_t curLoginTime = 0;
  std::vector<int> version;  // dotted parts, two to four
  int certificateNum = 0;
  int realType = 0;
  int realTime = 0;
  float realEndTime = 0;
  bool isProloguesuccess = false;
  int numOfPeriods = 0;
  int darkNumOfPeriods = 0;
  std::vector<int> TaskIds;
  std::vector<std::string> loginPosterArray;
  std::shared_ptr<net::S2C_AnnouncementData> announcementData;
  int resendCountNum = 1;
  uint8_t isReconnect = 0;
  bool ReconnectLogincomplete = false;

  int diamond = 0;
  int newYearMoney = 0;
  int crystal = 0;
  int starNum = 0;
  int dollMachineCoinNum = 0;
  std::map<int, int> materialDic;
  int monthCardDay = 0;

  std::vector<RolePtr> roleDataArray;
  std::vector<PetPtr> petDataArray;
  std::string weaponSerialize;
  std::vector<std::string> potionlist;
  std::vector<std::string> CurPotion;
  std::string CurOutEffect;
  std::vector<std::string> CurShipEffect;
  std::vector<std::string> OutEffectArray;
  std::vector<std::string> ShipEffectArray;
  std::string playerHead;
  std::string playerHeadFrame;
  std::vector<std::string> playerHeadArray;
  std::vector<std::string> playerHeadFrameArray;

  int hunterLevel = 0;
  // Gift-pack tabs of the recharge panel seen (elite, magic box, advanced): their red dots.
  std::array<bool, 3> OpenGiftPackView{};
  // Random-card potion reward keys waiting per holder index (the first one's reward is shown).
  std::map<int, std::vector<std::string>> DreamBottleDic;
  int astrolabeLevel = 0;
  std::set<int> unlockItemSet;
  std::vector<int> newUnlockItem;
  std::set<int> unopenPlayerLevelItemSet;
  std::map<int, int> processDataDic;
  std::set<std::string> passCountConfigSet;
  int passGameTime = 0;
  std::vector<int> passSpecialGameTypeTime;
  int totalDailyTaskFinishNum = 0;
  int totalRandomCardNum = 0;
  bool isEditorCardPackage = false;

  std::map<int, std::shared_ptr<net::S2C_AchievementData>> achievementDataDic;
  std::vector<std::shared_ptr<net::S2C_AchievementData>> achievementDataArray;
  std::map<int, int> achievementDataFinishDic;
  std::vector<int> achievementDataRedImageList;
  std::optional<AchievementRowInfo> curWearAchievementRow;

  std::vector<std::shared_ptr<net::S2C_DailyTaskData>> dailyTaskDataArray;
  // The daily activeness and the states of its boxes (1 not opened, 2 opened; 0 until the
  // server first told them); a new login does not reset them.
  int activeValue = 0;
  std::vector<int32_t> activeBoxState = std::vector<int32_t>(5, 0);
  int finishDailySign = 0;
  bool isFinishDailySign = false;
  int finishAnniversarySignDay = 0;
  bool isFinishAnniversarySign = false;
  std::shared_ptr<net::S2C_TwentyEightDaysSignRefreshView> twentyEightDaysSignInfo;
  std::vector<std::shared_ptr<net::S2C_MailData>> mailDataList;

  std::vector<std::shared_ptr<net::S2C_GiftPackData>> giftPackArray;
  std::vector<std::shared_ptr<net::S2C_GiftRefreshView>> giftPackRefreshviewArray;
  bool IsFreeGoods = false;
  int64_t nextFreeTime = 0;
  bool FreeSmashEgg = false;
  std::shared_ptr<net::S2C_WartokenView> wartokenData;
  bool isGainWartoken = false;
  std::shared_ptr<net::S2C_TransferRewardView> transferData;
  std::shared_ptr<net::S2C_InviteRefreshView> inviteViewInfo;
  bool isFinishInviteTask = false;
  std::shared_ptr<net::S2C_FireBookRefreshView> fireBookInfo;
  bool isFinishFireBookTask = false;
  std::vector<std::shared_ptr<net::S2C_LimitedInfoData>> limitedInfo;
  std::shared_ptr<net::S2C_AbyssBoxInfoData> abyssBoxInfoData;
  std::shared_ptr<net::S2C_FirstRechargeInfoData> firstRechargeInfo;
  bool isGetFirtRecharge = false;
  std::shared_ptr<net::S2C_MemoirsInfoData> memoirsInfoData;
  int WordBossHp = 0;
  std::shared_ptr<net::S2C_BuyGiftInfo> buyGiftInfo;
  std::shared_ptr<net::S2C_AnniversaryInfoData> anniversaryInfoData;
  int dollMachiinePlayTime = 0;

  std::vector<std::shared_ptr<net::CardPackageData>> packageDataList;
  std::shared_ptr<PlayerNewCardPackageData> newCardPackageData = std::make_shared<PlayerNewCardPackageData>();
  std::array<std::shared_ptr<net::S2C_ShortcutUseData>, 10> shortcutUseDataArrays{};
  int GotoSkyBattleNum = 0;
  int GotoDreamDramaNum = 0;
  int GotoActivitySpecialNum = 0;
  // The seconds left out of the endless run's survival time (those spent in its town): set from
  // the device's stored time when a suspended run is loaded, 0 when it is deleted.
  sim::FP DeepDarkDifferenceTime;
  // An endless run is under way (its survival clock runs); cleared when it is settled.
  bool IsDeepDark = false;
  // Milliseconds the endless run has survived, sent as its game time when it is settled.
  int32_t DeepDarkTime = 0;

  // Friends and invitations.
  float nextRequestFriendListTime = 0;  // real time since start-up of the next allowed query
  std::string GameRoomID;               // the room of the last invitation shown
};

// The battle-pass walk: sets `flag` when a level up to `wartokenLevel` has an unclaimed free
// reward, or an unclaimed paid one when the pass is bought; keeps it when the walk does not run.
void WalkWartoken(int wartokenLevel, int special, const net::IntArray& freeItems, const net::IntArray& paidItems,
                  bool& flag);

// The account's task lists that its client writes into a room it joins: [1, taskId] for every
// daily task not finished yet, [extra count + 1, achievementId, extra values...] for every
// achievement record, each in the records' order.
std::vector<int32_t> DailyTaskRoomList(const UserData& data);
std::vector<int32_t> AchievementRoomList(const UserData& data);

// Fills the achievement look-ups of the services from the loaded AchievementConfig table.
void UseAchievementTable(UserDataServices& services);
// Fills the rank rows and the channel type look-up from the loaded NewHunterConfig and
// ChannelIDConfig tables.
void UseHunterAndChannelTables(UserDataServices& services);

// The invite activity is finished when neither page's slot states hold a claimable reward (1).
// The login and the reward reply both judge it this way.
bool InviteTasksFinished(const net::IntArray& eliteStates, const net::IntArray& tiroStates);

class UserDataManager {
 public:
  // The process-wide store, listening on the process-wide network front-end; while a client's
  // own store is installed (SetCurrent), that one, so that every reader sees the one account.
  static UserDataManager& Instance();
  // Installs the store Instance() answers with; null goes back to the process-wide one.
  static void SetCurrent(UserDataManager* store);

  // Registers one listener per server message on `net`; the strength manager reads its
  // settings, so the config tables must be loaded.
  explicit UserDataManager(net::NetSystemManager& net, UserDataServices services = {});
  ~UserDataManager();
  UserDataManager(const UserDataManager&) = delete;
  UserDataManager& operator=(const UserDataManager&) = delete;

  UserDataServices& services() { return services_; }
  const UserData& data() const { return *data_; }
  // Panels and other subsystems write their fields directly.
  UserData& mutableData() { return *data_; }
  // The lobby is the player's home scene (set once a lobby has been entered or the guide skipped).
  bool isLobbyScene = false;

  // Character index <-> hero name.
  static const std::vector<std::string>& characterIndexConfig();
  static int CharacterNameIndex(const std::string& heroName);  // -1 for an unknown name

  // Currencies: writing raises the currency's event only when the value changes.
  int diamond() const { return data_->diamond; }
  int newYearMoney() const { return data_->newYearMoney; }
  int crystal() const { return data_->crystal; }
  int starNum() const { return data_->starNum; }
  int dollMachineCoinNum() const { return data_->dollMachineCoinNum; }
  void SetDiamond(int v);
  void SetNewYearMoney(int v);
  void SetCrystal(int v);
  void SetStarNum(int v);
  void SetDollMachineCoinNum(int v);
  void SetMoney(const net::MoneyData& money);
  // Sets the allowed play time and its end on the real-time clock.
  void SetRealTime(int seconds);
  // Warns with the real-name play time left today (hours, minutes, seconds).
  void ShowLastGameTime();
  // Holdings by money type code: 0 diamonds, 1 new-year money, 2 stars, 3 doll-machine coins,
  // 4 crystals, any other code a MaterialConfig id. Codes 5 (experience) and 6 (night-watch
  // tokens) are no account holding and throw std::logic_error; a code without a material row
  // logs and reads as none.
  bool IsMoneyEnough(int type, int num) const;
  int GetMoneyNum(int type) const;
  // Subtracts an amount of a money type (no lower bound); an unknown code changes nothing.
  void CostMoneyNum(int type, int num);
  // Grants goods by outside type code. Cosmetics (21 airship parts, 22 birth effects, 24 head
  // icons, 25 head frames) are owned once; 20 adds week or month card days to monthCardDay;
  // material codes from 200000 are one-off items whose count becomes 1; a code without a material
  // row logs and changes nothing.
  void AddOutsideType(int type, const std::string& config, int num);

  // Queries.
  std::shared_ptr<config::PropertyConfig::Row> GetPropertyConfig(int characterIndex, int roleLevel) const;
  std::shared_ptr<config::PropertyConfig::Row> GetPropertyConfig(const std::string& heroName, int roleLevel) const;
  static void GetCharacterIndexAndLevel(const std::string& id, int& characterIndex, int& roleLevel);
  static void GetCharacterNameAndSkinId(const std::string& id, std::optional<std::string>& heroName, int& skinId);
  std::string GetCharacterCurSkin() { return userChooseHero(); }
  std::shared_ptr<config::PropertyConfig::Row> GetCharacterCurPropertyConfig();
  int GetRoleLevel(const std::string& heroName) const;
  MyRoleData* GetRole(const std::string& heroName) const;
  net::S2C_AchievementData& GetAchievementData(int achievementId);
  // Packages in the configured order; owned packages the order does not name follow them.
  void SortPackageList();
  static void SortPackageList(std::vector<std::shared_ptr<net::CardPackageData>>& list);
  UserState state() const;
  void ClearCacheUserData();

  StrengthDataManager& strengthDataManager() { return *strength_; }
  ActiveTimeDataManager& activetimeDataManager() { return activeTime_; }
  std::deque<std::string>& speakerQueue() { return speakerQueue_; }
  // The front-end the store talks through (panels send and listen on it too) and the account's
  // user id as requests name it.
  net::NetSystemManager& net() { return net_; }
  std::string userId() const { return UserId(); }
  std::vector<std::shared_ptr<net::S2C_DailyTaskData>>& dailyTaskArray() { return dailyTaskArray_; }
  // Applies the pending progress reports of record's task to it in arrival order (the newest
  // wins) and takes them off the pending list; the other tasks' reports stay.
  void TakePendingTaskReports(net::S2C_DailyTaskData& record);

  // ---- real-money purchases ----
  // One purchase at a time, from the order to its confirmation: only the replies to the
  // purchase's own requests are applied, each once; a reply nobody waits for changes nothing.
  // Places an order of `num` packs (false while another purchase is open or when offline).
  // With an owner, the owner alone hears how the purchase goes (it pays the placed order
  // itself, instead of startPayment); it must Release the purchase before it goes away.
  bool PlaceOrder(int giftPackId, int num, PurchaseOwner* owner = nullptr);
  [[nodiscard]] const PurchaseOwner* purchaseOwner() const { return purchase_ ? purchase_->owner : nullptr; }
  // The owner goes away (its panel closed): its purchase ends, so that the player can buy again;
  // a payment of it is still confirmed and its goods applied unless a new order comes first. A
  // payment the channel took is granted by the server anyway (at the next login at the latest).
  void ReleasePurchaseOwner(const PurchaseOwner* owner);
  // The open purchase ends, its owner told: the connection was lost, or a new login came (no
  // reply to the requests of the connection before comes).
  void EndOpenPurchase();
  // The owner gives up an order the server has not answered (a lost reply would otherwise hold
  // every later purchase); a late answer is then ignored. False when no such order waits.
  bool WithdrawOrder(const PurchaseOwner* owner);
  // The channel SDK reported the payment of the placed order: asks the server to confirm it
  // (false when no placed order waits for it).
  bool ConfirmPayment();
  // The channel SDK reported a failed or cancelled payment: the purchase ends.
  void AbandonPayment();
  bool purchaseOpen() const { return purchase_ && !purchase_->released; }
  void OnPlaceAnOrderCallBack(const net::S2C_PlaceAnOrder& m);
  void OnPaymentSuccessfulCallBack(const net::S2C_PaymentSuccessful& m);

  // Adds a reward list (three parallel lists): only the positions all three hold, the rest
  // logged as the server's fault.
  void AddRewardLists(const net::IntArray& types, const net::StringArray& configs, const net::IntArray& nums,
                      std::string_view from);

  // ---- mail attachments, the doll machine, redeem codes ----
  // The items of a claim arrive as an S2C_OpenBox after the reply: the store takes such a
  // bundle only for the request that waits for it. The doll machine's prize is in its reply: a
  // first weapon won is saved as the account's weapon; the prize goes to the lobby through
  // the services unless the popup says it is shown.
  bool ClaimMailAttachment(int mailId);
  bool PlayDollMachine(int moneyType);
  void SetDollMachinePopupShown(bool shown) { dollMachinePopupShown_ = shown; }
  [[nodiscard]] bool dollMachinePopupShown() const { return dollMachinePopupShown_; }
  bool RedeemCode(const std::string& code);
  // Sends the review reward code of the settings; false when there is none.
  bool ClaimReviewReward();
  void OnOpenBoxCallBack(const net::S2C_OpenBox& m);

  // ---- daily tasks, activeness boxes, achievement chests, the level road ----
  bool ClaimDailyTask(int taskId);
  bool RequestTaskView();
  // One box request at a time; its reply's contents are granted once.
  bool OpenActiveBox(int boxIndex);
  bool WearAchievement(int achievementId);
  // The chest's contents come as an S2C_OpenBox after the 2001 reply.
  bool OpenAchievementChest(int achievementId);
  bool ClaimPlayerLevelItem(int playerLevelId);
  void OnOpenActiveBoxCallBack(const net::S2C_OpenActiveBox& m);
  void OnOpenTaskViewCallBack(const net::S2C_OpenTaskView& m);

  // ---- the war token and the first recharge ----
  // One claim of each at a time; the gains of its 2001 reply are granted once and its claim
  // states replace the stored ones.
  bool ClaimWartoken(int seasonIndex, int boxIndex, bool special, bool all);
  // `day` from 1 to 3: that day's box.
  bool ClaimFirstRecharge(int day);
  // The benefit tab's slots: a free (or advert) claim, whose goods come as an S2C_OpenBox, and
  // a slot refresh, whose reply replaces every slot's state.
  bool ClaimGiftPackForFree(int giftpackId, int freeType);
  bool RefreshGiftPack(int giftpackIndex);
  // Today's card chest, whose goods come as an S2C_OpenBox.
  bool ClaimMonthCardChest();
  // A rebate box: `type` 0 the first box (`boxId` 0), 1 a rebate pack.
  bool ClaimRebate(int boxId, int type);
  void OnGetRebateRewardCallBack(const net::S2C_GetRebateReward& m);

  // ---- timed events ----
  // One exchange of item `index` of the exchange activity `taskId`: on its 2001 reply the store
  // charges the row's price and grants the item, once.
  bool ExchangeActivityItem(int taskId, int index);
  // The memoir share reward, granted once from its own reply, which also marks it taken in the
  // anniversary record (the panel asks no more).
  bool ClaimMemoirShareReward();
  // Gives up `num` of `type` for the box `boxId` (a row of the replacement tab): charged and
  // granted only when the server's S2C_OpenBox says 2001.
  bool Replace(int type, int num, int boxId);
  // Fire-book task rewards (`index` -1: every ready task) and the next ready box: one of each at
  // a time; the rewards of its 2001 reply are granted once and its lists replace the stored book.
  bool CollectFireBookTask(int index);
  bool OpenFireBookBox();
  void OnActivityExchangeCallBack(const net::S2C_ActivityExchange& m);
  void OnMemoirsShareRewardCallBack(const net::S2C_MemoirsShareReward& m);
  void OnRefreshGiftPackCallBack(const net::S2C_RefreshGiftPack& m);

  // ---- pets and sigils ----
  // The unlock and the extraction replies carry no price the store can tie to another request:
  // the store applies each only to the request of its own that waits for it, oldest first.
  bool UnlockPet(const std::string& petId);
  // `type` and `num` are the price shown (the "ExtralSigil" row's, 0 once the countdown ran
  // out); the server refuses any other, and the store subtracts it on success.
  bool ExtractSigil(int extractType, int type, int num);
  bool AskSigilCountdowns();
  // Carrying, raising, socketing and forging: the replies charge or add materials (or, for
  // carrying, replace the list), so each is applied once, to the oldest request of its kind
  // still waiting; a reply naming another pet than that request's is logged and ignored.
  bool UsePet(const std::string& petId, bool wear);
  bool UpgradePet(const std::string& petId, int type);
  bool EquipPetSigil(const std::string& petId, int sigilId, int index, int type);
  bool ForgePetSigils(const std::vector<int32_t>& sigilIds, const std::vector<int32_t>& nums);
  // The day's abyss box (sent while the energy is 100 or more); its reply replaces the box
  // record and grants the box, once.
  bool OpenAbyssBox();
  // A tower chest (`endless`: the deep-dark tower's) of the level treasure `treasureId`; its
  // reply's box is granted once, for the store's own request.
  bool OpenTowerChest(int treasureId, bool endless);
  // The promotion to the next hunter rank; the server tests the requirements. Its 2001 reply's
  // rank box is granted once, for the store's own request.
  bool AskHunterRise();
  // The extraction countdowns in seconds as the server last reported them.
  struct SigilCountdowns {
    int64_t magic = 0, advanced = 0;
  };
  const SigilCountdowns& sigilCountdowns() const { return sigilCountdowns_; }
  void OnUnlockPetCallBack(const net::S2C_UnlockPet& m);
  void OnCondensedTimeCallBack(const net::S2C_CondensedTime& m);
  void OnExtractSigilCallBack(const net::S2C_ExtractSigil& m);

  // ---- factors: splits, the astrolabe, eggs ----
  // Each reply is applied to the store's own request that waits for it (the astrolabe's box is
  // an S2C_OpenBox, which other requests are answered with too).
  static constexpr int kEggsPerSet = 5;  // the smash-egg view's row
  bool SplitFactor(int factorId, int num);
  // A weapon or potion recipe of `ForgingConfig`; its materials are subtracted when the
  // server's reply for this request says 2001.
  bool Forge(const std::string& forgingItemId, int num);
  // ---- lobby shops ----
  // A purchase of goods slot `index` of a shop at the price the shop's list shows: the price
  // goes with the order and is deducted when the server's 2001 reply for that slot arrives,
  // whether or not a window still shows the shop. False when nothing was sent.
  bool BuyShopGoods(const std::string& shop, int index, std::int64_t curServerTime, int costType, int costNum);
  [[nodiscard]] std::size_t pendingShopBuys() const { return waits_.pendingShopBuys.size(); }
  bool AskAstrolabe();
  bool OpenAstrolabeBox();
  // False for an egg outside the row or one the last egg state shows smashed.
  bool SmashEgg(int eggIndex);
  struct AstrolabeState {
    int level = 0, primed = 0, fragments = 0;
  };
  const AstrolabeState& astrolabe() const { return astrolabe_; }
  // The current egg set as the server last told it: egg index -> factor, and the next price.
  const std::map<int, int>& smashedEggs() const { return smashedEggs_; }
  int eggPrice() const { return eggPrice_; }
  void OnSplitFactorCallBack(const net::S2C_SplitFactor& m);
  void OnAstrolabeDataCallBack(const net::S2C_AstrolabeData& m);
  void OnFactorDataCallBack(const net::S2C_FactorData& m);

  // ---- the anniversary ----
  // Each reply is applied once, to the oldest request of its kind still waiting: the sign-in
  // counts the next day, the cake claim replaces the cake record, a lottery draw (five when
  // `five`) and an exchange of the AnniversaryRewardConfig row `rewardId` subtract their row's
  // price, and a hit of the dragon adds the potion the server drew and takes its energy total.
  bool SignAnniversary();
  bool ClaimAnniversaryCake();
  bool DrawAnniversaryLottery(bool five);
  bool ExchangeAnniversaryReward(int rewardId);
  bool HitAnniversaryDragon();
  void OnAnniversaryCakeCallBack(const net::S2C_AnniversaryCakeInfoData& m);
  void OnAnniversaryLotteryCallBack(const net::S2C_GetAnniversaryLotteryReward& m);
  void OnAnniversaryExchangeCallBack(const net::S2C_AnniversaryExchangeReward& m);
  void OnAnniversaryHitDragonCallBack(const net::S2C_AnniversaryHitDragon& m);

  // ---- friends and invitations ----
  void AddFriend(const std::string& targetNickName);
  void FindFriends();
  // The friend panel asks for the online states: polled at most every 3 seconds while on.
  void SetPollFriendList(bool on) { pollFriendList_ = on; }
  void CreateRoom(const std::string& roomName);
  // Room client callbacks.
  void OnJoinedLobby();
  void OnUpdatedFriendList();
  void OnBeInvited(const room::InviteInfo& info);
  void OnFriendAddCallBack(const net::S2C_FriendAdd& m);
  void OnFriendAddTargetCallBack(const net::S2C_FriendAddTarget& m);
  void OnFriendConfirmTargetCallBack(const net::S2C_FriendConfirmTarget& m);

  // Per frame and after every scene load.
  void Update(float deltaTime);
  void AfterSceneLoaded(const std::string& sceneName);

  // Settings (stored preferences; per player where noted).
  std::string userChooseHero();                    // per player, "BloodMage"
  void SetUserChooseHero(const std::string& hero);
  int joystickType() const;                        // 2
  void SetJoystickType(int v);
  float bgmVolume() const { return bgmVolume_; }   // 1
  void SetBgmVolume(float v);
  float effectSoundVolume() const { return effectSoundVolume_; }  // 1
  void SetEffectSoundVolume(float v);
  int lastSelectBigMap();                          // 0
  void SetLastSelectBigMap(int v);
  bool isShowFPS() const;
  void SetIsShowFPS(bool v);
  int resolutionLevel() const;
  void SetResolutionLevel(int v);
  float statickJoystickOffset() const;
  void SetStatickJoystickOffset(float v);
  float clickBtnOffset() const;
  void SetClickBtnOffset(float v);
  int effectNumLevel() const;                      // 1
  void SetEffectNumLevel(int v);
  int miniMapShowType() const;                     // 1
  void SetMiniMapShowType(int v);
  int PassedRoom() const;
  void SetPassedRoom(int v);
  int PassedBigMap() const;
  void SetPassedBigMap(int v);
  bool isShake() const;                            // true until turned off
  static bool StoredIsShake();                     // the same, without a store (the battle view)
  static inline std::function<void(bool)> onShakeChanged;  // the battle view's camera shake follows it
  void SetIsShake(bool v);
  int IsAppraise() const;                          // per player
  void SetIsAppraise(int v);
  std::string LastAppraiseTime() const;            // "0"
  void SetLastAppraiseTime(const std::string& v);
  // Reads the volumes from the preferences (start-up).
  void Init();
  // Live-object caps per object type for an effect-count level: Effect, UIFlyNum, SelfEffect.
  static std::array<int, 3> EffectNumLimits(int level);

  // Login reply.
  void OnLoginCallBack(const net::S2C_Login& reply);
  // Whether the last login reply the store was to take could not be applied (the store kept
  // the account it had): the login flow must not enter the game on it.
  bool loginFillRefused() const { return loginFillRefused_; }
  // The cards the last summon reply credited added to the collection: the reveal shows them as
  // new although they are owned by the time it reads the collection.
  const std::vector<std::string>& cardsAddedByLastDraw() const { return cardsAddedByLastDraw_; }

  // Change handlers.
  void OnDiamondChangeCallBack(const net::S2C_DiamondChange& m);
  void OnRefreshPlayerData(const net::S2C_RefreshPlayerData& m);
  void OnRefreshShopCallBack(const net::S2C_RefreshShop& m);
  void OnEnterAffixationCallBack(const net::S2C_EnterAffixation& m);
  void OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& m);
  void OnCompleteDailyTaskCallBack(const net::S2C_DailyTaskData& m);
  void OnWearAchievementCallBack(const net::S2C_WearAchievement& m);
  void OnOpenAchievementTreasureCallBack(const net::S2C_OpenAchievementTreasure& m);
  void OnOpenTreasureCallBack(const net::S2C_OpenTreasure& m);
  void OnReceivePlayerLevelItemCallBack(const net::S2C_ReceivePlayerLevelItem& m);
  void OnLevelUpHunterCallBack(const net::S2C_LevelUpHunter& m);
  void OnTowerOpenTreasureCallBack(const net::S2C_TowerOpenTreasure& m);
  void OnDeepDarkOpenTreasureCallBack(const net::S2C_DeepDarOpenTreasure& m);
  void OnChangePlayerHeadCallBack(const net::S2C_ChangePlayerHead& m);
  void OnChangePlayerHeadFrameCallBack(const net::S2C_ChangePlayerHeadFrame& m);
  void OnDailySignCallBack(const net::S2C_DailySign& m);
  void OnAnniversarySignCallBack(const net::S2C_AnniversarySign& m);
  void OnTwentyEightDaysSignCallBack(const net::S2C_TwentyEightDaysSign& m);
  void OnOpenMailTreasureCallBack(const net::S2C_OpenMailTreasure& m);
  void OnMailCallBack(const net::S2C_MailData& m);
  void OnServerSpeakerCallBack(const net::S2C_ServerSpeaker& m);
  void OnUpdateConfigCallBack(const net::S2C_UpdateConfig& m);
  void OnShopBuyCallBack(const net::S2C_ShopBuy& m);
  void OnShopListCallBack(const net::S2C_ShopList& m);
  void OnSmashEggCallBack(const net::S2C_Smashegg& m);
  void OnPlayDollMachineCallBack(const net::S2C_PlayDollMachine& m);
  // "1^$<weapon>^": the weapon pair with an empty first weapon, sent to the server.
  void SaveFirstWeapon(const std::string& weaponId);
  void OnWartokenItemGainCallBack(const net::S2C_WartokenGain& m);
  void OnInviteRefreshViewCallBack(const net::S2C_InviteRefreshView& m);
  void OnInviteGetRewardCallBack(const net::S2C_InviteGetReward& m);
  void OnInviteGetBoxCallBack(const net::S2C_InviteGetBox& m);
  // The transfer event's box and exchange replies carry their own rewards.
  void OnTransferRewardOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& m);
  void OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& m);
  void OnFireBookGetRewardCallBack(const net::S2C_FireBookGetReward& m);
  void OnFireBookGetBoxCallBack(const net::S2C_FireBookGetBox& m);
  void OnFirstRechargeGetRewardCallBack(const net::S2C_FirstRechargeGetReward& m);
  void OnGetAybssBoxCallBack(const net::S2C_GetAbyssBox& m);

  // Looks of the ship window: the effect or decorations in force, and a bought effect (the
  // reply carries no balance: the store charges the price of the effect its request named).
  void OnEquipEffectCallBack(const net::S2C_EquipEffect& m);
  // Card pool draws and their bonus box: the store charges the draw (the single or the ten
  // price by the cards drawn) and credits what the result holds.
  void OnRandomCardPoolCallBack(const net::S2C_RandomCardPool& m);
  void OnRandomCardRewardCallBack(const net::S2C_RandomCardReward& m);
  void BuyBirthAndReliveEffect(const std::string& effectId);
  void OnBirthAndReliveEffectBuyCallBack(const net::S2C_BirthAndReliveEffectBuy& m);
  void OnUseSkinCallBack(const net::S2C_UseSkin& m);
  void OnUnlockSkinCallBack(const net::S2C_UnlockSkin& m);
  // Classic talents and talent experience: the store applies these replies (panels redraw).
  void OnAddTalentCallBack(const net::S2C_AddTalent& m);
  void OnResetTalentCallBack(const net::S2C_ResetTalent& m);
  void OnChangeTalentExperienceCallBack(const net::S2C_ChangeTalentExperience& m);
  // Sends the classic tree's reset for `heroName`; its reply, which names no hero, applies to
  // the oldest reset still waiting (a reply with none waiting changes nothing).
  void ResetTalent(const std::string& heroName);
  // A saved shortcut: a success fills its slot (slots 0 to 9 only).
  void OnShortcutUseDataCallBack(const net::S2C_ShortcutUseData& m);
  void OnAddPropertyPointCallBack(const net::S2C_AddPropertyPoint& m);
  void OnResetPropertyPointCallBack(const net::S2C_ResetPropertyPoint& m);
  void OnResetNewTalentCallBack(const net::S2C_ResetNewTalent& m);
  void OnLevelUpNewTalentCallBack(const net::S2C_LevelUpNewTalent& m);
  void OnLearnNewTalentCallBack(const net::S2C_LearnNewTalent& m);
  void OnWearTalentPageCallBack(const net::S2C_WearTalenPage& m);
  void OnLevelUpCardPackageCallBack(const net::S2C_LevelUpCardPackage& m);
  void OnLevelCardCallBack(const net::S2C_LevelCard& m);
  void OnChangeNewCardPage(const net::S2C_ChangeNewCardPage& m);
  void OnWearCardPageCallBack(const net::S2C_WearCardPage& m);
  void OnChangeCardPageNameCallBack(const net::S2C_ChangeCardPageName& m);
  void OnRefreshVitalityCallBack(const net::S2C_RefreshVitality& m);
  void OnUseVitalityCallBack(const net::S2C_UseVitality& m);
  void OnUseMaterialCallBack(const net::S2C_UseMaterial& m);
  void OnForgingCallBack(const net::S2C_Forging& m);
  void OnUpgradePetCallBack(const net::S2C_UpgradePet& m);
  void OnForgePetSigilCallBack(const net::S2C_ForgePetSigil& m);
  void OnEquipPetSigilCallBack(const net::S2C_EquipPetSigil& m);
  void OnUsePetCallBack(const net::S2C_UsePet& m);

 private:
  template <class M>
  void Listen(void (UserDataManager::*method)(const M&));
  void RegisterListeners();
  void UnregisterListeners();
  void SetCurrency(int UserData::*field, int v, std::string_view eventName);
  void CreditDraw(const net::StringArray& cards, const net::RecordArray<net::MaterialData>& materials,
                  const net::RecordArray<net::MaterialData>& essence);
  // Reads the whole reply into `next`; throws on data it cannot read.
  void FillFromLogin(const net::S2C_Login& reply, UserData& next);
  void RaiseLoginEvents(const net::S2C_Login& reply, const UserData& before);
  std::string UserId() const;
  std::string SceneName() const;

  net::NetSystemManager& net_;
  UserDataServices services_;
  std::unique_ptr<UserData> data_ = std::make_unique<UserData>();
  std::unique_ptr<StrengthDataManager> strength_;
  ActiveTimeDataManager activeTime_;
  std::deque<std::string> speakerQueue_;
  bool loginFillRefused_ = false;
  std::vector<std::string> cardsAddedByLastDraw_;
  std::vector<std::shared_ptr<net::S2C_DailyTaskData>> dailyTaskArray_;
  std::vector<std::function<void()>> removals_;
  uint64_t sceneHandle_ = 0;

  std::string Translate(const std::string& term) const;
  bool EnoughToBuy(int moneyType, int num);
  void AcceptInvitation(const room::InviteInfo& info);

  // The open purchase: placing its order, paying it with the channel, or confirming it.
  struct Purchase {
    enum class Stage { Placing, Paying, Confirming } stage = Stage::Placing;
    int giftPackId = 0;
    int num = 0;
    std::string orderNumber;
    int resends = 0;
    PurchaseOwner* owner = nullptr;
    bool released = false;  // its owner went: it holds no later order
  };
  // Ends the open purchase and tells its owner, if any.
  void EndPurchase();
  std::optional<Purchase> purchase_;
  // The request whose items come in the next S2C_OpenBox: sent, then answered with 2001.
  struct BoxWait {
    enum class Kind { MailClaim, AchievementChest, FreeGiftPack, CardChest, Replacement, Astrolabe } kind =
        Kind::MailClaim;
    int mailId = 0;  // the mail, or the achievement of a chest
    bool answered = false;
    int type = 0, num = 0;  // a replacement's material and amount
  };
  struct GiftRefreshPrice {
    int type = 0, num = 0;
  };
  struct ExchangeWait {
    int taskId = 0, index = 0;
  };
  // An anniversary request sent: the draws of a lottery, the reward row of an exchange.
  struct AnniversaryWait {
    enum class Kind { Sign, Cake, Lottery, Exchange, Dragon } kind = Kind::Sign;
    int value = 0;
  };
  struct ShopOrder {
    std::string shop;
    int index = 0, costType = 0, costNum = 0;
  };
  // What the store's own requests wait for, each until its reply comes. Every wait the store keeps
  // is a member here, so that forgetting them (ForgetRequestsWaiting) forgets them all.
  struct RequestWaits {
    std::optional<BoxWait> boxWait;
    std::optional<int> activeBoxWait;  // the activeness box asked for
    bool wartokenWait = false;
    bool giftRefreshWait = false;
    GiftRefreshPrice giftRefreshPrice;  // what the refresh waited for costs
    bool rebateWait = false;
    bool memoirWait = false;
    bool fireBookTaskWait = false;
    bool fireBookBoxWait = false;
    std::optional<ExchangeWait> exchangeWait;
    std::optional<int> firstRechargeWait;  // the box asked for
    std::deque<AnniversaryWait> anniversaryWaits;  // oldest first
    std::deque<std::string> pendingTalentResets;  // heroes of the resets sent, oldest first
    std::deque<std::string> pendingEffectBuys;    // effects of the purchases sent, oldest first
    std::deque<std::string> pendingPetUnlocks;    // pets of the unlocks sent, oldest first
    std::deque<std::pair<int, int>> pendingExtractions;  // prices of the extractions sent
    int pendingCountdownAsks = 0;
    std::deque<std::string> pendingPetUses;      // pets of the carry requests sent
    std::deque<std::string> pendingPetUpgrades;  // pets of the level and star requests sent
    std::deque<std::string> pendingSigilEquips;  // pets of the socket requests sent
    int pendingSigilForges = 0;
    int pendingAbyssBoxes = 0;
    int pendingTowerChests = 0;
    int pendingDeepDarkChests = 0;
    int pendingHunterRises = 0;
    std::deque<std::string> pendingForgings;  // recipes of the forging requests sent
    std::deque<ShopOrder> pendingShopBuys;    // shop purchases sent, oldest first
    std::deque<std::pair<int, int>> pendingSplits;   // factor and count of the splits sent
    int pendingAstrolabeAsks = 0;
    std::deque<std::pair<int, int>> pendingSmashes;  // egg and price of the smashes sent
  };
  RequestWaits waits_;
  bool dollMachinePopupShown_ = false;
  template <class M>
  bool SendAnniversary(M& m, AnniversaryWait wait);
  std::optional<AnniversaryWait> TakeAnniversaryWait(AnniversaryWait::Kind kind);
  void SendPaymentConfirmation();
  // Pops the oldest pet request of `waits`; true when the reply is a 2001 for that pet.
  static bool TakePetWait(std::deque<std::string>& waits, int rtCode, const std::string& petId, const char* reply);
  // Requests of a connection that is gone get no reply: every wait ends (a new login, a cleared
  // account), so a later reply nobody asked for is not taken for theirs and a lost request blocks
  // no new one.
  void ForgetRequestsWaiting();

  bool pollFriendList_ = false;
  SigilCountdowns sigilCountdowns_;
  AstrolabeState astrolabe_;
  std::map<int, int> smashedEggs_;
  int eggPrice_ = 0;
  std::string userChooseHero_;
  float bgmVolume_ = 1;
  float effectSoundVolume_ = 1;
  int lastSelectBigMap_ = -1;
  bool cameraShake_ = true;

 public:
  // Camera shake as switched when the store was created (until a write changes it).
  bool cameraShakeOn() const { return cameraShake_; }
};

}  // namespace player
