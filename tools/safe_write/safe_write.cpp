/*
 * Runs a file's replacement from staging through commit to clean-up, and draws the random names
 * for files made beside it from one shared generator.
 */
#include "tools/safe_write/safe_write.h"

#include <random>

Failure replaceFileSafely(const std::filesystem::path &target, const ProduceContent &produce) {
    StagedFile staged;
    if (Failure staging = stageReplacement(target, produce, staged)) return staging;
    Failure committed = commitReplacement(staged);
    // With SavedBut the new file already has its name, so no temporary is left to remove.
    if (committed.fate != Fate::SavedBut) discardReplacement(staged);
    return committed;
}

Failure replaceFileSafely(const std::filesystem::path &target, std::string_view content) {
    // Captures only the view: the producer runs before this call returns, while the caller's bytes
    // still exist.
    return replaceFileSafely(target, [content](const EmitBytes &emit) { return emit(content); });
}

namespace {

// `file`'s name, "." and a fresh random part, then `suffix`.
std::filesystem::path nameBeside(const std::filesystem::path &file, const std::string &suffix) {
    // Unguessable, so that nobody can place a link there beforehand; the
    // exclusive create refuses one anyway.
    static std::mt19937_64 random{std::random_device{}()};
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string part;
    // The 5 covers "." and a four-character suffix, ".tmp" or ".old", so the part ends at 15 - 5 =
    // 10 characters.
    while (part.size() + 5 < temporarySuffixLength)
        part += letters[random() % (sizeof letters - 1)];
    std::filesystem::path name = file;
    name += "." + part + suffix;
    return name;
}

} // namespace

std::filesystem::path temporaryNameBeside(const std::filesystem::path &file) {
    return nameBeside(file, ".tmp");
}

std::filesystem::path asideNameBeside(const std::filesystem::path &file) {
    return nameBeside(file, asideSuffix);
}
