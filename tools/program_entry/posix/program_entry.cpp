// Elsewhere than Windows the arguments are the bytes the shell passed; on a
// UTF-8 system, UTF-8.
#include "tools/program_entry/program_entry.h"

int main(int argc, char **argv) { return utf8Main(argc, argv); }
