/*
 * Runs the scripted triggers of a level, from their registration to the change to the next scene.
 * Registering a trigger adds it to a per-type count or gives it a record with a destroy watcher.
 * Later progress comes from a holder firing the trigger or from a watcher completing in the late
 * update. Most paths lead to a single warp gate, and entering it leads through ChangeScene to a
 * reward or the settlement. Delayed work goes through the lockstep timer, with callbacks that hold
 * a Ref to the manager and test it before use.
 */
#include "battle/level/TriggerManager.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "battle/characters/HolderPlacement.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/DreamWaveTimer.h"
#include "battle/level/LevelManager.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelServices.h"
#include "battle/level/SerializeData.h"
#include "config/level/FactorTables.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "core/text/StringFormat.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "session/LogManager.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemGetItemPositionFromTreasureExecuteData.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

namespace {

// The gate keeps clear of the items of Default and layers 20, 21, 24 and 25 too.
constexpr int kWarpGateAvoidMask = 0x03300001;
// Made at start: a level's end makes no name for its gate.
const std::string kGateTemplateName(TriggerManager::kWarpGateTemplate);

// A function-local static is built on first use, so Awake can store into it whatever the order in
// which other globals are initialised.
engine::Ref<TriggerManager>& Fallback() {
    static engine::Ref<TriggerManager> fallback;
    return fallback;
}

core::EventDispatcher& Events() { return core::EventDispatcher::Instance(); }

void ShowBannerEvent(int color, const std::string& text, const std::string& sound) {
    Events().Dispatcher(events::kShowBanner, color, text, sound);
}

}  // namespace

// The spot callback keeps only this record's address, which a std::function holds without a heap
// block; the record keeps itself (`waiting`) until the answer comes, the manager gone or not.
struct TriggerManager::GateSpot {
    engine::Ref<TriggerManager> manager;
    const engine::GameObject* gateTemplate = nullptr;
    // Where the gate goes when the search returns no spot at all.
    TDVector2 pos;
    // Also serves as the busy mark: while it is set, CreateWarpGate gives a further search its own
    // record instead of overwriting this one.
    std::shared_ptr<GateSpot> waiting;

    // Takes the first spot found, or the requested position when the list is empty, so an
    // unsuccessful search still yields a gate.
    void Place(std::span<const TDVector2> spots) {
        // Moving the self-reference into a local breaks the ownership cycle and frees the record
        // for reuse, while the local keeps it alive to the end of this call. Merely resetting
        // `waiting` could delete the record while its own method still runs, if the manager has
        // already let go of it.
        const std::shared_ptr<GateSpot> keep = std::move(waiting);
        TriggerManager* m = manager.Get();
        if (!m) return;
        const TDVector2 at = spots.empty() ? pos : spots.front();
        m->warpGate_ = engine::Ref<engine::GameObject>(SyncedInstantiateAt(*gateTemplate, at));
    }
};

// With a lockstep running, the manager is looked up on the same game object as the TandemManager,
// and the result may be null. The fallback serves just the case without a lockstep.
TriggerManager* TriggerManager::Instance() {
    // A running lockstep without a trigger manager has none: never another peer's.
    if (TandemManager* m = TandemManager::Instance()) return m->GetGameObject().GetComponent<TriggerManager>();
    return Fallback().Get();
}

void TriggerManager::Awake() { Fallback() = engine::Ref<TriggerManager>(this); }

void TriggerManager::OnDestroy() {
    // Clears the fallback just when it still names this object: if a newer manager has already
    // stored itself in Awake, the late destruction of the old one must not wipe it.
    if (Fallback().Get() == this) Fallback().Reset();
}

// Starts the level's shared state and sets the timers that run without any trigger being fired.
// The callbacks may outlive this component, so they capture a Ref and the values they need, not a
// bare this.
void TriggerManager::OnSyncedStart() {
    usedDropCells.clear();
    engine::Ref<TriggerManager> self(this);
    if (!gateSpot_) gateSpot_ = std::make_shared<GateSpot>();
    // The level's scaling is read with the scene's start; timed stages switch once per tick.
    std::vector<std::string> keys;
    if (const auto* scene = GetComponent<SceneSerializeData>()) {
        for (const auto& e : scene->entries) keys.push_back(e.key);
    }
    // Without a player list the level is scaled as for one player.
    const int players = TandemManager::Players() ? static_cast<int>(TandemManager::Players()->size()) : 1;
    LevelManager::Instance().Init(LevelServices::Get().Room(), players, keys);
    const std::string sceneName = GetGameObject().GetScene() ? GetGameObject().GetScene()->Name() : std::string();
    if (sceneName.find(DreamWaveTimer::kScene) != std::string::npos) {
        if (DreamWaveTimer* waves = DreamWaveTimer::Current()) waves->EnsureListening();
    }
    // IsTimeLevel is read from the manager at each call, not captured, because an Active trigger
    // can switch it on long after the start.
    TandemManager::Timer()->DreamLevelAction([self, sceneName] {
        if (TriggerManager* m = self.Get()) LevelManager::Instance().OnSyncedUpdateTime(sceneName, m->IsTimeLevel);
    });
    if (const auto* scene = GetComponent<SceneSerializeData>()) {
        if (const auto autoChange = scene->FindInt("AutoChangeScene")) {
            // The entry is in thousandths of the timer's unit: 5000 gives a timer of 5. The null
            // trigger passed on makes ChangeScene add no wait of its own.
            TandemManager::Timer()->SetTimer(
                [self](int) {
                    if (TriggerManager* m = self.Get()) m->ChangeScene(nullptr, ChangeSceneType::AutoChangeScene);
                },
                FP(*autoChange) / FP(1000));
        }
    }
    // Covers a level in which no trigger registers. RegisterTrigger normally sends the mission
    // event through ScheduleMissionInit; the shared flag lets whichever comes first win, so the
    // event goes out once.
    TandemManager::Timer()->SetTimer(
        [self](int) {
            TriggerManager* m = self.Get();
            if (!m || m->isTriggerEventOnRegisterTrigger_) return;
            m->isTriggerEventOnRegisterTrigger_ = true;
            Events().Dispatcher(events::kMissionInit);
        },
        FP(1) / FP(10));
}

// Uses find because the method is const and operator[] would insert; a type that was never
// registered counts as 0.
int TriggerManager::TriggerNum(TriggerType type) const {
    const auto it = triggerNumDic_.find(type);
    return it == triggerNumDic_.end() ? 0 : it->second;
}

// Compares text, not numbers: just the exact value "1" matches. Missing data, a missing key or an
// entry without a value all give false.
bool TriggerManager::IntKeyIsOne(BaseTrigger& trigger) {
    BuilderCreateSerializeData* data = trigger.builderCreateSerializeData();
    return data && data->FindValue("IntKey") == std::optional<std::string>("1");
}

// The first registration sets the flag at once but leaves the event to a zero-length timer, so
// listeners are not called from inside RegisterTrigger. Later registrations return at the flag.
void TriggerManager::ScheduleMissionInit() {
    if (isTriggerEventOnRegisterTrigger_) return;
    isTriggerEventOnRegisterTrigger_ = true;
    TandemManager::Timer()->SetTimer([](int) { Events().Dispatcher(events::kMissionInit); }, FP::Zero);
}

namespace {
// Null means the type has no entry in the handler table. Callers also test the individual
// callback, since an entry may fill just some of them.
const TriggerManager::TypeHandler* HandlerOf(TriggerType type) {
    const auto it = TriggerManager::typeHandlers.find(type);
    return it == TriggerManager::typeHandlers.end() ? nullptr : &it->second;
}
}  // namespace

// A table handler runs first and in addition to the switch, so a type may have both. Whatever a
// case counts or stores here has its counterpart in TriggerDestroy; a new case needs both sides to
// keep the counts and lists true.
void TriggerManager::RegisterTrigger(BaseTrigger& trigger) {
    if (const TypeHandler* h = HandlerOf(trigger.triggerType); h && h->onRegister) h->onRegister(*this, trigger);
    BuilderCreateSerializeData* data = trigger.builderCreateSerializeData();
    const auto objs = [data](const char* key) {
        return data ? data->FindObjs(key) : std::nullopt;
    };
    engine::Ref<TriggerManager> self(this);
    switch (trigger.triggerType) {
        case TriggerType::CreateWarpGate: ++triggerNumDic_[TriggerType::CreateWarpGate]; break;
        case TriggerType::CleanEnemy: {
            auto record = std::make_unique<CleanEnemyData>();
            record->cleanEnemyTrigger = engine::Ref<BaseTrigger>(trigger);
            // The callback may hold this bare pointer because it is stored in the record's own
            // watcher. The record sits on the heap, so moving the unique_ptr into the list or
            // growing the list leaves the address valid.
            CleanEnemyData* raw = record.get();
            // A trigger without this list gets a record with no watcher, which is why
            // TriggerDestroy and CheckWatchers test the pointer for this type.
            if (const auto holders = objs("PropertyHolderKey")) {
                record->checkObjDestroy = std::make_unique<CheckObjDestroy>();
                record->checkObjDestroy->onAllDestroy = [self, raw](const TDVector2&) {
                    if (TriggerManager* m = self.Get()) m->CleanAllInCleanEnemyTrigger(*raw);
                };
                for (engine::GameObject* o : *holders) record->checkObjDestroy->AddObjToCheckObjDestroy(*o);
            }
            // Remembered so that clearing the area can also remove what the trigger had activated.
            if (const auto created = objs("CreateObjArray")) {
                for (engine::GameObject* o : *created) record->createObjList.emplace_back(o);
            }
            cleanEnemyDataList_.push_back(std::move(record));
            break;
        }
        case TriggerType::CreateWarpGateByClean: {
            auto record = std::make_unique<CreateWarpGateByCleanData>();
            record->createWarpGateByCleanTrigger = engine::Ref<BaseTrigger>(trigger);
            CreateWarpGateByCleanData* raw = record.get();
            record->checkObjDestroy = std::make_unique<CheckObjDestroy>();
            record->checkObjDestroy->onAllDestroy = [self, raw](const TDVector2& last) {
                if (TriggerManager* m = self.Get()) m->CleanAllInCreateWarpGateByCleanTrigger(*raw, last);
            };
            // Both lists feed one watcher, so there is one completion for the two together rather
            // than a gate for either.
            for (const char* key : {"PropertyHolderKey", "TriggerKey"}) {
                if (const auto list = objs(key)) {
                    for (engine::GameObject* o : *list) record->checkObjDestroy->AddObjToCheckObjDestroy(*o);
                }
            }
            const auto lock = data ? data->FindValue("BoolKey") : std::nullopt;
            // "1" puts the gate at the trigger itself; anything else, or no entry, puts it where
            // the last watched object was destroyed.
            record->isLockPosition = lock && *lock == "1";
            createWarpGateByCleanDataList_.push_back(std::move(record));
            break;
        }
        case TriggerType::SpecialCreateWarpGate: {
            // The count takes in just the switches that have to be on, and it is the target that
            // Trigger compares its running sum with.
            if (IntKeyIsOne(trigger)) ++triggerNumDic_[TriggerType::SpecialCreateWarpGate];
            // FP(-1) marks a deadline not yet set, so the first such trigger starts the clock for
            // the whole puzzle and later ones leave it alone. Paying the reward sets the deadline
            // to zero, not -1, so a later registration cannot start it again.
            if (specialCreateWarpGateRewardTime_ != FP(-1)) break;
            const auto* scene = GetComponent<SceneSerializeData>();
            const auto rewardTime = scene ? scene->FindInt("RewardTime") : std::nullopt;
            FP length = FP(1000000);
            if (rewardTime) {
                length = core::Utils::ToMilliFP(*rewardTime);
            } else {
                engine::Logger::Error(kNoRewardTime);
            }
            specialCreateWarpGateRewardTime_ = TandemManager::Time() + length;
            // If the puzzle is still unsolved at the deadline, the gate opens anyway. The null
            // holder means nobody solved it, and no reward is given.
            TandemManager::Timer()->SetTimer(
                [self](int) {
                    if (TriggerManager* m = self.Get()) m->SpecialCreateWarpGate(nullptr);
                },
                length);
            break;
        }
        case TriggerType::CheckObjDestroy:
        case TriggerType::SkyBattleBox: {
            auto record = std::make_unique<CheckObjDestroyTriggerData>();
            record->trigger = engine::Ref<BaseTrigger>(trigger);
            record->checkObjDestroy = std::make_unique<CheckObjDestroy>();
            // The completion holds a Ref because the trigger can be destroyed before its watched
            // objects are; it then does nothing.
            engine::Ref<BaseTrigger> watched(trigger);
            record->checkObjDestroy->onAllDestroy = [self, watched](const TDVector2&) {
                TriggerManager* m = self.Get();
                BaseTrigger* t = watched.Get();
                if (!m || !t) return;
                m->ShowBanner(*t);
                if (t->triggerType == TriggerType::SkyBattleBox) {
                    const auto row = config::AffixationConfig::Current().Get("SkyBattle");
                    m->SkyBattleHandleCreateAndDestroyObj(
                        *t, config::SkyBattleBoxName(*row, LevelServices::Get().SyncedSkyBattleIndex()));
                } else {
                    m->HandleCreateAndDestroyObj(*t);
                }
                // Comes last because the banner and the create and destroy lists are read from the
                // trigger's data. Its destruction can reach TriggerDestroy while this very
                // callback is still running.
                t->Destroy();
            };
            if (const auto list = objs("CheckDestoryObjKey")) {
                for (engine::GameObject* o : *list) record->checkObjDestroy->AddObjToCheckObjDestroy(*o);
            }
            checkObjDestroyTriggerDataList_.push_back(std::move(record));
            break;
        }
        default: break;
    }
    ScheduleMissionInit();
}

// Undoes RegisterTrigger. Objects that do not belong to the running lockstep are ignored, so their
// teardown cannot change the counts.
void TriggerManager::TriggerDestroy(BaseTrigger& trigger) {
    TandemManager* tandem = TandemManager::Instance();
    if (!tandem || !tandem->IsInTandem(trigger.GetGameObject())) return;
    if (const TypeHandler* h = HandlerOf(trigger.triggerType); h && h->onDestroy) h->onDestroy(*this, trigger);
    // One lambda serves three record types: the member pointer names the field that refers to the
    // trigger. It returns right after the erase, which has invalidated the iterator.
    const auto drop = [this](auto& list, auto member, BaseTrigger& t) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((**it).*member == &t) {
                // The watcher is switched off before the record leaves the list, because the
                // record itself lives on in retired_ for a while.
                if ((*it)->checkObjDestroy) (*it)->checkObjDestroy->isDisable = true;
                // A watcher may be completing right now (its completion destroyed the trigger):
                // keep the record alive until the watchers' pass is over.
                retired_.push_back(std::shared_ptr<void>(std::move(*it)));
                list.erase(it);
                return;
            }
        }
    };
    switch (trigger.triggerType) {
        case TriggerType::CreateWarpGate: --triggerNumDic_[TriggerType::CreateWarpGate]; break;
        case TriggerType::CleanEnemy: drop(cleanEnemyDataList_, &CleanEnemyData::cleanEnemyTrigger, trigger); break;
        case TriggerType::CreateWarpGateByClean:
            drop(createWarpGateByCleanDataList_, &CreateWarpGateByCleanData::createWarpGateByCleanTrigger, trigger);
            break;
        case TriggerType::SpecialCreateWarpGate:
            if (IntKeyIsOne(trigger)) --triggerNumDic_[TriggerType::SpecialCreateWarpGate];
            break;
        case TriggerType::CheckObjDestroy:
        case TriggerType::SkyBattleBox:
            drop(checkObjDestroyTriggerDataList_, &CheckObjDestroyTriggerData::trigger, trigger);
            break;
        default: break;
    }
}

// The neutral answers of the two hooks around Trigger: false here lets the normal handling go on,
// and false from AfterTrigger reports that nobody handled the type, which makes Trigger throw.
bool TriggerManager::BeforeTrigger(BaseTrigger&, PropertyHolder&) { return false; }
bool TriggerManager::AfterTrigger(BaseTrigger&, PropertyHolder&) { return false; }

// Carries out a trigger fired by a holder. The switch comes first; the handler table's onTrigger
// is asked just for types without a case here, and AfterTrigger after that. A type that none of
// them takes is an error, not a silent no-op.
void TriggerManager::Trigger(BaseTrigger& trigger, PropertyHolder& holder) {
    if (BeforeTrigger(trigger, holder)) return;
    BuilderCreateSerializeData* data = trigger.builderCreateSerializeData();
    switch (trigger.triggerType) {
        case TriggerType::CreateWarpGate:
            ++sceneChangeTriggerNum_;
            // The gate opens when the number of firings reaches the number of registered triggers:
            // with three registered, the first two firings just update the mission and the third
            // creates the gate at the holder who fired it.
            if (sceneChangeTriggerNum_ == TriggerNum(TriggerType::CreateWarpGate)) {
                CreateWarpGate(holder.pos(), TDVector2(FP(2), FP(2)), false);
            }
            Events().Dispatcher(events::kUpdateMission);
            Events().Dispatcher(events::kTriggerCrystal);
            return;
        case TriggerType::ChangeScene: {
            // The first holder to enter starts the countdown, so a party whose other members do
            // not follow still moves on when it ends. Later entrants join the same countdown
            // without restarting it.
            if (enterWarpGateTriggerNum_ == 0) {
                Events().Dispatcher(events::kCountDown, true);
                engine::Ref<TriggerManager> self(this);
                engine::Ref<BaseTrigger> gate(trigger);
                changeSceneTimerIndex_ = TandemManager::Timer()->SetTimer(
                    [self, gate](int) {
                        if (TriggerManager* m = self.Get()) m->ChangeScene(gate.Get(), ChangeSceneType::Portal);
                    },
                    EnterGateWaitTime());
            }
            holder.SetDisappear(true);
            // Counted before CheckEnterScene, which must include this holder; a lone player thus
            // leaves at once without waiting for the countdown.
            ++enterWarpGateTriggerNum_;
            CheckEnterScene(trigger);
            return;
        }
        case TriggerType::Active: {
            const auto active = data ? data->FindObjs("Active") : std::nullopt;
            if (!active) throw std::runtime_error("Active " + trigger.ToString() + " 找不到");
            // The throw above also covers missing data, so data can be used without a test from
            // here on.
            for (engine::GameObject* o : *active) TandemManager::SyncedActiveObject(*o, false);
            if (const auto normal = data->FindObjs("NormalMonoActive")) {
                for (engine::GameObject* o : *normal) o->SetActive(true);
            }
            if (trigger.IsTimeLevelCountDown) {
                IsTimeLevel = true;
                Events().Dispatcher(events::kKillTime, 0, &holder);
            }
            trigger.Destroy();
            return;
        }
        case TriggerType::CleanEnemy:
        case TriggerType::CreateAndDestroyTrigger: HandleCreateAndDestroyObj(trigger); return;
        case TriggerType::Survive: Survive(trigger); return;
        case TriggerType::ShowBanner:
            ShowBanner(trigger);
            trigger.Destroy();
            return;
        case TriggerType::SpecialCreateWarpGate:
            // A switch is right when its state matches its IntKey, and each firing moves the sum
            // by one. Say A and B must be on and C off, so the target is 2. A on gives 1, C on by
            // mistake gives 0, B on gives 1, and C off again gives 2, which opens the gate. The
            // sum holds only if each firing stands for one change of isOn.
            if (IntKeyIsOne(trigger) == trigger.isOn) {
                if (++sceneChangeTriggerNum_ == TriggerNum(TriggerType::SpecialCreateWarpGate)) SpecialCreateWarpGate(&holder);
            } else {
                --sceneChangeTriggerNum_;
            }
            return;
        default:
            if (const TypeHandler* h = HandlerOf(trigger.triggerType); h && h->onTrigger) {
                h->onTrigger(*this, trigger, holder);
                return;
            }
            if (!AfterTrigger(trigger, holder)) {
                throw std::logic_error(core::Format(kUnhandledType, TriggerTypeName(trigger.triggerType)));
            }
            return;
    }
}

void TriggerManager::OnSyncedLateUpdate() { CheckWatchers(); }

// Retired records are released at the start of a pass, not its end, so one retired during a pass
// outlives the completion that retired it. When a record leaves a list mid-pass, the next one
// moves into its index and waits for the following late update.
void TriggerManager::CheckWatchers() {
    retired_.clear();
    // By position: a completion may add or retire records; retired ones stay alive in retired_.
    for (std::size_t i = 0; i < cleanEnemyDataList_.size(); ++i) {
        if (auto& w = cleanEnemyDataList_[i]->checkObjDestroy) w->Check();
    }
    for (std::size_t i = 0; i < createWarpGateByCleanDataList_.size(); ++i) {
        createWarpGateByCleanDataList_[i]->checkObjDestroy->Check();
    }
    for (std::size_t i = 0; i < checkObjDestroyTriggerDataList_.size(); ++i) {
        checkObjDestroyTriggerDataList_[i]->checkObjDestroy->Check();
    }
    if (surviveWatcher_) surviveWatcher_->Check();
}

// Starts a survival stage in one of two forms: holding out for a set time, or destroying the
// watched objects. Both end with a banner and a warp gate, by way of a timer or of
// surviveWatcher_.
void TriggerManager::Survive(BaseTrigger& trigger) {
    LevelServices& services = LevelServices::Get();
    isSurvive = true;
    HandleCreateAndDestroyObj(trigger);
    BuilderCreateSerializeData* data = trigger.builderCreateSerializeData();
    const auto value = [data](const char* key) { return data ? data->FindValue(key) : std::nullopt; };
    const auto number = [data](const char* key) { return data ? data->FindInt(key) : std::nullopt; };
    // An entry that is present but empty differs from no entry: the first leaves the music as it
    // is, the second plays the default track.
    if (data && data->Find("BGM")) {
        if (const auto bgm = value("BGM"); bgm && !bgm->empty()) services.PlayBGM(*bgm);
    } else {
        services.PlayBGM("Survive");
    }
    engine::Ref<TriggerManager> self(this);
    const auto mode = value("SurviveTypeKey");
    // A missing, empty or "0" mode selects the timed form; any other value selects the watched
    // one.
    if (!mode || mode->empty() || *mode == "0") {
        const FP length = core::Utils::ToMilliFP(number("LastTimeKey").value_or(0));
        // Copied now, since the trigger may be gone when the timer ends.
        const TDVector2 at = trigger.Position();
        TandemManager::Timer()->SetTimer(
            [self, at](int) {
                TriggerManager* m = self.Get();
                if (!m) return;
                LevelServices::Get().PlayBGM("");
                ShowBannerEvent(static_cast<int>(BannerColor::green), "Victory!", "");
                m->CreateWarpGate(at, TDVector2(FP(1), FP(1)), false);
            },
            length);
        ShowBannerEvent(static_cast<int>(BannerColor::yellow), "Warning!", "");
        // Sends the moment of the end, not the length: at time 40 with a length of 30, listeners
        // get 70.
        Events().Dispatcher("GameEventOnSurviveCountDown", TandemManager::Time() + length);
        return;
    }
    const auto objs = data ? data->FindObjs("CreateObjArray") : std::nullopt;
    if (!objs || objs->empty()) {
        engine::Logger::Error(kSurviveNoObjects);
        return;
    }
    surviveWatcher_ = std::make_unique<CheckObjDestroy>();
    // Both callbacks are set before the first object is added at the end, so the opening wave is
    // announced as well.
    surviveWatcher_->onAllDestroy = [self](const TDVector2& last) {
        if (TriggerManager* m = self.Get()) m->CleanAllInDestroyTypeSurviveTrigger(last);
    };
    surviveWave_ = 1;
    surviveBannerTick_ = 0;
    if (const auto total = number("SurviveCountKey")) {
        surviveTotal_ = *total;
    } else {
        // -1 means no total is known: waves are still numbered on the banner, but no remaining
        // count is sent.
        surviveTotal_ = -1;
        engine::Logger::Error(kSurviveNoTotal);
    }
    // Translated once and captured, so later waves just fill in their number.
    const std::string format = services.Translate(kSurviveWaveTerm);
    // Objects added in the same tick form one wave. With a total of 3 and four objects added
    // together, the first shows wave 1, moves the next number to 2 and sends 2 as the remainder;
    // the other three stop at the tick comparison. Objects added in a later tick start wave 2 and
    // leave 1.
    surviveWatcher_->onAddCheckDestroyObj = [self, format](engine::GameObject&) {
        TriggerManager* m = self.Get();
        if (!m || m->surviveBannerTick_ == TandemManager::Ticks()) return;
        ShowBannerEvent(static_cast<int>(BannerColor::red), core::Format(format, m->surviveWave_), "");
        ++m->surviveWave_;
        if (m->surviveTotal_ != -1) {
            --m->surviveTotal_;
            Events().Dispatcher("GameEventOnSurviveCount", m->surviveTotal_);
        }
        m->surviveBannerTick_ = TandemManager::Ticks();
    };
    for (engine::GameObject* o : *objs) surviveWatcher_->AddObjToCheckObjDestroy(*o);
}

void TriggerManager::CleanAllInDestroyTypeSurviveTrigger(const TDVector2& lastDestroyPos) {
    LevelServices::Get().PlayBGM("");
    ShowBannerEvent(static_cast<int>(BannerColor::green), "Victory!", "");
    CreateWarpGate(lastDestroyPos, TDVector2(FP(1), FP(1)), false);
    Events().Dispatcher("OnSurviveCountVictory");
}

// Makes one copy of each listed original for each player, so two originals and three players give
// six boxes. Unlike HandleCreateAndDestroyObj, it leaves the originals as they are and activates
// the copies.
void TriggerManager::SkyBattleHandleCreateAndDestroyObj(BaseTrigger& trigger, const std::string& boxName) {
    BuilderCreateSerializeData* data = trigger.builderCreateSerializeData();
    if (!data) return;
    if (const auto create = data->FindObjs("CreateObjArray")) {
        const auto* players = TandemManager::Players();
        for (engine::GameObject* original : *create) {
            if (!players) break;
            for (const auto& player : *players) {
                engine::World& world = original->GetWorld();
                // A copy without a parent goes into the active scene: make it the original's.
                engine::Scene& active = world.ActiveScene();
                if (original->GetScene()) world.SetActiveScene(*original->GetScene());
                engine::GameObject& copy = world.Instantiate(*original, original->Parent());
                world.SetActiveScene(active);
                TandemManager::AddDisactiveObject(copy);
                if (auto* t = copy.GetComponent<sim::TDTransform2D>()) t->SetPosition(SimulatedPosition(*original));
                // Ties the copy to one player by id.
                if (auto* chest = copy.GetComponent<BaseTrigger>()) chest->canSeePlayerIndex = player->Id();
                // The editor data is not a described field: the copy takes the entries over.
                const auto* from = original->GetComponent<BuilderCreateSerializeData>();
                auto* chestData = copy.GetComponent<BuilderCreateSerializeData>();
                if (from && chestData) chestData->entries = from->entries;
                // Replaces the value of the first entry, whatever its key, so the box name depends
                // on the order of the entries in the builder data. The copy has its own list by
                // now, and the original keeps its value.
                if (chestData && !chestData->entries.empty()) chestData->entries.front().value = boxName;
                // Activation follows position, owner and data, so that whatever runs on activation
                // finds the copy complete.
                copy.SetActive(true);
                TandemManager::SyncedActiveObject(copy, false);
            }
        }
    }
    if (const auto destroy = data->FindObjs("DestroyObjArray")) {
        for (engine::GameObject* o : *destroy) SyncedDestroyIfInTandem(*o);
    }
    Events().Dispatcher(events::kUpdateMission);
}

// Clears what the trigger had created, even if still present; refs whose object has gone are
// skipped. The record outlives t->Destroy() because TriggerDestroy moves it to retired_ instead of
// freeing it.
void TriggerManager::CleanAllInCleanEnemyTrigger(CleanEnemyData& data) {
    for (const auto& ref : data.createObjList) {
        if (engine::GameObject* o = ref.Get()) {
            SyncedDestroyIfInTandem(*o);
        }
    }
    if (BaseTrigger* t = data.cleanEnemyTrigger.Get()) t->Destroy();
    Events().Dispatcher(events::kUpdateMission);
    ShowBannerEvent(static_cast<int>(BannerColor::green), "AreaClear!", "Trigger/stageClear");
}

void TriggerManager::CleanAllInCreateWarpGateByCleanTrigger(CreateWarpGateByCleanData& data, const TDVector2& lastDestroyPos) {
    // The banner and the locked position both come from the trigger, so without it no gate is
    // made.
    BaseTrigger* t = data.createWarpGateByCleanTrigger.Get();
    if (!t) return;
    ShowBanner(*t);
    const TDVector2 pos = data.isLockPosition ? t->Position() : lastDestroyPos;
    CreateWarpGate(pos, TDVector2(FP(1), FP(1)), false);
}

// Without builder data or a text there is no banner; a missing colour counts as 0.
void TriggerManager::ShowBanner(BaseTrigger& trigger) {
    BuilderCreateSerializeData* data = trigger.builderCreateSerializeData();
    if (!data) return;
    // The builder's own texts go to the banner: a level's end makes no copies of them.
    const std::string* text = data->FindText("BannerTextKey");
    if (!text || text->empty()) return;
    const auto color = data->FindInt("BannerColorKey");
    static const std::string kNoSound;
    const std::string* sound = data->FindText("BannerSoundEffetKey");
    ShowBannerEvent(color.value_or(0), *text, sound ? *sound : kNoSound);
}

// Activates before it destroys. Both lists are optional, and a trigger without builder data does
// nothing.
void TriggerManager::HandleCreateAndDestroyObj(BaseTrigger& trigger) {
    BuilderCreateSerializeData* data = trigger.builderCreateSerializeData();
    if (!data) return;
    if (const auto create = data->FindObjs("CreateObjArray")) {
        for (engine::GameObject* o : *create) TandemManager::SyncedActiveObject(*o, false);
    }
    if (const auto destroy = data->FindObjs("DestroyObjArray")) {
        for (engine::GameObject* o : *destroy) {
            SyncedDestroyIfInTandem(*o);
        }
    }
}

// Several paths may ask for the gate, such as a timer, a cleared area or a solved puzzle; the
// first request wins and later ones are dropped unless forced. The work has two steps: a reachable
// position is chosen now, and the exact free spot is searched for when the timer fires.
void TriggerManager::CreateWarpGate(TDVector2 pos, TDVector2 size, bool isForce) {
    if (isCreatedWarpGate_ && !isForce) return;
    isCreatedWarpGate_ = true;
    LevelServices& services = LevelServices::Get();
    const engine::GameObject* gateTemplate = services.LoadTemplate(kGateTemplateName);
    if (!gateTemplate) {
        engine::Logger::Error(std::string(kWarpGateTemplate) + " 找不到");
        return;
    }
    // Keep the gate where a living player can walk to it.
    const unsigned area = services.PathArea(pos);
    bool counted = false;
    bool reachable = false;
    TDVector2 firstCounting;
    if (const auto* players = TandemManager::Players()) {
        for (const auto& player : *players) {
            PropertyHolder* h = PropertyManager::Instance().GetHolder(player->Id());
            // Dead, inactive or holderless players do not count: the gate must be reachable for
            // someone who can still walk to it.
            if (!h || h->isDead() || !player->isActive) continue;
            if (!counted) firstCounting = h->pos();
            counted = true;
            if (services.PathArea(h->pos()) == area) {
                reachable = true;
                break;
            }
        }
    }
    if (!reachable) {
        if (counted) {
            // Nobody who counts shares the gate's area, so it moves to a place where a player
            // already stands.
            pos = firstCounting;
        } else if (PropertyHolder* first = PropertyManager::Instance().GetHolder(PropertyHolder::kFirstPlayerIndex)) {
            if (services.PathArea(first->pos()) != area) pos = first->pos();
        }
        // No counting player and no first holder: the requested position stands.
    }
    engine::Ref<TriggerManager> self(this);
    TandemManager::Timer()->SetTimer(
        [self, gateTemplate, pos, size](int) {
            TriggerManager* m = self.Get();
            TandemManager* tandem = TandemManager::Instance();
            if (!m || !tandem) return;
            SpotSearch search;
            search.centre = pos;
            search.characterSize = size;
            search.objectSize = HolderPlacement::GetCalculateLegalPositionPrefabSize(nullptr, *gateTemplate);
            search.fastPhysicsMask = kWarpGateAvoidMask;
            // A forced second gate while the first is still looked for takes a record of its own.
            if (!m->gateSpot_ || m->gateSpot_->waiting) m->gateSpot_ = std::make_shared<GateSpot>();
            // The lambda captures just this pointer. It stays valid because `waiting` is set
            // before the search starts, which holds even if the answer arrives inside the
            // LegalPositions call.
            GateSpot* const spot = m->gateSpot_.get();
            spot->manager = self;
            spot->gateTemplate = gateTemplate;
            spot->pos = pos;
            spot->waiting = m->gateSpot_;
            LevelServices::Get().LegalPositions(search, [spot](std::span<const TDVector2> spots) { spot->Place(spots); });
        },
        FP(1));
    // Sent at the request, before the timer has fired, so listeners cannot expect the gate object
    // to exist yet.
    Events().Dispatcher(events::kCreateWarpGate);
}

// Called with the solver when the puzzle is solved and with null when the time runs out. Both use
// the scene's marker object; without one the gate falls back to the solver's position, and with
// neither there is no gate.
void TriggerManager::SpecialCreateWarpGate(PropertyHolder* holder) {
    LevelServices& services = LevelServices::Get();
    std::optional<TDVector2> pos;
    if (engine::Scene* scene = GetGameObject().GetScene()) {
        for (engine::GameObject* root : scene->Roots()) {
            if (root->Name() == "WarpGatePos") {
                pos = SimulatedPosition(*root);
                break;
            }
        }
    }
    if (!pos) {
        engine::Logger::Error(kNoGatePos);
        if (holder) pos = holder->pos();
    }
    if (pos) CreateWarpGate(*pos, TDVector2(FP(2), FP(2)), false);
    // The comparison is strict: solving at the very moment of the deadline earns nothing.
    if (holder && TandemManager::Time() < specialCreateWarpGateRewardTime_) {
        // Given once: the deadline closes.
        specialCreateWarpGateRewardTime_ = FP::Zero;
        const auto* scene = GetComponent<SceneSerializeData>();
        const auto treasure = scene ? scene->FindValue("RewardTreasure") : std::nullopt;
        if (!treasure || treasure->empty()) {
            engine::Logger::Error(kNoPuzzleReward);
        } else {
            // One drop spot around the solver; he may be gone by the time it arrives.
            engine::Ref<PropertyHolder> solver(holder);
            const std::string chest = *treasure;
            services.ItemPositionsFromTreasure(
                holder->pos(), 1, sim::TandemGetItemPositionFromTreasureExecuteData::NoArea,
                [solver, chest](std::span<const TDVector2> spots) {
                    PropertyHolder* from = solver.Get();
                    if (!from || spots.empty()) return;
                    LevelServices::Get().CreateTreasure(chest, spots.front(), *from);
                });
            Events().Dispatcher("DailyTaskEventOnSpecialTriggerReward");
        }
    }
    Events().Dispatcher(events::kUpdateMission);
}

// Moves on once as many holders have entered as there are players able to enter. With three
// players and one dead the count is 2, so the second entry is enough. The test is "fewer than"
// because the count can drop below the number already entered, for example when a player becomes
// inactive.
void TriggerManager::CheckEnterScene(BaseTrigger& gate) {
    LevelServices& services = LevelServices::Get();
    int count = 0;
    if (const auto* players = TandemManager::Players()) {
        for (const auto& player : *players) {
            PropertyHolder* h = PropertyManager::Instance().GetHolder(player->Id());
            if (player->isActive && h && !h->isDead() && !services.IsHandUp(player->Id())) ++count;
        }
    }
    if (enterWarpGateTriggerNum_ < count) return;
    // Ends the countdown started by the first entrant, which would otherwise fire later with
    // nothing left to do.
    TandemManager::Timer()->RemoveTimer(changeSceneTimerIndex_);
    changeSceneTimerIndex_ = -1;
    ChangeScene(&gate, ChangeSceneType::Portal);
}

// Runs once per manager: the party's entry, the countdown and the automatic change can all arrive
// here, and isChangeScene_ lets just the first through. A trigger adds a wait of 12/10, that is
// 1.2; without one the step follows on a zero-length timer.
void TriggerManager::ChangeScene(BaseTrigger* trigger, ChangeSceneType type) {
    if (isChangeScene_) return;
    isChangeScene_ = true;
    Events().Dispatcher(events::kCountDown, false);
    engine::Ref<TriggerManager> self(this);
    TandemManager::Timer()->SetTimer(
        [self, type](int) {
            TriggerManager* m = self.Get();
            if (!m) return;
            LevelServices& services = LevelServices::Get();
            // If the run continues, the reward comes first and the scene change is left to later
            // steps. Otherwise the level is closed here, with the settlement sent between the
            // game-finish and finish events.
            if (services.RunGoesOn()) {
                m->ShowRewardNotification(type);
                return;
            }
            Events().Dispatcher(events::kLevelPass);
            Events().Dispatcher(events::kGameFinish, true);
            services.SendSettlement();
            Events().Dispatcher(events::kFinish, true);
        },
        trigger ? FP(12) / FP(10) : FP::Zero);
}

// Leads from the finished level to the choice of the next scene, through a timer even when there
// is no animation to wait for.
void TriggerManager::MasterClientChangeToNextScene(bool isCheckShowNotification) {
    LevelServices& services = LevelServices::Get();
    FP delay = FP::Zero;
    // The long map's last route is over: its end-of-map animation plays before the level changes.
    if (isCheckShowNotification && services.WalksLongMap() && services.BigMapPathIndex() == -1 &&
        services.LongMapCount() == services.LongMapsDrawn()) {
        // The returned length becomes the delay, so the scene changes when the animation has run
        // its time.
        delay = services.ShowLongMapEndAnimation();
    }
    engine::Ref<TriggerManager> self(this);
    TandemManager::Timer()->SetTimer(
        [self](int) {
            TriggerManager* m = self.Get();
            if (!m) return;
            // The flag guards just the event: a repeated call goes on to GoToNextScene but does
            // not announce the level pass again.
            if (!m->isDispatchLevelPass_) {
                m->isDispatchLevelPass_ = true;
                Events().Dispatcher(events::kLevelPass);
            }
            m->GoToNextScene();
        },
        delay);
}

// Without a long map the next scene is taken from the services. On a long map, a set specialScene
// skips the route panel, as a finished route does, and EnterScene then gets no scene name but
// still passes specialScene along.
void TriggerManager::GoToNextScene() {
    LevelServices& services = LevelServices::Get();
    if (services.WalksLongMap()) {
        // Mid-route the party picks the next node together on every peer; the panel's choice
        // enters it. A finished route leaves the next scene to the room's long-map step.
        if (services.BigMapPathIndex() != -1 && specialScene.empty()) {
            engine::Ref<TriggerManager> self(this);
            services.ShowRoutePanel([self](const std::string& scene) {
                if (TriggerManager* m = self.Get()) m->EnterScene(scene);
            });
            return;
        }
        EnterScene(std::string());
        return;
    }
    EnterScene(services.NextScene());
}

// Peers may all reach this point, but just the arbitrating one goes on, so the change is requested
// once for the party.
void TriggerManager::EnterScene(const std::string& nextScene) {
    LevelServices& services = LevelServices::Get();
    if (!services.IsArbitrationPeer()) return;
    LevelChange change;
    change.nextScene = nextScene;
    change.specialScene = specialScene;
    if (const auto* players = TandemManager::Players()) {
        for (const auto& player : *players) {
            CarriedPlayer carried;
            carried.playerId = player->Id();
            PropertyHolder* h = PropertyManager::Instance().GetHolder(player->Id());
            // A player without a holder stays in the list with the record's default index and no
            // carried data, so nobody is left out of the change.
            if (h) {
                carried.holderIndex = h->index;
                carried.carriedData = services.CarriedDataOf(*h);
            }
            const auto choice = holderSelectCardRewardDic.find(carried.holderIndex);
            // -1 stands for no reward chosen.
            carried.rewardChoice = choice == holderSelectCardRewardDic.end() ? -1 : choice->second;
            carried.rewardCardIndex = RewardCardIndex(carried.holderIndex);
            change.players.push_back(std::move(carried));
        }
    }
    services.ChangeSceneInGame(change);
}

// Goes through all entries, since a trigger may carry several guide keys. Each non-empty id is
// shown; just those in the table are also logged.
void TriggerManager::GetGuideKeyValue(BaseTrigger& trigger) {
    const SerializeData* data = trigger.serializeData();
    if (!data || data->entries.empty()) return;
    // The guide's analytics steps: the tips of the first stage and of the prologue.
    struct Step {
        const char* id;
        int event;
        const char* value;
    };
    static constexpr Step kSteps[] = {
        {"guideTips1", 40011, "1"}, {"guideTips2", 40011, "3"}, {"PrologueTips1", 40007, "3"}, {"PrologueTips2", 40007, "5"}};
    for (const SerializeEntry& entry : data->entries) {
        if (entry.key != kGuideKey) continue;
        const std::string id = entry.value.value_or("");
        if (id.empty()) continue;
        LevelServices::Get().ShowGuideIntroduce(id);
        for (const Step& step : kSteps) {
            // For "guideTips2" this logs event 40011 with the values "0" and "3"; an id without a
            // row is shown but logs nothing.
            if (id == step.id) session::LogManager::Instance().LogEventToServer(step.event, nullptr, {"0", step.value});
        }
    }
}

}  // namespace battle::level
