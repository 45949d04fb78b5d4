#include "battle/equipment/CardMergeSearch.h"

#include <map>

namespace battle::equipment {

std::optional<std::vector<int>> FirstSetChoice(std::span<const std::string> ids, const std::set<std::string>& wanted,
                                               int n) {
    if (n <= 0 || wanted.empty()) return std::nullopt;
    // Positions holding ids outside the recipe can never be part of a match.
    std::vector<int> usable;
    for (std::size_t p = 0; p < ids.size(); ++p) {
        if (wanted.contains(ids[p])) usable.push_back(static_cast<int>(p));
    }
    const std::size_t count = static_cast<std::size_t>(n);
    if (usable.size() < count || wanted.size() > count) return std::nullopt;
    // The last usable index of every id: a missing id can still come after u when it is above u.
    std::map<std::string, std::size_t> last;
    for (std::size_t u = 0; u < usable.size(); ++u) last[ids[static_cast<std::size_t>(usable[u])]] = u;
    if (last.size() < wanted.size()) return std::nullopt;

    std::set<std::string> covered;
    std::vector<int> choice;
    std::size_t from = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t after = count - k - 1;  // picks still to make after this one
        bool picked = false;
        for (std::size_t u = from; u + after < usable.size(); ++u) {
            const std::string& id = ids[static_cast<std::size_t>(usable[u])];
            // After taking u, every id not yet covered must still appear past u, and there
            // must be picks enough for them (the rest may repeat covered ids freely).
            std::size_t missing = 0;
            bool reachable = true;
            for (const std::string& w : wanted) {
                if (w == id || covered.contains(w)) continue;
                ++missing;
                if (last.at(w) <= u) {
                    reachable = false;
                    break;
                }
            }
            if (!reachable || missing > after) continue;
            choice.push_back(usable[u]);
            covered.insert(id);
            from = u + 1;
            picked = true;
            break;
        }
        if (!picked) return std::nullopt;
    }
    return choice;
}

}  // namespace battle::equipment
