#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// Runs work on a thread of its own, where the latest request wins: a newer
// one replaces the waiting one, tells the running one it is superseded and
// drops any result not yet taken. At most one piece of work runs at a time.
// Its owner never waits for the work: when it goes, a piece of work still
// running (stuck in a hung file system, say) is left to end by itself, so
// `work` must hold what it uses itself.
template <typename Job, typename Result>
class LatestWinsWorker {
  public:
    using Work = std::function<Result(const Job& job, const std::atomic<bool>& superseded)>;

    // `onDone` runs on the worker's thread once the latest request's result
    // is ready; it should only post a message to the window.
    LatestWinsWorker(Work work, std::function<void()> onDone)
        : m_state(std::make_shared<State>(std::move(work), std::move(onDone))) {
        m_thread = std::thread([state = m_state] { Run(*state); });
    }

    // Asks running work to stop and waits for it at most `patience`.
    ~LatestWinsWorker() {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->stopping = true;
            m_state->waiting.reset();
            m_state->onDone = nullptr;
            m_state->superseded = true;
        }
        m_state->wake.notify_all();
        std::unique_lock<std::mutex> lock(m_state->mutex);
        if (m_state->finished.wait_for(lock, PATIENCE, [this] { return m_state->ended; })) {
            lock.unlock();
            m_thread.join();
        } else {
            m_thread.detach();
        }
    }
    LatestWinsWorker(const LatestWinsWorker&) = delete;
    LatestWinsWorker& operator=(const LatestWinsWorker&) = delete;

    // Asks for `job`; returns the request's number.
    std::uint64_t Request(Job job) {
        std::uint64_t request;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            request = ++m_state->latest;
            m_state->waiting = std::make_pair(request, std::move(job));
            m_state->result.reset();
            m_state->superseded = true;
        }
        m_state->wake.notify_all();
        return request;
    }

    // Drops every request and result.
    void Cancel() {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->taken = ++m_state->latest;
        m_state->waiting.reset();
        m_state->result.reset();
        m_state->superseded = true;
    }

    // Waits at most `ms` milliseconds for the latest request's result.
    bool WaitForLatest(int ms) {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        return m_state->finished.wait_for(lock, std::chrono::milliseconds(ms), [this] {
            return m_state->result.has_value() && m_state->result->first == m_state->latest;
        });
    }

    // The latest request's result once it is ready; nothing otherwise.
    std::optional<Result> TakeLatest() {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->result || m_state->result->first != m_state->latest) return std::nullopt;
        std::optional<Result> result(std::move(m_state->result->second));
        m_state->result.reset();
        m_state->taken = m_state->latest;
        return result;
    }

    // True from a request until its result has been taken (or cancelled).
    bool Pending() {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->taken != m_state->latest;
    }

  private:
    static constexpr std::chrono::milliseconds PATIENCE{250};

    struct State {
        State(Work w, std::function<void()> done) : work(std::move(w)), onDone(std::move(done)) {}
        Work work;
        std::function<void()> onDone;
        std::mutex mutex;
        std::condition_variable wake;      // a job or the end, for the thread
        std::condition_variable finished;  // a result or the thread's end
        std::optional<std::pair<std::uint64_t, Job>> waiting;
        std::optional<std::pair<std::uint64_t, Result>> result;
        std::uint64_t latest = 0;
        std::uint64_t taken = 0;  // the latest request taken or cancelled
        std::atomic<bool> superseded{false};
        bool stopping = false;
        bool ended = false;
    };

    static void Run(State& state) {
        while (true) {
            std::pair<std::uint64_t, Job> job;
            {
                std::unique_lock<std::mutex> lock(state.mutex);
                state.wake.wait(lock, [&state] { return state.stopping || state.waiting; });
                if (state.stopping) break;
                job = std::move(*state.waiting);
                state.waiting.reset();
                state.superseded = false;
            }
            std::optional<Result> done(state.work(job.second, state.superseded));
            std::lock_guard<std::mutex> lock(state.mutex);
            if (state.stopping) break;
            if (job.first != state.latest) continue;  // superseded: dropped
            // Results may share data whose counts are not atomic: this thread
            // lets go of its references before the owner can take the result.
            state.result.emplace(job.first, std::move(*done));
            done.reset();
            state.finished.notify_all();
            state.onDone();
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        state.ended = true;
        state.finished.notify_all();
    }

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};
