/*
 * Plays a timeline in step with the synced simulation. The set piece checks its clip data, starts
 * its director at once or after a delay, and each tick evaluates it by the tick's time until the
 * duration has run out. Registered factories turn clip data into behaviours, whose callbacks send
 * talk and speech events or hand the camera to an anchor and back. The timeline time is shared by
 * all set pieces and, with the scene-change flag, decides which pause callbacks count.
 */
#include "battle/levelobjects/SetPieces.h"

#include <optional>
#include <typeindex>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelServices.h"
#include "battle/levelobjects/LevelObjectServices.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsRandom.h"
#include "platform/engine/Transform.h"
#include "platform/log/Logger.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;
namespace tl = engine::timeline;

namespace {

// The exposed reference names a clip kind uses.
std::vector<std::string> ExposedNames(const tl::ClipAsset& clip) {
    std::vector<std::string> names;
    const auto add = [&](const char* key) {
        // A missing or non-string field is passed over without an error here; a wrong type is
        // reported later by ClipFault, before the set piece plays.
        if (auto it = clip.fields.find(key); it != clip.fields.end() && it->is_string()) names.push_back(it->get<std::string>());
    };
    if (clip.kind == "NewHolderSpeakPlayableAsset") add("speakObj");
    if (clip.kind == "SetCamerFollowTargetPlayableAsset") {
        add("startTra");
        add("followCameraTra");
    }
    return names;
}

template <class T>
T Field(const tl::ClipAsset& clip, const char* key, T fallback) {
    // A missing key and an explicit null both give the fallback. A value of the wrong type makes
    // get throw, which is what Readable tests for.
    const auto it = clip.fields.find(key);
    if (it == clip.fields.end() || it->is_null()) return fallback;
    return it->get<T>();
}

template <class T>
bool Readable(const tl::ClipAsset& clip, const char* key) {
    // Tries the real conversion and discards the result. An absent field counts as readable, since
    // Field then returns its fallback.
    try {
        (void)Field<T>(clip, key, T{});
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// What keeps a clip from playing, or empty: a field of the wrong type, or a talk clip whose
// draw can pick past the end of its lists. Checked before the clips are built, as a clip that
// fails while it plays would throw out of the step.
std::string ClipFault(const tl::ClipAsset& clip) {
    using Strings = std::vector<std::string>;
    using Ints = std::vector<int>;
    std::vector<std::pair<const char*, bool>> fields;
    if (clip.kind == "NpcTalkPlayableAsset") {
        fields = {{"npcTalkConfig", Readable<Strings>(clip, "npcTalkConfig")},
                  {"npcTalkConfigProbability", Readable<Ints>(clip, "npcTalkConfigProbability")},
                  {"isStrSameIndexWithNpcTalkConfig", Readable<bool>(clip, "isStrSameIndexWithNpcTalkConfig")},
                  {"str", Readable<Strings>(clip, "str")},
                  {"strProbability", Readable<Ints>(clip, "strProbability")},
                  {"randomIndex", Readable<int>(clip, "randomIndex")}};
    } else if (clip.kind == "NewHolderSpeakPlayableAsset" || clip.kind == "HolderSpeakPlayableAsset") {
        fields = {{"holderIndex", Readable<int>(clip, "holderIndex")},
                  {"speakStr", Readable<std::string>(clip, "speakStr")},
                  {"speakObj", Readable<std::string>(clip, "speakObj")}};
    } else if (clip.kind == "SetCamerFollowTargetPlayableAsset") {
        fields = {{"startTra", Readable<std::string>(clip, "startTra")},
                  {"followCameraTra", Readable<std::string>(clip, "followCameraTra")},
                  {"setOrthographicSize", Readable<float>(clip, "setOrthographicSize")},
                  {"resetOrthographicSize", Readable<float>(clip, "resetOrthographicSize")}};
    }
    // The first unreadable field in the order listed above is the one reported.
    for (const auto& [key, readable] : fields) {
        if (!readable) return std::string("field \"") + key + "\" has the wrong type";
    }
    if (clip.kind != "NpcTalkPlayableAsset") return {};
    // A draw picks an index of its weights (0 without weights); the list it indexes must hold it.
    const auto picks = [&clip](const char* weights) {
        // Two weights can pick index 0 or 1, so the list needs 2 entries; no weights still means
        // index 0, so it needs 1. The reads below cannot throw, as the types were checked above.
        return std::max<std::size_t>(1, Field<Ints>(clip, weights, {}).size());
    };
    const std::size_t configs = picks("npcTalkConfigProbability");
    // With a shared index the text list is measured against the config weights and strProbability
    // is ignored, just as in Random().
    const std::size_t texts = Field<bool>(clip, "isStrSameIndexWithNpcTalkConfig", false) ? configs : picks("strProbability");
    if (Field<Strings>(clip, "npcTalkConfig", {}).size() < configs) {
        return "\"npcTalkConfig\" has fewer entries than its draw can pick (" + std::to_string(configs) + ")";
    }
    if (Field<Strings>(clip, "str", {}).size() < texts) {
        return "\"str\" has fewer entries than its draw can pick (" + std::to_string(texts) + ")";
    }
    return {};
}

// The reference may be bound to an object or to one of its components; a component leads to its
// owner. An empty name, an unbound reference or another kind of object gives null.
engine::GameObject* ReferencedObject(tl::PlayableDirector& director, const tl::ClipAsset& clip, const char* key) {
    const std::string name = Field<std::string>(clip, key, "");
    engine::Object* value = name.empty() ? nullptr : director.GetReferenceValue(name);
    if (auto* o = dynamic_cast<engine::GameObject*>(value)) return o;
    if (auto* c = dynamic_cast<engine::Component*>(value)) return &c->GetGameObject();
    return nullptr;
}

// The character the camera watches: the party panel's one, else the local player.
PropertyHolder* WatchedHolder() {
    PropertyManager& registry = PropertyManager::Instance();
    // Index 0 means that no one is being watched. An index whose holder no longer exists also
    // falls through to the local player, which can be null itself, so callers must check the
    // result.
    if (const int watched = LevelObjectServices::Get().WatchedHolderIndex(); watched != 0) {
        if (PropertyHolder* h = registry.GetHolder(watched)) return h;
    }
    return registry.localPlayer.Get();
}

bool IsChangingScene() { return sim::FastPhysicsManager::IsChangingScene(); }

}  // namespace

// ---- the set piece ----------------------------------------------------------------------------

void BaseTimelineItem::DescribeFields(engine::FieldList<BaseTimelineItem>& f) {
    // These names fill the millisecond integers; OnSyncedStart derives the fixed-point seconds
    // from them.
    f.Add("duration", &BaseTimelineItem::durationMs).Add("delayPlayTime", &BaseTimelineItem::delayPlayTimeMs);
}

// Only subscribes: a reference changes when its placeholder emits onCreateObj. A set piece without
// a director or asset passes through here quietly and is removed by OnSyncedStart.
void BaseTimelineItem::Awake() {
    director_ = GetComponent<tl::PlayableDirector>();
    if (!director_ || !director_->playableAsset) return;
    // Placeholders of the level editor hand over the objects they create.
    for (const tl::TrackAsset& track : director_->playableAsset->tracks) {
        for (const tl::ClipAsset& clip : track.clips) {
            for (const std::string& name : ExposedNames(clip)) {
                // The reference is the placeholder object or one of its components; a component
                // is re-bound to the created object's component of the same type.
                engine::Object* value = director_->GetReferenceValue(name);
                auto* component = dynamic_cast<engine::Component*>(value);
                auto* placeholder = component ? &component->GetGameObject() : dynamic_cast<engine::GameObject*>(value);
                IObjChangeForTimeline* change = placeholder ? placeholder->GetComponent<IObjChangeForTimeline>() : nullptr;
                if (!change) continue;
                // The type is kept by value, so the callback need not touch the placeholder's
                // component, which may be gone by then. No type means that the reference named the
                // object itself.
                const std::optional<std::type_index> type =
                    component ? std::optional<std::type_index>(component->Type().Id()) : std::nullopt;
                // Held weakly, since the placeholder can outlive the director and emit after it is
                // gone.
                engine::Ref<tl::PlayableDirector> director(*director_);
                change->onCreateObj.Connect([director, name, type](engine::GameObject& created) {
                    tl::PlayableDirector* d = director.Get();
                    if (!d) return;
                    if (!type) {
                        d->SetReferenceValue(name, &created);
                        return;
                    }
                    // Takes the first component whose type id is equal; a derived type does not
                    // match. If none is found, the reference becomes null and no longer points at
                    // the placeholder.
                    engine::Component* same = nullptr;
                    for (std::size_t i = 0; i < created.ComponentCount() && !same; ++i) {
                        if (created.ComponentAt(i).Type().Id() == *type) same = &created.ComponentAt(i);
                    }
                    d->SetReferenceValue(name, same);
                });
            }
        }
    }
}

void BaseTimelineItem::OnSyncedStart() {
    duration = FP(durationMs) / FP(1000);
    delayPlayTime = FP(delayPlayTimeMs) / FP(1000);
    engine::Ref<BaseTimelineItem> self(this);
    // The order of the tests matters: ClipsPlayable dereferences the director and its asset. An
    // unplayable set piece is not destroyed inside its own start but by a timer a tenth of a
    // second later.
    if (!director_ || !director_->playableAsset || !ClipsPlayable()) {
        TandemManager::Timer()->SetTimer(
            [self](int) {
                if (BaseTimelineItem* t = self.Get()) SyncedDestroyIfInTandem(t->GetGameObject());
            },
            FP(1) / FP(10));
        return;
    }
    // Cleared before playing, because a value left by an earlier set piece would make the pauses
    // before the first step count as clip ends.
    TimeLineTime = FP::Zero;
    // Without a delay, playing starts inside this call and does not wait for a timer pass.
    if (delayPlayTime == FP::Zero) {
        StartPlaying();
        return;
    }
    TandemManager::Timer()->SetTimer(
        [self](int) {
            if (BaseTimelineItem* t = self.Get()) t->StartPlaying();
        },
        delayPlayTime);
}

// Needs a director with an asset. Stops at the first faulty clip, and that one clip keeps the
// whole set piece from playing; the log names its track and clip by their zero-based positions.
bool BaseTimelineItem::ClipsPlayable() const {
    const auto& tracks = director_->playableAsset->tracks;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        for (std::size_t c = 0; c < tracks[t].clips.size(); ++c) {
            const std::string fault = ClipFault(tracks[t].clips[c]);
            if (fault.empty()) continue;
            engine::Logger::Error(GetGameObject().Name() + ": set piece track " + std::to_string(t) + " clip " +
                                  std::to_string(c) + " (" + tracks[t].clips[c].kind + "): " + fault +
                                  "; the set piece is not played");
            return false;
        }
    }
    return true;
}

void BaseTimelineItem::StartPlaying() {
    // onPlay comes last, so its listeners find the director playing and this set piece registered
    // as the current one.
    director_->Play();
    TandemManager::TimelineItem = this;
    onPlay.Emit();
}

void BaseTimelineItem::OnDestroy() {
    // Clears the slot only while it still names this set piece; a later one that has taken it over
    // stays registered.
    if (TandemManager::TimelineItem == this) TandemManager::TimelineItem = nullptr;
}

// Returns true while time is left. With a duration of 1 s and steps of 0.25 s, the fourth call
// reaches zero, stops the director and returns false.
bool BaseTimelineItem::Tick() {
    const FP step = TandemManager::DeltaTime();
    if (director_ && director_->IsGraphValid()) {
        // The time is advanced after the evaluation, so it is still zero during the first one and
        // pauses raised there are ignored by OnBehaviourPause.
        director_->Evaluate(TandemManager::DeltaMilliTime());
        TimeLineTime += step;
    }
    // Counts down even when the graph is not valid, so a set piece that shows nothing still ends
    // on time.
    duration -= step;
    if (duration > FP::Zero) return true;
    if (director_) director_->Stop();
    return false;
}

// ---- clip behaviours ---------------------------------------------------------------------------

void MyPlayableBehaviour::OnGraphStart() {
    // Repeated graph starts run the hook once, until a stop clears the flag.
    if (isStart) return;
    isStart = true;
    OnMyGraphStart();
}

void MyPlayableBehaviour::OnGraphStop() {
    // A stop without a start does nothing. During a scene change the hook is skipped too, and
    // isStart stays set.
    if (!isStart || IsChangingScene()) return;
    OnMyGraphStop();
    isStart = false;
}

void MyPlayableBehaviour::OnBehaviourPlay() { OnMyBehaviourPlay(); }

void MyPlayableBehaviour::OnBehaviourPause() {
    // A pause at time zero comes before the first step is complete, so it is not the end of a clip
    // that has played.
    if (IsChangingScene() || BaseTimelineItem::TimeLineTime == FP::Zero) return;
    OnMyBehaviourEnd();
}

void NpcTalkPlayableBehaviour::OnMyGraphStart() {
    // The first talk clip to start makes both maps and the others find them. They are made and
    // dropped as a pair, so testing one is enough.
    if (!groups->RandomIndexNpcTalkConfigDic) {
        groups->RandomIndexNpcTalkConfigDic = std::make_unique<std::map<int, int>>();
        groups->RandomIndexStrDic = std::make_unique<std::map<int, int>>();
    }
}

void NpcTalkPlayableBehaviour::OnMyGraphStop() {
    // The first talk clip to stop drops the picks for the whole graph, so groups draw anew on the
    // next start; for the clips that stop later the reset does nothing.
    groups->RandomIndexNpcTalkConfigDic.reset();
    groups->RandomIndexStrDic.reset();
}

std::pair<int, int> NpcTalkPlayableBehaviour::Random() const {
    // No weights means index 0 without a draw. A shared index returns the config pick twice and
    // makes no second draw, which keeps text and config matched.
    const int config = npcTalkConfigProbability.empty() ? 0 : core::Utils::CalculateProbability(npcTalkConfigProbability, 1000);
    if (isStrSameIndexWithNpcTalkConfig) return {config, config};
    return {config, strProbability.empty() ? 0 : core::Utils::CalculateProbability(strProbability, 1000)};
}

void NpcTalkPlayableBehaviour::OnMyBehaviourPlay() {
    // A fresh number for each play, kept in the behaviour so that the end event names the same
    // talk as the start event.
    index = LevelObjectServices::Get().NextIndex();
    std::pair<int, int> pick;
    auto* configs = groups->RandomIndexNpcTalkConfigDic.get();
    auto* texts = groups->RandomIndexStrDic.get();
    // Group 0 draws on its own each time. Otherwise the first clip of a group draws and stores its
    // pair, say (1, 0) under group 3, and later clips of group 3 reuse (1, 0).
    if (randomIndex == 0 || !configs) {
        pick = Random();
    } else if (configs->count(randomIndex) != 0) {
        pick = {configs->at(randomIndex), texts->at(randomIndex)};
    } else {
        pick = Random();
        (*configs)[randomIndex] = pick.first;
        (*texts)[randomIndex] = pick.second;
    }
    // The pair indexes this clip's own lists even when another clip of the group drew it, so
    // grouped clips need lists long enough for each other's picks.
    const std::string config = npcTalkConfig.at(static_cast<std::size_t>(pick.first));
    const std::string text = str.at(static_cast<std::size_t>(pick.second));
    core::EventDispatcher::Instance().Dispatcher(kTalkEvent, config, text, index);
}

void NpcTalkPlayableBehaviour::OnMyBehaviourEnd() { core::EventDispatcher::Instance().Dispatcher(kTalkEndEvent, index); }

void HolderSpeakPlayableBehaviour::OnBehaviourPlay() {
    int speaker = holderIndex;
    // A bound object takes precedence over holderIndex. If it has no PropertyHolder the clip stays
    // silent and does not fall back to holderIndex.
    if (engine::GameObject* o = speakObj.Get()) {
        auto* holder = o->GetComponent<PropertyHolder>();
        if (!holder) return;
        speaker = holder->index;
    }
    LevelServices& services = LevelServices::Get();
    // The speaker's index is part of the event name: speaker 12 is addressed by kSpeakEvent
    // followed by "12", so listeners subscribe per character.
    core::EventDispatcher::Instance().Dispatcher(std::string(kSpeakEvent) + std::to_string(speaker),
                                                 services.Translate(speakStr), true);
}

void SetCamerFollowTargetPlayableBehaviour::OnBehaviourPlay() {
    PropertyHolder* watched = WatchedHolder();
    engine::GameObject* follow = followCameraTra.Get();
    engine::GameObject* start = startTra.Get();
    if (!follow || !start) {
        engine::Logger::Error("SetCamerFollowTargetPlayableBehaviour: anchors are not bound");
        return;
    }
    // Set only once both anchors are known, so the pause after a failed play does not hand the
    // camera back.
    playing_ = true;
    // Both anchors move to the watched character, so the shot begins where the camera was looking.
    // With no one to watch they keep their own positions and the camera still follows the anchor.
    if (watched) {
        const engine::Vector3 at = watched->GetGameObject().GetTransform().Position();
        follow->GetTransform().SetPosition(at);
        start->GetTransform().SetPosition(at);
    }
    LevelObjectServices::Get().SetCamrigFollow(*follow, setOrthographicSize);
    core::EventDispatcher::Instance().Dispatcher(kHideEyeEvent);
}

void SetCamerFollowTargetPlayableBehaviour::OnBehaviourPause() {
    // The player's first pause comes before the clip ever played.
    if (!playing_ || IsChangingScene()) return;
    // Cleared before the checks below, so a repeated pause cannot hand the camera back twice, even
    // if this one ends in the error.
    playing_ = false;
    // Asked again, not remembered from the play, because the watched character may have changed
    // during the clip.
    PropertyHolder* watched = WatchedHolder();
    // The local player must exist even when someone else is watched. Otherwise the camera keeps
    // its present target and the show event is not sent.
    if (!PropertyManager::Instance().localPlayer.Get() || !watched) {
        engine::Logger::Error(kNoLocalPlayer);
        return;
    }
    LevelObjectServices::Get().SetCamrigFollow(watched->GetGameObject(), resetOrthographicSize);
    core::EventDispatcher::Instance().Dispatcher(kShowEyeEvent);
}

// Ties each clip kind in the data to the factory that builds its behaviour. The factories read
// fields without catching errors and rely on ClipsPlayable having checked the types before the
// director plays.
void RegisterSetPieceClips() {
    // The talk clips of one graph share their group picks.
    tl::RegisterClipKind("NpcTalkPlayableAsset", [](const tl::ClipAsset& clip, tl::PlayableDirector& director) {
        auto b = std::make_unique<NpcTalkPlayableBehaviour>();
        b->npcTalkConfig = Field<std::vector<std::string>>(clip, "npcTalkConfig", {});
        b->npcTalkConfigProbability = Field<std::vector<int>>(clip, "npcTalkConfigProbability", {});
        b->isStrSameIndexWithNpcTalkConfig = Field<bool>(clip, "isStrSameIndexWithNpcTalkConfig", false);
        b->str = Field<std::vector<std::string>>(clip, "str", {});
        b->strProbability = Field<std::vector<int>>(clip, "strProbability", {});
        b->randomIndex = Field<int>(clip, "randomIndex", 0);
        // The shared picks live in a component on the director's object. The first talk clip built
        // adds it, and the next ones find it there and take the same groups.
        auto* holder = director.GetGameObject().GetComponent<NpcTalkGroupsHolder>();
        if (!holder) holder = &director.GetGameObject().AddComponent<NpcTalkGroupsHolder>();
        b->groups = holder->groups;
        return b;
    });
    const auto speak = [](const tl::ClipAsset& clip, tl::PlayableDirector& director) {
        auto b = std::make_unique<HolderSpeakPlayableBehaviour>();
        b->holderIndex = Field<int>(clip, "holderIndex", 0);
        b->speakStr = Field<std::string>(clip, "speakStr", "");
        // When nothing is bound the reference stays empty, and holderIndex then chooses the
        // speaker.
        if (engine::GameObject* o = ReferencedObject(director, clip, "speakObj")) b->speakObj = engine::Ref<engine::GameObject>(*o);
        return b;
    };
    tl::RegisterClipKind("NewHolderSpeakPlayableAsset", speak);
    tl::RegisterClipKind("HolderSpeakPlayableAsset", speak);
    tl::RegisterClipKind("SetCamerFollowTargetPlayableAsset", [](const tl::ClipAsset& clip, tl::PlayableDirector& director) {
        auto b = std::make_unique<SetCamerFollowTargetPlayableBehaviour>();
        // An unresolved anchor is left empty and raises no error here; the behaviour reports it
        // when the clip plays.
        if (engine::GameObject* o = ReferencedObject(director, clip, "startTra")) b->startTra = engine::Ref<engine::GameObject>(*o);
        if (engine::GameObject* o = ReferencedObject(director, clip, "followCameraTra")) {
            b->followCameraTra = engine::Ref<engine::GameObject>(*o);
        }
        // Both sizes have the same fallback, so a clip that sets neither uses 7.5 during the shot
        // and again when the camera is handed back.
        b->setOrthographicSize = Field<float>(clip, "setOrthographicSize", 7.5F);
        b->resetOrthographicSize = Field<float>(clip, "resetOrthographicSize", 7.5F);
        return b;
    });
}

}  // namespace battle::level
