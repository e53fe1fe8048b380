#!/usr/bin/env python3
"""Writes operand_kinds_values.bas and operand_kinds_targets.bas: the statements that take a value
or a target, each with every kind of operand, run in gpsim against the values worked out here.

Kinds of value: BYTE, WORD, DWORD and FLOAT variables, a BYTE in a high bank, an array element at a
constant, a variable and a WREG index, WREG itself, a one-letter name (Z, a STATUS bit too), a name
like a register bit (OV), a negative constant, a constant above 65535, a FLOAT constant, a
bracketed function call, a function whose value needs 32 bits, and a macro call. Kinds of target:
the variables, the high-bank BYTE, the three elements, WREG, Z and OV.

Statements of values: the assignment (into a DWORD), IF, WHILE and SELECT. Statements of targets:
the assignment, INC, DEC, LOOKUP, LOOKUPL, LOOKDOWN, SETBIT, CLEARBIT and POP. The pairs a statement does not take,
and the statements whose effect is no variable (serial output, PRINT, delays), are checked for
their message in tests/compiler/OperandKindsTest.cpp.

Run it from anywhere: python3 tests/e2e/operand_kinds.py (it rewrites the two .bas files beside it);
with --check it only compares them with what it would write (exit status 1 when they differ).
"""
import sys

from generated_programs import write_or_check

HEADER = [
    "DECLARE STACK_SIZE = 20",
    "DIM A[4] AS BYTE",
    "DIM I AS BYTE",
    "DIM B AS BYTE",
    "DIM W AS WORD",
    "DIM D AS DWORD",
    "DIM DN AS DWORD",
    "DIM F AS FLOAT",
    "DIM Z AS BYTE",
    "DIM OV AS BYTE",
    "' PAD only pushes HB out of the access bank.",
    "DIM PAD[200] AS BYTE",
    "DIM HB AS BYTE AT $310",
    "WCOPY MACRO X \\ WORD",
    "LOADPARAMETER PRM_1, WORD, X, RETURN_VAR",
    "ENDM",
]

SETUP = "B = 200 : W = 60000 : D = 100000 : DN = -70000 : F = 2.5 : Z = 9 : OV = 13 : HB = 77 : I = 2 : " \
        "A[0] = 11 : A[1] = 22 : A[2] = 33 : A[3] = 44"

# name, text, what runs first on its line (W must hold its value when the statement starts),
# value, the value's text as a constant to compare with
VALUES = [
    ("B", "B", "", 200, "200"),
    ("W", "W", "", 60000, "60000"),
    ("D", "D", "", 100000, "100000"),
    ("F", "F", "", 2.5, "2.5"),
    ("HB", "HB", "", 77, "77"),
    ("AC", "A[1]", "", 22, "22"),
    ("AV", "A[I]", "", 33, "33"),
    ("AW", "A[WREG]", "WREG = 3", 44, "44"),
    ("WR", "WREG", "WREG = 7", 7, "7"),
    ("Z", "Z", "", 9, "9"),
    ("OV", "OV", "", 13, "13"),
    ("NEG", "-5", "", -5, "-5"),
    ("BIG", "70000", "", 70000, "70000"),
    ("FC", "2.5", "", 2.5, "2.5"),
    ("BRF", "(ISQR W)", "", 244, "244"),
    ("F32", "ABS DN", "", 70000, "70000"),
    ("MAC", "WCOPY 1234", "", 1234, "1234"),
]

# name, text, what runs first, the value it holds before, its width in bits
TARGETS = [
    ("B", "B", "B = 200", 200, 8),
    ("W", "W", "W = 60000", 60000, 16),
    ("D", "D", "D = 100000", 100000, 32),
    ("HB", "HB", "HB = 77", 77, 8),
    ("AC", "A[1]", "A[1] = 22", 22, 8),
    ("AV", "A[I]", "I = 2 : A[2] = 33", 33, 8),
    ("AW", "A[WREG]", "A[3] = 44 : WREG = 3", 44, 8),
    ("WR", "WREG", "WREG = 7", 7, 8),
    ("Z", "Z", "Z = 9", 9, 8),
    ("OV", "OV", "OV = 13", 13, 8),
]

# Where a target's value is read back from after the statement.
READ_BACK = {"AW": "A[3]", "AV": "A[2]"}


class Program:
    def __init__(self, title):
        self.title = title
        self.names, self.body, self.expects = [], [], []
        self.count = 0

    def result(self, typ, value):
        self.count += 1
        name = "R%d" % self.count
        self.names.append("DIM %s AS %s" % (name, typ))
        self.expects.append("' EXPECT %s = %s" % (name, value))
        return name

    def line(self, first, statement):
        self.body.append("%s : %s" % (first, statement) if first else statement)


def signed32(v):
    return (v + (1 << 31)) % (1 << 32) - (1 << 31)


def values_program():
    p = Program("values")
    for name, text, first, value, const in VALUES:
        # The assignment into a DWORD: a FLOAT variable is rounded to the nearest whole number, a
        # floating constant cut to its whole part (with the truncation warning).
        whole = int(value + 0.5) if name == "F" else int(value)
        r = p.result("DWORD", signed32(whole))
        p.line(first, "%s = %s" % (r, text))
        # IF: the operand against its own value.
        r = p.result("BYTE", 1)
        p.line(first, "IF %s = %s THEN %s = 1" % (text, const, r))
        # SELECT: the operand as the selector, its value as the first CASE.
        r = p.result("BYTE", 1)
        if first:
            p.line("", first)
        p.body += ["SELECT %s" % text, "CASE %s" % const, "  %s = 1" % r, "CASE ELSE", "  %s = 2" % r,
                   "END SELECT"]
        # WHILE: true once; the body makes it end. W is no operand of a loop: the body changes it.
        if "WREG" not in text:
            r = p.result("BYTE", 2)
            p.body += ["%s = 0" % r, "WHILE %s = %s" % (text, const), "  %s = %s + 1" % (r, r),
                       "  IF %s = 2 THEN BREAK" % r, "WEND"]
    return p


def targets_program():
    p = Program("targets")
    for name, text, first, before, width in TARGETS:
        back = READ_BACK.get(name, text)
        mask = (1 << width) - 1

        def check(statement, expected, prelude=""):
            r = p.result("DWORD" if width == 32 else "WORD" if width == 16 else "BYTE", expected & mask)
            head = first if not prelude else prelude + " : " + first
            # WREG is read back at once: the next statement is the copy.
            p.line(head, "%s : %s = %s" % (statement, r, back))

        check("%s = 5" % text, 5)
        check("INC %s" % text, before + 1)
        check("DEC %s" % text, before - 1)
        check("LOOKUP 1, [10, 20, 30], %s" % text, 20)
        check("LOOKUPL 2, [100, 200, 300], %s" % text, 300)
        check("LOOKDOWN 30, [10, 20, 30], %s" % text, 2)
        check("SETBIT %s, 4" % text, before | 16)
        check("CLEARBIT %s, 3" % text, before & ~8)
        typ = {8: "BYTE", 16: "WORD", 32: "DWORD"}[width]
        check("POP %s" % text, 66, "PUSH %s 66" % typ)
    return p


def main():
    status = 0
    for prog, file_name in ((values_program(), "operand_kinds_values.bas"),
                            (targets_program(), "operand_kinds_targets.bas")):
        lines = [
            "' Every kind of operand in the statements that take a %s. Written by operand_kinds.py, which" % (
                "value" if prog.title == "values" else "target"),
            "' works out the expected values: edit that and run it again, not this file. A statement that names",
            "' WREG keeps it in a temporary before its own code; a lone function call in brackets is its call;",
            "' a macro call whose parameter begins with a sign is one operand.",
        ]
        lines += HEADER + prog.names + [SETUP] + prog.body + ["END"] + prog.expects
        status |= write_or_check(file_name, lines, "operand_kinds.py")
    return status


if __name__ == "__main__":
    sys.exit(main())
