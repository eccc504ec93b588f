// What a path names, found without opening it, so that a FIFO or a device is
// refused at once instead of being waited on, read or replaced.
#pragma once

#include "tools/failure/failure.h"

#include <filesystem>

enum class FileKind { Missing, Regular, Folder, Other, Unknown };

// What a path names, links followed: Unknown, with the system's error,
// when the path cannot be looked at (a missing folder on the way, no access).
struct PathKind {
    FileKind kind = FileKind::Missing;
    SystemError error = 0; // for Unknown
};

PathKind fileKind(const std::filesystem::path &path);

// Whether the last part of `path` is a name the system keeps for a device,
// whatever follows its first dot (Windows: CON, PRN, AUX, NUL, COM1, LPT1
// and the like, in any case); never elsewhere. Told from the name alone.
bool isDeviceName(const std::filesystem::path &path);

// Why a path of this kind is refused as a file: Problem::IsFolder,
// Problem::NotRegularFile, the system's error for Unknown; empty for a
// regular or missing file.
Failure notAFile(const PathKind &kind);
