#include "tools/korvane_keys/explorer_start.h"

#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/keys_doctor/key_file_doctor.h"
#include "tools/keys_doctor/key_file_name.h"
#include "tools/korvane_keys/bind_command.h"
#include "tools/korvane_keys/key_file_search.h"
#include "tools/korvane_keys/program_folder.h"
#include "tools/korvane_keys/set_command.h"

#include <iostream>
#include <string>

int startWithoutFile(const char *program) {
    const std::string own = programFolder();
    const KeyFileSearch search = searchKeyFiles({own.empty() ? "." : own, "."});
    if (!search.found.empty()) {
        for (const std::string &path : search.found) std::cout << "Found " << path << ".\n";
        std::cout << "\n";
        return explainKeyFiles(search.found, program);
    }
    if (!search.misnamed.empty()) {
        for (const std::string &path : search.misnamed) {
            std::cout << "Found " << path << ".\n";
            std::cout << wrappedText("warning: " + misnamedAdvice(fileNameOf(path)),
                                     outputColumns(stdout), 2)
                      << "\n";
        }
        return exitUnusableFile;
    }
    std::cout << "There is no " << keyFileName
              << " beside korvane-keys.exe or in the current folder.\n"
                 "To check a key file, drop it onto korvane-keys.exe.\n"
                 "To make one by pressing the keys you want, type B and press Enter; to close, "
                 "press Enter.\n"
              << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    if (answer != "b" && answer != "B") return exitBadCommandLine;
    const std::string path =
        (own.empty() ? std::string() : own + (own.back() == '/' ? "" : "/")) + keyFileName;
    const std::unique_ptr<KeyPresses> presses = playerKeyPresses();
    const int status = runBind(path, *presses, program);
    if (status == exitDone)
        std::cout << "Keep " << keyFileName
                  << " in the game's folder, the one that holds the game's executable.\n";
    return status;
}
