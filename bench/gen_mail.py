#!/usr/bin/env python3
"""Writes an mbox of messages whose From, To and Cc fields hold encoded words
in every charset recipline decodes, from known names, so that the decoded
names each parser should give are known; and the same shapes in bulk for
timing (--megabytes). Seeded, standard library only.

    gen_mail.py --messages N [--seed S] MBOX EXPECTED
    gen_mail.py --megabytes M [--seed S] MBOX

EXPECTED gets one JSON line per address field:
  {"message": i, "field": "To", "names": [...], "source": "generated:<charset>"}
with "" for a recipient without a display name. The first messages carry
the encoded-word cases of the peers' own test suites (bench/mail/peer_cases.json),
each with the name its suite expects.
"""
import argparse
import base64
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Names by script; each charset takes those it can encode.
NAMES = {
    "latin": ["Jürgen Müller", "André Pirard", "François Lefèvre", "Zoë Ångström", "Søren Ærø", "José Núñez",
              "Łukasz Wróbel", "Jiří Černý", "Ödön Szőke", "Ştefan Ţurcanu", "Ștefan Țurcanu", "Şükrü Öztürk",
              "Þórður Ásgeirsson", "Jānis Bērziņš", "Jūratė Žukauskienė", "Ġorġ Ħabib", "Ŵyn Ŷwain",
              "Œuvre Cœur", "Zoë O’Brien", "Kristoffer Brånemyr"],
    "cyrillic": ["Иван Петров", "Мария Сидорова", "Їжак Євген", "Жора Ґудзь", "Олена Іванова"],
    "greek": ["Γιώργος Παπαδόπουλος", "Ελένη Νικολάου"],
    "arabic": ["محمد علي", "فاطمة حسن"],
    "hebrew": ["דוד כהן", "שרה לוי"],
    "thai": ["สมชาย ใจดี", "สมศรี มีสุข"],
    "vietnamese": ["Tr\u00e2\u0300n V\u0103n", "\u0110\u00f4\u0303 Th\u1ecb"],
    "chinese": ["王小明", "李华", "张伟", "陳大文", "欧阳娜娜"],
    "japanese": ["山田太郎", "鈴木花子", "佐藤　健", "ｶﾀｶﾅ 名前"],
    "korean": ["김철수", "이영희", "박지성"],
    "ascii": ["John Smith", "Ann Lee", "Smith, John", "O'Neil <Dev>", "a@b, c@d"],
    "emoji": ["Smile 😀", "𠀀 Rare", "Music 🎵 Fan"],
}

CHARSETS = {
    "UTF-8": ["latin", "cyrillic", "greek", "arabic", "hebrew", "thai", "chinese", "japanese", "korean", "emoji", "ascii"],
    "US-ASCII": ["ascii"],
    "ISO-8859-1": ["latin", "ascii"], "ISO-8859-2": ["latin"], "ISO-8859-3": ["latin"], "ISO-8859-4": ["latin"],
    "ISO-8859-5": ["cyrillic"], "ISO-8859-6": ["arabic"], "ISO-8859-7": ["greek"], "ISO-8859-8": ["hebrew"],
    "ISO-8859-9": ["latin"], "ISO-8859-10": ["latin"], "ISO-8859-11": ["thai"], "ISO-8859-13": ["latin"],
    "ISO-8859-14": ["latin"], "ISO-8859-15": ["latin"], "ISO-8859-16": ["latin"],
    "windows-1250": ["latin"], "windows-1251": ["cyrillic"], "windows-1252": ["latin"], "windows-1253": ["greek"],
    "windows-1254": ["latin"], "windows-1255": ["hebrew"], "windows-1256": ["arabic"], "windows-1257": ["latin"],
    "windows-1258": ["vietnamese", "latin"], "KOI8-R": ["cyrillic"], "KOI8-U": ["cyrillic"],
    "GB2312": ["chinese"], "GBK": ["chinese"], "GB18030": ["chinese", "emoji"], "Big5": ["chinese"],
    "Shift_JIS": ["japanese"], "EUC-JP": ["japanese"], "ISO-2022-JP": ["japanese"], "EUC-KR": ["korean"],
}


def encodable(charset):
    names = []
    for script in CHARSETS[charset]:
        for name in NAMES[script]:
            try:
                name.encode(charset)
                names.append(name)
            except UnicodeEncodeError:
                pass
    return names


def q_encode(data):
    out = []
    for b in data:
        c = chr(b)
        if c == " ":
            out.append("_")
        elif c.isalnum() and b < 0x80:
            out.append(c)
        elif c in "!*+-/":
            out.append(c)
        else:
            out.append("=%02X" % b)
    return "".join(out)


def encoded_words(rng, name, charset):
    """The name as one or more adjacent encoded words, each at most 75
    characters and holding whole characters (ISO-2022-JP: whole runs, one
    word), in B or Q at random, now and then with a language."""
    label = charset if rng.random() < 0.7 else charset.lower()
    if rng.random() < 0.1:
        label += "*en"
    encoding = rng.choice("BQ")
    pieces = [name]
    if charset != "ISO-2022-JP" and len(name) > 3 and rng.random() < 0.4:
        cut = rng.randrange(1, len(name))
        pieces = [name[:cut], name[cut:]]
    words = []
    for piece in pieces:
        data = piece.encode(charset)
        if encoding == "B":
            text = base64.b64encode(data).decode()
        else:
            text = q_encode(data)
        words.append("=?%s?%s?%s?=" % (label, encoding, text))
    sep = rng.choice([" ", "\n ", "  "])
    return sep.join(words)


def recipient(rng, charsets, i):
    """(text, expected name, source)."""
    address = "user%d@example.%s" % (rng.randrange(100000), rng.choice(["com", "org", "net"]))
    shape = rng.random()
    if shape < 0.12:
        return address, "", "plain"
    if shape < 0.2:
        name = rng.choice(NAMES["ascii"][:2])
        return "%s <%s>" % (name, address), name, "plain"
    charset = charsets[i % len(charsets)]
    name = rng.choice(encodable(charset))
    words = encoded_words(rng, name, charset)
    if rng.random() < 0.15:
        words = '"%s"' % words.replace("\n ", " ")
    return "%s <%s>" % (words, address), name, "generated:" + charset


def messages(rng, count):
    charsets = sorted(CHARSETS)
    for i in range(count):
        fields = []
        for field in ("From", "To", "Cc"):
            if field == "Cc" and rng.random() < 0.5:
                continue
            n = 1 if field == "From" else rng.randint(1, 4)
            recips = [recipient(rng, charsets, i * 7 + len(fields) * 3 + k) for k in range(n)]
            fields.append((field, recips))
        yield fields


def write_message(out, index, fields, rng):
    out.write(b"From sender@example.com Thu Dec 24 12:00:%02d 2026\n" % (index % 60))
    out.write(b"Date: Thu, 24 Dec 2026 12:00:00 +0000\n")
    out.write(b"Message-ID: <%d@example.com>\n" % index)
    for field, recips in fields:
        value = (",\n " if rng.random() < 0.5 else ", ").join(r[0] for r in recips)
        out.write(("%s: %s\n" % (field, value)).encode("ascii"))
    out.write(b"Subject: =?UTF-8?Q?message_" + str(index).encode() + b"?=\n\n")
    out.write(b"Hello,\n>From the archive\nthe body.\n\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--messages", type=int)
    ap.add_argument("--megabytes", type=int)
    ap.add_argument("--seed", type=int, default=14)
    ap.add_argument("mbox")
    ap.add_argument("expected", nargs="?")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    with open(args.mbox, "wb") as out:
        if args.megabytes:
            limit = args.megabytes * 1000000
            index = 0
            for fields in messages(rng, 1 << 62):
                write_message(out, index, fields, rng)
                index += 1
                if out.tell() >= limit:
                    break
            print("gen_mail: %d messages, %d bytes" % (index, out.tell()), file=sys.stderr)
            return 0
        expected = open(args.expected, "w", encoding="utf-8")
        index = 0
        with open(os.path.join(HERE, "mail", "peer_cases.json"), encoding="utf-8") as f:
            peers = json.load(f)
        for case in peers["cases"]:
            out.write(b"From peer@example.com Thu Dec 24 11:00:00 2026\n")
            out.write(("To: %s\n\nbody\n\n" % case["field"]).encode("utf-8"))
            expected.write(json.dumps({"message": index, "field": "To", "names": case["names"],
                                       "source": "peer:" + case["suite"]}, ensure_ascii=False) + "\n")
            index += 1
        for fields in messages(rng, args.messages):
            write_message(out, index, fields, rng)
            for field, recips in fields:
                sources = sorted({r[2] for r in recips if r[2] != "plain"}) or ["plain"]
                expected.write(json.dumps({"message": index, "field": field, "names": [r[1] for r in recips],
                                           "sources": [r[2] for r in recips]}, ensure_ascii=False) + "\n")
            index += 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
