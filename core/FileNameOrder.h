// SPDX-License-Identifier: GPL-3.0-or-later
// A catalog's lines taken from one display order or kind into the other, as a whole: the
// change of order, the change of kind in Save as, and the save in group order. Each gives
// exactly what the designed passes through the sorted scratch list FnmList give, without
// holding the catalog a second time.
#pragma once

#include "platform/base/StringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace qiva {

using platform::TSortedLines;

// Rebuilds a list's lines, standing in group order when fromGroup (file-name order
// otherwise), in the order toGroup names, in the current kind: the lines that ListToFnmList
// and then, with the new order, FnmListToList leave in the list.
void ChangeDisplayOrder(TSortedLines& lines, bool fromGroup, bool toGroup);

// Rebuilds a list's lines, of the kind `from` in the order byGroup names, as lines of the
// kind `to` in the same order: what ConvertCatalog and then, with the new kind,
// FnmListToList leave in the list. A handoff is given the new lines first, as RewriteAll
// gives them.
void ChangeCatalogKind(TSortedLines& lines, std::uint8_t from, std::uint8_t to, bool byGroup,
                       const TSortedLines::THandoff& handoff = {});

// Every line of a group-order list as its file-name-order line, sorted and with lines equal
// but for letter case given once (the lines, in the order, that collecting them in a sorted
// string list would give), each followed by CR LF, handed to write in large pieces: the
// bytes of a catalog file in file-name order.
void WriteInFileNameOrder(const TSortedLines& groupOrderLines,
                          const std::function<void(std::string_view)>& write);

// The same, made ready before the file is opened: the groups found and the merge cut, work of
// the cores that need not wait for a disk. The list stays as it is until Write has returned,
// and Write is called once.
class TFileNameOrderSave {
public:
    explicit TFileNameOrderSave(const TSortedLines& groupOrderLines);
    ~TFileNameOrderSave();
    TFileNameOrderSave(const TFileNameOrderSave&) = delete;
    TFileNameOrderSave& operator=(const TFileNameOrderSave&) = delete;

    void Write(const std::function<void(std::string_view)>& write);

private:
    struct TPlan;
    std::unique_ptr<TPlan> plan_;
};

} // namespace qiva
