/*
 * Carries the summary's lines either straight to standard output or through a spool that is copied
 * to standard error at the end. openSummaryOutput picks the route, writeSummaryLines adds to it,
 * and finishSummaryOutput copies, closes and reports. The first error stays in writeError and
 * stops the later writes and the copy.
 */
#include "sim/summary_output.h"

#include <cerrno>

namespace {

// The errno of a write that failed, never 0.
int writeErrno() { return errno != 0 ? errno : EIO; }

// Clears errno first, so that writeErrno cannot report an older, unrelated error; a short write
// counts as failed.
bool writeAll(std::FILE *to, const char *bytes, std::size_t size) {
    errno = 0;
    return std::fwrite(bytes, 1, size, to) == size;
}

} // namespace

void openSummaryOutput(SummaryOutput &out, bool spooled) {
    out.spooled = spooled;
    if (spooled) out.spool = std::tmpfile();
}

void writeSummaryLines(SummaryOutput &out, const std::string &lines) {
    if (lines.empty() || out.writeError != 0) return;
    if (out.spooled && out.spool == nullptr) {
        out.held += lines;
        return;
    }
    if (!writeAll(out.spooled ? out.spool : stdout, lines.data(), lines.size()))
        out.writeError = writeErrno();
}

Failure finishSummaryOutput(SummaryOutput &out) {
    if (out.spooled && out.writeError == 0) {
        if (out.spool == nullptr) {
            if (!writeAll(stderr, out.held.data(), out.held.size())) out.writeError = writeErrno();
        } else {
            // The spool stands at its end after the writes, and C requires a reposition between
            // writing a stream and reading it.
            std::rewind(out.spool);
            char chunk[1 << 14];
            std::size_t got = 0;
            while (out.writeError == 0 && (got = std::fread(chunk, 1, sizeof chunk, out.spool)) > 0)
                if (!writeAll(stderr, chunk, got)) out.writeError = writeErrno();
            if (out.writeError == 0 && std::ferror(out.spool)) out.writeError = writeErrno();
        }
        errno = 0;
        if (out.writeError == 0 && std::fflush(stderr) != 0) out.writeError = writeErrno();
    }
    if (out.spool != nullptr) std::fclose(out.spool);
    out.spool = nullptr;
    if (out.writeError == 0) return {};
    return systemFailure(out.writeError, Problem::SummaryNotWritten);
}
