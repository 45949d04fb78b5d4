#pragma once
// The buff rows one match reads. A buff that amends another row's values (raised trigger odds)
// writes into a copy kept here, never into the shared table: every peer of a match then reads
// the same values whatever earlier matches did on its device, and the copies go when the match
// ends.

#include <map>
#include <memory>
#include <string>

#include "config/tables/BuffSkillConfig.h"

namespace battle::buffs {

using BuffRow = config::BuffSkillConfigRow;
using BuffRowPtr = std::shared_ptr<const BuffRow>;

class BuffRows {
public:
    // The match's copy when it has one, else the table's row; throws for a missing id.
    [[nodiscard]] BuffRowPtr Get(const std::string& id) const;
    // The same, null for a missing id.
    [[nodiscard]] BuffRowPtr TryGet(const std::string& id) const;
    // The match's own copy of the row, made from the table's row on first use; null for a
    // missing id.
    [[nodiscard]] std::shared_ptr<BuffRow> Amend(const std::string& id);
    [[nodiscard]] bool HasAmendment(const std::string& id) const { return overlay_.contains(id); }
    void Clear() { overlay_.clear(); }

private:
    std::map<std::string, std::shared_ptr<BuffRow>, std::less<>> overlay_;
};

}  // namespace battle::buffs
