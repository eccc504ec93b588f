// Prints the version resource of a file as Windows reads it (the fields that
// the file's properties show), so a test can compare it with the project's
// version and description.
// usage: version_check FILE
#include "tools/program_entry/program_entry.h"
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// On success `value` points into `info` itself, so the buffer must stay alive and unresized while
// the result is in use. An entry that exists but is empty counts as not found.
bool query(std::vector<char> &info, const std::string &path, void *&value, UINT &size) {
    return VerQueryValueA(info.data(), path.c_str(), &value, &size) != 0 && size > 0;
}

} // namespace

int utf8Main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_check FILE\n");
        return 2;
    }
    DWORD ignored = 0;
    // The argument is taken as UTF-8 and widened for the W calls, so a name outside the ANSI code
    // page still opens.
    const std::wstring file = std::filesystem::u8path(argv[1]).wstring();
    const DWORD infoSize = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<char> info(infoSize);
    // The size is tested first, so a file without a resource never reaches the second call with an
    // empty buffer.
    if (infoSize == 0 || !GetFileVersionInfoW(file.c_str(), 0, infoSize, info.data())) {
        std::fprintf(stderr, "version_check: '%s' has no version resource (error %lu)\n", argv[1],
                     GetLastError());
        return 1;
    }

    void *value = nullptr;
    UINT size = 0;
    // The path "\" names the root block, which holds the fixed, language-neutral fields.
    if (!query(info, "\\", value, size)) {
        std::fprintf(stderr, "version_check: no fixed version information\n");
        return 1;
    }
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
    // Two 16-bit parts share one DWORD, the high word first: 0x00010002 in the MS half prints as
    // 1.2.
    const auto part = [](DWORD word, bool high) { return high ? HIWORD(word) : LOWORD(word); };
    std::printf("file version: %u.%u.%u.%u\n", part(fixed->dwFileVersionMS, true),
                part(fixed->dwFileVersionMS, false), part(fixed->dwFileVersionLS, true),
                part(fixed->dwFileVersionLS, false));
    std::printf("product version: %u.%u.%u.%u\n", part(fixed->dwProductVersionMS, true),
                part(fixed->dwProductVersionMS, false), part(fixed->dwProductVersionLS, true),
                part(fixed->dwProductVersionLS, false));
    std::printf("file type: %s\n", fixed->dwFileType == VFT_DLL ? "DLL" : "not a DLL");

    // The table holds pairs of WORDs, a language and then its code page; only the first pair is
    // read.
    if (!query(info, "\\VarFileInfo\\Translation", value, size)) {
        std::fprintf(stderr, "version_check: no translation table\n");
        return 1;
    }
    const auto *translation = static_cast<const WORD *>(value);
    char block[64];
    // String blocks are named by both numbers as four hex digits each: language 0x0409 with code
    // page 1200 (0x04b0) gives "\StringFileInfo\040904b0\".
    std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", translation[0],
                  translation[1]);
    std::printf("language: %04x, code page %u\n", translation[0], translation[1]);

    const char *names[] = {"ProductName",    "FileDescription",  "FileVersion",
                           "ProductVersion", "OriginalFilename", "InternalName"};
    for (const char *name : names) {
        // A missing name is printed as such and leaves the exit status at 0, so the caller has to
        // compare the output.
        const bool found = query(info, block + std::string(name), value, size);
        std::printf("%s: %s\n", name, found ? static_cast<const char *>(value) : "(missing)");
    }
    return 0;
}
