// The save's rows (tests/save_seam) for the Windows build: each step failed
// in turn through the save's file system, under Wine as on Windows.
// usage: key_file_save_check FOLDER
#include "save_seam/save_seam_rows.h"
#include "tools/program_entry/program_entry.h"

#include <filesystem>
#include <iostream>

int utf8Main(int argc, char **argv) {
    if (argc != 2) {
        std::cerr << "usage: key_file_save_check FOLDER\n";
        return 2;
    }
    const int faults = checkSaveSeam(std::filesystem::u8path(argv[1]), std::cout);
    if (faults == 0) std::cout << "every row of the save as expected\n";
    return faults == 0 ? 0 : 1;
}
