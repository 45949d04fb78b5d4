/*
 * Supplies the default answers for level objects and the access point through which a match
 * replaces them. Get returns the installed object, or a shared default instance when there is
 * none, so callers need no null check. Some defaults forward to LevelServices, some play a
 * configured sound or start a timer, and others report an unfilled hook and return a harmless
 * answer. ResourceLevelObjectServices changes one step, the creation of the star effect, which
 * ShowPickUpStar reaches through a virtual call.
 */
#include "battle/levelobjects/LevelObjectServices.h"

#include "battle/characters/CloneData.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/DreamWaveTimer.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelServices.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/timers/VessaTimerManager.h"
#include "startup/resources/GameResourceManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

namespace {
// Returned by reference so that Set can write the same pointer Get reads. Being a local static, it
// is ready at first use, even during static initialisation.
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

// Without a wave timer the answer is false.
bool LevelObjectServices::IsShowGoHomeBtn() {
    const level::DreamWaveTimer* waves = level::DreamWaveTimer::Find();
    return waves != nullptr && waves->IsShowGoHomeBtn;
}

// Only the pointer is kept, so the installer owns the object and must call Set again, with nullptr
// for instance, before destroying it.
void LevelObjectServices::Set(LevelObjectServices* services) { Installed() = services; }

namespace {
void Unfilled(const char* hook) { engine::UnfilledHook::Report(hook, "the match's level-object services"); }
}  // namespace

bool LevelObjectServices::IsSkillHolder(PropertyHolder& holder, sim::FastPhysicsItem& item,
                                        config::SkillHolderConfig::RowPtr& row) {
    (void)holder;
    (void)item;
    (void)row;
    // row is left as the caller passed it, so it has meaning only when an implementation returns
    // true.
    Unfilled("LevelObjectServices.IsSkillHolder");
    return false;
}

void LevelObjectServices::PickUpSkillHolder(PropertyHolder& holder, sim::FastPhysicsItem& item) {
    (void)holder;
    (void)item;
    Unfilled("LevelObjectServices.PickUpSkillHolder");
}

bool LevelObjectServices::IsTalk(PropertyHolder& holder, sim::FastPhysicsItem& item) {
    (void)holder;
    (void)item;
    return false;
}

void LevelObjectServices::AutoTalk(PropertyHolder& holder, sim::FastPhysicsItem& item) {
    (void)holder;
    (void)item;
    Unfilled("LevelObjectServices.AutoTalk");
}

void LevelObjectServices::EndAutoTalk(PropertyHolder& holder) {
    (void)holder;
    Unfilled("LevelObjectServices.EndAutoTalk");
}

void LevelObjectServices::CountRescue(PropertyHolder& rescuer) {
    (void)rescuer;
    Unfilled("LevelObjectServices.CountRescue");
}

// Goes through LevelServices at each call, so whatever is installed there at that moment handles
// the bottle.
void LevelObjectServices::UseBottleOnce(PropertyHolder& holder, const config::BottleConfigRow& row) {
    LevelServices::Get().UseBottleOnce(holder, row);
}

void LevelObjectServices::HolderPickUpMaterialFall(PropertyHolder& holder, const config::MaterialFallConfigRow& row) {
    LevelServices::Get().HolderPickUpMaterialFall(holder, row);
}

namespace {
// The sound of a setting row (its first name); no row, no sound.
void PlaySettingSound(const std::string& key) {
    // Both the table and the row may be absent, and either case is silent; only a row that exists
    // without a name is logged.
    const auto table = config::BaseSettingConfig::Instance();
    const auto row = table ? table->TryGet(key) : nullptr;
    if (!row) return;
    // A row without a name is a data fault; it must not stop the tick the sound is played in.
    if (!row->Value2 || row->Value2->empty()) {
        engine::Logger::Error("BaseSettingConfig " + key + " 没有Value2");
        return;
    }
    core::AudioClipManager::PlayEffectSound(row->Value2->front());
}
}  // namespace

void LevelObjectServices::PlayShopBuySound(PropertyHolder& holder) {
    (void)holder;
    PlaySettingSound("ShopBuySoundEffect");
}

// The sound is limited to the peer whose local player picked up the star, while the effect is
// attempted on every peer. A null effect, which the base InstantiateStarEffect returns, ends the
// method after the sound.
void LevelObjectServices::ShowPickUpStar(PropertyHolder& holder) {
    if (holder.isLocalPlayerHolder) PlaySettingSound("PickUpStarSoundEffect");
    engine::GameObject* effect = InstantiateStarEffect(kPickUpStarEffect);
    if (!effect) return;
    PropertyHolderCloneData named;
    named.holder = engine::Ref<PropertyHolder>(holder);
    // The holder's own clone data is used when its holder reference resolves. Otherwise a local
    // record naming just this holder stands in, so the effect's clone objects still learn whom to
    // follow.
    const PropertyHolderCloneData& data = holder.holderCloneData.holder.Get() ? holder.holderCloneData : named;
    for (ICloneObj* clone : effect->GetComponentsInChildren<ICloneObj>(true)) clone->Init(data);
}

// Tagged as StarEffect for the resource manager; a null result passes through to ShowPickUpStar,
// which checks for it.
engine::GameObject* ResourceLevelObjectServices::InstantiateStarEffect(const std::string& path) {
    return resources::GameResourceManager::Instance().LoadSyncAndInstantiate(path, resources::GameObjectType::StarEffect);
}

void LevelObjectServices::AfterRealTime(float seconds, std::function<void()> action) {
    core::VessaTimerManager::Instance().SetTimer(std::move(action), seconds);
}

namespace {
// The running index of one lockstep scene, kept on its manager's object.
class SceneIndexCounter final : public engine::Component {
public:
    // Starts at 1, which leaves 0 free to mean that no counter was available.
    int next = 1;
};
}  // namespace

// Returns the value before the increment, so successive calls in one scene give 1, 2, 3. An extra
// call on one peer alone would shift its later indices away from the others'.
int LevelObjectServices::NextIndex() {
    SceneIndexCounter* counter = OnLockstepManager<SceneIndexCounter>();
    return counter ? counter->next++ : 0;
}

}  // namespace battle::level
