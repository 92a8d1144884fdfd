/*
 * Tests two hand-over queues: SpscRing, a fixed-size ring for one producer and one consumer, and
 * HandOver, which keeps only the newest object put and gives back the one it replaces. The ring
 * tests check that a full ring refuses items, that order holds over repeated fill-and-drain
 * rounds, and that a producer thread and a consuming test thread see every value exactly once in
 * order. The HandOver tests count live Counted objects, so an object that is lost or freed twice
 * leaves the count above or below zero.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/DeviceHelperQueues.h"

namespace zv {
namespace {

TEST(HelperSpscRing, RefusesWhenFullAndKeepsOrderAcrossTheWrap) {
    SpscRing<int, 4> ring;
    int out = 0;
    EXPECT_FALSE(ring.Pop(out));
    // Three rounds fill and drain the four slots, so later rounds reuse slots already emptied;
    // values are round*10+i (20..23 in round 2), so any reordering shows.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(ring.Push(round * 10 + i));
        }
        EXPECT_FALSE(ring.Push(99)) << "a full ring takes nothing";
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(ring.Pop(out));
            EXPECT_EQ(out, round * 10 + i);
        }
        EXPECT_FALSE(ring.Pop(out));
    }
}

TEST(HelperSpscRing, AConsumerThreadSeesEveryItemOnceInOrder) {
    constexpr int kCount = 200000;
    SpscRing<int, 64> ring;
    std::thread producer([&] {
        // i advances only after a push succeeds, so a refused push retries the same value and none
        // is skipped.
        for (int i = 0; i < kCount;) {
            if (ring.Push(i)) {
                ++i;
            } else {
                std::this_thread::yield();
            }
        }
    });
    int expected = 0;
    while (expected < kCount) {
        int got = -1;
        if (ring.Pop(got)) {
            ASSERT_EQ(got, expected);
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
}

// Counts the objects alive, so a lost or doubly freed one shows.
struct Counted {
    explicit Counted(int v) : value(v) { alive.fetch_add(1); }
    ~Counted() { alive.fetch_sub(1); }
    int value;
    // Shared by both blocks of the next test, so each block must leave it at zero for the
    // following check to mean anything.
    static inline std::atomic<int> alive{0};
};

TEST(HelperHandOver, TheTakerGetsTheNewestAndEveryReplacedObjectGoesBackToItsPutter) {
    {
        HandOver<Counted> handOver;
        EXPECT_EQ(handOver.Take(), nullptr);
        EXPECT_EQ(handOver.Put(std::make_unique<Counted>(1)), nullptr);
        const std::unique_ptr<Counted> replaced = handOver.Put(std::make_unique<Counted>(2));
        ASSERT_NE(replaced, nullptr);
        EXPECT_EQ(replaced->value, 1);
        const std::unique_ptr<Counted> taken = handOver.Take();
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->value, 2);
        EXPECT_EQ(handOver.Take(), nullptr);
        handOver.Put(std::make_unique<Counted>(3));  // never taken: freed with the hand-over
    }
    // Leaving the block destroys `replaced`, `taken` and the object the hand-over still held.
    EXPECT_EQ(Counted::alive.load(), 0);

    // Several putters, one taker: values only grow per putter, nothing leaks.
    {
        HandOver<Counted> handOver;
        constexpr int kPutters = 3;
        constexpr int kEach = 20000;
        std::atomic<int> done{0};
        std::vector<std::thread> putters;
        for (int p = 0; p < kPutters; ++p) {
            putters.emplace_back([&, p] {
                for (int i = 0; i < kEach; ++i) {
                    // The object Put returns is dropped at once, freeing whatever this put
                    // replaced.
                    handOver.Put(std::make_unique<Counted>(p * kEach + i));
                }
                done.fetch_add(1);
            });
        }
        std::vector<int> last(kPutters, -1);
        // Takes stop once every putter is done; whatever is still held is freed when the block
        // ends and is counted at the check below.
        while (done.load() < kPutters) {
            if (const std::unique_ptr<Counted> taken = handOver.Take()) {
                // Values are p*kEach+i, so integer division recovers the putter: 40006 / 20000 =
                // 2.
                const int putter = taken->value / kEach;
                // Newer puts replace older ones, so takes skip values, but those of one putter
                // must still only rise.
                EXPECT_GT(taken->value, last[putter]);
                last[putter] = taken->value;
            }
        }
        for (std::thread& t : putters) {
            t.join();
        }
    }
    EXPECT_EQ(Counted::alive.load(), 0);
}

}  // namespace
}  // namespace zv
