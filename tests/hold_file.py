#!/usr/bin/env python3
"""Holds FILE as another program would, until standard input ends: "write"
has it open to write; "lock" holds the byte-range lock of the key file
tools on it (a lock file), as another run of them does; "share" has it open
to read with a shared lock on the whole file; "lease" holds a write lease
on it and never lets go when the system asks it to.
usage: hold_file.py write|lock|share|lease FILE"""
import fcntl
import signal
import sys

F_SETLEASE = 1024  # Linux's, which the fcntl module may not name

how, path = sys.argv[1], sys.argv[2]
with open(path, {"write": "r+b", "share": "rb", "lease": "r+b"}.get(how, "a+b")) as f:
    if how == "lock":
        fcntl.lockf(f, fcntl.LOCK_EX, 1, 0)
    if how == "share":
        fcntl.lockf(f, fcntl.LOCK_SH)
    if how == "lease":
        signal.signal(signal.SIGIO, signal.SIG_IGN)  # the break, ignored
        fcntl.fcntl(f, F_SETLEASE, fcntl.F_WRLCK)
    print("held", flush=True)
    sys.stdin.read()
