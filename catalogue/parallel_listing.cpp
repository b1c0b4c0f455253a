#include "catalogue/parallel_listing.h"

#include <algorithm>
#include <chrono>

namespace {
// Authors listed ahead of the scan, per thread: enough that a small author
// never holds a worker up, few enough that the listings held at once stay small.
constexpr size_t AHEAD_PER_THREAD = 4;
// How long a wait for a worker goes without calling keepGoing.
constexpr std::chrono::milliseconds WAIT_STEP(10);
}  // namespace

ParallelListing::ParallelListing(const wxArrayString& authors, unsigned workers)
    : m_authors(authors.begin(), authors.end()), m_slots((workers + 1) * AHEAD_PER_THREAD) {
    const size_t threads = std::min<size_t>(workers, m_authors.size());
    for (size_t i = 0; i < threads; ++i) m_workers.emplace_back(&ParallelListing::Work, this);
}

ParallelListing::~ParallelListing() {
    Stop();
    for (std::thread& worker : m_workers) worker.join();
}

void ParallelListing::Stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    StopLocked();
}

void ParallelListing::StopLocked() {
    m_stopped = true;
    m_changed.notify_all();
}

AuthorListing* ParallelListing::Take(size_t index, const std::function<bool()>& keepGoing) {
    Slot& slot = m_slots[index % m_slots.size()];
    std::unique_lock<std::mutex> lock(m_mutex);
    m_taken = index;
    m_changed.notify_all();  // the look-ahead has moved on
    // Rather than wait for a worker, list whatever is next: the wanted author
    // first, else one further ahead.
    while (slot.author != index) {
        if (m_stopped) return nullptr;
        if (m_nextToList < m_authors.size() && m_nextToList < m_taken + m_slots.size()) {
            const size_t next = m_nextToList++;
            lock.unlock();
            const bool complete = List(next, keepGoing);
            lock.lock();
            if (!complete) StopLocked();
            m_changed.notify_all();
        } else if (!keepGoing) {
            m_changed.wait(lock);
        } else {
            // In short steps: the caller keeps its window alive meanwhile.
            m_changed.wait_for(lock, WAIT_STEP);
            if (slot.author == index) break;
            lock.unlock();
            const bool goOn = keepGoing();
            lock.lock();
            if (!goOn) StopLocked();
        }
    }
    return &slot.listing;
}

void ParallelListing::Work() {
    for (;;) {
        size_t index;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // An author's slot is free once the scan has taken the author
            // that used it last.
            m_changed.wait(lock, [&] {
                return m_stopped || m_nextToList == m_authors.size() ||
                       m_nextToList < m_taken + m_slots.size();
            });
            if (m_stopped || m_nextToList == m_authors.size()) return;
            index = m_nextToList++;
        }
        if (!List(index, {})) return;  // stopped
        m_changed.notify_all();
    }
}

bool ParallelListing::List(size_t index, const std::function<bool()>& keepGoing) {
    Slot& slot = m_slots[index % m_slots.size()];
    AuthorListing& listing = slot.listing;
    listing.files.clear();
    listing.problems.clear();
    const ListingControl control{&m_stopped, keepGoing ? &keepGoing : nullptr};
    if (!ListAuthorFiles(m_authors[index], listing.files, listing.problems, control)) {
        return false;
    }
    PrepareFiles(listing.files, listing.prepared);
    std::lock_guard<std::mutex> lock(m_mutex);
    slot.author = index;
    return true;
}

unsigned ListingWorkers() {
    return std::max(std::thread::hardware_concurrency(), 1u) - 1;
}
