// The doctor's one reading of a key file: one pass through the reader's line
// stream that keeps bounded facts, from which the listing, the findings and
// the plans for set are plain functions. It keeps the facts of the whole file
// (key_file_facts), the first lines whole to list them, each key's line in
// force whole, and the mistakes found so far; memory does not grow with the
// file or its lines.
#pragma once

#include "tools/doctor/findings.h"
#include "tools/doctor/key_file_facts.h"
#include "tools/failure/failure.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// A line's report and the doctor's view of its bytes, kept past the line.
struct KeptLine {
    KeyLineReport report;
    LineView view;
};

inline SeenLine seenLine(const KeptLine &kept) { return {kept.report, kept.view}; }

// The lines that change nothing, folded into one line each of the listing.
struct FoldedLines {
    LineList noEffect, notRead;
};

struct KeyFileReading {
    static constexpr std::size_t listedLines = 100; // lines kept to list
    FileFacts facts;
    std::vector<KeptLine> listed;     // the file's first lines
    std::uint64_t linesNotListed = 0; // lines after them
    FoldedLines folded;               // of the listed lines, unless every line is asked for
    std::array<KeptLine, keyNameCount> inForce{}; // each key's last line that sets it
    // Lines after a key's last setting line that give it a key's name.
    struct NameForCode {
        LineList lines;
        std::string word; // the last one's, as written
        std::int32_t code = 0;
    };
    std::array<NameForCode, keyNameCount> namesForCodes{};
    Findings lineFindings; // in the order of their first line, once the file is read
};

// Reads `in` to its end once, a chunk at a time: `reading` holds what the
// listing and the findings need. `all`: no line folded. Not done, with the
// system's reason, when a read fails (the outcome names no path).
Failure readKeyFileOnce(std::istream &in, bool all, KeyFileReading &reading);

// The fold a listed line joins; null for a line said on its own.
const LineList *foldOf(const KeyFileReading &reading, const SeenLine &line, bool all);
