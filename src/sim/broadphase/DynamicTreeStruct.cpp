/*
 * Keeps boxes in a self-balancing binary tree so that an overlap query can skip whole branches.
 * Nodes sit in one growable array and name each other by index; unused ones are chained through
 * ParentOrNext, the field that holds the parent while a node is in use. Proxies are the leaves,
 * stored with a fattened box, and an inner node's box encloses both its children. Adding, removing
 * or moving a proxy relinks nodes around one leaf, then walks up to the root restoring heights and
 * boxes. Create has to run before the first proxy is added.
 */
#include "sim/broadphase/DynamicTreeStruct.h"

#include <algorithm>

#include "sim/physics/Settings.h"

namespace sim {

using namespace pm;

namespace {

FP Perimeter(const AABB& b) { return b.Perimeter(); }

AABB Combined(const AABB& a, const AABB& b) {
    return AABB(VMin(a.LowerBound, b.LowerBound), VMax(a.UpperBound, b.UpperBound));
}

// Widens the box by the extension on every side, so a proxy that moves less than that stays inside
// its stored box and needs no tree update.
AABB Fattened(const AABB& b) {
    const TDVector2 r = V(Settings::AABBExtension(), Settings::AABBExtension());
    return AABB(Sub(b.LowerBound, r), Add(b.UpperBound, r));
}

}  // namespace

// Doubles a walk's stack and returns its new address; the caller must drop the old pointer. On the
// first call the stack is still the caller's own buffer, so its count entries are copied into
// spill. Later calls find it in spill already, where resize keeps the contents.
int* detail::GrowWalkStack(std::vector<int>& spill, int* stack, int count, int& capacity) {
    capacity *= 2;
    if (stack == spill.data()) {
        spill.resize(static_cast<std::size_t>(capacity));
    } else {
        spill.assign(stack, stack + count);
        spill.resize(static_cast<std::size_t>(capacity));
    }
    return spill.data();
}

// Links the nodes from `from` to the end of the array and makes `from` the list head. With from 16
// and capacity 32, 16 leads to 17 and so on until 31, which ends the list. The old head is
// overwritten, so the free list must be empty beforehand.
void DynamicTreeStruct::ChainFreeNodes(int from) {
    for (int i = from; i < _nodeCapacity; ++i) {
        TreeNodeData& n = _nodes[i];
        n.ParentOrNext = i + 1 < _nodeCapacity ? i + 1 : NullNode;
        n.Height = 1;
        n.Child1 = NullNode;
        n.Child2 = NullNode;
        n.UserDataIndex = -1;
        n.colliderType = ColliderType::None;
        n.colliderStructPtr = nullptr;
    }
    _freeList = from;
}

void DynamicTreeStruct::Create() {
    _nodes = BlitableList<TreeNodeData>(InitialCapacity, Allocator::Persistent);
    _nodes.Resize(InitialCapacity, NativeArrayOptions::ClearMemory);
    _elements = _nodes.Elements();
    _nodeCapacity = InitialCapacity;
    _nodeCount = 0;
    _root = NullNode;
    ChainFreeNodes(0);
}

void DynamicTreeStruct::Dispose() {
    _nodes.Dispose();
    _elements = nullptr;
    _freeList = NullNode;
    _nodeCapacity = 0;
    _nodeCount = 0;
    _root = NullNode;
}

int DynamicTreeStruct::AllocateNode() {
    if (_freeList == NullNode) {
        // Every node is in use: double the storage and chain the new half into the free list.
        const int old = _nodeCapacity;
        _nodeCapacity = old * 2;
        _nodes.Resize(_nodeCapacity, NativeArrayOptions::ClearMemory);
        // Growing moved the storage, so the cached pointer is taken again. Node ids are indices
        // and stay valid.
        _elements = _nodes.Elements();
        ChainFreeNodes(old);
    }
    const int id = _freeList;
    TreeNodeData& n = _nodes[id];
    // The next free id must be read before ParentOrNext is reset, because both meanings share that
    // field.
    _freeList = n.ParentOrNext;
    n.ParentOrNext = NullNode;
    n.Child1 = NullNode;
    n.Child2 = NullNode;
    n.Height = 0;
    n.UserDataIndex = -1;
    n.colliderType = ColliderType::None;
    n.colliderStructPtr = nullptr;
    ++_nodeCount;
    return id;
}

// Puts the node at the head of the free list, so the next AllocateNode hands out the same id
// again.
void DynamicTreeStruct::FreeNode(int nodeId) {
    TreeNodeData& n = _nodes[nodeId];
    n.ParentOrNext = _freeList;
    n.Height = -1;
    n.UserDataIndex = -1;
    n.colliderType = ColliderType::None;
    n.colliderStructPtr = nullptr;
    _freeList = nodeId;
    --_nodeCount;
}

// The returned id is the leaf's index; growth, rotations and MoveProxy leave it unchanged until
// RemoveProxy releases it.
int DynamicTreeStruct::AddProxy(const AABB& aabb) {
    const int id = AllocateNode();
    TreeNodeData& n = _nodes[id];
    n.aabb = Fattened(aabb);
    n.Height = 0;
    InsertLeaf(id);
    return id;
}

void DynamicTreeStruct::RemoveProxy(int proxyId) {
    RemoveLeaf(proxyId);
    FreeNode(proxyId);
}

// Returns false, leaving the tree untouched, while the new box still fits in the stored fattened
// one. Otherwise the leaf is taken out, given a new box and inserted again under the same id.
bool DynamicTreeStruct::MoveProxy(int proxyId, const AABB& aabb, const TDVector2& displacement) {
    if (_nodes[proxyId].aabb.Contains(aabb)) return false;
    RemoveLeaf(proxyId);
    AABB b = Fattened(aabb);
    const TDVector2 d = Scale(Int(Settings::AABBMultiplier), displacement);
    // Only the side the proxy is heading for is stretched: with d = (-3, 2) the lower x drops by 3
    // and the upper y rises by 2.
    if (d.x < Zero()) {
        b.LowerBound.x = b.LowerBound.x + d.x;
    } else {
        b.UpperBound.x = b.UpperBound.x + d.x;
    }
    if (d.y < Zero()) {
        b.LowerBound.y = b.LowerBound.y + d.y;
    } else {
        b.UpperBound.y = b.UpperBound.y + d.y;
    }
    _nodes[proxyId].aabb = b;
    InsertLeaf(proxyId);
    return true;
}

void DynamicTreeStruct::InsertLeaf(int leaf) {
    if (_root == NullNode) {
        _root = leaf;
        _nodes[leaf].ParentOrNext = NullNode;
        return;
    }

    // Walk down to the sibling that makes the cheapest new parent.
    const AABB leafBox = _nodes[leaf].aabb;
    int index = _root;
    while (!_nodes[index].IsLeaf()) {
        const TreeNodeData& n = _nodes[index];
        const int child1 = n.Child1;
        const int child2 = n.Child2;
        const FP area = Perimeter(n.aabb);
        const FP combinedArea = Perimeter(Combined(n.aabb, leafBox));
        // A new parent here, and the least that pushing the leaf further down costs above.
        const FP cost = Int(2) * combinedArea;
        const FP inheritance = Int(2) * (combinedArea - area);
        // Going down to a leaf costs the whole joint perimeter, since a new parent is made there;
        // an inner child costs only its growth. With area 10 and combinedArea 12, cost is 24 and
        // inheritance 4. A leaf child with grown 9 then scores 13, and an inner child growing from
        // 8 to 9 scores 5, so the walk enters the inner child.
        auto descendCost = [&](int child) {
            const TreeNodeData& c = _nodes[child];
            const FP grown = Perimeter(Combined(leafBox, c.aabb));
            return c.IsLeaf() ? grown + inheritance : (grown - Perimeter(c.aabb)) + inheritance;
        };
        const FP cost1 = descendCost(child1);
        const FP cost2 = descendCost(child2);
        // Stopping must be strictly cheaper than both children; a tie goes further down, and equal
        // children lead to child2.
        if (cost < cost1 && cost < cost2) break;
        index = cost1 < cost2 ? child1 : child2;
    }
    const int sibling = index;

    const int oldParent = _nodes[sibling].ParentOrNext;
    const int newParent = AllocateNode();  // may move the storage: no references held across
    {
        TreeNodeData& p = _nodes[newParent];
        p.ParentOrNext = oldParent;
        p.aabb = Combined(leafBox, _nodes[sibling].aabb);
        // The new leaf has height 0, so the sibling's height alone decides the parent's.
        p.Height = _nodes[sibling].Height + 1;
        p.Child1 = sibling;
        p.Child2 = leaf;
    }
    ReplaceChild(oldParent, sibling, newParent);
    _nodes[sibling].ParentOrNext = newParent;
    _nodes[leaf].ParentOrNext = newParent;

    // Walk back up fixing heights and boxes.
    index = _nodes[leaf].ParentOrNext;
    while (index != NullNode) {
        // Balance compares the children's heights, which this walk has already corrected, and may
        // put another node in this place. The loop therefore continues from the index it returns.
        index = Balance(index);
        TreeNodeData& n = _nodes[index];
        const TreeNodeData& c1 = _nodes[n.Child1];
        const TreeNodeData& c2 = _nodes[n.Child2];
        n.Height = 1 + std::max(c1.Height, c2.Height);
        n.aabb = Combined(c1.aabb, c2.aabb);
        index = n.ParentOrNext;
    }
}

// A NullNode parent means oldChild was the root. Only the downward link changes here; the callers
// set newChild's ParentOrNext themselves.
void DynamicTreeStruct::ReplaceChild(int parent, int oldChild, int newChild) {
    if (parent == NullNode) {
        _root = newChild;
        return;
    }
    TreeNodeData& p = _nodes[parent];
    if (p.Child1 == oldChild) {
        p.Child1 = newChild;
    } else {
        p.Child2 = newChild;
    }
}

// Unlinks the leaf without freeing it, which lets MoveProxy insert it again. Its parent is freed,
// because an inner node must have two children.
void DynamicTreeStruct::RemoveLeaf(int leaf) {
    if (leaf == _root) {
        _root = NullNode;
        return;
    }
    const int parent = _nodes[leaf].ParentOrNext;
    const int grandParent = _nodes[parent].ParentOrNext;
    const int sibling = _nodes[parent].Child1 == leaf ? _nodes[parent].Child2 : _nodes[parent].Child1;

    if (grandParent == NullNode) {
        _root = sibling;
        _nodes[sibling].ParentOrNext = NullNode;
        FreeNode(parent);
        return;
    }
    // The sibling takes the parent's place under the grandparent.
    ReplaceChild(grandParent, parent, sibling);
    _nodes[sibling].ParentOrNext = grandParent;
    FreeNode(parent);

    int index = grandParent;
    while (index != NullNode) {
        index = Balance(index);
        TreeNodeData& n = _nodes[index];
        const TreeNodeData& c1 = _nodes[n.Child1];
        const TreeNodeData& c2 = _nodes[n.Child2];
        n.aabb = Combined(c1.aabb, c2.aabb);
        n.Height = 1 + std::max(c1.Height, c2.Height);
        index = n.ParentOrNext;
    }
}

// Rotates the taller grandchild side up when the children's heights differ by more than one;
// returns the node now at A's place.
int DynamicTreeStruct::Balance(int iA) {
    TreeNodeData& A = _nodes[iA];
    // Below height 2 the children cannot differ by more than one level, so there is nothing to
    // rotate.
    if (A.IsLeaf() || A.Height < 2) return iA;

    const int iB = A.Child1;
    const int iC = A.Child2;
    TreeNodeData& B = _nodes[iB];
    TreeNodeData& C = _nodes[iC];
    const int balance = C.Height - B.Height;

    // Lifts `up` (a child of A on side `upIsChild2`) into A's place; A keeps the other child and
    // takes the shorter of up's children.
    auto lift = [&](int iUp, TreeNodeData& up, TreeNodeData& other, bool upIsChild2) {
        const int iF = up.Child1;
        const int iG = up.Child2;
        TreeNodeData& F = _nodes[iF];
        TreeNodeData& G = _nodes[iG];

        up.Child1 = iA;
        up.ParentOrNext = A.ParentOrNext;
        A.ParentOrNext = iUp;
        // This reads the parent that `up` has just taken over from A, so it must follow that
        // assignment.
        ReplaceChild(up.ParentOrNext, iA, iUp);

        // The taller grandchild stays near the top. With B at height 0 and C at 2 over F at 1 and
        // G at 0, F stays under C and G goes to A; A gets height 1 and C height 2, one less than
        // the 3 this subtree had. On a tie G stays and F moves.
        const bool keepF = F.Height > G.Height;
        const int iKeep = keepF ? iF : iG;  // stays under up
        const int iMove = keepF ? iG : iF;  // goes under A
        TreeNodeData& keep = keepF ? F : G;
        TreeNodeData& move = keepF ? G : F;
        up.Child2 = iKeep;
        if (upIsChild2) {
            A.Child2 = iMove;
        } else {
            A.Child1 = iMove;
        }
        move.ParentOrNext = iA;
        // A now lies below `up`, so its box and height must be computed first.
        A.aabb = Combined(other.aabb, move.aabb);
        up.aabb = Combined(A.aabb, keep.aabb);
        A.Height = 1 + std::max(other.Height, move.Height);
        up.Height = 1 + std::max(A.Height, keep.Height);
        return iUp;
    };

    if (balance > 1) return lift(iC, C, B, true);
    if (balance < -1) return lift(iB, B, C, false);
    return iA;
}

// Appends the ids of the leaves whose stored boxes overlap aabb; results is not cleared first. The
// stored boxes are fattened, so a hit is a candidate and not proof that the tight boxes touch. The
// caller's stack loses its earlier contents.
void DynamicTreeStruct::Query(BlitableList<int>& results, const AABB& aabb, BlitableList<int>& stack) const {
    stack.Clear();
    NativeListExtensions::Push(stack, _root);
    while (stack.Length() > 0) {
        const int id = NativeListExtensions::Pop(stack);
        // An empty tree pushes NullNode as its root, and this check ends the walk with no results.
        if (id == NullNode) continue;
        const TreeNodeData& node = _nodes[id];
        if (!TreeBoxesOverlap(node.aabb, aabb)) continue;
        if (node.IsLeaf()) {
            results.Add(id);
        } else {
            NativeListExtensions::Push(stack, node.Child1);
            NativeListExtensions::Push(stack, node.Child2);
        }
    }
}

// Returns an empty string when the tree is consistent, otherwise one line per broken rule. A
// created tree without proxies passes.
std::string DynamicTreeStruct::Validate() const {
    if (!IsCreated()) return "not created";
    std::string errors;
    auto fail = [&](const std::string& what) { errors += what + "\n"; };
    int reached = 0;
    // Structure and metrics from the root down.
    std::vector<int> stack;
    if (_root != NullNode) {
        if (_nodes[_root].ParentOrNext != NullNode) fail("root has a parent");
        stack.push_back(_root);
    }
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        ++reached;
        const TreeNodeData& n = _nodes[id];
        if (n.IsLeaf()) {
            if (n.Child2 != NullNode) fail("leaf " + std::to_string(id) + " has a second child");
            if (n.Height != 0) fail("leaf " + std::to_string(id) + " height " + std::to_string(n.Height));
            continue;
        }
        const TreeNodeData& c1 = _nodes[n.Child1];
        const TreeNodeData& c2 = _nodes[n.Child2];
        if (c1.ParentOrNext != id || c2.ParentOrNext != id) fail("child of " + std::to_string(id) + " has another parent");
        if (n.Height != 1 + std::max(c1.Height, c2.Height)) fail("height of " + std::to_string(id));
        const AABB box = Combined(c1.aabb, c2.aabb);
        if (!(box.LowerBound == n.aabb.LowerBound) || !(box.UpperBound == n.aabb.UpperBound)) {
            fail("box of " + std::to_string(id));
        }
        stack.push_back(n.Child1);
        stack.push_back(n.Child2);
    }
    int free = 0;
    // The bound on the count ends the loop even if the free list runs in a circle.
    for (int id = _freeList; id != NullNode && free <= _nodeCapacity; id = _nodes[id].ParentOrNext) ++free;
    if (reached != _nodeCount) fail("reached " + std::to_string(reached) + " of " + std::to_string(_nodeCount));
    // Each node is either reachable or free. Three proxies use 3 leaves and 2 inner nodes, so a
    // capacity of 16 must leave 11 free.
    if (reached + free != _nodeCapacity) fail("nodes in use and free do not add up to the capacity");
    return errors;
}

}  // namespace sim
