#!/usr/bin/python3
"""recipline.messages against Python's own mailbox module with
email.utils.getaddresses over one mbox, in one run: the To and Cc addresses
of every message, each reader's time, peak memory of the process (ru_maxrss
after each), messages, addresses and how many addresses the two agree on.

    PYTHONPATH=build/<dir>/python /usr/bin/python3 bench/python_mailbox_bench.py MBOX [--skip-mailbox]
    PYTHONPATH=build/<dir>/python /usr/bin/python3 bench/python_mailbox_bench.py --megabytes 1100

With --megabytes the mailbox is written first into a temporary folder by
bench/gen_mail.py (the shapes of real mail, encoded words in every charset)
and removed afterwards. recipline runs first, so that the mailbox module's
memory does not stand in its peak. Run it with /usr/bin/python3 (Debian's,
which the module is built for).
"""
import argparse
import email.utils
import mailbox
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

import recipline


def peak_mb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024


def with_recipline(path):
    messages = addresses = 0
    found = set()
    for message in recipline.messages(path, fields=["To", "Cc"]):
        messages += 1
        for r in message.recipients():
            if r.address:
                addresses += 1
                found.add(r.address.lower())
    return messages, addresses, found


def with_mailbox(path):
    messages = addresses = 0
    found = set()
    for message in mailbox.mbox(path, create=False):
        messages += 1
        values = message.get_all("To", []) + message.get_all("Cc", [])
        for _, address in email.utils.getaddresses([str(v) for v in values]):
            if address:
                addresses += 1
                found.add(address.lower())
    return messages, addresses, found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("mbox", nargs="?")
    ap.add_argument("--megabytes", type=int, help="write a mailbox of this size first (gen_mail.py)")
    ap.add_argument("--skip-mailbox", action="store_true", help="time recipline alone")
    args = ap.parse_args()
    tmp = None
    path = args.mbox
    if args.megabytes:
        tmp = tempfile.mkdtemp()
        path = os.path.join(tmp, "big.mbox")
        subprocess.run([sys.executable, os.path.join(here, "gen_mail.py"), "--megabytes", str(args.megabytes), path],
                       check=True)
    elif not path:
        ap.error("give MBOX or --megabytes")
    try:
        size = os.path.getsize(path)
        print("mailbox %s: %d bytes; %d cores, load %.1f" % (path, size, os.cpu_count(), os.getloadavg()[0]))
        rows = []
        t0 = time.perf_counter()
        r_messages, r_addresses, r_found = with_recipline(path)
        t = time.perf_counter() - t0
        rows.append(("recipline.messages", t, r_messages, r_addresses, peak_mb()))
        if not args.skip_mailbox:
            t0 = time.perf_counter()
            m_messages, m_addresses, m_found = with_mailbox(path)
            t = time.perf_counter() - t0
            rows.append(("mailbox + getaddresses", t, m_messages, m_addresses, peak_mb()))
        print("\n| reader | seconds | MB/s | messages | To/Cc addresses | peak RSS MB (process so far) | x mailbox |")
        print("|---|---:|---:|---:|---:|---:|---:|")
        base = rows[-1][1]
        for name, t, messages, addresses, peak in rows:
            print("| %s | %.1f | %.1f | %d | %d | %.0f | %.1f |" % (name, t, size / 1e6 / t, messages, addresses, peak,
                                                                  base / t))
        if not args.skip_mailbox:
            both = len(r_found & m_found)
            print("\ndistinct addresses (lower case): recipline %d, mailbox %d, both %d"
                  % (len(r_found), len(m_found), both))
    finally:
        if tmp:
            shutil.rmtree(tmp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
