// SPDX-License-Identifier: GPL-3.0-or-later
// Takes a fuzzer's bytes apart into the small numbers and texts a target needs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace qiva::fuzz {

class TInput {
public:
    TInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A text of up to `most` bytes, its length taken from the input first.
    std::string Text(std::size_t most) {
        const std::size_t len = std::min<std::size_t>(Byte() % (most + 1), size_ - at_);
        std::string text(reinterpret_cast<const char*>(data_ + at_), len);
        at_ += len;
        return text;
    }
    // A text drawn from few letters, so that equal texts and texts equal but for letter case
    // come up often.
    std::string Word(std::size_t most) {
        static const char letters[] = "aAbB ~";
        std::string text;
        const std::size_t len = Byte() % (most + 1);
        for (std::size_t i = 0; i < len && !Empty(); ++i)
            text.push_back(letters[Byte() % (sizeof letters - 1)]);
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A failed check: libFuzzer keeps the input that led here.
inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace qiva::fuzz
