/*
 * Estimates the room a text will take in the picture and hands that room out first come, first
 * served. textBox turns the width from textWidth into a rectangle around the baseline, which a
 * caller can then offer to takeBox. The list of taken boxes is the only state, so the order of the
 * calls decides which of two colliding labels is kept.
 */
#include "sim/plot_labels.h"

#include <iterator>

namespace {

// Advance widths of the printable ASCII characters, from the space to the
// tilde, in 1/2048 em: DejaVu Sans, the usual sans-serif, regular and bold.
constexpr unsigned short regularWidths[] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr unsigned short boldWidths[] = {
    713,  934,  1067, 1716, 1425, 2052, 1786, 627,  936,  936,  1071, 1716, 778,  850,  778,  748,
    1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 1425, 819,  819,  1716, 1716, 1716, 1188,
    2048, 1585, 1561, 1503, 1700, 1399, 1399, 1681, 1714, 762,  762,  1587, 1305, 2038, 1714, 1741,
    1501, 1741, 1577, 1475, 1397, 1663, 1585, 2259, 1579, 1483, 1485, 936,  748,  936,  1716, 1024,
    1024, 1382, 1466, 1214, 1466, 1389, 891,  1466, 1458, 702,  702,  1362, 702,  2134, 1458, 1407,
    1466, 1466, 1010, 1219, 979,  1458, 1335, 1892, 1321, 1335, 1192, 1458, 748,  1458, 1716};
// textWidth indexes both tables by the byte less 0x20, so a missing entry would shift the widths
// after it and let '~' read past the end.
static_assert(std::size(regularWidths) == 95 && std::size(boldWidths) == 95, "' ' to '~'");

constexpr double unitsPerEm = 2048;
constexpr double ascent = 1901 / unitsPerEm; // above the baseline, in em
constexpr double descent = 483 / unitsPerEm; // below it
// Another renderer's font may run a little wider than the table.
constexpr double widthMargin = 1.06;

} // namespace

double textWidth(std::string_view text, const TextStyle &style) {
    const unsigned short *widths = style.bold ? boldWidths : regularWidths;
    double units = 0;
    for (const char c : text) {
        // Where char is signed, a UTF-8 continuation byte would be negative without this cast,
        // pass the test for byte < 0x80 and count as an em.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E)
            units += widths[byte - 0x20];
        else if (byte < 0x80 || byte >= 0xC0) // a control byte, or the first of a character
            units += unitsPerEm;
    }
    // A regular 'A' at size 11 comes to 1401 / 2048 * 11 * 1.06, about 7.98 px.
    return units / unitsPerEm * style.size * widthMargin;
}

LabelBox textBox(std::string_view text, double x, double y, Anchor anchor, const TextStyle &style) {
    const double width = textWidth(text, style);
    const double x0 = anchor == Anchor::Start    ? x
                      : anchor == Anchor::Middle ? x - width / 2
                                                 : x - width;
    // y grows downward, so the top edge is the baseline less the ascent.
    return {x0, y - ascent * style.size, x0 + width, y + descent * style.size};
}

bool takeBox(LabelSpace &space, const LabelBox &box) {
    if (box.x0 < 0 || box.y0 < 0 || box.x1 > space.width || box.y1 > space.height) return false;
    // The comparisons are strict, so boxes may share an edge: one that ends at x = 50 leaves room
    // for one that starts there.
    for (const LabelBox &other : space.taken)
        if (box.x0 < other.x1 && other.x0 < box.x1 && box.y0 < other.y1 && other.y0 < box.y1)
            return false;
    space.taken.push_back(box);
    return true;
}
