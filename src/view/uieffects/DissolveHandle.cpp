/*
 * Runs a timed dissolve on a UI graphic by feeding times to a material. StartDissolve finds or
 * adds the component, DoDissolve writes the start and end times, and Update publishes the running
 * clock globally. ModifyMesh supplies the second UV set.
 */
#include "view/uieffects/DissolveHandle.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "startup/resources/GameResourceManager.h"

namespace view {

void DissolveHandle::Update() {
    const float t = GetWorld().RealtimeSinceStartup();
    _MyTimeV4 = {t / 20.0f, t, 2.0f * t, 3.0f * t};
    engine::Material::SetGlobalVector("_MyTime", _MyTimeV4);
}

// More than a test: on success it has also reset the burn amount and put the dissolve material on
// the graphic, which DoDissolve relies on.
bool DissolveHandle::IsValid() {
    if (!graphic_) graphic_ = engine::Ref<engine::Graphic>(GetComponent<engine::Graphic>());
    engine::Graphic* graphic = graphic_.Get();
    if (!graphic) return false;
    const std::shared_ptr<engine::Material>& material = resources::GameResourceManager::Instance().dissolveMaterial;
    if (!material) return false;
    material->SetFloat("_BurnAmount", 0.0f);
    graphic->material = material;
    return true;
}

void DissolveHandle::DoDissolve(float duration, float delay) {
    if (!IsValid()) return;
    const float now = GetWorld().RealtimeSinceStartup();
    // Uses the same clock as _MyTime: at 10 with delay 0.5 and duration 2, it stores 10.5 and
    // 12.5.
    tempV4_ = {now + delay, now + delay + duration, 0, 0};
    graphic_->material->SetVector("_DissolveParams", tempV4_);
}

void DissolveHandle::ModifyMesh(std::vector<UIVertex>& vertices) const {
    if (!IsActiveAndEnabled()) return;
    // Follows the quad's outline from (x, y) to (z, y); vertices past the fourth stay unchanged.
    const engine::Vector4 corners[4] = {{s_uv1.x, s_uv1.y, 0, 0}, {s_uv1.x, s_uv1.w, 0, 0}, {s_uv1.z, s_uv1.w, 0, 0}, {s_uv1.z, s_uv1.y, 0, 0}};
    for (std::size_t i = 0; i < vertices.size() && i < 4; ++i) vertices[i].uv1 = corners[i];
}

DissolveHandle& StartDissolve(engine::Graphic& graphic, float duration, float delay) {
    engine::GameObject& go = graphic.GetGameObject();
    DissolveHandle* dissolve = go.GetComponent<DissolveHandle>();
    if (!dissolve) dissolve = &go.AddComponent<DissolveHandle>();
    dissolve->DoDissolve(duration, delay);
    return *dissolve;
}

void RegisterDissolveClasses() { engine::ComponentRegistry::Global().Register<DissolveHandle>(); }

}  // namespace view
