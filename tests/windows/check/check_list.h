// The checks that a check bundle holds: each drive, each key file fixture,
// the value texts, the loader checks and the players' program.
#pragma once

#include <string>
#include <vector>

struct Check {
    std::string name;
    std::wstring program;           // a file at the bundle's root
    std::vector<std::wstring> args; // bundle files given by their full paths
    std::wstring directory;         // where it runs, in the bundle; empty: a folder of its own
    std::wstring expected;          // its standard output, a bundle file; empty: not compared
    unsigned long status = 0;       // its exit status
    std::string failurePrefix;      // with no output compared, the line that tells why it failed
};

// Every check of the bundle at `root`, or false with `error` when `root`
// does not hold a bundle.
bool bundleChecks(const std::wstring &root, std::vector<Check> &checks, std::string &error);
