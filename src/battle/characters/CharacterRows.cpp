/*
 * Works out what hero, skin, skill container and sigil rows mean for the game: which row a role
 * and number name, what a skin costs, which skin page comes next and what a stock of sigils forges
 * into. For skins, number 0 stands for the base look, whose row has the bare role name as its key.
 * CreateNewRow and SetSkillContainerConfigList apply additions in list order, so where two set the
 * same field the later one wins. Nothing is kept here between calls; rows are looked up in the
 * current config tables.
 */
#include "battle/characters/CharacterRows.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <stdexcept>

#include "platform/engine/Logger.h"

namespace battle::CharacterRows {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One card operation list on one card list: 0 appends, 1 removes the first occurrence.
void ApplyCardOperations(config::ConfigList<std::string>& cards, const config::ConfigList<int32_t>& operations,
                         const config::ConfigList<std::string>& operands) {
    // Operation i takes operand i, so a skipped code still uses up its place. The list is edited
    // in place: whoever shares the pointer sees the change, and steps done before a throw stay
    // done.
    if (!operations || operations->empty()) return;
    if (!cards) cards = std::make_shared<std::vector<std::string>>();
    for (std::size_t i = 0; i < operations->size(); ++i) {
        const int op = (*operations)[i];
        if (op != 0 && op != 1) continue;
        if (!operands || i >= operands->size()) {
            throw std::out_of_range("card operation " + std::to_string(i) + " has no card");
        }
        const std::string& card = (*operands)[i];
        // Removing A from A, B, A leaves B, A; removing a card that is not in the list changes
        // nothing.
        if (op == 0) {
            cards->push_back(card);
        } else if (auto it = std::find(cards->begin(), cards->end(), card); it != cards->end()) {
            cards->erase(it);
        }
    }
}

}  // namespace

// "Knight12" gives "Knight"; an id made of digits alone gives an empty text.
std::string StripTrailingDigits(std::string_view id) {
    std::size_t end = id.size();
    while (end > 0 && IsDigit(id[end - 1])) --end;
    return std::string(id.substr(0, end));
}

void SplitSkinId(std::string_view id, std::string& role, int& number) {
    // role is written while id is still to be read below, so id must not be a view of role's own
    // text.
    role = StripTrailingDigits(id);
    number = 0;
    // The range test runs before the multiplication, so number cannot overflow: 214748364 followed
    // by 7 is the largest accepted, and followed by 8 it falls back to 0.
    for (char c : id.substr(role.size())) {
        // A number past int.MaxValue names no skin: the base look, not a wrapped number.
        if (number > (std::numeric_limits<int>::max() - (c - '0')) / 10) {
            engine::Logger::Error("skin id '" + std::string(id) + "': number out of range, using the base skin");
            number = 0;
            return;
        }
        number = number * 10 + (c - '0');
    }
}

std::shared_ptr<config::PropertyConfig::Row> GetHeroRow(const std::string& heroName, int level) {
    // Below level 1 the bare name is the key; level 3 of "Knight" reads "Knight3".
    if (level < 1) return config::PropertyConfig::Current().Get(heroName);
    return config::PropertyConfig::Current().TryGet(heroName + std::to_string(level));
}

int CountSkins(const std::string& role) {
    // Counting stops at the first gap: with rows 1, 2 and 4 the result is 2. The base row is not
    // counted.
    int n = 0;
    while (config::SkinConfig::Current().ContainsKey(role + std::to_string(n + 1))) ++n;
    return n;
}

std::shared_ptr<config::SkinConfig::Row> MatchSkinRow(const std::string& role, int curSkin) {
    // The base look gives null here, where LobbySkinRow looks up the row under the bare role name.
    if (curSkin == 0) return nullptr;
    return config::SkinConfig::Current().Get(role + std::to_string(curSkin));
}

std::shared_ptr<config::SkinConfig::Row> LobbySkinRow(const std::string& role, int curSkin) {
    return config::SkinConfig::Current().Get(curSkin == 0 ? role : role + std::to_string(curSkin));
}

// An exact 0 takes the default; a negative value is returned as it is.
int SavePlayerTimeMs(const PropertyRow& row) { return row.SavePlayerTime == 0 ? 2000 : row.SavePlayerTime; }

std::string BossVSSprite(const PropertyRow& row) {
    return row.BossVSSpritePath.empty() ? std::string("VSNotification/BossSamael") : row.BossVSSpritePath;
}

int CardCapacity(const PropertyRow& row, int bonus) { return std::max(0, row.CardCapacity + bonus); }

// Number fields add up over the additions, while overrides replace what was there. The entries are
// read without a null test, so additions must hold no null pointer.
std::shared_ptr<config::PropertyConfig::Row> CreateNewRow(const PropertyRow& row,
                                                          const std::vector<std::shared_ptr<const AdditionRow>>& additions) {
    auto result = std::make_shared<config::PropertyConfig::Row>();
    result->Set(row);
    for (const auto& add : additions) {
        result->Attack += add->AttackAdd;
        result->Strength += add->StrengthAdd;
        result->Shield += add->ShieldAdd;
        result->DodgeProbability += add->DodgeProbabilityAdd;
        result->BaseMoveSpeed += add->BaseMoveSpeedAdd;
        ApplyCardOperations(result->TalentCard, add->TalentCardOperation, add->TalentCard);
        ApplyCardOperations(result->BaseCard, add->BaseCardOperation, add->BaseCard);
        if (add->IsSkillHolderOverride) result->BaseSkillHolder = add->SkillHolderOverride;
        if (add->IsBaseWeaponOverride) result->BaseWeapon = add->BaseWeaponOverride;
        if (add->IsOverrideAutoUseSkillOnBorn) {
            // The copy keeps later edits of the result out of the addition's own list. An override
            // without a list sets null, which drops the skills the row had.
            result->AutoUseSkillOnBorn = add->AutoUseSkillOnBornOverride
                                             ? std::make_shared<std::vector<std::string>>(*add->AutoUseSkillOnBornOverride)
                                             : nullptr;
        }
    }
    return result;
}

// With counts 2, 0, 1 and values a, b, c, the first container gets a and b, the second keeps its
// list and the third gets c. A container with a count above 0 must not be null.
void SetSkillContainerConfigList(std::vector<ContainerRowPtr>& containers,
                                 const std::vector<std::shared_ptr<const AdditionRow>>* additions) {
    if (!additions) return;
    using Row = config::SkillContainerConfig::Row;
    using ListMember = config::ConfigList<std::string> Row::*;
    // Shared by the three hooks over the additions, so a container's row is copied at most once
    // and the row it first pointed to stays unchanged.
    std::vector<std::shared_ptr<Row>> copies(containers.size());
    const auto hook = [&](const config::ConfigList<int32_t>& counts, const config::ConfigList<std::string>& values,
                          ListMember member) {
        if (!counts || counts->empty()) return;
        if (counts->size() > containers.size()) {
            throw std::invalid_argument("skill hook: " + std::to_string(counts->size()) + " counts for " +
                                        std::to_string(containers.size()) + " containers");
        }
        std::size_t cursor = 0;
        for (std::size_t p = 0; p < counts->size(); ++p) {
            const int n = (*counts)[p];
            if (n < 0) throw std::invalid_argument("skill hook: negative count " + std::to_string(n));
            if (n == 0) continue;
            // Tested container by container, so a throw here leaves the changes made so far in
            // containers. Values left over after the last count are ignored.
            if (!values || cursor + static_cast<std::size_t>(n) > values->size()) {
                throw std::invalid_argument("skill hook: fewer values than the counts take");
            }
            if (!copies[p]) {
                copies[p] = std::make_shared<Row>();
                copies[p]->Set(*containers[p]);
                containers[p] = copies[p];
            }
            (*copies[p]).*member = std::make_shared<std::vector<std::string>>(
                values->begin() + static_cast<std::ptrdiff_t>(cursor), values->begin() + static_cast<std::ptrdiff_t>(cursor + n));
            cursor += static_cast<std::size_t>(n);
        }
    };
    for (const auto& add : *additions) {
        hook(add->SkillHolderSkillHookOperation, add->SkillHolderSkillHook, &Row::Skill);
        hook(add->SkillHolderSkillConditionalHookOperation, add->SkillHolderSkillConditionalHook, &Row::SkillConditionName);
        hook(add->SkillHolderAccumlateSkillHookOperation, add->SkillHolderAccumlateSkillHook, &Row::AccumlateSkill);
    }
}

SkinPrice GetSkinPrice(const config::SkinConfig::Row& row, int otherOwners) {
    SkinPrice p;
    p.moneyType = row.UnlockMoneyType;
    p.forSale = row.UnlockMoneyType != -1 && row.UnlockMoneyNum && !row.UnlockMoneyNum->empty();
    // Returning here also guards the lines below, which need a ladder with at least one step.
    if (!p.forSale) return p;
    const auto& ladder = *row.UnlockMoneyNum;
    // The number of other owners picks the step: on a ladder of 100, 200, 300 one other owner
    // means 200 with 300 next, and five mean 300 with no next. A negative number counts as 0.
    const std::size_t k = static_cast<std::size_t>(std::max(0, otherOwners));
    p.price = ladder[std::min(k, ladder.size() - 1)];
    if (k + 1 < ladder.size()) {
        p.hasNext = true;
        p.next = ladder[k + 1];
    }
    return p;
}

int StepSkinPage(const std::string& role, int page, int direction) {
    const int pages = CountSkins(role) + 1;
    // The remainder of a negative number is negative in C++, so pages is added before the second
    // one: with 4 pages, -1 becomes 3.
    const auto wrap = [pages](int p) { return ((p % pages) + pages) % pages; };
    const auto hidden = [&role](int p) {
        const auto row = config::SkinConfig::Current().TryGet(p == 0 ? role : role + std::to_string(p));
        // A page is passed over when its IsShow is 1; a page without a row is not.
        return row && row->IsShow == 1;
    };
    int next = wrap(page + direction);
    // The extra step keeps the direction: with page 1 hidden, forward from 0 lands on 2 and back
    // from 2 lands on 0.
    if (hidden(next)) next = wrap(next + direction);
    return next;
}

// Cuts out "_name" in whatever case, with one digit after it: "Fire_Name2_Icon" becomes
// "Fire_Icon", while "Fire_name12" becomes "Fire2".
std::string SigilFamilyStem(std::string_view nameCell) {
    std::string out;
    for (std::size_t i = 0; i < nameCell.size();) {
        if (i + 5 <= nameCell.size()) {
            std::string part(nameCell.substr(i, 5));
            std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (part == "_name") {
                i += 5;
                if (i < nameCell.size() && IsDigit(nameCell[i])) ++i;
                continue;
            }
        }
        out += nameCell[i++];
    }
    return out;
}

std::map<int, int> ForgePreview(std::map<int, int> counts) {
    const auto& table = config::PetSigilConfig::Current();
    // A chain is never longer than the table; the bound also ends a cycle of rows.
    int passes = table.NumRows() + 1;
    for (bool changed = true; changed && passes-- > 0;) {
        changed = false;
        // Adding a key to a std::map leaves the iterator and the count reference valid. A new
        // higher id is met later in the same pass; a lower one needs another pass, which is why
        // the outer loop repeats.
        for (auto& [id, count] : counts) {
            const auto row = table.TryGet(id);
            if (!row || row->ForgeNum <= 0 || row->ForgeTarget == 0 || row->ForgeTarget == id || count < row->ForgeNum) {
                continue;
            }
            // With ForgeNum 3, a count of 7 makes 2 and leaves 1. An id that is used up stays in
            // the result with 0.
            const int made = count / row->ForgeNum;
            count %= row->ForgeNum;
            counts[row->ForgeTarget] += made;
            changed = true;
        }
    }
    return counts;
}

}  // namespace battle::CharacterRows
