/*
 * Puts an object into the camp layer its template row asks for; a row whose value14 is 0 sends it
 * to the layer it had at first. NormalPrefabInit runs that step, then hands one value of the row
 * to the object's key-value data.
 */
#include "startup/resources/PrefabInit.h"

#include "platform/engine/GameObject.h"

namespace resources {

int DefaultCampLayer(int value14) {
    switch (value14) {
        case 4: return 16;
        case 1: return 10;
        case 2: return 8;
        case 3: return 14;
        case 5: return 15;
        case 6: return 11;
        default: return 10;
    }
}

void PrefabInit::RememberLayer() {
    // Taken once only, since a pooled object is dressed again while still on a camp layer. With
    // the default table, an object first on layer 5 goes to 8 for value14 2, and a later row with
    // 0 brings it back to 5.
    if (baseLayer < 0) baseLayer = GetGameObject().Layer();
}

void PrefabInit::Init(const std::string& str, bool isInitObjPool) {
    RememberLayer();
    row = config::PrefabInitConfig::Current().Get(str);
    int layer = baseLayer;
    if (row->value14 != 0) {
        layer = PrefabInitServices::GetLayerByPrefabInitValue14 ? PrefabInitServices::GetLayerByPrefabInitValue14(row->value14)
                                                                : DefaultCampLayer(row->value14);
    }
    if (PrefabInitServices::SetSelfCamp) {
        PrefabInitServices::SetSelfCamp(GetGameObject(), layer, isInitObjPool);
    } else {
        GetGameObject().SetLayer(layer);
    }
}

void PrefabInit::InitLoadObj(const std::string&) { RememberLayer(); }

void NormalPrefabInit::Init(const std::string& str, bool) {
    PrefabInit::Init(str, false);
    if (configKeyName.empty()) return;
    if (auto* data = GetGameObject().GetComponent<IKeyValueData>()) data->SetValue(configKeyName, row->Value1);
}

}  // namespace resources
