// Writing a file so that it is never lost or half written, and no other file
// is written through it: the new content goes to a temporary made exclusively
// beside the file, is flushed to disk and then takes the file's place in one
// rename. A link named as the target stays a link: the file it names is
// replaced. The new file keeps the old one's rights: its mode, access list
// and extended attributes (its security, attributes and streams on Windows),
// and its owner and group where the program may set them; a new file follows
// the umask.
#pragma once

#include "tools/failure/failure.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Every step returns a Failure: empty when done, else the system's error
// (Problem::ContentNotMade when the content's producer gave up without a
// write error), Problem::NameTaken when a file had the name it was to make,
// and for a commit whose new file has its name all the same and only its
// flush failed, Problem::NotYetOnDisk with Fate::SavedBut. The caller says
// what it tried on which file (`during`).
// Hands the next bytes of the new file on; false once a write has failed.
using EmitBytes = std::function<bool(std::string_view bytes)>;
// Writes the whole new content through `emit`; false gives up, and then
// nothing is replaced.
using ProduceContent = std::function<bool(const EmitBytes &emit)>;

// On failure the temporary is gone and the target untouched.
Failure replaceFileSafely(const std::filesystem::path &target, const ProduceContent &produce);
Failure replaceFileSafely(const std::filesystem::path &target, std::string_view content);

// The steps of replaceFileSafely, for a caller that may have to write the
// file in place instead of renaming over it.
struct StagedFile {
    std::filesystem::path target;    // the file that the path names, links followed
    std::filesystem::path temporary; // the new content, whole and on disk
};

// Writes the new content to a fresh temporary in the folder of the file that
// `target` names. On failure nothing is left behind.
Failure stageReplacement(const std::filesystem::path &target, const ProduceContent &produce,
                         StagedFile &staged);
// A file by its identity: its device and its index (inode) there.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
};

// Renames the temporary over the target and flushes the folder. On failure
// the temporary stays, for the caller to use or discard. With `replacing`,
// the file the target must still be: on Linux the two are exchanged in one
// step (RENAME_EXCHANGE), and when what was swapped out is another file (a
// program renamed its own over the target meanwhile), they are swapped back
// and the commit fails with Problem::KeyFileBeingWritten, nothing lost (should
// the swap back fail, the change is saved and the other file kept at the
// temporary's name: Problem::OtherFileKeptAs). Where
// no exchange can be made (a file system without it), and on Windows, a
// plain replace serves.
Failure commitReplacement(const StagedFile &staged, const FileIdentity *replacing = nullptr);
// For a target that did not exist: gives the temporary its name only while
// no file has it, so that a file made there meanwhile is never replaced
// (Problem::NameTaken then). On failure the temporary stays.
Failure commitNewFile(const StagedFile &staged);
// Removes the temporary.
void discardReplacement(const StagedFile &staged);

// Copies `from` to a new file made exclusively at `to`, with `from`'s mode;
// failed with Problem::NameTaken when anything (a link too) is at `to` already. On
// failure `to` is removed again.
Failure copyToNewFile(const std::filesystem::path &from, const std::filesystem::path &to);
// Asked once the file is open to be written in place and no other writer in
// place can come between, before its first byte changes: failed, with the
// reason, when it is no longer as the caller read it, and nothing is written.
using StillAsRead = std::function<Failure()>;
// Overwrites the file at `target` in place with the bytes of `from`, cut to
// their length and flushed, so that every name of the file, and every
// program that holds it open, sees them. Failed with Fate::AsItWas when it
// stopped before the target's first byte changed: it could not be opened,
// another writer kept its lock past a few seconds, or it is not as read.
Failure overwriteInPlace(const std::filesystem::path &target, const std::filesystem::path &from,
                         const StillAsRead &stillAsRead);

// The file that `path` names, links followed: where its replacement goes.
// The path itself when it names no link, or when the links cannot be followed.
std::filesystem::path fileNamedBy(const std::filesystem::path &path);

// The name of a temporary beside `file`: its name, a fresh random part, ".tmp".
inline constexpr std::size_t temporarySuffixLength = 15; // ".k3x9q0m2ab.tmp"
std::filesystem::path temporaryNameBeside(const std::filesystem::path &file);
// The name the old file takes while Windows' replace moves it aside: its
// name, a fresh random part, ".old". A replace stopped half way can leave the
// file under it alone, with nothing at its own name.
inline constexpr char asideSuffix[] = ".old";
std::filesystem::path asideNameBeside(const std::filesystem::path &file);
