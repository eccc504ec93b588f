// The commands the doctor prints are held to what they promise, on generated
// key files with the mistakes players make (key names as values, digits as
// codes, hex codes, two gears on one code, W and the Right arrow, a line that
// tries after the one in force): the printed set command, run as printed,
// exits 0, and the report after it has none of the warnings it mends and no
// warning that was not there before.
#include "temp_folder.h"
#include "tools/doctor/key_file_doctor.h"
#include "tools/korvane_keys/set_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One warning about one key: what the property compares.
using Warning = std::pair<Mistake, std::size_t>;

std::set<Warning> warningsOf(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    DoctorOptions options;
    options.path = file.string();
    Findings findings;
    const Failure outcome = findKeyFileMistakes(in, options, findings);
    EXPECT_FALSE(outcome) << failureMessage(outcome);
    std::set<Warning> warnings;
    for (const Finding &finding : findings) {
        bool any = false;
        for (std::size_t key = 0; key < keyNameCount; ++key) {
            if (!finding.keys[key].concerned) continue;
            warnings.insert({finding.mistake, key});
            if (finding.mistake == bindingMistake(BindingProblem::Kind::SharedCode))
                warnings.insert({finding.mistake, finding.keys[key].other});
            any = true;
        }
        if (!any) warnings.insert({finding.mistake, keyNameCount});
    }
    return warnings;
}

std::string reportOf(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    KeyFileVerdict verdict;
    DoctorOptions options;
    options.path = file.string();
    const Failure outcome = explainKeyFile(in, out, "", verdict, options);
    EXPECT_FALSE(outcome) << failureMessage(outcome);
    return out.str();
}

// The report's lines that begin with `start`.
std::vector<std::string> linesBeginning(const std::string &report, const std::string &start) {
    std::vector<std::string> found;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, start.size(), start) == 0) found.push_back(line);
    return found;
}

// The words of a command as a shell splits it; the test's paths need no quotes.
std::vector<std::string> words(const std::string &command) {
    std::vector<std::string> split;
    std::istringstream in(command);
    for (std::string word; in >> word;) split.push_back(word);
    return split;
}

// A key line a player might write for `key`, and a few of them wrong.
std::string keyLine(std::mt19937 &random, const char *name, int gear) {
    const std::string key = name;
    switch (std::uniform_int_distribution<int>(0, 12)(random)) {
    case 0: return key + "=" + std::to_string(48 + gear) + "\n";             // right
    case 1: return key + "=" + std::to_string(gear) + "\n";                  // the digit as a code
    case 2: return key + "=" + std::to_string(1 + gear % 6) + " ; old\n";    // a digit, a note
    case 3: return key + " = Shift\n";                                       // a key's name
    case 4: return key + "=q\n";                                             // a letter's name
    case 5: return key + "=W\n";                                             // the accelerate key
    case 6: return key + "=Right\n";                                         // the switch
    case 7: return key + "=0x3" + std::to_string(gear) + "\n";               // hex
    case 8: return key + "=87\n";                                            // W as a code
    case 9: return key + "=39\n";                                            // the Right arrow
    case 10: return key + "=3\n";                                            // one code for many
    default: return key + "=" + std::to_string(gear) + "\n" + key + "=F1\n"; // tried after
    }
}

std::string generatedKeyFile(std::mt19937 &random) {
    std::string file = std::uniform_int_distribution<int>(0, 1)(random) == 0 ? "[Keys]\n" : "";
    int gear = 0;
    for (const KeyDefinition &key : keyNames) {
        if (!usedByGearbox(key)) continue;
        ++gear;
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0) continue; // no line
        file += keyLine(random, key.name, gear);
    }
    return file;
}

TEST(MendPlanProperty, ThePrintedSetCommandMendsAndMakesNoNewWarning) {
    TempFolder folder;
    std::mt19937 random(24);
    std::size_t setsRun = 0, bindsOffered = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string content = generatedKeyFile(random);
        const std::filesystem::path file = folder.write("Korvaneconfig.ini", content);
        const std::set<Warning> before = warningsOf(file);
        const std::string report = reportOf(file);
        const std::vector<std::string> sets = linesBeginning(report, "korvane-keys set ");
        const std::vector<std::string> binds = linesBeginning(report, "korvane-keys bind ");
        ASSERT_LE(sets.size(), 1u) << report;
        ASSERT_LE(binds.size(), 1u) << report;
        bindsOffered += binds.size();
        if (before.empty()) {
            EXPECT_TRUE(sets.empty() && binds.empty()) << report;
        }
        if (sets.empty()) continue;
        ++setsRun;
        const std::vector<std::string> command = words(sets.front());
        ASSERT_GE(command.size(), 4u);
        std::ostringstream said;
        std::streambuf *const shown = std::cout.rdbuf(said.rdbuf());
        const int status = runSetCommand({command.begin() + 2, command.end()}, "korvane-keys");
        std::cout.rdbuf(shown);
        ASSERT_EQ(status, 0) << sets.front() << "\n" << content;
        const std::set<Warning> after = warningsOf(file);
        for (const Warning &warning : after)
            EXPECT_TRUE(before.count(warning) == 1)
                << "a new warning " << static_cast<int>(warning.first) << " of key "
                << warning.second << " after " << sets.front() << "\n"
                << content;
        // Every key the command sets is mended: no warning about it is left.
        for (std::size_t i = 3; i < command.size(); ++i) {
            const std::string name = command[i].substr(0, command[i].find('='));
            for (const Warning &warning : after)
                EXPECT_FALSE(warning.second < keyNameCount && name == keyNames[warning.second].name)
                    << name << " still warned of (" << static_cast<int>(warning.first) << ") after "
                    << sets.front() << "\n"
                    << content;
        }
        // What the set leaves, if anything, is bind's.
        EXPECT_EQ(!after.empty(), !binds.empty()) << report;
    }
    // The generator reaches both commands often.
    EXPECT_GT(setsRun, 100u);
    EXPECT_GT(bindsOffered, 100u);
}

} // namespace
