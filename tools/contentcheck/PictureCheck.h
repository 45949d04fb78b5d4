#pragma once
// The picture and sound check: every sprite path "<atlas>/<sprite>" that a config row names, or that the
// code asks for by a literal name, must be in the built content: a sprite of an atlas sheet the
// content builder wrote (<content>/art/Atlas/<atlas>.json). Atlas templates come only from that
// step, so a row naming an atlas no sheet exists for is a finding too; names the object looks
// (assets/View) register and effect sound keys are not pictures of an atlas. A picture column of a
// table (a string column named for a sprite or an icon) must name its atlas: a bare sprite name
// finds nothing at run time.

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
