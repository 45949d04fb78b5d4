// What the panels read of absent and present list columns and reply lists, and the analytics'
// joined values of them.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/PanelValues.h"

namespace ui {
namespace {

using Column = std::shared_ptr<std::vector<int>>;
using Reply = std::optional<std::vector<int>>;
using Texts = std::optional<std::vector<std::optional<std::string>>>;

TEST(PanelValues, AbsentListsReadAsEmptyAndPresentOnesAsThemselves) {
    EXPECT_TRUE(ListOf(Column{}).empty());
    EXPECT_TRUE(ListOf(Reply{}).empty());
    const Column column = std::make_shared<std::vector<int>>(std::vector<int>{4, 5});
    // Compares addresses, so ListOf has to return a reference to the vector the shared pointer
    // owns.
    EXPECT_EQ(&ListOf(column), column.get()) << "the column's own list, not a copy";
    EXPECT_EQ(ListOf(Reply{std::vector<int>{7}}), std::vector<int>{7});
}

// Index 2 of a two-entry list is the first one past the end. It gives the fallback, as does a null
// list at index 0.
TEST(PanelValues, ListEntryFallsBackPastTheEndAndWithoutAList) {
    const Column column = std::make_shared<std::vector<int>>(std::vector<int>{4, 5});
    const struct {
        Column list;
        std::size_t at;
        int fallback;
        int expected;
    } cases[] = {
        {column, 0, 0, 4}, {column, 1, 0, 5}, {column, 2, 0, 0}, {column, 2, -1, -1}, {nullptr, 0, 0, 0}, {nullptr, 0, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListEntry(c.list, c.at, c.fallback), c.expected) << c.at << " " << (c.list ? "list" : "none");
    }
    const auto names = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a"});
    // Without a fallback argument the result past the end is a default value, here the empty
    // string.
    EXPECT_EQ(ListEntry(names, 0), "a");
    EXPECT_EQ(ListEntry(names, 1), "");
}

// Separators stand between entries, so three entries give two of them even when the outer texts
// are absent: ";b;". An absent list and an empty one both give an empty string and cannot be told
// apart.
TEST(PanelValues, JoinedEntriesSeparateEveryEntryAndAnAbsentTextStaysAPlace) {
    EXPECT_EQ(JoinedEntries(Reply{}), "");
    EXPECT_EQ(JoinedEntries(Reply{std::vector<int>{}}), "");
    EXPECT_EQ(JoinedEntries(Reply{std::vector<int>{3, -1, 20}}), "3;-1;20");
    EXPECT_EQ(JoinedEntries(Texts{{std::nullopt, "b", std::nullopt}}), ";b;");
    EXPECT_EQ(JoinedEntries(Texts{}), "");
}

TEST(PanelValues, RgbColourIsOpaqueAndScalesEachChannel) {
    // constexpr makes the conversion run at compile time. 51 / 255 gives 0.2, and alpha is set to
    // 1 without being passed.
    constexpr engine::Color c = RgbColour(255, 0, 51);
    EXPECT_EQ(c, (engine::Color{1.0f, 0.0f, 0.2f, 1.0f}));
}

}  // namespace
}  // namespace ui
