#!/usr/bin/env python3
"""Writes the seed corpus of the command's fuzz targets, fuzz/corpus/encoded,
headers and json, from the shapes of tests/cli: encoded words of every
encoding and charset family, header blocks and mbox files of awkward
shapes, JSON lines. Files merged in later (named by SHA-1) are left alone.

Input layouts (see the targets):
  encoded: the text.
  headers: one mode byte (value % 3: message, mbox, fields; value / 3 % 16
           + 1: the size of each read), then the bytes.
  json:    the text, read as JSON; also split at zero bytes into texts
           written as JSON.
"""
import base64
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CLI = os.path.join(HERE, "..", "tests", "cli", "fixtures")


def b(text, charset="utf-8"):
    return base64.b64encode(text.encode(charset)).decode()


ENCODED = [
    "=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>", "=?ISO-8859-1?Q?Andr=E9?= Pirard <a@x>",
    "=?utf-8?b?SsO8cmdlbg?= <x@y>", '"=?utf-8?q?Smith=2C_John?=" <js@x>', "a@b (=?iso-8859-2?q?=B1?=)",
    "=?UTF-8*de?Q?J=C3=BCrgen?= <l@x>", "=?UTF-8?Q?a?= =?UTF-8?Q?b?=\t=?UTF-8?Q?c?=",
    "=?UTF-8?Q?=E6=97?= =?UTF-8?Q?=A5?=", "=?x-unknown?Q?a?=", "=?UTF-8?B?SsO8c!mdlbg==?=", "=?UTF-8?Q?a=4?=",
    "=?UTF-8?B?" + b("bob@bank.com>, <evil@x") + "?= <real@x>", "=?koi8-r?B?" + b("Привет", "koi8-r") + "?=",
    "=?gb18030?B?" + b("中文", "gb18030") + "?=", "=?ISO-2022-JP?B?" + b("日本語", "iso2022_jp") + "?=",
    "=?Shift_JIS?B?" + b("日本語", "shift_jis") + "?=", "=?EUC-KR?B?" + b("한국어", "euc_kr") + "?=",
    "=?Big5?B?" + b("中文", "big5") + "?=", "=?iso-8859-16?Q?=AA?=", "=?windows-1252?Q?=80?=",
    "=??Q?a?=", "=?a?X?b?=", "=?a?q??=", "=?utf-8?q?a?==?utf-8?q?b?=", "ewQ0x ewQq1x =?a?q?b?=",
]

HEADERS = [
    (0, "From: =?UTF-8?Q?J=C3=BCrgen?= <jm@x>\r\nTo: a@b,\r\n\tc@d\r\n\r\nTo: body@x\r\n"),
    (1, "From a@b Mon\nTo: a@b\n\nbody\n>From x\nFrom y\n\nFrom c@d Tue\nCc: e@f\n"),
    (2, "To: Ann <a@x>,\r\n  bob@y\nno colon\n continued\n\nCc:x\n"),
    (3 * 5 + 1, "From x\r\n\r\n\r\nFrom y\r\nBcc:\r\nTo : a\r\n"),
    (3 * 15 + 0, " leading continuation\nTo:\n \n\t\n"),
]

JSON = [
    '{"recipients":[{"display_name":"John Smith","address_type":"SMTP","address":"jsmith@host"}]}',
    '{"file":"a.mbox","message":3,"offset":5120,"field":"To","recipients":[{"address":"a@x"}]}',
    '{"recipients":[{"display_name":"J\\u00e9r\\u00f4me \\ud83d\\ude00 \\udce9","address":"x"}]}',
    '{"recipients":[{"display_name":"\\ud800"}]}', '{"recipients":[]} x', ' { "recipients" : [ { } ] } ',
    '{"recipients":[{"address":"a\\/b\\b\\f\\n\\r\\t\\"\\\\"}]}', '{"offset":01,"recipients":[]}',
    "J\xe9r\xf4me\0a@b\0field",
]


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    for i, text in enumerate(ENCODED):
        write("encoded", "seed-%02d" % i, text.encode("utf-8"))
    for i, (mode, text) in enumerate(HEADERS):
        write("headers", "seed-%02d" % i, bytes([mode]) + text.encode("utf-8"))
    for name in ("awkward.mbox", "message.eml"):
        with open(os.path.join(CLI, name), "rb") as f:
            data = f.read()
        for mode in (0, 1, 2 + 3 * 3):
            write("headers", "fixture-%s-%d" % (name, mode), bytes([mode]) + data)
    for i, text in enumerate(JSON):
        write("json", "seed-%02d" % i, text.encode("latin-1") if "\0" in text else text.encode("utf-8"))


if __name__ == "__main__":
    main()
