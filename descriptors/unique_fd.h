/*
 * Ownership moves but is never copied: the source gives up its descriptor through Release and
 * keeps -1, which Reset never closes.
 */
#pragma once

#include <unistd.h>

// A descriptor that is closed when its owner goes.
class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Closing the returned descriptor is now up to the caller.
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // `fd` must not be the descriptor already held: it would be closed and its number kept.
    void Reset(int fd = -1) {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }

  private:
    int m_fd;
};
