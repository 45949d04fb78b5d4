/*
 * Resolves buff ids against the match's overlay first and the shared table second, so a row copied
 * by Amend hides the table's row from later lookups.
 */
#include "battle/buffs/BuffRows.h"

namespace battle::buffs {

BuffRowPtr BuffRows::TryGet(const std::string& id) const {
    if (const auto it = overlay_.find(id); it != overlay_.end()) return it->second;
    return config::BuffSkillConfig::Current().TryGet(id);
}

BuffRowPtr BuffRows::Get(const std::string& id) const {
    if (const auto it = overlay_.find(id); it != overlay_.end()) return it->second;
    return config::BuffSkillConfig::Current().Get(id);
}

std::shared_ptr<BuffRow> BuffRows::Amend(const std::string& id) {
    // A repeated call returns the same copy, so earlier amendments are kept.
    if (const auto it = overlay_.find(id); it != overlay_.end()) return it->second;
    const auto shared = config::BuffSkillConfig::Current().TryGet(id);
    if (!shared) return nullptr;
    auto copy = std::make_shared<BuffRow>();
    copy->Set(*shared);
    overlay_.emplace(id, copy);
    return copy;
}

}  // namespace battle::buffs
