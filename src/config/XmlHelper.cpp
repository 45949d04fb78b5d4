/*
 * Reads and writes small XML files made of elements with key and value attributes, using pugixml.
 * The reader parses the whole document in its constructor and then answers path queries from
 * memory. The writer collects elements in memory, and nothing reaches the disk until Save is
 * called.
 */
#include "config/XmlHelper.h"

#include <pugixml.hpp>

#include <sstream>
#include <stdexcept>

namespace config {

namespace {

// Comments and processing instructions are kept as nodes: the reader refuses them inside a
// container, as it refuses text.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

// The offset is the position in the input where pugixml stopped, which helps to find the broken
// spot.
void CheckParse(const pugi::xml_parse_result& result, const std::string& source) {
  if (!result) {
    throw ConfigError(source + ": " + result.description() + " at offset " +
                      std::to_string(result.offset));
  }
}

// The path holds element names from the document's root, such as "Root/Items", and the first match
// at each step is taken. It is copied into a std::string because pugixml needs a terminated C
// string.
pugi::xml_node ElementAt(const pugi::xml_document& doc, std::string_view path) {
  const pugi::xml_node node = doc.first_element_by_path(std::string(path).c_str(), '/');
  if (!node || node.type() != pugi::node_element) {
    throw ConfigError("no element at " + std::string(path));
  }
  return node;
}

// pugixml returns an empty string for an absent attribute, so a missing key or value looks the
// same as an empty one.
std::pair<std::string, std::string> PairOf(const pugi::xml_node& node) {
  return {node.attribute("key").value(), node.attribute("value").value()};
}

}  // namespace

XmlHelperReader::XmlHelperReader(std::istream& stream) : doc_(std::make_unique<pugi::xml_document>()) {
  CheckParse(doc_->load(stream, kParseOptions), "XML stream");
}

XmlHelperReader::XmlHelperReader(const std::string& filePath)
    : doc_(std::make_unique<pugi::xml_document>()) {
  CheckParse(doc_->load_file(filePath.c_str(), kParseOptions), filePath);
}

// Defined here, where pugi::xml_document is a complete type, as the unique_ptr needs in order to
// delete it.
XmlHelperReader::~XmlHelperReader() = default;

std::vector<std::pair<std::string, std::string>> XmlHelperReader::ReadChildPairs(
    std::string_view path) const {
  const pugi::xml_node container = ElementAt(*doc_, path);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const pugi::xml_node& child : container.children()) {
    // Indentation between elements does not trip this check, because the default parse options
    // drop text that is only whitespace.
    if (child.type() != pugi::node_element) {
      throw ConfigError("a child of " + std::string(path) + " is not an element");
    }
    pairs.push_back(PairOf(child));
  }
  return pairs;
}

std::pair<std::string, std::string> XmlHelperReader::ReadPair(const std::string& path) const {
  return PairOf(ElementAt(*doc_, path));
}

XmlHelperWriter::XmlHelperWriter(std::string filePath)
    : doc_(std::make_unique<pugi::xml_document>()), filePath_(std::move(filePath)) {}

XmlHelperWriter::~XmlHelperWriter() = default;

void XmlHelperWriter::CreateElement(std::string_view name) {
  // An XML document has exactly one top-level element, so a second one is refused.
  if (doc_->document_element()) {
    throw ConfigError("CreateElement " + std::string(name) +
                      ": the document already has a top-level element");
  }
  doc_->append_child(std::string(name).c_str());
}

// The name is ignored: each added element is called "Node". If inElementName is not found, it is
// created as the top-level element, which throws when the document already has one.
void XmlHelperWriter::CreateElementsInElement(std::string_view /*name*/,
                                              const std::vector<std::string>& keys,
                                              const std::vector<std::string>& values,
                                              std::string_view inElementName) {
  pugi::xml_node container = doc_->first_element_by_path(std::string(inElementName).c_str(), '/');
  if (!container) {
    CreateElement(inElementName);
    container = ElementAt(*doc_, inElementName);
  }
  // Surplus values are refused before any node is added. Surplus keys fail only when reached: with
  // three keys and two values, two nodes are appended before the exception.
  if (keys.size() < values.size()) {
    throw ConfigError("CreateElementsInElement " + std::to_string(keys.size()) + "<" +
                      std::to_string(values.size()));
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i >= values.size()) {
      throw std::out_of_range("CreateElementsInElement: key " + std::to_string(i) + " has no value");
    }
    pugi::xml_node node = container.append_child("Node");
    node.append_attribute("key") = keys[i].c_str();
    node.append_attribute("value") = values[i].c_str();
  }
}

void XmlHelperWriter::CreateElementsInElement(std::string_view name, std::string_view key,
                                              std::string_view value, std::string_view inElementName) {
  CreateElementsInElement(name, std::vector<std::string>{std::string(key)},
                          std::vector<std::string>{std::string(value)}, inElementName);
}

// Writes the entire document over the target path, so calling it again after adding elements
// replaces the earlier output.
void XmlHelperWriter::Save() const {
  if (!doc_->save_file(filePath_.c_str(), "  ", pugi::format_default, pugi::encoding_utf8)) {
    throw ConfigError("cannot write " + filePath_);
  }
}

// Uses the same indent, format and encoding as Save, so the text matches what Save would write.
std::string XmlHelperWriter::ToString() const {
  std::ostringstream out;
  doc_->save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace config
