// SPDX-License-Identifier: GPL-3.0-or-later
// A group-order catalog read out in file-name order, as a save in group order writes it.
#pragma once

#include "platform/base/StringList.h"

#include <functional>
#include <string_view>

namespace qiva {

using platform::TSortedLines;

// Gives every line of a group-order list as its file-name-order line, sorted and with lines
// equal but for letter case given once: the lines, in the order, that collecting them in a
// sorted string list would give. Within a group the rows already stand by name, so the
// groups are merged instead of the catalog sorted again, and nothing is stored twice.
void ForEachInFileNameOrder(const TSortedLines& groupOrderLines,
                            const std::function<void(std::string_view)>& out);

} // namespace qiva
