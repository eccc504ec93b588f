/*
 * Decides what to do when no key file was named. Both entry points search the program's folder and
 * the current one, then act on the first group that is not empty: files of the right name,
 * misnamed ones, kept copies. They differ in which folder comes first, and in that
 * startWithoutFile can ask a question on standard input and go on to runBind, while
 * explainWithoutFile only prints. Whatever branch is taken, its exit status is handed back to the
 * caller.
 */
#include "tools/korvane_keys/explorer_start.h"

#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/doctor/key_file_doctor.h"
#include "tools/failure/failure.h"
#include "tools/key_file/key_file_name.h"
#include "tools/korvane_keys/bind_command.h"
#include "tools/korvane_keys/key_file_search.h"
#include "tools/korvane_keys/program_folder.h"
#include "tools/korvane_keys/tool_start.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

// A message for the player, wrapped to the window.
void say(const std::string &text) {
    std::cout << wrappedText(text, outputColumns(stdout), 0) << std::flush;
}

// Offers a choice that B and Enter takes; Enter alone (or no answer) declines.
bool playerTypesB(const std::string &offer) {
    say(offer);
    std::string answer;
    std::getline(std::cin, answer);
    // The whole line must be that one letter, so "b " with a space declines, as does the empty
    // string left when input has ended.
    return answer == "b" || answer == "B";
}

int bindKeys(const std::string &path, const char *program) {
    // runBind only borrows the presses, so they are owned here until it returns.
    const std::unique_ptr<KeyPresses> presses = playerKeyPresses();
    return runBind(path, *presses, program);
}

// Found: explained, then the keys of the first one can be chosen by pressing them.
int explainFound(const std::vector<std::string> &found, const char *program) {
    for (const std::string &path : found) say("Found " + shownPath(path) + ".");
    std::cout << "\n";
    // Returned only if the player declines to bind; otherwise the status of bindKeys replaces it.
    const int status = explainKeyFiles(found, program, false, playerToolCommand());
    std::cout << "\n";
    if (!playerTypesB("To choose the keys of " + shownPath(found.front()) +
                      " by pressing them, type B and press Enter; to close, press Enter."))
        return status;
    return bindKeys(found.front(), program);
}

// None: a new key file beside the program, by pressing the keys.
int offerNewKeyFile(const std::string &own, const char *program) {
    if (!playerTypesB("There is no " + std::string(keyFileName) +
                      " beside korvane-keys.exe or in the current folder.\n"
                      "To check a key file, drop it onto korvane-keys.exe.\n"
                      "To make one by pressing the keys you want, type B and press Enter; to "
                      "close, press Enter."))
        return exitBadCommandLine;
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    // An empty folder gives a bare file name, relative to the current folder. A folder that ends
    // in a separator gets no second one: "keys/" and "keys" both lead to the file inside keys.
    const bool bare = own.empty() || own.back() == '/' || own.back() == separator;
    const std::string path = own + (bare ? "" : std::string(1, separator)) + keyFileName;
    const int status = bindKeys(path, program);
    if (status == exitDone)
        say("Keep " + std::string(keyFileName) +
            " in the game's folder, the one that holds the game's executable.");
    return status;
}

// Only misnamed ones: each named, with what to do.
int nameMisnamed(const std::vector<std::string> &misnamed) {
    for (const std::string &path : misnamed) {
        say("Found " + shownPath(path) + ".");
        std::cout << wrappedText("warning: " + misnamedAdvice(fileNameOf(path)),
                                 outputColumns(stdout), 2);
    }
    return exitUnusableFile;
}

// No key file, but a copy korvane-keys kept of one: named as such, with how
// to put it back.
int nameKeptCopy(const std::string &path) {
    say("Found " + shownPath(path) + ".");
    std::cout << wrappedText("note: " + keptCopyAdvice(path), outputColumns(stdout), 2);
    return exitUnusableFile;
}

} // namespace

int explainWithoutFile(const char *program) {
    const std::string own = programFolder();
    // The current folder comes first here. An unknown program folder becomes ".", which the search
    // then skips as a repeat.
    const KeyFileSearch search = searchKeyFiles({".", own.empty() ? "." : own});
    if (!search.found.empty()) {
        for (const std::string &path : search.found) say("Found " + shownPath(path) + ".");
        std::cout << "\n";
        return explainKeyFiles(search.found, program, false, playerToolCommand());
    }
    if (!search.misnamed.empty()) return nameMisnamed(search.misnamed);
    if (!search.kept.empty()) return nameKeptCopy(search.kept.front());
    return reportBadCommandLine(
        program,
        "no key file given, and none in the current folder or beside " + std::string(program) +
            "; to make one by pressing keys: " + commandInline(playerToolCommand(), "bind"));
}

int startWithoutFile(const char *program) {
    const std::string own = programFolder();
    // The program's folder comes first, so when both folders hold a key file, the one beside the
    // program is at the front, and that is the one explainFound offers to bind.
    const KeyFileSearch search = searchKeyFiles({own.empty() ? "." : own, "."});
    if (!search.found.empty()) return explainFound(search.found, program);
    if (!search.misnamed.empty()) return nameMisnamed(search.misnamed);
    // Copies are newest first within a folder, so the front one is the newest from the first
    // folder that has any.
    if (!search.kept.empty()) return nameKeptCopy(search.kept.front());
    return offerNewKeyFile(own, program);
}
