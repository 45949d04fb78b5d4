#include "player/rules/PetUtil.h"

#include "config/tables/PetAdditionConfig.h"

namespace player::PetUtil {

void CollectAdditions(bool isPet, const net::S2C_PetData& petData, std::vector<AdditionRowPtr>& additionRowList) {
  const auto row = config::PetAdditionConfig::Current().Get(petData.petid.value_or("") + std::to_string(petData.petlevel));
  const std::string& id = isPet ? row->PetAddition : row->PropertyAddition;
  if (id.empty()) return;
  if (auto addition = config::PropertyAdditionConfig::Current().TryGet(id)) additionRowList.push_back(std::move(addition));
}

}  // namespace player::PetUtil
