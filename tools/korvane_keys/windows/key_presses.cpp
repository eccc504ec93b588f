// A Windows console hands over each key press as a virtual-key code, the same
// codes the plugin polls, so the player presses the very key to bind.
#include "tools/korvane_keys/key_presses.h"

#include "tools/key_file_save/stop_request.h"
#include "tools/program_entry/windows/under_wine.h"

#include <windows.h>

namespace {

bool isModifier(WORD key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU ||
           (key >= VK_LSHIFT && key <= VK_RMENU);
}

// Under Wine in a Unix terminal the console is the terminal itself, which
// sends nothing for Shift, Ctrl or Alt alone, so a player types the key's
// name, whose letters would come as presses. Wine gives such a console no
// font (0 by 0); its console windows, and Windows' consoles, have one.
bool wineInUnixTerminal() {
    if (!runningUnderWine()) return false;
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return false;
    CONSOLE_FONT_INFO font = {};
    const bool noFont = GetCurrentConsoleFont(screen, FALSE, &font) != 0 &&
                        font.dwFontSize.X == 0 && font.dwFontSize.Y == 0;
    CloseHandle(screen);
    return noFont;
}

bool isCtrlC(const KEY_EVENT_RECORD &key) {
    const bool ctrl = key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
    return key.uChar.UnicodeChar == L'\x03' || (ctrl && key.wVirtualKeyCode == 'C');
}

class ConsoleKeyPresses : public KeyPresses {
  public:
    // Ctrl+C comes as a key, so that it stops bind with its message.
    ConsoleKeyPresses(HANDLE input, DWORD mode) : input_(input), mode_(mode) {
        SetConsoleMode(input_, mode_ & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
        // Ctrl+C from outside (Ctrl+Break, or SIGINT under Wine) is noted: it
        // stops at the next answer, or the save before its commit.
        noteStops();
    }
    ~ConsoleKeyPresses() override { SetConsoleMode(input_, mode_); }
    ConsoleKeyPresses(const ConsoleKeyPresses &) = delete;
    ConsoleKeyPresses &operator=(const ConsoleKeyPresses &) = delete;
    const char *how() const override {
        return "Press each key as it is asked for; Esc stops without saving";
    }
    const char *ask() const override { return "Press the key"; }
    // A Shift, Ctrl or Alt answers only when it is let go with no other key
    // pressed meanwhile, so that the Shift of a capital is never an answer;
    // any other key answers as it goes down.
    KeyAnswer next() override {
        WORD modifier = 0; // down, and alone so far
        bool chord = false;
        for (;;) {
            INPUT_RECORD record = {};
            DWORD got = 0;
            if (!ReadConsoleInputW(input_, &record, 1, &got) || got == 0 || stopNoted())
                return {KeyAnswer::Kind::Cancel, 0};
            // Events with no key (as some layouts send) are not presses.
            if (record.EventType != KEY_EVENT) continue;
            const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
            if (key == 0 || key == 0xFF) continue;
            if (isModifier(key)) {
                if (record.Event.KeyEvent.bKeyDown) {
                    if (modifier == 0) modifier = key;
                    chord = chord || key != modifier; // a held key repeats itself
                } else if (key == modifier) {
                    if (!chord) return {KeyAnswer::Kind::Key, key};
                    modifier = 0, chord = false;
                }
                continue;
            }
            if (!record.Event.KeyEvent.bKeyDown) continue;
            if (key == VK_RETURN) return {KeyAnswer::Kind::Keep, 0};
            if (key == VK_ESCAPE || isCtrlC(record.Event.KeyEvent))
                return {KeyAnswer::Kind::Cancel, 0};
            return {KeyAnswer::Kind::Key, key};
        }
    }

  private:
    HANDLE input_;
    DWORD mode_;
};

} // namespace

std::unique_ptr<KeyPresses> playerKeyPresses() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode) && !wineInUnixTerminal())
        return std::make_unique<ConsoleKeyPresses>(input, mode);
    return std::make_unique<TypedKeyNames>();
}
