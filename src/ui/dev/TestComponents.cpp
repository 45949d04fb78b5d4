#include "ui/dev/TestComponents.h"

#include <string>

#include "platform/audio/SoundPlayer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/render/ParticleSystem.h"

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

void TestTandemBehaviour::OnSyncedStart() {
    engine::Logger::Error(std::to_string(owner ? owner->id : -1));
    engine::Logger::Error(std::to_string(localOwner ? localOwner->id : -1));
}

void RegisterTestComponents() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<TestEffect>();
    r.TypeOf<TestSendMessage>();
    r.TypeOf<TestPlaySound>();
    r.TypeOf<TestTandemBehaviour>();
}

}  // namespace ui::dev
