// SPDX-License-Identifier: GPL-3.0-or-later
// Whole files compared line by line. GoogleTest's message for two unequal texts of many lines
// is a diff that grows with the square of their lines (gigabytes for a catalog of 60,000);
// this names the first line that differs and the line counts instead.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace qiva_test {

inline testing::AssertionResult SameLines(std::string_view got, std::string_view want) {
    if (got == want)
        return testing::AssertionSuccess();
    const auto lines = [](std::string_view s) {
        std::size_t n = 0;
        for (const char c : s)
            n += c == '\n';
        return n + (!s.empty() && s.back() != '\n');
    };
    const auto lineFrom = [](std::string_view s, std::size_t from) {
        if (from >= s.size())
            return std::string("no line");
        const std::size_t end = s.find('\n', from);
        return testing::PrintToString(
            std::string(s.substr(from, end == std::string_view::npos ? end : end + 1 - from)));
    };
    std::size_t at = 0, line = 1;
    while (at < got.size() && at < want.size() && got[at] == want[at]) {
        line += got[at] == '\n';
        ++at;
    }
    // Back to the start of the line that differs, so it is shown whole.
    std::size_t start = at;
    while (start > 0 && got[start - 1] != '\n')
        --start;
    testing::Message text;
    text << "line " << line << " differs (" << lines(got) << " lines, expected " << lines(want)
         << ")\n  got:      " << lineFrom(got, start) << "\n  expected: " << lineFrom(want, start);
    return testing::AssertionFailure() << text;
}

} // namespace qiva_test
