#!/usr/bin/env python3
"""Writes the release zip so that the same files give the same bytes, in any
folder, at any time and as any user: entries sorted by name, every date the
release's date, owner and group 0, and fixed modes (0755 for the programs,
0644 for the rest).

The release's date is SOURCE_DATE_EPOCH when it is set, else the time of the
commit that SOURCE_DIR is checked out at (when it is a git checkout of its
own), else 1980-01-01, the earliest date a zip can hold.

usage: reproducible_zip.py FOLDER ZIP SOURCE_DIR
"""

import os
import struct
import subprocess
import sys
import time
import zipfile

ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC
ZIP_END = 4354819199  # 2107-12-31 23:59:59 UTC, the last date a zip can hold
PROGRAMS = (".asi", ".exe", ".dll")
# Info-ZIP's Unix extra field: version 1, a 4-byte owner 0 and a 4-byte group 0.
OWNER_ROOT = struct.pack("<HHBBIBI", 0x7875, 11, 1, 4, 0, 4, 0)


def commit_time(source_dir):
    """The time of source_dir's commit, or None where it is no checkout of its own."""
    def git(*args):
        return subprocess.run(["git", "-C", source_dir, *args], capture_output=True,
                              text=True, check=True).stdout.strip()
    try:
        if os.path.realpath(git("rev-parse", "--show-toplevel")) != os.path.realpath(source_dir):
            return None  # a copy of the sources inside some other checkout
        return int(git("log", "-1", "--format=%ct"))
    except (OSError, subprocess.CalledProcessError, ValueError):
        return None


def release_time(source_dir):
    given = os.environ.get("SOURCE_DATE_EPOCH", "")
    if given:
        if not given.isdigit():
            sys.exit(f"reproducible_zip.py: SOURCE_DATE_EPOCH is '{given}': give a whole number of "
                     "seconds since 1970-01-01 UTC, or unset it")
        seconds = int(given)
    else:
        seconds = commit_time(source_dir)
        if seconds is None:
            seconds = ZIP_EPOCH
    return min(max(seconds, ZIP_EPOCH), ZIP_END)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: reproducible_zip.py FOLDER ZIP SOURCE_DIR")
    folder, zip_path, source_dir = sys.argv[1:]
    date = time.gmtime(release_time(source_dir))[:6]
    names = sorted(name for name in os.listdir(folder) if os.path.isfile(os.path.join(folder, name)))
    if not names:
        sys.exit(f"reproducible_zip.py: no files in {folder}")
    with zipfile.ZipFile(zip_path, "w") as archive:
        for name in names:
            entry = zipfile.ZipInfo(name, date_time=date)
            entry.create_system = 3  # Unix, so that the modes below are read
            mode = 0o755 if name.lower().endswith(PROGRAMS) else 0o644
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.extra = OWNER_ROOT
            with open(os.path.join(folder, name), "rb") as stream:
                archive.writestr(entry, stream.read(), compresslevel=9)
    print(f"-- Release zip: {zip_path}, {len(names)} files dated {time.strftime('%Y-%m-%d %H:%M:%S', date + (0, 0, 0))} UTC")


if __name__ == "__main__":
    main()
