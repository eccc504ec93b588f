#!/usr/bin/env python3
"""Measures every text of an SVG picture with the font a renderer would use,
and fails if two texts overlap or one runs off the picture.

usage: text_boxes.py PICTURE.svg [--apart GROUP:GAP]... [--clear GROUP:PATH,...]...

--apart GROUP:GAP: the texts inside the group of that id also keep GAP px
from one another, so that none touches another. --clear GROUP:PATH,...: no
text of the group crosses the paths of those ids, their stroke counted.

The font is the one fontconfig gives for the picture's font family (regular
and bold), read straight from its file: the advance width of each character
and the font's ascent and descent make a text's box, placed by its x, y,
text-anchor and a rotate() of its own. This measures what is drawn, apart from
any estimate the program that drew it made. Prints the count of texts
measured; on failure, each overlap and each text outside the picture.
"""
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
from math import cos, radians, sin

SVG = "{http://www.w3.org/2000/svg}"


class Font:
    def __init__(self, path):
        with open(path, "rb") as file:
            self.data = data = file.read()
        count = struct.unpack(">H", data[4:6])[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode("latin-1")] = offset
        head, hhea = self.tables["head"], self.tables["hhea"]
        self.units = struct.unpack(">H", data[head + 18:head + 20])[0]
        self.ascent, self.descent = struct.unpack(">hh", data[hhea + 4:hhea + 8])
        self.metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        self.glyphs = self.read_cmap()

    def read_cmap(self):
        """Character to glyph, from the Unicode subtable of format 4."""
        data, cmap = self.data, self.tables["cmap"]
        count = struct.unpack(">H", data[cmap + 2:cmap + 4])[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
            at = cmap + offset
            if (platform, encoding) in ((3, 1), (0, 3)) and struct.unpack(">H", data[at:at + 2])[0] == 4:
                break
        else:
            sys.exit("text_boxes.py: the font has no Unicode cmap of format 4")
        segments = struct.unpack(">H", data[at + 6:at + 8])[0] // 2
        def array(start):
            return struct.unpack(f">{segments}H", data[start:start + 2 * segments])
        ends = array(at + 14)
        starts = array(at + 16 + 2 * segments)
        deltas = array(at + 16 + 4 * segments)
        range_at = at + 16 + 6 * segments
        ranges = array(range_at)
        glyphs = {}
        for k in range(segments):
            for code in range(starts[k], ends[k] + 1):
                if code == 0xFFFF:
                    continue
                if ranges[k] == 0:
                    glyph = (code + deltas[k]) & 0xFFFF
                else:
                    where = range_at + 2 * k + ranges[k] + 2 * (code - starts[k])
                    glyph = struct.unpack(">H", data[where:where + 2])[0]
                    glyph = (glyph + deltas[k]) & 0xFFFF if glyph else 0
                glyphs[code] = glyph
        return glyphs

    def advance(self, char):
        glyph = min(self.glyphs.get(ord(char), 0), self.metrics - 1)
        at = self.tables["hmtx"] + 4 * glyph
        return struct.unpack(">H", self.data[at:at + 2])[0]

    def width(self, text, size):
        return sum(self.advance(c) for c in text) * size / self.units


def font_file(family, bold):
    pattern = family + (":bold" if bold else "")
    return subprocess.run(["fc-match", "-f", "%{file}", pattern], check=True,
                          capture_output=True, text=True).stdout


def texts(element, inherited, groups=()):
    """Each text element with the font attributes it inherits and the ids of
    the groups it is in."""
    style = dict(inherited)
    for name in ("font-family", "font-size", "font-weight", "text-anchor"):
        if element.get(name) is not None:
            style[name] = element.get(name)
    if element.tag == SVG + "g" and element.get("id"):
        groups = groups + (element.get("id"),)
    if element.tag == SVG + "text":
        yield element, style, groups
    for child in element:
        if child.tag == SVG + "g" and child.get("transform"):
            if any(c.tag == SVG + "text" for c in child.iter()):
                sys.exit("text_boxes.py: a text inside a transformed group is not measured")
        yield from texts(child, style, groups)


def path_segments(d):
    """The straight pieces of a path of absolute M, L, H and V commands."""
    tokens = re.findall(r"[A-Za-z]|-?[\d.]+(?:e-?\d+)?", d)
    segments, at, start, command, i = [], None, None, None, 0
    while i < len(tokens):
        if tokens[i].isalpha():
            command = tokens[i]
            i += 1
            if command in "Zz":
                if at and start:
                    segments.append((at, start))
                at = start
                continue
        if command == "M":
            at = start = (float(tokens[i]), float(tokens[i + 1]))
            i += 2
            command = "L"
        elif command == "L":
            to = (float(tokens[i]), float(tokens[i + 1]))
            segments.append((at, to))
            at, i = to, i + 2
        elif command == "H":
            to = (float(tokens[i]), at[1])
            segments.append((at, to))
            at, i = to, i + 1
        elif command == "V":
            to = (at[0], float(tokens[i]))
            segments.append((at, to))
            at, i = to, i + 1
        else:
            sys.exit(f"text_boxes.py: a path command this tool does not read: {command}")
    return segments


def crosses(segment, box):
    """Whether the straight piece passes through the box (x0, y0, x1, y1)."""
    (ax, ay), (bx, by) = segment
    x0, y0, x1, y1 = box
    # Liang-Barsky: clip the piece to the box; something left means it crosses.
    low, high = 0.0, 1.0
    for p, q in ((-(bx - ax), ax - x0), (bx - ax, x1 - ax), (-(by - ay), ay - y0), (by - ay, y1 - ay)):
        if p == 0:
            if q < 0:
                return False
            continue
        t = q / p
        if p < 0:
            low = max(low, t)
        else:
            high = min(high, t)
        if low > high:
            return False
    return True


def options(arguments):
    apart, clear = {}, {}
    i = 0
    while i < len(arguments):
        name = arguments[i]
        if name not in ("--apart", "--clear") or i + 1 >= len(arguments) or ":" not in arguments[i + 1]:
            sys.exit(__doc__.strip().splitlines()[3])
        group, value = arguments[i + 1].split(":", 1)
        if name == "--apart":
            apart[group] = float(value)
        else:
            clear[group] = value.split(",")
        i += 2
    return apart, clear


def box(element, style, fonts):
    text = "".join(element.itertext())
    font = fonts[(style.get("font-family", "sans-serif"), style.get("font-weight") == "bold")]
    size = float(style.get("font-size", "16"))
    width = font.width(text, size)
    x, y = float(element.get("x", "0")), float(element.get("y", "0"))
    anchor = style.get("text-anchor", "start")
    x0 = x - width / 2 if anchor == "middle" else x - width if anchor == "end" else x
    corners = [(x0, y - font.ascent * size / font.units), (x0 + width, y - font.descent * size / font.units)]
    corners = [(a, b) for a in (corners[0][0], corners[1][0]) for b in (corners[0][1], corners[1][1])]
    turn = re.fullmatch(r"rotate\(([-\d.]+) ([-\d.]+) ([-\d.]+)\)", element.get("transform", "") or "")
    if element.get("transform") and not turn:
        sys.exit(f"text_boxes.py: a transform this tool does not read: {element.get('transform')}")
    if turn:
        angle, cx, cy = (float(v) for v in turn.groups())
        c, s = cos(radians(angle)), sin(radians(angle))
        corners = [(cx + (a - cx) * c - (b - cy) * s, cy + (a - cx) * s + (b - cy) * c) for a, b in corners]
    xs, ys = [a for a, _ in corners], [b for _, b in corners]
    return text, (min(xs), min(ys), max(xs), max(ys))


def main():
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__.strip().splitlines()[3])
    apart, clear = options(sys.argv[2:])
    root = ET.parse(sys.argv[1]).getroot()
    width, height = float(root.get("width")), float(root.get("height"))
    fonts = {}
    measured = []
    groups = []
    for element, style, within in texts(root, {}):
        key = (style.get("font-family", "sans-serif"), style.get("font-weight") == "bold")
        if key not in fonts:
            fonts[key] = Font(font_file(*key))
        measured.append(box(element, style, fonts))
        groups.append(within)
    paths = {p.get("id"): p for p in root.iter(SVG + "path") if p.get("id")}
    problems = []
    slack = 0.01
    for text, (x0, y0, x1, y1) in measured:
        if x0 < -slack or y0 < -slack or x1 > width + slack or y1 > height + slack:
            problems.append(f"runs off the picture: '{text}' at {x0:.1f},{y0:.1f} to {x1:.1f},{y1:.1f}")
    ordered = sorted(measured, key=lambda m: m[1][0])
    for i, (text, a) in enumerate(ordered):
        for other, b in ordered[i + 1:]:
            if b[0] >= a[2] - slack:
                break
            if a[1] < b[3] - slack and b[1] < a[3] - slack:
                problems.append(f"overlap: '{text}' at {a[0]:.1f},{a[1]:.1f} to {a[2]:.1f},{a[3]:.1f}"
                                f" and '{other}' at {b[0]:.1f},{b[1]:.1f} to {b[2]:.1f},{b[3]:.1f}")
    for group, gap in apart.items():
        inside = sorted((m for m, g in zip(measured, groups) if group in g), key=lambda m: m[1][0])
        if not inside:
            problems.append(f"no text in the group '{group}'")
        for i, (text, a) in enumerate(inside):
            for other, b in inside[i + 1:]:
                if b[0] >= a[2] + gap - slack:
                    break
                if a[1] < b[3] + gap - slack and b[1] < a[3] + gap - slack:
                    problems.append(f"closer than {gap:g} px in '{group}': '{text}' at {a[0]:.1f}"
                                    f" to {a[2]:.1f} and '{other}' at {b[0]:.1f} to {b[2]:.1f}")
    for group, ids in clear.items():
        for path_id in ids:
            if path_id not in paths:
                problems.append(f"no path '{path_id}'")
                continue
            margin = float(paths[path_id].get("stroke-width", "1")) / 2
            segments = path_segments(paths[path_id].get("d", ""))
            for (text, (x0, y0, x1, y1)), within in zip(measured, groups):
                if group not in within:
                    continue
                grown = (x0 - margin, y0 - margin, x1 + margin, y1 + margin)
                if any(crosses(segment, grown) for segment in segments):
                    problems.append(f"on the line '{path_id}': '{text}' at {x0:.1f},{y0:.1f}")
    print(f"{sys.argv[1]}: {len(measured)} texts measured")
    for problem in problems[:40]:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
