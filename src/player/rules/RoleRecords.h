#pragma once
// The account's hero, talent and pet records. Each wraps its message record and encodes exactly
// like it, so the same bytes travel in room properties; the wrappers add the config rows and
// the lists that the talent rules and the battle set-up read.

#include <memory>
#include <string>
#include <vector>

#include "config/tables/PetConfig.h"
#include "config/tables/PropertyAdditionConfig.h"
#include "config/tables/TalentConfig.h"
#include "config/tables/TalentPageConfig.h"
#include "net/messages/AllMessages.h"

namespace player {

using TalentRow = std::shared_ptr<const config::TalentConfig::Row>;
using AdditionRowPtr = std::shared_ptr<const config::PropertyAdditionConfig::Row>;

class MyTalentData : public net::S2C_TalentData {
 public:
  // Throws when the talent has no row.
  explicit MyTalentData(const net::S2C_TalentData& data);
  MyTalentData(TalentRow talentRow, int talentLevel);

  TalentRow row;
};
using TalentPtr = std::shared_ptr<MyTalentData>;

class MyTalentPageData {
 public:
  MyTalentPageData() = default;
  explicit MyTalentPageData(const net::TalentPageData& talentPageData);

  std::shared_ptr<net::TalentPageData> ToTalentPageData() const;
  int GetTotalLevel() const;
  int GetLevel(int talentId) const;
  // The next level, capped at the talent's highest level.
  static int GetNextLevel(int curLevel, int talentId);

  std::shared_ptr<const config::TalentPageConfig::Row> row;
  std::vector<TalentPtr> myTalentDataList;
  bool isWear = false;
};
using TalentPagePtr = std::shared_ptr<MyTalentPageData>;

class MyRoleData : public net::S2C_RoleData {
 public:
  MyRoleData() = default;
  explicit MyRoleData(const net::S2C_RoleData* data);
  // Shallow: the copy shares the talent and page objects of the source.
  MyRoleData(const MyRoleData& data);
  MyRoleData& operator=(const MyRoleData&) = delete;

  static std::vector<std::shared_ptr<MyRoleData>> Get(const net::RecordArray<net::S2C_RoleData>& roles);

  // Free talent points.
  int talentAddNum() const;
  void Encode(net::StreamBuffer& sb) override;
  void Decode(net::StreamBuffer& sb) override;

  // Key of the role's property row: the name, followed by the level from level 1 on.
  std::string GetPropertyRowKey() const;
  // Appends the addition rows of every strengthening taken, in order (throws on a missing row).
  void GetStrengthenAdditionList(std::vector<AdditionRowPtr>& additionList) const;
  // Page ids the role offers ("<role>TalentPage" Value3); empty without that setting.
  std::vector<int> GetTalentPage() const;
  int GetTalentPageCanLevelUpNum(int pageIndex) const;
  int GetCanAddPropertyNum() const;

  std::vector<TalentPtr> myTalentDataList;
  std::vector<TalentPagePtr> myTalentPageDataList;
  std::vector<int> myStrengthenIdList;

 private:
  void CopyScalars(const net::S2C_RoleData& data);
  void FillLists(const net::S2C_RoleData& data);
};
using RolePtr = std::shared_ptr<MyRoleData>;

class MyPetData : public net::S2C_PetData {
 public:
  MyPetData() = default;
  // Throws when the pet has no row.
  explicit MyPetData(const net::S2C_PetData& data);
  MyPetData(const MyPetData& data);
  MyPetData& operator=(const MyPetData&) = delete;
  // The placeholder of a pet the player does not own.
  explicit MyPetData(std::shared_ptr<const config::PetConfig::Row> petRow);

  // One record per pet row in table order: the first server record of that pet, or a placeholder.
  static std::vector<std::shared_ptr<MyPetData>> GetPetDataArray(const net::RecordArray<net::S2C_PetData>& pets);

  int GetLevel(const std::string& id) const;
  int GetStarLevel(const std::string& id) const;
  const net::IntArray* GetPetGemArray(const std::string& id) const;
  bool GetIsWear(const std::string& id) const;

  std::shared_ptr<const config::PetConfig::Row> row;
};
using PetPtr = std::shared_ptr<MyPetData>;

}  // namespace player
