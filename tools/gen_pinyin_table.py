#!/usr/bin/env python3
# riridivu - piece-rate and hourly wage program
"""Writes common/pinyintable.inc: the result character of every two-byte GBK code.

The codes are decoded with glibc's own iconv, the converter the program uses, so the table
agrees with it byte for byte. The letters come from the first kMandarin reading of the
Unihan database (Debian package unicode-data). Numbered symbols (lead byte 0xA2) give the
first digit of the number they show; Greek letters (lead byte 0xA6) the first letter of
their Latin name. Full-width forms are left to the code.

    apt-get install unicode-data
    tools/gen_pinyin_table.py [Unihan_Readings.txt[.bz2]] > common/pinyintable.inc
"""

import bz2
import ctypes
import ctypes.util
import os
import sys
import unicodedata

LEAD_FIRST, LEAD_LAST = 0x81, 0xFE
TRAIL_FIRST, TRAIL_LAST = 0x40, 0xFE
NO_ENTRY = "."

DEFAULT_READINGS = [
    "/usr/share/unicode/Unihan_Readings.txt",
    "/usr/share/unicode/Unihan_Readings.txt.bz2",
]

GREEK_NAMES = [
    "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa",
    "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "tau", "upsilon", "phi",
    "chi", "psi", "omega",
]


class GbkDecoder:
    """glibc's iconv from GBK to UTF-8, one code at a time."""

    def __init__(self):
        libc = ctypes.CDLL(ctypes.util.find_library("c"))
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        libc.iconv.restype = ctypes.c_size_t
        libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
        self.libc = libc
        self.cd = libc.iconv_open(b"UTF-8", b"GBK")
        if self.cd in (None, ctypes.c_void_p(-1).value, 2**64 - 1):
            sys.exit("glibc has no GBK converter")

    def decode(self, code):
        src = ctypes.create_string_buffer(code, len(code))
        dst = ctypes.create_string_buffer(16)
        src_p = ctypes.c_char_p(ctypes.addressof(src))
        dst_p = ctypes.c_char_p(ctypes.addressof(dst))
        src_left = ctypes.c_size_t(len(code))
        dst_left = ctypes.c_size_t(16)
        self.libc.iconv(self.cd, None, None, None, None)
        failed = self.libc.iconv(self.cd, ctypes.byref(src_p), ctypes.byref(src_left),
                                 ctypes.byref(dst_p), ctypes.byref(dst_left))
        if failed == ctypes.c_size_t(-1).value or src_left.value:
            return None
        text = dst.raw[:16 - dst_left.value].decode("utf-8")
        return text if len(text) == 1 else None


def read_mandarin(path):
    opener = bz2.open if path.endswith(".bz2") else open
    readings = {}
    with opener(path, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 3 and fields[1] == "kMandarin":
                readings[int(fields[0][2:], 16)] = fields[2].split()[0]
    return readings


def initial(reading):
    # The tone mark goes with the decomposition: "ā" -> "a", "ḿ" -> "m".
    letter = unicodedata.normalize("NFD", reading)[0].lower()
    if not "a" <= letter <= "z":
        raise ValueError("reading without a Latin initial: %r" % reading)
    return letter


def numbered(char):
    value = unicodedata.numeric(char, None)
    if value is None or value != int(value) or value <= 0:
        return None
    return str(int(value))[0]


def result_char(lead, trail, char, readings):
    if lead == 0xA2:
        return numbered(char) if trail >= 0xA1 else None
    if lead == 0xA6:
        if 0xA1 <= trail <= 0xB8:
            return GREEK_NAMES[trail - 0xA1][0]
        if 0xC1 <= trail <= 0xD8:
            return GREEK_NAMES[trail - 0xC1][0]
        return None
    if lead == 0xA3:
        return None
    reading = readings.get(ord(char))
    return initial(reading) if reading else None


def c_rows(table):
    width = TRAIL_LAST - TRAIL_FIRST + 1
    lines = []
    for i, row in enumerate(table):
        lines.append("    // lead byte 0x%02X" % (LEAD_FIRST + i))
        pieces = [row[k:k + 64] for k in range(0, width, 64)]
        for k, piece in enumerate(pieces):
            end = "," if k == len(pieces) - 1 else ""
            lines.append('    "%s"%s' % (piece, end))
    return "\n".join(lines)


def main():
    paths = sys.argv[1:] or [p for p in DEFAULT_READINGS if os.path.exists(p)]
    if not paths:
        sys.exit("Unihan_Readings.txt not found: apt-get install unicode-data")
    readings = read_mandarin(paths[0])
    decoder = GbkDecoder()
    table = []
    counts = {"codes": 0, "entries": 0}
    for lead in range(LEAD_FIRST, LEAD_LAST + 1):
        row = []
        for trail in range(TRAIL_FIRST, TRAIL_LAST + 1):
            char = decoder.decode(bytes([lead, trail]))
            result = None
            if char is not None:
                counts["codes"] += 1
                result = result_char(lead, trail, char, readings)
            if result:
                counts["entries"] += 1
            row.append(result or NO_ENTRY)
        table.append("".join(row))
    rows = LEAD_LAST - LEAD_FIRST + 1
    cols = TRAIL_LAST - TRAIL_FIRST + 1
    print("// riridivu - piece-rate and hourly wage program")
    print("// Generated by tools/gen_pinyin_table.py from glibc's GBK converter and the first")
    print("// kMandarin reading of Unihan (Debian package unicode-data); do not edit.")
    print("// %d two-byte GBK codes, %d of them with a result character." %
          (counts["codes"], counts["entries"]))
    print()
    print("constexpr unsigned char PinyinLeadFirst = 0x%02X;" % LEAD_FIRST)
    print("constexpr unsigned char PinyinLeadLast = 0x%02X;" % LEAD_LAST)
    print("constexpr unsigned char PinyinTrailFirst = 0x%02X;" % TRAIL_FIRST)
    print("constexpr unsigned char PinyinTrailLast = 0x%02X;" % TRAIL_LAST)
    print("constexpr char PinyinNoEntry = '%s';" % NO_ENTRY)
    print()
    print("// [lead - PinyinLeadFirst][trail - PinyinTrailFirst]: the character a code adds to")
    print("// the initials, PinyinNoEntry when it adds none.")
    print("const char PinyinTable[%d][%d] = {" % (rows, cols + 1))
    print(c_rows(table))
    print("};")
    print("%d codes, %d entries" % (counts["codes"], counts["entries"]), file=sys.stderr)


if __name__ == "__main__":
    main()
