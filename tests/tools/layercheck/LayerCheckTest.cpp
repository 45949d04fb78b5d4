// The layering check over small projects made in a temp folder and configured by CMake, so that
// the program reads a real file API reply and graph: a cycle and a crossing header each fail it.
#include "LayerCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "common/TempFolder.h"
#include "common/TreePaths.h"

namespace layercheck {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome Shell(const std::string& command) {
  Outcome run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int status = pipe ? ::pclose(pipe) : -1;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A project of `libraries` ("name:dep dep" each: a static library in folder name/ with the source
// name/name.cpp unless `files` gives it), written and configured with the check's query in place.
class Fixture {
public:
  Fixture(const std::vector<std::string>& libraries, const std::map<std::string, std::string>& files) {
    std::string lists = "cmake_minimum_required(VERSION 3.25)\nproject(fixture LANGUAGES CXX)\n";
    for (const auto& line : libraries) {
      const auto colon = line.find(':');
      const std::string name = line.substr(0, colon), deps = line.substr(colon + 1);
      lists += "add_subdirectory(" + name + ")\n";
      std::string sub = "add_library(" + name + " STATIC " + name + ".cpp)\n" + "target_include_directories(" +
                        name + " PUBLIC ${PROJECT_SOURCE_DIR})\n";
      if (!deps.empty()) sub += "target_link_libraries(" + name + " PUBLIC " + deps + ")\n";
      folder_.Write(name + "/CMakeLists.txt", sub);
      if (!files.count(name + "/" + name + ".cpp")) folder_.Write(name + "/" + name + ".cpp", "int " + name + "_x;\n");
    }
    folder_.Write("CMakeLists.txt", lists);
    fs::create_directories(Graph().parent_path());
    for (const auto& [path, text] : files) folder_.Write(path, text);
    folder_.Write("build/.cmake/api/v1/query/client-layer_check/codemodel-v2", "");
    const Outcome configure = Shell(std::string(LAYER_CHECK_CMAKE) + " -G Ninja -S " + folder_.Path().string() +
                                    " -B " + Build().string() + " --graphviz=" + Graph().string());
    EXPECT_EQ(configure.status, 0) << configure.output;
  }

  fs::path Build() const { return folder_.Path() / "build"; }
  fs::path Graph() const { return folder_.Path() / "graph" / "links.dot"; }
  Outcome Check(const std::string& forbidden = {}) const {
    std::string command = tree_paths::InBuild(LAYER_CHECK_PATH) + " --build " + Build().string() + " --graph " + Graph().string();
    if (!forbidden.empty()) command += " --forbid " + (folder_.Path() / forbidden).string();
    return Shell(command);
  }

private:
  testcommon::TempFolder folder_{"layer_check"};
};

TEST(LayerCheck, ACycleOfStaticLibrariesFails) {
  // CMake links static libraries that need each other (and hides the loop from the file API's
  // dependencies); the check refuses them.
  const Fixture fixture({"low:", "mid:high", "high:mid", "top:high low"}, {});
  const Outcome run = fixture.Check();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output, "cycle: high -> mid -> high\nlayer_check: 1 cycles, 0 crossing includes\n");
}

TEST(LayerCheck, AHeaderOfALibraryNotDependedOnFails) {
  const Fixture fixture(
      {"low:", "side:", "mid:low", "high:mid"},
      {
          // Down the graph, directly and through a dependency: allowed.
          {"mid/mid.cpp", "#include \"low/Low.h\"\n#include \"mid/Mid.h\"\n"},
          {"high/high.cpp", "#include \"low/Low.h\"\n#include \"Near.h\"\n#include <vector>\n"},
          {"high/Near.h", "#pragma once\n"},
          {"low/Low.h", "#pragma once\n"},
          {"mid/Mid.h", "#pragma once\n"},
          // Up the graph, and across it from a header no target lists.
          {"low/low.cpp", "// below mid\n  #  include \"mid/Mid.h\"\n"},
          {"low/detail/Detail.h", "#pragma once\n#include \"side/Side.h\"\n#include \"missing/Gone.h\"\n"},
          {"side/Side.h", "#pragma once\n"},
          // A folder without a library (shared test helpers) belongs to nobody.
          {"helpers/Helper.h", "#pragma once\n#include \"high/Near.h\"\n"},
      });
  const Outcome run = fixture.Check();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output,
            "library low includes side/Side.h of library side, not a dependency (low/detail/Detail.h:2)\n"
            "library low includes mid/Mid.h of library mid, not a dependency (low/low.cpp:2)\n"
            "layer_check: 0 cycles, 2 crossing includes\n");
}

TEST(LayerCheck, AnAcyclicProjectIncludingDownwardsPasses) {
  const Fixture fixture({"low:", "high:low"}, {{"high/high.cpp", "#include \"low/Low.h\"\n"}, {"low/Low.h", ""}});
  const Outcome run = fixture.Check();
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "layer_check: 2 targets, no cycle, no crossing include\n");
}

// A forbidden link fails whether it is direct or made through other libraries (the chain is
// shown); a rule naming a target that is gone fails too; the rules kept pass.
TEST(LayerCheck, AForbiddenLinkFailsDirectOrThroughOthers) {
  const Fixture fixture({"low:", "side:", "mid:side", "hud:mid low"},
                        {{"rules.txt", "# the HUD beside the panels\nhud side\nhud  low # direct\nlow hud\n\nhud gone\n"},
                         {"kept.txt", "low hud\nside mid\n"},
                         {"bad.txt", "hud\n"}});
  const Outcome run = fixture.Check("rules.txt");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output,
            "forbidden link: hud -> mid -> side\n"
            "forbidden link: hud -> low\n"
            "forbidden link names no target: gone (rules line 6)\n"
            "layer_check: 0 cycles, 0 crossing includes, 3 forbidden links\n");
  const Outcome kept = fixture.Check("kept.txt");
  EXPECT_EQ(kept.status, 0) << kept.output;
  const Outcome bad = fixture.Check("bad.txt");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("bad.txt:1: not a pair of targets"), std::string::npos) << bad.output;
}

TEST(LayerCheck, WithoutAReplyTheCheckSaysHowToGetOne) {
  const testcommon::TempFolder empty("layer_check");
  const Outcome run = Shell(tree_paths::InBuild(LAYER_CHECK_PATH) + " --build " + empty.Path().string() + " --graph " +
                            (empty.Path() / "links.dot").string());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("configure once more"), std::string::npos) << run.output;
}

// The cycles of the graph, each once however many targets reach each other in it.
TEST(LayerCheck, EachLoopingGroupIsReportedOnceByItsShortestWayRound) {
  Model model;
  auto add = [&](const std::string& name, std::vector<std::string> deps) {
    model.targets.push_back(Target{name, "STATIC_LIBRARY", {}, {}, {}, std::move(deps)});
  };
  add("a", {"b"});
  add("b", {"c", "a"});
  add("c", {"a", "d"});
  add("d", {});
  add("e", {"e"});
  add("f", {"d"});
  EXPECT_EQ(FindCycles(model), (std::vector<std::string>{"cycle: a -> b -> a", "cycle: e -> e"}));
}

}  // namespace
}  // namespace layercheck
