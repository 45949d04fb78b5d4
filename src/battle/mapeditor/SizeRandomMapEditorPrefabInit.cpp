/*
 * Creates one randomly picked layout at most once, announces each object through the marker's
 * signals and then removes the marker.
 */
#include "battle/mapeditor/SizeRandomMapEditorPrefabInit.h"

#include "config/tables/PrefabInitConfig.h"
#include "sim/math/TDRandom.h"

namespace battle::mapeditor {

void SizeRandomMapEditorPrefabInit::Create() {
    if (created_) return;
    // Set before anything is created, so a nested call returns at once.
    created_ = true;
    if (!dataList.empty()) {
        const int pick = sim::TDRandom::Range(0, static_cast<int>(dataList.size()), sim::RandomSeedType::Normal);
        for (const Data& entry : dataList[static_cast<std::size_t>(pick)].datas) {
            std::string id = entry.prefabInitId;
            if (const auto r = config::PrefabInitConfig::Current().TryGet(id)) id = PickAlternative(*r, r->ID);
            // The weighted pick may name nothing; that entry is then left out.
            if (id.empty()) continue;
            engine::GameObject* obj = Instantiate(id, entry.center, sim::FP::Zero);
            if (!obj) continue;
            onCreateObj.Emit(*obj);
            if (addCheckDestroyObj.Count() > 0 && ListensDestroy(*obj)) addCheckDestroyObj.Emit(*obj);
        }
    }
    RemoveSelf();
}

}  // namespace battle::mapeditor
