// SPDX-License-Identifier: GPL-3.0-or-later
// Names for the cases of parameterised tests, so that a test's name tells its case and
// `ctest -R` can run one; without them gtest names a case by its bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testkit {

// The description with each run of characters other than ASCII letters and digits made one
// '_', as gtest allows in a name.
inline std::string CaseName(std::string_view description) {
    std::string name;
    bool gap = false;
    for (const char c : description) {
        const bool kept =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (kept) {
            if (gap && !name.empty())
                name += '_';
            name += c;
        }
        gap = !kept;
    }
    return name.empty() ? std::string("none") : name;
}

// For cases that carry their description in a member: CaseNameOf(&Case::name).
template <class Case, class Text> auto CaseNameOf(Text Case::*member) {
    return [member](const ::testing::TestParamInfo<Case>& info) {
        return CaseName(info.param.*member);
    };
}

} // namespace testkit
