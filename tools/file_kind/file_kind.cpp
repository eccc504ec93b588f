/*
 * Maps a path's kind to its refusal; a missing file passes too, so callers must deal with absence
 * themselves.
 */
#include "tools/file_kind/file_kind.h"

Failure notAFile(const PathKind &kind) {
    switch (kind.kind) {
    case FileKind::Folder: return failureOf(Problem::IsFolder);
    case FileKind::Other: return failureOf(Problem::NotRegularFile);
    case FileKind::Unknown: return systemFailure(kind.error);
    case FileKind::Missing:
    case FileKind::Regular: break;
    }
    return {};
}
