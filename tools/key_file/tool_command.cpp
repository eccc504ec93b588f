/*
 * Turns how a run was started into the program text a report prints, and renders the paths and the
 * one-line form that go with it. toolCommandFor fixes the shell and any folder line once;
 * commandArgument and commandInline then read them from the same ToolCommand, so quoting and
 * folder change agree across a printed command.
 */
#include "tools/key_file/tool_command.h"

#include "tools/console/console_text.h"
#include "tools/key_file/shell_quote.h"

#include <filesystem>
#include <system_error>

ToolCommand toolCommandFor(const ToolStart &start) {
    ToolCommand command;
    // An empty name falls back to the default program name, so the prefixes below are never put
    // before nothing.
    const std::string name = start.name.empty() ? command.program : start.name;
    switch (start.from) {
    case ToolStart::From::PosixShell:
        command.shell = ToolCommand::Shell::Posix;
        if (start.inItsFolder || start.invokedAs.empty())
            command.program = posixShellQuoted("./" + name);
        else
            // Found on PATH when it has no slash; else the path as typed.
            command.program = posixShellQuoted(start.invokedAs);
        break;
    case ToolStart::From::UnixShellUnderWine:
        command.shell = ToolCommand::Shell::Posix;
        command.program =
            "wine " +
            posixShellQuoted(start.inItsFolder || start.invokedAs.empty() ? name : start.invokedAs);
        break;
    case ToolStart::From::WindowsShell: {
        command.shell = ToolCommand::Shell::Windows;
        const std::string program = windowsCommandQuoted(".\\" + name);
        const std::string folder = windowsCommandQuoted(start.folder);
        // A quoted command is a string to PowerShell, not a program to run.
        if (program.empty() || program[0] == '"' || (!start.inItsFolder && folder.empty())) break;
        // Set only after the checks above pass; otherwise the bare default name stays, with no
        // folder line but still Windows quoting for arguments.
        command.program = program;
        if (!start.inItsFolder) command.folderLine = "pushd " + folder;
        break;
    }
    }
    return command;
}

std::string commandArgument(const ToolCommand &command, const std::string &path) {
    std::string whole = path;
    // After the pushd a relative path would be looked up in the program's folder, so it is
    // resolved against the current one first. If that fails, the path stays as given.
    if (!command.folderLine.empty()) {
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(std::filesystem::u8path(path), error);
        if (!error) whole = absolute.u8string();
    }
    const std::string shown = shownPath(whole);
    switch (command.shell) {
    case ToolCommand::Shell::Posix: return posixCommandQuoted(shown);
    case ToolCommand::Shell::Windows: return windowsCommandQuoted(shown);
    case ToolCommand::Shell::Native: break;
    }
    return commandQuoted(shown);
}

// The arguments go in as they are, so a path among them must already have come through
// commandArgument.
std::string commandInline(const ToolCommand &command, const std::string &arguments) {
    const std::string line = command.program + " " + arguments;
    return command.folderLine.empty() ? line : command.folderLine + ", then " + line;
}
