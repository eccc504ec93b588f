#include "tools/file_kind/file_kind.h"

std::string notAFileReason(FileKind kind) {
    switch (kind) {
    case FileKind::Folder: return "it is a folder, not a file";
    case FileKind::Other:
        return "it is not a regular file (a FIFO, a device or the like): name the key file itself";
    case FileKind::Missing:
    case FileKind::Regular:
    case FileKind::Unknown: break;
    }
    return "";
}
