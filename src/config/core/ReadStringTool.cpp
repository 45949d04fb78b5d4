/*
 * Turns a type_info into the short name that ReadString puts in its error message.
 */
#include "config/core/ReadStringTool.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace config::detail {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns malloc memory, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // The short name: no namespaces and no template arguments.
  const size_t angle = name.find('<');
  // Cut before the search for "::", which could otherwise match inside the template arguments.
  if (angle != std::string::npos) name.erase(angle);
  const size_t colon = name.rfind("::");
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace config::detail
