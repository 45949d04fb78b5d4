#pragma once
// Initialisers of generic templates: the component on a base template that dresses every
// object made from it with the object-template row it was asked for (PrefabInitConfig).
// GameResourceManager calls InitLoadObj(id) once on the template when the id's pool is
// prepared, and Init(id, false) on every object made or taken from the pool for that id.
//
// The camp step goes through PrefabInitServices, which the camp rules fill; data keys go to
// the object's IKeyValueData component (the scene-data component implements it).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/tables/PrefabInitConfig.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"

namespace resources {

// Key-value data of a scene object, read by other components.
class IKeyValueData {
public:
    virtual ~IKeyValueData() = default;
    virtual void SetValue(const std::string& key, const std::string& value) = 0;
};

struct PrefabInitServices {
    // The camp layer of a row's value14 (not 0). Default: the camp table without game modes.
    static inline std::function<int(int value14)> GetLayerByPrefabInitValue14;
    // Puts the object into that camp. Default: the object's own layer.
    static inline std::function<void(engine::GameObject&, int layer, bool isInitObjPool)> SetSelfCamp;
};

// The camp table: 1 -> 10, 2 -> 8, 3 -> 14, 4 -> 16, 5 -> 15, 6 -> 11, any other non-zero -> 10.
int DefaultCampLayer(int value14);

class PrefabInit : public engine::Behaviour {
public:
    std::shared_ptr<config::PrefabInitConfig::Row> row;
    int baseLayer = -1;

    virtual void Init(const std::string& str, bool isInitObjPool);
    virtual void InitLoadObj(const std::string& str);

protected:
    void Awake() override { RememberLayer(); }
    void RememberLayer();
};

// Plain props: one data key gets the row's Value1.
class NormalPrefabInit : public PrefabInit {
public:
    std::string configKeyName;
    void Init(const std::string& str, bool isInitObjPool) override;
    static void DescribeFields(engine::FieldList<NormalPrefabInit>& f) { f.Add("configKeyName", &NormalPrefabInit::configKeyName); }
};

// Objects that need only their camp.
class MatrixPrefabInit : public PrefabInit {
public:
    bool isFirstTime = true;
};

}  // namespace resources
