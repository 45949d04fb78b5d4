#include "ui/dev/TestComponents.h"

#include <string>

#include "config/core/ConfigError.h"
#include "config/tables/TalentConfig.h"
#include "core/text/StringFormat.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/render/ParticleSystem.h"
#include "player/rules/TalentUtil.h"

namespace ui::dev {

void TestEffect::Start() { pSystem = engine::Ref<engine::ParticleSystem>(GetGameObject().GetComponent<engine::ParticleSystem>()); }

void TestEffect::Play() {
    if (engine::ParticleSystem* p = pSystem.Get()) p->Play();
}

void TestEffect::Stop() {
    if (engine::ParticleSystem* p = pSystem.Get()) p->Stop();
}

void TestSendMessage::Start() { protocolList.emplace_back(); }

void TestPlaySound::Update() {
    if (!testTrigger) return;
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
    isAdd = false;
    player::TalentRow row;
    try {
        row = config::TalentConfig::Current().Get(addTalentId);
    } catch (const config::ConfigError& e) {
        engine::Logger::Error(e.what());  // no such talent: nothing added
        return;
    }
    if (player::TalentUtil::CanAddTalent(*roleData, *row)) {
        engine::Logger::Info(core::Format("添加天赋：{0} 成功", addTalentId));
        player::TalentUtil::AddTalent(*roleData, row);
    } else {
        engine::Logger::Info(core::Format("添加天赋：{0} 失败", addTalentId));
    }
}

void TestTandemBehaviour::OnSyncedStart() {
    engine::Logger::Error(std::to_string(owner ? owner->id : -1));
    engine::Logger::Error(std::to_string(localOwner ? localOwner->id : -1));
}

void RegisterTestComponents() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<TestEffect>();
    r.TypeOf<TestSendMessage>();
    r.TypeOf<TestPlaySound>();
    r.TypeOf<TestTalent>();
    r.TypeOf<TestTandemBehaviour>();
}

}  // namespace ui::dev
