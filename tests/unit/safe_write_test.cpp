// The safe replace on real files: what it writes, what it keeps (mode, owner,
// links), what it never touches (a link or a file at a name it might use),
// and that a failure leaves the target whole with no temporary behind.
#include "temp_folder.h"
#include "tools/safe_write/safe_write.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" as two bytes, so line endings are compared exactly. A file that can't
// be opened reads as an empty string, not as a failure, and a symlink is read through to what it
// names.
std::string contentOf(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// lstat describes a symlink itself, not the file it names. If it fails, the expectation is
// recorded and the zeroed status goes back, so the caller's own comparison still runs.
struct stat statusOf(const fs::path &file) {
    struct stat status = {};
    EXPECT_EQ(lstat(file.c_str(), &status), 0) << file;
    return status;
}

// The mask 07777 drops the file type but keeps setuid, setgid and sticky beside the permission
// bits, which is how mode 02750 can be told from 0750.
mode_t modeOf(const fs::path &file) { return statusOf(file).st_mode & 07777; }

// Sets the umask for the life of the object.
struct Umask {
    // umask sets the new mask and returns the previous one in a single call, so the initialiser
    // does both. The mask belongs to the whole process: without the destructor's restore, later
    // tests would create files under it.
    mode_t old;
    explicit Umask(mode_t mask) : old(umask(mask)) {}
    ~Umask() { umask(old); }
};

TEST(SafeWrite, ReplacesTheContentAndKeepsTheMode) {
    const Umask mask(077u); // a replacement must not take the umask's mode
    // Under umask 077 a file merely created anew loses its group and other bits: 0640 and 0604
    // would both come out as 0600, and 0755 as 0700. 02750 adds the setgid bit to what must
    // survive.
    for (const mode_t mode : {0600u, 0640u, 0604u, 0755u, 02750u}) {
        TempFolder folder;
        const fs::path file = folder.write("keys.ini", "old\n");
        // chmod isn't filtered by the umask, so the old file really has the listed mode before the
        // replace.
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        const Failure written = replaceFileSafely(file, "new\r\n");
        ASSERT_FALSE(written) << failureMessage(written);
        EXPECT_EQ(contentOf(file), "new\r\n");
        EXPECT_EQ(modeOf(file), mode) << std::oct << mode;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"keys.ini"}) << "a temporary was left";
    }
}

TEST(SafeWrite, ANewFileFollowsTheUmask) {
    for (const mode_t mask : {022u, 027u, 077u, 002u}) {
        // Declared before the folder, so the folder is removed first and the old mask comes back
        // last, at the end of each round.
        const Umask set(mask);
        TempFolder folder;
        const Failure written = replaceFileSafely(folder.path / "new.ini", "x");
        ASSERT_FALSE(written) << failureMessage(written);
        // With no old file to copy a mode from, the usual 0666 less the mask is expected: 022
        // gives 0644, 027 gives 0640, 077 gives 0600 and 002 gives 0664.
        EXPECT_EQ(modeOf(folder.path / "new.ini"), 0666u & ~mask) << std::oct << mask;
    }
}

TEST(SafeWrite, KeepsOwnerAndGroupWhereItMaySetThem) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempFolder folder;
    const fs::path file = folder.write("keys.ini", "old");
    // The test runs as root here, so a new file would belong to user 0. An owner and group other
    // than root's show whether the replacement was given the old file's.
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    const Failure written = replaceFileSafely(file, "new");
    ASSERT_FALSE(written) << failureMessage(written);
    EXPECT_EQ(statusOf(file).st_uid, 65534u);
    EXPECT_EQ(statusOf(file).st_gid, 65534u);
}

TEST(SafeWrite, ASymlinkStaysALinkAndTheFileItNamesIsReplaced) {
    TempFolder folder;
    fs::create_directory(folder.path / "real");
    fs::create_directory(folder.path / "game");
    const fs::path real = folder.write("real/keys.ini", "old");
    // A relative link, resolved from the link's own folder, through a second link.
    fs::create_symlink("../real/keys.ini", folder.path / "game/middle.ini");
    // The chain is game/keys.ini to middle.ini to ../real/keys.ini. Both targets are relative, so
    // resolving them from the working directory instead of game would miss the real file.
    fs::create_symlink("middle.ini", folder.path / "game/keys.ini");
    const Failure written = replaceFileSafely(folder.path / "game/keys.ini", "new");
    ASSERT_FALSE(written) << failureMessage(written);
    EXPECT_EQ(contentOf(real), "new");
    // Renaming the new content onto the link's own name would leave a regular file there and the
    // real one unchanged; these checks tell that apart from a replace at the end of the chain.
    EXPECT_TRUE(fs::is_symlink(folder.path / "game/keys.ini"));
    EXPECT_TRUE(fs::is_symlink(folder.path / "game/middle.ini"));
    EXPECT_EQ(fs::read_symlink(folder.path / "game/keys.ini"), "middle.ini");
    EXPECT_EQ(contentOf(folder.path / "game/keys.ini"), "new");
    // A temporary might be left beside the link or beside the real file, so both folders are
    // searched. A name such as keys.ini.x has the extension .x and would show up.
    for (const char *sub : {"real", "game"})
        for (const fs::directory_entry &entry : fs::directory_iterator(folder.path / sub))
            EXPECT_EQ(entry.path().extension(), ".ini") << "left behind: " << entry.path();
}

TEST(SafeWrite, ALinkToAMissingFileMakesThatFile) {
    TempFolder folder;
    fs::create_directory(folder.path / "real");
    fs::create_symlink(folder.path / "real/keys.ini", folder.path / "keys.ini");
    const Failure written = replaceFileSafely(folder.path / "keys.ini", "new");
    ASSERT_FALSE(written) << failureMessage(written);
    EXPECT_TRUE(fs::is_symlink(folder.path / "keys.ini"));
    EXPECT_EQ(contentOf(folder.path / "real/keys.ini"), "new");
}

TEST(SafeWrite, ALinkLoopIsRefusedWithTheSystemsReason) {
    TempFolder folder;
    fs::create_symlink("b.ini", folder.path / "a.ini");
    fs::create_symlink("a.ini", folder.path / "b.ini");
    const Failure written = replaceFileSafely(folder.path / "a.ini", "new");
    EXPECT_TRUE(written);
    // Just a part of the system's text for a link loop is matched, enough to show that its reason
    // reaches the message.
    EXPECT_NE(failureMessage(written).find("symbolic links"), std::string::npos)
        << failureMessage(written);
}

// Links and files at the names an attacker or a player could have put beside
// the target: none is written through, moved or removed.
TEST(SafeWrite, NeverWritesThroughANameBesideTheTarget) {
    TempFolder folder;
    const fs::path file = folder.write("keys.ini", "old");
    const fs::path victim = folder.write("victim", "someone else's");
    fs::create_symlink(victim, folder.path / "keys.ini.new");
    fs::create_symlink(victim, folder.path / "keys.ini.tmp");
    // A hard link is the victim's file under another name, so writing into keys.ini.bak in place
    // would change the victim just as writing through the two symlinks would. One content check on
    // the victim covers all three.
    fs::create_hard_link(victim, folder.path / "keys.ini.bak");
    folder.write("keys.ini.old", "the player's own");
    const Failure written = replaceFileSafely(file, "new");
    ASSERT_FALSE(written) << failureMessage(written);
    EXPECT_EQ(contentOf(file), "new");
    EXPECT_EQ(contentOf(victim), "someone else's");
    EXPECT_EQ(contentOf(folder.path / "keys.ini.old"), "the player's own");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"keys.ini", "keys.ini.bak", "keys.ini.new",
                                                        "keys.ini.old", "keys.ini.tmp", "victim"}));
}

TEST(SafeWrite, TemporaryNamesAreFreshAndBesideTheFile) {
    // The folder need not exist: the test looks at the names alone and makes no file.
    const fs::path file = "/some/folder/keys.ini";
    const fs::path first = temporaryNameBeside(file);
    const fs::path second = temporaryNameBeside(file);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), file.parent_path());
    // rfind from position 0 can match at the very start or not at all, so this asks whether the
    // name begins with "keys.ini.".
    EXPECT_EQ(first.filename().string().rfind("keys.ini.", 0), 0u) << first;
}

// A copy made exclusively (the held or linked file's backup) takes no name
// that anything holds, a dangling link included.
TEST(SafeWrite, ACopyIsNeverMadeThroughAnExistingName) {
    TempFolder folder;
    const fs::path from = folder.write("keys.ini", "old keys");
    const fs::path victim = folder.write("victim", "someone else's");
    struct Case {
        const char *what;
        // A plain function pointer is enough because the lambdas below capture nothing; each gets
        // the paths it needs as arguments.
        void (*place)(const fs::path &at, const fs::path &victim);
    };
    const Case cases[] = {
        {"a symlink", [](const fs::path &at, const fs::path &v) { fs::create_symlink(v, at); }},
        {"a dangling symlink",
         [](const fs::path &at, const fs::path &v) { fs::create_symlink(v.string() + "-no", at); }},
        {"a hard link", [](const fs::path &at, const fs::path &v) { fs::create_hard_link(v, at); }},
        {"a file", [](const fs::path &at, const fs::path &) { std::ofstream(at) << "own"; }},
    };
    for (const Case &c : cases) {
        const fs::path at = folder.path / "keys.ini.bak";
        c.place(at, victim);
        // Content is compared before and after for the hard link and the plain file. For symlinks
        // it is left empty and the later comparison skipped, since reading would go through the
        // link.
        const std::string before = fs::is_symlink(at) ? "" : contentOf(at);
        const Failure copied = copyToNewFile(from, at);
        EXPECT_TRUE(copied) << c.what;
        EXPECT_EQ(copied.problem, Problem::NameTaken) << c.what;
        EXPECT_EQ(contentOf(victim), "someone else's") << c.what;
        // Opening a dangling link to create a file would make the file it names, so that file's
        // absence shows the link wasn't followed.
        EXPECT_FALSE(fs::exists(victim.string() + "-no")) << c.what;
        if (!fs::is_symlink(at)) {
            EXPECT_EQ(contentOf(at), before) << c.what;
        }
        // This removes the name itself, not what a link points to, so the victim is still there
        // for the next case and the name is free again.
        fs::remove(at);
    }
    // The same name now holds nothing and the copy succeeds, so the refusals above came from the
    // name being taken.
    const Failure copied = copyToNewFile(from, folder.path / "keys.ini.bak");
    ASSERT_FALSE(copied) << failureMessage(copied);
    EXPECT_EQ(contentOf(folder.path / "keys.ini.bak"), "old keys");
}

TEST(SafeWrite, InPlaceEveryNameSeesTheChange) {
    TempFolder folder;
    const fs::path file = folder.write("keys.ini", "a much longer old content\n");
    fs::create_hard_link(file, folder.path / "other-name.ini");
    // The new content is 6 bytes against the old 26, so a write that failed to cut the file short
    // would leave 20 old bytes at the end.
    const fs::path from = folder.write("new", "short\n");
    // Asked once, after the open and before any byte changes.
    const StillAsRead changed = [&] {
        // Reading the file from inside the callback shows that nothing has been truncated or
        // written when the question is asked.
        EXPECT_EQ(contentOf(file), "a much longer old content\n");
        return failureOf(Problem::KeyFileBeingWritten);
    };
    const Failure refused = overwriteInPlace(file, from, changed);
    EXPECT_TRUE(refused);
    EXPECT_EQ(refused.problem, Problem::KeyFileBeingWritten);
    EXPECT_EQ(contentOf(file), "a much longer old content\n");
    int asked = 0;
    const StillAsRead unchanged = [&] {
        ++asked;
        // An empty Failure means no failure, which lets the overwrite go ahead.
        return Failure{};
    };
    const Failure written = overwriteInPlace(file, from, unchanged);
    ASSERT_FALSE(written) << failureMessage(written);
    EXPECT_EQ(asked, 1);
    // Read through the other name on purpose: a replace by rename would leave this name on the old
    // file with the old content, and the link count below would drop to 1.
    EXPECT_EQ(contentOf(folder.path / "other-name.ini"), "short\n");
    EXPECT_EQ(fs::hard_link_count(file), 2u);
}

// A file made at the name while the new one was written is never replaced.
TEST(SafeWrite, ANewFileNeverReplacesOneMadeMeanwhile) {
    TempFolder folder;
    const fs::path file = folder.path / "keys.ini";
    StagedFile staged;
    // Used twice with the same StagedFile, which is why the refused one is discarded before the
    // second staging.
    const auto stage = [&] {
        return stageReplacement(
            file, [](const EmitBytes &emit) { return emit("new"); }, staged);
    };
    Failure staging = stage();
    ASSERT_FALSE(staging) << failureMessage(staging);
    // The other file appears after staging and before the commit, so a check made during staging
    // couldn't have noticed it.
    folder.write("keys.ini", "made meanwhile");
    const Failure refused = commitNewFile(staged);
    EXPECT_TRUE(refused);
    EXPECT_EQ(refused.problem, Problem::NameTaken);
    EXPECT_EQ(contentOf(file), "made meanwhile");
    discardReplacement(staged);
    fs::remove(file);
    staging = stage();
    ASSERT_FALSE(staging) << failureMessage(staging);
    const Failure made = commitNewFile(staged);
    ASSERT_FALSE(made) << failureMessage(made);
    EXPECT_EQ(contentOf(file), "new");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"keys.ini"});
}

// Gives up when told to, or when the disk refuses, and leaves the target as
// it was with no temporary behind.
TEST(SafeWrite, AFailureLeavesTheTargetWhole) {
    TempFolder folder;
    const fs::path file = folder.write("keys.ini", "old");
    // Hands over some content first and then reports failure, so the give-up comes with output
    // already begun.
    const ProduceContent givesUp = [](const EmitBytes &emit) { return emit("half") && false; };
    const Failure givenUp = replaceFileSafely(file, givesUp);
    EXPECT_TRUE(givenUp);
    EXPECT_EQ(givenUp.problem, Problem::ContentNotMade) << "a give-up is the producer's to explain";
    EXPECT_EQ(contentOf(file), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"keys.ini"});

    // A file size limit: the first write comes back short, the next fails.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. Of the 5000 bytes emitted, 1000 fit. Lowering the soft limit alone lets the old one
    // be restored without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Starts as true so that the check below also fails if the second emit is never reached.
    bool laterEmit = true;
    const ProduceContent big = [&](const EmitBytes &emit) {
        const bool first = emit(std::string(5000, 'k'));
        laterEmit = emit("more");
        return first;
    };
    const Failure tooBig = replaceFileSafely(file, big);
    // Restored before the checks, because the limit holds for the whole process and would also
    // stop later tests' writes.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(tooBig);
    EXPECT_FALSE(laterEmit) << "emit went on after a failed write";
    EXPECT_EQ(failureMessage(tooBig), "File too large");
    EXPECT_EQ(contentOf(file), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"keys.ini"});
}

TEST(SafeWrite, AFailedRenameRemovesTheTemporary) {
    TempFolder folder;
    // A regular file can't be renamed over a directory, and the system's own reason for that is
    // the message expected below.
    fs::create_directory(folder.path / "keys.ini");
    folder.write("keys.ini/inside", "x");
    const Failure written = replaceFileSafely(folder.path / "keys.ini", "new");
    EXPECT_TRUE(written);
    EXPECT_EQ(failureMessage(written), "Is a directory");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"keys.ini"});
}

TEST(SafeWrite, StreamsContentInPieces) {
    TempFolder folder;
    const fs::path file = folder.write("keys.ini", "old");
    std::string expected;
    const ProduceContent pieces = [&](const EmitBytes &emit) {
        for (int i = 0; i < 3000; ++i) {
            const std::string line = "Clutch=" + std::to_string(i) + "\r\n";
            // Collected as the pieces are emitted, about 38 KB in all. The comparison relies on
            // the producer running once; a second run would double the expected text.
            expected += line;
            if (!emit(line)) return false;
        }
        return true;
    };
    const Failure written = replaceFileSafely(file, pieces);
    ASSERT_FALSE(written) << failureMessage(written);
    EXPECT_EQ(contentOf(file), expected);
}

} // namespace
