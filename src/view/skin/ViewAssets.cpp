/*
 * Serves the view's asset lookups from one replaceable source. Get returns the installed source,
 * or a fallback that reads the engine's sprite library and a controller map filled through
 * RegisterController. A failed fallback lookup returns null after logging the name.
 */
#include "view/skin/ViewAssets.h"

#include <map>
#include <set>

#include "platform/log/Logger.h"

namespace view {
namespace {

// Built on first call, so a registration made during static initialisation still finds a live map.
std::map<std::string, std::shared_ptr<const engine::AnimatorController>>& Controllers() {
    static std::map<std::string, std::shared_ptr<const engine::AnimatorController>> controllers;
    return controllers;
}

class LibraryAssets final : public IViewAssets {
public:
    std::shared_ptr<const engine::Sprite> LoadSprite(const std::string& path) override {
        auto sprite = engine::SpriteLibrary::Find(path);
        if (!sprite) ReportOnce("sprite", path);
        return sprite;
    }
    std::shared_ptr<const engine::AnimatorController> LoadAnimatorController(const std::string& name) override {
        const auto it = Controllers().find(name);
        if (it != Controllers().end()) return it->second;
        ReportOnce("animator controller", name);
        return nullptr;
    }

private:
    // The set's insert fails for a name already seen, so a lookup repeated every frame logs once.
    void ReportOnce(const char* kind, const std::string& name) {
        if (reported_.insert(name).second) engine::Logger::Error(std::string("view: no ") + kind + " \"" + name + "\"");
    }
    std::set<std::string> reported_;
};

IViewAssets* installed = nullptr;

}  // namespace

IViewAssets& ViewAssets::Get() {
    static LibraryAssets fallback;
    return installed ? *installed : fallback;
}

// Only the pointer is kept: the source must stay alive until another one or null is installed.
void ViewAssets::Install(IViewAssets* source) { installed = source; }

void ViewAssets::RegisterController(const std::string& name, std::shared_ptr<const engine::AnimatorController> controller) {
    Controllers()[name] = std::move(controller);
}

void ViewAssets::ClearControllers() { Controllers().clear(); }

}  // namespace view
