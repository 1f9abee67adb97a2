// The lock that threads hand work over with.
#include "Monitor.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace dblist {
namespace {

// One value at a time through a one-place slot: a lost wake-up hangs the
// test, and a lock that lets both threads in at once loses or repeats values.
TEST(Monitor, HandsEveryValueOverInOrder) {
    constexpr int Count = 20000;
    TMonitor Monitor;
    int Slot = 0; // 0: empty
    std::vector<int> Received;
    std::thread Consumer([&] {
        for (int Taken = 0; Taken < Count; ++Taken) {
            std::unique_lock Guard(Monitor);
            Monitor.Wait(Guard, [&] { return Slot != 0; });
            Received.push_back(Slot);
            Slot = 0;
            Monitor.NotifyAll();
        }
    });
    for (int Value = 1; Value <= Count; ++Value) {
        std::unique_lock Guard(Monitor);
        Monitor.Wait(Guard, [&] { return Slot == 0; });
        Slot = Value;
        Monitor.NotifyAll();
    }
    Consumer.join();
    ASSERT_EQ(Received.size(), static_cast<std::size_t>(Count));
    for (int At = 0; At < Count; ++At)
        ASSERT_EQ(Received[At], At + 1);
}

TEST(Monitor, TryLockFailsWhileAnotherThreadHoldsIt) {
    TMonitor Monitor;
    std::unique_lock Guard(Monitor);
    bool TakenWhileHeld = true, TakenWhenFree = false;
    std::thread([&] { TakenWhileHeld = Monitor.try_lock(); }).join();
    Guard.unlock();
    std::thread([&] {
        TakenWhenFree = Monitor.try_lock();
        if (TakenWhenFree)
            Monitor.unlock();
    }).join();
    EXPECT_FALSE(TakenWhileHeld);
    EXPECT_TRUE(TakenWhenFree);
}

} // namespace
} // namespace dblist
