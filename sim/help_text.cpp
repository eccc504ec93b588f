/*
 * Builds the help texts of korvane-sim, partly from fixed literals and partly from the tables the
 * program itself runs on. The run help joins an introduction, one entry per scenario field and the
 * trace and summary descriptions; withFigures fills the brace tokens in the literals, while
 * fieldHelp and wrapped lay out the field entries. The overview wraps its command list around the
 * field names and the picture's frame limit. Both are put together on the first call and kept in
 * function-local statics, so the pointers they return stay valid for later callers.
 */
#include "sim/help_text.h"

#include "tools/console/console_text.h"

#include "sim/drive_plot.h"
#include "sim/scenario_fields.h"
#include "transmission/gearbox.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

// The scenario's fields come from their table (sim/scenario_fields.h); the
// trace is described as sim/sim_host.cpp writes it, the summary as
// sim/trace_summary.cpp words it.
const char simUsage[] = "usage: korvane-sim run SCENARIO [--dir DIR] [--plugin PATH]\n"
                        "                       [--summary | --summary-only] [--plot FILE.svg]\n"
                        "       korvane-sim keys [--explain] FILE...\n"
                        "       korvane-sim help [run | keys]\n"
                        "       korvane-sim --version\n";

namespace {

// Column where a field's meaning starts, counted from 0, when its name and placeholder leave room;
// fieldHelp lets a longer head push it to the right.
constexpr std::size_t fieldColumn = 17;
// Applies only to text that goes through wrapped. The literals below are broken by hand, so a
// change to this number leaves them as they are.
constexpr std::size_t helpWidth = 78;

// `text` after `head`, broken at spaces so that no line passes helpWidth;
// later lines start under the text's first word.
std::string wrapped(const std::string &head, const std::string &text) {
    // The head is wrapped together with the text, so its length counts towards the width of the
    // first line, and the same length serves as the indent of the later ones. Callers join the
    // results with nothing in between and rely on each ending with its own line break.
    return wrappedText(head + text, helpWidth, head.size());
}

// Must pass through withFigures, which fills {plotlimit}. The blank line at the end separates it
// from the field entries that simRunHelp appends directly after it.
constexpr char runIntro[] =
    "korvane-sim run SCENARIO: loads the plugin, runs its script a frame for each\n"
    "scenario line (N for repeat=N) and prints every call it makes (the trace) on\n"
    "standard output.\n"
    "\n"
    "  --dir DIR         change into DIR first, so the plugin reads\n"
    "                    DIR/Korvaneconfig.ini (default: the current folder); if\n"
    "                    the plugin could not read one there, a note on standard\n"
    "                    error says so: no key is bound, the gearbox stays in\n"
    "                    first gear\n"
    "  --plugin PATH     the plugin to load (default: the one built beside\n"
    "                    korvane-sim)\n"
    "  --summary         after the trace, the story of the drive for people on\n"
    "                    standard error: one line per frame that shows something\n"
    "                    new; the trace on standard output stays the same\n"
    "  --summary-only    the story alone, on standard output, without the trace\n"
    "  --plot FILE.svg   also draw the drive as an SVG picture: speed, cap, the\n"
    "                    stall floor of the gear shown, gear, gearbox on or off,\n"
    "                    subtitles, engine-offs and waits, frame by frame; the\n"
    "                    trace stays the same. Labels never overlap: those that\n"
    "                    find no room are left out, and the picture says how\n"
    "                    many, while every marker stays. The picture replaces\n"
    "                    FILE.svg only once the run has succeeded, and it may\n"
    "                    not be the scenario, the plugin or the key file. It\n"
    "                    holds at most {plotlimit} frames: a longer scenario is\n"
    "                    refused before the run (exit 2)\n"
    "\n"
    "A SCENARIO is text, a line a frame (repeat=N makes a line N frames): the\n"
    "word `frame` and name=value fields, separated by spaces, each field at most\n"
    "once a line; a list's codes are separated by commas, with no space (keys=16,50),\n"
    "and keys are given by their codes (Shift is 16). `#` starts a comment; blank\n"
    "lines are skipped; a scenario needs at least one frame line.\n"
    "A field keeps its value into later lines until set again, except pad,\n"
    "tapped, repeat and restart, which hold for their own line only. What the\n"
    "plugin asks of the world during the frame is answered from these fields, and\n"
    "folder and restart change the process before the line's first frame:\n"
    "\n";

// The columns are aligned with each token counted at its own length: "{cap1}" and "{wait}" take 6
// characters, and the descriptions in the trace table start at column 34. withFigures then keeps
// that column for the real figures, so align a new line with the token in place, not with the
// number it will become.
constexpr char runAfterFields[] =
    "\n"
    "Frames and waits: each frame resumes the plugin's script once, and the\n"
    "script runs until its next scriptWait. A pass of the plugin ends with\n"
    "scriptWait 0, but a gear selection waits {wait} ms in the middle of the pass, so\n"
    "each scriptWait uses up one frame line: the line after a gear selection is\n"
    "the rest of that same pass, the stall rules asked against that line's world\n"
    "except the speed, which the pass read before the wait. So speed=8 keys=16,50\n"
    "then speed=20 keys=87 still stalls in second (8 m/s was read), while\n"
    "speed=20 keys=16,50 then speed=8 keys=87 does not. The next pass begins on\n"
    "the line after it.\n"
    "\n"
    "The trace, one line per call, in order:\n"
    "  scriptRegister                  the plugin registered its script\n"
    "  frame N                         frame N begins (from 1)\n"
    "  entitySpeed 7 -> 11             a game operation, its arguments, and\n"
    "                                  after -> what the world answered\n"
    "  setEntityMaxSpeed 7 {cap1}      an operation that answers nothing\n"
    "  addSubtitleText \"Gear: 1\"       subtitles: beginSubtitle, addSubtitleText,\n"
    "                                  endSubtitle with the time shown in ms\n"
    "  GetAsyncKeyState 16 -> 0x8000   a key poll: 0x8000 down, 0x0001 tapped,\n"
    "                                  0x0000 up\n"
    "  GetTickCount -> 100032          a clock read, in ms\n"
    "  scriptWait {wait}               a wait, in ms: the frame ends here\n"
    "  native 0x... 0x... -> ?         an operation the simulator does not know\n"
    "Numbers are decimal, speeds as C's %g; an argument whose upper 32 bits are\n"
    "set shows as 0x and 16 hex digits.\n"
    "\n"
    "Example, tests/drives/stalls/scenario begins:\n"
    "  frame in_vehicle=1 vehicle=7 speed=0 stopped=1 keys=16,50   # clutch + 2\n"
    "  frame keys=87          # rest of the pass: W held at a standstill, stalls\n"
    "See sim/demo/drive.scenario for a whole drive.\n";

// Appended to runAfterFields before the tokens are filled, so one withFigures call serves both.
// Here the descriptions start at column 28, again with the tokens counted at their full length.
constexpr char summaryHelp[] =
    "\n"
    "The summary (--summary, --summary-only): one line for each frame that shows\n"
    "the player something new, what the plugin did in the order it did it, then\n"
    "in [brackets] what the frame saw. Its words:\n"
    "  frame 10: ...             what frame 10 did; frames 7-9: a run of frames\n"
    "                            folded into one line, with their count\n"
    "  \"Gear: 1\"                 a subtitle, as the player reads it (the game's\n"
    "                            colour markers such as ~g~ left out)\n"
    "  cap {cap1} m/s            the vehicle's top speed capped (setEntityMaxSpeed);\n"
    "                            cap 9999 m/s is no cap\n"
    "  engine off                the engine switched off (setVehicleEngineOn 0):\n"
    "                            a stall; engine on, switched on\n"
    "  engine off x2             the same action twice in a row in the frame (here\n"
    "                            both stall rules fired); x3 three times, and so on\n"
    "  waits {wait} ms           a scriptWait longer than 0 broke the pass off\n"
    "  calls unknown game operation 0x...\n"
    "                            an operation the simulator does not know\n"
    "  nothing visible           the frame showed and set nothing\n"
    "  the same again            the frame did what the frame before did, and\n"
    "                            nothing more (an engine-off or a wait is never\n"
    "                            folded)\n"
    "  [the pass goes on after the wait]\n"
    "                            the frame is the rest of the pass that a wait\n"
    "                            broke off in the frame before\n"
    "  [on foot]                 isCharacterInAnyVehicle answered 0\n"
    "  [11 m/s]                  the speed the plugin read (entitySpeed)\n"
    "  [keys 16 50 down]         the keys the plugin polled and found down\n"
    "  [pad 190]                 the pad controls it found pressed\n";

// A field's lines: "  name=PLACEHOLDER", then what it means, its form, its
// default and its example, wrapped to 78 columns under one another.
std::string fieldHelp(const ScenarioField &field) {
    // The table parts examples with two spaces; the help with one.
    std::string example = field.example;
    // Has to be asked before the loop below, which removes the double spaces that tell several
    // examples from one.
    const bool several = example.find("  ") != std::string::npos;
    // Each round drops one space of the first pair found and searches again from the start, so a
    // run of three or more spaces also shrinks to one.
    for (std::size_t at; (at = example.find("  ")) != std::string::npos;) example.erase(at, 1);
    // The full stops and the lead-in words are added here, so a table entry that ended with its
    // own full stop would show two.
    const std::string text = std::string(field.meaning) + ". Takes " + field.form + ". Default " +
                             field.fallback + ". " + (several ? "Examples: " : "Example: ") +
                             example;
    // The two leading spaces count towards the head's width, and so towards the indent of the
    // lines that follow.
    std::string head = "  " + std::string(field.name) + "=" + field.placeholder;
    // Pads to the common column but leaves at least one space before the meaning. A head of 10
    // characters grows to 17; one of 20 grows to 21, and its later lines are then indented by 21
    // too.
    head.resize(std::max<std::size_t>(head.size() + 1, fieldColumn), ' ');
    return wrapped(head, text);
}

// `text` with {cap1} and {wait} replaced by first gear's cap and the wait
// after a gear selection, from the gearbox's own table, and {plotlimit} by
// the most frames a picture holds, so that the help never falls behind them.
// A line keeps its columns: the run of spaces after a figure takes up the
// difference in length.
std::string withFigures(std::string text) {
    // Room to spare: %g prints at most six significant digits, so even a float with a sign and an
    // exponent stays well under 32 characters. The trace's speeds are described as %g too, so the
    // help shows the cap in the same form.
    char cap[32];
    std::snprintf(cap, sizeof cap, "%g", static_cast<double>(gearLimits[0].speedCap));
    // The figures are plain numbers without braces, so filling one token can't create another for
    // a later round to find.
    const std::pair<std::string, std::string> figures[] = {
        {"{cap1}", cap},
        {"{wait}", std::to_string(gearSelectionWait)},
        {"{plotlimit}", std::to_string(plotFrameLimit)}};
    // One pass over the whole text for each token; a token that does not occur in this text is
    // simply passed over.
    for (const auto &[token, figure] : figures) {
        for (std::size_t at = text.find(token); at != std::string::npos;
             at = text.find(token, at)) {
            text.replace(at, token.size(), figure);
            // Step past the figure, so that both the search for the next token and the search for
            // the column gap start behind it.
            at += figure.size();
            const std::size_t lineEnd = text.find('\n', at);
            // The first run of two or more spaces after the figure is taken for the gap before the
            // next column.
            const std::size_t gap = text.find("  ", at);
            // A gap beyond the line's end belongs to a later line: this one is running prose with
            // no column to keep. This also covers a text with no gap left, since npos is not less
            // than any line end.
            if (gap >= lineEnd) continue;
            // A figure of 3 characters in place of a 6-character token leaves the description 3
            // columns too far left, so 3 spaces go back into the gap.
            if (figure.size() < token.size()) text.insert(gap, token.size() - figure.size(), ' ');
            // At least 2, because the gap was found as a pair of spaces; spaces - 1 below
            // therefore can't wrap around.
            const std::size_t spaces = text.find_first_not_of(' ', gap) - gap;
            // A longer figure takes its extra length out of the gap, but one space is always left.
            // With 3 characters too many, a gap of 15 shrinks to 12, while a gap of 3 gives up
            // only 2 and the description moves right by one.
            if (figure.size() > token.size())
                text.erase(gap, std::min(figure.size() - token.size(), spaces - 1));
        }
    }
    return text;
}

} // namespace

// The lambda runs once, on the first call; the static string owns the characters behind the
// returned pointer, so callers must not free it.
const char *simRunHelp() {
    static const std::string help = [] {
        std::string text = withFigures(runIntro);
        // Field entries follow the table's order and do not go through withFigures: a brace token
        // written in the table would be printed literally.
        for (std::size_t i = 0; i < scenarioFieldCount; ++i) text += fieldHelp(scenarioFields[i]);
        return text + withFigures(std::string(runAfterFields) + summaryHelp);
    }();
    return help.c_str();
}

// Built once and owned here in the same way as the run help.
const char *simOverview() {
    static const std::string overview = [] {
        std::string fields;
        // Gives "a, b, c": the separator goes before every name but the first, so nothing trails
        // before the closing bracket.
        for (std::size_t i = 0; i < scenarioFieldCount; ++i)
            fields += std::string(i == 0 ? "" : ", ") + scenarioFields[i].name;
        // As wide as the command heads below, each padded by hand to 20 characters, so that the
        // pointers to further help line up under the descriptions. Change one and the others must
        // follow.
        const std::string column(20, ' ');
        // Only this paragraph has fixed line breaks. The command list is wrapped when built,
        // because the field names and the frame limit can change its length.
        return "korvane-sim stands in for the game's script host: it loads the plugin, runs\n"
               "its script against a world that a scenario describes, frame by frame, and\n"
               "writes down every call the plugin makes.\n"
               "\n" +
               wrapped("  run SCENARIO      ",
                       "drive the plugin through the scenario and print the trace of its calls: "
                       "--dir DIR for the folder of its key file, --summary or --summary-only "
                       "for the drive told in one line per frame that shows something new, "
                       "--plot FILE.svg for a picture of at most " +
                           std::to_string(plotFrameLimit) +
                           " frames. A scenario line is the word frame and fields (" + fields +
                           ").") +
               wrapped(column, "korvane-sim help run: its options, the scenario's fields, the "
                               "trace's and the summary's words") +
               wrapped("  keys FILE...      ", "read key files with the plugin's own reader and "
                                               "print the bindings; --explain for what each "
                                               "line did.") +
               wrapped(column, "korvane-sim help keys: the bindings and --explain") +
               wrapped("  help [run | keys] ", "this overview, or the part about one command");
    }();
    return overview.c_str();
}

// Printed without withFigures, so the count of bindings is plain text to be kept in step with the
// key table by hand. The extern declaration in the header has to come before this definition: a
// const array at namespace scope would otherwise be local to this file and main.cpp would not
// link.
const char simKeysHelp[] =
    "korvane-sim keys FILE...: reads each key file with the plugin's own reader\n"
    "and prints the seven bindings, NAME=CODE (with several files, each after a\n"
    "line \"== FILE\").\n"
    "  --explain   the key file doctor instead, the same as korvane-keys FILE...:\n"
    "              what the reader did with each line, the bindings with key\n"
    "              names, and warnings\n";

// Plain text as well: a change to the exit statuses or to what leads to them has to be carried
// over here by hand.
const char simExitHelp[] =
    "Exit status: 0 done; 1 a file that could not be used (a missing scenario,\n"
    "a key file that is missing, a folder or unreadable, a plugin that does not\n"
    "load, an output that could not be written, such as a full disk; for\n"
    "--explain also a key file that does not pass), with the system's reason; 2\n"
    "a bad command line (--plot naming the scenario, the plugin or the key file,\n"
    "or a scenario longer than a picture holds) or a malformed scenario, with\n"
    "its line, or one without a frame line.\n";
