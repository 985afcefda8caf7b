// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes as a real file's name to the rules that make it a catalog name: the
// result never holds what breaks a catalog line, is flagged exactly when it does not fit,
// and a long name that converts cleanly converts back to the same bytes.
#include "core/FileNames.h"
#include "core/QivaGlob.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    for (const std::uint8_t kind : {qiva::ctDos, qiva::ctLong}) {
        const qiva::TCheckedText stored = qiva::CatalogNameOfUtf8(name, kind);
        for (const char c : stored.Text) {
            Check(static_cast<unsigned char>(c) >= 32 && c != 127);
            if (kind == qiva::ctDos)
                Check(c < 'a' || c > 'z');
        }
        Check(((stored.Flags & qiva::nfTooLong) != 0) ==
              (stored.Text.size() > std::size_t(qiva::NameColumnWidth(kind))));
        Check(stored.Text.empty() == ((stored.Flags & qiva::nfEmpty) != 0));
        Check(qiva::FlagText(stored.Flags, kind).empty() == (stored.Flags == 0));
        if (kind == qiva::ctLong && !(stored.Flags & (qiva::nfNotInCodePage | qiva::nfControl)))
            Check(qiva::Win1252ToUtf8(stored.Text) == name);
        const qiva::TCheckedText typed = qiva::CheckTypedName(stored.Text, kind);
        Check(typed.Text.size() <= stored.Text.size());
    }
    if (!qiva::IsUtf8(name))
        Check(qiva::Utf8ToWin1252(name).Flags & qiva::nfNotInCodePage);
    return 0;
}
