#!/usr/bin/env python3
"""Writes wide_constant_places.bas and wide_constant_loops.bas (the FOR statements): BYTE, WORD, DWORD and FLOAT operands with the constants 65535,
65536, 70000 and -70000 in every place that works out an expression: assignments (a WORD target
after a division, a DWORD target, a FLOAT target with "+", "|" and "^"), IF conditions (the
constant expression on either side), WHILE, a SELECT selector, CASE values, FOR end values (an
expression, ABS of a constant) and STEP values, and number output items (DEC and SDEC through
STR$). The expected values are worked out here from the numbers themselves, by one rule: an
expression is worked out in 32 bits when one of its operands is a DWORD or an integer constant
that a WORD cannot hold (65536, 70000, -70000), as a FLOAT when one is a FLOAT, and in 16 bits
otherwise (so W + 65535 wraps, as W + W2 does). A comparison works both its sides out in one
width, so a constant on the other side counts as well.

Run it from anywhere: python3 tests/e2e/wide_constant_places.py (it rewrites the two .bas files beside it);
with --check it only compares the .bas with what it would write (exit status 1 when they differ).
"""
from fractions import Fraction
import sys

from generated_programs import write_or_check

CONSTANTS = [65535, 65536, 70000, -70000]

# letter, type word, variable, width in bits (None: FLOAT), its value
TYPES = [
    ("B", "BYTE", "B", 8, 200),
    ("W", "WORD", "W", 16, 60000),
    ("D", "DWORD", "D", 32, 100000),
    ("F", "FLOAT", "F", None, Fraction(5, 2)),
]


def wide(c):
    return abs(c) > 65535


def signed32(v):
    return (v + (1 << 31)) % (1 << 32) - (1 << 31)


def working(width, constants):
    """The width an expression of an operand of `width` bits with these constants is worked out in."""
    if width is None:
        return None
    if width == 32 or any(wide(c) for c in constants):
        return 32
    return 16


def in_width(w, v):
    """v kept in the working width: 16 bits unsigned, 32 bits signed (DWORDs are signed), a FLOAT as it is."""
    if w is None:
        return v
    if w == 16:
        return v % (1 << 16)
    return signed32(v)


def text(v):
    """A number as the program writes it."""
    if isinstance(v, Fraction) and v.denominator != 1:
        return "%s" % float(v)
    return "%d" % v


def ftext(v):
    v = Fraction(v)
    return "%s" % float(v) if v.denominator != 1 else "%d.0" % v


class Program:
    def __init__(self):
        self.names, self.body, self.subs, self.expects = [], [], [], []


def main():
    places, loops = Program(), Program()
    cur = [places]
    out = []
    w = out.append

    def b(line):
        cur[0].body.append(line)
    w("' BYTE, WORD, DWORD and FLOAT operands with the constants 65535, 65536, 70000 and -70000 in every")
    w("' place that works out an expression: assignments, IF (the constant expression on either side),")
    w("' WHILE, SELECT selectors, CASE values, FOR end and STEP values, DEC and SDEC output items, FLOAT")
    w("' targets. Written by wide_constant_places.py, which works out the expected values from the")
    w("' numbers themselves: edit that and run it again, not this file. One rule gives the width an")
    w("' expression is worked out in: 32 bits when an operand is a DWORD or a constant a WORD cannot hold")
    w("' (65536, 70000, -70000), a FLOAT with a FLOAT operand, else 16 bits (W + 65535 wraps). Conditions,")
    w("' selectors, FOR ends, output items and FLOAT targets used to take the width from the variables")
    w("' alone (IF B + 70000 = 70200 was false, ABS(-70000) was 4464, F = W | 70000 kept 16 bits), and")
    w("' B + -70000 negated the constant in a byte's width (-69544).")

    def dim(name, typ):
        cur[0].names.append((name, typ))

    def expect(name, value):
        cur[0].expects.append("' EXPECT %s = %s" % (name, value))

    for prog in (places, loops):
        cur[0] = prog
        for _, typ, var, _, _ in TYPES:
            dim(var, typ)
        for name in ("M", "ML", "N", "BAD"):
            dim(name, "BYTE")
        dim("RD", "DWORD")
        b("CLEAR")
        b("B = 200 : W = 60000 : D = 100000 : F = 2.5")
    cur[0] = places
    counter = [0]

    def new(prefix, typ):
        counter[0] += 1
        name = "%s%d" % (prefix, counter[0])
        dim(name, typ)
        return name

    for letter, _, var, width, x in TYPES:
        for c in CONSTANTS:
            ct = text(c)
            wk = working(width, [c])
            value = in_width(wk, x + c)  # the expression X + c as it is worked out
            exact = x + c
            # Assignments: a DWORD target (integer operands), a WORD target after a division, a
            # FLOAT target.
            if width is not None:
                r = new("AD", "DWORD")
                b("%s = %s + %s" % (r, var, ct))
                expect(r, signed32(exact))
                r = new("AW", "WORD")
                b("%s = (%s + %s) / 2" % (r, var, ct))
                q = value // 2 if value >= 0 else -((-value) // 2)
                expect(r, q % (1 << 16))
            # A FLOAT target works out "+" as a FLOAT whatever the operands.
            r = new("AF", "FLOAT")
            b("%s = %s + %s" % (r, var, ct))
            expect(r, ftext(exact))
            if width is not None:
                for op, fn in (("|", lambda a, k: a | k), ("^", lambda a, k: a ^ k)):
                    r = new("AF", "FLOAT")
                    if op == "|":
                        b("%s = %s | %s" % (r, var, ct))
                    else:
                        b("%s = %s ^ %s" % (r, ct, var))
                    if wk == 16:
                        v = fn(x % (1 << 16), c % (1 << 16))
                    else:
                        v = signed32(fn(x % (1 << 32), c % (1 << 32)))
                    expect(r, ftext(v))
            # IF: 1 for <, 4 for >, 16 for =, 32 for <> against the exact sum (and one below and
            # above it); the mirrored forms must give the same sum.
            label = "I%s%d" % (letter, counter[0])
            s = ["%s:" % label, "M = 0 : ML = 0"]
            bits = 0
            for rel, bit, k in (("<", 1, 1), (">", 4, -1), ("=", 16, 0), ("<>", 32, 0)):
                e = exact + k
                # Both sides of a comparison are worked out in one width: the constant on the
                # other side counts too (W + 65535 < 125536 works in 32 bits).
                seen = in_width(working(width, [c, e]), x + c)
                holds = {"<": seen < e, ">": seen > e, "=": seen == e, "<>": seen != e}[rel]
                mirror = {"<": ">", ">": "<", "=": "=", "<>": "<>"}[rel]
                s.append("IF %s + %s %s %s THEN M = M + %d" % (var, ct, rel, text(e), bit))
                s.append("IF %s %s %s + %s THEN ML = ML + %d" % (text(e), mirror, var, ct, bit))
                bits += bit if holds else 0
            s.append("IF M <> ML THEN BAD = BAD + 1")
            s.append("RETURN")
            cur[0].subs.extend(s)
            r = new("C", "BYTE")
            b("GOSUB %s : %s = M" % (label, r))
            expect(r, bits)
            # WHILE: one pass when the sum is the exact one.
            r = new("L", "BYTE")
            b("N = 0")
            b("WHILE %s + %s = %s" % (var, ct, text(exact)))
            b("  N = N + 1")
            b("  BREAK")
            b("WEND")
            b("%s = N" % r)
            expect(r, 1 if in_width(working(width, [c, exact]), x + c) == exact else 0)
            # SELECT with the expression as its selector.
            r = new("SE", "BYTE")
            b("SELECT %s + %s" % (var, ct))
            b("  CASE %s : %s = 1" % (text(exact), r))
            b("  CASE > %s : %s = 2" % (text(exact), r))
            b("  CASE ELSE : %s = 3" % r)
            b("ENDSELECT")
            seen = in_width(working(width, [c, exact]), x + c)
            expect(r, 1 if seen == exact else 2 if seen > exact else 3)
            # FOR: the expression as the end value.
            if True:
                cur[0] = loops
                r = new("FE", "BYTE")
                b("N = 0")
                b("FOR RD = 0 TO %s + %s STEP 16384" % (var, ct))
                b("  N = N + 1")
                b("NEXT")
                b("%s = N" % r)
                # The end is worked out in the counter's width when that is wider (a DWORD
                # here, as an assignment to it would be); a FLOAT end is cut to the counter.
                end = exact if width is not None else int(exact)
                expect(r, 0 if end < 0 else end // 16384 + 1)
                cur[0] = places
            # Output items: DEC and SDEC of the expression (the integer operands).
            if width is not None:
                for word in ("DEC", "SDEC"):
                    r = new("O", "STRING * 12")
                    b("%s = STR$(%s %s + %s)" % (r, word, var, ct))
                    shown = value
                    if word == "DEC" and wk == 32 and value < 0:
                        shown = value + (1 << 32)
                    if word == "SDEC" and wk == 16 and value >= 1 << 15:
                        shown = value - (1 << 16)
                    expect(r, '"%d"' % shown)

    # ABS of each constant: in a condition, a FOR end, an output item and a selector. ABS of a
    # constant a WORD holds is a WORD, read as signed (ABS(65535) is 1), and sums with it wrap in 16
    # bits; ABS of a wider constant is a DWORD.
    for c in CONSTANTS:
        a = abs(c) if wide(c) else (65536 - c if c >= 32768 else c)
        r = new("X", "BYTE")
        b("%s = 0" % r)
        b("IF ABS(%s) + 1 = %d THEN %s = %s + 1" % (c, abs(c) + 1, r, r))
        b("IF ABS(%s) * 2 = %d THEN %s = %s + 2" % (c, 2 * abs(c), r, r))
        b("IF %d = ABS(%s) + W THEN %s = %s + 4" % (abs(c) + 60000, c, r, r))
        expect(r, 7 if wide(c) else 0)
        cur[0] = loops
        r = new("FA", "BYTE")
        b("N = 0")
        b("FOR RD = 0 TO ABS(%s) STEP 16384" % c)
        b("  N = N + 1")
        b("NEXT")
        b("%s = N" % r)
        expect(r, a // 16384 + 1)
        cur[0] = places
        r = new("OA", "STRING * 12")
        b("%s = STR$(DEC ABS(%s))" % (r, c))
        expect(r, '"%d"' % a)
        r = new("SA", "BYTE")
        b("SELECT ABS(%s) + W" % c)
        b("  CASE %d : %s = 1" % (abs(c) + 60000, r))
        b("  CASE ELSE : %s = 2" % r)
        b("ENDSELECT")
        expect(r, 1 if wide(c) else 2)

    # CASE values: each constant against a selector of each type, with values that equal it and
    # values that only its low byte or word would match.
    for letter, _, var, width, _ in TYPES:
        if width == 8:
            values = [255, 112, 144, 0]
        elif width == 16:
            values = [65535, 4464, 61072, 0]
        else:
            values = [65535, 65536, 70000, -70000, 4464, 0]
        label = "K%s" % letter
        s = ["%s:" % label, "SELECT %s" % var]
        for i, c in enumerate(CONSTANTS):
            s.append("  CASE %s : M = %d" % (text(c) if width is not None else ftext(c), i + 1))
        s.append("  CASE ELSE : M = 9")
        s.append("ENDSELECT")
        s.append("RETURN")
        cur[0].subs.extend(s)
        for v in values:
            r = new("K", "BYTE")
            b("%s = %s : GOSUB %s : %s = M" % (var, text(v) if width is not None else ftext(v), label, r))
            expect(r, next((i + 1 for i, c in enumerate(CONSTANTS) if c == v), 9))
    cur[0] = loops

    # STEP values: each constant as the step of a DWORD counter from each integer operand.
    for letter, _, var, width, x in TYPES:
        if width is None:
            continue
        for c in CONSTANTS:
            r = new("FS", "BYTE")
            b("N = 0")
            if c > 0:
                b("FOR RD = %s TO 300000 STEP %d" % (var, c))
                n = (300000 - x) // c + 1
            else:
                b("FOR RD = 300000 TO %s STEP %d" % (var, c))
                n = (300000 - x) // -c + 1
            b("  N = N + 1")
            b("NEXT")
            b("%s = N" % r)
            expect(r, n)

    status = 0
    for prog, name in ((places, "wide_constant_places.bas"), (loops, "wide_constant_loops.bas")):
        lines = list(out)
        if prog is loops:
            lines.append("' The FOR statements of the table (their end values need temporaries of their own).")
        lines += ["DIM %s AS %s" % nt for nt in prog.names]
        lines += prog.body + ["END"] + prog.subs + prog.expects + ["' EXPECT BAD = 0"]
        status |= write_or_check(name, lines, "wide_constant_places.py")
    return status


if __name__ == "__main__":
    sys.exit(main())
