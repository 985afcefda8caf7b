// SPDX-License-Identifier: GPL-3.0-or-later
// The stable sort in the one case-insensitive order, for a million lines and more.
//
// Each text is cut into seven-byte digits, folded and read as numbers, so most comparisons
// are one comparison of two numbers kept beside the item, not a walk through two lines in
// memory; only items that tie on a digit read their next one. The items are spread over the
// cores. The result is exactly that of a stable sort by CompareText.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

// Room that a text function may write an item's text into.
inline constexpr std::size_t SortScratchSize = 256;

// The text of an item: a view of bytes the item names, or of bytes the function wrote into
// scratch (SortScratchSize bytes, the calling thread's own until its next call with that
// scratch). Called from several threads at once, so it must only read shared state.
using TTextOf = std::function<std::string_view(std::uint64_t item, char* scratch)>;
// Asks for an item's text to be brought near, as it will be wanted soon: the texts of a
// large list lie scattered in memory, and waiting for each in turn costs more than the sort.
using TPrefetch = std::function<void(std::uint64_t item)>;

// Puts items[0, count) into the stable order of their texts under CompareText: the order
// that adding them one by one, each after its equals, gives. With firstOfEquals only the
// first item of every set of equal texts is kept. Returns how many items were kept; they
// stand at the front. The items are as they were when it throws (short of memory).
std::size_t StableSortByText(std::uint64_t* items, std::size_t count, const TTextOf& text,
                             bool firstOfEquals, const TPrefetch& prefetch = {});

} // namespace platform
