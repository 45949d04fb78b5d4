#include "startup/sdk/SDKController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/sdkbridge/AndroidBridge.h"
#include "startup/sdk/QVSDKManager.h"

namespace sdk {

namespace {
constexpr const char* kObjectName = "MySDKManager";
}

std::shared_ptr<ISDK>& SDKController::SDKManager() {
    static std::shared_ptr<ISDK> manager;
    return manager;
}

void SDKController::InitSDK(std::shared_ptr<const SDKServices> services) {
    const bool mobile = services && services->mobilePlatform;
    std::shared_ptr<ISDK> manager;
    if (mobile) {
        manager = std::make_shared<QVSDKManager>(std::move(services));
    } else {
        manager = std::make_shared<BaseSDKManager>(std::move(services));
    }
    if (engine::World* world = engine::World::TryCurrent()) {
        engine::GameObject& object = world->CreateObject(kObjectName);
        world->KeepAcrossLoads(object);
        object.AddComponent<SDKManagerHost>();
    }
    SDKManager() = manager;
    std::weak_ptr<ISDK> weak = manager;
    sdkbridge::AndroidBridge::Instance().SetReceiver(kObjectName, [weak](const std::string& method, const std::string& message) {
        auto m = weak.lock();
        if (m && !m->HandleAnswer(method, message)) engine::Logger::Warning("MySDKManager has no answer method " + method);
    });
    manager->Init();
}

void SDKController::Pump(double realTime) {
    sdkbridge::AndroidBridge::Instance().Deliver();
    if (auto& m = SDKManager()) m->Update(realTime);
}

void SDKController::Reset() {
    SDKManager().reset();
    sdkbridge::AndroidBridge::Instance().RemoveReceiver(kObjectName);
}

void SDKManagerHost::Update() { SDKController::Pump(engine::World::Current().RealtimeSinceStartup()); }

}  // namespace sdk
