#pragma once
// The picture and sound check: every sprite path "<atlas>/<sprite>" that a config row names, or that the
// code asks for by a literal name, must be in the built content: a sprite of an atlas sheet the
// content builder wrote (<content>/art/Atlas/<atlas>.json). Atlas templates come only from that
// step, so a row naming an atlas no sheet exists for is a finding too; names the object looks
// (assets/View) register and effect sound keys are not pictures of an atlas. A picture column of a
// table (a string column named for a sprite or an icon) must name its atlas: a bare sprite name
// finds nothing at run time. The templates and scenes are checked against the sheets as well.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContentCheck.h"
#include "config/items/HeroHeads.h"

namespace contentcheck {

// The sprite paths the shipped panels ask for by a literal name.
std::span<const std::string_view> GameCodePictures();

// Findings for the names the tables under <assets>/Config and `codeNames` give that the sheets
// under <content>/art/Atlas lack; one finding when no sheet was built at all.
std::vector<Finding> CheckPictures(const std::filesystem::path& assets, const std::filesystem::path& content,
                                   std::span<const std::string_view> codeNames = GameCodePictures());

// The numbered head pictures the panels form for the heroes (config::kHeroHeadIndices) in each head
// family (config::kHeadFamilies): every hero's first look, and for a skinned family each skin the
// skin table under <assets>/Config gives the hero (a row "<hero><n>" is its skin n).
std::vector<std::string> HeroHeadPictures(const std::filesystem::path& assets,
                                          std::span<const config::HeadFamily> families = config::kHeadFamilies);

// Findings for the head pictures HeroHeadPictures forms that the sheets under <content>/art/Atlas
// lack; one finding when no sheet was built at all.
std::vector<Finding> CheckHeadPictures(const std::filesystem::path& assets, const std::filesystem::path& content,
                                       std::span<const config::HeadFamily> families = config::kHeadFamilies);

// The atlases whose sheets the view registers in the sprite library before it reads any template
// or scene (the battle view's start, config::kViewSheets); any other sheet joins it only when a
// panel first asks for one of its sprites.
std::span<const std::string_view> ViewSheets();

// Findings for the pictures the templates under <assets>/Prefab and the scenes under <assets>/Scenes
// name, each naming the file, the object path, the component's field and the name: a sprite field
// (read through the sprite library as the file loads) must name an object look or a sprite of a
// sheet of `viewSheets`; a name the sprite loader resolves when shown (a trigger's mini-map icon,
// the level's mini-map) a sprite of a built sheet or a texture key; a big picture's path a built
// texture; a preloaded atlas a built sheet; a scene's floor set ("FloorTiles") each of its
// variant pictures, "LevelFloor/<set>_<i>", in the floor atlas's sheet. The frames of the clips of
// <assets>/View/ObjectLooks.json (its controllers, triggers and traps) are held to the sprite
// fields' rule: they are looked up as that file is read.
std::vector<Finding> CheckTemplatePictures(const std::filesystem::path& assets, const std::filesystem::path& content,
                                           std::span<const std::string_view> viewSheets = ViewSheets());

// The effect sounds and music tracks the code plays by a literal name.
std::span<const std::string_view> GameCodeSounds();
std::span<const std::string_view> GameCodeMusic();

// Findings for the effect sounds (code names, the tables' sound columns, the names of the
// "...SoundEffect" settings and "Sound_..." cells) that the built effect template
// (<content>/sounds/Prefab/Sounds/SoundEffects/SoundEffects.prefab) lacks, and the music tracks
// (code names, the scenes' "BGM") without a built track template.
std::vector<Finding> CheckSounds(const std::filesystem::path& assets, const std::filesystem::path& content,
                                 std::span<const std::string_view> codeSounds = GameCodeSounds(),
                                 std::span<const std::string_view> codeMusic = GameCodeMusic());

}  // namespace contentcheck
