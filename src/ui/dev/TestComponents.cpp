/*
 * These components poll in Update for a key or an inspector flag and then try one mechanism on
 * their own object or on a character. The flag-driven ones clear their flag before doing the work,
 * so one set flag gives one attempt even when that attempt fails. Talent attempts share one record
 * built in Awake, and the arc markers are kept in a list so that the next request can replace
 * them. Character buffs and skills do not run in Update: they are handed to the lockstep timer,
 * which calls back into Use.
 */
#include "ui/dev/TestComponents.h"

#include <string>

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BattleUtils.h"
#include "battle/characters/DamageParam.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/physics/CircleShape.h"
#include "sim/physics/Collider2D.h"
#include "sim/physics/TDPhysics2D.h"
#include "config/core/ConfigError.h"
#include "config/tables/TalentConfig.h"
#include "core/text/StringFormat.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/rules/TalentUtil.h"
#include "ui/framework/WhileAlive.h"

namespace ui::dev {

void TestAddSpeed::Update() {
    if (!engine::Input::GetKeyDown("j")) return;
    auto* controller = GetGameObject().GetComponent<battle::BasePhysicsController>();
    if (controller == nullptr) {
        engine::Logger::Error(GetGameObject().Name() + ": TestAddSpeed needs a movement controller");
        return;
    }
    // The direction is not normalised, so its length scales the push too: direction (3, 4) with
    // speed 2 gives (6, 8). The product is taken in float and only then converted to the
    // simulation's fixed-point numbers.
    controller->AddOtherSpeed(sim::TDVector2(sim::FP::FromFloat(direction.x * speed), sim::FP::FromFloat(direction.y * speed)), false);
}

// Looked up once; Play and Stop do nothing when the reference yields no particle system.
void TestEffect::Start() { pSystem = engine::Ref<engine::ParticleSystem>(GetGameObject().GetComponent<engine::ParticleSystem>()); }

void TestEffect::Play() {
    if (engine::ParticleSystem* p = pSystem.Get()) p->Play();
}

void TestEffect::Stop() {
    if (engine::ParticleSystem* p = pSystem.Get()) p->Stop();
}

// Puts one default-constructed message in the list, so there is an entry to look at.
void TestSendMessage::Start() { protocolList.emplace_back(); }

void TestPlaySound::Update() {
    if (!testTrigger) return;
    // Cleared before the clip is tested, so a trigger without a clip is used up silently.
    testTrigger = false;
    if (clip) audio::SoundPlayer::Shared().Play(clip, 1.0f, 2.0f, false);
}

void TestTalent::Awake() {
    net::S2C_RoleData record;
    record.role = std::string("BloodMage");
    record.talentLevel = 100;
    roleData = std::make_shared<player::MyRoleData>(&record);
}

void TestTalent::Update() {
    if (!isAdd) return;
    // Cleared ahead of the lookup, which throws for an unknown id; otherwise the same error would
    // be logged again each frame.
    isAdd = false;
    player::TalentRow row;
    try {
        row = config::TalentConfig::Current().Get(addTalentId);
    } catch (const config::ConfigError& e) {
        engine::Logger::Error(e.what());  // no such talent: nothing added
        return;
    }
    // Check and add work on the same record, so a later attempt is judged with the levels added by
    // earlier ones.
    if (player::TalentUtil::CanAddTalent(*roleData, *row)) {
        engine::Logger::Info(core::Format("添加天赋：{0} 成功", addTalentId));
        player::TalentUtil::AddTalent(*roleData, row);
    } else {
        engine::Logger::Info(core::Format("添加天赋：{0} 失败", addTalentId));
    }
}

void TestSlerpHelper::Debug(const core::SlerpHelper& helper, engine::GameObject& parent,
                            std::vector<engine::Ref<engine::GameObject>>& list) {
    engine::World& world = parent.GetWorld();
    const auto marker = [&](const engine::Vector3& at, engine::Color color) {
        engine::GameObject& o = world.CreateObject("Test");
        o.SetParent(&parent, false);
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.anchoredPosition = {at.x, at.y};
        o.GetTransform().SetLocalScale({0.1f, 0.1f, 0.1f});
        o.AddComponent<engine::Image>().color = color;
        list.emplace_back(&o);
    };
    for (int i = 0; i <= 10; ++i) {
        // The interpolated point is relative to the arc's centre, so the centre is added back. The
        // loop includes 10 to mark both ends; i = 3 gives t = 0.3.
        marker(core::SlerpHelper::Slerp(helper.start(), helper.end(), static_cast<float>(i) / 10.0f) + helper.center(), {0, 0, 1, 1});
    }
    marker(helper.center(), {1, 0, 0, 1});
}

void TestSlerpHelper::Update() {
    if (!isShow) return;
    isShow = false;
    engine::RectTransform* a = rectTransformA.Get();
    engine::RectTransform* b = rectTransformB.Get();
    // A missing rectangle uses up the request but leaves the previous markers standing.
    if (a == nullptr || b == nullptr) return;
    slerpHelper.Init({a->anchoredPosition.x, a->anchoredPosition.y, 0}, {b->anchoredPosition.x, b->anchoredPosition.y, 0}, 1.0f,
                     localY, 0.0f);
    // Old markers go before new ones are made, or arcs would pile up. A marker that is already
    // gone yields null and is skipped.
    for (const auto& o : debugObjList) {
        if (engine::GameObject* obj = o.Get()) GetGameObject().GetWorld().Destroy(*obj);
    }
    debugObjList.clear();
    Debug(slerpHelper, GetGameObject(), debugObjList);
}

namespace {

// Only the first collider found is asked for its name. No running physics, no overlap and a first
// collider without an owner all give an empty result.
std::optional<std::string> PhysicsOverlapCircle(engine::Vector2 center, float radius) {
    sim::TDPhysics2D* physics = sim::TDPhysics2D::Instance();
    if (physics == nullptr) return std::nullopt;
    const sim::CircleShape circle(sim::FP::FromFloat(radius), sim::FP::One);
    std::vector<sim::Collider2D*> found;
    if (!physics->OverlapGeneric(circle, sim::TDVector2(sim::FP::FromFloat(center.x), sim::FP::FromFloat(center.y)),
                                 sim::BodySpecialSensor::ActiveOnce, -1, found) ||
        found.empty() || found[0]->Owner() == nullptr) {
        return std::nullopt;
    }
    return found[0]->Owner()->GetObjectName();
}

}  // namespace

void TestCollideInEditor::Update() {
    const engine::Vector3 p = GetTransform().Position();
    const auto& ask = overlapCircle ? overlapCircle : PhysicsOverlapCircle;
    if (const std::optional<std::string> name = ask({p.x, p.y}, kRadius)) engine::Logger::Info(*name);
}

void TestHolderUseSkill::Update() {
    // Pointers to the members, so that the loop can clear the flag itself and not a copy.
    bool* flags[] = {&useSkill1, &useSkill2, &useSkill3, &useSkill4};
    for (int i = 0; i < 4; ++i) {
        if (!*flags[i]) continue;
        *flags[i] = false;
        sim::SyncTimer* t = timer != nullptr ? timer : sim::TandemManager::Timer();
        if (t == nullptr) {
            engine::Logger::Error("TestHolderUseSkill: no running lockstep");
            continue;
        }
        // The index is captured by value because the loop is over by the time the callback runs.
        // Use reads the holder at that moment, so a character gone in between is skipped.
        t->SetTimer(WhileAlive(*this, [this, i](int) { Use(i); }), sim::FP::Zero);
    }
}

void TestHolderUseSkill::Use(int which) {
    battle::PropertyHolder* h = holder.Get();
    if (h == nullptr) return;
    // Expects 0 to 3: 0 and 1 pick a buff, 2 and 3 pick a skill after subtracting 2. The flag
    // useSkill4 arrives as 3 and so uses kSkills[1].
    if (which < 2) {
        if (auto* buffs = h->GetGameObject().GetComponent<battle::IHitBuffs>()) buffs->AddBuffSkill(kBuffs[which], 0, 0);
        else engine::Logger::Error("TestHolderUseSkill: the character has no skill controller");
        return;
    }
    battle::BattleUtils::HolderUseSkillOnce(*h, kSkills[which - 2], false);
}

void TestTandemBehaviour::OnSyncedStart() {
    // Logs the owner's id first and the local owner's second; -1 stands for an owner that is not
    // set.
    engine::Logger::Error(std::to_string(owner ? owner->id : -1));
    engine::Logger::Error(std::to_string(localOwner ? localOwner->id : -1));
}

void RegisterTestComponents() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<TestAddSpeed>();
    r.TypeOf<TestEffect>();
    r.TypeOf<TestSendMessage>();
    r.TypeOf<TestPlaySound>();
    r.TypeOf<TestTalent>();
    r.TypeOf<TestSlerpHelper>();
    r.TypeOf<TestCollideInEditor>();
    r.TypeOf<TestHolderUseSkill>();
    r.TypeOf<TestTandemBehaviour>();
}

}  // namespace ui::dev
