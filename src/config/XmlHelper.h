#pragma once
// Key-value pairs kept in an XML document: one top-level container element holding "Node"
// elements, each with a "key" and a "value" attribute. Paths are plain element paths ("Root",
// "Root/Node"); an absent attribute reads as the empty text.

#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/core/BaseTypeTranslate.h"
#include "config/core/ConfigError.h"

namespace pugi {
class xml_document;
}

namespace config {

template <class T>
T TranslateTo(std::string_view str) {
  if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int32_t>) {
    return BaseTypeTranslate::ToInt(str);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return std::string(str);
  } else {
    throw ConfigError("TranslateTo Have No Such Type");
  }
}

class XmlHelperReader {
 public:
  // A malformed document fails with the parser's error.
  explicit XmlHelperReader(std::istream& stream);
  explicit XmlHelperReader(const std::string& filePath);
  ~XmlHelperReader();

  // Every child of the element at inElementName, in document order; a later key replaces the
  // earlier value. name is not used.
  template <class T, class U>
  std::map<T, U> ReadElements(std::string_view /*name*/, std::string_view inElementName) const {
    std::map<T, U> result;
    for (auto& [key, value] : ReadChildPairs(inElementName)) {
      result[TranslateTo<T>(key)] = TranslateTo<U>(value);
    }
    return result;
  }

  // The pair of the element at inElementName + "/" + name.
  template <class T, class U>
  std::pair<T, U> ReadElement(std::string_view name, std::string_view inElementName) const {
    auto [key, value] = ReadPair(std::string(inElementName) + "/" + std::string(name));
    return {TranslateTo<T>(key), TranslateTo<U>(value)};
  }

 private:
  std::vector<std::pair<std::string, std::string>> ReadChildPairs(std::string_view path) const;
  std::pair<std::string, std::string> ReadPair(const std::string& path) const;

  std::unique_ptr<pugi::xml_document> doc_;
};

class XmlHelperWriter {
 public:
  // An empty document that Save writes to filePath.
  explicit XmlHelperWriter(std::string filePath);
  ~XmlHelperWriter();

  // Appends a top-level element; a document holds only one.
  void CreateElement(std::string_view name);

  // Appends one "Node" per key to the container inElementName, making the container first when
  // the document lacks it. Fewer keys than values fails before anything is appended; more keys
  // than values appends the nodes that have a value, then fails. name is not used.
  void CreateElementsInElement(std::string_view name, const std::vector<std::string>& keys,
                               const std::vector<std::string>& values, std::string_view inElementName);
  void CreateElementsInElement(std::string_view name, std::string_view key, std::string_view value,
                               std::string_view inElementName);

  void Save() const;

  // The document as text (what Save writes).
  std::string ToString() const;

 private:
  std::unique_ptr<pugi::xml_document> doc_;
  std::string filePath_;
};

}  // namespace config
