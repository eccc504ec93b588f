#include "sim/plot_target.h"

#include <cerrno>

namespace {

namespace fs = std::filesystem;

// The same file, by device and inode (a link or another spelling of its
// path), or the same path once resolved, for a file not made yet.
bool sameFile(const fs::path &a, const fs::path &b) {
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    const fs::path left = fs::weakly_canonical(a, error);
    if (error) return false;
    const fs::path right = fs::weakly_canonical(b, error);
    return !error && left == right;
}

} // namespace

Failure checkPlotTarget(const fs::path &plot, const std::vector<RunInput> &inputs) {
    for (const RunInput &input : inputs)
        if (sameFile(plot, input.path))
            return failureOf(Problem::PlotOverInput,
                             {plot.u8string(), input.what, input.path.u8string()});
    std::error_code error;
    if (fs::is_directory(plot, error)) return systemFailure(EISDIR);
    const fs::file_status folder = fs::status(plot.parent_path(), error);
    if (folder.type() == fs::file_type::not_found) return systemFailure(ENOENT);
    if (!fs::is_directory(folder)) return systemFailure(error ? error.value() : ENOTDIR);
    return {};
}
