#!/usr/bin/python3
"""What a terminal of COLUMNS x ROWS shows once a program has written CAPTURE
to it (escape sequences and cursor moves drawn by pyte, as a terminal draws
them), and every place where the text did not fit:

- the terminal itself had to wrap: the program wrote a line past the last
  column;
- with --last-column-free, for a program that leaves the last column free (a
  Windows console, which wraps there itself, as Wine's does before it paints
  the rows): a row that runs into the last column and on into the next row.

usage: terminal_screen.py COLUMNS ROWS CAPTURE [--last-column-free]
Prints the screen's rows without their trailing spaces; one line on standard
error per place that did not fit; exit status 1 when there is one."""
import sys

import pyte


class WrapRecordingScreen(pyte.Screen):
    """A screen that notes the rows where the terminal wrapped a line itself."""

    def __init__(self, columns, rows):
        super().__init__(columns, rows)
        self.drawing = False
        self.wrapped_rows = []

    def draw(self, data):
        self.drawing = True
        try:
            super().draw(data)
        finally:
            self.drawing = False

    def linefeed(self):
        if self.drawing:
            self.wrapped_rows.append(self.cursor.y)
        super().linefeed()


def main(argv):
    if len(argv) not in (4, 5) or (len(argv) == 5 and argv[4] != "--last-column-free"):
        sys.stderr.write(__doc__.split("\n\n")[-1] + "\n")
        return 2
    columns, rows = int(argv[1]), int(argv[2])
    screen = WrapRecordingScreen(columns, rows)
    stream = pyte.ByteStream(screen)
    with open(argv[3], "rb") as capture:
        # A terminal turns each line end into a return and a new line.
        stream.feed(capture.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n"))
    shown = [row.rstrip() for row in screen.display]
    while shown and not shown[-1]:
        shown.pop()
    print("\n".join(shown))
    faults = [f"row {row + 1}: the terminal wrapped a line written past column {columns}"
              for row in screen.wrapped_rows]
    if len(argv) == 5:
        faults += [f"row {row + 1}: a line runs into the last column and on into row {row + 2}"
                   for row in range(len(shown) - 1)
                   if len(shown[row]) == columns and shown[row + 1][:1] not in ("", " ")]
    for fault in faults:
        sys.stderr.write(fault + "\n")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
