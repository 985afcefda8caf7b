// SPDX-License-Identifier: GPL-3.0-or-later
// What a sort of texts must give: the positions of the texts in a stable sort by
// CompareText, with only the first of equal texts when asked, as adding them one by one does.
#pragma once

#include "platform/base/TextCompare.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace qiva_test {

inline std::vector<std::uint64_t> StableOrder(const std::vector<std::string>& texts,
                                              bool firstOfEquals) {
    using platform::CompareText;
    std::vector<std::uint64_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::uint64_t a, std::uint64_t b) {
        return CompareText(texts[a], texts[b]) < 0;
    });
    if (firstOfEquals)
        order.erase(std::unique(order.begin(), order.end(),
                                [&](std::uint64_t a, std::uint64_t b) {
                                    return CompareText(texts[a], texts[b]) == 0;
                                }),
                    order.end());
    return order;
}

} // namespace qiva_test
