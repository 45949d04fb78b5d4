#pragma once
// The one place that makes scene objects from templates. A name that starts with "Assets" is a
// dotted template path; any other name is an object-template id whose row names the base
// template (and whose initialiser dresses the object). Objects are made locally (view only) or
// inside the simulation, and returned objects wait in pools keyed by template path for the next
// request. A few view-only kinds have caps on their live count and are refused while the
// lockstep reconnects. Scene lifetime: everything here goes with the scene.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/events/IPoolObj.h"
#include "core/singletons/ISingleton.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace sim {
struct TDPlayerInfo;
class TDTransform2D;
class TDCollider2D;
class FastPhysicsItem;
}  // namespace sim

namespace resources {

class PrefabInit;

enum class GameObjectType : int { Normal = 0, Effect = 1, StarEffect = 2, UIFlyNum = 3, SelfEffect = 4 };

// A per-owner limit on live objects (the owner's count helper).
class ICheckNumLimitHelper {
public:
    virtual ~ICheckNumLimitHelper() = default;
    virtual bool CanInstantiate() = 0;
    virtual void AddLimitNum() = 0;
    virtual void ReduceLimitNum() = 0;
    virtual int index() const = 0;  // changes when the helper is initialised again
};

struct PoolObjData {
    engine::Ref<engine::GameObject> gameobject;
    std::string name;
    std::string loadPath;
    engine::Ref<PrefabInit> prefabInit;
    engine::Ref<sim::TDTransform2D> transform2D;
    std::vector<core::IPoolObj*> poolObjArray;
    GameObjectType type = GameObjectType::Normal;
    ICheckNumLimitHelper* checkNumLimitHelper = nullptr;
    int limitHelperIndex = -1;
    void Clear();
};

// Per-object cache of component look-ups that view code makes every frame.
struct CacheComponent {
    engine::Ref<sim::TDCollider2D> tdCollider2D;
    bool isSetTDCollider2D = false;
    engine::Ref<sim::FastPhysicsItem> fastPhysicsItem;
    bool isSetFastPhysicsItem = false;
    void CleanUp() { *this = CacheComponent{}; }
};

// Base of the floating-text caches; the floating-number code fills their fields.
struct UIFlyObjCache {
    virtual ~UIFlyObjCache() = default;
    engine::Ref<engine::GameObject> gameobject;
};

class GameResourceManager : public engine::Behaviour, public core::ISingleton {
public:
    static GameResourceManager& Instance();
    static const std::map<GameObjectType, int>& GameObjectTypeMaxNumDic();
    // The stored effect-count setting's caps (Effect, UIFlyNum, SelfEffect live objects).
    static void SetGameObjectTypeMaxNum(GameObjectType type, int maxNum);

    void Init() override;
    // The shared material of UI dissolves ("Sprites_Dissolve"), made when the manager starts;
    // every graphic that dissolves takes it. Null: dissolves do nothing.
    std::shared_ptr<engine::Material> dissolveMaterial;
    // Whether the lockstep client is reconnecting (the lockstep's flag; tests set their own).
    static inline std::function<bool()> isReconnecting;

    // The template of a name (loaded until the next scene change).
    engine::GameObject* LoadSync(const std::string& name);
    void AddObjPool(const std::string& loadName, GameObjectType type = GameObjectType::Normal);
    void InitLoadObj(engine::GameObject& go, const std::string& rowStr);
    PrefabInit* GetLoadObjPrefabInit(engine::GameObject& go);

    engine::GameObject* LoadSyncAndInstantiate(const std::string& name, const engine::Vector2& pos, float rotate,
                                               GameObjectType type = GameObjectType::Normal);
    engine::GameObject* LoadSyncAndInstantiate(const std::string& name, GameObjectType type = GameObjectType::Normal);
    engine::GameObject* LoadSyncAndSyncInstantiate(const std::string& name, const sim::TDVector2& position, sim::FP rotation,
                                                   ICheckNumLimitHelper* helper, std::shared_ptr<sim::TDPlayerInfo> playerInfo);
    engine::GameObject* LoadSyncAndSyncInstantiate(const std::string& name, const sim::TDVector2& position, sim::FP rotation,
                                                   sim::FP delayTime, ICheckNumLimitHelper* helper);
    void SyncReturn(engine::GameObject& go);
    void SyncDestroy(engine::GameObject& go);
    void ReturnGameObject(engine::GameObject& go);
    void ReturnGameObject(engine::GameObject& go, float delayTime);
    void DestroyGameObject(engine::GameObject& go);
    void DestroyGameObject(engine::GameObject& go, float delayTime);

    // Looked up on the first request only; a missing component is remembered as missing.
    sim::TDCollider2D* GetGameObjectTDCollider2D(engine::GameObject& go);
    sim::FastPhysicsItem* GetGameObjectFastPhysicsItem(engine::GameObject& go);
    // The object's floating-text cache of type T, made on the first request; kept until the
    // manager goes.
    template <class T>
    T& GetGameObjectUIFlyObjCache(engine::GameObject& go) {
        static_assert(std::is_base_of_v<UIFlyObjCache, T>);
        std::unique_ptr<UIFlyObjCache>& slot = uiFlyObjCacheDic[go.InstanceId()];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }

    int LiveCount(GameObjectType type) const;
    std::size_t PooledCount(const std::string& loadPath) const;
    // The pool record of an object made here (its name is the template it was made from); null
    // for other objects.
    [[nodiscard]] const PoolObjData* FindPoolObjData(const engine::GameObject& go) const;
    // Ran at the end of every simulation step: pooled simulated objects taken in it restart.
    void OnStepUpdateEndAction();

protected:
    void OnDestroy() override;

private:
    struct Resolved {
        std::string path;
        bool isId = false;
    };
    Resolved Resolve(const std::string& name) const;
    engine::GameObject* RecordSimulated(const std::string& name, const Resolved& r, engine::GameObject& go,
                                        ICheckNumLimitHelper* helper);
    engine::GameObject* InstantiateLocal(const std::string& name, const engine::Vector2* pos, float rotate, GameObjectType type);
    std::unique_ptr<PoolObjData> PopPool(const std::string& path);
    void PushPool(std::unique_ptr<PoolObjData> data);
    bool TakeCapped(GameObjectType type);
    void DropCapped(GameObjectType type);
    void TakeHelper(PoolObjData& data, ICheckNumLimitHelper* helper);
    void LowerHelper(PoolObjData& data);
    std::unique_ptr<PoolObjData> NewRecord(const std::string& name, const std::string& path, GameObjectType type);
    void FillAtFirstReturn(PoolObjData& data, engine::GameObject& go);

    std::map<GameObjectType, int> gameObjTypeDic;
    std::map<std::string, std::vector<std::unique_ptr<PoolObjData>>, std::less<>> poolObjDic;
    std::map<std::uint64_t, PoolObjData*> poolObjInfoDic;  // by instance id; in use or pooled
    std::vector<std::unique_ptr<PoolObjData>> inUse_;
    std::vector<PoolObjData*> reuseObjList;
    std::vector<std::string> bornPoolList;
    std::map<std::uint64_t, engine::Ref<PrefabInit>> loadObjPrefabInitDic;
    std::map<std::uint64_t, bool> loadObjPrefabInitKnown_;
    std::map<std::string, engine::AssetPtr, std::less<>> templates_;
    std::map<std::uint64_t, CacheComponent> cacheComponentDic;
    std::map<std::uint64_t, std::unique_ptr<UIFlyObjCache>> uiFlyObjCacheDic;
    // The lockstep's step-end handler this manager installs, known again by its type and owner.
    struct StepEndHook {
        std::function<void()> previous;
        engine::Ref<GameResourceManager> self;
        std::uint64_t owner = 0;
        void operator()() const;
    };
    bool subscribed_ = false;
    std::function<void()> previousStepEnd_;
    static inline std::uint64_t installedStepEnd = 0;
};

}  // namespace resources
