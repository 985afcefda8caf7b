// SPDX-License-Identifier: GPL-3.0-or-later
// The help file reader on any bytes: it never fails on content, and what it gives can be
// shown.
#include "fuzz/FuzzInput.h"
#include "platform/base/HelpFile.h"

#include <string_view>

using namespace platform;
using qiva::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const THelpFile help = ParseHelpText(text);
    // CR LF, a lone CR and a lone LF each end a line, as the reader takes them.
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines += text[i] == '\r' || text[i] == '\n';
    }
    for (const THelpTopic& topic : help.Topics) {
        Check(topic.Context >= 1);
        Check(topic.Line >= 1 && std::size_t(topic.Line) <= lines);
        Check(help.FindTopic(topic.Context) != nullptr);
        for (const THelpBlock& block : topic.Body) {
            for (const THelpText& t : block.Texts)
                help.PlainText(t);
            for (const auto& row : block.Rows)
                for (const THelpText& cell : row)
                    help.PlainText(cell);
        }
    }
    for (const THelpIssue& issue : help.Issues)
        Check(issue.Line >= 1 && std::size_t(issue.Line) <= lines);
    return 0;
}
