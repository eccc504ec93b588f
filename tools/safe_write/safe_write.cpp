/*
 * Runs the platform's stage and commit steps as one replacement, cleaning up after a failed
 * commit, and makes up the names of temporaries.
 */
#include "tools/safe_write/safe_write.h"

#include <random>

WriteOutcome replaceFileSafely(const std::filesystem::path &target, const ProduceContent &produce) {
    StagedFile staged;
    if (WriteOutcome staging = stageReplacement(target, produce, staged); !staging.done)
        return staging;
    WriteOutcome committed = commitReplacement(staged);
    if (committed.done) return committed;
    discardReplacement(staged);
    // The rename has already happened here, so the message must not suggest that the old content
    // is still in place.
    if (committed.notOnDisk) committed.reason = "saved, but " + committed.reason;
    return committed;
}

WriteOutcome replaceFileSafely(const std::filesystem::path &target, std::string_view content) {
    return replaceFileSafely(target, [content](const EmitBytes &emit) { return emit(content); });
}

std::filesystem::path temporaryNameBeside(const std::filesystem::path &file) {
    // Unguessable, so that nobody can place a link there beforehand; the
    // exclusive create refuses one anyway.
    static std::mt19937_64 random{std::random_device{}()};
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The 5 counts both dots and "tmp": with a suffix length of 15, the loop stops at 10 random
    // characters.
    std::string part;
    // "." PART ".tmp"
    while (part.size() + 5 < temporarySuffixLength)
        part += letters[random() % (sizeof letters - 1)];
    std::filesystem::path name = file;
    name += "." + part + ".tmp";
    return name;
}
