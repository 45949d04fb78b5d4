#pragma once
// The art step of the content builder: the pictures that art/atlases.json names are cut from the
// art packages the project installs (scripts/packages.txt), packed into one sheet per atlas and
// written into a folder laid out like assets/, which the bundle step then packs beside assets/:
//
//   Atlas/<atlas>.png               the sheet (8-bit RGBA)
//   Atlas/<atlas>.json              its sprites: {"texture", "sprites": [{"name", "rect": [x, y, w, h]
//                                   (y from the top row), "border": [l, b, r, t], "ppu"}]}
//   Prefab/Atlas/<atlas>.prefab     the atlas template: one child per sprite, its renderer
//                                   naming "<atlas>/<sprite>"
//   <path>.png                      each of "textures": a picture in no atlas, read by its
//                                   asset key "Assets.Resources.<path with dots>.png"
//
// Nothing is drawn by hand: a sprite is a rectangle of a package's sheet (scaled by whole
// numbers), or a glyph of a package's icon font in one colour, optionally over such a rectangle.

#include <filesystem>
#include <set>
#include <string>

namespace contentbuild {

// Every sprite path "<atlas>/<sprite>" that a mapping names, after its ranges are expanded.
std::set<std::string> MappedSpritePaths(const std::filesystem::path& mapping);

// Builds the sheets, indexes and atlas templates of the mapping into `generated`. Throws
// std::runtime_error naming the package to install when a source file is missing, and the
// sprite when a rectangle lies outside its sheet.
void BuildArt(const std::filesystem::path& mapping, const std::filesystem::path& generated);

}  // namespace contentbuild
