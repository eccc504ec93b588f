// A Windows console hands over each key press as a virtual-key code, the same
// codes the plugin polls, so the player presses the very key to bind.
#include "tools/korvane_keys/key_presses.h"

#include <windows.h>

namespace {

class ConsoleKeyPresses : public KeyPresses {
  public:
    explicit ConsoleKeyPresses(HANDLE input) : input_(input) {}
    const char *how() const override {
        return "Press each key as it is asked for; Esc stops without saving";
    }
    KeyAnswer next() override {
        for (;;) {
            INPUT_RECORD record = {};
            DWORD got = 0;
            if (!ReadConsoleInputW(input_, &record, 1, &got) || got == 0)
                return {KeyAnswer::Kind::Cancel, 0};
            // Key releases, and events with no key (as some layouts send), are not presses.
            if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
            const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
            if (key == 0 || key == 0xFF) continue;
            if (key == VK_RETURN) return {KeyAnswer::Kind::Keep, 0};
            if (key == VK_ESCAPE) return {KeyAnswer::Kind::Cancel, 0};
            return {KeyAnswer::Kind::Key, key};
        }
    }

  private:
    HANDLE input_;
};

} // namespace

std::unique_ptr<KeyPresses> playerKeyPresses() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode))
        return std::make_unique<ConsoleKeyPresses>(input);
    return std::make_unique<TypedKeyNames>();
}
