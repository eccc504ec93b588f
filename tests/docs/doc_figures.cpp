// korvane-doc-figures: holds the figures that the docs repeat from the
// gearbox's table (speed caps, stall floors, the wait after a selection)
// against that table, and with --update writes the table's figures into them.
//
// Each row of docFigurePhrases is a phrase of one text with {placeholders}
// where the figures stand: {cap1} to {cap4}, {floor2} to {floor4} in m/s,
// {wait} in ms; a suffix _kmh or _mph gives a speed in km/h or mph, rounded
// to a whole number. Between the words of a phrase any run of spaces, line
// breaks and ';' (the sample key file's note prefix) matches, so rewrapped
// text still counts. Every phrase must be found, and each time with the
// table's figures.
//
// The texts are files of the source folder, the help as the built simulator
// prints it (`korvane-sim help run`, which --update cannot rewrite: its source
// must change), and of CHANGELOG.md only the Unreleased section: a released
// section is history, never checked nor rewritten. A CHANGELOG phrase need
// not be found, since a release empties the Unreleased section.
//
// usage: korvane-doc-figures [--update] SOURCE_DIR KORVANE_SIM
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
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct DocFigurePhrase {
    const char *file; // relative to the source folder
    const char *phrase;
};

constexpr char simHelp[] = "korvane-sim help run";
constexpr char changelog[] = "CHANGELOG.md";

constexpr DocFigurePhrase docFigurePhrases[] = {
    {"README.md", "first {cap1} m/s ({cap1_kmh} km/h, {cap1_mph} mph), second {cap2} m/s "
                  "({cap2_kmh} km/h, {cap2_mph} mph), third {cap3} m/s ({cap3_kmh} km/h, "
                  "{cap3_mph} mph), fourth uncapped ({cap4} m/s)"},
    {"README.md", "floor: second {floor2} m/s ({floor2_kmh} km/h, {floor2_mph} mph), third "
                  "{floor3} m/s ({floor3_kmh} km/h, {floor3_mph} mph), fourth {floor4} m/s "
                  "({floor4_kmh} km/h, {floor4_mph} mph)"},
    {"docs/key-file.md", "stays in first gear, capped at {cap1} m/s"},
    {"docs/simulator.md", "\"Gear: 1\", cap {cap1} m/s, waits {wait} ms"},
    {"docs/simulator.md", "\"Gear: 2\", cap {cap2} m/s"},
    {"docs/simulator.md", "a gear selection waits {wait} ms"},
    {"docs/simulator.md", "second's stall floor is {floor2} m/s"},
    {"docs/simulator.md", "`setEntityMaxSpeed 7 {cap1}` answers nothing"},
    {"docs/simulator.md", "`scriptWait {wait}`, where the frame ends"},
    {"docs/simulator.md", "such as the {cap4} m/s of fourth gear"},
    {"docs/maintaining/edit-test-loop.md", "The caps, floors and the {wait} ms wait"},
    {simHelp, "a gear selection waits {wait} ms"},
    {simHelp, "setEntityMaxSpeed 7 {cap1} an operation that answers nothing"},
    {simHelp, "scriptWait {wait} a wait, in ms"},
    {"dist/README.txt", "first {cap1} m/s {cap1_kmh} km/h {cap1_mph} mph never"},
    {"dist/README.txt", "second {cap2} m/s {cap2_kmh} km/h {cap2_mph} mph {floor2} m/s "
                        "{floor2_kmh} km/h {floor2_mph} mph"},
    {"dist/README.txt", "third {cap3} m/s {cap3_kmh} km/h {cap3_mph} mph {floor3} m/s "
                        "{floor3_kmh} km/h {floor3_mph} mph"},
    {"dist/README.txt", "fourth open {floor4} m/s {floor4_kmh} km/h {floor4_mph} mph"},
    {"dist/Korvaneconfig.ini",
     "tops out at {cap1} m/s ({cap1_kmh} km/h, {cap1_mph} mph), second at {cap2} m/s "
     "({cap2_kmh} km/h, {cap2_mph} mph), third at {cap3} m/s ({cap3_kmh} km/h, {cap3_mph} mph); "
     "fourth is open"},
    {"dist/Korvaneconfig.ini", "the 2 key: stalls if you accelerate at {floor2} m/s "
                               "({floor2_kmh} km/h, {floor2_mph} mph) or less"},
    {"dist/Korvaneconfig.ini", "the 3 key: stalls if you accelerate at {floor3} m/s "
                               "({floor3_kmh} km/h, {floor3_mph} mph) or less"},
    {"dist/Korvaneconfig.ini", "the 4 key: stalls if you accelerate at {floor4} m/s "
                               "({floor4_kmh} km/h, {floor4_mph} mph) or less"},
    {changelog, "Speed caps by gear ({cap1}, {cap2} and {cap3} m/s, fourth uncapped)"},
};

constexpr char usage[] = "usage: korvane-doc-figures [--update] SOURCE_DIR KORVANE_SIM\n";

std::string wholeOrDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A placeholder's figure without its unit suffix ("cap2_kmh" is "cap2"), the
// unit's name and its factor from metres per second.
struct PlaceholderParts {
    std::string base;
    const char *unit;
    double perMetrePerSecond;
};

PlaceholderParts partsOf(const std::string &name) {
    for (const auto &[suffix, unit, factor] :
         {std::tuple<const char *, const char *, double>{"_kmh", "km/h", 3.6},
          std::tuple<const char *, const char *, double>{"_mph", "mph", 3600.0 / 1609.344}}) {
        const std::size_t length = std::strlen(suffix);
        if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0)
            return {name.substr(0, name.size() - length), unit, factor};
    }
    return {name, name == "wait" ? "ms" : "m/s", 1.0};
}

// The table's figure for a placeholder name, or nothing for an unknown name.
std::optional<std::string> figure(const std::string &name) {
    const PlaceholderParts parts = partsOf(name);
    const std::string &base = parts.base;
    const double perMetrePerSecond = parts.perMetrePerSecond;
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

// What the program prints for help run (the part about run, which holds the
// figures), or nothing when it cannot be run or fails.
std::optional<std::string> helpOf(const std::string &program) {
    std::string command = "'";
    for (const char c : program) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "' help run";
    std::FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    if (pclose(pipe) != 0) return std::nullopt;
    return output;
}

// The part of a text that the phrases are held in.
struct DocText {
    std::string name;
    std::string part;
    int firstLine = 1; // the line of the whole text that the part begins on
    bool writable = true;
    bool required = true;
};

int lineOf(const std::string &text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(
                   text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The changelog's Unreleased section, from its heading to the next section's;
// empty when there is none.
std::pair<std::size_t, std::size_t> unreleasedSection(const std::string &text) {
    const std::string lines = "\n" + text; // so that the first line starts after a line break
    const std::size_t heading = lines.find("\n## [Unreleased]");
    if (heading == std::string::npos) return {text.size(), text.size()};
    const std::size_t next = lines.find("\n## ", heading + 1);
    return {heading, next == std::string::npos ? text.size() : next};
}

// One place where a text shows a figure of the table that is stale, in each
// unit the phrase gives it in: "12 m/s, 43 km/h" against "13 m/s, 47 km/h".
struct StalePlace {
    std::string base; // the figure without its unit: "cap1"
    int line;         // of its first stale unit
    std::string got, wanted;
};

void addStale(std::vector<StalePlace> &places, const FoundFigure &found, int line,
              const std::string &got, const std::string &wanted) {
    const PlaceholderParts parts = partsOf(found.name);
    const std::string unit = std::string(" ") + parts.unit;
    for (StalePlace &place : places)
        if (place.base == parts.base) {
            place.got += ", " + got + unit;
            place.wanted += ", " + wanted + unit;
            return;
        }
    places.push_back({parts.base, line, got + unit, wanted + unit});
}

// The stale figures of one text: one line for each place, then what to do.
struct StaleCount {
    int writable = 0;
    int help = 0;
};
StaleCount staleCount;

// In the order of the text's lines.
void reportStale(const DocText &text, std::vector<StalePlace> &places) {
    std::stable_sort(places.begin(), places.end(),
                     [](const StalePlace &a, const StalePlace &b) { return a.line < b.line; });
    for (const StalePlace &place : places)
        std::cerr << text.name << ":" << place.line << ": " << place.got
                  << " where the gearbox's table has " << place.wanted << "\n";
    (text.writable ? staleCount.writable : staleCount.help) += static_cast<int>(places.size());
}

// Holds the phrases of one text against the table, and with `update` writes
// the table's figures into its part. Returns the number of problems it reported.
int holdText(DocText &text, bool update) {
    int problems = 0;
    std::string &part = text.part;
    std::vector<StalePlace> stalePlaces;
    for (const DocFigurePhrase &row : docFigurePhrases) {
        if (text.name != row.file) continue;
        int found = 0;
        std::vector<FoundFigure> figures;
        for (std::size_t at = 0; at < part.size(); ++at) {
            const std::optional<std::size_t> end = matchAt(row.phrase, part, at, figures);
            if (!end) continue;
            ++found;
            std::size_t matchEnd = *end;
            std::vector<StalePlace> stale;
            for (const FoundFigure &shown : figures) {
                const std::optional<std::string> wanted = figure(shown.name);
                const std::string got = part.substr(shown.offset, shown.length);
                if (wanted && got != *wanted && !(update && text.writable))
                    addStale(stale, shown, text.firstLine + lineOf(part, shown.offset) - 1, got,
                             *wanted);
            }
            stalePlaces.insert(stalePlaces.end(), stale.begin(), stale.end());
            problems += static_cast<int>(stale.size());
            // From the last figure back, so that a rewrite keeps the
            // earlier offsets valid.
            for (auto it = figures.rbegin(); it != figures.rend(); ++it) {
                const std::optional<std::string> wanted = figure(it->name);
                if (!wanted) {
                    std::cerr << text.name << ": the phrase '" << row.phrase << "' names {"
                              << it->name << "}, which the gearbox's table has not\n";
                    ++problems;
                    continue;
                }
                const std::string got = part.substr(it->offset, it->length);
                if (got != *wanted && update && text.writable) {
                    part.replace(it->offset, it->length, *wanted);
                    matchEnd = matchEnd + wanted->size() - it->length;
                }
            }
            at = matchEnd - 1;
        }
        if (found == 0 && text.required) {
            std::cerr << text.name << ": no '" << row.phrase
                      << "' found (the text was reworded?): write it again "
                      << "with the figures, or change its row in tests/docs/doc_figures.cpp\n";
            ++problems;
        }
    }
    reportStale(text, stalePlaces);
    return problems;
}

// Holds one file of the source folder, and with `update` writes it back when
// its figures changed. Returns the number of problems.
int holdFile(const std::string &source, const std::string &file, bool update) {
    const std::string path = source + "/" + file;
    const std::optional<std::string> whole = readFile(path);
    if (!whole) {
        std::cerr << "cannot read " << path << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    std::pair<std::size_t, std::size_t> counted{0, whole->size()};
    if (file == changelog) counted = unreleasedSection(*whole);
    DocText text{file, whole->substr(counted.first, counted.second - counted.first),
                 lineOf(*whole, counted.first), true, file != changelog};
    const int problems = holdText(text, update);
    const std::string updated =
        whole->substr(0, counted.first) + text.part + whole->substr(counted.second);
    if (!update || updated == *whole) return problems;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << updated;
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path << ": " << std::strerror(errno) << "\n";
        return problems + 1;
    }
    std::cout << "rewrote the figures of " << file << "\n";
    return problems;
}

// Holds the help as the built simulator prints it.
int holdHelp(const std::string &program) {
    const std::optional<std::string> help = helpOf(program);
    if (!help) {
        std::cerr << "cannot run '" << program << " help run', or it failed: give the built "
                  << "korvane-sim\n";
        return 1;
    }
    DocText text{simHelp, *help, 1, false, true};
    return holdText(text, false);
}

} // namespace

int main(int argc, char **argv) {
    bool update = false;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--update") {
            update = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "korvane-doc-figures: unknown option '" << arg << "'\n" << usage;
            return 2;
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() != 2) {
        std::cerr << "korvane-doc-figures: " << (operands.size() < 2 ? "too few" : "too many")
                  << " arguments: the source folder and the built korvane-sim\n"
                  << usage;
        return 2;
    }
    const std::string &source = operands[0];
    const std::string &sim = operands[1];

    std::vector<std::string> files;
    for (const DocFigurePhrase &row : docFigurePhrases)
        if (row.file != std::string(simHelp) &&
            std::find(files.begin(), files.end(), row.file) == files.end())
            files.emplace_back(row.file);

    int problems = holdHelp(sim);
    for (const std::string &file : files) problems += holdFile(source, file, update);
    if (staleCount.writable > 0)
        std::cerr << staleCount.writable << (staleCount.writable == 1 ? " place" : " places")
                  << " above: bash scripts/update-expected.sh writes the table's figures in\n";
    if (staleCount.help > 0)
        std::cerr << "the help's figures above: write the table's figures into the help's source "
                     "in sim/\n";
    if (problems > 0) return 1;
    std::cout << "docs: " << std::size(docFigurePhrases) << " phrases in " << files.size()
              << " files and the help agree with the gearbox's table\n";
    return 0;
}
