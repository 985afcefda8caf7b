// SPDX-License-Identifier: GPL-3.0-or-later
// The two kinds of catalog: DOS names (8 characters) and long names (40).
#pragma once

#include <cstdint>

namespace qiva {

enum : std::uint8_t { ctDos = 0, ctLong = 1 };

} // namespace qiva
