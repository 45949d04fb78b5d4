#pragma once
// A marker that picks one of several prepared layouts on the Normal stream and creates every
// object of it. An entry whose id has a PrefabInitConfig row takes the row's weighted
// alternatives; any other id is a template path created as it stands. No facing and no custom
// index are applied; the editor preview stays (the creation step does nothing).

#include <string>
#include <vector>

#include "battle/mapeditor/MapEditorPrefabInit.h"

namespace battle::mapeditor {

class SizeRandomMapEditorPrefabInit : public MapEditorPrefabInit {
public:
    struct Data {
        sim::TDVector2 center;
        sim::TDVector2 size;
        std::string prefabInitId;
        [[nodiscard]] Data Clone() const { return *this; }
    };
    struct DataList {
        std::vector<Data> datas;
    };
    std::vector<DataList> dataList;

    void Create() override;

protected:
    void CreationStep() override {}
};

}  // namespace battle::mapeditor
