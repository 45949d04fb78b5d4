#pragma once
// Numeric conditions on a character that reward buffs: one BaseSatisfied per condition reads one
// kind of number (gold, hit points, weapon count...) and compares it; a SatisfiedManager holds
// the conditions of one SatisfiedConfig row and keeps exactly as many sets of the row's reward
// buffs applied as the character earns now. Announcements of a changed number (its check type)
// re-read only the conditions of that type.

#include <memory>
#include <string>
#include <vector>

#include "config/combat/SatisfiedCompare.h"
#include "config/tables/SatisfiedConfig.h"

namespace battle {
class PropertyHolder;
}

namespace battle::buffs {

class BaseBuffSkill;
struct BuffWorld;

class BaseSatisfied {
public:
    static constexpr int kNotEvaluated = 2147483647;

    BaseSatisfied(int checkType, const char* className) : checkType_(checkType), className_(className) {}
    virtual ~BaseSatisfied() = default;

    void Init(int compare, int number, PropertyHolder* carrier, int extraCode, BuffWorld* world);
    // Re-reads and compares; true when the result changed.
    bool Refresh(int checkType);
    void Clean();
    [[nodiscard]] int checkType() const { return checkType_; }
    [[nodiscard]] const char* className() const { return className_; }

    virtual int GetNum() = 0;
    virtual int GetNumExtra(int extra);

    int compareType = 0;
    int num = 0;
    PropertyHolder* holder = nullptr;
    int extra = 0;
    int satisfiedNum = 0;
    int oldSatisfiedNum = kNotEvaluated;

protected:
    BuffWorld* world_ = nullptr;

private:
    int checkType_;
    const char* className_;
};

class SatisfiedUtil {
public:
    // A condition of the class registered for itemType; throws for a type without one.
    static std::unique_ptr<BaseSatisfied> CreateSatisfied(int itemType, int compareType, int num, PropertyHolder& holder,
                                                          int extra, BuffWorld& world);
};

class SatisfiedManager {
public:
    static constexpr int kNoLimit = 2147483647;

    void Init(const std::string& satisfiedConfig, PropertyHolder& carrier, BaseBuffSkill& owner, const void* trackingParent,
              std::string name);
    void RefreshSatisfied(int checkType);
    [[nodiscard]] int GetCurSatisfiedNum() const;
    void RefreshBuffSkill();
    void Delete();
    void Clean();
    [[nodiscard]] std::string ToString() const { return row ? row->ID : std::string(); }

    const void* parent = nullptr;
    std::string inParentValueName;
    config::SatisfiedConfig::RowPtr row;
    std::vector<std::unique_ptr<BaseSatisfied>> satisfiedList;
    std::unique_ptr<BaseSatisfied> everySatisfied;
    // The row's condition lists do not pair up: never satisfied.
    bool unreadable = false;
    PropertyHolder* holder = nullptr;
    BaseBuffSkill* buffSkill = nullptr;
    int numLimit = kNoLimit;
    int satisfiedNum = 0;
    int oldSatisfiedNum = kNoLimit;
    std::vector<int> addBuffSkillList;
};

}  // namespace battle::buffs
