#!/usr/bin/env python3
"""Writes CheckTables.inc: the Unicode data `recipline check` needs, for the
build that has no ICU at run time (Windows), taken from the ICU that the
Linux build uses (Debian's libicu, loaded here through ctypes), so that both
builds judge a text alike:

  - the properties of each character as sorted ranges: invisible
    (Default_Ignorable_Code_Point or Bidi_Control), a virama (canonical
    combining class 9), its Joining_Type, whether its script is written
    without spaces between words (Thai, Lao, Khmer, Myanmar, Han, Kana...),
    its Script and its Script_Extensions (ICU's script codes), which the
    mixture of scripts is judged by;
  - the names of the scripts (ICU's uscript_getName);
  - the confusable skeleton (UTS #39, through ICU's spoof checker) of the
    compatibility form (NFKC) of each character, where that is printable
    ASCII other than the character itself: Cyrillic а is a, the fullwidth
    and the small commercial at are @.

    python3 check/make_check_tables.py > check/CheckTables.inc

The test cli_check_test holds the table to ICU, character by character,
when the ICU it is built with is the one named in the table.
"""
import ctypes
import ctypes.util
import glob
import re
import sys

UCHAR_BIDI_CONTROL = 2
UCHAR_DEFAULT_IGNORABLE_CODE_POINT = 5
UCHAR_CANONICAL_COMBINING_CLASS = 0x1002
UCHAR_JOINING_TYPE = 0x1007

# ISO 15924 codes of the scripts whose words are not parted by spaces.
WITHOUT_SPACES = {"Thai", "Laoo", "Khmr", "Mymr", "Hani", "Hira", "Kana", "Tibt", "Yiii", "Tale", "Talu", "Lana",
                  "Tavt", "Bali", "Java", "Bugi"}

INVISIBLE, VIRAMA, NO_SPACES = 1, 2, 32  # joining type in bits 2 to 4


def load_icu():
    paths = sorted(glob.glob("/usr/lib/*/libicui18n.so.*") + glob.glob("/usr/lib/libicui18n.so.*"))
    if not paths:
        sys.exit("make_check_tables.py: no libicui18n found (Debian: libicu-dev)")
    i18n = ctypes.CDLL(paths[-1])
    uc = ctypes.CDLL(paths[-1].replace("libicui18n", "libicuuc"))
    major = re.search(r"\.so\.(\d+)", paths[-1]).group(1)
    return uc, i18n, "_" + major


def main():
    uc, i18n, suffix = load_icu()

    def fn(lib, name, restype, *argtypes):
        f = getattr(lib, name + suffix)
        f.restype = restype
        f.argtypes = list(argtypes)
        return f

    has_property = fn(uc, "u_hasBinaryProperty", ctypes.c_int8, ctypes.c_int32, ctypes.c_int)
    int_property = fn(uc, "u_getIntPropertyValue", ctypes.c_int32, ctypes.c_int32, ctypes.c_int)
    get_script = fn(uc, "uscript_getScript", ctypes.c_int, ctypes.c_int32, ctypes.POINTER(ctypes.c_int))
    get_extensions = fn(uc, "uscript_getScriptExtensions", ctypes.c_int32, ctypes.c_int32,
                        ctypes.POINTER(ctypes.c_int), ctypes.c_int32, ctypes.POINTER(ctypes.c_int))
    script_name = fn(uc, "uscript_getName", ctypes.c_char_p, ctypes.c_int)
    short_name = fn(uc, "uscript_getShortName", ctypes.c_char_p, ctypes.c_int)
    get_version = fn(uc, "u_getVersion", None, ctypes.c_char * 4)
    spoof_open = fn(i18n, "uspoof_open", ctypes.c_void_p, ctypes.POINTER(ctypes.c_int))
    nfkc_instance = fn(uc, "unorm2_getNFKCInstance", ctypes.c_void_p, ctypes.POINTER(ctypes.c_int))
    normalize = fn(uc, "unorm2_normalize", ctypes.c_int32, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32,
                   ctypes.c_char_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_int))
    skeleton_utf8 = fn(i18n, "uspoof_getSkeletonUTF8", ctypes.c_int32, ctypes.c_void_p, ctypes.c_uint32,
                       ctypes.c_char_p, ctypes.c_int32, ctypes.c_char_p, ctypes.c_int32, ctypes.POINTER(ctypes.c_int))

    version = (ctypes.c_char * 4)()
    get_version(version)
    icu_version = ".".join(str(b) for b in version.raw[:2])
    status = ctypes.c_int(0)
    checker = spoof_open(ctypes.byref(status))
    if status.value > 0:
        sys.exit("make_check_tables.py: uspoof_open failed")

    def flags(c):
        value = 0
        if has_property(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) or has_property(c, UCHAR_BIDI_CONTROL):
            value |= INVISIBLE
        if int_property(c, UCHAR_CANONICAL_COMBINING_CLASS) == 9:
            value |= VIRAMA
        value |= int_property(c, UCHAR_JOINING_TYPE) << 2
        err = ctypes.c_int(0)
        script = get_script(c, ctypes.byref(err))
        if err.value <= 0 and short_name(script).decode() in WITHOUT_SPACES:
            value |= NO_SPACES
        codes = (ctypes.c_int * 64)()
        err = ctypes.c_int(0)
        n = get_extensions(c, codes, 64, ctypes.byref(err))
        extensions = tuple(sorted(codes[:n]))
        return value, script, extensions

    # Script_Extensions as sets in a flat list, each its size then its
    # codes; a character whose set is its Script alone points at none.
    extension_sets = []
    extension_at = {}
    ranges = []
    for c in range(0x110000):
        if 0xD800 <= c <= 0xDFFF:
            continue
        value, script, extensions = flags(c)
        if extensions == (script,):
            at = 0xFFFF
        else:
            if extensions not in extension_at:
                extension_at[extensions] = len(extension_sets)
                extension_sets += [len(extensions)] + list(extensions)
            at = extension_at[extensions]
        key = (value, script, at)
        if ranges and ranges[-1][2:] == list(key) and ranges[-1][1] == c - 1:
            ranges[-1][1] = c
        else:
            ranges.append([c, c] + list(key))
    # Unassigned code points (script Unknown, no property) are left out.
    ranges = [r for r in ranges if r[2] or r[3] != 103 or r[4] != 0xFFFF]

    nfkc = nfkc_instance(ctypes.byref(status))

    def compatibility_form(c):
        text = chr(c).encode("utf-16-le")
        buffer = ctypes.create_string_buffer(512)
        err = ctypes.c_int(0)
        n = normalize(nfkc, text, len(text) // 2, buffer, 256, ctypes.byref(err))
        return buffer.raw[:2 * n].decode("utf-16-le").encode("utf-8") if err.value <= 0 else None

    skeletons = []
    out = ctypes.create_string_buffer(256)
    for c in range(0x110000):
        if 0xD800 <= c <= 0xDFFF:
            continue
        text = compatibility_form(c)
        if text is None:
            continue
        err = ctypes.c_int(0)
        n = skeleton_utf8(checker, 0, text, len(text), out, len(out), ctypes.byref(err))
        if err.value > 0:
            continue
        skeleton = out.raw[:n]
        if skeleton != chr(c).encode("utf-8") and skeleton and all(0x21 <= b < 0x7F for b in skeleton):
            skeletons.append((c, skeleton.decode()))

    print("// CheckTables.inc: written by check/make_check_tables.py from ICU %s; do not edit." % icu_version)
    print("// The character properties (CheckTables.h) as sorted ranges, the sets of")
    print("// Script_Extensions, the scripts' names by code, and the characters whose")
    print("// confusable skeleton is printable ASCII.")
    print('const char kCheckTablesIcuVersion[] = "%s";' % icu_version)
    print("const CharacterRange kCharacterRanges[] = {")
    for first, last, value, script, at in ranges:
        print("    {0x%04X, 0x%04X, %d, %d, 0x%04X}," % (first, last, value, script, at))
    print("};")
    print("const uint8_t kExtensionSets[] = {")
    for i in range(0, len(extension_sets), 16):
        print("    " + " ".join("%d," % v for v in extension_sets[i:i + 16]))
    print("};")
    print("const char* const kScriptNames[] = {")
    for code in range(200):
        name = script_name(code)
        print('    "%s",' % (name.decode() if name else ""))
    print("};")
    print("const SkeletonEntry kAsciiSkeletons[] = {")
    for c, skeleton in skeletons:
        escaped = skeleton.replace("\\", "\\\\").replace('"', '\\"').replace("?", "\\?")
        print('    {0x%04X, "%s"},' % (c, escaped))
    print("};")


if __name__ == "__main__":
    main()
