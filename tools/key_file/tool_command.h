// How a player starts korvane-keys where they read its report, so that a
// command it prints runs as printed there: in a POSIX shell the program as
// it was started (./korvane-keys in its folder); in cmd or PowerShell
// .\korvane-keys.exe, as PowerShell runs nothing from the current folder
// without .\, after a pushd into its folder when the player is elsewhere
// (no quoted full path runs in both shells); under Wine from a Unix shell,
// wine and the program.
#pragma once

#include <cstdint>
#include <string>

// What the platform knows of this run.
struct ToolStart {
    enum class From : std::uint8_t { PosixShell, WindowsShell, UnixShellUnderWine };
    From from = From::PosixShell;
    bool inItsFolder = false; // the current folder is the program's own
    std::string folder;       // the program's folder, as the system writes it
    std::string name;         // the program's file name
    std::string invokedAs;    // a POSIX shell's argv[0]; under Wine, the program's Unix path
};

struct ToolCommand {
    enum class Shell : std::uint8_t { Native, Posix, Windows };
    std::string program = "korvane-keys"; // as typed, quoted already
    std::string folderLine;               // typed first (pushd "C:\Games"); empty: none
    Shell shell = Shell::Native;          // Native: this system's own shell
};

ToolCommand toolCommandFor(const ToolStart &start);

// A path as an argument of the command, quoted for its shell; made whole
// first where the command changes folder. Empty when no quoting keeps it.
std::string commandArgument(const ToolCommand &command, const std::string &path);

// The command on one line for a sentence: "./korvane-keys bind", or
// "pushd "C:\Games", then .\korvane-keys.exe bind".
std::string commandInline(const ToolCommand &command, const std::string &arguments);
