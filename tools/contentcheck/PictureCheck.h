#pragma once
// The picture and sound check: every sprite path "<atlas>/<sprite>" that a config row names, or that the
// code asks for by a literal name, must be in the built content: a sprite of an atlas sheet the
// content builder wrote (<content>/art/Atlas/<atlas>.json). A row naming an atlas no sheet exists
// for is left to the atlas's own template and is not checked here.

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "ContentCheck.h"

namespace contentcheck {

// The sprite paths the shipped panels ask for by a literal name.
std::span<const std::string_view> GameCodePictures();

// Findings for the names the tables under <assets>/Config and `codeNames` give that the sheets
// under <content>/art/Atlas lack; one finding when no sheet was built at all.
std::vector<Finding> CheckPictures(const std::filesystem::path& assets, const std::filesystem::path& content,
                                   std::span<const std::string_view> codeNames = GameCodePictures());

// The effect sounds and music tracks the code plays by a literal name.
std::span<const std::string_view> GameCodeSounds();
std::span<const std::string_view> GameCodeMusic();

// Findings for the effect sounds (code names and "Sound_..." cells of the tables) that the built
// effect template (<content>/sounds/Prefab/Sounds/SoundEffects/SoundEffects.prefab) lacks, and the
// music tracks without a built track template.
std::vector<Finding> CheckSounds(const std::filesystem::path& assets, const std::filesystem::path& content,
                                 std::span<const std::string_view> codeSounds = GameCodeSounds(),
                                 std::span<const std::string_view> codeMusic = GameCodeMusic());

}  // namespace contentcheck
