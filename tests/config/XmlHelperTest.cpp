/*
 * Writes key and value pairs as XML nodes under a root element and reads them back as typed pairs
 * or maps. One test goes through a real file; the others use in-memory text, either the writer's
 * own output passed to a reader by ReaderOf or literal XML. The failure tests also fix what
 * remains after an error, since a failed write can leave some nodes behind.
 */
#include "config/XmlHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ConfigTestSupport.h"
#include "common/TempFolder.h"

namespace config {
namespace {

using Strings = std::vector<std::string>;

using test::ErrorOf;

// The stream is destroyed when this returns, so the reader has to take in the whole text during
// construction.
XmlHelperReader ReaderOf(const XmlHelperWriter& writer) {
  std::istringstream in(writer.ToString());
  return XmlHelperReader(in);
}

TEST(XmlHelper, PairsRoundTripThroughAFile) {
  const testcommon::TempFolder folder("config_xml_helper_test");
  const auto path = folder.Path() / "pairs.xml";
  XmlHelperWriter writer(path.string());
  writer.CreateElementsInElement("ignored", Strings{"a", "b"}, Strings{"1", "2"}, "Root");
  // Adds to the Root that the first call made. The file then holds a=1, b=2 and a=3, and reading
  // into a map keeps the last value for a.
  writer.CreateElementsInElement("ignored", "a", "3", "Root");  // same key again
  writer.Save();

  XmlHelperReader reader(path.string());
  const auto map = reader.ReadElements<std::string, int>("ignored", "Root");
  EXPECT_EQ(map, (std::map<std::string, int>{{"a", 3}, {"b", 2}}));
}

TEST(XmlHelper, ReadElementTakesOnePair) {
  std::istringstream in("<Root><Node key=\"7\" value=\"x\"/><Node key=\"8\" value=\"y\"/></Root>");
  XmlHelperReader reader(in);
  // Two nodes match and the first one is returned.
  EXPECT_EQ((reader.ReadElement<int, std::string>("Node", "Root")), (std::pair<int, std::string>{7, "x"}));
}

TEST(XmlHelper, ZeroKeysLeaveAnEmptyContainer) {
  XmlHelperWriter writer("unused.xml");
  writer.CreateElementsInElement("n", Strings{}, Strings{}, "Root");
  // Root must be written even without any pairs, because reading from a missing container throws.
  EXPECT_TRUE((ReaderOf(writer).ReadElements<std::string, std::string>("n", "Root").empty()));
}

TEST(XmlHelper, WriterFailures) {
  XmlHelperWriter writer("unused.xml");
  // This call fails before adding anything; otherwise b=2 would show up in the map read below. The
  // message gives the key count first.
  EXPECT_EQ(ErrorOf([&] { writer.CreateElementsInElement("n", Strings{"a", "b"}, Strings{"1", "2", "3"}, "Root"); }),
            "CreateElementsInElement 2<3");
  // More keys than values: the nodes with a value are appended, then it fails.
  EXPECT_THROW(writer.CreateElementsInElement("n", Strings{"a", "b", "c"}, Strings{"1"}, "Root"), std::out_of_range);
  EXPECT_EQ((ReaderOf(writer).ReadElements<std::string, int>("n", "Root")), (std::map<std::string, int>{{"a", 1}}));
  // Root already exists, and an XML document can have only one top-level element.
  EXPECT_THROW(writer.CreateElement("Second"), ConfigError);
}

TEST(XmlHelper, ReaderFailures) {
  std::istringstream broken("<Root><Node key=\"1\"></Root>");
  // Node is never closed, and the error comes from the constructor, before anything is read.
  EXPECT_THROW(XmlHelperReader{broken}, ConfigError);

  std::istringstream in("<Root><Node value=\"5\"/><!-- note --></Root><!-- end -->");
  XmlHelperReader reader(in);
  EXPECT_THROW((reader.ReadElements<std::string, int>("n", "Missing")), ConfigError);
  EXPECT_THROW((reader.ReadElements<std::string, int>("n", "Root")), ConfigError);  // a comment child
  // An absent attribute reads as the empty text.
  EXPECT_EQ((reader.ReadElement<std::string, int>("Node", "Root")), (std::pair<std::string, int>{"", 5}));
  // The missing key reads as empty text, which is no int, so nothing stands before the phrase.
  EXPECT_EQ(ErrorOf([&] { reader.ReadElement<int, int>("Node", "Root"); }), "Can not Translate To int");
  // An unsupported key type has its own message, different from that of a failed conversion.
  EXPECT_EQ(ErrorOf([&] { reader.ReadElement<double, int>("Node", "Root"); }), "TranslateTo Have No Such Type");
}

}  // namespace
}  // namespace config
