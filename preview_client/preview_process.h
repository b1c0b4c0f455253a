#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "descriptors/unique_fd.h"
#include "preview_client/side_files.h"
#include "preview_shared/picture_format.h"
#include "preview_shared/picture_pixels.h"
#include "preview_shared/preview_protocol.h"
#include "preview_shared/thumbnail_fit.h"

// What the preview process made of one file.
struct PreviewOutcome {
    enum Kind {
        PICTURE,          // `pixels` holds it
        THUMBNAIL,        // `pixels` holds a thumbnail that fits the pane, and no more
        NOT_A_PICTURE,    // a decoder refused it: damaged, beyond the limits, or no picture
        NOTHING_TO_DRAW,  // a model read whole without triangles
        DECODER_MISSING,  // its format's decoder is a package not installed
        NO_PROCESS,       // the process could not be started, or waits after crashes
        CRASHED,          // the process died on it
        TIMED_OUT,        // the process took too long, and was ended
        BROKEN,           // the process broke the protocol, and was ended
        STOPPED,          // superseded, and ended as it did not stop in time
    };
    Kind kind = NOT_A_PICTURE;
    // Both over the memory file the process wrote them into, mapped here.
    PicturePixels pixels;
    PicturePixels thumbnail;  // the pane's, when the process made one or the format drew its own
    ModelFacts model{};       // a drawn model's; zero for a picture
    std::string factsLine;    // what any other file is (FileFactsLine); empty when untold
    bool thumbnailScaled = false;  // the thumbnail is the picture made smaller, not the format's
};

// The window's side of the preview process (preview_process/main.cpp): it
// starts the process when first needed and again after it has died or been
// ended, hands it files as open descriptors, and checks everything that
// comes back, since a process that parses hostile files may be anyone's.
// A decode that is superseded is told to stop, and the process ended if it
// does not; so is one that runs over the wall-clock limit, or a process
// that breaks the protocol. Its sockets never block this side: a process
// that stops reading is ended at the decode's deadline at the latest. One
// decode at a time; End may come from any thread.
class PreviewProcess {
  public:
    PreviewProcess() = default;
    ~PreviewProcess();
    PreviewProcess(const PreviewProcess&) = delete;
    PreviewProcess& operator=(const PreviewProcess&) = delete;

    // Starts the process ahead of the first decode; nothing when it runs.
    void Start();
    // Decodes the regular file open as `file` as `format`, with any thumbnail
    // the format draws itself made for `thumbnailPane`; a warning that the
    // process crashed on it calls it `name`. `superseded` is asked while the
    // process works. With `thumbnailOnly`, only a quick picture covering the
    // pane is wanted (see PreviewRequest). The other files a model names come
    // from `sideFiles`; none without it.
    PreviewOutcome Decode(int file, const std::string& name, PictureFormat format,
                          PixelSize thumbnailPane, const std::function<bool()>& superseded,
                          bool thumbnailOnly = false, SideFiles* sideFiles = nullptr);
    // Ends the process at once; a decode waiting for it returns soon after.
    void End();
    // What the user should be told, each kind of problem once: taken away.
    std::vector<std::string> TakeWarnings();

  private:
    bool EnsureRunning();
    bool AwaitReady();
    PreviewOutcome AwaitAnswer(const PreviewRequest& request, SideFiles& sideFiles,
                               const std::function<bool()>& superseded);
    void Warn(bool& said, const std::string& text);
    // Ends the process and forgets it; the decoding thread's side of End.
    void Discard();
    // Counts a process that failed to start (`atStart`) or died, was ended
    // or broke the protocol on a file; the next start may have to wait.
    void CountFailure(bool atStart);

    std::mutex m_decoding;  // one decode, and one start, at a time
    UniqueFd m_socket;
    UniqueFd m_filesSocket;  // the process asks for a model's other files here
    std::uint32_t m_lastId = 0;
    bool m_previewsOff = false;  // the process could not confine itself
    int m_failuresInARow = 0;
    std::chrono::steady_clock::time_point m_noStartBefore{};

    // The process, forgotten when it is ended (EndAndReap): never signalled
    // once reaped, so no other process gets the signal.
    std::mutex m_processMutex;
    pid_t m_pid = -1;

    std::mutex m_warningsMutex;
    std::vector<std::string> m_warnings;
    bool m_startFailureSaid = false;
    bool m_decoderMissingSaid = false;
    bool m_unconfinedSaid = false;
    bool m_noLandlockSaid = false;
    bool m_noNamespacesSaid = false;
    bool m_crashSaid = false;
};

// The preview process's program: beside the running program (the build
// tree), or where the package installs it, relative to the program; the
// first of those when neither exists. Looked up at each start.
std::string PreviewProgramPath();
// Tests put another program in its place from the next start on; an empty
// path undoes it.
void SubstitutePreviewProgram(const std::string& program);

constexpr const char* TEXTURE_PACKAGE_NAME = "brindlemark-textures";
