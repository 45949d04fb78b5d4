#pragma once
// Developer aids: a desktop log file (Windows builds only) and a readable dump of a map.

#include <ctime>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/utils/ToText.h"

namespace core {

class DebugUtil {
public:
    // Appends "[yyyy:MM:dd hh:mm:ss] " + str + a line end to "Debug_<id>.txt" on the user's
    // desktop, every "\n" written as "\r\n". Only Windows builds write it; elsewhere it does
    // nothing.
    static void DebugToDesktop(int id, std::string_view str);
    // The line DebugToDesktop appends for a local time (12-hour clock, as the game formats it).
    static std::string DesktopLine(const std::tm& localTime, std::string_view str);

    // One line "key_value\n" per entry in the map's order; a list value gives "key\n" and then
    // "   element\n" per element.
    template <class Map>
    static std::string DebugDic(const Map& dic) {
        std::string out;
        for (const auto& [key, value] : dic) {
            using V = std::decay_t<decltype(value)>;
            if constexpr (IsList<V>::value) {
                out += ToText(key) + "\n";
                for (const auto& e : value) out += "   " + ToText(e) + "\n";
            } else {
                out += ToText(key) + "_" + ToText(value) + "\n";
            }
        }
        return out;
    }

private:
    template <class V>
    struct IsList : std::false_type {};
    template <class E, class A>
    struct IsList<std::vector<E, A>> : std::true_type {};
};

}  // namespace core
