"""The Dask example on a small generated archive: its byte ranges, cut
anywhere, give every message once, and two worker processes give the same
records, and the same counts, as one process reading the whole archive."""
import importlib.util
import json
import os
import subprocess
import sys

import pytest

EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "examples")


def load(name):
    found = importlib.util.spec_from_file_location(name, os.path.join(EXAMPLES, name + ".py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


mbox_dask = load("mbox_dask")
make_mbox = load("make_mbox")


@pytest.fixture(scope="module")
def archive(tmp_path_factory):
    path = str(tmp_path_factory.mktemp("mbox") / "archive.mbox")
    make_mbox.main([path, "--messages", "60", "--seed", "5"])
    return path


@pytest.mark.parametrize("chunk", [1, 37, 500, 4096, 10 ** 6])
def test_ranges_cut_anywhere_give_every_message_once(archive, chunk):
    whole = mbox_dask.messages_in_range(archive, (0, os.path.getsize(archive)))
    assert len(whole) == 60
    pieces = [m for r in mbox_dask.byte_ranges(archive, chunk) for m in mbox_dask.messages_in_range(archive, r)]
    assert pieces == whole


def test_a_first_message_without_a_from_line(tmp_path):
    path = tmp_path / "bare.mbox"
    path.write_bytes(b"To: a@b\n\nbody\n\nFrom x\nCc: c@d\n\n")
    assert [(o, f) for o, f, _ in mbox_dask.run_in_process(str(path))] == [(0, "To"), (15, "Cc")]


def run_example(archive, out, *options):
    subprocess.run([sys.executable, os.path.join(EXAMPLES, "mbox_dask.py"), archive, "--json", out, *options],
                   check=True, timeout=300, stdout=subprocess.PIPE)
    with open(out, encoding="utf-8", errors="surrogateescape") as f:
        return [json.loads(line) for line in f]


def test_two_workers_match_one_process(archive, tmp_path):
    alone = run_example(archive, str(tmp_path / "alone.jsonl"), "--workers", "0")
    # Ranges of 2 KB, so most edges fall inside messages.
    cluster = run_example(archive, str(tmp_path / "cluster.jsonl"), "--workers", "2", "--chunk-mb", "0.002")
    assert cluster == alone
    assert len({r["offset"] for r in alone}) == 60
    # Names decoded, the other systems' forms kept.
    names = {tuple(x) for r in alone for x in r["recipients"]}
    assert any(n == "J\u00fcrgen M\u00fcller" for n, _, _ in names)
    assert {"EX", "X400", "LNOTES", "MS", "SMTP"} <= {t for _, t, _ in names}


def test_counts_made_on_the_workers_match_one_process(archive):
    def summary(*options):
        out = subprocess.run([sys.executable, os.path.join(EXAMPLES, "mbox_dask.py"), archive, *options], check=True,
                             timeout=300, stdout=subprocess.PIPE, text=True).stdout.splitlines()
        # The first line holds the times.
        return [out[0].split(" in ")[0]] + out[1:]

    assert summary("--workers", "2", "--chunk-mb", "0.003") == summary("--workers", "0")
