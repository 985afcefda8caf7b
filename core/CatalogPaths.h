// SPDX-License-Identifier: GPL-3.0-or-later
// A catalog path's extension and the kind it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qiva {

// The kind that a catalog path's extension names: ".qve" in any letter case is ctLong.
std::uint8_t CatTypeOfPath(const std::string& path);
// Where the name after the last "\", ":" or "/" begins.
std::size_t PathNameStart(const std::string& path);
// The text from the last "." after the last "\", ":" or "/", dot included; empty if none.
std::string PathExtension(const std::string& path);
// The path with its extension replaced by ext (appended when it has none).
std::string ChangePathExtension(const std::string& path, const std::string& ext);

} // namespace qiva
