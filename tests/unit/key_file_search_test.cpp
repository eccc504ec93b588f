// Double-clicked, korvane-keys looks for the key file beside itself and in
// the current folder, and names the near misses Explorer hides.
#include "tools/failure/failure.h"
#include "tools/key_file/key_file_name.h"
#include "tools/korvane_keys/key_file_search.h"

#include <cerrno>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Owns a directory under the system's temporary folder for the length of one test. Each test here
// gives its own names, since the constructor deletes whatever the named folder already holds and
// the destructor deletes it again.
struct Folder {
    fs::path path;
    explicit Folder(const char *name) : path(fs::temp_directory_path() / name) {
        // Leftovers of a run that was cut short would change the exact counts and the empty lists
        // the tests expect.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before a search looks at the folder.
    void add(const char *name) const { std::ofstream(path / name) << "Clutch=16\n"; }
};

// What a missing key file's message says after the system's reason.
std::string besideNote(const std::string &missing) {
    const std::string reason = systemReason(ENOENT);
    // The reason is cut off by its length, so both calls must be given the same error number. An
    // empty result means that the message was the reason alone.
    return failureMessage(missingKeyFile(missing, ENOENT)).substr(reason.size());
}

TEST(KeyFileSearch, FindsTheKeyFileAndNamesNearMisses) {
    const Folder own("korvane-search-own"), current("korvane-search-current");
    own.add("Korvaneconfig.ini.txt");
    own.add("Korvaneconfig (2).ini");
    own.add("readme.txt");
    fs::create_directory(own.path / "Korvaneconfig.ini.d"); // a folder is no key file
    // Capitals still make it the key file, and the search reports the name as the disk spells it.
    current.add("KORVANECONFIG.INI");

    const KeyFileSearch both = searchKeyFiles({own.path.string(), current.path.string()});
    ASSERT_EQ(both.found.size(), 1u);
    EXPECT_EQ(fs::path(both.found[0]).filename(), "KORVANECONFIG.INI");
    // Neither readme.txt nor the folder is counted. The two names come back sorted, not in the
    // order they were added: they first differ at the space (0x20) and the dot (0x2E), so the
    // "(2)" file leads.
    ASSERT_EQ(both.misnamed.size(), 2u);
    EXPECT_EQ(fs::path(both.misnamed[0]).filename(), "Korvaneconfig (2).ini");
    EXPECT_EQ(fs::path(both.misnamed[1]).filename(), "Korvaneconfig.ini.txt");

    // The same folder twice is looked in once.
    const KeyFileSearch twice = searchKeyFiles({own.path.string(), own.path.string() + "/."});
    EXPECT_TRUE(twice.found.empty());
    // The added "/." makes the two paths differ as text, though they lead to one folder. Looking
    // in both would give four names here.
    EXPECT_EQ(twice.misnamed.size(), 2u);
    // A folder that does not exist gives an empty result, not an exception.
    EXPECT_TRUE(searchKeyFiles({(own.path / "none").string()}).misnamed.empty());
}

TEST(KeyFileSearch, AdvisesOnAMisnamedFile) {
    EXPECT_TRUE(isKeyFileName("Korvaneconfig.ini"));
    EXPECT_TRUE(isKeyFileName("korvaneconfig.INI"));
    EXPECT_FALSE(isKeyFileName("Korvaneconfig.ini.txt"));
    const std::string advice = misnamedAdvice("Korvaneconfig.ini.txt");
    EXPECT_NE(advice.find("Rename it to Korvaneconfig.ini"), std::string::npos);
    EXPECT_NE(advice.find("File name extensions"), std::string::npos);
    EXPECT_NE(advice.find(std::string("from ") + keyFileFolder), std::string::npos);
    // A backslash parts folders here on every platform, whereas std::filesystem on Linux takes it
    // for an ordinary character of the name.
    EXPECT_EQ(fileNameOf("C:\\Games\\Korvaneconfig.ini.txt"), "Korvaneconfig.ini.txt");
    EXPECT_EQ(fileNameOf("/tmp/keys/Korvaneconfig (2).ini"), "Korvaneconfig (2).ini");
}

// korvane-keys Korvaneconfig.ini, where Explorer saved Korvaneconfig.ini.txt:
// the missing file's message names the near miss beside it.
TEST(KeyFileSearch, NamesTheNearMissBesideAMissingFile) {
    const Folder folder("korvane-search-missing");
    const std::string missing = (folder.path / "Korvaneconfig.ini").string();
    EXPECT_EQ(besideNote(missing), "");
    folder.add("Korvaneconfig.ini.txt");
    EXPECT_EQ(besideNote(missing),
              ", but Korvaneconfig.ini.txt is there, which the plugin never reads: rename it to "
              "Korvaneconfig.ini (Explorer hides the end of known file names; to see it: View, "
              "Show, File name extensions)");
    // The small k (0x6B) sorts after the capital K (0x4B), so this name comes second in the note
    // although its space would otherwise put it first.
    folder.add("korvaneconfig (2).ini");
    EXPECT_NE(
        besideNote(missing).find("but Korvaneconfig.ini.txt and korvaneconfig (2).ini are there"),
        std::string::npos)
        << besideNote(missing);
    // Only a key file's own name has near misses.
    EXPECT_EQ(besideNote((folder.path / "keys.ini").string()), "");
}

// korvane-keys' own files are never a misnamed key file; a copy it kept is
// offered as such where the key file is gone.
TEST(KeyFileSearch, TheToolsOwnFilesAreNoKeyFiles) {
    const struct {
        const char *name;
        OwnFile own;
    } names[] = {
        {"Korvaneconfig.ini.lock", OwnFile::Lock},
        {"KORVANECONFIG.INI.LOCK", OwnFile::Lock},
        {"Korvaneconfig.ini.k3x9q0m2ab.tmp", OwnFile::Temporary},
        {"Korvaneconfig.ini.bak", OwnFile::KeptCopy},
        {"Korvaneconfig.ini.bak.12", OwnFile::KeptCopy},
        {"Korvaneconfig.ini.bak.x", OwnFile::None},
        {"Korvaneconfig.ini.txt", OwnFile::None},
        {"Korvaneconfig.ini.a.b.tmp", OwnFile::None},
        {"Korvaneconfig.lock", OwnFile::None},
    };
    for (const auto &n : names) {
        EXPECT_EQ(ownFileOf(n.name), n.own) << n.name;
        // This holds only because each row is either a tool's own file or a near miss. A name like
        // readme.txt, which is neither, does not fit the table.
        EXPECT_EQ(isMisnamedKeyFile(n.name), n.own == OwnFile::None) << n.name;
    }

    const Folder folder("korvane-search-own-files");
    folder.add("Korvaneconfig.ini.lock");
    folder.add("Korvaneconfig.ini.k3x9q0m2ab.tmp");
    const std::string missing = (folder.path / "Korvaneconfig.ini").string();
    const KeyFileSearch none = searchKeyFiles({folder.path.string()});
    EXPECT_TRUE(none.found.empty() && none.misnamed.empty() && none.kept.empty());
    EXPECT_EQ(besideNote(missing), "");

    folder.add("Korvaneconfig.ini.bak");
    folder.add("Korvaneconfig.ini.bak.1");
    // Two files written moments apart can carry the same time. Making .bak an hour older settles
    // the order, and as .bak would come first by name, it also shows that time decides.
    fs::last_write_time(folder.path / "Korvaneconfig.ini.bak",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    const KeyFileSearch kept = searchKeyFiles({folder.path.string()});
    ASSERT_EQ(kept.kept.size(), 2u);
    EXPECT_EQ(fs::path(kept.kept[0]).filename(), "Korvaneconfig.ini.bak.1"); // the newest
    EXPECT_TRUE(kept.misnamed.empty());
    const std::string note = besideNote(missing);
    // Searching backwards from position 0 can match only at the start, so this tests how the note
    // begins. The time that follows differs from run to run and is left out.
    EXPECT_EQ(note.rfind(", but Korvaneconfig.ini.bak.1 is there, a copy of it that korvane-keys "
                         "kept (last written ",
                         0),
              0u)
        << note;
    EXPECT_NE(note.find("to put it back, rename the copy to Korvaneconfig.ini"), std::string::npos);
    EXPECT_NE(keptCopyAdvice(kept.kept[0]).find("To put it back, rename the copy to"),
              std::string::npos);
}

} // namespace
