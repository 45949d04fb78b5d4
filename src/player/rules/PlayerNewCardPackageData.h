/*
 * Holds the state of the player's cards and pages, with the owned ids kept both as a map for level
 * lookup and as a sorted list for display. SetProtocol has to fill it before the page getters have
 * anything to return.
 */
#pragma once
// The player's new-style cards (id -> level) and card pages; one page is worn and goes into
// battle.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"

namespace player {

class PlayerNewCardPackageData {
 public:
  static int MaxPageCardNum();

  void SetProtocol(const net::RecordArray<net::NewCardData>& cardDataArray,
                   const net::RecordArray<net::NewCardPageData>& pageDataArray);
  void AddCard(const std::string& newCardPackageConfig);
  void SetCardLevel(const std::string& newCardPackageConfig, int level);
  int GetCardLevel(const std::string& cardId) const;
  std::string GetCardIdWithLevel(const std::string& cardId) const;
  static std::vector<std::string> GetAllCardList();
  net::NewCardPageData& GetPageData(int index);
  int GetCurWearingPage() const;
  void ChangeWearingPage(int index);
  std::vector<std::shared_ptr<net::NewCardPageData>>& GetAllnewCardPageDataList() { return newCardPageDataList; }
  void SortPageCardList(std::vector<std::string>& cardList) const;
  void SortCardList(std::vector<std::string>& cardList, int cardType, int cardRarity, int cardLevel, int state,
                    int compareNum, int IsCollection) const;
  const std::vector<std::string>& allPlayerHaveCardList() const { return allPlayerHaveCardList_; }

  // Holds owned cards only; a missing key means the card is not owned.
  std::map<std::string, int> playerCardDic;
  std::vector<std::shared_ptr<net::NewCardPageData>> newCardPageDataList;

 private:
  // The same ids as the keys of playerCardDic, in SortPageCardList order; a change to one has to
  // be made in the other.
  std::vector<std::string> allPlayerHaveCardList_;
};

}  // namespace player
