#include "server/devserver/gameserver/DemoContent.h"

namespace gameserver {

namespace {
constexpr int kDiamond = 0;
constexpr int kClawCoin = 3;
constexpr int kWeaponDrawing = 201;  // every weapon recipe's drawing
constexpr int kPotionFormula = 202;  // every potion recipe's formula
}  // namespace

DemoContent DefaultDemoContent() {
  DemoContent d;
  // The drawing and the formula are conditions the forge never spends; with the starting
  // diamonds they make the pistol. No stars: a new account's first star chest is the one that
  // tells what stars are for, and its stars pay the healing potion.
  d.startingGrant = {{kWeaponDrawing, 1}, {kPotionFormula, 1}};
  // The maiden ship, installed, and the golden ark's blue torch: the ark tour's install of that
  // torch goes in, while the golden ark's other parts show locked.
  d.startingShipSlots = {"Hull_Starter", "Torch_Orange", "Deck_Starter", "Dummy_Straw", "Tentacle_Starter", "Guardrail_Starter",
                         "Star_Starter"};
  d.startingShipParts = d.startingShipSlots;
  d.startingShipParts.push_back("Torch_Blue");
  // Every text below (mails, announcement, loudspeaker lines, redeem mail titles) is a term of the
  // client's content: the login carries no language, so the client shows it in the player's.
  d.welcomeMails = {
      {"欢迎来到猎人世界", "猎人你好！这是给新猎人的见面礼，请在附件中领取。祝你狩猎顺利！", "系统", {{kDiamond, "", 100}}},
      {"公仔机体验券", "大厅里的公仔机已经开业，附件中的游戏币可以去试试手气。", "巡夜社", {{kClawCoin, "", 20}}},
      {"版本说明", "当前为演示版本：冒险地图、卡牌、天赋和宠物均可体验，部分活动暂未开放。", "系统", {}},
  };
  d.announcementIndex = 1;
  d.announcement =
      "欢迎来到演示服务器！\n1. 新猎人请先完成新手引导。\n2. 兑换码 WELCOME2026 可领取钻石。\n3. 好友列表中已有两位猎人等你组队。";
  d.loudspeakerLines = {"欢迎新猎人加入狩猎！", "大厅公仔机开业啦，快去试试手气！"};
  d.redeemCodes = {
      {"WELCOME2026", "兑换码奖励", {{kDiamond, "", 200}}},
      {"CLAWCOIN", "兑换码奖励", {{kClawCoin, "", 30}}},
  };
  d.friends = {{"demo_xiaoyu", "小雨"}, {"demo_ahu", "阿虎"}};
  d.acceptingAccounts = {{"demo_lanlan", "兰兰"}};
  return d;
}

}  // namespace gameserver
