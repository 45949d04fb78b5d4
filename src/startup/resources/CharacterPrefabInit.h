#pragma once
// Initialisers of simulated templates: characters (circle or box collider) and spawn houses
// (box collider), with their NPC variants. Every Init assigns from the row and never adds, so
// a pooled object reused for another row shows only that row.
//
// What the row sets on components of later subsystems (the property holder's flags, health,
// equipment, AI controller, animator, sprite, shadow, NPC talker) goes to the object's
// IPrefabRowReceiver components, which apply their own columns. Data keys go to IKeyValueData.

#include <optional>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "startup/resources/PrefabInit.h"

namespace sim {
class TDCircleCollider2D;
class TDBoxCollider2D;
class TDRigidBody2D;
class FastPhysicsItem;
}  // namespace sim

namespace resources {

enum class PrefabKind { Character, NPCCharacter, BornHouse, NPCBornHouse };

// A component that takes its own columns of an object-template row.
class IPrefabRowReceiver {
public:
    virtual ~IPrefabRowReceiver() = default;
    virtual void ApplyPrefabRow(const config::PrefabInitConfig::Row& row, PrefabKind kind) = 0;
};

class CharacterPrefabInit : public PrefabInit {
public:
    void Init(const std::string& str, bool isInitObjPool) override;

protected:
    void Awake() override;
    virtual PrefabKind Kind() const { return PrefabKind::Character; }
    void Capture();
    void Deliver(PrefabKind kind);
    void SetKey(const std::string& key, const std::string& value);

    bool captured_ = false;
    sim::FP baseRadius;
    sim::TDVector2 baseSize;
};

class NPCCharacterPrefabInit final : public CharacterPrefabInit {
public:
    void Init(const std::string& str, bool isInitObjPool) override;

protected:
    PrefabKind Kind() const override { return PrefabKind::NPCCharacter; }
};

class BornHousePrefabInit : public PrefabInit {
public:
    void Init(const std::string& str, bool isInitObjPool) override;
    // Sizes the template's simulated box before any object is made from it.
    void InitLoadObj(const std::string& str) override;

protected:
    virtual PrefabKind Kind() const { return PrefabKind::BornHouse; }
    void SetKey(const std::string& key, const std::string& value);
};

class NPCBornHousePrefabInit final : public BornHousePrefabInit {
public:
    void Init(const std::string& str, bool isInitObjPool) override;

protected:
    PrefabKind Kind() const override { return PrefabKind::NPCBornHouse; }
};

}  // namespace resources
