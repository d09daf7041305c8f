#!/usr/bin/env python3
"""Turns the raw lines that compare.sh collected into the Markdown tables of
the benchmark: throughput per harness, instructions per byte, cost growth and
the targets.

    summarize.py RESULTS [--plain RESULTS] [--callgrind FILE] [--growth FILE]

RESULTS holds one "BENCH name bytes lines recipients seconds key=value..."
line per run (--plain: the runs over the corpus of plain Internet forms);
FILE for --callgrind one "IR name bytes instructions errors [lines mallocs]"
line per harness (a name "plain:..." ran on the small plain corpus); FILE
for --growth the "GROWTH N key=value..." lines.
"""
import argparse
import statistics
from collections import OrderedDict

REFERENCE = "gmime"
FASTEST = "dovecot"  # the fastest peer measured


def parse_kv(fields):
    kv = {}
    for f in fields:
        if "=" in f:
            k, v = f.split("=", 1)
            kv[k] = v
    return kv


def load_bench(path):
    runs = OrderedDict()
    with open(path) as f:
        for line in f:
            p = line.split()
            if len(p) < 6 or p[0] != "BENCH":
                continue
            name = p[1]
            runs.setdefault(name, []).append({
                "bytes": int(p[2]), "lines": int(p[3]), "recipients": int(p[4]),
                "seconds": float(p[5]), "kv": parse_kv(p[6:])})
    return runs


def fmt(x, digits=1):
    if x is None:
        return "-"
    return ("%%.%df" % digits) % x


def throughput_table(runs):
    stats = OrderedDict()
    for name, rs in runs.items():
        errors = max(int(r["kv"].get("errors", 0)) for r in rs)
        mbs = [r["bytes"] / r["seconds"] / 1e6 if r["seconds"] > 0 else 0.0 for r in rs]
        rps = [r["recipients"] / r["seconds"] / 1e6 if r["seconds"] > 0 else 0.0 for r in rs]
        stats[name] = {"mb_med": statistics.median(mbs), "mb_best": max(mbs),
                       "r_med": statistics.median(rps), "r_best": max(rps),
                       "rounds": len(rs), "errors": errors, "last": rs[-1]}
    ref = stats.get(REFERENCE)
    fast = stats.get(FASTEST)
    out = ["| harness | MB/s median | MB/s best | M recipients/s median | M recipients/s best | "
           "x GMime (median MB/s) | x Dovecot | rounds | recipients | notes |",
           "|---|---:|---:|---:|---:|---:|---:|---:|---:|---|"]
    for name, s in stats.items():
        ratio = s["mb_med"] / ref["mb_med"] if ref and ref["mb_med"] > 0 else None
        fratio = s["mb_med"] / fast["mb_med"] if fast and fast["mb_med"] > 0 else None
        notes = []
        kv = s["last"]["kv"]
        if s["errors"]:
            notes.append("%d calls failed (%s)" % (s["errors"], kv.get("first_error", "?")))
        if "maxrss_kb" in kv:
            notes.append("peak RSS %.0f MB (corpus loaded: %.0f MB)" % (int(kv["maxrss_kb"]) / 1024.0,
                                                                        int(kv["base_kb"]) / 1024.0))
        if "out_bytes" in kv:
            notes.append("writes %.1f MB" % (int(kv["out_bytes"]) / 1e6))
        if s["errors"]:  # a failing call is quick: its speed means nothing
            out.append("| %s | - | - | - | - | - | - | %d | %d | %s |" % (
                name, s["rounds"], s["last"]["recipients"], "; ".join(notes)))
            continue
        out.append("| %s | %s | %s | %s | %s | %s | %s | %d | %d | %s |" % (
            name, fmt(s["mb_med"]), fmt(s["mb_best"]), fmt(s["r_med"] or None, 2), fmt(s["r_best"] or None, 2),
            fmt(ratio, 2), fmt(fratio, 2), s["rounds"], s["last"]["recipients"], "; ".join(notes)))
    return stats, "\n".join(out)


def load_ir(path):
    irs = OrderedDict()
    with open(path) as f:
        for line in f:
            p = line.split()
            # IR name bytes instructions errors [lines mallocs]; runs whose calls failed are left out
            if len(p) >= 5 and p[0] == "IR" and p[4] == "0":
                lines, mallocs = (int(p[5]), int(p[6])) if len(p) >= 7 else (0, None)
                irs[p[1]] = (int(p[2]), int(p[3]), lines, mallocs)
    return irs


def ir_table(irs):
    out = ["| harness | instructions | bytes | instructions/byte | x GMime | malloc calls/line |",
           "|---|---:|---:|---:|---:|---:|"]
    for name, (nbytes, ir, lines, mallocs) in irs.items():
        ref = irs.get("plain:" + REFERENCE if name.startswith("plain:") else REFERENCE)
        per = ir / nbytes if nbytes else 0
        ratio = per / (ref[1] / ref[0]) if ref and ref[1] else None
        per_line = mallocs / lines if mallocs is not None and lines else None
        out.append("| %s | %d | %d | %.1f | %s | %s |" % (name, ir, nbytes, per, fmt(ratio, 2), fmt(per_line, 2)))
    return "\n".join(out)


def growth_table(path):
    out = ["| N | recipients | Parse ns/recipient | GetAt in order ns/recipient | Format ns/recipient | "
           "peak RSS so far | notes |",
           "|---:|---:|---:|---:|---:|---:|---|"]
    rows = []
    with open(path) as f:
        for line in f:
            p = line.split()
            if len(p) < 2 or p[0] != "GROWTH":
                continue
            kv = parse_kv(p[2:])
            if "error" in kv:
                out.append("| %s | - | - | - | - | - | Parse failed (%s) |" % (p[1], kv["error"]))
                continue
            notes = []
            if int(kv["getat_visited"]) < int(kv["recipients"]):
                notes.append("GetAt stopped at the time budget after %s" % kv["getat_visited"])
            if kv["format_hr"] != "0x00000000":
                notes.append("Format returned %s" % kv["format_hr"])
            rss = int(kv.get("maxrss_kb", -1))
            out.append("| %s | %s | %s | %s | %s | %s | %s |" % (
                p[1], kv["recipients"], kv["parse_ns"], kv["getat_ns"], kv["format_ns"],
                "%.0f MB" % (rss / 1024.0) if rss >= 0 else "-", "; ".join(notes)))
            rows.append(kv)
    return "\n".join(out)


def targets(stats, irs, plain=None):
    def med(name):
        s = stats.get(name)
        return s["mb_med"] if s and not s["errors"] else None

    def ratio(a, b):
        return a / b if a is not None and b else None

    out = ["| target | wanted | measured | met |", "|---|---:|---:|---|"]

    def row(label, want, got, ge=True):
        met = "-" if got is None else ("yes" if (got >= want if ge else got <= want) else "no")
        out.append("| %s | %s %.2f | %s | %s |" % (label, ">=" if ge else "<=", want, fmt(got, 2), met))

    row("Parse / GMime (MB/s)", 2.5, ratio(med("recipline-parse"), med(REFERENCE)))
    row("Parse / flex floor (MB/s)", 0.75, ratio(med("recipline-parse"), med("flex-floor")))
    row("Parse+read / GMime (MB/s)", 1.5, ratio(med("recipline-parse+read"), med(REFERENCE)))
    ir_ratio = None
    if irs and "recipline-parse" in irs and REFERENCE in irs:
        a, b = irs["recipline-parse"], irs[REFERENCE]
        ir_ratio = (a[1] / a[0]) / (b[1] / b[0])
    row("Parse instructions/byte / GMime's", 0.40, ir_ratio, ge=False)
    for mode in ("parse", "parse+read"):
        w, n = med("recipline-%s-win32" % mode), med("recipline-%s" % mode)
        if w is not None:
            if mode == "parse":
                row("parse under Wine / native (MB/s)", 0.6, ratio(w, n))
            else:
                out.append("| %s under Wine / native (MB/s) | report | %s | - |" % (mode, fmt(ratio(w, n), 2)))
            row("%s under Wine / GMime native (MB/s)" % mode, 2.5 if mode == "parse" else 1.5,
                ratio(w, med(REFERENCE)))
    if med("recipline-quote") is not None:
        row("Quote / GMime's parse (MB/s)", 1.0, ratio(med("recipline-quote"), med(REFERENCE)))
    # Against the fastest peer (Dovecot's lib-mail), on both corpora.
    row("Parse / Dovecot (MB/s, mixed)", 1.0, ratio(med("recipline-parse"), med(FASTEST)))
    if plain:
        pm = lambda n: plain[n]["mb_med"] if n in plain and not plain[n]["errors"] else None
        row("Parse / Dovecot (MB/s, plain)", 1.0, ratio(pm("recipline-parse"), pm(FASTEST)))
        row("Parse+read / Dovecot's parse (MB/s, plain)", 0.8, ratio(pm("recipline-parse+read"), pm(FASTEST)))
    row("Parse+read / Dovecot's parse (MB/s, mixed)", 0.8, ratio(med("recipline-parse+read"), med(FASTEST)))
    if irs and "recipline-parse" in irs and FASTEST in irs:
        a, b = irs["recipline-parse"], irs[FASTEST]
        row("Parse instructions/byte / Dovecot's", 1.0, (a[1] / a[0]) / (b[1] / b[0]), ge=False)
    if irs and "recipline-parse" in irs and irs["recipline-parse"][3] is not None:
        a = irs["recipline-parse"]
        row("Parse malloc calls per line", 1.0, a[3] / a[2] if a[2] else None, ge=False)
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("results")
    ap.add_argument("--plain")
    ap.add_argument("--callgrind")
    ap.add_argument("--growth")
    a = ap.parse_args()
    stats, table = throughput_table(load_bench(a.results))
    print("### Throughput (large corpus)\n")
    print(table)
    plain = None
    if a.plain:
        plain, ptable = throughput_table(load_bench(a.plain))
        if plain:
            print("\n### Throughput (plain Internet forms)\n")
            print(ptable)
    irs = None
    if a.callgrind:
        irs = load_ir(a.callgrind)
        if irs:
            print("\n### Instructions per byte (callgrind, small corpus, parsing only)\n")
            print(ir_table(irs))
    if a.growth:
        print("\n### Cost growth (one line of N recipients)\n")
        print(growth_table(a.growth))
    print("\n### Targets\n")
    print(targets(stats, irs, plain))


if __name__ == "__main__":
    main()
