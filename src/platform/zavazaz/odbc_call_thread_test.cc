#include "odbc_call_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace zavazaz {
namespace {

using namespace std::chrono_literals;

// The calls run one after another, in the order handed over, on one thread
// that is not the caller's, and the thread's end waits for the calls still
// queued.
TEST(CallThread, RunsTheCallsInOrderOnOneThreadOfItsOwn) {
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  {
    CallThread thread;
    for (int n = 0; n < 50; ++n) {
      thread.run([&, n] {
        if (n == 0) std::this_thread::sleep_for(20ms);  // the others queue up
        const std::lock_guard lock(mutex);
        order.push_back(n);
        threads.push_back(std::this_thread::get_id());
      });
    }
  }
  ASSERT_EQ(order.size(), 50u);
  for (int n = 0; n < 50; ++n) EXPECT_EQ(order[n], n);
  for (const std::thread::id& id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

// A call given up on keeps its thread: the next call runs at once on a new
// one, and neither the owner's end nor the next call waits for it.
TEST(CallThread, ACallGivenUpOnKeepsItsThreadAndTheNextGetsAnother) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> stuckEnded{false};
  std::promise<std::thread::id> stuckThread, nextThread;
  {
    CallThread thread;
    thread.run([&, released] {
      stuckThread.set_value(std::this_thread::get_id());
      released.wait();
      stuckEnded = true;
    });
    const std::thread::id stuck = stuckThread.get_future().get();
    thread.abandon();
    thread.run([&] { nextThread.set_value(std::this_thread::get_id()); });
    std::future<std::thread::id> next = nextThread.get_future();
    ASSERT_EQ(next.wait_for(5s), std::future_status::ready);
    EXPECT_NE(next.get(), stuck);
  }
  EXPECT_FALSE(stuckEnded);
  release.set_value();
  for (int n = 0; n < 500 && !stuckEnded; ++n) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(stuckEnded);
}

}  // namespace
}  // namespace zavazaz
