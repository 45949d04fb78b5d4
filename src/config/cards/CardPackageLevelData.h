#pragma once
// The level view of one card package: the level rows P, P1, P2, ... gathered into aligned card
// slots and per-level prices.
//
// Slot k is the same card slot at every level. A slot that a later level adds is an empty entry
// (no CardData) in the lists of every level below it, so the package view can draw it as a locked
// card; a later level's list is never padded. The object holds the table's rows, not copies.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/CardConfig.h"
#include "config/tables/CardPackageConfig.h"

namespace config {

class CardPackageLevelData {
 public:
  // One card of a slot: the id split into its base and its trailing decimal digits (the level).
  class CardData {
   public:
    // CardConfig.Get(cardConfig) (its "找不到" error when absent); trailing digits that do not fit
    // an int fail with the digits followed by "Can not Translate To int".
    explicit CardData(std::string_view cardConfig);

    std::string baseCardId;
    int level = 0;
    CardConfig::RowPtr cardRow;
  };

  using Slot = std::optional<CardData>;

  // Builds the levels of the package with that id; CardPackageConfig.Get errors for a missing
  // level-0 row or a special entry that names no row.
  explicit CardPackageLevelData(std::string_view cardPackageConfig);

  // Level 0: the row of the package id; level L: the row of the id followed by L. None when absent.
  CardPackageConfig::RowPtr GetRow(int level) const;
  // True when no level above this one exists.
  bool IsMaxLevel(int level) const;

  std::string cardPackageId;
  CardPackageConfig::RowPtr baseCardPackageRow;
  std::vector<std::vector<Slot>> cardListList;
  std::vector<int> moneyTypeList;
  std::vector<int> moneyNumList;
};

}  // namespace config
