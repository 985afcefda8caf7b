// SPDX-License-Identifier: GPL-3.0-or-later
// Lines handed to a file writer in large pieces instead of one call per line, the pieces put
// together on other threads while the writer takes the ones made before: a save then costs
// little more than the writing itself.
#pragma once

#include "platform/base/SystemMemory.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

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

// Runs produce on a thread of its own, which fills the pieces it is given (emptied, of
// earlier capacity) and returns false once it has given its last ones, while write takes
// every piece made before, in order. What either throws ends both and is passed on. After each
// piece written it reports the pieces written of `pieces` (0 when not known).
void ProduceWhileWriting(const std::function<bool(std::vector<TPiece>& pieces)>& produce,
                         const std::function<void(std::string_view)>& write,
                         std::size_t pieces = 0);

// Makes the pieces 0 to count - 1 on the cores, each as soon as a core is free and none
// waiting for the others of a batch, while write takes them in order on the calling thread;
// at most twice as many pieces as cores are held. For each k, first(k) runs once first(k - 1)
// has ended, then make(k, piece) fills an empty piece, beside the others. What they or write
// throw ends all and is passed on; after each piece written it reports the pieces written of
// count.
void MakeWhileWriting(std::size_t count, const std::function<void(std::size_t k)>& first,
                      const std::function<void(std::size_t k, TPiece& piece)>& make,
                      const std::function<void(std::string_view)>& write);

} // namespace platform
