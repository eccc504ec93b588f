/*
 * Compares a file name with the one name the plugin reads, takes the file name off a path, and
 * words the advice for a wrong name.
 */
#include "tools/keys_doctor/key_file_name.h"

#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/keys_doctor/ascii_case.h"

bool isKeyFileName(const std::string &name) { return asciiLower(name) == asciiLower(keyFileName); }

std::string fileNameOf(const std::string &path) {
    const std::size_t slash = path.find_last_of("/\\");
    // A path without a separator is itself the name; one that ends in a separator, such as
    // "keys/", gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string misnamedAdvice(const std::string &name) {
    const std::string right = keyFileName;
    return "the plugin never reads " + escapedText(name) + ": it reads only " + right +
           ", from the game's working directory (the folder of the game's executable). Rename it "
           "to " +
           right + ". Explorer hides the end of known file names (" + right + ".txt shows as " +
           right +
           "); to see it: View, Show, File name extensions (Windows 11), or View, File name "
           "extensions (Windows 10).";
}
