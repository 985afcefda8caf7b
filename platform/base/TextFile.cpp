// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/TextFile.h"

#include "platform/base/FileErrors.h"
#include "platform/base/ReadFile.h"
#include "platform/base/SafeWrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// The first CR, LF or Ctrl+Z in [p, end), or end.
const char* NextStop(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i eof = _mm_set1_epi8(26);
    for (; end - p >= 16; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)),
                                         _mm_cmpeq_epi8(x, eof));
        // Bit n of the mask stands for byte n, so the lowest set bit is the earliest stop: a mask
        // of 0x28 gives p + 3.
        if (const int mask = _mm_movemask_epi8(hit))
            return p + __builtin_ctz(unsigned(mask));
    }
#endif
    // Takes the last bytes, fewer than 16 after the SSE2 loop, so that no load reads past end.
    for (; p < end; ++p)
        if (*p == '\r' || *p == '\n' || *p == 26)
            return p;
    return end;
}

} // namespace

TFileStamp ReadTextLines(const std::string& path,
                         const std::function<void(std::string_view)>& onLine) {
    TFileStamp stamp;
    TLineSplitter split(onLine);
    ReadRegularFile(
        path, [&split](const char* data, std::size_t size) { return split.Feed(data, size); },
        &stamp);
    // Must follow the last piece: a final line without a line end waits in the splitter until now.
    split.Finish();
    return stamp;
}

TLineSplitter::TLineSplitter(std::function<void(std::string_view)> onLine)
    : onLine_(std::move(onLine)) {
    line_.reserve(MaxLineLen);
}

bool TLineSplitter::Feed(const char* data, std::size_t size) {
    if (ended_)
        return false;
    const char* p = data;
    const char* const end = data + size;
    // The CR that closed the last piece has already handed out its line, so an LF here would count
    // as an extra blank line. An empty piece leaves the flag set for the next one.
    if (afterCR_ && p < end) {
        if (*p == '\n')
            ++p;
        afterCR_ = false;
    }
    while (p < end) {
        const char* stop = NextStop(p, end);
        const std::size_t length = std::size_t(stop - p);
        if (length > 0)
            pending_ = true;
        if (stop == end || *stop == 26) {
            // Only the room left is filled, so line_ never passes MaxLineLen and the subtraction
            // cannot wrap: with 250 bytes held and 10 arriving, 5 are kept.
            line_.append(p, std::min(length, MaxLineLen - line_.size()));
            if (stop == end)
                return true;
            ended_ = true;
            return false;
        }
        // A line that lies whole in the piece is handed out where it stands; one that runs
        // over a seam is gathered first.
        if (line_.empty()) {
            // The view points into the caller's piece, or below into line_, which is cleared next,
            // so onLine_ must copy what it keeps.
            onLine_(std::string_view(p, std::min(length, MaxLineLen)));
        } else {
            line_.append(p, std::min(length, MaxLineLen - line_.size()));
            onLine_(line_);
            line_.clear();
        }
        pending_ = false;
        p = stop + 1;
        if (*stop == '\r') {
            if (p == end)
                afterCR_ = true;
            else if (*p == '\n')
                ++p;
        }
    }
    return true;
}

void TLineSplitter::Finish() {
    // Text ending in a line end gives no extra blank line: "a\n" yields one line, "a\n\n" two.
    // Text before a Ctrl+Z is still pending and comes out here.
    if (pending_)
        onLine_(line_);
    pending_ = false;
}

TFileStamp WriteTextLines(const std::string& path, int count,
                          const std::function<std::string_view(int)>& line, TReplace mode) {
    return ReplaceFileAtomically(
        path,
        [&](const std::function<void(std::string_view)>& out) {
            for (int i = 0; i < count; ++i) {
                // Each view is passed on before the next line is asked for.
                out(line(i));
                out("\r\n");
            }
        },
        {}, mode);
}

} // namespace platform
