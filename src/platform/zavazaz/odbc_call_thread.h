// The helper thread on which a connection's watched driver calls run.
//
// A search reads a large result in pieces, each fetched on a helper thread
// while the caller reads the one before: a thread made for every call cost
// the fetch of each piece up to a millisecond on a busy machine before the
// driver was even called. The thread is therefore made once and kept, and
// runs the calls handed to it one after another.
//
// A call that the library gave up on (the server never answered) keeps its
// thread until the driver returns; the connection is lost then, and should
// a call be handed over still, it gets a thread of its own (abandon()).
#pragma once

#include <functional>
#include <memory>

namespace zavazaz {

class CallThread {
 public:
  CallThread() = default;
  // Lets the thread end once it has no call left to run; it is waited for
  // unless it still runs a call given up on.
  ~CallThread();
  CallThread(const CallThread&) = delete;
  CallThread& operator=(const CallThread&) = delete;

  // Runs JOB on the thread after the calls handed over before it. JOB must
  // own what it uses.
  void run(std::function<void()> job);

  // The thread's current call was given up on: the thread is left to end
  // by itself once the call returns, and the next call gets a new one.
  void abandon();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace zavazaz
