// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RowSearch.h"

#include "core/QivaGlob.h"
#include "core/RowMatcher.h"
#include "text/QivaStr.h"

namespace qiva {

bool RowMatches(const std::string& line, const TRowSearch& search) {
    std::string field;
    switch (search.Field) {
    case TFindField::fdName:
        field = LineFnm(line);
        break;
    case TFindField::fdGroup:
        field = LineGrp(line);
        break;
    case TFindField::fdText:
        field = LineDsc(line);
        break;
    }
    if (search.UpField)
        field = StrUp(field);
    const std::string key = search.UpKey ? StrUp(search.Key) : search.Key;
    switch (search.Test) {
    case TFindTest::ftBegins:
        return StrFind(field, key) == 1;
    case TFindTest::ftContains:
        return StrFind(field, key) != 0;
    case TFindTest::ftNotBefore:
        return field.compare(key) >= 0;
    }
    return false;
}

int FindRow(const TSortedLines& lines, int start, const TRowSearch& search) {
    const TRowMatcher matcher(search);
    return lines.FindFrom(start, matcher);
}

} // namespace qiva
