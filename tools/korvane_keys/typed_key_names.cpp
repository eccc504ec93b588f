/*
 * Turns typed lines into key answers where single presses cannot be read: each line from standard
 * input is trimmed and looked up as a key, and one that gives no key is explained and asked for
 * again.
 */
#include "tools/console/console_text.h"
#include "tools/key_file/virtual_keys.h"
#include "tools/korvane_keys/key_presses.h"
#include "tools/korvane_keys/set_command.h"

#include <iostream>

const char *TypedKeyNames::how() const {
    return "Here a key pressed alone does not reach the program, so answer each by typing\n"
           "the key's name (Shift, Ctrl, 1, F1, Up, ...) and pressing Enter; to stop\n"
           "without saving, type Esc and press Enter";
}

KeyAnswer TypedKeyNames::next() {
    for (std::string line; std::getline(std::cin, line);) {
        // With CRLF input getline leaves the '\r', which would keep an empty line from counting as
        // Keep.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) return {KeyAnswer::Kind::Keep, 0};
        // For "  F1 " first is 2 and the last character is at 3, so 3 + 1 - 2 = 2 characters stay.
        line = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
        // Esc, typed as a key or as its name, stops: the key itself is never bound here.
        std::int32_t code = 0;
        // The escape byte counts anywhere in the line, so an arrow key's escape sequence cancels
        // too.
        if (line.find('\x1b') != std::string::npos ||
            (keyCodeFromText(line, code) == KeyText::Key && code == 0x1B))
            return {KeyAnswer::Kind::Cancel, 0};
        switch (keyCodeFromText(line, code)) {
        case KeyText::Key: return {KeyAnswer::Kind::Key, code};
        case KeyText::BareNumber:
            std::cout << "'" << escapedText(line)
                      << "' is a number: type the key's name or its hex code "
                      << "(0x10 for Shift). Try again: " << std::flush;
            continue;
        case KeyText::BadHex:
            std::cout << failureMessage(badHexCode(line)) << ". Try again: " << std::flush;
            continue;
        case KeyText::Unknown: break;
        }
        std::cout << "'" << escapedText(line) << "' is not a key name. Try again: " << std::flush;
    }
    // Input that ends or fails cancels, unlike a blank line.
    return {KeyAnswer::Kind::Cancel, 0};
}
