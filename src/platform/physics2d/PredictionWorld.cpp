/*
 * Wraps a Box2D world behind integer collider ids. Each collider is one body with one fixture; its
 * id is the key of an ordered map and is also stored in the fixture's user data, so calls by id
 * reach the body through the map and query callbacks get from a fixture back to its entry. Layers
 * are checked in those callbacks and are not given to Box2D's own contact filter, so they shape
 * query answers but not which bodies collide in Simulate.
 */
#include "platform/physics2d/PredictionWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

namespace physics2d {

namespace {
// Solver passes per step, at the counts Box2D suggests; more passes resolve contacts more tightly
// but cost more time.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 B2(Vec2f v) { return {v.x, v.y}; }
Vec2f V(b2Vec2 v) { return {v.x, v.y}; }
}  // namespace

struct PredictionWorld::Impl {
    struct Entry {
        b2Body* body = nullptr;
        b2Fixture* fixture = nullptr;
        int layer = 0;
        int userIndex = 0;
    };
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::map<ColliderId, Entry> entries;  // ordered: queries answer in the order of creation
    // Ids start at 1 because 0 means no collider. Remove does not give an id back, so a stale id
    // finds nothing instead of a newer collider.
    ColliderId nextId = 1;

    // The shape may be a local of the caller, since CreateFixture clones it.
    ColliderId Add(b2BodyType type, Vec2f position, const b2Shape& shape, float density, int layer, int userIndex) {
        b2BodyDef def;
        def.type = type;
        def.position = B2(position);
        def.fixedRotation = true;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &shape;
        fixtureDef.density = density;
        fixtureDef.friction = 0.0f;
        const ColliderId id = nextId++;
        fixtureDef.userData.pointer = static_cast<uintptr_t>(id);
        b2Fixture* fixture = body->CreateFixture(&fixtureDef);
        // InMask shifts a 32-bit mask by the layer, and a negative count or one above 31 would be
        // undefined, so a layer of 40 is stored as 31.
        entries[id] = {body, fixture, std::clamp(layer, 0, 31), userIndex};
        return id;
    }
    const Entry* Find(ColliderId id) const {
        const auto it = entries.find(id);
        return it == entries.end() ? nullptr : &it->second;
    }
    // With layer 3 and mask 8, the shift leaves 1 and the collider passes; mask 4 leaves 0.
    static bool InMask(const Entry& e, std::uint32_t mask) { return (mask >> e.layer) & 1u; }
    static ColliderId IdOf(b2Fixture* f) { return static_cast<ColliderId>(f->GetUserData().pointer); }

    // Box2D matches the box against the enlarged boxes of its tree, so f receives candidates and
    // must test the exact shape itself. Returning true keeps the query going to the last of them.
    template <class F>
    void Query(const b2AABB& box, F&& f) const {
        struct Callback final : b2QueryCallback {
            F* f;
            explicit Callback(F* fn) : f(fn) {}
            bool ReportFixture(b2Fixture* fixture) override {
                (*f)(fixture);
                return true;
            }
        } callback(&f);
        world.QueryAABB(&callback, box);
    }
};

PredictionWorld::PredictionWorld() : impl_(std::make_unique<Impl>()) {}
PredictionWorld::~PredictionWorld() = default;

ColliderId PredictionWorld::AddBody(Vec2f position, float radius, float mass, int layer, int userIndex) {
    b2CircleShape circle;
    circle.m_radius = radius;
    // Box2D works out mass from density and area, so the wanted mass is divided by the area:
    // radius 0.5 and mass 2 give area 0.785 and density about 2.55. A radius of 0 takes density 1
    // instead of dividing by zero.
    const float area = b2_pi * radius * radius;
    return impl_->Add(b2_dynamicBody, position, circle, area > 0.0f ? mass / area : 1.0f, layer, userIndex);
}

ColliderId PredictionWorld::AddStaticCircle(Vec2f center, float radius, int layer, int userIndex) {
    b2CircleShape circle;
    circle.m_radius = radius;
    return impl_->Add(b2_staticBody, center, circle, 0.0f, layer, userIndex);
}

ColliderId PredictionWorld::AddStaticBox(Vec2f center, Vec2f halfSize, int layer, int userIndex) {
    b2PolygonShape box;
    box.SetAsBox(halfSize.x, halfSize.y);
    return impl_->Add(b2_staticBody, center, box, 0.0f, layer, userIndex);
}

void PredictionWorld::Remove(ColliderId id) {
    const auto it = impl_->entries.find(id);
    if (it == impl_->entries.end()) return;
    // Destroying the body destroys its fixture as well. The entry goes last because the body
    // pointer is read from it.
    impl_->world.DestroyBody(it->second.body);
    impl_->entries.erase(it);
}

int PredictionWorld::UserIndex(ColliderId id) const {
    const Impl::Entry* e = impl_->Find(id);
    return e ? e->userIndex : 0;
}

Vec2f PredictionWorld::Position(ColliderId id) const {
    const Impl::Entry* e = impl_->Find(id);
    return e ? V(e->body->GetPosition()) : Vec2f{};
}

void PredictionWorld::SetPosition(ColliderId id, Vec2f position) {
    // A teleport: the velocity stays as it was, and nothing between the old and new place is met.
    if (const Impl::Entry* e = impl_->Find(id)) e->body->SetTransform(B2(position), 0.0f);
}

Vec2f PredictionWorld::Velocity(ColliderId id) const {
    const Impl::Entry* e = impl_->Find(id);
    return e ? V(e->body->GetLinearVelocity()) : Vec2f{};
}

void PredictionWorld::SetVelocity(ColliderId id, Vec2f velocity) {
    if (const Impl::Entry* e = impl_->Find(id)) e->body->SetLinearVelocity(B2(velocity));
}

bool PredictionWorld::IsKinematic(ColliderId id) const {
    const Impl::Entry* e = impl_->Find(id);
    return e && e->body->GetType() == b2_kinematicBody;
}

void PredictionWorld::SetKinematic(ColliderId id, bool kinematic) {
    const Impl::Entry* e = impl_->Find(id);
    // Static colliders stay static; a later switch back to dynamic would otherwise turn a wall
    // into a movable body.
    if (!e || e->body->GetType() == b2_staticBody) return;
    e->body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
}

int PredictionWorld::OverlapCircle(Vec2f center, float radius, std::uint32_t layerMask, std::span<ColliderId> out) const {
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform at;
    at.Set(B2(center), 0.0f);
    b2AABB box;
    box.lowerBound = b2Vec2(center.x - radius, center.y - radius);
    box.upperBound = b2Vec2(center.x + radius, center.y + radius);
    std::vector<ColliderId> found;
    impl_->Query(box, [&](b2Fixture* f) {
        const ColliderId id = Impl::IdOf(f);
        const Impl::Entry* e = impl_->Find(id);
        if (!e || !Impl::InMask(*e, layerMask)) return;
        // The box query also brings in shapes that only meet the corners of the box, outside the
        // circle; this test drops them.
        if (b2TestOverlap(f->GetShape(), 0, &circle, 0, f->GetBody()->GetTransform(), at)) found.push_back(id);
    });
    // Ids grow with each add, so sorting restores creation order. It comes before the cut to
    // out.size(): five hits with room for three give the three oldest.
    std::sort(found.begin(), found.end());
    const std::size_t n = std::min(found.size(), out.size());
    std::copy_n(found.begin(), n, out.begin());
    return static_cast<int>(n);
}

ColliderId PredictionWorld::Linecast(Vec2f from, Vec2f to, std::uint32_t layerMask) const {
    // Box2D asserts that a ray has length, so a segment of one point answers here.
    if (from == to) return 0;
    struct Callback final : b2RayCastCallback {
        const Impl* impl;
        std::uint32_t mask;
        ColliderId best = 0;
        float bestFraction = std::numeric_limits<float>::max();
        float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float fraction) override {
            const ColliderId id = Impl::IdOf(fixture);
            const Impl::Entry* e = impl->Find(id);
            if (!e || !Impl::InMask(*e, mask)) return -1.0f;  // filtered out: go on
            // Equal fractions keep the older collider, so the answer does not hang on tree order.
            if (fraction < bestFraction || (fraction == bestFraction && id < best)) {
                bestFraction = fraction;
                best = id;
            }
            // Returning the fraction shortens the ray to this hit: after one at 0.4, colliders
            // beyond 0.4 are no longer reported.
            return fraction;
        }
    } callback;
    callback.impl = impl_.get();
    callback.mask = layerMask;
    impl_->world.RayCast(&callback, B2(from), B2(to));
    return callback.best;
}

ColliderId PredictionWorld::CircleCast(Vec2f origin, float radius, Vec2f direction, float distance,
                                       std::uint32_t layerMask) const {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length <= 0.0f || distance < 0.0f) return 0;
    // The direction is scaled to the distance: (3, 4) over 10 has length 5 and gives a translation
    // of (6, 8).
    const b2Vec2 translation((direction.x / length) * distance, (direction.y / length) * distance);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2AABB box;
    const b2Vec2 end = B2(origin) + translation;
    // The box spans the circle at both ends of its path. From (0, 0) to (6, 8) with radius 1 it
    // runs from (-1, -1) to (7, 9).
    box.lowerBound = b2Vec2(std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius);
    box.upperBound = b2Vec2(std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius);
    ColliderId best = 0;
    float bestLambda = std::numeric_limits<float>::max();
    impl_->Query(box, [&](b2Fixture* f) {
        const ColliderId id = Impl::IdOf(f);
        const Impl::Entry* e = impl_->Find(id);
        if (!e || !Impl::InMask(*e, layerMask)) return;
        b2ShapeCastInput input;
        input.proxyA.Set(f->GetShape(), 0);
        input.proxyB.Set(&circle, 0);
        input.transformA = f->GetBody()->GetTransform();
        input.transformB.Set(B2(origin), 0.0f);
        // Only the circle moves in this cast; fixtures are taken where they stand, whatever their
        // velocity.
        input.translationB = translation;
        b2ShapeCastOutput output;
        if (!b2ShapeCast(&output, &input)) return;
        // lambda is the fraction of the translation covered at the hit, so the smallest is met
        // first; ties go to the lower id, as in Linecast.
        if (output.lambda < bestLambda || (output.lambda == bestLambda && id < best)) {
            bestLambda = output.lambda;
            best = id;
        }
    });
    return best;
}

// The whole deltaTime is one Box2D step; a long one is not split up here, so the caller keeps the
// step length fixed.
void PredictionWorld::Simulate(float deltaTime) { impl_->world.Step(deltaTime, kVelocityIterations, kPositionIterations); }

}  // namespace physics2d
