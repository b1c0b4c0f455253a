/*
 * Keeps a per-thread pointer to the caller's flag, which must outlive the scope; without a scope,
 * nothing counts as cancelled.
 */
#include "images/decode_cancel.h"

namespace {
thread_local const std::atomic<bool>* currentCancel = nullptr;
}

DecodeCancelScope::DecodeCancelScope(const std::atomic<bool>& cancel) {
    currentCancel = &cancel;
}

DecodeCancelScope::~DecodeCancelScope() {
    currentCancel = nullptr;
}

bool DecodeCancelled() {
    return currentCancel != nullptr && currentCancel->load(std::memory_order_relaxed);
}
