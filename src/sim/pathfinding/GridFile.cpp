/*
 * Parses the text form of a level's path grid into an AuthoredGrid and builds the asset name it is
 * stored under. The parser makes one forward pass: NextLine hands out meaningful lines, Run picks
 * the handler by the first word, and ParseGraph itself reads on through the rows and the closing
 * "end" before control returns to Run. Lines and words are views into the caller's text, which
 * must outlive the parse. The first error throws GridFileError with its line number, so a partly
 * filled grid is never returned.
 */
#include "sim/pathfinding/GridFile.h"

#include <charconv>
#include <optional>
#include <string>

namespace sim {

namespace {

// Dropping '\r' as well lets files with Windows line ends parse the same way.
std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Built by appending: GCC 12 warns falsely about "literal" + std::string at -O3.
std::string Quote(std::string_view s) {
    std::string q;
    q.reserve(s.size() + 2);
    q.push_back('"');
    q.append(s);
    q.push_back('"');
    return q;
}

// Runs of blanks and tabs count as one separator, so no empty word comes out. The words point into
// the text behind s and stay valid when the parser moves on to another line.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Good for one Run: pos_ only moves forward, and line_ holds the current line until the next
// NextLine.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    AuthoredGrid Run() {
        AuthoredGrid grid;
        bool haveHeader = false;
        bool haveOrigin = false;
        bool haveMiniMap = false;
        while (NextLine()) {
            // NextLine skips blank lines, so there is at least one word and words[0] below is
            // valid.
            const auto words = Words(line_);
            if (!haveHeader) {
                if (words.size() != 2 || words[0] != "pathgrid") Fail("expected \"pathgrid 1\" first");
                if (words[1] != "1") Fail("unsupported grid file version " + std::string(words[1]));
                haveHeader = true;
            } else if (words[0] == "origin") {
                if (haveOrigin) Fail("origin given twice");
                if (words.size() != 3) Fail("origin takes two numbers");
                grid.originThousandths = {ParseThousandths(words[1]), ParseThousandths(words[2])};
                haveOrigin = true;
            } else if (words[0] == "minimap") {
                if (haveMiniMap) Fail("minimap given twice");
                if (words.size() != 4) Fail("minimap takes a sprite name and two numbers");
                // Copied into a string of its own, as the word is only a view into the caller's
                // text.
                grid.miniMapSprite = std::string(words[1]);
                grid.miniMapMinX = ParseFloat(words[2]);
                grid.miniMapMinY = ParseFloat(words[3]);
                haveMiniMap = true;
            } else if (words[0] == "graph") {
                if (!haveOrigin) Fail("origin must come before the first graph");
                ParseGraph(words, grid);
            } else {
                Fail("unknown line " + Quote(words[0]));
            }
        }
        if (!haveHeader) Fail("empty grid file");
        // A graph is accepted only after an origin, so passing this check also means that the
        // origin was given. The minimap line stays optional.
        if (grid.graphs.empty()) Fail("no graph");
        return grid;
    }

private:
    // Next line that is neither blank nor a comment; false at the end.
    bool NextLine() {
        while (pos_ <= text_.size()) {
            // Text ending in a newline arrives here with nothing left, and pos_ steps past the end
            // so that later calls return false too. Text without a final newline gets there
            // directly through stop + 1.
            if (pos_ == text_.size()) {
                pos_ = text_.size() + 1;
                return false;
            }
            const std::size_t end = text_.find('\n', pos_);
            const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
            line_ = Trim(text_.substr(pos_, stop - pos_));
            pos_ = stop + 1;
            // Counted before the skip, so blank and comment lines are included and messages show
            // the line number of the file.
            ++lineNumber_;
            if (line_.empty() || line_.starts_with("//")) continue;
            return true;
        }
        return false;
    }

    // Names only the line; AstarPath::LoadGrid catches the error and puts the asset path in front.
    [[noreturn]] void Fail(const std::string& what) const {
        throw GridFileError("grid file line " + std::to_string(lineNumber_) + ": " + what);
    }

    int ParseInt(std::string_view s, const char* what, int min, int max) const {
        int value = 0;
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        // from_chars stops at the first character that is no digit, so "12x" would read as 12;
        // comparing ptr with the end refuses it. A number too large for int is reported through
        // ec.
        if (ec != std::errc() || ptr != s.data() + s.size() || value < min || value > max) {
            Fail(std::string(what) + " must be a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", not " + Quote(s));
        }
        return value;
    }

    // A decimal with at most three fraction digits, in thousandths.
    int ParseThousandths(std::string_view s) const {
        std::string_view rest = s;
        bool negative = false;
        if (!rest.empty() && rest.front() == '-') {
            negative = true;
            rest.remove_prefix(1);
        }
        const std::size_t dot = rest.find('.');
        const std::string_view whole = rest.substr(0, dot);
        const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
        const auto allDigits = [](std::string_view d) {
            for (char c : d) {
                if (c < '0' || c > '9') return false;
            }
            return true;
        };
        // Seven whole digits and three decimals make at most 9999999999, which fits the 64-bit sum
        // below but not a 32-bit int.
        if (whole.empty() || whole.size() > 7 || !allDigits(whole) || !allDigits(fraction) || fraction.size() > 3 ||
            (dot != std::string_view::npos && fraction.empty())) {
            Fail(Quote(s) + " is not a position with at most three decimals");
        }
        std::int64_t value = 0;
        for (char c : whole) value = value * 10 + (c - '0');
        // Missing decimals count as zeros: "-12.5" goes 12, 125, 1250, 12500 and returns -12500.
        // Staying with whole numbers keeps floating-point rounding out of the origin, which the
        // simulation uses.
        for (std::size_t i = 0; i < 3; ++i) value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
        if (value > GridFileLimits::MaxOriginThousandths) Fail("origin out of range");
        return static_cast<int>(negative ? -value : value);
    }

    float ParseFloat(std::string_view s) const {
        float value = 0.0f;
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        // from_chars also accepts "nan" and "inf": NaN fails the comparison with itself, and
        // infinities fail the bounds.
        if (ec != std::errc() || ptr != s.data() + s.size() || !(value == value) || value > 1e9f || value < -1e9f) {
            Fail(Quote(s) + " is not a number");
        }
        return value;
    }

    // Reads the settings from the graph line, then its rows through NextLine. The graph joins the
    // grid only once "end" has been seen.
    void ParseGraph(const std::vector<std::string_view>& words, AuthoredGrid& grid) {
        if (words.size() < 2) Fail("graph needs its index");
        const int index = ParseInt(words[1], "graph index", 0, GridFileLimits::MaxGraphs - 1);
        // The next index must equal the number of graphs already stored, so a repeated or skipped
        // index fails: after graph 0 only "graph 1" is accepted.
        if (index != static_cast<int>(grid.graphs.size())) {
            Fail("graphs must be numbered 0, 1 in order; expected graph " + std::to_string(grid.graphs.size()));
        }
        AuthoredGraph g;
        // Optional, because the size has to be stated, while the other settings keep the defaults
        // of AuthoredGraph when left out. A key given twice takes its last value.
        std::optional<int> width;
        std::optional<int> depth;
        for (std::size_t i = 2; i < words.size(); ++i) {
            const std::size_t eq = words[i].find('=');
            if (eq == std::string_view::npos) Fail("expected key=value, not " + Quote(words[i]));
            const std::string_view key = words[i].substr(0, eq);
            const std::string_view value = words[i].substr(eq + 1);
            if (key == "width") {
                width = ParseInt(value, "width", 1, GridFileLimits::MaxSide);
            } else if (key == "depth") {
                depth = ParseInt(value, "depth", 1, GridFileLimits::MaxSide);
            } else if (key == "nodeSize") {
                g.nodeSize = ParseInt(value, "nodeSize", 1, GridFileLimits::MaxNodeSize);
            } else if (key == "costs") {
                if (value == "diagonal") {
                    g.uniformEdgeCosts = false;
                } else if (value == "uniform") {
                    g.uniformEdgeCosts = true;
                } else {
                    Fail("costs is \"diagonal\" or \"uniform\"");
                }
            } else if (key == "corners") {
                if (value == "cut") {
                    g.cutCorners = true;
                } else if (value == "keep") {
                    g.cutCorners = false;
                } else {
                    Fail("corners is \"cut\" or \"keep\"");
                }
            } else {
                Fail("unknown graph setting " + Quote(key));
            }
        }
        if (!width || !depth) Fail("graph needs width= and depth=");
        // Checked before the cell array is allocated.
        if (*width * *depth > GridFileLimits::MaxCells) {
            Fail("graph has more than " + std::to_string(GridFileLimits::MaxCells) + " cells");
        }
        g.width = *width;
        g.depth = *depth;
        g.walkable.assign(static_cast<std::size_t>(g.width * g.depth), 0);
        // Rows top first: the first row is z = depth - 1.
        for (int row = 0; row < g.depth; ++row) {
            if (!NextLine()) Fail("graph " + std::to_string(index) + " ends after " + std::to_string(row) + " rows");
            // A valid row holds no blanks, so trimming cannot have shortened it. The exact length
            // also keeps the index into line_ below in range.
            if (static_cast<int>(line_.size()) != g.width) {
                Fail("row has " + std::to_string(line_.size()) + " cells, the graph is " + std::to_string(g.width) +
                     " wide");
            }
            const int z = g.depth - 1 - row;
            for (int x = 0; x < g.width; ++x) {
                const char c = line_[static_cast<std::size_t>(x)];
                if (c != '.' && c != '#') {
                    std::string what = "cell '";
                    what.push_back(c);
                    what += "' is neither '.' nor '#'";
                    Fail(what);
                }
                // With width 4 and depth 3, the second character of the first row has x = 1 and z
                // = 2 and goes to index 1 + 2 * 4 = 9.
                g.walkable[static_cast<std::size_t>(x + z * g.width)] = c == '.' ? 1 : 0;
            }
        }
        // A surplus row is caught here, since it is read in place of "end".
        if (!NextLine() || line_ != "end") Fail("expected \"end\" after the rows of graph " + std::to_string(index));
        grid.graphs.push_back(std::move(g));
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string_view line_;
    int lineNumber_ = 0;
};

}  // namespace

AuthoredGrid ParseGridFile(std::string_view text) { return Parser(text).Run(); }

// Scene "Level1" gives "Assets.Scenes.Level1.grid.txt".
std::string GridAssetPath(std::string_view sceneName) { return "Assets.Scenes." + std::string(sceneName) + ".grid.txt"; }

}  // namespace sim
