#!/usr/bin/env python3
"""Holds FILE as another program would, until standard input ends: "write"
has it open to write; "lock" holds the byte-range lock of the key file
tools on it (a lock file), as another run of them does; "share" has it open
to read with a shared lock on the whole file.
usage: hold_file.py write|lock|share FILE"""
import fcntl
import sys

how, path = sys.argv[1], sys.argv[2]
with open(path, {"write": "r+b", "share": "rb"}.get(how, "a+b")) as f:
    if how == "lock":
        fcntl.lockf(f, fcntl.LOCK_EX, 1, 0)
    if how == "share":
        fcntl.lockf(f, fcntl.LOCK_SH)
    print("held", flush=True)
    sys.stdin.read()
