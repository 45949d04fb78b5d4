#pragma once
// What a demo server shows a new player so that its panels have something in them: what a new
// account holds from the start, mails in its mailbox, the announcement of every login reply, loudspeaker lines pushed after
// each login, redeem codes, accounts a new account starts as a friend of and accounts that take
// a friend request at once. The devserver
// fills it (DefaultDemoContent) unless told not to; a server built for tests has none.

#include <cstdint>
#include <string>
#include <vector>

#include "server/devserver/gameserver/AccountStore.h"

namespace gameserver {

struct DemoMail {
  std::string title, content, sender;
  std::vector<MailItem> items;
};

struct DemoRedeemCode {
  std::string code, title;
  std::vector<MailItem> rewards;
};

struct DemoAccount {
  std::string uid, nickname;
};

struct DemoContent {
  // Currencies and materials (type, count) a new account holds from its creation: the lobby's
  // smith and alchemist have a recipe it can make at once.
  std::vector<Amount> startingGrant;
  // Ship decorations a new account owns from its creation, and the ones installed on its ship (of
  // those owned), one per slot of the ship rows: the lobby's ark window shows a dressed ship at once.
  std::vector<std::string> startingShipParts;
  std::vector<std::string> startingShipSlots;
  std::vector<DemoMail> welcomeMails;
  // Index 0 or an empty content: no announcement. A new index shows once to each account.
  int announcementIndex = 0;
  std::string announcement;
  std::vector<std::string> loudspeakerLines;
  std::vector<DemoRedeemCode> redeemCodes;
  // Accounts without credentials (nobody logs in as them); each new account is their friend.
  std::vector<DemoAccount> friends;
  // Accounts without credentials that no account starts as a friend of; each says yes to a
  // friend request at once, as an online player would, so that a lone player can add a friend.
  std::vector<DemoAccount> acceptingAccounts;
};

// The shipped demo's content, in the game's language; each text is a term of the client's content.
DemoContent DefaultDemoContent();

}  // namespace gameserver
