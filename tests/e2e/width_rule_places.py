#!/usr/bin/env python3
"""Writes width_rule_places_1.bas ... width_rule_places_3.bas: one expression in every place that
takes one (assignments to a DWORD, a WORD and a FLOAT through "|", IF with a constant, a DWORD variable and their
mirrors, WHILE, UNTIL, SELECT and CASE, a FOR end, ABS, PUSH, EWRITE, a macro parameter, HRSOUT's
DEC and SDEC items), for BYTE, WORD and DWORD operands with the constants 5, 255, 256, 65535,
65536, 70000 and 4294967295 and their negations, and for WORD - WORD and signed variables inside
an expression. The expected values are worked out here by one rule:

- Every constant is its signed value (-5 is -5, 4294967295 is not -1), and a sign before a
  variable inside an expression makes it negative; the exact result is then kept in the working
  width: 32 bits when an operand is a DWORD, a constant has a magnitude a WORD cannot hold, or a
  constant expression's value lies outside 0 to 65535; else 16 bits (W + 65535 wraps).
- A DWORD target works in 32 bits (WORD - WORD into a DWORD is -5, not 65531).
- A comparison works both its sides in one width: 32 bits when either side needs it.
- A 16-bit value is read unsigned, a 32-bit one signed (a DWORD is signed); ABS reads its
  argument signed in its own working width, HRSOUT's DEC unsigned and SDEC signed.

Run it from anywhere: python3 tests/e2e/width_rule_places.py (it rewrites the programs beside it);
with --check it only compares them with what it would write (exit status 1 when they differ).
"""
import sys

from generated_programs import USART_CONSOLE, write_or_check

PROGRAMS = 3
CONSTANTS = [5, 255, 256, 65535, 65536, 70000, 4294967295]
VALUES = {"B": 10, "W": 1000, "D": 100000, "V": 1000, "M": 1005, "E": 10}
WIDTHS = {"B": 8, "W": 16, "D": 32, "V": 16, "M": 16, "E": 32}


def signed(width, v):
    v %= 1 << width
    return v - (1 << width) if v >> (width - 1) else v


def in_width(width, v):
    """v as a value of the working width reads it: 16 bits unsigned, 32 bits signed."""
    return v % (1 << 16) if width == 16 else signed(32, v)


class Case:
    """One expression: its text, its exact value, and what decides its width."""

    def __init__(self, text, exact, variables, constants, operand=None):
        self.text, self.exact = text, exact
        self.operand = operand  # (variable, constant) of the X + k cases
        wide = any(WIDTHS[v] == 32 for v in variables) or any(abs(c) > 65535 for c in constants)
        if not variables and not 0 <= exact <= 65535:
            wide = True  # a constant expression: its folded value decides
        self.width = 32 if wide else 16

    def seen(self, other_wide=False):
        return in_width(32 if other_wide else self.width, self.exact)


def cases():
    out = []
    for var in ("B", "W", "D"):
        for c in CONSTANTS:
            for k in (c, -c):
                out.append(Case("%s + %d" % (var, k), VALUES[var] + k, [var], [k], (var, k)))
    # WORD - WORD, a sign before a variable inside an expression, constant expressions.
    out.append(Case("V - M", 1000 - 1005, ["V", "M"], []))
    out.append(Case("M - V", 5, ["V", "M"], []))
    out.append(Case("B - W", 10 - 1000, ["B", "W"], []))
    out.append(Case("10 + -B", 0, ["B"], [10]))
    out.append(Case("-V + E", 10 - 1000, ["V", "E"], []))
    out.append(Case("-B + W", 990, ["B", "W"], []))
    out.append(Case("~B + V", -11 + 1000, ["B", "V"], []))
    out.append(Case("5 - 10", -5, [], [5, 10]))
    out.append(Case("65535 + 1", 65536, [], [65535, 1]))
    out.append(Case("128 | -300", 128 | -300, [], [128, -300]))
    return out


def text(v):
    return "%d" % v


class Program:
    def __init__(self, index):
        self.index = index
        self.names, self.body, self.expects, self.usart = [], [], [], []
        self.counter = 0
        self.eeprom = 0

    def dim(self, name, typ):
        self.names.append("DIM %s AS %s" % (name, typ))

    def new(self, prefix, typ):
        self.counter += 1
        name = "%s%d" % (prefix, self.counter)
        self.dim(name, typ)
        return name

    def expect(self, name, value):
        self.expects.append("' EXPECT %s = %s" % (name, value))


def place(p, case):
    b = p.body.append
    e = case.text
    b("' %s" % e)
    # Assignments.
    r = p.new("RD", "DWORD")
    b("%s = %s" % (r, e))
    p.expect(r, signed(32, case.exact))
    r = p.new("RW", "WORD")
    b("%s = %s" % (r, e))
    p.expect(r, case.exact % 65536)
    # IF: 1 against the value it is seen as, 2 its mirror, 4 and 8 against a DWORD holding the
    # exact value (the comparison then works in 32 bits), 16 against the exact value as a constant.
    k = case.seen()
    exact32 = signed(32, case.exact)
    r = p.new("C", "BYTE")
    b("DK = %s : M1 = 0" % text(exact32))
    b("IF %s = %s THEN M1 = M1 + 1" % (e, text(k)))
    b("IF %s = %s THEN M1 = M1 + 2" % (text(k), e))
    b("IF %s = DK THEN M1 = M1 + 4" % e)
    b("IF DK = %s THEN M1 = M1 + 8" % e)
    bits = 1 | 2 | 4 | 8
    # (A negative constant against a 16-bit side is refused, one beyond a DWORD is not written.)
    if (case.width == 32 or case.exact >= 0) and -(1 << 31) <= case.exact < (1 << 32):
        b("IF %s = %s THEN M1 = M1 + 16" % (e, text(case.exact)))
        if case.seen(abs(case.exact) > 65535) == case.exact:
            bits |= 16
    b("%s = M1" % r)
    p.expect(r, bits)
    # WHILE and UNTIL.
    r = p.new("L", "BYTE")
    b("N = 0")
    b("WHILE %s = %s" % (e, text(k)))
    b("  N = N + 1 : BREAK")
    b("WEND")
    b("REPEAT")
    b("  N = N + 2")
    b("  IF N > 3 THEN BREAK")
    b("UNTIL %s = %s" % (e, text(k)))
    b("%s = N" % r)
    p.expect(r, 3)
    # SELECT and CASE.
    r = p.new("S", "BYTE")
    b("SELECT %s" % e)
    b("  CASE %s : %s = 1" % (text(k), r))
    b("  CASE ELSE : %s = 2" % r)
    b("ENDSELECT")
    p.expect(r, 1)
    # ABS of the expression: its value read signed in its own width.
    r = p.new("A", "DWORD")
    b("%s = ABS(%s)" % (r, e))
    p.expect(r, signed(32, abs(signed(case.width, case.exact))))
    # PUSH, then POP in the width it was worked out in.
    r = p.new("P", "WORD" if case.width == 16 else "DWORD")
    b("PUSH %s : POP %s" % (e, r))
    p.expect(r, k if case.width == 16 else signed(32, k))
    # EWRITE, read back in the same width.
    r = p.new("E", "WORD" if case.width == 16 else "DWORD")
    b("EWRITE %d, [%s] : %s = EREAD %d" % (p.eeprom, e, r, p.eeprom))
    p.eeprom += 4
    p.expect(r, k if case.width == 16 else signed(32, k))
    # A macro parameter, taken into a DWORD.
    r = p.new("G", "DWORD")
    b("%s = DCOPY %s" % (r, e))
    p.expect(r, k if case.width == 16 else signed(32, k))
    # A FLOAT target of "|": the integer value is worked out in 32 bits for a DWORD, a negative
    # constant or one above 65535 (read unsigned), else in 16, and converted (32 bits signed).
    if case.operand:
        var, c = case.operand
        r = p.new("FO", "FLOAT")
        b("%s = %s | %d" % (r, var, c))
        if WIDTHS[var] == 32 or c < 0 or c > 65535:
            v = signed(32, (VALUES[var] | c) % (1 << 32))
        else:
            v = (VALUES[var] | c) % (1 << 16)
        p.expect(r, "%d.0" % v)
    # HRSOUT: DEC unsigned and SDEC signed in the working width.
    b("HRSOUT DEC %s, \",\", SDEC %s, \";\"" % (e, e))
    p.usart.append("%d,%d;" % (case.exact % (1 << case.width), signed(case.width, case.exact)))


def for_place(p, case):
    """A FOR end: worked out in the DWORD counter's width."""
    b = p.body.append
    r = p.new("F", "BYTE")
    end = signed(32, case.exact)
    b("N = 0")
    b("FOR RC = 0 TO %s STEP 16384" % case.text)
    b("  N = N + 1")
    b("NEXT")
    b("%s = N" % r)
    p.expect(r, 0 if end < 0 else end // 16384 + 1)


HEADER = [
    "' Written by width_rule_places.py, which works out the expected values: edit that and run it",
    "' again, not this file. One expression in every place that takes one, BYTE, WORD and DWORD",
    "' operands with the constants 5, 255, 256, 65535, 65536, 70000, 4294967295 and their",
    "' negations, WORD - WORD and signed variables inside an expression. The rule: every constant is",
    "' its signed value, and the exact result is kept in the working width, 32 bits when an operand",
    "' is a DWORD, a constant's magnitude needs more than a WORD or a constant expression's value lies",
    "' outside 0 to 65535, or the target or the other side of a comparison needs 32 bits; else 16.",
    "' E2E-CYCLES 60000000",
] + USART_CONSOLE + [
    "DECLARE STACK_SIZE = 8",
]


def main():
    programs = [Program(i + 1) for i in range(PROGRAMS)]
    for p in programs:
        for v, typ in (("B", "BYTE"), ("W", "WORD"), ("D", "DWORD"), ("V", "WORD"), ("M", "WORD"),
                       ("E", "DWORD"), ("DK", "DWORD"), ("RC", "DWORD"), ("M1", "BYTE"), ("N", "BYTE")):
            p.dim(v, typ)
    all_cases = cases()
    for i, case in enumerate(all_cases):
        p = programs[i % PROGRAMS]
        place(p, case)
        # Each computed FOR end keeps a temporary of its own for the whole program: half of the
        # cases (every constant and its negation alternate) keep the programs within the limit.
        if i % 2 == 0:
            for_place(p, case)
    status = 0
    for p in programs:
        lines = list(HEADER) + p.names
        lines += ["", "DCOPY MACRO X \\ DWORD", "LOADPARAMETER PRM_1, DWORD, X, RETURN_VAR", "ENDM", ""]
        lines += ["CLEAR", "B = %d : W = %d : D = %d : V = %d : M = %d : E = %d" %
                  tuple(VALUES[v] for v in ("B", "W", "D", "V", "M", "E"))]
        lines += p.body
        lines += ["' The last characters leave the shift register after the statement.", "DELAYMS 20", "END"]
        lines += p.expects
        lines.append("' EXPECT USART = %s" % "".join(p.usart))
        status |= write_or_check("width_rule_places_%d.bas" % p.index, lines, "width_rule_places.py")
    return status


if __name__ == "__main__":
    sys.exit(main())
