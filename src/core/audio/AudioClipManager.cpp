/*
 * Plays effect sounds and one music track through the shared sound player, with all state in one
 * static record. Init loads the effect clips into a dictionary, and Start looks requests up there
 * and limits how often one clip may begin within a short time. The limit counts requests in two
 * time buckets, which PauseAllSound also uses to find the clips to stop. Music bypasses the
 * dictionary and the limit: PlayBGM reads its template on each start, and PauseBGM and ResumeBGM
 * work by stopping the track and starting it again.
 */
#include "core/audio/AudioClipManager.h"

#include <stdexcept>

#include "core/appstate/SystemStateManager.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TandemManager.h"

namespace core {
namespace {
// Request counts per clip in insertion order (a handful of clips per bucket).
using CountMap = std::vector<std::pair<audio::AudioClipPtr, int>>;

struct State {
    AudioClipManager::TemplateReader reader;
    std::map<std::string, audio::AudioClipPtr, std::less<>> soundEffectsDic;
    audio::ISoundPlayer* soundy = nullptr;
    int bgmRecordIndex = -1;
    int playEffectSoundIndex = -1;
    float bgmVolume = 1.0f;
    float effectSoundVolume = 1.0f;
    CountMap audioNumArray[2];  // 0 the previous bucket, 1 the current one
    float nextChangeCheckAudioNumArrayTime = 0;
    bool isInit = false;
    std::string bgmName;  // the track last started, for a resume after a pause
    bool bgmLoop = true;
    bool bgmPaused = false;
};
// Built on first use, so it is ready however early another static object calls in.
State& S() {
    static State s;
    return s;
}

// Start's answer for a request refused before it reached the player.
constexpr int kRefused = -2;

// Real time since startup, or 0 while there is no world.
float Now() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->RealtimeSinceStartup() : 0.0f;
}

// Clips are compared by address, so two names that share one clip object share one count.
int CountOf(const CountMap& map, const audio::AudioClip* clip) {
    for (const auto& [c, n] : map) {
        if (c.get() == clip) return n;
    }
    return 0;
}

std::string BgmPath(std::string_view name) {
    std::string path(AudioClipManager::kBgmTemplateFormat);
    path.replace(path.find("{0}"), 3, name);
    return path;
}
}  // namespace

void AudioClipManager::SetTemplateReader(TemplateReader reader) { S().reader = std::move(reader); }

void AudioClipManager::Init() {
    State& s = S();
    if (s.isInit) {
        // The shared player may have been replaced since (a client session made again in one
        // process): the kept one would be gone.
        s.soundy = &audio::SoundPlayer::Shared();
        return;
    }
    s.isInit = true;
    std::optional<std::vector<ClipEntry>> entries;
    // Without a reader the result is the same as for a missing template: an error is logged and
    // Init goes on, so music can still play.
    if (s.reader) entries = s.reader(kEffectTemplate);
    if (!entries) {
        engine::Logger::Error(std::string(kEffectTemplate) + " not found: no effect sounds");
    } else {
        // When a key occurs twice, the later entry wins.
        for (ClipEntry& e : *entries) s.soundEffectsDic.insert_or_assign(std::move(e.key), std::move(e.clip));
    }
    s.soundy = &audio::SoundPlayer::Shared();
    s.audioNumArray[0].clear();
    s.audioNumArray[1].clear();
    // The state manager calls this hook on the loader's StopEffectAudio event, which silences
    // effects at a scene change.
    SystemStateManager::PauseAllSound = &AudioClipManager::PauseAllSound;
}

// Rolls the buckets when the current one has run its time. With a length of D and a change due at
// T, nothing happens before T; from T up to T + D the current bucket becomes the previous one and
// a fresh one begins; from T + D on both are too old and are emptied.
void AudioClipManager::CheckAudioNumArray() {
    State& s = S();
    const float now = Now();
    if (now < s.nextChangeCheckAudioNumArrayTime) return;
    if (now < s.nextChangeCheckAudioNumArrayTime + MaxAudioSourceNumDeltaTime) {
        std::swap(s.audioNumArray[0], s.audioNumArray[1]);
        s.audioNumArray[1].clear();
    } else {
        s.audioNumArray[0].clear();
        s.audioNumArray[1].clear();
    }
    s.nextChangeCheckAudioNumArrayTime = now + MaxAudioSourceNumDeltaTime;
}

// Returns the requests made before this one, then counts this one. With 2 in the previous bucket
// and 1 in the current, it returns 3 and the current count becomes 2.
int AudioClipManager::GetAndSetAudioNum(const audio::AudioClipPtr& clip) {
    State& s = S();
    const int before = CountOf(s.audioNumArray[0], clip.get()) + CountOf(s.audioNumArray[1], clip.get());
    for (auto& [c, n] : s.audioNumArray[1]) {
        if (c.get() == clip.get()) {
            ++n;
            return before;
        }
    }
    s.audioNumArray[1].emplace_back(clip, 1);
    return before;
}

int AudioClipManager::Start(std::string_view audioName, float time, bool loop, bool inTime) {
    State& s = S();
    // Checked first, so requests during a reconnect are neither counted nor reported as unknown.
    if (sim::TandemManager::IsReconnecting()) return kRefused;
    const auto it = s.soundEffectsDic.find(audioName);
    if (it == s.soundEffectsDic.end()) {
        // Before Init the dictionary is empty, so a missing name is no error yet.
        if (s.isInit) engine::Logger::Error(std::string(audioName) + "不是音效资源");
        return kRefused;
    }
    const audio::AudioClipPtr& clip = it->second;
    // The buckets must be rolled before counting, or outdated requests would count against the
    // clip.
    CheckAudioNumArray();
    // A request refused here has been counted too, so steady repeats keep the clip over the limit.
    if (GetAndSetAudioNum(clip) > MaxAudioSourceNumInSameTime) return kRefused;
    if (!clip || !s.soundy) return -1;  // an entry whose object was not a clip plays nothing
    // The speed fits the clip into the given time: a clip of length 3 with time 1.5 plays at speed
    // 2. The time must therefore be above 0.
    const float speed = inTime ? clip->length / time : 1.0f;
    return s.soundy->Play(clip, s.effectSoundVolume, speed, loop);
}

int AudioClipManager::PlayEffectSound(std::string_view audioName, bool loop) {
    const int record = Start(audioName, 0, loop, false);
    // A refusal leaves playEffectSoundIndex on the earlier sound, so PausePlayingEffectSound still
    // reaches that one.
    if (record == kRefused) return -1;
    S().playEffectSoundIndex = record;  // whatever the player answered
    return record;
}

// Does not record its index, so PausePlayingEffectSound will not stop this sound; the caller keeps
// the returned index for PauseSound.
int AudioClipManager::PlayEffectSoundInTime(std::string_view audioName, float time, bool loop) {
    const int record = Start(audioName, time, loop, true);
    return record == kRefused ? -1 : record;
}

void AudioClipManager::PauseSound(int recordIndex) {
    if (S().soundy) S().soundy->Stop(recordIndex);
}

void AudioClipManager::PausePlayingEffectSound() { PauseSound(S().playEffectSoundIndex); }

void AudioClipManager::PauseAllSound() {
    State& s = S();
    if (!s.soundy) return;
    // Only clips still in the buckets are stopped. Music is not counted there, so it plays on
    // unless its clip was also requested as an effect.
    for (const CountMap& map : s.audioNumArray) {
        for (const auto& [clip, n] : map) {
            if (clip) s.soundy->StopAll(*clip);
        }
    }
}

// Applies to later plays only; sounds already started keep their volume.
void AudioClipManager::ChangeEffectSoundVolume(float volume) { S().effectSoundVolume = volume; }

void AudioClipManager::PlayBGM(std::string_view audioName, bool isLoop) {
    State& s = S();
    if (!s.isInit) return;
    const std::string path = BgmPath(audioName);
    std::optional<std::vector<ClipEntry>> entries;
    if (s.reader) entries = s.reader(path);
    // Both checks come before Stop, so a failed request leaves the current track playing and its
    // name remembered.
    if (!entries) throw std::runtime_error(path + ": no such music template");
    if (entries->empty()) throw std::runtime_error(path + ": the music template has no entry");
    s.soundy->Stop(s.bgmRecordIndex);
    s.bgmRecordIndex = s.soundy->Play(entries->front().clip, s.bgmVolume, 1.0f, isLoop);
    s.bgmName = std::string(audioName);
    s.bgmLoop = isLoop;
    s.bgmPaused = false;
}

void AudioClipManager::ChangeBGMVolume(float volume) {
    // Kept even when nothing plays, because the next PlayBGM starts with it.
    S().bgmVolume = volume;
    if (S().soundy) S().soundy->SetVolume(S().bgmRecordIndex, volume);
}

void AudioClipManager::PauseBGM() {
    if (S().soundy) S().soundy->Stop(S().bgmRecordIndex);
    // Set even without a player or a track; ResumeBGM then finds an empty name and only clears the
    // flag.
    S().bgmPaused = true;
}

void AudioClipManager::ResumeBGM() {
    State& s = S();
    if (!s.bgmPaused) return;
    s.bgmPaused = false;
    // Starts the track anew, reading its template again. The name is passed as a copy because
    // PlayBGM takes a view and overwrites bgmName.
    if (!s.bgmName.empty()) PlayBGM(std::string(s.bgmName), s.bgmLoop);
}

bool AudioClipManager::isBGMPaused() { return S().bgmPaused; }

int AudioClipManager::bgmRecordIndex() { return S().bgmRecordIndex; }
int AudioClipManager::playEffectSoundIndex() { return S().playEffectSoundIndex; }
float AudioClipManager::bgmVolume() { return S().bgmVolume; }
float AudioClipManager::effectSoundVolume() { return S().effectSoundVolume; }
bool AudioClipManager::isInit() { return S().isInit; }
const std::map<std::string, audio::AudioClipPtr, std::less<>>& AudioClipManager::soundEffectsDic() {
    return S().soundEffectsDic;
}

void AudioClipManager::ResetForTesting() {
    // The reader is carried over the reset, so a following Init can load the clips again without a
    // new SetTemplateReader call.
    TemplateReader reader = std::move(S().reader);
    S() = State{};
    S().reader = std::move(reader);
    SystemStateManager::PauseAllSound = nullptr;
}

}  // namespace core
