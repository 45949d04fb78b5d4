#pragma once
// The layering check over CMake's own model of the build: the target graph (the links of
// `cmake --graphviz`) has no cycle, and every file of a target includes project headers only of
// that target and of the targets it links, directly or not. Targets, their folders, sources and
// include paths come from the file API's codemodel reply; its dependencies do not serve as the
// graph, since CMake breaks a cycle of static libraries there (it links them all the same).
//
// A file belongs to the target that lists it among its sources; a header no target lists belongs
// to the library of its folder (the nearest folder with a CMakeLists.txt). Headers of folders
// without a library (the tests' shared fixtures) belong to nobody and are free to include.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace layercheck {

struct Target {
  std::string name;
  std::string type;                             // "STATIC_LIBRARY", "EXECUTABLE", "UTILITY", ...
  std::filesystem::path sourceDir;              // absolute
  std::vector<std::filesystem::path> sources;   // absolute
  std::vector<std::filesystem::path> includes;  // the include path of its first compile group
  std::vector<std::string> deps;                // names of the targets it links
};

struct Model {
  std::filesystem::path sourceDir;  // the project's top folder
  std::filesystem::path buildDir;
  std::vector<Target> targets;
};

// Reads the codemodel reply of the file API in `buildDir` (the query
// ".cmake/api/v1/query/client-layer_check/codemodel-v2" must have been there when CMake ran).
// Throws std::runtime_error naming what is missing.
Model ReadCodeModel(const std::filesystem::path& buildDir);

// Replaces the targets' links by those of a `cmake --graphviz` file of the same build (links to
// anything but the model's targets left out). Throws std::runtime_error when it cannot be read.
void ReadGraphviz(Model& model, const std::filesystem::path& dotFile);

// Each cycle of the graph as "cycle: a -> b -> a", one per group of targets that reach each other.
std::vector<std::string> FindCycles(const Model& model);

// A link the layers forbid: `from` reaches `to` through no chain of links.
struct ForbiddenLink {
  std::string from;
  std::string to;
  int line = 0;  // in the rules file
};

// The rules file: one "FROM TO" pair a line; "#" starts a comment. Throws std::runtime_error when
// it cannot be read or a line is not a pair.
std::vector<ForbiddenLink> ReadForbiddenLinks(const std::filesystem::path& file);

// Each rule broken, as "forbidden link: a -> b -> c" (the shortest chain from the rule's first
// target to its second), and each rule naming a target the model lacks, as "forbidden link
// names no target: x (file line n)", so that a renamed library does not quietly end its rule.
std::vector<std::string> FindForbiddenLinks(const Model& model, const std::vector<ForbiddenLink>& rules);

// Each include that crosses the graph, as "library X includes Y.h of library Z, not a
// dependency (file:line)", once per library and header; the first file and line that does it.
std::vector<std::string> FindCrossingIncludes(const Model& model);

}  // namespace layercheck
