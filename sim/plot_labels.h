// The drive picture's labels, kept apart: the box a text fills in the
// picture's font, and a space that takes a box only inside the picture and
// clear of every box taken before it. A label that finds no room is left out
// and counted, never drawn over another.
#pragma once

#include <string_view>
#include <vector>

struct LabelBox {
    double x0, y0, x1, y1;
};

enum class Anchor { Start, Middle, End };

struct TextStyle {
    double size = 11; // px
    bool bold = false;
};

// The width of `text` (UTF-8) in the picture's sans-serif, on the wide side:
// a character the table does not know counts as a whole em.
double textWidth(std::string_view text, const TextStyle &style);

// The box of `text` drawn at (x, y), y being its baseline.
LabelBox textBox(std::string_view text, double x, double y, Anchor anchor, const TextStyle &style);

struct LabelSpace {
    double width = 0;
    double height = 0;
    std::vector<LabelBox> taken;
};

// Takes `box` when it lies inside the picture and overlaps no box taken so far.
bool takeBox(LabelSpace &space, const LabelBox &box);
