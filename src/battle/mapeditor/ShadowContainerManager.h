#pragma once
// Dark covers over the unexplored areas of a map, and the markers held back under them.
//
// The container's scene data: "ShadowData" holds the path-graph node that is lit from the
// start; each "AreaIdAIObjMap" entry a node index and the markers of that area. Each child is a
// cover named by the node indexes it covers joined by '_' and a final word (12_15_Shadow). An
// inactive child whose last word is "Single" (7_Single) leaves the markers of its node free.
//
// At synced start the held-back markers are made inactive (their zero-delay creation then does
// nothing). After each path-graph update that made ground walkable, every key whose node has
// joined the lit area loses its covers and its markers create their objects in that tick.
// Keys are visited in ascending node order, so every peer creates in the same order.

#include <map>
#include <string>
#include <vector>

#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle::mapeditor {

class ShadowContainerManager : public sim::TandemBehaviour {
public:
    // The container of the running simulation (each peer of a process has its own), or null;
    // a container becomes it at its synced start.
    static ShadowContainerManager* Instance();

    int defaultLightNodeIndex = 0;
    std::map<int, std::vector<engine::Ref<engine::GameObject>>> nodeIndexShadowDic;
    struct HeldBack {
        engine::Ref<engine::GameObject> object;
        engine::Ref<MapEditorPrefabInit> marker;
    };
    std::map<int, std::vector<HeldBack>> nodeIndexAIObjDic;

    void OnSyncedStart() override;
    // Releases every area now joined to the lit area.
    void UpdateShadow();
    // Removes the covers of one node index and releases its markers.
    void AreaDisappear(int key);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace battle::mapeditor
