#!/usr/bin/env python3
"""Prints each failed test of a ctest JUnit file with the closing lines of
its own output (where a test says why it failed: its difference, its hint).
usage: failed_tests.py JUNIT_FILE [LINES]"""
import re
import sys
import xml.etree.ElementTree as ElementTree

# ctest writes a byte that XML cannot hold as [NON-XML-CHAR-0xNN]: colours
# are dropped, any other such byte shown as \xNN.
COLOUR = re.compile(r"\[NON-XML-CHAR-0x1B\]\[[0-9;]*m")
NON_XML = re.compile(r"\[NON-XML-CHAR-0x([0-9A-F]{2})\]")


def readable(line):
    return NON_XML.sub(lambda m: "\\x" + m.group(1), COLOUR.sub("", line))


def main():
    path = sys.argv[1]
    lines = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    try:
        suite = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        print(f"cannot read the test results {path}: {error}")
        return 1
    for case in suite.iter("testcase"):
        if case.get("status") not in ("fail", "failed") and case.find("failure") is None:
            continue
        output = (case.findtext("system-out") or "").rstrip("\n").splitlines()
        shown = output[-lines:]
        print(f"-- {case.get('name')} failed; the last {len(shown)} of its {len(output)} lines:")
        for line in shown:
            print(f"   {readable(line)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
