#!/usr/bin/env python3
"""Writes float_constant_folds.bas: constant expressions worked out for a FLOAT, one assignment
each. Two integer constants into a FLOAT used to be folded as integers (F = 1 / 3 was 0.0,
70000 / 128 546.0, 2147483648 + 255 -2147483393.0); they are worked out as the float operators
would, the fraction kept. The bitwise, shift, "*/", "**", MAX and MIN operators take whole values
as 32-bit integers, a result read signed as the conversion to FLOAT reads it. Beside them: the
same with floating constants, a named constant, a character and a hexadecimal constant, negative
constants on either side, a constant part next to a variable, a constant argument expression of
SQR and POW, and integer targets (still folded as integers).

The expected values are worked out here (exactly, then rounded to the nearest FLOAT) and written
beside the program as its EXPECT lines. Run it from anywhere: python3
tests/e2e/float_constant_folds.py (it rewrites the .bas beside it); with --check it only compares
the .bas with what it would write (exit status 1 when they differ).
"""
from fractions import Fraction
import math
import struct
import sys

from generated_programs import write_or_check


def bits32(v):
    return int(v) & 0xFFFFFFFF


def signed32(b):
    return b - (1 << 32) if b & 0x80000000 else b


def fmod(a, b):
    """The remainder with the sign of the dividend."""
    q = abs(a) // abs(b)
    r = abs(a) - q * abs(b)
    return -r if a < 0 else r


# (expression, its value worked out here). Integer constants unless a point is written.
F = Fraction
CASES = [
    ("1 / 3", F(1, 3)),
    ("70000 / 128", F(70000, 128)),
    ("2147483648 + 255", F(2147483903)),
    ("7 / 2", F(7, 2)),
    ("-7 / 2", F(-7, 2)),
    ("7 / -2", F(-7, 2)),
    ("-7 / -2", F(7, 2)),
    ("1 - 2", F(-1)),
    ("0 - 70000", F(-70000)),
    ("65535 + 1", F(65536)),
    ("4294967295 + 1", F(4294967296)),
    ("-5 + 3", F(-2)),
    ("70000 * 70000", F(4900000000)),
    ("-3 * 5", F(-15)),
    ("100000 / -5", F(-20000)),
    ("7 // 2", F(fmod(7, 2))),
    ("-7 // 2", F(fmod(-7, 2))),
    ("100000 // -7", F(fmod(100000, -7))),
    ("6 & 3", F(signed32(6 & 3))),
    ("-1 & 255", F(signed32(bits32(-1) & 255))),
    ("5 | 2", F(7)),
    ("4294967295 | 0", F(signed32(4294967295))),
    ("5 ^ 1", F(4)),
    ("-2 ^ 1", F(signed32(bits32(-2) ^ 1))),
    ("1 << 4", F(16)),
    ("1 << 31", F(signed32(1 << 31))),
    ("256 >> 4", F(16)),
    ("-1 >> 28", F(bits32(-1) >> 28)),
    ("300 */ 256", F(((300 * 256) & 0xFFFFFFFF) >> 8)),
    ("70000 ** 65536", F(((70000 * 65536) & 0xFFFFFFFF) >> 16)),
    ("-1 MAX 5", F(5)),
    ("-1 MIN 5", F(-1)),
    ("3 MAX 70000", F(70000)),
    ("~5 + 1", F(signed32(bits32(~5)) + 1)),
    ("-(2 + 3) / 2", F(-5, 2)),
    ("(1 | 2) / 4", F(3, 4)),
    ("1 / 3 * 3", F(1)),
    ("3 * 1 / 4", F(3, 4)),
    ("1 + 2 * 3", F(7)),
    ("100 / 8 / 5", F(5, 2)),
    ("(4 / 2) << 3", F(16)),
    ("\"A\" / 2", F(65, 2)),
    ("$10 / 32", F(1, 2)),
    ("1 / K3", F(1, 3)),
    ("1 / KM4", F(-1, 4)),
    ("1.5 + 2", F(7, 2)),
    ("-2.5 * 2", F(-5)),
    ("10 / 4.0", F(5, 2)),
    ("0.1 + 0.2", F(3, 10)),
]

# Neighbours of other forms: (target, text, value)
OTHER = [
    ("FLOAT", "SQR(1 / 4)", F(1, 2)),
    ("FLOAT", "POW(1 / 2, 2)", F(1, 4)),
    ("FLOAT", "B2 + 1 / 4", F(9, 4)),
    ("FLOAT", "1 / 4 + B2", F(9, 4)),
    ("FLOAT", "-5", F(-5)),
    ("FLOAT", "~5", F(-6)),
    ("WORD", "7 / 2", F(3)),
    ("WORD", "70000 / 128", F(546)),
    ("DWORD", "1 - 2", F(-1)),
    ("BYTE", "1 / 3", F(0)),
]


def nearest_float(v):
    return struct.unpack("<f", struct.pack("<f", float(v)))[0]


def float_text(v):
    f = nearest_float(v)
    if f == math.trunc(f) and abs(f) < 1e15:
        return "%d.0" % int(f)
    return "%.9g" % f


def main():
    out = []
    w = out.append
    w("' Constant expressions worked out for a FLOAT, each operator with integer constants (negative")
    w("' ones on either side), floating constants, a named, a character and a hexadecimal constant,")
    w("' next to a variable and as a function's argument; integer targets stay integer folds.")
    w("' Written by float_constant_folds.py, which works out the expected values: run it again after")
    w("' a change.")
    w("SYMBOL K3 = 3")
    w("SYMBOL KM4 = -4")
    w("DIM B2 AS BYTE")
    names = []
    body = ["B2 = 2"]
    expects = []
    for i, (text, v) in enumerate(CASES):
        name = "F%d" % (i + 1)
        w("DIM %s AS FLOAT" % name)
        body.append("%s = %s" % (name, text))
        expects.append("' EXPECT %s = %s" % (name, float_text(v)))
    for i, (target, text, v) in enumerate(OTHER):
        name = "G%d" % (i + 1)
        w("DIM %s AS %s" % (name, target))
        body.append("%s = %s" % (name, text))
        if target == "FLOAT":
            value = float_text(v)
        else:
            value = str(int(v))
        expects.append("' EXPECT %s = %s" % (name, value))
    out.extend(body)
    w("END")
    out.extend(expects)
    return write_or_check("float_constant_folds.bas", out, "float_constant_folds.py")


if __name__ == "__main__":
    sys.exit(main())
