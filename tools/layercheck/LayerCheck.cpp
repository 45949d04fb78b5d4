/*
 * Builds a target graph from CMake's replies and tests it for cycles, for forbidden chains of
 * links and for includes that no link covers. ReadCodeModel fills a Model, ReadGraphviz then
 * overwrites its links in place, and the three Find functions only read the result, so the links
 * must be final before they run. Links are kept as names; each check turns them into indexes into
 * the target list and passes over a name the model lacks. For includes, Ownership decides which
 * target a file belongs to and Resolve decides which file an include means; FindCrossingIncludes
 * brings the two together.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <queue>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace layercheck {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    // The json exception does not say which file was being parsed, so its text is wrapped with the
    // path.
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

// Paths of the reply are relative to the top source folder unless they lie outside it.
fs::path Absolute(const fs::path& base, const std::string& path) {
  const fs::path p(path);
  return (p.is_absolute() ? p : base / p).lexically_normal();
}

// Compares whole path components, so /src/ab is not under /src/a, as a plain string prefix would
// have it. A folder counts as under itself.
bool IsUnder(const fs::path& path, const fs::path& dir) {
  const auto [d, p] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
  return d == dir.end();
}

bool IsLibrary(const std::string& type) {
  return type == "STATIC_LIBRARY" || type == "SHARED_LIBRARY" || type == "MODULE_LIBRARY" ||
         type == "OBJECT_LIBRARY" || type == "INTERFACE_LIBRARY";
}

bool IsHeader(const fs::path& file) {
  const auto ext = file.extension();
  return ext == ".h" || ext == ".hpp" || ext == ".inl";
}

bool IsSource(const fs::path& file) {
  const auto ext = file.extension();
  return IsHeader(file) || ext == ".cpp" || ext == ".cc" || ext == ".c";
}

// Who owns which file, and who reaches whom.
class Ownership {
public:
  explicit Ownership(const Model& model) : model_(model) {
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < model.targets.size(); ++i) byName[model.targets[i].name] = i;
    for (std::size_t i = 0; i < model.targets.size(); ++i) {
      const Target& t = model.targets[i];
      if (t.type == "UTILITY") continue;
      for (const auto& s : t.sources) {
        // emplace keeps the first entry: a source listed by two targets belongs to the one earlier
        // in the model.
        bySource_.emplace(s.string(), i);
        // A source listed below the build folder marks its whole folder as this target's, so a
        // header generated beside it finds an owner through GeneratedOwner.
        if (IsUnder(s, model.buildDir)) generatedDirs_.emplace(s.parent_path().string(), i);
      }
      if (IsLibrary(t.type)) libraryDirs_[t.sourceDir.string()].push_back(i);
    }
    reach_.resize(model.targets.size());
    for (std::size_t i = 0; i < model.targets.size(); ++i) {
      // Breadth first over the links. The set doubles as the visited mark, so the walk ends on a
      // cycle too. With a -> b -> c, the set of a is {b, c}.
      std::queue<std::size_t> todo;
      todo.push(i);
      while (!todo.empty()) {
        const std::size_t at = todo.front();
        todo.pop();
        for (const auto& dep : model.targets[at].deps) {
          const auto found = byName.find(dep);
          if (found != byName.end() && reach_[i].insert(found->second).second) todo.push(found->second);
        }
      }
    }
  }

  // The target a file belongs to, if any.
  std::optional<std::size_t> Owner(const fs::path& file) const {
    // A listing among a target's sources beats the folder rules below.
    if (const auto found = bySource_.find(file.string()); found != bySource_.end()) return found->second;
    if (IsUnder(file, model_.buildDir)) return GeneratedOwner(file);
    // Climbs to the nearest folder with a CMakeLists.txt: for src/net/detail/X.h, with that file
    // only in src/net, the libraries of src/net are asked. That folder decides alone; if it has no
    // library, the header has no owner, even when a folder higher up has one.
    for (fs::path dir = file.parent_path(); IsUnder(dir, model_.sourceDir); dir = dir.parent_path()) {
      if (!fs::exists(dir / "CMakeLists.txt")) {
        if (dir == model_.sourceDir) break;
        continue;
      }
      const auto libs = libraryDirs_.find(dir.string());
      if (libs == libraryDirs_.end()) return std::nullopt;
      // A folder of several libraries: the one with a source of the header's name.
      for (const std::size_t lib : libs->second) {
        // X.h goes to the library that lists X.cpp from the same folder; a header without such a
        // partner goes to the folder's first library.
        for (const auto& s : model_.targets[lib].sources) {
          if (s.parent_path() == file.parent_path() && s.stem() == file.stem()) return lib;
        }
      }
      return libs->second.front();
    }
    return std::nullopt;
  }

  // Generated headers appear only at build time: the target generating their folder owns them.
  std::optional<std::size_t> GeneratedOwner(const fs::path& file) const {
    const auto found = generatedDirs_.find(file.parent_path().string());
    if (found == generatedDirs_.end()) return std::nullopt;
    return found->second;
  }

  // The equality test is needed because a target is in its own set only when it lies on a cycle.
  bool Reaches(std::size_t from, std::size_t to) const { return from == to || reach_[from].count(to) > 0; }

  const std::map<std::string, std::vector<std::size_t>>& LibraryDirs() const { return libraryDirs_; }

private:
  // Held by reference, and the tables below store indexes into its targets: the model must outlive
  // this object and keep its targets in place.
  const Model& model_;
  std::map<std::string, std::size_t> bySource_;
  std::map<std::string, std::size_t> generatedDirs_;
  std::map<std::string, std::vector<std::size_t>> libraryDirs_;
  std::vector<std::set<std::size_t>> reach_;
};

struct Resolved {
  fs::path path;
  std::optional<std::size_t> generatedOwner;  // set for a generated header not made yet
};

// Where a quoted include names a file: beside the includer first, then along the include path.
std::optional<Resolved> Resolve(const Model& model, const Ownership& owners, const fs::path& includer,
                                const Target& target, const std::string& name) {
  // Normalized so that a name like "../core/X.h" turns into the plain path that Owner looks up as
  // a string.
  const fs::path beside = (includer.parent_path() / name).lexically_normal();
  if (fs::exists(beside)) return Resolved{beside, std::nullopt};
  for (const auto& dir : target.includes) {
    const fs::path candidate = (dir / name).lexically_normal();
    if (fs::exists(candidate)) return Resolved{candidate, std::nullopt};
  }
  // Reached only when no existing file matched. A header still to be generated is accepted if its
  // folder is known to be a target's output, and that target is returned with it.
  for (const auto& dir : target.includes) {
    if (!IsUnder(dir, model.buildDir)) continue;
    const fs::path candidate = (dir / name).lexically_normal();
    if (const auto owner = owners.GeneratedOwner(candidate)) return Resolved{candidate, owner};
  }
  return std::nullopt;
}

// The files to scan: every listed source outside the build folder, and every header in the
// folder of a library (not in a subfolder that is a library of its own).
std::vector<fs::path> FilesToScan(const Model& model, const Ownership& owners) {
  std::set<std::string> seen;
  std::vector<fs::path> files;
  auto add = [&](const fs::path& file) {
    if (IsSource(file) && !IsUnder(file, model.buildDir) && seen.insert(file.string()).second) files.push_back(file);
  };
  for (const auto& t : model.targets) {
    if (t.type == "UTILITY") continue;
    for (const auto& s : t.sources) {
      if (fs::exists(s)) add(s);
    }
  }
  for (const auto& [dir, libs] : owners.LibraryDirs()) {
    // A library folder that contains the build folder, such as the project's top folder, is not
    // walked, which keeps build output out of the scan. Its listed sources were already added
    // above.
    if (!fs::is_directory(dir) || IsUnder(model.buildDir, dir)) continue;
    // The loop holds the iterator itself, since disable_recursion_pending has to be called on it.
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
      if (it->is_directory() && fs::exists(it->path() / "CMakeLists.txt")) {
        it.disable_recursion_pending();
      } else if (it->is_regular_file() && IsHeader(it->path())) {
        add(it->path().lexically_normal());
      }
    }
  }
  // Sorted so that reports come in a stable order and the place shown for a repeated offence is
  // the first by path.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

Model ReadCodeModel(const fs::path& buildDir) {
  const fs::path reply = buildDir / ".cmake" / "api" / "v1" / "reply";
  std::vector<fs::path> indexes;
  if (fs::is_directory(reply)) {
    for (const auto& e : fs::directory_iterator(reply)) {
      if (e.path().filename().string().rfind("index-", 0) == 0) indexes.push_back(e.path());
    }
  }
  if (indexes.empty()) {
    throw std::runtime_error("no CMake file API reply in " + reply.string() +
                             ": configure once more (the query is written by the first configure)");
  }
  // Index names carry their time: the last one is the newest.
  const json index = ReadJson(*std::max_element(indexes.begin(), indexes.end()));
  std::string codemodelFile;
  for (const auto& object : index.at("objects")) {
    if (object.at("kind") == "codemodel") codemodelFile = object.at("jsonFile").get<std::string>();
  }
  if (codemodelFile.empty()) throw std::runtime_error("the file API reply in " + reply.string() + " has no codemodel");
  const json codemodel = ReadJson(reply / codemodelFile);

  Model model;
  model.sourceDir = fs::path(codemodel.at("paths").at("source").get<std::string>()).lexically_normal();
  model.buildDir = fs::path(codemodel.at("paths").at("build").get<std::string>()).lexically_normal();
  const auto& configurations = codemodel.at("configurations");
  if (configurations.empty()) throw std::runtime_error("the codemodel has no configuration");
  // Targets refer to each other by id, so all target files are read and their names noted before
  // the first dependency is translated.
  std::map<std::string, std::string> names;  // id -> name
  std::vector<json> targets;
  // Only the first configuration is read; a multi-config generator lists several.
  for (const auto& entry : configurations.front().at("targets")) {
    targets.push_back(ReadJson(reply / entry.at("jsonFile").get<std::string>()));
    names[targets.back().at("id").get<std::string>()] = targets.back().at("name").get<std::string>();
  }
  for (const auto& t : targets) {
    Target target;
    target.name = t.at("name").get<std::string>();
    target.type = t.at("type").get<std::string>();
    target.sourceDir = Absolute(model.sourceDir, t.at("paths").at("source").get<std::string>());
    for (const auto& s : t.value("sources", json::array())) {
      target.sources.push_back(Absolute(model.sourceDir, s.at("path").get<std::string>()));
    }
    // The empty array stands in for a key the reply leaves out, as for a target that compiles
    // nothing. Such a target gets no include path, so Resolve finds its headers only beside the
    // includer.
    const auto groups = t.value("compileGroups", json::array());
    if (!groups.empty()) {
      for (const auto& inc : groups.front().value("includes", json::array())) {
        target.includes.push_back(Absolute(model.sourceDir, inc.at("path").get<std::string>()));
      }
    }
    for (const auto& dep : t.value("dependencies", json::array())) {
      const auto found = names.find(dep.at("id").get<std::string>());
      if (found != names.end()) target.deps.push_back(found->second);
    }
    model.targets.push_back(std::move(target));
  }
  // Order matters beyond looks: the first owner of a shared source, the first library of a folder
  // and the target a cycle starts from all follow the index.
  std::sort(model.targets.begin(), model.targets.end(),
            [](const Target& a, const Target& b) { return a.name < b.name; });
  return model;
}

void ReadGraphviz(Model& model, const fs::path& dotFile) {
  std::ifstream in(dotFile);
  if (!in) throw std::runtime_error("cannot read " + dotFile.string());
  // A node line reads like "node0" [ label = "app" and an edge line like "node0" -> "node1". The
  // label is what ties a numbered node to a target.
  static const std::regex kNode(R"re(^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)")re");
  static const std::regex kEdge(R"re(^\s*"(node\d+)"\s*->\s*"(node\d+)")re");
  std::map<std::string, std::string> labels;
  std::vector<std::pair<std::string, std::string>> edges;
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_search(line, match, kEdge)) {
      edges.emplace_back(match[1].str(), match[2].str());
    } else if (std::regex_search(line, match, kNode)) {
      labels[match[1].str()] = match[2].str();
    }
  }
  // Edges are translated only after the whole file is read, so a label may follow its first use.
  // The pointers stay valid because the target list is not resized here.
  std::map<std::string, Target*> byName;
  for (auto& t : model.targets) {
    byName[t.name] = &t;
    // Drops the links ReadCodeModel stored; a target without an edge in the graph ends up with
    // none.
    t.deps.clear();
  }
  for (const auto& [from, to] : edges) {
    // A node without a label line yields an empty name here, which matches no target, so its edges
    // are dropped.
    const auto a = byName.find(labels[from]);
    const auto b = byName.find(labels[to]);
    // CMake's graph draws an edge from each test program to itself (its test discovery step).
    if (a == byName.end() || b == byName.end() || a == b) continue;
    auto& deps = a->second->deps;
    // Parallel edges between the same two targets collapse into one link.
    if (std::find(deps.begin(), deps.end(), b->first) == deps.end()) deps.push_back(b->first);
  }
}

std::vector<std::string> FindCycles(const Model& model) {
  const std::size_t n = model.targets.size();
  std::map<std::string, std::size_t> byName;
  for (std::size_t i = 0; i < n; ++i) byName[model.targets[i].name] = i;
  std::vector<std::vector<std::size_t>> edges(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (const auto& dep : model.targets[i].deps) {
      if (const auto found = byName.find(dep); found != byName.end()) edges[i].push_back(found->second);
    }
  }

  // Tarjan's strongly connected components.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // order is the visit number, low the smallest visit number found reachable on the stack. For a
  // -> b -> c -> a the three get 0, 1 and 2; c sees a on the stack and takes low 0, which passes
  // back to b. Only a still has low equal to order, so it pops c, b and a as one component.
  std::vector<std::size_t> order(n, kNone), low(n, 0), component(n, kNone);
  std::vector<bool> onStack(n, false);
  std::vector<std::size_t> stack;
  std::size_t counter = 0, components = 0;
  std::function<void(std::size_t)> visit = [&](std::size_t v) {
    order[v] = low[v] = counter++;
    stack.push_back(v);
    onStack[v] = true;
    for (const std::size_t w : edges[v]) {
      if (order[w] == kNone) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack[w]) {
        // Only targets still on the stack count. One already popped belongs to a finished
        // component, and taking its number would wrongly merge two groups.
        low[v] = std::min(low[v], order[w]);
      }
    }
    if (low[v] != order[v]) return;
    std::size_t w = kNone;
    do {
      w = stack.back();
      stack.pop_back();
      onStack[w] = false;
      component[w] = components;
    } while (w != v);
    ++components;
  };
  for (std::size_t v = 0; v < n; ++v) {
    if (order[v] == kNone) visit(v);
  }

  // For each component that loops, the shortest way from its first target back to itself.
  std::vector<std::string> cycles;
  std::set<std::size_t> reported;
  for (std::size_t start = 0; start < n; ++start) {
    const std::size_t c = component[start];
    if (reported.count(c)) continue;
    std::vector<std::size_t> from(n, kNone);
    std::queue<std::size_t> todo;
    todo.push(start);
    std::optional<std::size_t> last;
    while (!todo.empty() && !last) {
      const std::size_t at = todo.front();
      todo.pop();
      for (const std::size_t w : edges[at]) {
        // A link out of the component has no way back, so following it could never close the loop.
        if (component[w] != c) continue;
        if (w == start) {
          last = at;
          break;
        }
        if (from[w] == kNone) {
          from[w] = at;
          todo.push(w);
        }
      }
    }
    // A target alone in its component gets here without a last step unless it links itself, which
    // would be shown as "cycle: a -> a".
    if (!last) continue;
    reported.insert(c);
    std::vector<std::size_t> path{start};
    // from leads backwards: with last = c, from[c] = b and from[b] = a, the path is a, c, b.
    // Reversing all but the first gives a, b, c, and the start is appended once more to close the
    // loop.
    for (std::size_t at = *last; at != start; at = from[at]) path.push_back(at);
    std::reverse(path.begin() + 1, path.end());
    std::string text = "cycle: ";
    for (const std::size_t at : path) text += model.targets[at].name + " -> ";
    cycles.push_back(text + model.targets[start].name);
  }
  return cycles;
}

std::vector<ForbiddenLink> ReadForbiddenLinks(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<ForbiddenLink> rules;
  std::string line;
  // Blank and comment lines are counted too, so the number in a message matches the file.
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    ForbiddenLink rule;
    rule.line = lineNo;
    std::string extra;
    // A line that is empty once its comment is cut has no first word and is skipped; a line of one
    // word or of three throws below.
    if (!(words >> rule.from)) continue;
    if (!(words >> rule.to) || (words >> extra)) {
      throw std::runtime_error(file.string() + ":" + std::to_string(lineNo) + ": not a pair of targets");
    }
    rules.push_back(std::move(rule));
  }
  return rules;
}

std::vector<std::string> FindForbiddenLinks(const Model& model, const std::vector<ForbiddenLink>& rules) {
  std::map<std::string, std::size_t> byName;
  for (std::size_t i = 0; i < model.targets.size(); ++i) byName[model.targets[i].name] = i;
  std::vector<std::string> offences;
  for (const auto& rule : rules) {
    const auto from = byName.find(rule.from), to = byName.find(rule.to);
    // Both ends are tested before the rule is given up, so a rule with two unknown names yields
    // two messages.
    for (const auto& missing : {std::pair{from, &rule.from}, std::pair{to, &rule.to}}) {
      if (missing.first == byName.end()) {
        offences.push_back("forbidden link names no target: " + *missing.second + " (rules line " + std::to_string(rule.line) + ")");
      }
    }
    if (from == byName.end() || to == byName.end()) continue;
    // Breadth first, so that the chain shown is a shortest one.
    std::vector<std::optional<std::size_t>> cameFrom(model.targets.size());
    std::queue<std::size_t> todo;
    todo.push(from->second);
    // The start is its own predecessor: this marks it as visited, so a cycle cannot lead the
    // search through it again.
    cameFrom[from->second] = from->second;
    while (!todo.empty() && !cameFrom[to->second]) {
      const std::size_t at = todo.front();
      todo.pop();
      for (const auto& dep : model.targets[at].deps) {
        const auto next = byName.find(dep);
        if (next == byName.end() || cameFrom[next->second]) continue;
        cameFrom[next->second] = at;
        todo.push(next->second);
      }
    }
    // A rule from a target to itself counts as reached at once; the second test keeps it from
    // being reported.
    if (!cameFrom[to->second] || from->second == to->second) continue;
    // Collected from the end: for a -> b -> c it holds c, b, a, and the reverse iteration below
    // prints it the right way round.
    std::vector<std::size_t> chain{to->second};
    while (chain.back() != from->second) chain.push_back(*cameFrom[chain.back()]);
    std::string text = "forbidden link: ";
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) text += (at == chain.rbegin() ? "" : " -> ") + model.targets[*at].name;
    offences.push_back(text);
  }
  return offences;
}

std::vector<std::string> FindCrossingIncludes(const Model& model) {
  const Ownership owners(model);
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> offences;
  std::set<std::string> seen;
  for (const auto& file : FilesToScan(model, owners)) {
    const auto owner = owners.Owner(file);
    // Without an owner there are no links to hold the includes against, so the file is not read.
    if (!owner) continue;
    const Target& target = model.targets[*owner];
    std::ifstream in(file);
    std::string line;
    std::smatch match;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
      // The plain search spares lines without the word the slower regex. The regex takes quoted
      // includes only, leaving <...> headers out of the check. Lines are not preprocessed, so an
      // include in an inactive #if branch counts as well.
      if (line.find("include") == std::string::npos || !std::regex_search(line, match, kInclude)) continue;
      const std::string name = match[1].str();
      const auto resolved = Resolve(model, owners, file, target, name);
      // A name found neither on disk nor in a known generated folder is passed over, not reported.
      if (!resolved) continue;
      const auto headerOwner = resolved->generatedOwner ? resolved->generatedOwner : owners.Owner(resolved->path);
      if (!headerOwner || owners.Reaches(*owner, *headerOwner)) continue;
      const std::string offence = "library " + target.name + " includes " + name + " of library " +
                                  model.targets[*headerOwner].name + ", not a dependency";
      // The key leaves out file and line: a library that includes the same header name in ten
      // files gives one offence, with the first place found.
      if (!seen.insert(offence).second) continue;
      offences.push_back(offence + " (" + file.lexically_relative(model.sourceDir).string() + ":" +
                         std::to_string(lineNo) + ")");
    }
  }
  return offences;
}

}  // namespace layercheck
