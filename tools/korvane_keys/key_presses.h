// Where bind gets the player's keys from: on a Windows console the press
// itself, as a virtual-key code (so Shift alone works); elsewhere, with
// input redirected, or under Wine in a Unix terminal, a typed key name, as a
// terminal cannot report Shift alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct KeyAnswer {
    enum class Kind : std::uint8_t { Key, Keep, Cancel };
    Kind kind = Kind::Cancel;
    std::int32_t code = 0; // for Key
};

class KeyPresses {
  public:
    virtual ~KeyPresses() = default;
    // How to answer and how to stop, said once before the first key.
    virtual const char *how() const = 0;
    // The start of each question: "Press the key", or "Type the key's name".
    virtual const char *ask() const = 0;
    // The next answer; Cancel at the end of the input.
    virtual KeyAnswer next() = 0;
};

// Typed key names, one a line: an empty line keeps, "esc" cancels.
class TypedKeyNames : public KeyPresses {
  public:
    const char *how() const override;
    const char *ask() const override { return "Type the key's name"; }
    KeyAnswer next() override;
};

// The best source this program's standard input offers.
std::unique_ptr<KeyPresses> playerKeyPresses();
