/*
 * Hands each AI path request to the static JobPathFindManager search for its kind, and looks up
 * the area under a position through the node finder singleton. It keeps no state: the answer
 * callback is moved into the search, so this code holds no copy of it once Request returns.
 */
#include "battle/ai/JobPathRequests.h"

#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/JobPathFindManager.h"

namespace battle::ai {

// searchLength is read for Flee alone; the other three kinds pass start, end, mask, sync flag and
// modifier in the same order.
void JobPathRequests::Request(const AiPathRequest& r, IAiWorld::PathAnswer answer) {
    using sim::JobPathFindManager;
    switch (r.kind) {
        case AiPathKind::AB:
            JobPathFindManager::StartPath(r.start, r.end, r.graphMask, r.isSync, std::move(answer), r.modifier);
            break;
        case AiPathKind::ABRandom:
            JobPathFindManager::StartABRandomPath(r.start, r.end, r.graphMask, r.isSync, std::move(answer), r.modifier);
            break;
        case AiPathKind::Random:
            JobPathFindManager::StartRandomPath(r.start, r.end, r.graphMask, r.isSync, std::move(answer), r.modifier);
            break;
        case AiPathKind::Flee:
            JobPathFindManager::FleePath(r.start, r.end, r.searchLength, r.graphMask, r.isSync, std::move(answer), r.modifier);
            break;
    }
}

std::uint32_t JobPathRequests::PosArea(sim::TDVector2 pos) {
    const sim::AstarFindNode* finder = sim::AstarFindNode::Instance();
    return finder ? finder->GetPosArea(pos) : sim::AstarFindNode::NoArea;
}

}  // namespace battle::ai
