/*
 * Applies a config row to a simulated object: scale, collider and broadphase sizes, and data keys,
 * with trigger mode and mass for characters. The base PrefabInit::Init comes before any use of the
 * member row, and the row goes to the object's receivers after the shared settings are made. The
 * NPC variants run their parent's Init and then add three talk keys. Without a size in the row,
 * characters fall back to the size captured from the object, houses to a default one.
 */
#include "startup/resources/CharacterPrefabInit.h"

#include <stdexcept>

#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/physics/Collider2D.h"

namespace resources {

namespace {

using sim::FP;
using sim::TDVector2;
using Row = config::PrefabInitConfig::Row;

// Checked access to an optional config list: a missing or short list throws with the column name
// and index instead of reading past the end.
int At(const config::ConfigList<int>& list, std::size_t i, const char* column) {
    if (!list || list->size() <= i) throw std::out_of_range(std::string(column) + ": entry " + std::to_string(i) + " missing");
    return (*list)[i];
}

FP Milli(int v) { return core::Utils::ToMilliFP(v); }

// The component's field is set in any case. The physics shape follows only if it exists and is a
// box, since dynamic_cast gives null otherwise.
void SetBox(sim::TDBoxCollider2D& box, const TDVector2& size) {
    box.size = size;
    if (auto* physics = dynamic_cast<sim::BoxCollider2D*>(box.PhysicsIfMade())) physics->SetSize(size);
}

void SetRadius(sim::TDCircleCollider2D& circle, FP radius) {
    circle.radius = radius;
    if (auto* physics = dynamic_cast<sim::CircleCollider2D*>(circle.PhysicsIfMade())) physics->SetRadius(radius);
}

// Value10 with one or three entries is a data error.
std::size_t SizeEntries(const Row& row) {
    const std::size_t n = row.Value10 ? row.Value10->size() : 0;
    if (n == 1 || n == 3) throw std::out_of_range("Value10: " + std::to_string(n) + " entries");
    // What remains is 0, 2 or at least 4, so callers may read a first pair when n >= 2 and a
    // second pair when n is above 2.
    return n;
}

void ScaleFromRow(engine::GameObject& go, const Row& row) {
    // The row holds thousandths: 1500 gives a scale of 1.5.
    const float sx = static_cast<float>(At(row.Value2, 0, "Value2")) * 0.001f;
    const float sy = static_cast<float>(At(row.Value2, 1, "Value2")) * 0.001f;
    // The value is not used; the call rejects a row with fewer than four entries before the scale
    // is touched.
    At(row.Value2, 3, "Value2");
    go.GetTransform().SetLocalScale(engine::Vector3{sx, sy, 1.0f});
}

void Broadcast(engine::GameObject& go, const Row& row, PrefabKind kind) {
    for (IPrefabRowReceiver* r : go.GetComponentsInChildren<IPrefabRowReceiver>(true)) r->ApplyPrefabRow(row, kind);
}

}  // namespace

// ---- characters ---------------------------------------------------------------------------

void CharacterPrefabInit::Awake() {
    PrefabInit::Awake();
    Capture();
}

void CharacterPrefabInit::Capture() {
    // Awake and Init both call this, and only the first call may capture. Init later overwrites
    // radius and size with row values, so a second capture would take one row's size for the
    // object's own.
    if (captured_) return;
    captured_ = true;
    RememberLayer();
    if (auto* circle = GetGameObject().GetComponent<sim::TDCircleCollider2D>()) baseRadius = circle->radius;
    if (auto* box = GetGameObject().GetComponent<sim::TDBoxCollider2D>()) baseSize = box->size;
}

void CharacterPrefabInit::SetKey(const std::string& key, const std::string& value) {
    // An object without IKeyValueData ignores its keys.
    if (auto* data = GetGameObject().GetComponent<IKeyValueData>()) data->SetValue(key, value);
}

void CharacterPrefabInit::Deliver(PrefabKind kind) { Broadcast(GetGameObject(), *row, kind); }

void CharacterPrefabInit::Init(const std::string& str, bool) {
    Capture();
    engine::GameObject& go = GetGameObject();
    // The local row serves until the base Init has run; the code after that reads the member row.
    const auto& r = config::PrefabInitConfig::Current().Get(str);
    // Collider mode before the camp: the camp step puts a hooked body on its hook layer.
    auto* circle = go.GetComponent<sim::TDCircleCollider2D>();
    auto* box = go.GetComponent<sim::TDBoxCollider2D>();
    // The circle wins when an object has both colliders.
    sim::TDCollider2D* collider = circle ? static_cast<sim::TDCollider2D*>(circle) : box;
    if (collider) {
        // Value23 of 1 makes a trigger, 2 sets hook layer 30, and other values do neither. Both
        // settings are written in every case, so a reused object loses the mode of its last row.
        collider->isTrigger = r->Value23 == 1;
        collider->Physics().SetIsTrigger(r->Value23 == 1);
        collider->Physics().hookLayer = r->Value23 == 2 ? 30 : -1;
    }
    PrefabInit::Init(str, false);
    ScaleFromRow(go, *row);

    const std::size_t n = SizeEntries(*row);
    auto* fast = go.GetComponent<sim::FastPhysicsItem>();
    if (circle) {
        FP radius = baseRadius;
        // Without Value10 the broadphase box is the square around the circle: a radius of 0.5
        // gives 1 by 1.
        TDVector2 fastSize(radius * 2, radius * 2);
        if (n >= 2) {
            // The first entry is a diameter, hence the half: 3 after conversion gives a radius of
            // 1.5.
            radius = Milli(At(row->Value10, 0, "Value10")) * FP::Half;
            // With two entries the same pair also sizes the broadphase box; with four, the second
            // pair does, and the second entry goes unused for a circle.
            fastSize = n == 2 ? TDVector2(Milli((*row->Value10)[0]), Milli((*row->Value10)[1]))
                              : TDVector2(Milli(At(row->Value10, 2, "Value10")), Milli(At(row->Value10, 3, "Value10")));
        }
        SetRadius(*circle, radius);
        if (fast) fast->SetSize(fastSize);
    } else if (box) {
        TDVector2 size = baseSize;
        TDVector2 fastSize = baseSize;
        if (n >= 2) {
            size = TDVector2(Milli((*row->Value10)[0]), Milli((*row->Value10)[1]));
            fastSize = n == 2 ? size : TDVector2(Milli(At(row->Value10, 2, "Value10")), Milli(At(row->Value10, 3, "Value10")));
        }
        SetBox(*box, size);
        if (fast) fast->SetSize(fastSize);
    }

    SetKey("PropertyConfig", row->Value1);
    SetKey("AITree", row->Value5);
    SetKey("DelayRunAIWhenStart", std::to_string(row->Value11));
    // A Value24 of 0 counts as not given and yields FP::One, so the body does not get a zero mass
    // from it.
    if (auto* body = go.GetComponent<sim::TDRigidBody2D>()) body->SetMass(row->Value24 != 0 ? FP(row->Value24) * FP::EN1 : FP::One);
    // Kind is virtual, so this shared Init reports NPCCharacter for the NPC variant. Receivers run
    // here, after scale, sizes, mass and the keys above are in place.
    Deliver(Kind());
}

void NPCCharacterPrefabInit::Init(const std::string& str, bool isInitObjPool) {
    CharacterPrefabInit::Init(str, isInitObjPool);
    // The parent's Init has already called the receivers, so these three keys are set after
    // ApplyPrefabRow.
    SetKey("TalkAITree", row->Value6);
    SetKey("NPCTalkConfig", row->Value7);
    SetKey("CannotTalk", row->Value8);
}

// ---- spawn houses -------------------------------------------------------------------------

void BornHousePrefabInit::SetKey(const std::string& key, const std::string& value) {
    if (auto* data = GetGameObject().GetComponent<IKeyValueData>()) data->SetValue(key, value);
}

void BornHousePrefabInit::Init(const std::string& str, bool) {
    PrefabInit::Init(str, false);
    engine::GameObject& go = GetGameObject();
    SetKey("PropertyConfig", row->Value1);
    ScaleFromRow(go, *row);
    SetKey("AITree", row->Value5);

    const std::size_t n = SizeEntries(*row);
    // A house captures no size of its own: without Value10 these default-constructed values are
    // what the box and the broadphase item get.
    TDVector2 size;
    TDVector2 fastSize;
    if (n >= 2) {
        size = TDVector2(Milli((*row->Value10)[0]), Milli((*row->Value10)[1]));
        fastSize = n == 2 ? size : TDVector2(Milli(At(row->Value10, 2, "Value10")), Milli(At(row->Value10, 3, "Value10")));
    }
    if (auto* box = go.GetComponent<sim::TDBoxCollider2D>()) SetBox(*box, size);
    if (auto* fast = go.GetComponent<sim::FastPhysicsItem>()) fast->SetSize(fastSize);
    SetKey("DelayRunAIWhenStart", std::to_string(row->Value11));
    Broadcast(go, *row, Kind());
}

void BornHousePrefabInit::InitLoadObj(const std::string& str) {
    PrefabInit::InitLoadObj(str);
    auto* box = GetGameObject().GetComponent<sim::TDBoxCollider2D>();
    if (!box) return;
    const auto& r = config::PrefabInitConfig::Current().Get(str);
    // Only the first pair matters for the template, so the entry count is not checked as in Init:
    // a single entry falls back to 1 by 1 here but throws there.
    if (r->Value10 && r->Value10->size() >= 2) {
        SetBox(*box, TDVector2(Milli((*r->Value10)[0]), Milli((*r->Value10)[1])));
    } else {
        SetBox(*box, TDVector2(FP::One, FP::One));
    }
}

void NPCBornHousePrefabInit::Init(const std::string& str, bool isInitObjPool) {
    BornHousePrefabInit::Init(str, isInitObjPool);
    SetKey("TalkAITree", row->Value6);
    SetKey("NPCTalkConfig", row->Value7);
    SetKey("CannotTalk", row->Value8);
}

}  // namespace resources
