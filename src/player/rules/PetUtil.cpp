#include "player/rules/PetUtil.h"

#include "config/tables/PetAdditionConfig.h"

namespace player::PetUtil {

void CollectAdditions(bool isPet, const net::S2C_PetData& petData, std::vector<AdditionRowPtr>& additionRowList) {
  const auto row = config::PetAdditionConfig::Current().Get(petData.petid.value_or("") + std::to_string(petData.petlevel));
  const std::string& id = isPet ? row->PetAddition : row->PropertyAddition;
  if (id.empty()) return;
  const auto addition = config::PropertyAdditionConfig::Current().TryGet(id);
  if (!addition || !addition->TalentCard) return;
  // A pet's addition counts once for each talent card its row lists.
  for (size_t i = 0; i < addition->TalentCard->size(); ++i) additionRowList.push_back(addition);
}

}  // namespace player::PetUtil
