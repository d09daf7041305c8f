#!/usr/bin/python3
"""Throughput of the Dask example (python/examples/mbox_dask.py) with 1, 2 and 4
worker processes, and of one process without Dask, on one generated archive.

    PYTHONPATH=build/<dir>/python /usr/bin/python3 bench/python_dask_bench.py [--messages N] [--chunk-mb M]

The archive (N messages, 200000 by default, about 110 MB, from
python/examples/make_mbox.py) is written into a temporary folder and removed
afterwards. Each run counts on its workers and brings back only the counts;
the clock starts once the cluster is up. Messages/s, MB/s, and the speed-up
over one worker.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "python", "examples")


def run(archive, *options):
    out = subprocess.run([sys.executable, os.path.join(EXAMPLES, "mbox_dask.py"), archive, *options], check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    m = re.match(r"(\d+) messages, .* in ([0-9.]+) s \((\d+) messages/s, ([0-9.]+) MB/s\)", out)
    return int(m.group(1)), float(m.group(2)), int(m.group(3)), float(m.group(4))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--messages", type=int, default=200000)
    ap.add_argument("--chunk-mb", default="8")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        archive = os.path.join(tmp, "archive.mbox")
        subprocess.run([sys.executable, os.path.join(EXAMPLES, "make_mbox.py"), archive, "--messages",
                        str(args.messages)], check=True)
        size = os.path.getsize(archive)
        print("archive: %d messages, %.1f MB; ranges of %s MB; %d cores" % (args.messages, size / 1e6, args.chunk_mb,
                                                                            os.cpu_count()))
        print("\n| run | seconds | messages/s | MB/s | x 1 worker |")
        print("|---|---:|---:|---:|---:|")
        rows = [("one process, no Dask", run(archive, "--workers", "0"))]
        for workers in (1, 2, 4):
            rows.append(("%d worker%s" % (workers, "s" if workers > 1 else ""),
                         run(archive, "--workers", str(workers), "--chunk-mb", args.chunk_mb)))
        one = rows[1][1][1]
        for name, (messages, seconds, rate, mbs) in rows:
            print("| %s | %.2f | %d | %.1f | %s |" % (name, seconds, rate, mbs,
                                                     "" if name.startswith("one") else "%.2f" % (one / seconds)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
