#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "catalogue/folder_listing.h"
#include "catalogue/prepared_files.h"

// One author folder's files, sorted and prepared for the grouping, and what
// could not be listed.
struct AuthorListing {
    ListedFiles files;
    PreparedFiles prepared;
    ListingProblems problems;
};

// Lists the author folders on worker threads, a few authors ahead of the
// scan, and hands them over in the authors' order. The listing is most of a
// scan's work and each author's is independent of the others', so the workers
// list while the scan groups what is already listed; a scan that has caught
// up lists the next author itself rather than wait for a worker.
class ParallelListing {
  public:
    // With no workers, Take lists each author on the calling thread.
    ParallelListing(const wxArrayString& authors, unsigned workers);
    // Stops the workers, also in the middle of an author, and waits for them.
    ~ParallelListing();
    ParallelListing(const ParallelListing&) = delete;
    ParallelListing& operator=(const ParallelListing&) = delete;

    // The listing of author `index`, the caller's to change; null once the
    // listing has been stopped before that author's was complete. Indexes go
    // up by one from 0; taking one gives the previous one back, so the
    // listing is valid until the next call. While it waits for a worker or
    // lists an author itself, it calls `keepGoing` (when given) on this thread
    // every few milliseconds; false stops the listing.
    AuthorListing* Take(size_t index, const std::function<bool()>& keepGoing = {});

    // Ends the listing: every thread stops within a few entries of the folder
    // it is reading, and Take gives only the listings complete by then.
    void Stop();

  private:
    struct Slot {
        size_t author = NONE;  // whose listing the slot holds, once it is complete
        AuthorListing listing;
    };
    static constexpr size_t NONE = static_cast<size_t>(-1);

    void Work();
    // Lists author `index` into its slot; the caller has claimed it. False
    // when the listing was stopped before it was complete.
    bool List(size_t index, const std::function<bool()>& keepGoing);
    void StopLocked();

    // Copies: a worker never reads a string the GUI thread also uses.
    const std::vector<wxString> m_authors;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots;  // author i goes to slot i % size: the look-ahead
    size_t m_nextToList = 0;    // authors below this one are claimed
    size_t m_taken = 0;         // authors below this one are given back
    // Set under the mutex; the listings read it without, between entries.
    std::atomic<bool> m_stopped{false};
    std::vector<std::thread> m_workers;
};

// Worker threads beside the scan's own for a listing on this machine: one
// for each core but the one the scan runs on.
unsigned ListingWorkers();
