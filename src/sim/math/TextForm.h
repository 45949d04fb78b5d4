#pragma once
// The text forms of FP::ToString and TDVector2::ToString added to the end of a string, with no
// string of their own: the checksum text of every body is built this way.

#include <string>

#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace sim {

void AppendText(std::string& into, FP value);
void AppendText(std::string& into, const TDVector2& value);

}  // namespace sim
