#!/usr/bin/env python3
"""A plain editor that saves in place: it has read the file, and after DELAY
seconds opens it to write, truncates it, writes a part of its text, pauses,
and writes the rest. Its text is the file as it read it, with OLD replaced
by NEW.
usage: in_place_editor.py FILE DELAY OLD NEW"""
import sys
import time

path, delay, old, new = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
with open(path, "rb") as f:
    text = f.read().replace(old.encode(), new.encode())
time.sleep(delay)
with open(path, "r+b") as f:
    f.truncate()
    half = len(text) // 2
    f.write(text[:half])
    f.flush()
    time.sleep(0.2)
    f.write(text[half:])
