// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/FileStamp.h"

#include "platform/base/FileErrors.h"
#include "platform/base/ReadFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr std::uint64_t Prime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t Prime2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t Load(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t Rotl(std::uint64_t v, int r) {
    // r must lie between 1 and 63, since a shift by the full 64 bits is undefined.
    return (v << r) | (v >> (64 - r));
}

std::uint64_t Round(std::uint64_t acc, std::uint64_t input) {
    acc += input * Prime2;
    acc = Rotl(acc, 31);
    return acc * Prime1;
}

} // namespace

void TContentHash::Block(const unsigned char* p) {
    for (int i = 0; i < 4; ++i)
        lanes_[i] = Round(lanes_[i], Load(p + 8 * i));
}

// Bytes that do not fill a 32-byte block wait in tail_ for the next call, so blocks fall at the
// same offsets however the stream is cut. Pieces of 20 and 50 bytes: 12 complete the first block,
// 32 make the second, 6 stay in the tail.
void TContentHash::Add(const char* data, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    total_ += size;
    if (tailSize_ > 0) {
        const std::size_t take = std::min(size, sizeof tail_ - tailSize_);
        std::memcpy(tail_ + tailSize_, p, take);
        tailSize_ += take;
        p += take;
        size -= take;
        if (tailSize_ < sizeof tail_)
            return;
        Block(tail_);
        tailSize_ = 0;
    }
    for (; size >= 32; p += 32, size -= 32)
        Block(p);
    std::memcpy(tail_, p, size);
    tailSize_ = size;
}

// Works on a copy of the state, so more bytes may be added afterwards.
std::uint64_t TContentHash::Value() const {
    std::uint64_t h = Rotl(lanes_[0], 1) + Rotl(lanes_[1], 7) + Rotl(lanes_[2], 12) +
                      Rotl(lanes_[3], 18) + total_;
    // The index sits above the byte's eight bits, so equal bytes at different places in the tail
    // give different inputs.
    for (std::size_t i = 0; i < tailSize_; ++i)
        h = Round(h, tail_[i] + (std::uint64_t(i) << 8));
    h ^= h >> 33;
    h *= Prime2;
    h ^= h >> 29;
    h *= Prime1;
    h ^= h >> 32;
    return h;
}

TFileStamp StampOfFile(const std::string& path) {
    struct stat st {};
    // Only a missing name gives an empty stamp; after other failures the reading below is left to
    // throw.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return {};
    TFileStamp stamp;
    // The bytes are dropped here, as only the stamp is wanted.
    ReadRegularFile(
        path, [](const char*, std::size_t) { return true; }, &stamp);
    return stamp;
}

bool ChangedSince(const TFileStamp& stamp, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? stamp.Exists : true;
    if (!stamp.Exists)
        return true;
    // Another size settles it without reading.
    if (!S_ISREG(st.st_mode) || st.st_size != stamp.Size)
        return true;
    const auto ns = [](const struct timespec& t) {
        return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    if (st.st_dev == stamp.Device && st.st_ino == stamp.Inode && ns(st.st_mtim) == stamp.MTimeNs &&
        ns(st.st_ctim) == stamp.CTimeNs)
        return false;
    // The size is the same but the identity or a time moved, so the hash decides.
    try {
        return StampOfFile(path).Hash != stamp.Hash;
    } catch (const EFileError&) {
        return true;
    }
}

} // namespace platform
