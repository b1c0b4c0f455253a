#pragma once

#include <sys/types.h>

#include <cstdint>

// The messages between the program and its texture reader, over a local
// socket that keeps message boundaries. A file or an answer travels as a
// memory file's descriptor beside the message.

// The program asks for a decode of the attached file, or, with an empty
// format, for the running decode `id` to stop.
struct ReaderRequest {
    std::uint32_t id;
    char format[16];
};

// The reader answers a request; a picture is attached when `decoded` is 1.
struct ReaderAnswer {
    std::uint32_t id;
    std::int32_t decoded;
};

// The reader's end of the socket, in the reader's process.
constexpr int READER_SOCKET_FD = 3;

// Sends `size` bytes with the descriptor `fd` beside them (none when -1).
bool SendWithDescriptor(int socket, const void* message, std::size_t size, int fd);
// Receives one message of at most `size` bytes and the descriptor beside it
// (-1 when none); returns the message's size, 0 when the other end has gone,
// -1 on an error.
ssize_t ReceiveWithDescriptor(int socket, void* message, std::size_t size, int& fd);
