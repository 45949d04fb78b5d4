#pragma once
// What the factor panels share: sprites and texts by name, the numbered children of a parent, the
// settings they read, the star filter's options, the factor orders and the difficulty tier a number of
// factors leads to, with that tier's effect and reward rows.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/FactorConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace ui {
class MyDropdown;
}

namespace ui::factors {

// The translated term; the translated entry 0 of a BaseI2LocalizeConfig row.
[[nodiscard]] std::string Tr(std::string_view term);
// The text of a factor row's or material row's text cell: its term lives under the table's own
// folder ("Config/FactorConfig/...", "Config/MaterialConfig/..."); an empty cell stays empty.
[[nodiscard]] std::string TrFactor(std::string_view term);
[[nodiscard]] std::string TrMaterial(std::string_view term);
[[nodiscard]] std::string Entry0(std::string_view key);

// The children a template names are found with the panels' checked FindChild; these setters take
// a null object only for what may really be absent (a highlight not chosen yet, a reference gone).
void SetActive(engine::GameObject* o, bool on);
inline void SetActive(engine::GameObject& o, bool on) { SetActive(&o, on); }
void SetSprite(engine::Image* image, const std::string& path);
void SetText(engine::Text* text, const std::string& value);
// The children of parent named base1, base2, ... up to the first missing number.
[[nodiscard]] std::vector<engine::GameObject*> Numbered(const engine::GameObject& parent, std::string_view base);

// Puts the object under parent at local position zero and scale one.
void Place(engine::GameObject& o, engine::GameObject& parent);
// The children base1, base2, ... of parent, copies of the first made (active, at zero) up to
// count when there are fewer.
std::vector<engine::GameObject*> GrowNumbered(engine::GameObject& parent, std::string_view base, std::size_t count);

// One-shot real-time timers of a view, all cancelled at once when it hides.
class ViewTimers {
public:
    ~ViewTimers() { CancelAll(); }
    void Set(float delay, std::function<void()> f);
    void CancelAll();
    [[nodiscard]] std::size_t Running() const { return ids_->size(); }

private:
    std::shared_ptr<std::vector<int>> ids_ = std::make_shared<std::vector<int>>();
};

// BaseSettingConfig values; a missing row throws std::out_of_range naming it.
[[nodiscard]] int SettingValue1(const std::string& key);
[[nodiscard]] std::vector<int> SettingValue3(const std::string& key);
// The vitality maximum of the account ("VitalityMaxMonthCard" with a month card).
[[nodiscard]] int MaxVitality();
[[nodiscard]] int CurrentVitality();

// The seven options of a star filter (all, then one to six stars).
void FillStarFilter(MyDropdown& dropdown);
[[nodiscard]] bool SortsBefore(int a, int b, bool highestFirst);
void SortIds(std::vector<int>& ids, bool highestFirst);

// The difficulty label, sprite and tier of `count` factors in a room of the difficulty.
struct Tier {
    std::string label;
    std::string sprite;
    int level = 0;
};
// The light panel's table: tiers for up to six factors; other counts and difficulties leave
// an empty label, sprite 0 and level 0.
[[nodiscard]] Tier LightFactorTier(int roomDifficulty, int count);
// The dark panel's table: five and more factors take the third tier; other difficulties an
// empty label and sprite at level 1.
[[nodiscard]] Tier DarkFactorTier(int roomDifficulty, int count);
// The first two effect rows of the level, then its first two reward rows.
[[nodiscard]] std::vector<config::FactorConfig::RowPtr> TierRows(int level);
// Row k below the rows' count shows row k (background, "Icon", the text child), the others hide;
// a row without those children fails naming the owner.
void FillTierRows(std::string_view owner, const std::vector<engine::GameObject*>& slots,
                  const std::vector<config::FactorConfig::RowPtr>& rows, std::string_view textChild);
[[nodiscard]] std::string StarSprite(int starLevel);         // "FactorNotification/factorIconStar_bright_" + (star - 1)
[[nodiscard]] std::string BarSprite(int starLevel);          // "FactorNotification/factorBrightBar_" + (star - 1)
[[nodiscard]] std::string LongStarSprite(int starLevel);     // "FactorNotification/factorLongTextBarIcon_star_" + (star - 1)

}  // namespace ui::factors
