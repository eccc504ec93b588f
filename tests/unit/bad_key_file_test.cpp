// Key files that no one means to write: binary garbage, NULs, UTF-16, a
// folder, a file the process may not read, and files far too big. Each is
// read from a real file, as the plugin reads it; none may crash, and the
// bindings must be what the line rules give. (Memory is measured by the
// benchmarks, not here.)
#include "bindings_text.h"
#include "config/key_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

KeyBindings readFile(const fs::path &file) {
    KeyBindings bindings = unchanged();
    EXPECT_TRUE(readKeyFile(file.c_str(), bindings)) << file;
    return bindings;
}

// Reproducible bytes of every value but `excluded`.
std::string garbage(std::size_t size, std::uint32_t seed, char excluded) {
    std::string bytes(size, '\0');
    for (char &byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
        if (byte == excluded) byte = '?';
    }
    return bytes;
}

// "Clutch=16\r\n" as UTF-16: every other byte is NUL, so no name is ever
// one run of bytes.
std::string utf16(const std::string &ascii, bool bigEndian) {
    std::string out;
    for (const char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

TEST(BadKeyFile, ContentThatIsNoKeyFile) {
    const std::string clutchLine = "\nClutch=16\n";
    const std::string noise =
        garbage(std::size_t{64} * 1024, 7, '\x1a'); // no 0x1A, so nothing ends early
    KeyBindings clutchOnly = unchanged();
    clutchOnly.Clutch = 16;

    const struct {
        const char *name;
        std::string content;
        KeyBindings expected;
    } cases[] = {
        {"binary garbage: binds nothing", noise, unchanged()},
        {"a key line amid garbage binds", noise + clutchLine + noise, clutchOnly},
        {"garbage with 0x1A: nothing after it counts",
         "Clutch=16\n" + garbage(4096, 9, '\n') + "\x1a\nFirstGear=49\n", clutchOnly},
        {"a megabyte of NUL bytes", std::string(1 << 20, '\0'), unchanged()},
        {"NUL bytes, then a key line", std::string(4096, '\0') + clutchLine, clutchOnly},
        {"UTF-16LE with a byte-order mark",
         "\xFF\xFE" + utf16("Clutch=16\r\nFirstGear=49\r\n", false), unchanged()},
        {"UTF-16LE without one", utf16("Clutch=16\r\nFirstGear=49\r\n", false), unchanged()},
        {"UTF-16BE with a byte-order mark",
         "\xFE\xFF" + utf16("Clutch=16\r\nFirstGear=49\r\n", true), unchanged()},
        {"UTF-8 with a byte-order mark binds",
         "\xEF\xBB\xBF"
         "Clutch=16\r\n",
         clutchOnly},
    };
    TempFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(readFile(folder.write("Korvaneconfig.ini", c.content))), text(c.expected));
    }
}

TEST(BadKeyFile, AFolderNamedLikeTheKeyFileBindsNothing) {
    TempFolder folder;
    const fs::path directory = folder.path / "Korvaneconfig.ini";
    fs::create_directory(directory);
    folder.write("Korvaneconfig.ini/Clutch=16", "Clutch=16\n");
    // Some systems open a folder for reading and fail the first read, others
    // fail the open; either way nothing is read and nothing is thrown.
    KeyBindings bindings = unchanged();
    EXPECT_NO_THROW(readKeyFile(directory.c_str(), bindings));
    EXPECT_EQ(text(bindings), text(unchanged()));
}

// What a reader in a child process saw, passed back through a pipe.
struct ChildRead {
    bool droppedPrivileges = false;
    bool opened = true;
    KeyBindings bindings;
};

TEST(BadKeyFile, AFileWithoutReadPermissionIsNotOpened) {
    TempFolder folder;
    const fs::path file = folder.write("Korvaneconfig.ini", "Clutch=16\n");
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0); // the folder stays searchable

    // Root reads any file whatever its mode, so the reader runs in a child
    // that, when root, becomes the unprivileged user "nobody" (65534) first.
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ChildRead result;
        result.droppedPrivileges = geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
        result.bindings = unchanged();
        if (result.droppedPrivileges) result.opened = readKeyFile(file.c_str(), result.bindings);
        const bool written =
            write(channel[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    ChildRead result;
    const ssize_t got = read(channel[0], &result, sizeof result);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof result));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(result.droppedPrivileges) << "could not become user 65534 to lose read access";
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(text(result.bindings), text(unchanged()));
}

// Writes `size` bytes of `fill` between `head` and `tail`, a megabyte at a time.
void writeLongLine(const fs::path &file, const std::string &head, char fill, std::size_t size,
                   const std::string &tail) {
    std::ofstream out(file, std::ios::binary);
    out << head;
    const std::string block(1 << 20, fill);
    for (std::size_t left = size - head.size() - tail.size(); left > 0;) {
        const std::size_t part = std::min(left, block.size());
        out.write(block.data(), static_cast<std::streamsize>(part));
        left -= part;
    }
    out << tail;
    ASSERT_TRUE(out.good()) << "could not write " << file;
}

TEST(BadKeyFile, OneLineOfAGibibyte) {
    // "FirstGear=" then zeros then "49 Clutch": the only name that counts sits
    // at the very end, and the number is 49 after a gigabyte of leading zeros.
    TempFolder folder;
    const fs::path file = folder.path / "Korvaneconfig.ini";
    writeLongLine(file, "FirstGear=", '0', std::size_t{1} << 30, "49 Clutch");
    ASSERT_EQ(fs::file_size(file), std::uintmax_t{1} << 30);

    KeyBindings expected = unchanged();
    expected.Clutch = 49;
    EXPECT_EQ(text(readFile(file)), text(expected));
}

TEST(BadKeyFile, TwentyMillionShortLines) {
    constexpr std::size_t lines = 20'000'000;
    TempFolder folder;
    const fs::path file = folder.path / "Korvaneconfig.ini";
    {
        // Line i sets ThirdGear to i % 1000; the last line sets Clutch instead.
        std::ofstream out(file, std::ios::binary);
        std::string block;
        for (std::size_t i = 0; i + 1 < lines; ++i) {
            block += "ThirdGear=" + std::to_string(i % 1000) + "\n";
            if (block.size() > (1 << 20)) {
                out << block;
                block.clear();
            }
        }
        out << block << "Clutch=16";
        ASSERT_TRUE(out.good()) << "could not write " << file;
    }
    KeyBindings expected = unchanged();
    expected.ThirdGear = (lines - 2) % 1000;
    expected.Clutch = 16;
    EXPECT_EQ(text(readFile(file)), text(expected));
}

} // namespace
