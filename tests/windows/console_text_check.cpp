// Writes text through the console library, as korvane-keys.exe writes its
// messages: a Cyrillic and a Chinese folder name, then the width in columns
// that the library would wrap to on this output.
#include "tools/console/console_text.h"

#include <string>

int main() {
    // Папка Игра 游戏 ("folder", "game", "game"), spelt in bytes so that the
    // source's own encoding cannot matter.
    const char names[] =
        "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 "
        "\xE6\xB8\xB8\xE6\x88\x8F\n";
    const std::string width = "columns " + std::to_string(outputColumns(stdout)) + "\n";
    return writeText(stdout, names) && writeText(stdout, width) ? 0 : 1;
}
