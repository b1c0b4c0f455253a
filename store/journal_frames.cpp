/*
 * Packs stamps and records into checksummed frames and unpacks a journal into its base and
 * records. Writing goes from payload to checksum to header. Reading checks for the magic line
 * first: without it the bytes count as plain records, with it frames are taken one after another
 * until the end or the first that fails. Later frames override earlier ones, so their order in the
 * file matters.
 */
#include "store/journal_frames.h"

#include <zlib.h>
#include <cinttypes>
#include <cstdio>

#include "store/project_file.h"

namespace {

const char BASE_KIND = 'B';
const char RECORD_KIND = 'R';
// A frame header: kind, length in decimal, CRC-32 in hexadecimal.
constexpr size_t MAX_HEADER_LENGTH = 40;

uint32_t Checksum(const std::string& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt: large records go in pieces.
    const size_t piece = 1u << 30;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const size_t length = std::min(piece, bytes.size() - at);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at),
                    static_cast<uInt>(length));
    }
    return static_cast<uint32_t>(crc);
}

std::string Frame(char kind, const std::string& payload) {
    char header[MAX_HEADER_LENGTH];
    // The payload abc gives the header R 3 352441c2 and a line end, then the three bytes.
    std::snprintf(header, sizeof header, "%c %zu %08" PRIx32 "\n", kind, payload.size(),
                  Checksum(payload));
    return header + payload;
}

std::string StampText(const FileStamp& stamp) {
    char text[200];
    std::snprintf(text, sizeof text, "%d %ju %ju %jd %jd %ld %jd %ld", stamp.exists ? 1 : 0,
                  static_cast<uintmax_t>(stamp.device), static_cast<uintmax_t>(stamp.inode),
                  static_cast<intmax_t>(stamp.size), static_cast<intmax_t>(stamp.modified.tv_sec),
                  stamp.modified.tv_nsec, static_cast<intmax_t>(stamp.changed.tv_sec),
                  stamp.changed.tv_nsec);
    return text;
}

bool ParseStamp(const std::string& text, FileStamp& stamp) {
    int exists = 0;
    uintmax_t device = 0, inode = 0;
    intmax_t size = 0, modifiedSeconds = 0, changedSeconds = 0;
    long modifiedNanos = 0, changedNanos = 0;
    int consumed = 0;
    // The count of characters read must equal the text's length, so a stamp with anything after
    // its last number is refused; the caller's stamp is left untouched then.
    if (std::sscanf(text.c_str(), "%d %ju %ju %jd %jd %ld %jd %ld%n", &exists, &device, &inode,
                    &size, &modifiedSeconds, &modifiedNanos, &changedSeconds, &changedNanos,
                    &consumed) != 8 ||
        static_cast<size_t>(consumed) != text.size()) {
        return false;
    }
    stamp = FileStamp();
    stamp.exists = exists != 0;
    stamp.device = static_cast<dev_t>(device);
    stamp.inode = static_cast<ino_t>(inode);
    stamp.size = static_cast<off_t>(size);
    stamp.modified = {static_cast<time_t>(modifiedSeconds), modifiedNanos};
    stamp.changed = {static_cast<time_t>(changedSeconds), changedNanos};
    return true;
}

// The next whole frame at `at`, its kind and bytes; false when none is there.
bool NextFrame(const std::string& bytes, size_t& at, char& kind, std::string& payload) {
    const size_t lineEnd = bytes.find('\n', at);
    if (lineEnd == std::string::npos || lineEnd - at > MAX_HEADER_LENGTH) return false;
    const std::string header = bytes.substr(at, lineEnd - at);
    char headerKind = 0;
    size_t length = 0;
    uint32_t checksum = 0;
    int consumed = 0;
    // The length is checked against what is left before the payload is copied, so one that runs
    // past the end counts as no frame.
    if (std::sscanf(header.c_str(), "%c %zu %8" SCNx32 "%n", &headerKind, &length, &checksum,
                    &consumed) != 3 ||
        static_cast<size_t>(consumed) != header.size() || length > bytes.size() - lineEnd - 1) {
        return false;
    }
    payload = bytes.substr(lineEnd + 1, length);
    if (Checksum(payload) != checksum) return false;
    kind = headerKind;
    // Moved only for a frame that holds up. With at 22, the 12 characters of R 3 352441c2 put
    // lineEnd at 34, the payload at 35 and the next frame at 38.
    at = lineEnd + 1 + length;
    return true;
}

// The bytes up to the end of the last whole record: a journal of the earlier
// format, killed while it wrote, may end in a record cut short.
std::string WholeRecords(const std::string& bytes) {
    size_t lineEnds = 0;
    size_t end = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        // Only a line end that completes a record moves the end: after two records and three more
        // lines, the cut falls behind the second record.
        if (++lineEnds % PROJECT_FILE_LINES_PER_RECORD == 0) end = i + 1;
    }
    return bytes.substr(0, end);
}

}  // namespace

const std::string& JournalMagic() {
    static const std::string magic = "brindlemark journal 2\n";
    return magic;
}

std::string JournalBaseFrame(const FileStamp& base) {
    return Frame(BASE_KIND, StampText(base));
}

std::string JournalRecordFrame(const std::string& records) {
    return Frame(RECORD_KIND, records);
}

bool ReadJournal(const std::string& bytes, JournalContents& contents, size_t& misalignedLine) {
    contents = JournalContents();
    misalignedLine = 0;
    // An empty file, or one cut off inside the magic line, lands here too and reads as no records.
    if (bytes.compare(0, JournalMagic().size(), JournalMagic()) != 0) {
        RecordsReading reading;
        const bool aligned = MergeProjectFileBytes(WholeRecords(bytes), contents.records, &reading);
        misalignedLine = reading.misalignedLine;
        return aligned;
    }
    size_t at = JournalMagic().size();
    char kind;
    std::string payload;
    while (at < bytes.size()) {
        const size_t frameStart = at;
        bool whole = NextFrame(bytes, at, kind, payload);
        if (whole && kind == BASE_KIND) {
            whole = ParseStamp(payload, contents.base);
            contents.baseKnown = whole;
        } else if (whole) {
            // A record frame that does not line up adds nothing, as the merge reads it aside
            // first; a kind other than these two ends the reading like a wrong checksum.
            whole = kind == RECORD_KIND && MergeProjectFileBytes(payload, contents.records);
        }
        if (!whole) {
            // Never 0, since the first frame starts behind the magic line.
            contents.damagedAt = frameStart;
            break;
        }
    }
    return true;
}
