// Requests the game server answers on one core: a mix of the shop, payment, mail and sign-in
// requests over 100 accounts (shop list, buy, refresh, order, confirmation of an unknown order,
// mail claim and read, daily and 28-day sign-in, doll machine, redeem code, daily task claim,
// activeness view and box, achievement wear and chest, level-road reward, war-token view and
// claim-all, first-recharge view and claim, gift-pack slot free claim and refresh, card view and
// chest, rebate box, activity exchange view and exchange, memoir share, replacement; the
// anniversary sign-in, five draws, cake, reward exchange and view, and a hit of the dragon), each
// answered from
// the account's database rows in one transaction. Counters:
//   requests_per_s, p50_us, p99_us      the mix
//   peer_requests_per_s, peer_p99_us    the same server answering C2S_TimeCheck, which reads
//                                       and writes no row: the floor of decode, transaction
//                                       and encode that every request pays
// The database is a WAL file in a temp folder, as the devserver keeps it.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"

namespace {

constexpr int kAccounts = 100;

// mkdtemp replaces the X's inside `pattern` itself, so the returned path is the folder it really
// created.
std::filesystem::path TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "handler_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// A game server over its own temp folder, seeded with what the mix asks for. The order matters:
// the config files are written first, then the server is constructed with that folder, then the
// accounts get their mail, task progress, certificates and card days. The ids in these rows and
// settings recur in Mix, so a change to one side needs the same change on the other.
struct Server {
  Server() : folder(TempFolder()) {
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before the server is constructed.
    std::ofstream(folder / "OutsideShopConfig.txt") << "BenchShop$1;2;3$0$1000000$0$1$BenchShop_Name$0$0$$\n";
    std::ofstream(folder / "OutsideShopItemConfig.txt")
        << "1$0$1;1$0;0$1;1$7;0$Fire_Card1;$1;5\n2$0$1$4$0$0$$10\n3$0$1$0$0$9001$$2\n";
    std::ofstream(folder / "DailySignConfig.txt") << "1$1001\n";
    std::ofstream(folder / "NewTreasureConfig.txt") << "1001$1$1$$$0$$50$\n";
    std::ofstream(folder / "TwentyEightDaysSignConfig.txt") << "1$0$$10\n2$4$$10\n";
    std::ofstream(folder / "DollMachineConfig.txt") << "LobbyDollMachineFirst$1$Pistol$1000\nLobbyDollMachine$1;1$Shotgun;$500;500\n";
    std::ofstream(folder / "BaseSettingConfig.txt") << "DollMachineCoinCost$0$0$10$$$$\nDollMachineDiamondCost$0$0$20$$$$\n"
                                                   << "ExchangePanelA$0$0$1001$$0$5$\n"
                                                   << "AnniversaryMap$0$0$0$$0;1$$\nAnniversaryLotteryNum$0$0$0$$0;1$$\n"
                                                   << "AnniversaryCrystalExchange$0$0$0$$1;0;1001$$\n";
    std::ofstream(folder / "AnniversarySignConfig.txt") << "1$1001\n";
    std::ofstream(folder / "AnniversaryRewardConfig.txt") << "1$0$0$$1$100$0$1\n2$0$4$$1$100$0$1\n";
    std::ofstream(folder / "AnniversaryPoolConfig.txt") << "1$1$1;2$50;50$1000000;1000000$10$5\n";
    std::ofstream(folder / "ForgingConfig.txt") << "Bottle_Heal$0$$10$200$0$n\n";
    std::ofstream(folder / "DailyTaskConfig.txt") << "20001$5$0$10$Daily_20001$20$1$1\n";
    std::ofstream(folder / "AchievementConfig.txt") << "10003$1$0$$n$t$i$Card_1$1001\n";
    std::ofstream(folder / "TaskConfig.txt") << "1$0$20;40$1001;1001$0$$$$$$$$$$$$$$$Activeness_Name\n"
                                            << "47$1$$$0$0;2$;$1;50$0;0$$1;1$0$100;100$Rule$$$$$$Name\n";
    std::ofstream(folder / "PlayerLevelConfig.txt") << "10$s$0$Diamond_100$0$n$i\n";
    std::ofstream(folder / "OpenTreasureItemConfig.txt") << "Diamond_100$2$0$$100\n";
    std::ofstream(folder / "SeasonWarTokenConfig.txt") << "1$1$1$0$$100$0$4$$20$0\n2$2$1$4$$5$0$4$$30$0\n";
    std::ofstream(folder / "GiftPackRefreshConfig.txt") << "1$0;0;2$0;0;0$1000000;1000001\n";
    std::ofstream(folder / "GiftpackConfig.txt") << "1000000$0$$60$99$1$1$1$0$$$0$$$$$$n\n1000001$0$$6$99$1$1$1$0$$$0$$$$$$n\n"
                                                << "1000013$0$$10$99$1$1$1$0$$$0$$$$$$n\n";
    gameserver::GameServerSettings s;
    // The same ids are given progress in the account loop below and are claimed in Mix.
    s.dailyTaskIds = {20001};
    s.achievementIds = {10003};
    s.databasePath = (folder / "accounts.db").string();
    s.configDirectory = folder.string();
    // One run places 1,000 orders (100 accounts, one order a round, ten rounds) within a short
    // time. The raised limits keep the order handler from being measured on its rate-limit
    // refusals.
    s.maxNewOrdersPerConnectionPerMinute = 1u << 30;
    s.maxNewOrdersPerAddressPerMinute = 1u << 30;
    game = std::make_unique<gameserver::GameServer>(s);
    for (int i = 0; i < kAccounts; ++i) {
      gameserver::Account a;
      a.uid = "bench" + std::to_string(i);
      a.createdAt = 1;
      // Set once per account and drawn on by all rounds; nothing in the benchmark resets it
      // between them.
      a.diamond = 2000000000;
      game->store().Create(a, {{0, 0}});
      // Mix looks this mail up to learn its id, so every account needs at least one.
      game->SendMail(a.uid, "Gift", "bench", "system", 30, {{0, "", 5}});
      game->store().AddTaskProgress(a.uid, 0, 20001, 5, "", gameserver::PlayerDay());
      game->store().AddTaskProgress(a.uid, 1, 10003, 1, "", gameserver::PlayerDay());
      gameserver::SetCertificates(game->store(), a.uid, 10);
      gameserver::AddCardDays(*game, a.uid, 1, 30);
      // The position in this list identifies the account later: the benchmark pairs uids[a] with
      // the a-th set of frames.
      uids.push_back(a.uid);
    }
  }
  ~Server() {
    // Members are destroyed only after this body has run, so without the explicit reset the server
    // would still hold its database open while the folder is removed.
    game.reset();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  std::unique_ptr<gameserver::GameServer> game;
  std::vector<std::string> uids;
};

using Frame = std::vector<uint8_t>;

// Takes the message by value because FillAbsentRecords changes it; the caller's object stays as it
// was written.
template <class M>
Frame FrameOf(M m) {
  gameserver::FillAbsentRecords(m);
  return net::NetSystemManager::GetProtocolBytes(m);
}

// The mix for one account: its list first, so that buys and refreshes rest on it.
std::vector<Frame> Mix(gameserver::GameServer& game, const std::string& uid) {
  // This request is really sent while the mix is being built, not just encoded, because the buys
  // and the refresh must carry the time the server put in its answer. Each account has therefore
  // been served one list before any timing starts.
  net::C2S_ShopList list;
  list.uid = uid;
  list.outsideShopConfig = std::string("BenchShop");
  const Frame listFrame = FrameOf(list);
  const auto replies = game.HandleMessage(uid, listFrame, "");
  // The first reply has to be the shop list: at(0) throws when there is none, and the reference
  // cast throws when it is another message.
  const auto reply = net::NetSystemManager::Instance().GetProtocol(replies.at(0));
  // Frames are encoded once and replayed, so the buys and the refresh carry this same time in all
  // ten rounds.
  const int64_t listed = dynamic_cast<net::S2C_ShopList&>(*reply).curServerTime;
  std::vector<Frame> out{listFrame};
  for (int index = 0; index < 3; ++index) {
    net::C2S_ShopBuy buy;
    buy.uid = uid;
    buy.outsideShopConfig = std::string("BenchShop");
    buy.index = index;
    buy.curServerTime = listed;
    out.push_back(FrameOf(buy));
  }
  net::C2S_RefreshShop refresh;
  refresh.uid = uid;
  refresh.outsideShopConfig = std::string("BenchShop");
  refresh.curServerTime = listed;
  out.push_back(FrameOf(refresh));
  net::C2S_PlaceAnOrder order;
  order.uid = uid;
  // Has its row in the GiftpackConfig.txt that Server writes.
  order.gifpackID = 1000013;
  order.gifpackNum = 1;
  out.push_back(FrameOf(order));
  net::C2S_PaymentSuccessful paid;
  paid.uid = uid;
  paid.orderNumber = std::string("DEV-unknown");
  out.push_back(FrameOf(paid));
  // Throws when the account has no mail, which is why Server sends one to each. The claim comes
  // before the read, and both name this same mail.
  const auto mailId = static_cast<int32_t>(game.store().Mails(uid, 1).at(0).id);
  net::C2S_OpenMailTreasure claim;
  claim.uid = uid;
  claim.mailId = mailId;
  out.push_back(FrameOf(claim));
  net::C2S_ReadMail read;
  read.uid = uid;
  read.mailId = mailId;
  out.push_back(FrameOf(read));
  net::C2S_DailySign daily;
  daily.uid = uid;
  out.push_back(FrameOf(daily));
  net::C2S_TwentyEightDaysSignRefreshView view;
  view.uid = uid;
  out.push_back(FrameOf(view));
  net::C2S_TwentyEightDaysSign sign;
  sign.uid = uid;
  sign.signType = 0;
  out.push_back(FrameOf(sign));
  net::C2S_PlayDollMachine doll;
  doll.uid = uid;
  doll.useMoneyType = 0;
  out.push_back(FrameOf(doll));
  net::C2S_Exchange code;
  code.uid = uid;
  code.ExchangeCode = std::string("NOSUCHCODE");
  out.push_back(FrameOf(code));
  net::C2S_ReceiveDailyTask task;
  task.uid = uid;
  // Server lists this id in dailyTaskIds and records progress of 5 on it for each account.
  task.taskId = 20001;
  out.push_back(FrameOf(task));
  net::C2S_OpenTaskView taskView;
  taskView.uid = uid;
  taskView.taskType = 1;
  out.push_back(FrameOf(taskView));
  net::C2S_OpenActiveBox box;
  box.uid = uid;
  box.boxIndex = 0;
  box.taskType = 1;
  out.push_back(FrameOf(box));
  net::C2S_WearAchievement wear;
  wear.uid = uid;
  // Also listed in the settings and given progress by Server; the chest request below names the
  // same achievement.
  wear.achievementId = 10003;
  out.push_back(FrameOf(wear));
  net::C2S_OpenAchievementTreasure chest;
  chest.uid = uid;
  chest.achievementId = 10003;
  out.push_back(FrameOf(chest));
  net::C2S_ReceivePlayerLevelItem level;
  level.uid = uid;
  // Matches the one row of PlayerLevelConfig.txt.
  level.playerLevelId = 10;
  out.push_back(FrameOf(level));
  net::C2S_WartokenView pass;
  pass.uid = uid;
  out.push_back(FrameOf(pass));
  net::C2S_WartokenGain gain;
  gain.uid = uid;
  gain.seasonIndex = 1;
  gain.gainAll = 1;
  out.push_back(FrameOf(gain));
  net::C2S_FirstRechargeInfoData recharge;
  recharge.uid = uid;
  out.push_back(FrameOf(recharge));
  net::C2S_FirstRechargeGetReward rechargeBox;
  rechargeBox.uid = uid;
  rechargeBox.boxId = 210000;
  out.push_back(FrameOf(rechargeBox));
  net::C2S_GetGiftPackForFree free;
  free.uid = uid;
  // One of the two packs named in GiftPackRefreshConfig.txt, with its own row in
  // GiftpackConfig.txt.
  free.giftpackID = 1000000;
  free.freeType = 0;
  out.push_back(FrameOf(free));
  net::C2S_RefreshGiftPack slot;
  slot.uid = uid;
  slot.giftpackIndex = 1;
  out.push_back(FrameOf(slot));
  net::C2S_MonthCardView cardView;
  cardView.uid = uid;
  out.push_back(FrameOf(cardView));
  net::C2S_MonthCardGain cardChest;
  cardChest.uid = uid;
  out.push_back(FrameOf(cardChest));
  net::C2S_GetRebateReward rebate;
  rebate.uid = uid;
  rebate.boxId = 0;
  rebate.type = 0;
  out.push_back(FrameOf(rebate));
  net::C2S_OpenExchangeView exchangeView;
  exchangeView.uid = uid;
  // The second row of TaskConfig.txt; the exchange that follows names the same task.
  exchangeView.taskId = 47;
  out.push_back(FrameOf(exchangeView));
  net::C2S_ActivityExchange exchange;
  exchange.uid = uid;
  exchange.taskId = 47;
  exchange.exchangeIndex = 1;
  exchange.exchangeNum = 1;
  out.push_back(FrameOf(exchange));
  net::C2S_MemoirsShareReward share;
  share.uid = uid;
  out.push_back(FrameOf(share));
  net::C2S_Replacement replace;
  replace.uid = uid;
  replace.type = 0;
  replace.num = 5;
  replace.config = std::string();
  // The box defined in NewTreasureConfig.txt, which several of the other config rows name as well.
  replace.boxID = 1001;
  out.push_back(FrameOf(replace));
  net::C2S_AnniversarySign anniversarySign;
  anniversarySign.uid = uid;
  out.push_back(FrameOf(anniversarySign));
  net::C2S_GetAnniversaryLotteryReward draw;
  draw.uid = uid;
  draw.type = 1;
  out.push_back(FrameOf(draw));
  net::C2S_AnniversaryCakeInfoData cake;
  cake.uid = uid;
  out.push_back(FrameOf(cake));
  net::C2S_AnniversaryExchangeReward rewardExchange;
  rewardExchange.uid = uid;
  rewardExchange.index = 2;
  out.push_back(FrameOf(rewardExchange));
  net::C2S_OpenAnniversaryRewardView rewardView;
  rewardView.uid = uid;
  out.push_back(FrameOf(rewardView));
  net::C2S_AnniversaryHitDragon dragon;
  dragon.uid = uid;
  out.push_back(FrameOf(dragon));
  // 39 frames for every account, whatever its state. The benchmark relies on this equal count when
  // it interleaves the accounts.
  return out;
}

struct Figures {
  double perSecond = 0, p50us = 0, p99us = 0;
};

// Sends the requests in the given order on the calling thread, each one after the previous answer,
// and repeats the whole list `rounds` times. State carries over: a later round meets what the
// earlier ones left in the database. There must be at least one request and one round, because the
// percentiles index from size - 1.
Figures Run(gameserver::GameServer& game, const std::vector<std::pair<std::string, Frame>>& requests, int rounds) {
  std::vector<double> latencies;
  // Reserved up front so that no reallocation falls inside the measured time.
  latencies.reserve(requests.size() * static_cast<size_t>(rounds));
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (const auto& [uid, frame] : requests) {
      const auto t0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(game.HandleMessage(uid, frame, ""));
      latencies.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  // Wall time over the whole loop, including the clock reads and the storing of latencies, so the
  // rate comes out slightly lower than the latencies alone would give. Sorting is left out.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::sort(latencies.begin(), latencies.end());
  // Picks an existing sample, rounding the index down. With 39,000 samples, q = 0.99 gives 0.99 *
  // 38,999 = 38,609.01, so index 38,609.
  auto at = [&](double q) { return latencies[static_cast<size_t>(q * static_cast<double>(latencies.size() - 1))]; };
  return {static_cast<double>(latencies.size()) / seconds, at(0.5), at(0.99)};
}

// Setup, seeding and the building of frames all happen before the state loop, so the framework's
// time covers only the two runs.
void BM_ShopPaymentMailSignMix(benchmark::State& state) {
  Server server;
  std::vector<std::pair<std::string, Frame>> mix, peer;
  std::vector<std::vector<Frame>> perAccount;
  for (const std::string& uid : server.uids) perAccount.push_back(Mix(*server.game, uid));
  // Interleaved: request k of every account, then request k + 1.
  for (size_t k = 0; k < perAccount[0].size(); ++k) {
    // perAccount was filled in the order of uids, so index `a` means the same account in both.
    // Neighbouring requests thus come from different accounts, and each account still sees its own
    // frames in Mix's order.
    for (size_t a = 0; a < perAccount.size(); ++a) mix.emplace_back(server.uids[a], perAccount[a][k]);
  }
  for (const std::string& uid : server.uids) {
    net::C2S_TimeCheck ping;
    ping.cTime = 1;
    peer.emplace_back(uid, FrameOf(ping));
  }
  Figures ours, floor;
  for (auto _ : state) {
    ours = Run(*server.game, mix, 10);
    // Scaled so that both runs send equally many requests: the mix is 10 rounds of 39 * 100 =
    // 39,000, and the peer is 390 rounds of 100, also 39,000.
    floor = Run(*server.game, peer, 10 * static_cast<int>(perAccount[0].size()));
  }
  state.counters["requests_per_s"] = ours.perSecond;
  state.counters["p50_us"] = ours.p50us;
  state.counters["p99_us"] = ours.p99us;
  state.counters["peer_requests_per_s"] = floor.perSecond;
  state.counters["peer_p99_us"] = floor.p99us;
}
// The mix spends and claims, so a second iteration would start from changed accounts, and only the
// last iteration's figures would be kept.
BENCHMARK(BM_ShopPaymentMailSignMix)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
