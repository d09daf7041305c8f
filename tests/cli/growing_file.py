#!/usr/bin/env python3
"""`recipline headers` on a file that grows while it is read, with standard
error a terminal, so that the progress line is drawn.

    growing_file.py COMMAND...

The file begins over 4 MB (the size from which the line is drawn). The
command writes JSON into a pipe that is not read at first, so it stops
after a few hundred fields, far from the file's end; the file then grows
to five times its size, and the pipe is read to its end. The command must
read the file to its real end (every field, the added ones too), end with
status 0, and never show more than 100%.
"""
import fcntl
import os
import pty
import re
import struct
import subprocess
import sys
import tempfile
import termios
import time


def main():
    command = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "grows.eml")
        # A field to parse and a longer one passed over: the file is large
        # for few parses, so that the run stays short under the sanitizers.
        line = b"To: a@b\nX-Pad: " + b"p" * 290 + b"\n"
        first = (5 << 20) // len(line)
        with open(path, "wb") as f:
            f.write(line * first)
        primary, secondary = pty.openpty()
        child = subprocess.Popen(command + ["headers", "--json", path], stdout=subprocess.PIPE,
                                 stderr=secondary, stdin=subprocess.DEVNULL)
        os.close(secondary)
        # Wait until the pipe is full: the command is stopped in a write.
        deadline = time.monotonic() + 60
        waiting = b"\0\0\0\0"
        while time.monotonic() < deadline:
            waiting = fcntl.ioctl(child.stdout.fileno(), termios.FIONREAD, waiting)
            if struct.unpack("i", waiting)[0] >= 60000:
                break
            time.sleep(0.05)
        with open(path, "ab") as f:
            f.write(line * (4 * first))
        fields = 0
        for _ in child.stdout:
            fields += 1
        status = child.wait()
        shown = b""
        os.set_blocking(primary, False)
        try:
            while True:
                chunk = os.read(primary, 1 << 16)
                if not chunk:
                    break
                shown += chunk
        except (BlockingIOError, OSError):
            pass
        os.close(primary)
    if status != 0:
        failures.append("exit status %d, expected 0; standard error: %r" % (status, shown[-300:]))
    if fields != 5 * first:
        failures.append("%d To fields read, expected %d (the file's real end)" % (fields, 5 * first))
    percents = [int(p) for p in re.findall(rb"(\d+)%", shown)]
    if not percents:
        failures.append("no progress line on the terminal: %r" % shown[:300])
    elif max(percents) > 100:
        failures.append("the progress line showed %d%%" % max(percents))
    for failure in failures:
        print("FAIL: " + failure)
    print("growing_file.py: %d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
