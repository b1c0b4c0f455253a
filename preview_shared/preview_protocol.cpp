/*
 * Passes one message and at most one open file descriptor over a socket, the descriptor as
 * SCM_RIGHTS ancillary data. The receiver keeps the first descriptor that arrives and closes the
 * others it finds, so its caller has at most one to close. Both directions start again when a
 * signal interrupts the call.
 */
#include "preview_shared/preview_protocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool SendWithDescriptor(int socket, const void* message, std::size_t size, int fd) {
    iovec part{const_cast<void*>(message), size};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    // Without a descriptor the control fields stay null and zero, so the message goes out alone.
    if (fd >= 0) {
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &fd, sizeof fd);
    }
    // MSG_NOSIGNAL: a process that has died is an answer, not a reason to end the program.
    ssize_t sent;
    do {
        sent = sendmsg(socket, &header, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // A partial send counts as a failure too.
    return sent == static_cast<ssize_t>(size);
}

ssize_t ReceiveWithDescriptor(int socket, void* message, std::size_t size, int& fd) {
    // Set before the call, so the caller also finds -1 after an error.
    fd = -1;
    iovec part{message, size};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    // Room for a few: a peer that sends more must not leave them open here.
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))] = {};
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t received;
    do {
        // Close-on-exec is set on arrival, leaving no gap in which another thread could start a
        // program that inherits the descriptor.
        received = recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    if (received < 0) return received;
    for (cmsghdr* attached = CMSG_FIRSTHDR(&header); attached != nullptr;
         attached = CMSG_NXTHDR(&header, attached)) {
        if (attached->cmsg_level != SOL_SOCKET || attached->cmsg_type != SCM_RIGHTS) continue;
        // CMSG_LEN(0) is the header's share: 8 bytes beyond it are two 4-byte descriptors.
        const std::size_t count = (attached->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int passed;
            std::memcpy(&passed, CMSG_DATA(attached) + i * sizeof(int), sizeof passed);
            if (fd < 0) {
                fd = passed;
            } else {
                close(passed);
            }
        }
    }
    return received;
}
