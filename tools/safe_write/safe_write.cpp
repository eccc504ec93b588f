#include "tools/safe_write/safe_write.h"

#include <random>

bool replaceFileSafely(const std::filesystem::path &target, const ProduceContent &produce,
                       std::string &reason) {
    StagedFile staged;
    if (!stageReplacement(target, produce, staged, reason)) return false;
    if (commitReplacement(staged, reason)) return true;
    discardReplacement(staged);
    return false;
}

bool replaceFileSafely(const std::filesystem::path &target, std::string_view content,
                       std::string &reason) {
    return replaceFileSafely(
        target, [content](const EmitBytes &emit) { return emit(content); }, reason);
}

std::filesystem::path temporaryNameBeside(const std::filesystem::path &file) {
    // Unguessable, so that nobody can place a link there beforehand; the
    // exclusive create refuses one anyway.
    static std::mt19937_64 random{std::random_device{}()};
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string part;
    // "." PART ".tmp"
    while (part.size() + 5 < temporarySuffixLength)
        part += letters[random() % (sizeof letters - 1)];
    std::filesystem::path name = file;
    name += "." + part + ".tmp";
    return name;
}
