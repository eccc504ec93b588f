/*
 * Copies the text but leaves out each tilde, single character, tilde group: "~g~Gear" becomes
 * "Gear".
 */
#include "sim/subtitle_text.h"

std::string shownSubtitle(const char *raw) {
    const std::string text = raw != nullptr ? raw : "";
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '~' && i + 2 < text.size() && text[i + 2] == '~') {
            i += 2;
            continue;
        }
        shown += text[i];
    }
    return shown;
}
