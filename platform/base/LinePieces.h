// SPDX-License-Identifier: GPL-3.0-or-later
// Lines handed to a file writer in large pieces instead of one call per line, the pieces put
// together on several cores while the lines lie scattered in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace platform {

// The k-th line: a view that lasts until the next call on this thread, of lasting bytes or
// of bytes written into scratch (LineScratchSize bytes, the calling thread's own). Called
// from several threads at once.
inline constexpr std::size_t LineScratchSize = 256;
using TLineAt = std::function<std::string_view(std::size_t k, char* scratch)>;

// Hands write the lines 0 to count - 1, each followed by CR LF, in order: the same bytes as
// writing them one by one. prefetch, when given, asks for the k-th line ahead of its use.
void WriteLinePieces(std::size_t count, const TLineAt& line,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::size_t k)>& prefetch = {});

} // namespace platform
