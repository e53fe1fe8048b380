#!/usr/bin/env python3
"""Writes cond_constant_forms.bas: BYTE, WORD, DWORD (signed, the default, with negative values as
well) and FLOAT operands against constants written in every form (3, 3.0, 3.00, 3.5, -1.0, 0.0,
1E2, 70000, 70000.0), under every relation, in IF (the constant on either side), WHILE, REPEAT ..
UNTIL and SELECT CASE; and constants against constants, negative fractions among them. The expected values are worked out here, from the numbers themselves, and
written beside the program as its EXPECT lines.

Run it from anywhere: python3 tests/e2e/cond_constant_forms.py (it rewrites the .bas beside it);
with --check it only compares the .bas with what it would write (exit status 1 when they differ).
"""
from fractions import Fraction
import math
import sys

from generated_programs import write_or_check

# Constant forms: the text written in the program and its value.
FORMS = ["3", "3.0", "3.00", "3.5", "-1.0", "0.0", "1E2", "316.0", "70000", "70000.0"]


def value(text):
    return Fraction(float(text)).limit_denominator(1000)


# name, type word, variable, width in bits (None: FLOAT), the values the operand takes
TYPES = [
    ("B", "BYTE", "B", 8, [0, 2, 3, 4, 99, 100, 101, 255]),
    ("W", "WORD", "W", 16, [0, 3, 4, 100, 316, 65535]),
    ("D", "DWORD", "D", 32, [-70001, -5, -1, 0, 3, 4, 100, 69999, 70000, 70001]),
    ("F", "FLOAT", "F", None, ["-1.5", "-1.0", "0.0", "2.5", "3.0", "3.25", "3.5", "4.0", "100.0", "70000.0", "70000.5"]),
]

RELATIONS = [("<", 1), ("<=", 2), (">", 4), (">=", 8), ("=", 16), ("<>", 32)]
MIRROR = {"<": ">", "<=": ">=", ">": "<", ">=": "<=", "=": "=", "<>": "<>"}


def holds(rel, a, b):
    return {"<": a < b, "<=": a <= b, ">": a > b, ">=": a >= b, "=": a == b, "<>": a != b}[rel]


def unsigned(width):
    return width in (8, 16)


def allowed(width, form, rel):
    """A negative constant against a BYTE or WORD is refused in an ordering (compared only for = and <>)."""
    return not (unsigned(width) and value(form) < 0 and rel not in ("=", "<>"))


def constant_seen(width, form):
    """The constant as the comparison sees it: a negative one against a BYTE or WORD is its two's
    complement in the operand's width."""
    c = value(form)
    if unsigned(width) and c < 0:
        c += 1 << width
    return c


def literal(width, v):
    return v if width is None else str(v)


def number(width, v):
    return Fraction(float(v)).limit_denominator(1000) if width is None else Fraction(v)


def wrap(width, v):
    if width is None:
        return v
    if unsigned(width):
        return v % (1 << width)
    return (v + (1 << 31)) % (1 << 32) - (1 << 31)


def main():
    out = []
    expects = []
    subs = []
    w = out.append
    w("' BYTE, WORD, DWORD (signed: negative values too) and FLOAT operands against constants written")
    w("' in every form, 3, 3.0, 3.00, 3.5, -1.0, 0.0, 1E2, 316.0, 70000 and 70000.0, under every relation, in")
    w("' IF (the constant on either side), WHILE, REPEAT .. UNTIL and SELECT CASE. Written by")
    w("' cond_constant_forms.py, which works out the expected values from the numbers themselves: edit")
    w("' that and run it again, not this file. A whole number written with a point or an exponent used to")
    w("' compare as 0 (B = 3.0 held for B = 0, W = 316.0 failed for 316).")
    w("' IF: each case adds 1 for <, 2 for <=, 4 for >, 8 for >=, 16 for = and 32 for <> when the")
    w("' relation holds (a negative constant against a BYTE or WORD has = and <> only); the same")
    w("' relations with the constant on the left must give the same sum, or BAD counts it.")
    w("' Last, constants against constants, negative fractions among them: the same sums.")
    w("DIM B AS BYTE")
    w("DIM W AS WORD")
    w("DIM D AS DWORD")
    w("DIM F AS FLOAT")
    w("DIM M AS BYTE")
    w("DIM ML AS BYTE")
    w("DIM N AS BYTE")
    w("DIM BAD AS BYTE")
    results = []

    def result(expected):
        name = "R%d" % (len(results) + 1)
        results.append(name)
        expects.append("' EXPECT %s = %d" % (name, expected))
        return name

    body = []
    b = body.append
    b("CLEAR")

    # IF: one subroutine per operand type and constant form, called for every value.
    for letter, _, var, width, values in TYPES:
        for k, form in enumerate(FORMS):
            label = "I%s%d" % (letter, k)
            s = ["%s:" % label, "M = 0 : ML = 0"]
            for rel, bit in RELATIONS:
                if not allowed(width, form, rel):
                    continue
                s.append("IF %s %s %s THEN M = M + %d" % (var, rel, form, bit))
                s.append("IF %s %s %s THEN ML = ML + %d" % (form, MIRROR[rel], var, bit))
            s.append("IF M <> ML THEN BAD = BAD + 1")
            s.append("RETURN")
            subs.extend(s)
            for v in values:
                x = number(width, v)
                c = constant_seen(width, form)
                expected = sum(bit for rel, bit in RELATIONS if allowed(width, form, rel) and holds(rel, x, c))
                b("%s = %s : GOSUB %s : %s = M" % (var, literal(width, v), label, result(expected)))

    # WHILE and REPEAT .. UNTIL: count the passes, at most 20. Up from below the constant for <, <=,
    # <> and =, down from above it for > and >=.
    loop_forms = ["3", "3.0", "3.00", "3.5", "0.0", "1E2", "70000", "70000.0", "-1.0"]
    for letter, _, var, width, values in TYPES:
        one = "1.0" if width is None else "1"
        for k, form in enumerate(loop_forms):
            for kind in ("WHILE", "UNTIL"):
                rel = RELATIONS[(k + (0 if kind == "WHILE" else 3)) % 6][0]
                if not allowed(width, form, rel):
                    rel = "=" if rel in ("<", "<=", ">") else "<>"
                seen = constant_seen(width, form)
                up = rel in ("<", "<=", "<>", "=")
                if kind == "UNTIL":
                    up = rel in (">", ">=", "=", "<>")
                start = math.floor(seen) - 2 if up else math.ceil(seen) + 2
                if rel == "=" and kind == "WHILE" and seen == math.floor(seen):
                    start = int(seen)
                if width is not None and unsigned(width):
                    start = max(0, min(start, (1 << width) - 1))
                x = Fraction(start)
                step = 1 if up else -1
                n = 0
                if kind == "WHILE":
                    while holds(rel, x, seen) and n < 20:
                        x = wrap(width, x + step)
                        n += 1
                else:
                    while True:
                        x = wrap(width, x + step)
                        n += 1
                        if holds(rel, x, seen) or n == 20:
                            break
                sign = "+" if up else "-"
                start_text = ("%d.0" % start) if width is None else str(start)
                name = result(n)
                b("%s = %s : N = 0" % (var, start_text))
                if kind == "WHILE":
                    b("WHILE %s %s %s" % (var, rel, form))
                else:
                    b("REPEAT")
                b("  %s = %s %s %s : N = N + 1" % (var, var, sign, one))
                b("  IF N = 20 THEN BREAK")
                b("WEND" if kind == "WHILE" else "UNTIL %s %s %s" % (var, rel, form))
                b("%s = N" % name)

    # SELECT CASE: the first case whose values hold gives M.
    cases = [
        ("CASE 3.0", lambda x, s: x == s("3.0")),
        ("CASE -1.0", lambda x, s: x == s("-1.0")),
        ("CASE 0.0, 3.5", lambda x, s: x == s("0.0") or x == s("3.5")),
        ("CASE 2.0 TO 4.00", lambda x, s: s("2.0") <= x <= s("4.00")),
        ("CASE 1E2", lambda x, s: x == s("1E2")),
        ("CASE >= 70000.0", lambda x, s: x >= s("70000.0")),
        ("CASE > 1E2", lambda x, s: x > s("1E2")),
        ("CASE < 3", lambda x, s: x < s("3")),
        ("CASE <= 3.5", lambda x, s: x <= s("3.5")),
        ("CASE <> 70000", lambda x, s: x != s("70000")),
    ]
    for letter, _, var, width, values in TYPES:
        label = "S%s" % letter
        s = ["%s:" % label, "SELECT %s" % var]
        for i, (text, _) in enumerate(cases):
            s.append("  %s : M = %d" % (text, i + 1))
        s.append("  CASE ELSE : M = %d" % (len(cases) + 1))
        s.append("ENDSELECT")
        s.append("RETURN")
        subs.extend(s)
        for v in values:
            x = number(width, v)
            seen = lambda form, width=width: constant_seen(width, form)
            expected = next((i + 1 for i, (_, p) in enumerate(cases) if p(x, seen)), len(cases) + 1)
            b("%s = %s : GOSUB %s : %s = M" % (var, literal(width, v), label, result(expected)))

    # A constant against a constant: compared as the numbers written, fractions and signs included
    # (a negative constant with a fraction used to be cut to a whole number, a positive one not).
    pair_forms = ["3", "3.5", "-1.5", "-1.2", "-1", "-0.5", "0.0", "-0.001", "1E2"]
    for left in pair_forms:
        for right in pair_forms:
            name = result(sum(bit for rel, bit in RELATIONS if holds(rel, value(left), value(right))))
            b("%s = 0" % name)
            for rel, bit in RELATIONS:
                b("IF %s %s %s THEN %s = %s + %d" % (left, rel, right, name, name, bit))

    for name in results:
        w("DIM %s AS BYTE" % name)
    out.extend(body)
    w("END")
    out.extend(subs)
    out.extend(expects)
    w("' EXPECT BAD = 0")
    return write_or_check("cond_constant_forms.bas", out, "cond_constant_forms.py")


if __name__ == "__main__":
    sys.exit(main())
