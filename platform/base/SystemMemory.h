// SPDX-License-Identifier: GPL-3.0-or-later
// Large room straight from the system, given back to it whole when freed. The heap keeps
// what it once held: after a sort or a save of a large catalog it would hold on to the
// scratch room of the run, and the worker threads' heaps hold on to theirs for good. Room of
// a huge page or more is aligned to huge pages and asked for in them, since such room is
// read all over and small pages would cost a walk through the page tables at nearly every
// read.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace platform {

// Runs before every request of SystemAlloc; true refuses it, as a system out of room
// would. Tests install one to see what a lack of memory leaves; an empty hook removes it.
using TAllocFaultHook = std::function<bool(std::size_t bytes)>;
void SetAllocFaultHook(TAllocFaultHook hook);

// Throws std::bad_alloc when the system has no room. With populate false, the pages are
// only taken as they are written; with huge false, in small pages, as for room that is
// written and read from end to end.
void* SystemAlloc(std::size_t bytes, bool populate = true, bool huge = true);
void SystemFree(void* room, std::size_t bytes, bool huge = true);

// An array of plain values in such room, not initialised.
template <class T> class TSystemArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    TSystemArray() = default;
    explicit TSystemArray(std::size_t count)
        : data_(count ? static_cast<T*>(SystemAlloc(count * sizeof(T))) : nullptr), count_(count) {}
    ~TSystemArray() { Free(); }
    TSystemArray(TSystemArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), count_(std::exchange(other.count_, 0)) {}
    TSystemArray& operator=(TSystemArray&& other) noexcept {
        if (this != &other) {
            Free();
            data_ = std::exchange(other.data_, nullptr);
            count_ = std::exchange(other.count_, 0);
        }
        return *this;
    }

    T* data() const { return data_; }
    std::size_t size() const { return count_; }
    T& operator[](std::size_t i) const { return data_[i]; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    void Free() {
        if (data_)
            SystemFree(data_, count_ * sizeof(T));
        data_ = nullptr;
        count_ = 0;
    }

    T* data_ = nullptr;
    std::size_t count_ = 0;
};

// Room of this size or more comes from the system.
inline constexpr std::size_t LargeRoom = std::size_t(2) << 20;

// An allocator for the standard containers: large room from the system, the rest from the
// heap.
template <class T> struct TSystemAllocator {
    using value_type = T;
    TSystemAllocator() = default;
    template <class U> TSystemAllocator(const TSystemAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= LargeRoom)
            return static_cast<T*>(SystemAlloc(bytes, false));
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* room, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= LargeRoom)
            SystemFree(room, bytes);
        else
            ::operator delete(room);
    }
    template <class U> bool operator==(const TSystemAllocator<U>&) const noexcept { return true; }
};

// Bytes appended one after the other, as a piece of a file being written.
class TPiece {
public:
    TPiece() = default;
    ~TPiece() { Free(); }
    TPiece(TPiece&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    TPiece& operator=(TPiece&& other) noexcept {
        if (this != &other) {
            Free();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }

    void Clear() { size_ = 0; }
    // Room for `capacity` bytes in all, its pages taken only as they are written.
    void Reserve(std::size_t capacity) {
        if (capacity > capacity_)
            Grow(capacity, true);
    }
    bool Empty() const { return size_ == 0; }
    std::string_view View() const { return {data_, size_}; }
    TPiece& Append(std::string_view bytes) {
        if (capacity_ - size_ < bytes.size())
            Grow(size_ + bytes.size());
        std::memcpy(data_ + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
        return *this;
    }
    TPiece& Append(char c) { return Append(std::string_view(&c, 1)); }
    // The next `count` bytes, added to the piece for the caller to fill.
    char* Extend(std::size_t count) {
        if (capacity_ - size_ < count)
            Grow(size_ + count);
        char* at = data_ + size_;
        size_ += count;
        return at;
    }

private:
    void Grow(std::size_t least, bool exactly = false);
    void Free() {
        if (data_)
            SystemFree(data_, capacity_, false);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

    char* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

} // namespace platform
