#pragma once
// The FP lookup tables, FP::LUT_SIZE entries each. The data is generated at build time by
// tools/fplut (correctly rounded, independent of libm); see docs/conventions.md.

#include <cstdint>

namespace sim::lut {

const std::int64_t* SinData() noexcept;
const std::int64_t* TanData() noexcept;
const std::int64_t* AcosData() noexcept;

}  // namespace sim::lut
