// korvane-doc-figures: holds the figures that the player docs repeat from the
// gearbox's table (speed caps, stall floors, the wait after a selection)
// against that table, and with --update writes the table's figures into them.
//
// Each row of docFigurePhrases is a phrase of one file with {placeholders}
// where the figures stand: {cap1} to {cap4}, {floor2} to {floor4} in m/s,
// {wait} in ms; a suffix _kmh or _mph gives a speed in km/h or mph, rounded
// to a whole number. Between the words of a phrase any run of spaces, line
// breaks and ';' (the sample key file's note prefix) matches, so rewrapped
// text still counts. Every phrase must be found, and each time with the
// table's figures.
//
// usage: korvane-doc-figures [--update] SOURCE_DIR
// Exit status: 0 the docs agree (or were updated), 1 a stale figure or a
// phrase not found, 2 a bad command line.
#include "transmission/gearbox.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct DocFigurePhrase {
    const char *file; // relative to the source folder
    const char *phrase;
};

constexpr DocFigurePhrase docFigurePhrases[] = {
    {"README.md",
     "first {cap1} m/s, second {cap2} m/s, third {cap3} m/s, fourth uncapped ({cap4} m/s)"},
    {"README.md", "floor: second {floor2} m/s, third {floor3} m/s, fourth {floor4} m/s"},
    {"README.md", "stays in first gear, capped at {cap1} m/s"},
    {"README.md", "\"Gear: 1\", cap {cap1} m/s, waits {wait} ms"},
    {"README.md", "\"Gear: 2\", cap {cap2} m/s"},
    {"README.md", "a gear selection waits {wait} ms"},
    {"README.md", "second's stall floor is {floor2} m/s"},
    {"README.md", "`setEntityMaxSpeed 7 {cap1}` answers nothing"},
    {"README.md", "`scriptWait {wait}`, where the frame ends"},
    {"README.md", "such as the {cap4} m/s of fourth gear"},
    {"README.md", "The caps, floors and the {wait} ms wait"},
    {"dist/README.txt", "(first {cap1} m/s, second {cap2}, third {cap3}, fourth open)"},
    {"dist/README.txt",
     "at or below {floor2} m/s in second, {floor3} in third, {floor4} in fourth"},
    {"dist/Korvaneconfig.ini",
     "tops out at {cap1} m/s, second at {cap2}, third at {cap3}, fourth is open"},
    {"dist/Korvaneconfig.ini", "the 2 key: stalls if you accelerate at {floor2} m/s or less"},
    {"dist/Korvaneconfig.ini", "the 3 key: stalls if you accelerate at {floor3} m/s or less"},
    {"dist/Korvaneconfig.ini", "the 4 key: stalls if you accelerate at {floor4} m/s or less"},
    {"CHANGELOG.md", "Speed caps by gear ({cap1}, {cap2} and {cap3} m/s, fourth uncapped)"},
};

constexpr char usage[] = "usage: korvane-doc-figures [--update] SOURCE_DIR\n";

std::string wholeOrDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The table's figure for a placeholder name, or nothing for an unknown name.
std::optional<std::string> figure(const std::string &name) {
    std::string base = name;
    double perMetrePerSecond = 1.0;
    for (const auto &[suffix, factor] :
         {std::pair<const char *, double>{"_kmh", 3.6},
          std::pair<const char *, double>{"_mph", 3600.0 / 1609.344}}) {
        const std::size_t length = std::strlen(suffix);
        if (base.size() > length && base.compare(base.size() - length, length, suffix) == 0) {
            base.erase(base.size() - length);
            perMetrePerSecond = factor;
        }
    }
    const auto speed = [&](double metresPerSecond) {
        return perMetrePerSecond == 1.0
                   ? wholeOrDecimal(metresPerSecond)
                   : wholeOrDecimal(std::round(metresPerSecond * perMetrePerSecond));
    };
    constexpr int gears = static_cast<int>(std::size(gearLimits));
    if (base == "wait" && perMetrePerSecond == 1.0) return std::to_string(gearSelectionWait);
    if (base.size() == 4 && base.compare(0, 3, "cap") == 0 && base[3] >= '1' &&
        base[3] < '1' + gears)
        return speed(static_cast<double>(gearLimits[base[3] - '1'].speedCap));
    if (base.size() == 6 && base.compare(0, 5, "floor") == 0 && base[5] >= '1' &&
        base[5] < '1' + gears && gearLimits[base[5] - '1'].hasStallFloor)
        return speed(static_cast<double>(gearLimits[base[5] - '1'].stallFloor));
    return std::nullopt;
}

// A figure of a phrase found in a text: where it stands and which it is.
struct FoundFigure {
    std::size_t offset;
    std::size_t length;
    std::string name;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isGap(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';'; }

// Whether the phrase stands in the text at `at`; if so, where it ends and its
// figures. A phrase holds no ';' and no figure beside a digit, so matching
// each gap and each number as far as it goes is enough.
std::optional<std::size_t> matchAt(const std::string &phrase, const std::string &text,
                                   std::size_t at, std::vector<FoundFigure> &figures) {
    figures.clear();
    std::size_t pos = at;
    for (std::size_t p = 0; p < phrase.size();) {
        if (phrase[p] == '{') {
            const std::size_t close = phrase.find('}', p);
            const std::size_t begin = pos;
            while (pos < text.size() && isDigit(text[pos])) ++pos;
            if (pos == begin) return std::nullopt;
            if (pos + 1 < text.size() && text[pos] == '.' && isDigit(text[pos + 1])) {
                ++pos;
                while (pos < text.size() && isDigit(text[pos])) ++pos;
            }
            figures.push_back({begin, pos - begin, phrase.substr(p + 1, close - p - 1)});
            p = close + 1;
        } else if (phrase[p] == ' ') {
            while (p < phrase.size() && phrase[p] == ' ') ++p;
            const std::size_t begin = pos;
            while (pos < text.size() && isGap(text[pos])) ++pos;
            if (pos == begin) return std::nullopt;
        } else {
            if (pos >= text.size() || text[pos] != phrase[p]) return std::nullopt;
            ++pos;
            ++p;
        }
    }
    return pos;
}

std::optional<std::string> readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int lineOf(const std::string &text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(
                   text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Holds the phrases of one file against the table, and with `update` writes
// the table's figures into `text`. Returns the number of problems it reported.
int holdFile(const std::string &file, std::string &updated, bool update) {
    int problems = 0;
    for (const DocFigurePhrase &row : docFigurePhrases) {
        if (file != row.file) continue;
        int found = 0;
        std::vector<FoundFigure> figures;
        for (std::size_t at = 0; at < updated.size(); ++at) {
            const std::optional<std::size_t> end = matchAt(row.phrase, updated, at, figures);
            if (!end) continue;
            ++found;
            std::size_t matchEnd = *end;
            // From the last figure back, so that a rewrite keeps the
            // earlier offsets valid.
            for (auto it = figures.rbegin(); it != figures.rend(); ++it) {
                const std::optional<std::string> wanted = figure(it->name);
                if (!wanted) {
                    std::cerr << file << ": the phrase '" << row.phrase << "' names {" << it->name
                              << "}, which the gearbox's table has not\n";
                    ++problems;
                    continue;
                }
                const std::string got = updated.substr(it->offset, it->length);
                if (got == *wanted) continue;
                if (update) {
                    updated.replace(it->offset, it->length, *wanted);
                    matchEnd = matchEnd + wanted->size() - it->length;
                } else {
                    std::cerr << file << ":" << lineOf(updated, it->offset) << ": " << got
                              << " where the gearbox's table has " << *wanted << " ({" << it->name
                              << "} in '" << row.phrase
                              << "'): bash scripts/update-expected.sh writes the table's "
                                 "figures in\n";
                    ++problems;
                }
            }
            at = matchEnd - 1;
        }
        if (found == 0) {
            std::cerr << file << ": no '" << row.phrase
                      << "' found (the text was reworded?): write it again "
                      << "with the figures, or change its row in tests/docs/doc_figures.cpp\n";
            ++problems;
        }
    }
    return problems;
}

} // namespace

int main(int argc, char **argv) {
    bool update = false;
    std::string source;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--update") {
            update = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "korvane-doc-figures: unknown option '" << arg << "'\n" << usage;
            return 2;
        } else if (source.empty()) {
            source = arg;
        } else {
            std::cerr << "korvane-doc-figures: one source folder only, got a second: '" << arg
                      << "'\n"
                      << usage;
            return 2;
        }
    }
    if (source.empty()) {
        std::cerr << "korvane-doc-figures: no source folder given\n" << usage;
        return 2;
    }

    int problems = 0;
    int rewritten = 0;
    std::vector<std::string> files;
    for (const DocFigurePhrase &row : docFigurePhrases)
        if (std::find(files.begin(), files.end(), row.file) == files.end())
            files.emplace_back(row.file);

    for (const std::string &file : files) {
        const std::string path = source + "/" + file;
        std::optional<std::string> text = readFile(path);
        if (!text) {
            std::cerr << "cannot read " << path << ": " << std::strerror(errno) << "\n";
            ++problems;
            continue;
        }
        std::string updated = *text;
        problems += holdFile(file, updated, update);
        if (update && updated != *text) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << updated;
            if (!out) {
                std::cerr << "cannot write " << path << ": " << std::strerror(errno) << "\n";
                ++problems;
            } else {
                std::cout << "rewrote the figures of " << file << "\n";
                ++rewritten;
            }
        }
    }
    if (problems > 0) return 1;
    if (!update || rewritten == 0)
        std::cout << "docs: " << std::size(docFigurePhrases) << " phrases in " << files.size()
                  << " files agree with the gearbox's table\n";
    return 0;
}
