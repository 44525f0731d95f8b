// The spooler worker: one thread that runs the calls in turn, and tells each
// end on an eventfd that the program's wait for the break key watches.
#include "platform/linux/spooler/spooler_worker.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/linux/process/break_signal.h"
#include "platform/linux/process/signals_held.h"

namespace tav {
namespace {

// How often a call given up on is abandoned again while it runs.
constexpr std::chrono::milliseconds kAbandonAgainEvery{100};

// Waits for fd to be readable until the deadline, whatever signals come.
bool ReadableBy(int fd, const Deadline& deadline) {
  for (;;) {
    pollfd watched{fd, POLLIN, 0};
    const int ready = poll(&watched, 1, deadline.MillisLeft());
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

}  // namespace

// One call and what became of it; the fields below call are under the
// worker's mutex.
struct SpoolerWorker::Entry {
  std::function<void()> call;
  std::function<void()> abandon;
  bool running = false;
  bool ended = false;
  bool given_up = false;  // the give-up note
};

struct SpoolerWorker::Shared {
  Shared() : done(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Shared() {
    if (done >= 0) close(done);
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  // Runs the calls in turn, until told to stop with none left; a call given
  // up on before it started is passed over.
  void Serve() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || !queue.empty(); });
      if (queue.empty()) return;
      std::shared_ptr<Entry> entry = std::move(queue.front());
      queue.pop_front();
      if (entry->given_up) continue;
      entry->running = true;
      running = entry;
      std::function<void()> call = std::move(entry->call);
      lock.unlock();
      RunToItsEnd(call);
      call = nullptr;  // what the call owns goes before its end is told
      lock.lock();     // what the call did is seen by whoever takes the lock next
      running = nullptr;
      entry->running = false;
      entry->ended = true;
      eventfd_write(done, 1);
    }
  }

  static void RunToItsEnd(const std::function<void()>& call) {
    try {
      call();
    } catch (...) {  // a call's failure is its own: it reports it in what it leaves
    }
  }

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::shared_ptr<Entry>> queue;
  std::shared_ptr<Entry> running;
  bool stop = false;
  const int done;  // readable after a call has ended
};

SpoolerWorker::SpoolerWorker(std::chrono::milliseconds break_grace)
    : break_grace_(break_grace), shared_(std::make_shared<Shared>()) {}

// The calls left are ones given up on, which are passed over, or the one
// that runs, which is abandoned until it ends.
SpoolerWorker::~SpoolerWorker() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
  }
  shared_->wake.notify_one();
  if (!thread_.joinable()) return;
  for (;;) {
    {
      std::lock_guard lock(shared_->mutex);
      if (!shared_->running && shared_->queue.empty()) break;
    }
    AbandonAgain();
    ReadableBy(shared_->done, Deadline(kAbandonAgainEvery));
    eventfd_t ends = 0;
    eventfd_read(shared_->done, &ends);
  }
  thread_.join();
}

bool SpoolerWorker::StartThread() {
  if (thread_.joinable()) return true;
  if (shared_->done < 0) return false;
  try {
    AsynchronousSignalsBlocked blocked;
    thread_ = std::thread([shared = shared_] { shared->Serve(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

SpoolerWait SpoolerWorker::Run(std::function<void()> call, std::function<void()> abandon, const Deadline& deadline) {
  if (!StartThread()) return SpoolerWait::TimedOut;
  auto entry = std::make_shared<Entry>();
  entry->call = std::move(call);
  entry->abandon = std::move(abandon);
  {
    std::lock_guard lock(shared_->mutex);
    shared_->queue.push_back(entry);
  }
  shared_->wake.notify_one();
  return WaitFor(entry, deadline);
}

bool SpoolerWorker::Ended(const Entry& entry) {
  std::lock_guard lock(shared_->mutex);
  eventfd_t ends = 0;
  eventfd_read(shared_->done, &ends);  // every end so far is looked at now
  return entry.ended;
}

// The wait counts against the one deadline, a continue after a stop
// included; a break leaves the call its grace, whatever the deadline. It
// goes in steps, after each of which a call given up on earlier that still
// runs ahead of this one is abandoned again.
SpoolerWait SpoolerWorker::WaitFor(const std::shared_ptr<Entry>& entry, const Deadline& deadline) {
  while (!Ended(*entry)) {
    switch (WaitUnlessBreak(shared_->done, POLLIN, Deadline::Sooner(deadline, Deadline(kAbandonAgainEvery)))) {
      case WaitResult::Ready:
      case WaitResult::Resumed: break;
      case WaitResult::Break: {
        const Deadline grace(break_grace_);
        while (!Ended(*entry)) {
          if (grace.Passed()) return GiveUp(entry, SpoolerWait::Break);
          AbandonAgain();
          ReadableBy(shared_->done, Deadline::Sooner(grace, Deadline(kAbandonAgainEvery)));
        }
        return SpoolerWait::Done;
      }
      case WaitResult::TimedOut:
        if (deadline.Passed()) return GiveUp(entry, SpoolerWait::TimedOut);
        AbandonAgain();
        break;
      case WaitResult::Failed: return GiveUp(entry, SpoolerWait::TimedOut);
    }
  }
  return SpoolerWait::Done;
}

void SpoolerWorker::AbandonAgain() {
  std::shared_ptr<Entry> given_up;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->running && shared_->running->given_up) given_up = shared_->running;
  }
  if (given_up && given_up->abandon) given_up->abandon();
}

// A call that ended meanwhile is done after all; one still queued is
// dropped, and one that runs is abandoned.
SpoolerWait SpoolerWorker::GiveUp(const std::shared_ptr<Entry>& entry, SpoolerWait why) {
  {
    std::lock_guard lock(shared_->mutex);
    if (entry->ended) return SpoolerWait::Done;
    entry->given_up = true;
    if (!entry->running) return why;
  }
  if (entry->abandon) entry->abandon();
  return why;
}

}  // namespace tav
