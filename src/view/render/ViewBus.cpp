/*
 * Holds the view's process-wide event bus and feeds it from the skill code. ConnectSkillEvents
 * installs two callbacks in SkillWorld, and each dispatches inside Guarded, so a std::exception
 * from a listener ends as a log line instead of unwinding into the caller. The materials are built
 * on first request and then shared, except the super armor one.
 */
#include "view/render/ViewBus.h"

#include <exception>

#include "battle/skills/SkillServices.h"
#include "platform/log/Logger.h"

namespace view {

core::EventDispatcher& ViewBus() {
    static core::EventDispatcher bus;
    return bus;
}

void ConnectSkillEvents() {
    battle::skills::SkillWorld::viewUseEvent = [](const std::string& name, bool isAccumlate, int index) {
        // Capturing by reference holds because Guarded runs the function before it returns.
        Guarded("skill animation", [&] { ViewBus().Dispatcher(name, isAccumlate, index); });
    };
    battle::skills::SkillWorld::viewContainerEvent = [](const std::string& name) {
        Guarded("skill animation", [&] { ViewBus().Dispatcher(name); });
    };
}

void Guarded(const char* what, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("view: ") + what + ": " + e.what());
    }
}

std::shared_ptr<engine::Material> ViewMaterials::Default() {
    static auto m = std::make_shared<engine::Material>();
    return m;
}

std::shared_ptr<engine::Material> ViewMaterials::White() {
    static auto m = [] {
        auto w = std::make_shared<engine::Material>();
        w->SetFloat("_Flash", 1.0f);
        return w;
    }();
    return m;
}

std::shared_ptr<engine::Material> ViewMaterials::Grey() {
    static auto m = [] {
        auto g = std::make_shared<engine::Material>();
        g->SetFloat("_Grey", 1.0f);
        return g;
    }();
    return m;
}

// Each call builds a new material, so setting a value on one renderer's copy leaves the others
// alone.
std::shared_ptr<engine::Material> ViewMaterials::NewSuperArmor() {
    auto m = std::make_shared<engine::Material>();
    m->SetFloat("_Flash", 0.45f);
    return m;
}

}  // namespace view
