/*
 * Creates game objects by name and recycles them through one stack per asset path, so a spawn
 * prefers a returned object to a new instance. A PoolObjData record follows each object made here:
 * inUse_ owns it while the object is out, a poolObjDic stack after its return, and poolObjInfoDic
 * finds it by instance id in both states. Local objects are limited by type, simulated ones by an
 * optional helper. A reused simulated object gets PoolStartImmediately at once but PoolStart only
 * at a step's end, through the handler that Init installs.
 */
#include "startup/resources/GameResourceManager.h"

#include <algorithm>

#include "config/tables/PrefabInitConfig.h"
#include "core/singletons/SingletonManager.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "sim/collections/StateTracker.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/resources/CharacterPrefabInit.h"
#include "startup/resources/PrefabInit.h"

namespace resources {

void PoolObjData::Clear() {
    gameobject.Reset();
    name.clear();
    loadPath.clear();
    prefabInit.Reset();
    transform2D.Reset();
    poolObjArray.clear();
    checkNumLimitHelper = nullptr;
    limitHelperIndex = -1;
}

GameResourceManager& GameResourceManager::Instance() { return core::SingletonManager::GetInstance<GameResourceManager>(false); }

namespace {
// A type missing from this table has no cap. The table is static, so a changed cap holds for every
// manager in the process.
std::map<GameObjectType, int>& TypeCaps() {
    static std::map<GameObjectType, int> caps = {{GameObjectType::Effect, 30},
                                                 {GameObjectType::StarEffect, 5},
                                                 {GameObjectType::UIFlyNum, 30},
                                                 {GameObjectType::SelfEffect, 30}};
    return caps;
}
}  // namespace

const std::map<GameObjectType, int>& GameResourceManager::GameObjectTypeMaxNumDic() { return TypeCaps(); }

// Lowering a cap removes no objects; TakeCapped just refuses new ones until the live count has
// fallen below it.
void GameResourceManager::SetGameObjectTypeMaxNum(GameObjectType type, int maxNum) { TypeCaps()[type] = maxNum; }

void GameResourceManager::Init() {
    for (const auto& [type, cap] : GameObjectTypeMaxNumDic()) gameObjTypeDic[type] = 0;
    dissolveMaterial = std::make_shared<engine::Material>("Sprites_Dissolve");
    dissolveMaterial->name = "Sprites_Dissolve";
    engine::ComponentRegistry::Global().Register<NormalPrefabInit>("NormalPrefabInit");
    engine::ComponentRegistry::Global().Register<MatrixPrefabInit>("MatrixPrefabInit");
    engine::ComponentRegistry::Global().Register<CharacterPrefabInit>("CharacterPrefabInit");
    engine::ComponentRegistry::Global().Register<NPCCharacterPrefabInit>("NPCCharacterPrefabInit");
    engine::ComponentRegistry::Global().Register<BornHousePrefabInit>("BornHousePrefabInit");
    engine::ComponentRegistry::Global().Register<NPCBornHousePrefabInit>("NPCBornHousePrefabInit");
    // The step-end event holds one handler: run whatever was there, then ours; a destroyed
    // manager reads null through its Ref.
    previousStepEnd_ = sim::TandemManager::onStepUpdateEndAction;
    // The hook carries a copy of the earlier handler, and the instance id by which OnDestroy
    // recognises its own hook.
    sim::TandemManager::onStepUpdateEndAction = StepEndHook{previousStepEnd_, engine::Ref<GameResourceManager>(this), InstanceId()};
    installedStepEnd = InstanceId();
    subscribed_ = true;
}

void GameResourceManager::StepEndHook::operator()() const {
    // The earlier handler runs first, and still runs once this manager is gone.
    if (previous) previous();
    if (GameResourceManager* m = self.Get()) m->OnStepUpdateEndAction();
}

void GameResourceManager::OnDestroy() {
    // Still the handler itself: put back what was there. A handler chained in after ours keeps
    // ours inside it, which does nothing more than call what came before.
    const auto* hook = sim::TandemManager::onStepUpdateEndAction.target<StepEndHook>();
    // target gives null when the event holds some other kind of callable, and the owner test rules
    // out a hook installed by another manager.
    if (subscribed_ && hook != nullptr && hook->owner == InstanceId()) {
        sim::TandemManager::onStepUpdateEndAction = previousStepEnd_;
        installedStepEnd = 0;
    }
}

// A name that begins with "Assets" is already a path; any other is a row id. Several rows can
// share one BasePrefabName and so one pool, which is why a reused object must be initialised again
// with the requested name.
GameResourceManager::Resolved GameResourceManager::Resolve(const std::string& name) const {
    if (name.starts_with("Assets")) return {name, false};
    return {config::PrefabInitConfig::Current().Get(name)->BasePrefabName, true};
}

engine::GameObject* GameResourceManager::LoadSync(const std::string& name) {
    const Resolved r = Resolve(name);
    BundleWorks::AssetBundleManager* m = BundleWorks::AssetBundleManager::Instance();
    if (!m) throw std::logic_error("GameResourceManager: no AssetBundleManager");
    engine::AssetPtr asset = m->LoadSync(r.path, BundleWorks::UnloadChoice::UnloadWhenSceneChange);
    // A repeated load replaces the asset held for this path.
    templates_.insert_or_assign(r.path, asset);
    auto* t = dynamic_cast<engine::TemplateAsset*>(asset.get());
    // Null for an asset that is not a template. AddObjPool accepts that, since it also loads
    // assets just to have them ready; the spawning methods give up on it.
    return t ? t->Root() : nullptr;
}

PrefabInit* GameResourceManager::GetLoadObjPrefabInit(engine::GameObject& go) {
    const std::uint64_t id = go.InstanceId();
    // The separate flag remembers that a template has no PrefabInit, which a null reference alone
    // could not tell from one not yet looked up.
    if (!loadObjPrefabInitKnown_[id]) {
        loadObjPrefabInitKnown_[id] = true;
        loadObjPrefabInitDic[id] = go.GetComponent<PrefabInit>();
    }
    return loadObjPrefabInitDic[id].Get();
}

void GameResourceManager::InitLoadObj(engine::GameObject& go, const std::string& rowStr) {
    if (PrefabInit* init = GetLoadObjPrefabInit(go)) init->InitLoadObj(rowStr);
}

void GameResourceManager::AddObjPool(const std::string& loadName, GameObjectType) {
    // Each name is prepared once. It joins the list only after its loads, so one that threw can be
    // tried again.
    if (loadName.empty() || std::find(bornPoolList.begin(), bornPoolList.end(), loadName) != bornPoolList.end()) return;
    if (loadName.starts_with("Assets")) {
        LoadSync(loadName);
    } else {
        const auto& row = config::PrefabInitConfig::Current().Get(loadName);
        // The template itself is initialised here, before instances are made from it.
        if (engine::GameObject* t = LoadSync(loadName)) InitLoadObj(*t, loadName);
        if (!row->Value4.empty()) LoadSync(row->Value4);
        // Value3 names a sprite: sprites belong to the sprite manager, which loads them itself.
        if (!row->Value5.empty()) LoadSync(row->Value5);
    }
    bornPoolList.push_back(loadName);
}

// Reserves a slot for a new object; a caller that then makes none must give it back with
// DropCapped. Normal and uncapped types pass uncounted. With a cap of 30, the 30th live object is
// let in and the 31st refused.
bool GameResourceManager::TakeCapped(GameObjectType type) {
    if (type == GameObjectType::Normal) return true;
    const auto cap = GameObjectTypeMaxNumDic().find(type);
    if (cap == GameObjectTypeMaxNumDic().end()) return true;
    // A callback set in isReconnecting takes the place of TandemManager's answer. During a
    // reconnect capped types are refused whatever their count.
    const bool reconnecting = isReconnecting ? isReconnecting() : sim::TandemManager::IsReconnecting();
    if (gameObjTypeDic[type] >= cap->second || reconnecting) return false;
    ++gameObjTypeDic[type];
    return true;
}

// Counterpart of TakeCapped: uncapped types are ignored and the count never drops below zero.
void GameResourceManager::DropCapped(GameObjectType type) {
    if (GameObjectTypeMaxNumDic().count(type) && gameObjTypeDic[type] > 0) --gameObjTypeDic[type];
}

// Also finds an object that lies in the pool, because a return leaves the index entry in place.
const PoolObjData* GameResourceManager::FindPoolObjData(const engine::GameObject& go) const {
    const auto it = poolObjInfoDic.find(go.InstanceId());
    return it == poolObjInfoDic.end() ? nullptr : it->second;
}

int GameResourceManager::LiveCount(GameObjectType type) const {
    const auto it = gameObjTypeDic.find(type);
    return it == gameObjTypeDic.end() ? 0 : it->second;
}

// Counts records, including those whose object has since been destroyed; PopPool drops these only
// when it meets them.
std::size_t GameResourceManager::PooledCount(const std::string& loadPath) const {
    const auto it = poolObjDic.find(loadPath);
    return it == poolObjDic.end() ? 0 : it->second.size();
}

// The object returned last is reused first. Null tells the caller to make a new instance.
std::unique_ptr<PoolObjData> GameResourceManager::PopPool(const std::string& path) {
    const auto it = poolObjDic.find(path);
    while (it != poolObjDic.end() && !it->second.empty()) {
        std::unique_ptr<PoolObjData> data = std::move(it->second.back());
        it->second.pop_back();
        if (data->gameobject) return data;
        // The object went with something else (its parent, say): forget it.
    }
    return nullptr;
}

void GameResourceManager::PushPool(std::unique_ptr<PoolObjData> data) {
    // The key is the resolved path, the same one the spawning methods pass to PopPool.
    auto& stack = poolObjDic[data->loadPath];
    stack.push_back(std::move(data));
}

std::unique_ptr<PoolObjData> GameResourceManager::NewRecord(const std::string& name, const std::string& path, GameObjectType type) {
    auto data = std::make_unique<PoolObjData>();
    data->name = name;
    data->loadPath = path;
    data->type = type;
    return data;
}

// A new record has no gameobject until its first return. The IPoolObj list is gathered then and
// kept for later uses, so an object that is never returned costs no scan, and components added
// afterwards are not in the list.
void GameResourceManager::FillAtFirstReturn(PoolObjData& data, engine::GameObject& go) {
    if (data.gameobject) return;
    data.gameobject = &go;
    data.poolObjArray = go.GetComponentsInChildren<core::IPoolObj>(true);
}

void GameResourceManager::TakeHelper(PoolObjData& data, ICheckNumLimitHelper* helper) {
    data.checkNumLimitHelper = helper;
    if (helper) {
        helper->AddLimitNum();
        // The index is noted so that LowerHelper can tell whether the helper is still in the state
        // it was taken in.
        data.limitHelperIndex = helper->index();
    }
}

void GameResourceManager::LowerHelper(PoolObjData& data) {
    // A helper whose index has changed since TakeHelper is left alone. Both fields are cleared
    // afterwards, so a return followed by a destroy lowers the count once.
    if (data.checkNumLimitHelper && data.checkNumLimitHelper->index() == data.limitHelperIndex) {
        data.checkNumLimitHelper->ReduceLimitNum();
    }
    data.checkNumLimitHelper = nullptr;
    data.limitHelperIndex = -1;
}

namespace {

// Records in use live in inUse_ and are found by the object's instance id.
PoolObjData* Register(std::map<std::uint64_t, PoolObjData*>& index, std::vector<std::unique_ptr<PoolObjData>>& inUse,
                      std::unique_ptr<PoolObjData> data, engine::GameObject& go) {
    // The raw pointer stays valid while ownership moves between inUse_ and a pool stack, since the
    // record itself does not move.
    PoolObjData* raw = data.get();
    index[go.InstanceId()] = raw;
    inUse.push_back(std::move(data));
    return raw;
}

// Null means the record is not in use, so its object already lies in the pool. The return methods
// rely on this to ignore a second return.
std::unique_ptr<PoolObjData> Unregister(std::vector<std::unique_ptr<PoolObjData>>& inUse, PoolObjData* data) {
    const auto it = std::find_if(inUse.begin(), inUse.end(), [&](const auto& p) { return p.get() == data; });
    if (it == inUse.end()) return nullptr;
    std::unique_ptr<PoolObjData> owned = std::move(*it);
    inUse.erase(it);
    return owned;
}

void Place(engine::GameObject& go, const engine::Vector2& pos, float rotate) {
    go.GetTransform().SetPosition(engine::Vector3{pos.x, pos.y, 0.0f});
    go.GetTransform().SetRotation(engine::Quaternion::Euler(engine::Vector3{0.0f, 0.0f, rotate}));
}

}  // namespace

engine::GameObject* GameResourceManager::InstantiateLocal(const std::string& name, const engine::Vector2* pos, float rotate,
                                                          GameObjectType type) {
    // The slot is reserved before any work, so a refused spawn loads nothing and leaves the pool
    // untouched.
    if (!TakeCapped(type)) return nullptr;
    const Resolved r = Resolve(name);
    if (std::unique_ptr<PoolObjData> data = PopPool(r.path)) {
        engine::GameObject& go = *data->gameobject;
        go.SetActive(true);
        // A reused object may now be of another type, and its return gives back the slot of the
        // type stored here.
        data->type = type;
        if (pos) Place(go, *pos, rotate);  // without a placement a reused object keeps its last one
        // The row is applied before the pool callbacks, so these see the values of the requested
        // row and not of the last one.
        if (PrefabInit* init = data->prefabInit.Get()) init->Init(name, false);
        // Two full passes: every component has had PoolStartImmediately before the first one gets
        // PoolStart.
        for (core::IPoolObj* p : data->poolObjArray) p->PoolStartImmediately();
        for (core::IPoolObj* p : data->poolObjArray) p->PoolStart();
        Register(poolObjInfoDic, inUse_, std::move(data), go);
        return &go;
    }
    engine::GameObject* t = LoadSync(name);
    if (!t) {
        // No object came of it, so the slot taken at the top goes back.
        DropCapped(type);
        return nullptr;
    }
    engine::GameObject& go = pos ? GetWorld().Instantiate(*t, engine::Vector3{pos->x, pos->y, 0.0f},
                                                          engine::Quaternion::Euler(engine::Vector3{0.0f, 0.0f, rotate}))
                                 : GetWorld().Instantiate(*t);
    // Registered before Init runs, so a lookup made from within Init already finds the record.
    PoolObjData* data = Register(poolObjInfoDic, inUse_, NewRecord(name, r.path, type), go);
    // Only a row id has a row to apply. For an object first made from a path, prefabInit stays
    // empty and later reuses skip Init too.
    if (r.isId) {
        data->prefabInit = go.GetComponent<PrefabInit>();
        if (PrefabInit* init = data->prefabInit.Get()) init->Init(name, false);
    }
    return &go;
}

engine::GameObject* GameResourceManager::LoadSyncAndInstantiate(const std::string& name, const engine::Vector2& pos,
                                                                float rotate, GameObjectType type) {
    return InstantiateLocal(name, &pos, rotate, type);
}

engine::GameObject* GameResourceManager::LoadSyncAndInstantiate(const std::string& name, GameObjectType type) {
    return InstantiateLocal(name, nullptr, 0.0f, type);
}

// Records a newly made simulated object. Its type is Normal because the helper, not the type caps,
// limits simulated objects. The pool callbacks are not called, as they are for reuse only.
engine::GameObject* GameResourceManager::RecordSimulated(const std::string& name, const Resolved& r, engine::GameObject& go,
                                                         ICheckNumLimitHelper* helper) {
    PoolObjData* data = Register(poolObjInfoDic, inUse_, NewRecord(name, r.path, GameObjectType::Normal), go);
    TakeHelper(*data, helper);
    if (r.isId) {
        data->prefabInit = go.GetComponent<PrefabInit>();
        if (PrefabInit* init = data->prefabInit.Get()) init->Init(name, false);
    }
    return &go;
}

engine::GameObject* GameResourceManager::LoadSyncAndSyncInstantiate(const std::string& name, const sim::TDVector2& position,
                                                                    sim::FP rotation, ICheckNumLimitHelper* helper,
                                                                    std::shared_ptr<sim::TDPlayerInfo> playerInfo) {
    // This only asks. The helper's count goes up in TakeHelper, once there is an object, so a
    // failed load leaves it unchanged.
    if (helper && !helper->CanInstantiate()) return nullptr;
    const Resolved r = Resolve(name);
    if (std::unique_ptr<PoolObjData> data = PopPool(r.path)) {
        engine::GameObject& go = *data->gameobject;
        TakeHelper(*data, helper);
        go.SetActive(true);
        if (PrefabInit* init = data->prefabInit.Get()) init->Init(name, false);
        if (sim::TDTransform2D* t2 = data->transform2D.Get()) {
            t2->SetPosition(position);
            t2->SetRotation(rotation);
        }
        for (core::IPoolObj* p : data->poolObjArray) p->PoolStartImmediately();
        // PoolStart is still owed: the list holds the object until OnStepUpdateEndAction calls it.
        reuseObjList.push_back(Register(poolObjInfoDic, inUse_, std::move(data), go));
        return &go;
    }
    engine::GameObject* t = LoadSync(name);
    sim::TandemManager* tm = sim::TandemManager::Instance();
    if (!t || !tm) return nullptr;
    engine::GameObject* go = tm->SyncedInstantiate2D(*t, position, rotation, std::move(playerInfo));
    if (!go) return nullptr;
    return RecordSimulated(name, r, *go, helper);
}

engine::GameObject* GameResourceManager::LoadSyncAndSyncInstantiate(const std::string& name, const sim::TDVector2& position,
                                                                    sim::FP rotation, sim::FP delayTime,
                                                                    ICheckNumLimitHelper* helper) {
    if (helper && !helper->CanInstantiate()) return nullptr;
    const Resolved r = Resolve(name);
    if (std::unique_ptr<PoolObjData> data = PopPool(r.path)) {
        engine::GameObject& go = *data->gameobject;
        TakeHelper(*data, helper);
        // The object is initialised, placed and counted by the helper at once, but stays inactive
        // until the timer fires.
        if (PrefabInit* init = data->prefabInit.Get()) init->Init(name, false);
        if (sim::TDTransform2D* t2 = data->transform2D.Get()) {
            t2->SetPosition(position);
            t2->SetRotation(rotation);
        }
        for (core::IPoolObj* p : data->poolObjArray) p->PoolStartImmediately();
        PoolObjData* raw = Register(poolObjInfoDic, inUse_, std::move(data), go);
        if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
            // If the object is destroyed during the delay, the Ref reads null and the callback
            // leaves raw alone.
            engine::Ref<engine::GameObject> ref(&go);
            timer->SetTimer([this, ref, raw](int) {
                if (engine::GameObject* g = ref.Get()) {
                    g->SetActive(true);
                    // Queued only now, so PoolStart waits for the end of the step in which the
                    // delay ran out.
                    reuseObjList.push_back(raw);
                }
            }, delayTime);
        }
        return &go;
    }
    engine::GameObject* t = LoadSync(name);
    sim::TandemManager* tm = sim::TandemManager::Instance();
    if (!t || !tm) return nullptr;
    // For a new object the delay is handed to TandemManager instead of a timer set here.
    engine::GameObject* go = tm->SyncedInstantiate2D(*t, position, rotation, delayTime);
    if (!go) return nullptr;
    return RecordSimulated(name, r, *go, helper);
}

void GameResourceManager::OnStepUpdateEndAction() {
    std::vector<PoolObjData*> list;
    // The list is emptied first, so an object spawned from within PoolStart is added to the fresh
    // list, not the one being walked, and waits for the end of the next step.
    list.swap(reuseObjList);
    sim::TandemManager* tm = sim::TandemManager::Instance();
    for (PoolObjData* data : list) {
        engine::GameObject* go = data->gameobject.Get();
        if (!go) continue;
        // The position is forced before PoolStart, so the callbacks find the object in its new
        // place.
        if (sim::TDTransform2D* t2 = data->transform2D.Get()) t2->ForceSetPosition();
        for (core::IPoolObj* p : data->poolObjArray) p->PoolStart();
        // Answers the SyncedDisableBehaviour that SyncReturn made when the object went into the
        // pool.
        if (tm) tm->SyncedRestartBehaviour(*go, true);
    }
}

void GameResourceManager::SyncReturn(engine::GameObject& go) {
    const auto it = poolObjInfoDic.find(go.InstanceId());
    // An object that was not made here has no record and cannot be pooled, so it is destroyed.
    if (it == poolObjInfoDic.end()) return SyncDestroy(go);
    std::unique_ptr<PoolObjData> data = Unregister(inUse_, it->second);
    if (!data) return;  // already pooled
    // The tracker and the behaviours are dealt with while the object is still active.
    sim::StateTracker::BeforeDestroyObject(&go);
    if (sim::TandemManager* tm = sim::TandemManager::Instance()) tm->SyncedDisableBehaviour(go, true);
    go.SetActive(false);
    // The helper's count falls at the return, so pooled objects do not use up its limit.
    LowerHelper(*data);
    // This test must come before FillAtFirstReturn, which sets gameobject; transform2D is looked
    // up on that one occasion.
    if (!data->gameobject) {
        FillAtFirstReturn(*data, go);
        data->transform2D = go.GetComponent<sim::TDTransform2D>();
    }
    for (core::IPoolObj* p : data->poolObjArray) p->ResetObj();
    // An object returned before its step end must leave this list, or PoolStart would run on it
    // while it lies in the pool.
    std::erase(reuseObjList, data.get());
    PushPool(std::move(data));
}

namespace {

// Looks the component up on the first request only and remembers a missing one as missing.
template <class T>
T* LookUpOnce(engine::GameObject& go, engine::Ref<T>& field, bool& isSet) {
    if (!isSet) {
        isSet = true;
        field = go.GetComponent<T>();
    }
    return field.Get();
}

}  // namespace

sim::TDCollider2D* GameResourceManager::GetGameObjectTDCollider2D(engine::GameObject& go) {
    // Creates an empty entry at the first request. SyncDestroy and DestroyGameObject erase it, so
    // it does not outlive an object destroyed through them.
    CacheComponent& c = cacheComponentDic[go.InstanceId()];
    return LookUpOnce(go, c.tdCollider2D, c.isSetTDCollider2D);
}

sim::FastPhysicsItem* GameResourceManager::GetGameObjectFastPhysicsItem(engine::GameObject& go) {
    CacheComponent& c = cacheComponentDic[go.InstanceId()];
    return LookUpOnce(go, c.fastPhysicsItem, c.isSetFastPhysicsItem);
}

void GameResourceManager::SyncDestroy(engine::GameObject& go) {
    const auto it = poolObjInfoDic.find(go.InstanceId());
    if (it != poolObjInfoDic.end()) {
        PoolObjData* raw = it->second;
        // For an object already in the pool this does nothing, since its return cleared the
        // helper.
        LowerHelper(*raw);
        // Must come before Unregister, whose discarded result frees the record and would leave a
        // dangling pointer in the list.
        std::erase(reuseObjList, raw);
        Unregister(inUse_, raw);
        poolObjInfoDic.erase(it);
    }
    cacheComponentDic.erase(go.InstanceId());
    if (sim::TandemManager* tm = sim::TandemManager::Instance()) {
        tm->SyncedDestroy(go);
    } else {
        // Without a TandemManager the world destroys the object directly.
        GetWorld().Destroy(go);
    }
}

void GameResourceManager::ReturnGameObject(engine::GameObject& go) {
    const auto it = poolObjInfoDic.find(go.InstanceId());
    // As in SyncReturn, an object without a record is destroyed instead of pooled.
    if (it == poolObjInfoDic.end()) return DestroyGameObject(go);
    std::unique_ptr<PoolObjData> data = Unregister(inUse_, it->second);
    if (!data) return;  // already pooled: returning twice changes nothing
    go.SetActive(false);
    FillAtFirstReturn(*data, go);
    // The slot is freed at the return, so objects waiting in the pool do not count against the
    // cap.
    DropCapped(data->type);
    for (core::IPoolObj* p : data->poolObjArray) p->ResetObj();
    PushPool(std::move(data));
}

void GameResourceManager::DestroyGameObject(engine::GameObject& go) {
    const auto it = poolObjInfoDic.find(go.InstanceId());
    if (it != poolObjInfoDic.end()) {
        PoolObjData* raw = it->second;
        // Copied first, because the temporary that Unregister returns frees the record before
        // DropCapped runs. An object already in the pool gave its slot back when it was returned,
        // so the count falls only for one in use.
        const GameObjectType type = raw->type;
        // A pooled object's record stays on its stack and is skipped once the object is gone.
        if (Unregister(inUse_, raw)) DropCapped(type);
        poolObjInfoDic.erase(it);
    }
    cacheComponentDic.erase(go.InstanceId());
    GetWorld().Destroy(go);
}

// Both ends are held by Ref: if the object or the manager is destroyed before the timer fires,
// nothing happens. Until then the object stays in use and keeps its slot, and an earlier direct
// return makes the delayed one a no-op unless the object has been reused meanwhile.
void GameResourceManager::ReturnGameObject(engine::GameObject& go, float delayTime) {
    engine::Ref<engine::GameObject> ref(&go);
    engine::Ref<GameResourceManager> self(this);
    core::VessaTimerManager::Instance().SetTimer([ref, self] {
        if (ref && self) self->ReturnGameObject(*ref);
    }, delayTime);
}

// Guarded by Refs in the same way, so an object already destroyed by then is not destroyed twice.
void GameResourceManager::DestroyGameObject(engine::GameObject& go, float delayTime) {
    engine::Ref<engine::GameObject> ref(&go);
    engine::Ref<GameResourceManager> self(this);
    core::VessaTimerManager::Instance().SetTimer([ref, self] {
        if (ref && self) self->DestroyGameObject(*ref);
    }, delayTime);
}

}  // namespace resources
