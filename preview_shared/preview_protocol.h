#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "preview_shared/file_facts.h"

// The messages between the program and its preview process, over a local
// socket that keeps message boundaries. The file to decode and the decoded
// pixels travel as descriptors beside the messages.

// The program asks for a decode of the attached file as `format` (a
// PictureFormat), with a thumbnail pane of the size given, or, with no
// format and no file, for the running decode `id` to stop. With
// `thumbnailOnly`, only a picture that covers the pane is wanted, made the
// quick way the format allows (a scaled decode), or no picture when it has
// none.
struct PreviewRequest {
    std::uint32_t id;
    std::uint32_t format;
    std::uint32_t thumbnailWidth;
    std::uint32_t thumbnailHeight;
    std::uint32_t thumbnailOnly;
    // For OTHER_MODEL, the file's extension, by which assimp picks its
    // reader: lower case, terminated.
    char extension[16];
    // For a model, the file's own name without its folder, terminated;
    // empty when it does not fit. Some formats name their other files after
    // it: a Half-Life model keeps its textures in NAMEt.mdl.
    char fileName[256];
};

enum PreviewStatus : std::int32_t {
    PREVIEW_NOT_DECODED = 0,
    // A sealed memory file with the picture (PicturePixelsHeader and its
    // pixels) is attached. A second picture may follow the first: the
    // thumbnail that the format draws itself, no larger than the pane.
    PREVIEW_DECODED = 1,
    // The format's decoder is a package that is not installed.
    PREVIEW_DECODER_MISSING = 2,
    // The first message of a new process (id 0): it is ready for requests.
    PREVIEW_READY = 3,
    // The memory file holds only a thumbnail, no larger than the request's
    // thumbnail pane: a sound's waveform or a video's frame.
    PREVIEW_THUMBNAIL_ONLY = 4,
    // Instead of PREVIEW_READY: the process could not confine itself, and
    // decodes nothing.
    PREVIEW_UNCONFINED = 5,
    // A model read whole that holds no triangles: only points, lines, bones
    // or animations.
    PREVIEW_NOTHING_TO_DRAW = 6,
};

// With PREVIEW_READY, what confines the process beyond its system-call
// filter, one bit a kernel feature.
enum PreviewConfinement : std::uint32_t {
    CONFINED_FILES = 1,       // Landlock: reading beneath the system's folders only
    CONFINED_NETWORK = 2,     // Landlock: no TCP bind or connect
    CONFINED_SCOPES = 4,      // Landlock: signals and abstract sockets kept within
    CONFINED_NAMESPACES = 8,  // user, network and IPC namespaces of its own
};

// What a drawn model is made of; all zero for anything else.
struct ModelFacts {
    std::uint64_t triangles;
    std::uint64_t vertices;
    std::uint64_t materials;
    double size[3];  // of its bounding box, in the model's own units
    std::uint64_t animations;
    std::uint64_t bones;  // by name, over all meshes
    // Of the materials its meshes use: those naming a texture, and those
    // whose texture was found and read.
    std::uint64_t texturesNamed;
    std::uint64_t texturesFound;
    // Of the materials its meshes use: those whose texture was found by its
    // name or the model's, not where the model says.
    std::uint64_t texturesByName;
};

// The process answers a request with one of the statuses.
struct PreviewAnswer {
    std::uint32_t id;
    std::int32_t status;
    ModelFacts model;
    std::uint32_t confinement;  // PreviewConfinement bits, with PREVIEW_READY
    // What the decoded picture, font, sound or video is; none for a model.
    FileFacts facts;
    // 1 when the thumbnail after the picture is the picture made smaller for
    // the pane, not one the format drew itself (a font's letters, a model).
    std::uint32_t thumbnailScaled;
};

// While it decodes request `id`, the process may ask for one more file the
// model names (a material library, a texture, a buffer), on a socket of its
// own so that a stop on the first one still means only a stop. The answer
// grants the file, open and attached, or refuses it. How the window looks:
enum SideFileSearch : std::uint32_t {
    SIDE_FILE_AT_PATH = 0,  // `path` relative to the model's folder
    SIDE_FILE_NAMED = 1,    // a file of the name `path`, in any folder beneath the author's
    // A picture in the model's folder named after the model or by its role
    // ("diffuse", "albedo"...); `path` is empty.
    SIDE_FILE_FOR_MODEL = 2,
};
struct PreviewFileRequest {
    std::uint32_t id;
    std::uint32_t search;  // a SideFileSearch
    char path[1024];       // not terminated; the message's size gives its length
};
struct PreviewFileAnswer {
    std::uint32_t id;
    std::int32_t granted;  // 1 with the descriptor attached, 0 refused
};

// What one model may ask for beyond its own file: this many files, asked
// for or refused, and this many bytes in all. A process that asks for more
// is broken, and ended.
constexpr int MAX_MODEL_SIDE_FILES = 64;
constexpr std::uint64_t MAX_MODEL_SIDE_FILE_BYTES = std::uint64_t(512) << 20;

// The preview process's program file.
constexpr const char* PREVIEW_PROGRAM_NAME = "brindlemark-preview";

// The process's end of the socket, in the preview process.
constexpr int PREVIEW_SOCKET_FD = 3;
// The process's end of the socket for the files models name.
constexpr int PREVIEW_FILES_SOCKET_FD = 4;

// Sends `size` bytes with the descriptor `fd` beside them (none when -1).
bool SendWithDescriptor(int socket, const void* message, std::size_t size, int fd);
// Receives one message of at most `size` bytes and the descriptor beside it
// (-1 when none; any further descriptors are closed); returns the message's
// size, 0 when the other end has gone, -1 on an error.
ssize_t ReceiveWithDescriptor(int socket, void* message, std::size_t size, int& fd);
