// Writing a file so that it is never lost or half written, and no other file
// is written through it: the new content goes to a temporary made exclusively
// beside the file, is flushed to disk and then takes the file's place in one
// rename. A link named as the target stays a link: the file it names is
// replaced. The new file keeps the old one's rights: its mode, access list
// and extended attributes (its security, attributes and streams on Windows),
// and its owner and group where the program may set them; a new file follows
// the umask.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Hands the next bytes of the new file on; false once a write has failed.
using EmitBytes = std::function<bool(std::string_view bytes)>;
// Writes the whole new content through `emit`; false gives up, and then
// nothing is replaced.
using ProduceContent = std::function<bool(const EmitBytes &emit)>;

// On failure the temporary is gone, the target untouched and `reason` holds
// the system's reason (empty when `produce` gave up without a write error).
bool replaceFileSafely(const std::filesystem::path &target, const ProduceContent &produce,
                       std::string &reason);
bool replaceFileSafely(const std::filesystem::path &target, std::string_view content,
                       std::string &reason);

// The steps of replaceFileSafely, for a caller that may have to write the
// file in place instead of renaming over it.
struct StagedFile {
    std::filesystem::path target;    // the file that the path names, links followed
    std::filesystem::path temporary; // the new content, whole and on disk
};

// Writes the new content to a fresh temporary in the folder of the file that
// `target` names. On failure nothing is left behind.
bool stageReplacement(const std::filesystem::path &target, const ProduceContent &produce,
                      StagedFile &staged, std::string &reason);
// Renames the temporary over the target and flushes the folder. On failure
// the temporary stays, for the caller to use or discard.
bool commitReplacement(const StagedFile &staged, std::string &reason);
// For a target that did not exist: gives the temporary its name only while
// no file has it, so that a file made there meanwhile is never replaced
// (`madeMeanwhile` then). On failure the temporary stays.
bool commitNewFile(const StagedFile &staged, bool &madeMeanwhile, std::string &reason);
// Removes the temporary.
void discardReplacement(const StagedFile &staged);

enum class NewCopy { Made, NameTaken, Failed };
// Copies `from` to a new file made exclusively at `to`, with `from`'s mode;
// NameTaken when anything (a link too) is at `to` already. On failure `to`
// is removed again.
NewCopy copyToNewFile(const std::filesystem::path &from, const std::filesystem::path &to,
                      std::string &reason);
// Asked once the file is open to be written in place and no other writer in
// place can come between, before its first byte changes: false, with the
// reason, when it is no longer as the caller read it, and nothing is written.
using StillAsRead = std::function<bool(std::string &reason)>;
// Overwrites the file at `target` in place with the bytes of `from`, cut to
// their length and flushed, so that every name of the file, and every
// program that holds it open, sees them.
bool overwriteInPlace(const std::filesystem::path &target, const std::filesystem::path &from,
                      const StillAsRead &stillAsRead, std::string &reason);

// The file that `path` names, links followed: where its replacement goes.
// The path itself when it names no link, or when the links cannot be followed.
std::filesystem::path fileNamedBy(const std::filesystem::path &path);

// The name of a temporary beside `file`: its name, a fresh random part, ".tmp".
inline constexpr std::size_t temporarySuffixLength = 15; // ".k3x9q0m2ab.tmp"
std::filesystem::path temporaryNameBeside(const std::filesystem::path &file);
