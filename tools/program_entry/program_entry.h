// Where each program starts. The platform's entry hands the command line on
// as UTF-8: on Windows it comes as UTF-16 (wmain), whatever the ANSI code
// page, so that a folder named in any script, or a name with letters that
// the code page lacks, reaches the program as the player typed it. The
// programs open every file by such a name through std::filesystem::u8path,
// which is the wide API on Windows.
#pragma once

// Each program defines this in place of main; argv[0] to argv[argc - 1] are
// UTF-8, argv[argc] is null.
int utf8Main(int argc, char **argv);
