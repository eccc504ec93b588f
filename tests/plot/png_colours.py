#!/usr/bin/env python3
"""Counts the pixels of a PNG that are near given colours, inside a box.

usage: png_colours.py IMAGE.png X0 Y0 X1 Y1 COLOUR:MINIMUM...

Fails (exit 1) unless, inside the box from (X0, Y0) up to but not including
(X1, Y1), at least MINIMUM pixels are within a small distance of each COLOUR
(#rrggbb), and prints the counts. A plain PNG reader (8-bit greyscale, RGB or
RGBA, not interlaced), so the check needs nothing beyond Python itself.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = {0: 1, 2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        sys.exit(f"{path}: only 8-bit greyscale, RGB or RGBA without interlace is read here")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def main():
    if len(sys.argv) < 7:
        sys.exit(__doc__.strip().splitlines()[2])
    path = sys.argv[1]
    x0, y0, x1, y1 = (int(v) for v in sys.argv[2:6])
    wanted = []
    for arg in sys.argv[6:]:
        colour, minimum = arg.split(":")
        wanted.append((tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5)), int(minimum), colour))
    width, height, channels, rows = read_png(path)
    counts = [0] * len(wanted)
    for y in range(max(y0, 0), min(y1, height)):
        row = rows[y]
        for x in range(max(x0, 0), min(x1, width)):
            pixel = row[x * channels:x * channels + 3] if channels >= 3 else [row[x]] * 3
            if channels == 4 and row[x * 4 + 3] < 128:
                continue  # transparent: nothing drawn there
            for k, (rgb, _, _) in enumerate(wanted):
                if sum(abs(pixel[i] - rgb[i]) for i in range(3)) <= 48:
                    counts[k] += 1
    failed = False
    for (rgb, minimum, name), count in zip(wanted, counts):
        print(f"{name}: {count} pixels (at least {minimum} wanted)")
        failed |= count < minimum
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
