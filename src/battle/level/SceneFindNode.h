#pragma once
// The scene's path grid component as its file gives it ("AstarFindNode"). The demo scenes walk the
// open floor, so only the grid's scene data is read: the minimap picture and the world point of
// its lower-left corner, which the match HUD draws (presentation only, nothing simulated reads
// them).

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "sim/pathfinding/AstarFindNode.h"

namespace level {

class SceneFindNode final : public engine::Behaviour {
public:
    std::string miniMapSprite;
    engine::Vector2 miniMapMin;

    static void DescribeFields(engine::FieldList<SceneFindNode>& f) {
        f.Add("miniMapSprite", &SceneFindNode::miniMapSprite).Add("miniMapMin", &SceneFindNode::miniMapMin);
    }

protected:
    void Awake() override {
        sim::AstarFindNode* grid = sim::AstarFindNode::Instance();
        if (grid == nullptr) return;
        grid->miniMapSprite = miniMapSprite;
        grid->miniMapMinX = miniMapMin.x;
        grid->miniMapMinY = miniMapMin.y;
    }
};

}  // namespace level
