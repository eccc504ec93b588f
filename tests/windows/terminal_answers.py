#!/usr/bin/env python3
"""Runs a program on a terminal of its own (a pseudo-terminal), as a player
starts it from a Linux shell, and answers it as a player types: waits for
each PROMPT on the screen (escape sequences and spaces aside) after the last
answer, then, half a second later, types ANSWER (\\r for Enter, as a
terminal sends it). Writes all the program printed to standard output and
exits with its status; 124 when a prompt did not show, or the program did
not end, within a minute.
usage: terminal_answers.py [PROMPT ANSWER]... -- COMMAND [ARG...]"""
import os
import pty
import re
import select
import sys
import time

ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07")


def squashed(data):
    return re.sub(rb"\s", b"", ESCAPES.sub(b"", data))


def main():
    args = sys.argv[1:]
    if "--" not in args or args.index("--") % 2 != 0 or args.index("--") + 1 >= len(args):
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    split = args.index("--")
    steps = list(zip(args[0:split:2], args[1:split:2]))
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(args[split + 1], args[split + 1:])
    seen, checked = b"", 0
    deadline = time.monotonic() + 60
    ended = False
    while not ended and time.monotonic() < deadline:
        if steps and squashed(steps[0][0].encode()) in squashed(seen[checked:]):
            # A player reads the question first: Wine's console sets the
            # terminal up for its input only as it begins to read.
            time.sleep(0.5)
            checked = len(seen)
            os.write(fd, steps.pop(0)[1].encode().decode("unicode_escape").encode())
            continue
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                data = os.read(fd, 4096)
            except OSError:
                data = b""
            ended = not data
            seen += data
    sys.stdout.buffer.write(seen)
    if not ended:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        print(f"terminal_answers.py: {'no ' + repr(steps[0][0]) if steps else 'still running'}"
              " after a minute", file=sys.stderr)
        return 124
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
