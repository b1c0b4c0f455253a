/*
 * Sends or receives one message over a local socket, with an open file descriptor optionally
 * travelling beside it as SCM_RIGHTS data. Both directions retry when a signal interrupts the
 * call. The kernel gives the receiver a descriptor of its own, so each side closes its own.
 */
#include "images/reader_messages.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool SendWithDescriptor(int socket, const void* message, std::size_t size, int fd) {
    iovec part{const_cast<void*>(message), size};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    // Aligned as a cmsghdr because the CMSG macros lay the header out in place.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (fd >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &fd, sizeof fd);
    }
    // MSG_NOSIGNAL: a reader that has died is an answer, not a reason to end the program.
    ssize_t sent;
    do {
        sent = sendmsg(socket, &header, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(size);
}

ssize_t ReceiveWithDescriptor(int socket, void* message, std::size_t size, int& fd) {
    // Set first, so that a message without a descriptor leaves -1.
    fd = -1;
    iovec part{message, size};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t received;
    do {
        // Close-on-exec from the start, so a process spawned meanwhile does not inherit the
        // descriptor.
        received = recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    for (cmsghdr* attached = CMSG_FIRSTHDR(&header); attached != nullptr;
         attached = CMSG_NXTHDR(&header, attached)) {
        if (attached->cmsg_level == SOL_SOCKET && attached->cmsg_type == SCM_RIGHTS) {
            std::memcpy(&fd, CMSG_DATA(attached), sizeof fd);
        }
    }
    return received;
}
