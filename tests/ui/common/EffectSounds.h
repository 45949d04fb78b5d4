#pragma once
// The UI's effect sounds heard through a recording player: installs the player and an effect
// template of the given clips, and puts the process's sound services back when it goes.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/audio/AudioClipManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/RecordingSoundPlayer.h"

namespace ui::test {

class EffectSounds {
public:
    // An entry of the effect template: the sound's key, its clip's name and length.
    struct Clip {
        std::string key, clip;
        float seconds = 1;
    };

    explicit EffectSounds(std::vector<Clip> clips) {
        auto player = std::make_unique<audio::RecordingSoundPlayer>();
        player_ = player.get();
        audio::SoundPlayer::SetShared(std::move(player));
        core::AudioClipManager::SetTemplateReader(
            [clips = std::move(clips)](std::string_view path) -> std::optional<std::vector<core::AudioClipManager::ClipEntry>> {
                if (path != core::AudioClipManager::kEffectTemplate) return std::nullopt;
                std::vector<core::AudioClipManager::ClipEntry> entries;
                for (const Clip& c : clips) entries.push_back({c.key, audio::MakeClip(c.clip, c.seconds)});
                return entries;
            });
        core::AudioClipManager::Init();
    }
    ~EffectSounds() {
        core::AudioClipManager::ResetForTesting();
        core::AudioClipManager::SetTemplateReader(nullptr);
        audio::SoundPlayer::SetShared(nullptr);
    }
    EffectSounds(const EffectSounds&) = delete;
    EffectSounds& operator=(const EffectSounds&) = delete;

    // The clips played so far, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (const auto& r : player_->Records()) out.push_back(r.clip->name);
        return out;
    }

private:
    audio::RecordingSoundPlayer* player_ = nullptr;
};

}  // namespace ui::test
