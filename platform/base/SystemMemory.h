// SPDX-License-Identifier: GPL-3.0-or-later
// Large room straight from the system, given back to it whole when freed. The heap keeps
// what it once held: after a sort or a save of a large catalog it would hold on to the
// scratch room of the run, and the worker threads' heaps hold on to theirs for good. Room of
// a huge page or more is aligned to huge pages and asked for in them, since such room is
// read all over and small pages would cost a walk through the page tables at nearly every
// read.
#pragma once

#include <algorithm>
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
// Makes the pages of room from SystemAlloc(bytes, false) on the calling thread, where the
// system can.
void SystemPopulate(void* room, std::size_t bytes);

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

// Room from SystemAlloc(oldBytes, false) made room for newBytes, its content kept: the pages
// are moved, not copied, and those added are only taken as they are written. Throws
// std::bad_alloc, the room as it was, when the system has no room.
void* SystemGrow(void* room, std::size_t oldBytes, std::size_t newBytes);

// A growing array of plain values, as std::vector. Large ones live in room from the system,
// so growing one moves its pages instead of copying them into fresh ones, each of which the
// system would zero first: at ten million lines the copy of the references into new room
// took far longer than the rest of an Add.
template <class T> class TSystemVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    TSystemVector() = default;
    ~TSystemVector() { Free(); }
    TSystemVector(const TSystemVector& other) { *this = other; }
    TSystemVector& operator=(const TSystemVector& other) {
        if (this != &other) {
            clear();
            reserve(other.size_);
            if (other.size_)
                std::memcpy(data_, other.data_, other.size_ * sizeof(T));
            size_ = other.size_;
        }
        return *this;
    }
    TSystemVector(TSystemVector&& other) noexcept { swap(other); }
    TSystemVector& operator=(TSystemVector&& other) noexcept {
        if (this != &other) {
            Free();
            swap(other);
        }
        return *this;
    }
    void swap(TSystemVector& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T* data() const { return data_; }
    T* begin() const { return data_; }
    T* end() const { return data_ + size_; }
    T& operator[](std::size_t i) const { return data_[i]; }

    void reserve(std::size_t count) {
        if (count > capacity_)
            Grow(count);
    }
    void push_back(T value) {
        if (size_ == capacity_)
            Grow(std::max<std::size_t>(capacity_ * 2, 16));
        data_[size_++] = value;
    }
    T* insert(T* at, T value) {
        const std::size_t i = std::size_t(at - data_);
        push_back(value);
        std::memmove(data_ + i + 1, data_ + i, (size_ - 1 - i) * sizeof(T));
        data_[i] = value;
        return data_ + i;
    }
    T* erase(T* at) { return erase(at, at + 1); }
    T* erase(T* first, T* last) {
        std::memmove(first, last, std::size_t(end() - last) * sizeof(T));
        size_ -= std::size_t(last - first);
        return first;
    }
    // New values are zero.
    void resize(std::size_t count) {
        reserve(count);
        if (count > size_)
            std::memset(static_cast<void*>(data_ + size_), 0, (count - size_) * sizeof(T));
        size_ = count;
    }
    // New values are left for the caller to write.
    void ResizeForOverwrite(std::size_t count) {
        reserve(count);
        size_ = count;
    }
    void clear() { size_ = 0; }
    void shrink_to_fit() {
        if (size_ == 0)
            Free();
    }

private:
    static bool Large(std::size_t count) { return count * sizeof(T) >= LargeRoom; }
    void Grow(std::size_t count) {
        if (Large(capacity_)) {
            data_ = static_cast<T*>(SystemGrow(data_, capacity_ * sizeof(T), count * sizeof(T)));
        } else {
            T* room = static_cast<T*>(Large(count) ? SystemAlloc(count * sizeof(T), false)
                                                   : ::operator new(count * sizeof(T)));
            if (size_)
                std::memcpy(static_cast<void*>(room), data_, size_ * sizeof(T));
            Release(data_, capacity_);
            data_ = room;
        }
        capacity_ = count;
    }
    static void Release(T* room, std::size_t capacity) {
        if (!room)
            return;
        if (Large(capacity))
            SystemFree(room, capacity * sizeof(T));
        else
            ::operator delete(room);
    }
    void Free() {
        Release(data_, capacity_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

// Bytes appended one after the other, as a piece of a file being written. Pieces filled side
// by side on the cores stand next to each other in a vector: each has a cache line of its
// own, or every line appended would pass the line between the cores.
class alignas(64) TPiece {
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
    // Gives the last `count` bytes back, of an Extend that was not filled whole.
    void Shrink(std::size_t count) { size_ -= count; }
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
