// The schema generator refuses malformed schemas with the file, line and problem.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/TempFolder.h"
#include "common/TreePaths.h"

namespace {

namespace fs = std::filesystem;

// status is what pclose returns, 0 for a clean exit, or -1 when the pipe could not be opened.
struct GenResult {
  int status;
  std::string output;
};

// Writes the schema under the given file name, since the generator checks that name against the
// table, then runs the generator program and collects what it prints.
GenResult RunGenerator(const std::string& fileName, const std::string& schema) {
  const testcommon::TempFolder folder("config_gen_test");
  const fs::path& dir = folder.Path();
  const fs::path file = folder.Write(fileName, schema);
  // Standard error is merged into standard output because popen reads just the latter, and the
  // messages are searched in it.
  const std::string command = tree_paths::InBuild(CONFIG_GEN_PATH) + " --out " + (dir / "out").string() +
                              " --root " + dir.string() + " " + file.string() + " 2>&1";
  GenResult result{0, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  // A line longer than 511 characters arrives in pieces, which the loop joins again.
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
  // Called after reading to the end, so the child cannot block on a full pipe; it waits for the
  // exit.
  result.status = pipe ? ::pclose(pipe) : -1;
  return result;
}

struct SchemaCase {
  const char* name;
  const char* file;
  const char* schema;
  const char* message;  // nullptr: accepted
};

class ConfigGenCases : public ::testing::TestWithParam<SchemaCase> {};

// The message is matched as a part of the output, so text around it does not matter.
TEST_P(ConfigGenCases, ChecksTheSchema) {
  const SchemaCase& c = GetParam();
  const GenResult result = RunGenerator(c.file, c.schema);
  if (!c.message) {
    EXPECT_EQ(result.status, 0) << result.output;
  } else {
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Schema, ConfigGenCases,
    ::testing::Values(
        SchemaCase{"Valid", "TestConfig.table", "# c\ntable TestConfig enum 3\nID int\nList string[] # x\n", nullptr},
        SchemaCase{"UnknownType", "TestConfig.table", "table TestConfig\nID int\nX double\n",
                   "TestConfig.table:3: unknown type 'double'"},
        SchemaCase{"ListKey", "TestConfig.table", "table TestConfig\nID int[]\n",
                   "TestConfig.table:2: the key (first column) is an int or a string"},
        SchemaCase{"ColumnTwice", "TestConfig.table", "table TestConfig\nID int\nA int\nA string\n",
                   "TestConfig.table:4: column 'A' twice"},
        SchemaCase{"NameRule", "TestTable.table", "table TestTable\nID int\n",
                   "a table name ends in 'Config'"},
        SchemaCase{"FileName", "Other.table", "table TestConfig\nID int\n",
                   "the file of table TestConfig is TestConfig.table"},
        SchemaCase{"Keyword", "TestConfig.table", "table TestConfig\nID int\nclass int\n",
                   "'class' cannot be a column name"},
        SchemaCase{"NoColumns", "TestConfig.table", "table TestConfig\n",
                   "a table has at least its key column"},
        SchemaCase{"BadEnum", "TestConfig.table", "table TestConfig enum x\nID int\n",
                   "enum takes a number or 'none'"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
