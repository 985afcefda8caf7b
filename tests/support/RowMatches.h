// SPDX-License-Identifier: GPL-3.0-or-later
// The find commands' test on one row made the plain way, through the field routines and the
// text routines: what FindRow, which reads the fields where they stand, must agree with.
#pragma once

#include "core/QivaGlob.h"
#include "core/RowFilter.h"
#include "core/RowSearch.h"
#include "text/QivaStr.h"

#include <string>

namespace qiva_test {

inline bool RowMatches(const std::string& line, const qiva::TRowSearch& search) {
    std::string field;
    switch (search.Field) {
    case qiva::TFindField::fdName:
        field = qiva::LineFnm(line);
        break;
    case qiva::TFindField::fdGroup:
        field = qiva::LineGrp(line);
        break;
    case qiva::TFindField::fdText:
        field = qiva::LineDsc(line);
        break;
    }
    if (search.UpField)
        field = qiva::StrUp(field);
    const std::string key = search.UpKey ? qiva::StrUp(search.Key) : search.Key;
    switch (search.Test) {
    case qiva::TFindTest::ftBegins:
        return qiva::StrFind(field, key) == 1;
    case qiva::TFindTest::ftContains:
        return qiva::StrFind(field, key) != 0;
    case qiva::TFindTest::ftNotBefore:
        return field.compare(key) >= 0;
    }
    return false;
}

// The filter bar's test on one line, made the same plain way.
inline bool EntryMatches(const std::string& line, const qiva::TRowFilterKey& key) {
    const std::string group = qiva::StrTrimTrail(qiva::LineGrp(line));
    if (key.Groups == qiva::TGroupPick::gpNone && !group.empty())
        return false;
    if (key.Groups == qiva::TGroupPick::gpOne &&
        qiva::StrUp(group) != qiva::StrUp(qiva::StrTrimTrail(key.Group)))
        return false;
    const qiva::TRowSearch name = qiva::FilterSearch(qiva::TFindField::fdName, key);
    if (name.Key.empty())
        return true;
    return RowMatches(line, name) ||
           RowMatches(line, qiva::FilterSearch(qiva::TFindField::fdGroup, key)) ||
           RowMatches(line, qiva::FilterSearch(qiva::TFindField::fdText, key));
}

} // namespace qiva_test
