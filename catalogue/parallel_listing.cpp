#include "catalogue/parallel_listing.h"

#include <algorithm>

namespace {
// Authors listed ahead of the scan, per thread: enough that a small author
// never holds a worker up, few enough that the listings held at once stay small.
constexpr size_t kAheadPerThread = 4;
}  // namespace

ParallelListing::ParallelListing(const wxArrayString& authors, unsigned workers)
    : m_authors(authors.begin(), authors.end()), m_slots((workers + 1) * kAheadPerThread) {
    const size_t threads = std::min<size_t>(workers, m_authors.size());
    for (size_t i = 0; i < threads; ++i) m_workers.emplace_back(&ParallelListing::Work, this);
}

ParallelListing::~ParallelListing() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

AuthorListing& ParallelListing::Take(size_t index) {
    Slot& slot = m_slots[index % m_slots.size()];
    std::unique_lock<std::mutex> lock(m_mutex);
    m_taken = index;
    m_changed.notify_all();  // the look-ahead has moved on
    // Rather than wait for a worker, list whatever is next: the wanted author
    // first, else one further ahead.
    while (slot.author != index) {
        if (m_nextToList < m_authors.size() && m_nextToList < m_taken + m_slots.size()) {
            const size_t next = m_nextToList++;
            lock.unlock();
            List(next);
            lock.lock();
            m_changed.notify_all();
        } else {
            m_changed.wait(lock);
        }
    }
    return slot.listing;
}

void ParallelListing::Work() {
    for (;;) {
        size_t index;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // An author's slot is free once the scan has taken the author
            // that used it last.
            m_changed.wait(lock, [&] {
                return m_stopping || m_nextToList == m_authors.size() ||
                       m_nextToList < m_taken + m_slots.size();
            });
            if (m_stopping || m_nextToList == m_authors.size()) return;
            index = m_nextToList++;
        }
        List(index);
        m_changed.notify_all();
    }
}

void ParallelListing::List(size_t index) {
    Slot& slot = m_slots[index % m_slots.size()];
    AuthorListing& listing = slot.listing;
    listing.files.clear();
    listing.problems.clear();
    ListAuthorFiles(m_authors[index], listing.files, listing.problems);
    PrepareFiles(listing.files, listing.prepared);
    std::lock_guard<std::mutex> lock(m_mutex);
    slot.author = index;
}

unsigned ListingWorkers() {
    return std::max(std::thread::hardware_concurrency(), 1u) - 1;
}
