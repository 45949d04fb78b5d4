#pragma once
// The game's one front for sound: effect sounds by name and one music track.
//
// Effect clips are loaded once by Init from the effect template; music tracks on demand from one
// template each. The player's two volumes apply to sounds started later (effects) or at once
// (music). A burst of one clip is refused: requests are counted in buckets of 0.1 s of real time,
// and a request plays only while the clip's count in the previous and the current bucket,
// before this request, is at most 3. Refused requests count too, so a continuing burst stays
// refused; buckets turn only when a request comes. The playing itself is the UI package's sound
// player (audio::SoundPlayer::Shared()), which returns a record index per sound. Main thread.
//
// The templates are key-value data objects (the presentation layer's data component): their
// reader is handed in through SetTemplateReader, by whoever owns that component.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace audio {
class ISoundPlayer;
}

namespace core {

class AudioClipManager {
public:
    static constexpr float MaxAudioSourceNumDeltaTime = 0.1f;
    static constexpr int MaxAudioSourceNumInSameTime = 3;
    static constexpr std::string_view kEffectTemplate = "Assets.Resources.Prefab.Sounds.SoundEffects.SoundEffects.prefab";
    static constexpr std::string_view kBgmTemplateFormat = "Assets.Resources.Prefab.Sounds.BGM.{0}.prefab";

    // One entry of a sound template: the sound's name and its clip (null when the entry's object
    // is not a clip).
    struct ClipEntry {
        std::string key;
        audio::AudioClipPtr clip;
    };
    // The entries of a template in list order; nothing when there is no such template.
    using TemplateReader = std::function<std::optional<std::vector<ClipEntry>>(std::string_view dottedPath)>;
    static void SetTemplateReader(TemplateReader reader);

    // Once per process: loads the effect clips (a later entry of the same name replaces an
    // earlier one), takes the sound player and hooks PauseAllSound into the scene-change pause.
    static void Init();

    // Record index, or -1 when nothing started: while the lockstep reconnects (nothing is
    // counted then), for an unknown name (logged "<name>不是音效资源" after Init), or when the
    // burst limit refuses it.
    static int PlayEffectSound(std::string_view audioName, bool loop = false);
    // As PlayEffectSound at speed clip length / time, so that it lasts time seconds; does not
    // change playEffectSoundIndex.
    static int PlayEffectSoundInTime(std::string_view audioName, float time, bool loop = false);
    static void PauseSound(int recordIndex);
    static void PausePlayingEffectSound();
    // Stops every playing instance of the clips requested in the last two counted buckets.
    static void PauseAllSound();
    static void ChangeEffectSoundVolume(float volume);
    // Replaces the music (nothing before Init). A track without template or without entries is
    // a data error: std::runtime_error naming the template.
    static void PlayBGM(std::string_view audioName, bool isLoop = true);
    static void ChangeBGMVolume(float volume);
    static void PauseBGM();
    // Plays the track paused by PauseBGM again (from its start); nothing when none is paused.
    static void ResumeBGM();
    // PauseBGM was called since the track last started.
    static bool isBGMPaused();

    static int bgmRecordIndex();
    static int playEffectSoundIndex();
    static float bgmVolume();
    static float effectSoundVolume();
    static bool isInit();
    static const std::map<std::string, audio::AudioClipPtr, std::less<>>& soundEffectsDic();

    static void ResetForTesting();

private:
    static void CheckAudioNumArray();
    static int GetAndSetAudioNum(const audio::AudioClipPtr& clip);
    // The player's record index, or an internal refusal code (see the source).
    static int Start(std::string_view audioName, float time, bool loop, bool inTime);
};

}  // namespace core
