// SignalStorm: a thread that sends the signal until it is told to stop or
// its time is up.
#include "support/signal_storm.h"

#include <signal.h>

#include <chrono>

namespace tav::test {
namespace {

constexpr std::chrono::seconds kStormLength{10};
constexpr std::chrono::milliseconds kStormStep{1};

}  // namespace

SignalStorm::SignalStorm(pthread_t target, int signal_number)
    : sender_([this, target, signal_number] {
        const auto end = std::chrono::steady_clock::now() + kStormLength;
        while (!stop_ && std::chrono::steady_clock::now() < end) {
          pthread_kill(target, signal_number);
          std::this_thread::sleep_for(kStormStep);
        }
        over_ = true;
      }) {}

SignalStorm::~SignalStorm() {
  stop_ = true;
  sender_.join();
}

}  // namespace tav::test
