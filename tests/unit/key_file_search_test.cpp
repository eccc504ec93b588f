// Double-clicked, korvane-keys looks for the key file beside itself and in
// the current folder, and names the near misses Explorer hides.
#include "tools/key_file/key_file_name.h"
#include "tools/korvane_keys/key_file_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs the key file search and its advice against small folders made under the system's temporary
// folder. Each Folder empties its place, is filled by the test with files whose names alone
// matter, and is removed when it goes out of scope. Folders need names of their own, since two
// that share one would delete each other's files.
struct Folder {
    fs::path path;
    explicit Folder(const char *name) : path(fs::temp_directory_path() / name) {
        // Files left by a run that was cut short would otherwise be counted as finds or near
        // misses.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a search starts.
    void add(const char *name) const { std::ofstream(path / name) << "Clutch=16\n"; }
};

TEST(KeyFileSearch, FindsTheKeyFileAndNamesNearMisses) {
    const Folder own("korvane-search-own"), current("korvane-search-current");
    own.add("Korvaneconfig.ini.txt");
    own.add("Korvaneconfig (2).ini");
    own.add("readme.txt");
    fs::create_directory(own.path / "Korvaneconfig.ini.d"); // a folder is no key file
    current.add("KORVANECONFIG.INI");

    const KeyFileSearch both = searchKeyFiles({own.path.string(), current.path.string()});
    ASSERT_EQ(both.found.size(), 1u);
    EXPECT_EQ(fs::path(both.found[0]).filename(), "KORVANECONFIG.INI");
    ASSERT_EQ(both.misnamed.size(), 2u);
    // Directory listings come in no set order, so this relies on a sorted result: the space (0x20)
    // in "Korvaneconfig (2).ini" goes before the dot (0x2E) in "Korvaneconfig.ini.txt".
    EXPECT_EQ(fs::path(both.misnamed[0]).filename(), "Korvaneconfig (2).ini");
    EXPECT_EQ(fs::path(both.misnamed[1]).filename(), "Korvaneconfig.ini.txt");

    // The same folder twice is looked in once.
    const KeyFileSearch twice = searchKeyFiles({own.path.string(), own.path.string() + "/."});
    EXPECT_TRUE(twice.found.empty());
    // Two and not four: the "/." makes the second path a different text for the same folder.
    EXPECT_EQ(twice.misnamed.size(), 2u);
    // A folder that does not exist yields an empty result, not an error.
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
    // Backslashes separate folders here on every platform, which std::filesystem::path does only
    // on Windows.
    EXPECT_EQ(fileNameOf("C:\\Games\\Korvaneconfig.ini.txt"), "Korvaneconfig.ini.txt");
    EXPECT_EQ(fileNameOf("/tmp/keys/Korvaneconfig (2).ini"), "Korvaneconfig (2).ini");
}

// korvane-keys Korvaneconfig.ini, where Explorer saved Korvaneconfig.ini.txt:
// the missing file's message names the near miss beside it.
TEST(KeyFileSearch, NamesTheNearMissBesideAMissingFile) {
    const Folder folder("korvane-search-missing");
    const std::string missing = (folder.path / "Korvaneconfig.ini").string();
    // With no near miss the note is empty, so it can be added to a message as it is.
    EXPECT_EQ(misnamedNeighbourNote(missing), "");
    folder.add("Korvaneconfig.ini.txt");
    EXPECT_EQ(misnamedNeighbourNote(missing),
              ", but Korvaneconfig.ini.txt is there, which the plugin never reads: rename it to "
              "Korvaneconfig.ini (Explorer hides the end of known file names; to see it: View, "
              "Show, File name extensions)");
    // A second near miss changes the wording to "are there". The capital K (0x4B) sorts before the
    // small k (0x6B), so this file is named last.
    folder.add("korvaneconfig (2).ini");
    EXPECT_NE(misnamedNeighbourNote(missing).find(
                  "but Korvaneconfig.ini.txt and korvaneconfig (2).ini are there"),
              std::string::npos)
        << misnamedNeighbourNote(missing);
    // Only a key file's own name has near misses.
    EXPECT_EQ(misnamedNeighbourNote((folder.path / "keys.ini").string()), "");
}

} // namespace
