#include "battle/levelobjects/LevelObjectServices.h"

#include "battle/level/LevelServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

namespace {
LevelObjectServices*& Installed() {
    static LevelObjectServices* installed = nullptr;
    return installed;
}
}  // namespace

LevelObjectServices& LevelObjectServices::Get() {
    static LevelObjectServices defaults;
    LevelObjectServices* s = Installed();
    return s ? *s : defaults;
}

void LevelObjectServices::Set(LevelObjectServices* services) { Installed() = services; }

void LevelObjectServices::UseBottleOnce(PropertyHolder& holder, const config::BottleConfigRow& row) {
    LevelServices::Get().UseBottleOnce(holder, row);
}

void LevelObjectServices::HolderPickUpMaterialFall(PropertyHolder& holder, const config::MaterialFallConfigRow& row) {
    LevelServices::Get().HolderPickUpMaterialFall(holder, row);
}

namespace {
// The running index of one lockstep scene, kept on its manager's object.
class SceneIndexCounter final : public engine::Component {
public:
    int next = 1;
};
}  // namespace

int LevelObjectServices::NextIndex() {
    sim::TandemManager* m = sim::TandemManager::Instance();
    if (!m) return 0;
    engine::GameObject& o = m->GetGameObject();
    auto* counter = o.GetComponent<SceneIndexCounter>();
    if (!counter) counter = &o.AddComponent<SceneIndexCounter>();
    return counter->next++;
}

}  // namespace battle::level
