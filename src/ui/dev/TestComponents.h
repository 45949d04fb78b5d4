#pragma once
// Small components of the test scenes, each trying one mechanism alone: a push on a key, a
// particle effect
// started and stopped by its controls, a list of test messages, a sound played by a flag, a
// talent tried on a record, an interpolator's arc laid out as markers, transform buffs and skills
// tried on a character, and a simulated component that names its owners when it joins the
// simulation.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/SpareTestMessages.h"
#include "core/utils/SlerpHelper.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "player/rules/RoleRecords.h"
#include "battle/characters/PropertyHolder.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace engine {
class ParticleSystem;
}

namespace ui::dev {

// Pushes its character by direction x speed whenever the J key goes down (a knock-back that the
// character's state may refuse).
class TestAddSpeed : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<TestAddSpeed>& f) {
        f.Add("direction", &TestAddSpeed::direction).Add("speed", &TestAddSpeed::speed);
    }
    engine::Vector2 direction{};
    float speed = 0.0f;

protected:
    void Update() override;
};

class TestEffect : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<TestEffect>&) {}
    engine::Ref<engine::ParticleSystem> pSystem;
    void Play();
    void Stop();

protected:
    void Start() override;
};

class TestSendMessage : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<TestSendMessage>&) {}
    std::vector<net::C2S_SimpleProtocol> protocolList;
    // Sends nothing: the list is only looked at in the editor.
    void Send() {}

protected:
    void Start() override;
};

class TestPlaySound : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<TestPlaySound>& f) { f.Add("testTrigger", &TestPlaySound::testTrigger); }
    bool testTrigger = false;
    audio::AudioClipPtr clip;

protected:
    void Update() override;
};

// Tries the talent rules on a "BloodMage" record of talent level 100 without talents: each set
// isAdd adds one level of addTalentId when the rules allow it, and logs the outcome.
class TestTalent : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<TestTalent>& f) {
        f.Add("addTalentId", &TestTalent::addTalentId).Add("isAdd", &TestTalent::isAdd);
    }
    int addTalentId = 0;
    bool isAdd = false;
    std::shared_ptr<player::MyRoleData> roleData;

protected:
    void Awake() override;
    void Update() override;
};

// Lays the arc of an interpolator from rectangle A to rectangle B out as markers whenever isShow
// is set: eleven blue "Test" markers at t = 0, 0.1, ..., 1 and a red one at the centre.
class TestSlerpHelper : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<TestSlerpHelper>& f) {
        f.Add("rectTransformA", &TestSlerpHelper::rectTransformA).Add("rectTransformB", &TestSlerpHelper::rectTransformB)
            .Add("localY", &TestSlerpHelper::localY).Add("isShow", &TestSlerpHelper::isShow);
    }
    engine::Ref<engine::RectTransform> rectTransformA;
    engine::Ref<engine::RectTransform> rectTransformB;
    float localY = 0.0f;
    bool isShow = false;
    core::SlerpHelper slerpHelper;
    std::vector<engine::Ref<engine::GameObject>> debugObjList;

    // The interpolator's markers under parent, added to list (its debug aid).
    static void Debug(const core::SlerpHelper& helper, engine::GameObject& parent, std::vector<engine::Ref<engine::GameObject>>& list);

protected:
    void Update() override;
};

// Names, each frame, a collider of the battle's physics within 2 units of the object.
class TestCollideInEditor : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<TestCollideInEditor>&) {}
    static constexpr float kRadius = 2.0f;
    // The name of an object whose collider overlaps the circle, if any. Optional: the running
    // physics world's without it.
    static inline std::function<std::optional<std::string>(engine::Vector2 center, float radius)> overlapCircle;

protected:
    void Update() override;
};

// Tries the transform buffs and skills on its character: each set flag, 1 to 4 in order, is
// cleared and its action runs in the lockstep's next timer pass (two buffs, two one-shot skills).
class TestHolderUseSkill : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<TestHolderUseSkill>& f) {
        f.Add("holder", &TestHolderUseSkill::holder).Add("useSkill1", &TestHolderUseSkill::useSkill1)
            .Add("useSkill2", &TestHolderUseSkill::useSkill2).Add("useSkill3", &TestHolderUseSkill::useSkill3)
            .Add("useSkill4", &TestHolderUseSkill::useSkill4);
    }
    static constexpr const char* kBuffs[] = {"XuTestTransformType0BuffSkill", "XuTestTransformType1BuffSkill"};
    static constexpr const char* kSkills[] = {"TestTransformType0Skill", "TestTransformType1Skill"};
    engine::Ref<battle::PropertyHolder> holder;
    bool useSkill1 = false;
    bool useSkill2 = false;
    bool useSkill3 = false;
    bool useSkill4 = false;
    // The running lockstep's timer when unset.
    sim::SyncTimer* timer = nullptr;

protected:
    void Update() override;

private:
    void Use(int which);
};

class TestTandemBehaviour : public sim::TandemBehaviour {
public:
    static void DescribeFields(engine::FieldList<TestTandemBehaviour>&) {}
    void OnSyncedStart() override;
};

void RegisterTestComponents();

}  // namespace ui::dev
