#pragma once
// The two lock-free meeting points between the device helper's input thread
// and the rest of the process. Neither ever blocks or allocates, so the input
// thread can use them between two frames.
//
// SpscRing: a bounded queue with one producing and one consuming thread. A
// push onto a full ring fails (the caller decides what is lost); a pop from
// an empty one fails.
//
// HandOver: the newest of a series of objects, passed from any number of
// threads to one taker. Putting replaces an object the taker has not taken
// yet and returns it to the putter to free, so the taker only ever frees what
// it took, and may do that wherever it likes.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

namespace zv {

template <typename T, size_t Capacity>
class SpscRing {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity is a power of two");

  public:
    bool Push(const T& item) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == Capacity) {
            return false;
        }
        items_[tail & (Capacity - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool Pop(T& item) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) {
            return false;
        }
        item = items_[head & (Capacity - 1)];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

  private:
    std::array<T, Capacity> items_{};
    alignas(64) std::atomic<size_t> head_{0};
    alignas(64) std::atomic<size_t> tail_{0};
};

template <typename T>
class HandOver {
  public:
    ~HandOver() { delete next_.exchange(nullptr); }
    // The object not taken that this one replaces, for the putter to free.
    std::unique_ptr<T> Put(std::unique_ptr<T> object) {
        return std::unique_ptr<T>(next_.exchange(object.release(), std::memory_order_acq_rel));
    }
    // The newest object put since the last Take, or null.
    std::unique_ptr<T> Take() {
        return std::unique_ptr<T>(next_.exchange(nullptr, std::memory_order_acq_rel));
    }

  private:
    std::atomic<T*> next_{nullptr};
};

}  // namespace zv
