#pragma once

#include <atomic>

// The decode running on this thread may be told to stop: the preview worker
// sets the flag when a newer selection supersedes it, and the handlers whose
// libraries can stop part-way ask it.
class DecodeCancelScope {
  public:
    explicit DecodeCancelScope(const std::atomic<bool>& cancel);
    ~DecodeCancelScope();
    DecodeCancelScope(const DecodeCancelScope&) = delete;
    DecodeCancelScope& operator=(const DecodeCancelScope&) = delete;
};

// True when the decode on this thread has been superseded.
bool DecodeCancelled();
