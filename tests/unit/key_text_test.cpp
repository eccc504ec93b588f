// Keys as players write them: names in any case, the Windows constant names,
// a lone digit as its top-row key, hex codes; never a bare decimal number.
#include "tools/key_file/virtual_keys.h"

#include <gtest/gtest.h>

namespace {

// A lone digit is read as a character, so "1" gives 0x31, while "0x01" gives 1. The hex rows pin
// both ends of the accepted range, 0x01 and 0xFE, and F24 is the last function key.
TEST(KeyText, ReadsKeysAsPlayersWriteThem) {
    const struct {
        const char *text;
        std::int32_t code;
    } cases[] = {
        {"Shift", 0x10},      {"shift", 0x10},       {"SHIFT", 0x10},   {"VK_SHIFT", 0x10},
        {"LShift", 0xA0},     {"Left Shift", 0xA0},  {"RShift", 0xA1},  {"Ctrl", 0x11},
        {"control", 0x11},    {"LCtrl", 0xA2},       {"Alt", 0x12},     {"VK_MENU", 0x12},
        {"a", 0x41},          {"Q", 0x51},           {"z", 0x5A},       {"0", 0x30},
        {"1", 0x31},          {"9", 0x39},           {"F1", 0x70},      {"f4", 0x73},
        {"F12", 0x7B},        {"F24", 0x87},         {"Numpad0", 0x60}, {"NUMPAD3", 0x63},
        {"VK_NUMPAD9", 0x69}, {"Num 2", 0x62},       {"Up", 0x26},      {"down", 0x28},
        {"Left", 0x25},       {"Right arrow", 0x27}, {"Space", 0x20},   {"Enter", 0x0D},
        {"VK_RETURN", 0x0D},  {"Esc", 0x1B},         {"Tab", 0x09},     {"Caps Lock", 0x14},
        {"Page-Up", 0x21},    {"0x10", 0x10},        {"0X1b", 0x1B},    {"0xfe", 0xFE},
        {"0x01", 0x01},
    };
    for (const auto &c : cases) {
        // No row expects -1, so a call that returned Key without storing a code would fail the
        // second check.
        std::int32_t code = -1;
        EXPECT_EQ(keyCodeFromText(c.text, code), KeyText::Key) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

// Two or more digits make a bare number, leading zeros included, as in "007". A 0x prefix settles
// on hex, so "0x0", "0xFF" and "0x1G" are BadHex and not Unknown.
TEST(KeyText, RefusesWhatNamesNoKey) {
    const struct {
        const char *text;
        KeyText why;
    } cases[] = {
        {"16", KeyText::BareNumber},    {"49", KeyText::BareNumber},  {"007", KeyText::BareNumber},
        {"0x", KeyText::BadHex},        {"0x0", KeyText::BadHex},     {"0xFF", KeyText::BadHex},
        {"0x1G", KeyText::BadHex},      {"0x10000", KeyText::BadHex}, {"", KeyText::Unknown},
        {"Shfit", KeyText::Unknown},    {"F0", KeyText::Unknown},     {"F25", KeyText::Unknown},
        {"Numpad10", KeyText::Unknown}, {"-5", KeyText::Unknown},     {"VK_", KeyText::Unknown},
    };
    for (const auto &c : cases) {
        std::int32_t code = -1;
        EXPECT_EQ(keyCodeFromText(c.text, code), c.why) << c.text;
        // A refusal must leave the caller's variable as it was, here still -1.
        EXPECT_EQ(code, -1) << c.text;
    }
}

// Every code the name table names by its Windows constant reads back to itself.
TEST(KeyText, NamesAndCodesAgree) {
    for (std::int32_t code : {0x10, 0x11, 0x12, 0x20, 0x25, 0x26, 0x27, 0x28, 0x70, 0x87, 0xA0}) {
        // The start value 0 is not among the codes tried, so it cannot pass for an answer. 0x70,
        // for one, goes out as "F1" and must come back as 0x70.
        std::int32_t back = 0;
        ASSERT_EQ(keyCodeFromText(virtualKeyName(code), back), KeyText::Key) << code;
        EXPECT_EQ(back, code) << virtualKeyName(code);
    }
}

} // namespace
