// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/LinePieces.h"

#include "platform/base/Parallel.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

namespace {

// Lines per piece: a piece of a few hundred kilobytes takes one step of the writer.
constexpr std::size_t LinesPerPiece = 8192;

void Build(std::size_t from, std::size_t to, const TLineAt& line,
           const std::function<void(std::size_t)>& prefetch, std::string& piece) {
    char scratch[LineScratchSize];
    piece.clear();
    for (std::size_t k = from; k < to; ++k) {
        if (prefetch && k + 12 < to)
            prefetch(k + 12);
        piece.append(line(k, scratch));
        piece.append("\r\n", 2);
    }
}

} // namespace

void WriteLinePieces(std::size_t count, const TLineAt& line,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(std::size_t)>& prefetch) {
    const std::size_t pieces = (count + LinesPerPiece - 1) / LinesPerPiece;
    const std::size_t batch = std::min<std::size_t>(std::max(1u, WorkerCount()), pieces);
    std::vector<std::string> built(batch);
    for (std::string& piece : built)
        piece.reserve(LinesPerPiece * 64);
    for (std::size_t first = 0; first < pieces; first += batch) {
        const std::size_t n = std::min(batch, pieces - first);
        ParallelFor(n, [&](std::size_t p) {
            const std::size_t from = (first + p) * LinesPerPiece;
            Build(from, std::min(count, from + LinesPerPiece), line, prefetch, built[p]);
        });
        for (std::size_t p = 0; p < n; ++p)
            write(built[p]);
    }
}

} // namespace platform
