/*
 * Keeps all cells in one vector sized at construction. Both the call and bracket operators reach
 * it through Position, which applies IsLegal before computing an index, while filling and clearing
 * overwrite values without changing the ranges.
 */
#pragma once
// A two-dimensional array addressed by integer coordinates over inclusive ranges, negative ones
// included: (x, y) lives at row x - minX, column y - minY of a row-major block. Access outside the
// ranges throws std::out_of_range; callers test with IsLegal first.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace core {

// T must be default-constructible and copy-assignable. It cannot be bool for element access,
// because std::vector<bool> has no real bool& to return.
template <typename T>
class FlexibleArray {
public:
    // Ranges -2..3 and -1..1 give offsets 2 and 1, 6 rows, 3 columns and 18 value-initialized
    // cells.
    FlexibleArray(int minX, int maxX, int minY, int maxY)
        : offsetX_(-minX), offsetY_(-minY), rows_(Extent(minX, maxX)), columns_(Extent(minY, maxY)),
          array_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)) {}

    bool IsLegal(int x, int y) const {
        // Widened before adding, so a coordinate near the limits of int is rejected instead of
        // overflowing.
        long long r = static_cast<long long>(x) + offsetX_;
        long long c = static_cast<long long>(y) + offsetY_;
        return r >= 0 && r < rows_ && c >= 0 && c < columns_;
    }
    template <typename V>
        requires requires(const V& v) { v.x; v.y; }
    bool IsLegal(const V& cell) const {
        return IsLegal(cell.x, cell.y);
    }

    T& operator()(int x, int y) { return array_[Position(x, y)]; }
    const T& operator()(int x, int y) const { return array_[Position(x, y)]; }
    template <typename V>
        requires requires(const V& v) { v.x; v.y; }
    T& operator[](const V& cell) {
        return (*this)(cell.x, cell.y);
    }
    template <typename V>
        requires requires(const V& v) { v.x; v.y; }
    const T& operator[](const V& cell) const {
        return (*this)(cell.x, cell.y);
    }

    void SetDefaultValue(const T& t) {
        for (auto& cell : array_) cell = t;
    }
    // Resets to T{}, not to the value last given to SetDefaultValue.
    void Clear() { SetDefaultValue(T{}); }

    int RowCount() const { return rows_; }
    int ColumnCount() const { return columns_; }

private:
    static int Extent(int min, int max) {
        // A max of min - 1 gives extent 0, an empty array in which no coordinate is legal; a lower
        // max throws.
        long long n = static_cast<long long>(max) - min + 1;
        if (n < 0 || n > (1LL << 30)) throw std::invalid_argument("FlexibleArray: bad range");
        return static_cast<int>(n);
    }
    std::size_t Position(int x, int y) const {
        if (!IsLegal(x, y)) {
            throw std::out_of_range("FlexibleArray: (" + std::to_string(x) + ", " + std::to_string(y) +
                                    ") is outside the array");
        }
        // The int sums cannot overflow after the check. With the ranges above, (0, 1) becomes row
        // 2, column 2, index 2 * 3 + 2 = 8.
        return static_cast<std::size_t>(x + offsetX_) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(y + offsetY_);
    }

    int offsetX_;
    int offsetY_;
    // Must stay declared before array_, whose initializer reads both extents.
    int rows_;
    int columns_;
    std::vector<T> array_;
};

}  // namespace core
