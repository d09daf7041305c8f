#!/usr/bin/python3
"""The address fields of an mbox archive parsed with recipline on a Dask cluster.

    mbox_dask.py ARCHIVE [--workers N] [--scheduler ADDRESS] [--chunk-mb M] [--json OUT]

The archive is cut into byte ranges of about M MB (16); each task reads only its
range, from the first message that begins in it to the end of the last one that
does, so no process reads the whole file. A message begins at a line starting
"From " that is the file's first line or follows an empty line, as
`recipline headers --mbox` has it. The ranges are a dask.bag of messages
(offset, header block) mapped through recipline.parse_header for every address
field (From, Sender, Reply-To, To, Cc, Bcc and their Resent- forms).

By default a LocalCluster of N worker processes (4) runs it; --scheduler
tcp://host:8786 sends the same graph to a running cluster instead, whose
workers must see the archive at the same path and have recipline installed.
--workers 0 runs it in this process without Dask, the figure a cluster's
result must match. It prints the totals and the commonest addresses, counted
on the workers; --json brings every field's record back instead and writes
them, one JSON object a line, in the archive's order.
Run it with /usr/bin/python3, whose Dask is Debian's python3-dask.
"""
import argparse
import collections
import json
import os
import sys
import time

import recipline

ADDRESS_FIELDS = {"from", "sender", "reply-to", "to", "cc", "bcc"}
ADDRESS_FIELDS |= {"resent-" + f for f in ADDRESS_FIELDS}


def byte_ranges(path, chunk_bytes):
    """[start, end) ranges covering the file; their edges need not fall on
    message boundaries, since each task moves its start to the next one."""
    size = os.path.getsize(path)
    return [(start, min(size, start + chunk_bytes)) for start in range(0, size, chunk_bytes)] or [(0, 0)]


def _first_boundary(f, start):
    """The offset of the first message that begins at or after start: a
    "From " line after an empty one ("\n\n" or "\n\r\n" before it)."""
    if start == 0:
        return 0
    # A boundary at start itself shows in the three bytes before it.
    base = start - min(start, 3)
    f.seek(base)
    data = b""
    while True:
        block = f.read(1 << 16)
        if not block:
            return None
        data += block
        found = []
        for pattern in (b"\n\nFrom ", b"\n\r\nFrom "):
            i = data.find(pattern)
            while i >= 0 and base + i + len(pattern) - 5 < start:
                i = data.find(pattern, i + 1)
            if i >= 0:
                found.append(base + i + len(pattern) - 5)
        if found:
            return min(found)
        # Keep the end, where a pattern may begin.
        keep = data[-8:]
        base += len(data) - len(keep)
        data = keep


def messages_in_range(path, byte_range):
    """(offset, header block) of every message that begins in the range; the
    last one is read to its end, past the range if need be."""
    start, end = byte_range
    out = []
    with open(path, "rb", buffering=1 << 20) as f:
        pos = _first_boundary(f, start)
        if pos is None or pos >= end:
            return out
        f.seek(pos)
        # The file's first message needs no "From " line.
        offset, header, in_header, previous_empty = (0, [], True, True) if pos == 0 else (None, [], False, True)
        for line in f:
            here = pos
            pos += len(line)
            text = line.rstrip(b"\r\n")
            if previous_empty and text.startswith(b"From "):
                if offset is not None and not (offset == here and not header):
                    out.append((offset, b"".join(header)))
                if here >= end:
                    return out
                offset, header, in_header = here, [], True
            elif in_header:
                if text:
                    header.append(line)
                else:
                    in_header = False
            previous_empty = not text
        if offset is not None:
            out.append((offset, b"".join(header)))
    return out


def address_fields(message):
    """(offset, field name, recipients as tuples) for each address field of one message."""
    offset, header = message
    records = []
    field = None
    for line in header.splitlines(keepends=True) + [b"\n"]:
        if field is not None and line[:1] in (b" ", b"\t"):
            field.append(line)
            continue
        if field is not None:
            name = field[0].split(b":", 1)[0].strip().lower()
            if name.decode("ascii", "replace") in ADDRESS_FIELDS:
                field_name, recipients = recipline.parse_header(b"".join(field))
                records.append((offset, field_name, [tuple(r) for r in recipients]))
        field = [line] if b":" in line else None
    return records


def run_in_process(path):
    """Every record, by one process reading the archive from start to end."""
    records = []
    for message in messages_in_range(path, (0, os.path.getsize(path))):
        records.extend(address_fields(message))
    return records


def counts(records):
    """Messages, fields, recipients by type and by address, of some records."""
    records = list(records)
    types = collections.Counter(t for _, _, rs in records for (_, t, _) in rs)
    addresses = collections.Counter(a for _, _, rs in records for (_, _, a) in rs if a)
    return len({r[0] for r in records}), len(records), types, addresses


def merge(parts):
    """counts() of several partitions into one; a message lies in one only."""
    messages, fields, types, addresses = 0, 0, collections.Counter(), collections.Counter()
    for m, f, t, a in parts:
        messages, fields = messages + m, fields + f
        types.update(t)
        addresses.update(a)
    return messages, fields, types, addresses


def run_on_dask(path, client, chunk_bytes, keep_records):
    """The records (keep_records), or only their counts, which the workers
    make so that little comes back to this process."""
    import dask.bag as db

    ranges = byte_ranges(path, chunk_bytes)
    messages = db.from_sequence(ranges, npartitions=len(ranges)).map(lambda r: messages_in_range(path, r)).flatten()
    records = messages.map(address_fields).flatten()
    if keep_records:
        return records.compute(scheduler=client.get)
    return records.reduction(counts, merge).compute(scheduler=client.get)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("archive")
    ap.add_argument("--workers", type=int, default=4, help="worker processes of the LocalCluster; 0: no Dask")
    ap.add_argument("--scheduler", help="address of a running Dask scheduler (tcp://host:8786)")
    ap.add_argument("--chunk-mb", type=float, default=16.0, help="bytes of the archive a task reads, in MB")
    ap.add_argument("--json", help="write the records here, one JSON object a line")
    args = ap.parse_args(argv)

    keep = bool(args.json)
    t0 = time.perf_counter()
    if args.workers == 0 and not args.scheduler:
        result = run_in_process(args.archive)
        if not keep:
            result = counts(result)
    else:
        from dask.distributed import Client, LocalCluster

        chunk = max(1, int(args.chunk_mb * 1e6))
        if args.scheduler:
            with Client(args.scheduler) as client:
                result = run_on_dask(args.archive, client, chunk, keep)
        else:
            with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                              dashboard_address=None) as cluster, Client(cluster) as client:
                t0 = time.perf_counter()  # the cluster's start is not the work's
                result = run_on_dask(args.archive, client, chunk, keep)
    seconds = time.perf_counter() - t0
    if keep:
        records = sorted(result, key=lambda r: r[0])  # stable: a message's fields stay in their order
        result = counts(records)
    messages, fields, types, addresses = result
    size = os.path.getsize(args.archive)
    print("%d messages, %d address fields, %d recipients in %.2f s (%.0f messages/s, %.1f MB/s)"
          % (messages, fields, sum(types.values()), seconds, messages / seconds if seconds else 0,
             size / 1e6 / seconds if seconds else 0))
    print("types: " + ", ".join("%s %d" % (t or "-", n) for t, n in types.most_common()))
    for address, n in addresses.most_common(5):
        print("%8d  %s" % (n, address))
    if args.json:
        with open(args.json, "w", encoding="utf-8", errors="surrogateescape") as out:
            for offset, name, recipients in records:
                out.write(json.dumps({"offset": offset, "field": name, "recipients": recipients},
                                     ensure_ascii=False) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
