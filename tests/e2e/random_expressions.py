#!/usr/bin/env python3
"""A random differential of expressions: programs of random expressions over BYTE, WORD, DWORD and
FLOAT variables (one BYTE banked, array elements among them) and constants around 0, 127, 128,
255, 256, 32767, 32768, 65535, 65536, 70000, 2^31 and 2^32-1 and their negations, each put in
every place that takes an expression: assignments to a BYTE, WORD, DWORD and FLOAT, IF, WHILE and
UNTIL with the expression on either side, SELECT and CASE, a FOR's start and end (a STEP is a
constant), STR$'s DEC and SDEC items, PUSH and POP, EWRITE and EREAD, a macro parameter. Beside
them: a "-" or "~" before an array element or a function's value in IF, WHILE, UNTIL and CASE, and
before a SELECT's selector against CASE values of wider kinds; negative constants in LOOKUP,
LOOKDOWN and LOOKUPL lists; a
sign before a bracketed MAX or MIN; ABS of a wide constant over a variable, and of a sum or
difference of BYTEs and WORDs (its own 16 bits, in a 32-bit expression too); a division by a
variable that holds 0; expressions of four and five operands with constant parts; FLOAT functions
as STR$ items and as a macro's FLOAT argument; POW of a whole base and a whole exponent; FLOATs
of 2^32 and more (up to the largest) as STR$ DEC items. RETURN's value taken by GOSUB's result:
every integer expression bare, in brackets and as a bracketed part with more after it
((W2 / B2) // B1), FLOAT expressions, signed variables (-B1, (-B1), -(B1)), byte names,
constants, elements and functions' values. The byte names of WORDs, DWORDs and FLOATs as targets
and sources (STR$, PUSH, RETURN among them); quoted texts with escapes in assignments, joins, LEN,
conditions, CASE values, HRSOUT (the usart module's text), CDATA and EDATA tables and LOOKUP; bit
numbers as constants, -0, SYMBOLs and variables; 8.8 constants at the ends of their range (-128,
127.996 and the values just inside) through FLOATTOFIX8_8, INTTOFIX8_8, FIX8_8MUL, FIX8_8DIV
(either side, products and quotients cut towards zero) and FIX8_8 table items, and FLOATs between
two 1/256 steps through FLOATTOFIX8_8 (a constant and a variable) and FIX8_8 table items.

The expected values come from the model below, written from the guide (docs/guide/language.md,
"Operators and precedence", and strings-floats.md, "Floating point"); never from what the
compiler does. The programs run in gpsim at optimiser levels 0 to 3 (tests/e2e/tarvel_e2e_run).

    random_expressions.py --runner R --dist D [--seed N] [--programs N] [--jobs N] [--keep DIR]
    random_expressions.py ... --long          (at least 50,000 values, levels 0 and 3)

It prints the values checked and the mismatches (each with its expression and place), and exits
with 1 when any value differs or a program does not compile.
"""
import argparse
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from generated_programs import USART_CONSOLE

# ---------------------------------------------------------------------------------------------
# The model, from the guide's rules.
#
# - Precedence, strongest first: unary - ~; * / // &; + - | ^ MAX MIN; << >>; comparisons.
#   Operators of one line work left to right.
# - Integer arithmetic works in one width for the whole expression: 32 bits when an operand is a
#   DWORD, the target is a DWORD, or a constant needs more than a WORD (its magnitude is above
#   65535, or a constant part's value lies outside 0 to 65535); otherwise 16 bits. 16-bit values
#   are unsigned, 32-bit values signed (a DWORD is signed).
# - Constant parts are worked out with their signs in 32 bits that wrap round; / and // round
#   towards zero.
# - A - or ~ before a variable inside an expression is applied in the expression's width.
# - / of 32-bit values cuts towards zero; // gives the remainder of the values without their
#   signs, never negative. >> shifts zeros in from the left, in 32 bits too.
# - A result stored into a narrower variable keeps its low bytes.
# - A comparison works both its sides in one width, 32 bits when either side needs it; BYTE, WORD
#   values compare without a sign, DWORD and FLOAT values with their sign. An ordering of a 16-bit
#   side against a negative constant is refused (E77): not written.
# - MAX and MIN compare without a sign; their operands are BYTE, WORD or constants.
# - A single signed value keeps the width of where it goes: W = -B is 65531 in the WORD.
# - A sign before a bracket is applied to the bracket's value in the expression's width:
#   D1 + -(W1 MIN 200) is D1 - 100 for W1 = 100.
# - ABS of a constant beyond a WORD over a variable works in 32 bits: ABS(-70000 / W) of 4464 is 15,
#   ABS(-70000 // W) 3040 (the remainder of the values without their signs).
# - ABS's argument is worked out on its own: a sum or difference of BYTEs and WORDs in 16 bits,
#   read as signed, whatever stands around ABS (ABS(W + B) of 40000 and 1 is 25535, in a DWORD too).
# - A division by a variable that holds 0 gives, in 16 bits, 65535 and a remainder equal to the
#   dividend; in 32 bits (signed DWORDs) 0 for both. 0 / W of W = 0 is 65535 as 5 / W is.
# - A constant part of an expression is worked out with its signs in 32 bits whatever the number
#   of operands; an expression of more than three operands works in 16 bits.
# - In a comparison a "-" or "~" before a single value (a variable, an array element, a
#   function's value) is applied in the comparison's width: 32 bits beside a DWORD, 16 beside a
#   WORD.
# - A FLOAT function (SQR, SIN ...) as a DEC item prints its FLOAT value with three decimals
#   (DECn: n), cut, not rounded; as a macro's FLOAT argument it is that FLOAT.
# - A FLOAT as a DEC item prints its whole part in full and then the places asked for, the digits
#   of the value the FLOAT holds: 1.0E12 (held as 999999995904) gives "999999995904.000".
# - POW of a whole base and a whole exponent from -24 to 24 is the FLOAT nearest the power, where
#   the guide says so, else within the bound it states.
# - A "-" or "~" before a SELECT's selector is applied in the width of its comparisons with the
#   block's CASE values (32 bits beside a DWORD or a constant beyond a WORD, 16 beside a WORD or a
#   constant above 255, else the selector's own width).
# - A negative constant in a LOOKUP or LOOKDOWN list is the byte, in a LOOKUPL list the word, that
#   assigning it to a BYTE or a WORD stores.
# - FLOAT: + - * / with any mix of FLOAT, integer and constant operands (a FLOAT operand or a
#   constant with a point makes the expression FLOAT); a FLOAT stored into an integer is rounded
#   to the nearest whole number. A FLOAT holds 24 significant bits. Integer operands into a FLOAT
#   target: see float_target_value.
# ---------------------------------------------------------------------------------------------

AROUND = [0, 127, 128, 255, 256, 32767, 32768, 65535, 65536, 70000, 2 ** 31, 2 ** 32 - 1]
CONSTANTS = sorted(set(AROUND + [1, 5, 3, 1000]))

# name: (type, width in bytes, text as an operand)
VARIABLES = {
    "B1": "BYTE", "B2": "BYTE", "BK": "BYTE", "W1": "WORD", "W2": "WORD",
    "D1": "DWORD", "D2": "DWORD", "F1": "FLOAT", "F2": "FLOAT",
    "AB[1]": "BYTE", "AW[2]": "WORD",
}
INTEGER_VARIABLES = [v for v, t in VARIABLES.items() if t != "FLOAT"]
BYTE_VALUES = [0, 1, 3, 5, 100, 127, 128, 200, 245, 255]
WORD_VALUES = [0, 1, 7, 255, 256, 1000, 32767, 32768, 40000, 65531, 65535]
DWORD_VALUES = [0, 1, -1, -5, 100, 65535, 65536, 70000, -70000, 100000, 2 ** 31 - 1, -(2 ** 31), 123456789]
FLOAT_VALUES = [0.0, 0.5, 1.0, -1.0, 2.5, -2.25, 100.0, 1000.5, -70000.0, 0.1, 3.75]
# How many FLOAT steps POW of whole numbers may lie from the nearest FLOAT (the guide's bound).
POW_STEPS = 5

FLOAT_CONSTANTS = ["0.5", "2.5", "10.0", "1000.0", "-3.5", "0.25", "100.0"]

BINARY = {  # operator: precedence (higher binds more strongly)
    "*": 4, "/": 4, "//": 4, "&": 4,
    "+": 3, "-": 3, "|": 3, "^": 3, "MAX": 3, "MIN": 3,
    "<<": 2, ">>": 2,
}
FLOAT_BINARY = {"*": 4, "/": 4, "+": 3, "-": 3}


def signed(width, v):
    v %= 1 << width
    return v - (1 << width) if v >> (width - 1) else v


def in_width(width, v):
    """v in the working width: 16 bits unsigned, 32 bits signed."""
    return v % (1 << 16) if width == 16 else signed(32, v)


def f32(x):
    """x rounded to a FLOAT (IEEE single: the same 24-bit mantissa as Microchip's format)."""
    if abs(x) >= 3.4e38:
        raise OverflowError
    return struct.unpack("f", struct.pack("f", x))[0]


class Node:
    """A leaf (kind "var", "const", "neg", "not", "fconst") or a binary operator."""

    def __init__(self, kind, value=None, left=None, right=None):
        self.kind, self.value, self.left, self.right = kind, value, left, right

    def leaves(self):
        if self.kind == "op":
            return self.left.leaves() + self.right.leaves()
        return [self]

    def constant(self):
        return all(l.kind in ("const", "fconst") for l in self.leaves())

    def text(self):
        if self.kind == "var":
            return self.value
        if self.kind == "const":
            return "%d" % self.value
        if self.kind == "fconst":
            return self.value
        if self.kind == "neg":
            return "-" + self.value
        if self.kind == "not":
            return "~" + self.value
        if self.kind == "smm":  # a sign before a bracketed MAX or MIN: value = (sign, left, op, right)
            sign, a, op, b = self.value
            return "%s(%s %s %s)" % (sign, a, op, b)
        if self.kind == "absq":  # ABS of a constant over a variable: value = (constant, op, variable)
            c, op, v = self.value
            return "ABS(%d %s %s)" % (c, op, v)
        if self.kind == "absw":  # ABS of a sum or difference of two narrow variables: (left, op, right)
            return "ABS(%s %s %s)" % self.value
        p = BINARY[self.value]
        lt = self.left.text()
        rt = self.right.text()
        if self.left.kind == "op" and BINARY[self.left.value] < p:
            lt = "(" + lt + ")"
        if self.right.kind == "op" and BINARY[self.right.value] <= p:
            rt = "(" + rt + ")"
        return "%s %s %s" % (lt, self.value, rt)


class Refused(Exception):
    """The expression is outside what the guide lets the model work out (left out, not written)."""


def wrapped(v):
    """A constant part's result as the guide gives it: a value from -2147483648 to 4294967295 stays
    as it is (4294967295 | 256 is 4294967295, as the number written alone is), one beyond wraps
    to its signed 32 bits."""
    return v if -(1 << 31) <= v <= 0xFFFFFFFF else signed(32, v)


def fold(node):
    """A constant part's value: its signs kept, 32 bits that wrap round."""
    if node.kind == "const":
        return node.value
    a, b, op = fold(node.left), fold(node.right), node.value
    if op in ("/", "//"):
        if b == 0:
            raise Refused("constant division by zero")
        q = abs(a) // abs(b)
        if op == "/":
            r = q if (a < 0) == (b < 0) else -q
        else:
            r = abs(a) - q * abs(b)
            if a < 0:
                r = -r  # towards zero, as the guide's 100000 // -7 is 5
        return wrapped(r)
    if op in ("MAX", "MIN"):
        raise Refused("MAX/MIN of constants")
    if op in ("<<", ">>"):
        if not 0 <= b < 32:
            raise Refused("shift count")
        return wrapped(a << b) if op == "<<" else wrapped((a % (1 << 32)) >> b)
    return wrapped({"*": a * b, "&": a & b, "+": a + b, "-": a - b, "|": a | b, "^": a ^ b}[op])


def parts(node):
    """The constant parts (the largest subtrees of constants alone) and the leaves outside them."""
    if node.kind == "op" and node.constant():
        return [node]
    if node.kind == "op":
        return parts(node.left) + parts(node.right)
    return [node]


def natural_width(node, values):
    """16 or 32 from the expression alone."""
    for p in parts(node):
        if p.kind == "op":
            v = fold(p)
            if not 0 <= v <= 65535:
                return 32
            for l in p.leaves():
                if abs(l.value) > 65535:
                    return 32
        elif p.kind == "const":
            if abs(p.value) > 65535:
                return 32
        elif p.kind in ("var", "neg", "not"):
            if VARIABLES[p.value] == "DWORD":
                return 32
        elif p.kind == "absq":
            return 32  # its constant is beyond a WORD
    return 16


def mm_operand(text, values, width):
    return in_width(width, int(text)) if text.lstrip("-").isdigit() else in_width(width, values[text])


def division(a, b, op, width):
    """a / b or a // b in the working width; a variable divisor that holds 0 gives 65535 and the
    dividend in 16 bits, 0 and 0 in 32."""
    if b == 0:
        if width == 16:
            return 65535 if op == "/" else in_width(width, a)
        return 0
    q = abs(a) // abs(b)
    if op == "/":
        return in_width(width, q if (a < 0) == (b < 0) else -q)
    return in_width(width, abs(a) - q * abs(b))


def evaluate(node, values, width):
    """The integer value in the working width (16 unsigned, 32 signed)."""
    if node.kind == "op" and node.constant():
        return in_width(width, fold(node))
    if node.kind == "const":
        return in_width(width, node.value)
    if node.kind == "var":
        return in_width(width, values[node.value])
    if node.kind == "neg":
        return in_width(width, -values[node.value])
    if node.kind == "not":
        return in_width(width, ~values[node.value])
    if node.kind == "smm":
        sign, x, op, y = node.value
        ux, uy = mm_operand(x, values, width), mm_operand(y, values, width)
        m = max(ux, uy) if op == "MAX" else min(ux, uy)
        return in_width(width, -m if sign == "-" else ~m)
    if node.kind == "absq":
        c, op, v = node.value
        if values[v] == 0:
            raise Refused("ABS of a division by 0")
        return in_width(width, abs(division(c, values[v], op, 32)))
    if node.kind == "absw":
        x, op, y = node.value
        return in_width(width, abs(signed(16, values[x] + values[y] if op == "+" else values[x] - values[y])))
    a = evaluate(node.left, values, width)
    b = evaluate(node.right, values, width)
    op = node.value
    if op in ("/", "//"):
        if b == 0 and node.right.constant():
            raise Refused("division by the constant 0")
        return division(a, b, op, width)
    if op in ("MAX", "MIN"):
        ua, ub = a % (1 << width), b % (1 << width)
        return in_width(width, max(ua, ub) if op == "MAX" else min(ua, ub))
    if op == "<<":
        return in_width(width, a << b) if b < width else 0
    if op == ">>":
        return in_width(width, (a % (1 << width)) >> b)  # zeros come in from the left
    return in_width(width, {"*": a * b, "&": a & b, "+": a + b, "-": a - b, "|": a | b, "^": a ^ b}[op])


def float_target_value(tree, values):
    """An integer expression into a FLOAT, and the bound on its rounding. With + - * / alone it
    is worked in FLOAT, each integer operand converted (BYTE and WORD without a sign, a DWORD with
    its sign, a constant as written, a - before a variable after the conversion): W + W of 65535
    is 131070.0, 1 / 3 is 0.333. With an integer-only operator (& | ^ << >> // MAX MIN) it is
    worked as an integer, in 32 bits with a DWORD, a constant beyond a WORD or one written with a
    sign, else in 16 bits, and converted once."""
    if any(l.kind in ("smm", "absq", "absw") for l in tree.leaves()):
        raise Refused("a bracket's sign or ABS into a FLOAT")
    ops = [n.value for n in walk(tree) if n.kind == "op"]
    if all(op in FLOAT_BINARY for op in ops) and not tree.constant():
        if any(l.kind == "not" for l in tree.leaves()):
            raise Refused("~ in a FLOAT expression")
        def fv(node):
            if node.kind == "op":
                a, b = fv(node.left), fv(node.right)
                if node.value == "/":
                    if b == 0:
                        raise Refused("division by zero")
                    return f32(a / b)
                return f32({"*": a * b, "+": a + b, "-": a - b}[node.value])
            if node.kind == "const":
                return f32(float(node.value))
            x = values[node.value]
            return f32(-float(x)) if node.kind == "neg" else f32(float(x))
        v = fv(tree)
        bound = max(abs(fv(n)) for n in walk(tree)) * 4e-7 * len(ops) + 1e-30
        return v, bound
    if tree.constant():
        raise Refused("a constant expression into a FLOAT")  # float_constant_folds.py covers these
    negative = any(l.kind == "const" and l.value < 0 for l in tree.leaves())
    width = 32 if negative or natural_width(tree, values) == 32 else 16
    v = f32(float(evaluate(tree, values, width)))
    return v, abs(v) * 1e-6 + 1e-30


def float_value(node, values):
    """A FLOAT expression worked out one operation at a time, each rounded to a FLOAT."""
    if node.kind == "fconst":
        return f32(float(node.value))
    if node.kind == "const":
        return f32(float(node.value))
    if node.kind == "var":
        v = values[node.value]
        return f32(float(v))
    a, b = float_value(node.left, values), float_value(node.right, values)
    op = node.value
    if op == "/":
        if b == 0:
            raise Refused("division by zero")
        return f32(a / b)
    return f32({"*": a * b, "+": a + b, "-": a - b}[op])


# ---------------------------------------------------------------------------------------------
# Random expressions.
# ---------------------------------------------------------------------------------------------

def random_constant(rng):
    c = rng.choice(CONSTANTS)
    if rng.random() < 0.35 and c != 0 and c <= 2 ** 31:
        c = -c
    return c


MM_OPERANDS = ["B1", "B2", "W1", "W2", "BK", "AB[1]", "AW[2]", "0", "7", "200", "256", "65535"]
NARROW_NAMES = ["B1", "B2", "W1", "W2", "BK"]


def random_leaf(rng, allow_sign=True):
    r = rng.random()
    if allow_sign and r < 0.04:
        # A sign before a bracketed MAX or MIN of operands a WORD holds, one of them a variable.
        a = rng.choice(MM_OPERANDS[:7])
        b = rng.choice(MM_OPERANDS)
        if rng.random() < 0.5:
            a, b = b, a
        return Node("smm", (rng.choice("-~"), a, rng.choice(["MAX", "MIN"]), b))
    if allow_sign and r < 0.07:
        # ABS of a constant beyond a WORD over a variable.
        c = rng.choice([-70000, -65536, -100000, -2147483647, 70000, -123456789])
        return Node("absq", (c, rng.choice(["/", "//"]), rng.choice(["B1", "B2", "W1", "W2", "BK"])))
    if allow_sign and r < 0.10:
        # ABS of a sum or difference of BYTEs and WORDs, worked in 16 bits wherever it stands.
        x, y = rng.choice(NARROW_NAMES), rng.choice(NARROW_NAMES)
        return Node("absw", (x, rng.choice("+-"), y))
    if r < 0.35:
        return Node("const", random_constant(rng))
    v = rng.choice(INTEGER_VARIABLES)
    if allow_sign and r > 0.9:
        return Node(rng.choice(["neg", "not"]), v)
    return Node("var", v)


def random_integer_expression(rng):
    """Two or three operands (an expression into a DWORD takes three at most)."""
    ops = list(BINARY)
    n = rng.choice([2, 3, 3])
    op1 = rng.choice(ops)
    tree = Node("op", op1, random_leaf(rng), random_leaf(rng))
    if n == 3:
        op2 = rng.choice(ops)
        leaf = random_leaf(rng)
        if rng.random() < 0.5:
            tree = Node("op", op2, tree, leaf)
        else:
            tree = Node("op", op2, leaf, tree)
    fix_operands(rng, tree)
    return tree


NARROW_VARIABLES = [v for v in INTEGER_VARIABLES if VARIABLES[v] != "DWORD"]
PART_CONSTANTS = [1, 2, 3, 4, 5, 7, 15, 100, 255, 256, 1000, 32767, 32768, 65535]


def random_long_expression(rng):
    """Four or five operands of BYTE and WORD variables with a constant part of two or three
    constants among them (65535 << 2 >> 15, 65535 * 4 / 32768), whose steps leave a WORD."""
    part = Node("const", rng.choice(PART_CONSTANTS))
    for _ in range(rng.choice([1, 2, 2])):
        op = rng.choice(["*", "/", "//", "&", "+", "-", "|", "^", "<<", ">>"])
        right = Node("const", rng.choice([0, 1, 2, 3, 4, 8, 15]) if op in ("<<", ">>") else rng.choice(PART_CONSTANTS))
        part = Node("op", op, part, right)
    units = [part]
    while len([l for u in units for l in u.leaves()]) < rng.choice([4, 5]):
        v = rng.choice(NARROW_VARIABLES)
        units.append(Node(rng.choice(["neg", "not"]), v) if rng.random() < 0.1 else Node("var", v))
    rng.shuffle(units)
    tree = units[0]
    for u in units[1:]:
        op = rng.choice(["+", "-", "*", "/", "//", "&", "|", "^"])
        tree = Node("op", op, tree, u) if rng.random() < 0.6 else Node("op", op, u, tree)
    return tree


def fix_operands(rng, node):
    """Shift counts are small constants; MAX and MIN take BYTE, WORD and constants of a WORD."""
    if node.kind != "op":
        return
    fix_operands(rng, node.left)
    fix_operands(rng, node.right)
    if node.value in ("<<", ">>"):
        node.right = Node("const", rng.choice([0, 1, 3, 4, 7, 8, 12, 15]))


def acceptable(node):
    """What the guide lets an expression be; the rest is left out."""
    for n in walk(node):
        if n.kind == "op" and n.value in ("MAX", "MIN"):
            # Operands BYTE, WORD or constants within a WORD, in an expression without DWORDs.
            for l in node.leaves():
                if l.kind in ("var", "neg", "not") and VARIABLES[l.value] == "DWORD":
                    return False
                if l.kind == "const" and not 0 <= l.value <= 65535:
                    return False
                if l.kind in ("absq", "absw"):
                    return False
            for side in (n.left, n.right):
                if side.kind in ("neg", "not", "smm") or (side.kind == "op" and side.value not in ("MAX", "MIN")):
                    return False
        if n.kind == "op" and n.value in ("//",):
            if n.left.constant() and n.right.constant() and fold(n.left) < 0:
                return False  # the guide's two words about a negative dividend part differ
    return True


def walk(node):
    yield node
    if node.kind == "op":
        yield from walk(node.left)
        yield from walk(node.right)


def random_float_expression(rng):
    """A FLOAT expression: a FLOAT variable or a constant with a point among two or three operands."""
    def leaf():
        r = rng.random()
        if r < 0.4:
            return Node("var", rng.choice(["F1", "F2"]))
        if r < 0.6:
            return Node("fconst", rng.choice(FLOAT_CONSTANTS))
        if r < 0.8:
            return Node("var", rng.choice(["B1", "W1", "D1", "AB[1]", "AW[2]", "BK"]))
        return Node("const", rng.choice([3, 100, 1000, 70000, 255]))
    n = rng.choice([2, 3])
    tree = Node("op", rng.choice(list(FLOAT_BINARY)), leaf(), leaf())
    if n == 3:
        if rng.random() < 0.5:
            tree = Node("op", rng.choice(list(FLOAT_BINARY)), tree, leaf())
        else:
            tree = Node("op", rng.choice(list(FLOAT_BINARY)), leaf(), tree)
    if not any(l.kind == "fconst" or (l.kind == "var" and VARIABLES[l.value] == "FLOAT") for l in tree.leaves()):
        tree.left = Node("var", "F1") if tree.left.kind != "op" else tree.left
        if tree.left.kind == "op":
            tree.right = Node("var", "F2")
    return tree


# ---------------------------------------------------------------------------------------------
# Programs.
# ---------------------------------------------------------------------------------------------

RELATIONS = ["=", "<>", "<", ">", "<=", ">="]
MIRROR = {"=": "=", "<>": "<>", "<": ">", ">": "<", "<=": ">=", ">=": "<="}


def holds(a, rel, b):
    return {"=": a == b, "<>": a != b, "<": a < b, ">": a > b, "<=": a <= b, ">=": a >= b}[rel]


class Program:
    def __init__(self, name, rng):
        self.name, self.rng = name, rng
        self.dims, self.body, self.expects = [], [], []
        self.counter = 0
        self.eeprom = 128   # EWRITE's addresses; the EDATA tables take the bytes from 0 up
        self.edata = 0
        self.tail, self.usart = [], []
        self.for_loops = 0
        self.values = self.initial_values()

    def initial_values(self):
        r = self.rng
        v = {}
        for name, typ in VARIABLES.items():
            if typ == "BYTE":
                v[name] = r.choice(BYTE_VALUES)
            elif typ == "WORD":
                v[name] = r.choice(WORD_VALUES)
            elif typ == "DWORD":
                v[name] = r.choice(DWORD_VALUES)
            else:
                v[name] = r.choice(FLOAT_VALUES)
        return v

    def new(self, prefix, typ):
        self.counter += 1
        name = "%s%d" % (prefix, self.counter)
        self.dims.append("DIM %s AS %s" % (name, typ))
        return name

    def expect(self, name, value, what):
        self.expects.append(("' EXPECT %s = %s" % (name, value), what))

    def returned(self, value_text, typ, value, what):
        """`RETURN value_text` in a subroutine of its own, taken by `GOSUB label [], result` into a
        new variable of type `typ` (the width the value is pushed at), which must hold `value`."""
        self.counter += 1
        label = "RS%d" % self.counter
        r = self.new("RR", typ)
        self.body += ["GOTO %s_K" % label, "%s:" % label, "  RETURN %s" % value_text, "%s_K:" % label,
                      "GOSUB %s [], %s" % (label, r)]
        self.expect(r, value, what)
        drawn("RETURN " + what[1])


def integer_case(p, tree, long=False):
    """Every place for one integer expression. Returns False when the model leaves it out. An
    expression of more than three operands (`long`) stands where the guide lets it: assignments to
    a BYTE and a WORD, IF against constants a WORD holds, WHILE, UNTIL, SELECT and CASE, STR$."""
    rng, values = p.rng, p.values
    e = tree.text()
    try:
        if not acceptable(tree):
            return False
        w = natural_width(tree, values)
        v = evaluate(tree, values, w)
        v32 = evaluate(tree, values, 32)
    except Refused:
        return False
    b = p.body.append
    b("' %s" % e)
    # Assignments: a DWORD target works in 32 bits, the others in the expression's width.
    if long and w != 16:
        return False
    # A sign before a bracketed MAX or MIN brings two operands: more than three in all is a long
    # expression, which stands in fewer places (drawn apart).
    if not long and sum(2 if l.kind == "smm" else 1 for l in tree.leaves()) > 3:
        return False
    for typ, prefix in (("BYTE", "RB"), ("WORD", "RW"), ("DWORD", "RD")):
        if long and typ == "DWORD":
            continue
        r = p.new(prefix, typ)
        b("%s = %s" % (r, e))
        if typ == "DWORD":
            p.expect(r, v32, (e, "assignment to a DWORD"))
        else:
            p.expect(r, v % (256 if typ == "BYTE" else 65536), (e, "assignment to a " + typ))
    # A FLOAT target.
    try:
        if long:
            raise Refused("more than three operands into a FLOAT")
        fv, bound = float_target_value(tree, values)
        r = p.new("RF", "FLOAT")
        b("%s = %s" % (r, e))
        p.expect(r, "%r ~ %g" % (fv, bound), (e, "assignment to a FLOAT"))
    except (Refused, OverflowError):
        pass
    # Comparisons against a constant near the value, on either side, and against a DWORD variable.
    bits = 0
    r = p.new("C", "BYTE")
    b("%s = 0" % r)
    bit = 1
    for delta in rng.sample([-1, 0, 1], 2):
        rel = rng.choice(RELATIONS)
        k = v + delta
        if w == 16 and k < 0 and rel not in ("=", "<>"):
            k = 0
        if not -(2 ** 31) <= k < 2 ** 31 or (long and not 0 <= k <= 65535):
            continue
        cw = 32 if (w == 32 or abs(k) > 65535) else 16
        lhs = evaluate(tree, values, cw)
        kk = in_width(cw, k)
        b("IF %s %s %d THEN %s = %s + %d" % (e, rel, k, r, r, bit))
        if holds(lhs, rel, kk):
            bits |= bit
        bit <<= 1
        b("IF %d %s %s THEN %s = %s + %d" % (k, MIRROR[rel], e, r, r, bit))
        if holds(lhs, rel, kk):
            bits |= bit
        bit <<= 1
    rel = rng.choice(RELATIONS)
    dk = v32 + rng.choice([-1, 0, 1])
    if -(2 ** 31) <= dk < 2 ** 31 and not long:
        b("DK = %d" % dk)
        b("IF %s %s DK THEN %s = %s + %d" % (e, rel, r, r, bit))
        if holds(v32, rel, dk):
            bits |= bit
        bit <<= 1
        b("IF DK %s %s THEN %s = %s + %d" % (MIRROR[rel], e, r, r, bit))
        if holds(v32, rel, dk):
            bits |= bit
        bit <<= 1
    p.expect(r, bits, (e, "IF against a constant and a DWORD, both sides"))
    # WHILE and UNTIL, the expression on either side of "=".
    r = p.new("L", "BYTE")
    b("N = 0")
    if rng.random() < 0.5:
        b("WHILE %s = %d" % (e, v))
    else:
        b("WHILE %d = %s" % (v, e))
    b("  N = N + 1 : BREAK")
    b("WEND")
    b("REPEAT")
    b("  N = N + 2")
    b("  IF N > 3 THEN BREAK")
    if rng.random() < 0.5:
        b("UNTIL %s = %d" % (e, v))
    else:
        b("UNTIL %d = %s" % (v, e))
    b("%s = N" % r)
    p.expect(r, 3, (e, "WHILE and UNTIL"))
    # SELECT with CASE values that each compare as a comparison would.
    r = p.new("S", "BYTE")
    b("SELECT %s" % e)
    wrong = v + 1 if v + 1 < 2 ** 31 else v - 1
    if w == 16 and wrong > 65535:
        wrong = v - 1
    b("  CASE %d : %s = 1" % (wrong, r))
    b("  CASE %d : %s = 2" % (v, r))
    b("  CASE ELSE : %s = 3" % r)
    b("ENDSELECT")
    p.expect(r, 2, (e, "SELECT and CASE"))
    # FOR with a DWORD counter: the expression as the start and as the end, with a constant STEP.
    if p.for_loops < 8 and -(2 ** 30) < v32 < 2 ** 30 and not long:
        p.for_loops += 2
        step = rng.choice([1, 127, 256, 32767, 70000])
        r = p.new("FS", "BYTE")
        b("N = 0")
        if rng.random() < 0.5:
            b("FOR RC = %s TO %d STEP %d" % (e, v32 + 2 * step, step))
        else:
            b("FOR RC = %s TO %d STEP -%d" % (e, v32 - 2 * step, step))
        b("  N = N + 1 : IF N > 5 THEN BREAK")
        b("NEXT")
        b("%s = N" % r)
        p.expect(r, 3, (e, "FOR start"))
        r = p.new("FE", "BYTE")
        b("N = 0")
        b("FOR RC = %d TO %s" % (v32 - 2, e))
        b("  N = N + 1 : IF N > 5 THEN BREAK")
        b("NEXT")
        b("%s = N" % r)
        p.expect(r, 3, (e, "FOR end"))
    # STR$: DEC unsigned and SDEC signed in the working width.
    r = p.new("T", "STRING * 12")
    b("%s = STR$(DEC %s)" % (r, e))
    p.expect(r, '"%d"' % (v % (1 << w)), (e, "STR$ DEC"))
    r = p.new("U", "STRING * 12")
    b("%s = STR$(SDEC %s)" % (r, e))
    p.expect(r, '"%d"' % signed(w, v), (e, "STR$ SDEC"))
    if long:
        return True
    # PUSH and POP, EWRITE and EREAD in the width the value was worked out in.
    typ = "WORD" if w == 16 else "DWORD"
    r = p.new("P", typ)
    b("PUSH %s : POP %s" % (e, r))
    p.expect(r, v, (e, "PUSH and POP"))
    if p.eeprom <= 252:
        r = p.new("E", typ)
        b("EWRITE %d, [%s] : %s = EREAD %d" % (p.eeprom, e, r, p.eeprom))
        p.eeprom += 4
        p.expect(r, v, (e, "EWRITE and EREAD"))
    # A macro parameter into a DWORD.
    r = p.new("G", "DWORD")
    b("%s = DCOPY %s" % (r, e))
    p.expect(r, v if w == 16 else v, (e, "macro parameter"))
    # RETURN's value, pushed as PUSH pushes it: the expression as it is, in brackets, and a
    # bracketed part with an operator and an operand after it ((W2 / B2) // B1, (W2) + 1).
    p.returned(e, typ, v, (e, "of an expression"))
    p.returned("(%s)" % e, typ, v, ("(%s)" % e, "of a bracketed expression"))
    if len(tree.leaves()) == 2 and all(l.kind != "smm" for l in tree.leaves()):
        op = rng.choice(["+", "-", "*", "/", "//", "&", "|", "^"])
        right = random_leaf(rng, allow_sign=False)
        if op in ("/", "//") and right.kind == "const" and right.value == 0:
            right = Node("const", 7)
        outer = Node("op", op, tree, right)
        text = "(%s) %s %s" % (e, op, right.text())
        try:
            if acceptable(outer):
                ow = natural_width(outer, values)
                ov = evaluate(outer, values, ow)
                p.returned(text, "WORD" if ow == 16 else "DWORD", ov, (text, "of a bracketed part and more"))
        except Refused:
            pass
    return True


def lone_sign_case(p):
    """A single signed variable keeps the width of where it goes."""
    rng, values = p.rng, p.values
    var = rng.choice(INTEGER_VARIABLES)
    sign = rng.choice(["-", "~"])
    e = sign + var
    x = values[var]
    exact = -x if sign == "-" else ~x
    b = p.body.append
    b("' %s" % e)
    for typ, prefix, width in (("BYTE", "NB", 8), ("WORD", "NW", 16), ("DWORD", "ND", 32)):
        r = p.new(prefix, typ)
        b("%s = %s" % (r, e))
        p.expect(r, signed(32, exact) if width == 32 else exact % (1 << width), (e, "assignment to a " + typ))
    # RETURN pushes a single signed value in the variable's own width.
    own = VARIABLES[var]
    bits = {"BYTE": 8, "WORD": 16, "DWORD": 32}[own]
    text = rng.choice([e, "(%s)" % e, "%s(%s)" % (sign, var), "(%s)" % var])
    value = x if text == "(%s)" % var else exact
    p.returned(text, own, signed(32, value) if bits == 32 else value % (1 << bits), (text, "of a signed variable"))
    return True


def signed_operand_case(p):
    """A "-" or "~" before an array element or a function's value, compared with a WORD or a
    DWORD: applied in the comparison's width, in IF (either side), WHILE, UNTIL and CASE."""
    rng, values = p.rng, p.values
    operands = [
        ("AB[1]", values["AB[1]"], True),
        ("AW[2]", values["AW[2]"], True),
        ("ABS(W2)", abs(signed(16, values["W2"])), False),
        ("ABS(B1)", abs(signed(8, values["B1"])), False),
        ("ISQR W1", math.isqrt(values["W1"]), False),
    ]
    text, x, element = rng.choice(operands)
    sign = rng.choice("-~")
    wide = rng.random() < 0.5
    width = 32 if wide else 16
    signed_value = in_width(width, -x if sign == "-" else ~x)
    other = signed_value + rng.choice([-1, 0, 0, 1])
    if wide and not -(2 ** 31) <= other < 2 ** 31:
        return False
    other = in_width(width, other)
    e = sign + text
    b = p.body.append
    b("' %s beside a %s" % (e, "DWORD" if wide else "WORD"))
    q = p.new("Q", "DWORD" if wide else "WORD")
    b("%s = %d" % (q, other))
    r = p.new("C", "BYTE")
    b("%s = 0" % r)
    bits, bit = 0, 1
    for rel in rng.sample(RELATIONS, 3):
        b("IF %s %s %s THEN %s = %s + %d" % (q, rel, e, r, r, bit))
        bits |= bit if holds(other, rel, signed_value) else 0
        bit <<= 1
        b("IF %s %s %s THEN %s = %s + %d" % (e, rel, q, r, r, bit))
        bits |= bit if holds(signed_value, rel, other) else 0
        bit <<= 1
    p.expect(r, bits, (e, "IF beside a " + ("DWORD" if wide else "WORD")))
    same = other == signed_value
    r = p.new("L", "BYTE")
    b("N = 0")
    b("WHILE %s = %s" % (q, e) if rng.random() < 0.5 else "WHILE %s = %s" % (e, q))
    b("  N = N + 1 : BREAK")
    b("WEND")
    b("REPEAT")
    b("  N = N + 2")
    b("  IF N > 3 THEN BREAK")
    b("UNTIL %s = %s" % (q, e) if rng.random() < 0.5 else "UNTIL %s = %s" % (e, q))
    b("%s = N" % r)
    p.expect(r, 3 if same else 4, (e, "WHILE and UNTIL"))
    if element:
        r = p.new("S", "BYTE")
        b("SELECT %s" % q)
        b("  CASE %s : %s = 1" % (e, r))
        b("  CASE ELSE : %s = 2" % r)
        b("ENDSELECT")
        p.expect(r, 1 if same else 2, (e, "CASE"))
    return True


# How many times each of the forms below was drawn, printed at the end of a run.
FORMS_DRAWN = {}


def drawn(form):
    FORMS_DRAWN[form] = FORMS_DRAWN.get(form, 0) + 1


def return_value_case(p):
    """RETURN of a single value other than a variable: a constant (pushed at the bytes its value
    needs), an array element (its type's width), a function's value (a WORD), each bare, in
    brackets, signed or with more after it."""
    rng, values = p.rng, p.values
    w2, w1, ab, aw = values["W2"], values["W1"], values["AB[1]"], values["AW[2]"]
    forms = [
        ("5", "BYTE", 5), ("(5)", "BYTE", 5), ("300", "WORD", 300), ("(300)", "WORD", 300),
        ("70000", "DWORD", 70000), ("255", "BYTE", 255), ("256", "WORD", 256), ("65535", "WORD", 65535),
        ("65536", "DWORD", 65536),
        ("AB[1]", "BYTE", ab), ("(AB[1])", "BYTE", ab), ("-AB[1]", "BYTE", -ab % 256),
        ("(-AB[1])", "BYTE", -ab % 256), ("~AB[1]", "BYTE", ~ab % 256),
        ("AW[2]", "WORD", aw), ("-(AW[2])", "WORD", -aw % 65536), ("AW[2] + 1", "WORD", (aw + 1) % 65536),
        ("(AB[1]) * 3", "WORD", ab * 3),
        ("ABS(W2)", "WORD", abs(signed(16, w2))), ("(ABS W2) + 1", "WORD", (abs(signed(16, w2)) + 1) % 65536),
        ("ABS(W2) + 1", "WORD", (abs(signed(16, w2)) + 1) % 65536),
        ("-ABS(W2) + 1", "WORD", (1 - abs(signed(16, w2))) % 65536),
        ("ISQR W1", "WORD", math.isqrt(w1)), ("(ISQR W1) * 2", "WORD", math.isqrt(w1) * 2),
        ("ISQR(W1) - 1", "WORD", (math.isqrt(w1) - 1) % 65536),
    ]
    text, typ, value = rng.choice(forms)
    p.body.append("' RETURN %s" % text)
    p.returned(text, typ, value, (text, "of a single value"))
    return True


def signed_selector_case(p):
    """A "-" or "~" before a SELECT's selector (a BYTE, a banked BYTE, an element, a bracketed
    BYTE, a WORD) against CASE values of every kind: the sign is applied in the width of the
    block's comparisons, 32 bits when a value is a DWORD or a constant beyond a WORD, 16 when one
    is a WORD or a constant above 255, else the selector's own (a BYTE's 8 bits: -B beside byte
    values is the byte 251), the mirror of CASE -B after SELECT W."""
    rng, values = p.rng, p.values
    text, x, own = rng.choice([("B1", values["B1"], 8), ("BK", values["BK"], 8), ("AB[1]", values["AB[1]"], 8),
                               ("(B2)", values["B2"], 8), ("W1", values["W1"], 16), ("AW[2]", values["AW[2]"], 16)])
    sign = rng.choice("-~")
    exact = -x if sign == "-" else ~x

    def in_bits(bits, v):
        return signed(32, v) if bits == 32 else v % (1 << bits)

    b = p.body.append
    e = sign + text
    b("' SELECT %s against wider CASE values" % e)
    # The CASE values: one near the selector's value in a wider width, one near its own width's.
    written = []
    for bits in rng.sample([8, 16, 32], 2):
        near = in_bits(bits, exact) + rng.choice([-1, 0, 0, 1])
        kind = rng.choice("CV")
        near = signed(32, near) if bits == 32 else near % (1 << bits)
        if kind == "V" or near < 0:
            q = p.new("Q", {8: "BYTE", 16: "WORD", 32: "DWORD"}[bits])
            b("%s = %d" % (q, near))
            written.append((q, near, bits))
        else:
            written.append((str(near), near, 32 if near > 65535 else 16 if near > 255 else 8))
    width = max([own] + [w for _, _, w in written])
    selector = in_bits(width, exact)
    r = p.new("SS", "BYTE")
    b("SELECT %s" % e)
    expected = 3
    for k, (value_text, value, _) in enumerate(written):
        b("  CASE %s : %s = %d" % (value_text, r, k + 1))
        if expected == 3 and value == selector:
            expected = k + 1
    b("  CASE ELSE : %s = 3" % r)
    b("ENDSELECT")
    p.expect(r, expected, (e, "SELECT against CASE %s" % ", ".join(t for t, _, _ in written)))
    drawn("a signed SELECT selector against wider CASE values")
    return True


def lookup_negative_case(p):
    """Negative constants (-k, ~k and a constant expression) in LOOKUP, LOOKDOWN and LOOKUPL
    lists: each is stored as a BYTE (LOOKUP, LOOKDOWN) or a WORD (LOOKUPL) assigned it holds it; an
    index beyond the list or a value not found leaves the target as it was."""
    rng = p.rng
    which = rng.choice(["LOOKUP", "LOOKDOWN", "LOOKUPL"])
    bits = 16 if which == "LOOKUPL" else 8
    top = (1 << bits) - 1
    entries = []
    for _ in range(rng.randint(2, 5)):
        k = rng.choice([1, 2, 5, 127, 128, 200, top]) if rng.random() < 0.7 else rng.randint(1, top)
        form = rng.choice(["-", "-", "~", "0 -", "+"])
        if form == "~":
            k = min(k, top - 1)
            entries.append(("~%d" % k, (~k) & top))
        elif form == "0 -":
            entries.append(("0 - %d" % k, (-k) & top))
        elif form == "-":
            entries.append(("-%d" % k, (-k) & top))
        else:
            entries.append(("%d" % k, k))
    listed = "[%s]" % ", ".join(t for t, _ in entries)
    b = p.body.append
    b("' %s with negative constants" % which)
    if which == "LOOKDOWN":
        v = rng.choice([val for _, val in entries] + [rng.randint(0, 255)])
        q = p.new("Q", "BYTE")
        b("%s = %d" % (q, v))
        r = p.new("LK", "BYTE")
        b("%s = 99" % r)
        b("LOOKDOWN %s, %s, %s" % (q, listed, r))
        found = [i for i, (_, val) in enumerate(entries) if val == v]
        p.expect(r, found[0] if found else 99, ("LOOKDOWN %s" % listed, "its position"))
    else:
        i = rng.randrange(len(entries) + 1)
        r = p.new("LK", rng.choice(["BYTE", "WORD", "DWORD"]) if bits == 8 else rng.choice(["WORD", "DWORD"]))
        b("%s = 77" % r)
        b("%s %d, %s, %s" % (which, i, listed, r))
        p.expect(r, entries[i][1] if i < len(entries) else 77, ("%s %s" % (which, listed), "entry %d" % i))
    drawn("negative constants in a %s list" % which)
    return True


def float_digits(v, count, bound):
    """v printed with `count` decimals, the further digits cut off; None near a cut."""
    if v < 0 or v >= 1e7:
        return None
    scaled = v * 10 ** count
    if scaled - int(scaled) < bound * 10 ** count * 2 + 1e-9 or int(scaled) + 1 - scaled < bound * 10 ** count * 2 + 1e-9:
        return None
    whole, frac = divmod(int(scaled), 10 ** count)
    return "%d.%0*d" % (whole, count, frac)


def float_function_case(p):
    """A FLOAT function alone as a STR$ DEC item and as a macro's FLOAT argument."""
    rng, values = p.rng, p.values
    f = rng.choice(["F1", "F2"])
    x = values[f]
    choices = [("ABS(%s)" % f, abs(x))]
    if x >= 0:
        choices.append(("SQR(%s)" % f, math.sqrt(x)))
    if abs(x) <= 4:
        choices.append(("SIN(%s)" % f, math.sin(x)))
        choices.append(("COS(%s)" % f, math.cos(x)))
    text, v = rng.choice(choices)
    bound = abs(v) * 1e-6 + 1e-6
    b = p.body.append
    b("' %s" % text)
    r = p.new("G", "FLOAT")
    b("%s = FCP %s" % (r, text))
    p.expect(r, "%r ~ %g" % (v, bound), (text, "macro's FLOAT argument"))
    count = rng.choice([None, 1, 2, 3])
    digits = float_digits(v, count or 3, bound)
    if digits is not None:
        r = p.new("T", "STRING * 16")
        b("%s = STR$(DEC%s %s)" % (r, count or "", text))
        p.expect(r, '"%s"' % digits, (text, "STR$ DEC item"))
    return True


def huge_float_text(x):
    """A FLOAT constant of nine significant digits (the nearest FLOAT to it is x's FLOAT)."""
    m, e = ("%.8E" % x).split("E")
    return "%sE%d" % (m, int(e))


def huge_float_case(p):
    """A FLOAT of 2^32 or more (or its negation) as a STR$ DEC item: the whole part in full, the
    digits of the value the FLOAT holds, then the places asked for (zeros: a FLOAT that large has
    no fraction bits)."""
    rng = p.rng
    if rng.random() < 0.5:
        x = f32(rng.choice([4294967296.0, 1.0e10, 1.0e12, 1.0e11, 5.0e9, 1.0e20, 3.0e38, 1.0e38,
                            2.0 ** 32 + 512, 2.0 ** 33, 123456789012.0]))
    else:
        x = f32(rng.randrange(2 ** 23, 2 ** 24) * 2.0 ** rng.randint(9, 103))
    if rng.random() < 0.4:
        x = -x
    text = huge_float_text(x)
    count = rng.choice([None, 1, 2, 3])
    b = p.body.append
    b("' %s" % text)
    r = p.new("HF", "FLOAT")
    b("%s = %s" % (r, text))
    digits = "%d." % int(x) + "0" * (3 if count is None else count)
    t = p.new("T", "STRING * 48")
    b("%s = STR$(DEC%s %s)" % (t, "" if count is None else count, r))
    p.expect(t, '"%s"' % digits, (text, "STR$ DEC item of a FLOAT of 2^32 or more"))
    drawn("a FLOAT of 2^32 or more as a STR$ DEC item")
    return True


def pow_case(p):
    """POW of a whole base and a whole exponent in a variable: the nearest FLOAT, or within the
    bound the guide gives."""
    rng = p.rng
    base = rng.choice([2, 3, 5, 7, 10, 11, 13, 0.5, 3.0, -3, 6, 9, 12, 100])
    n = rng.randint(-24, 24)
    exact = float(base) ** n
    if not 1.2e-38 < abs(exact) < 3.4e38:
        return False
    nearest = f32(exact)
    step = abs(nearest) * 2.0 ** -23
    b = p.body.append
    b("' POW(%s, %d)" % (base, n))
    k = p.new("K", "WORD")
    b("%s = %d" % (k, n % 65536))
    r = p.new("RF", "FLOAT")
    if n >= 0:
        b("%s = POW(%s, %s)" % (r, base, k))
    else:
        kd = p.new("KD", "DWORD")
        b("%s = %d" % (kd, n))
        b("%s = POW(%s, %s)" % (r, base, kd))
    p.expect(r, "%r ~ %g" % (nearest, POW_STEPS * step), ("POW(%s, %d)" % (base, n), "POW of whole numbers"))
    return True


def float_case(p, tree):
    """A FLOAT expression into a FLOAT and an integer, and in IF against constants."""
    rng, values = p.rng, p.values
    e = tree.text()
    try:
        v = float_value(tree, values)
        # The bound on the rounding of each operation, summed over the values it passes through.
        bound = max(abs(float_value(n, values)) for n in walk(tree)) * 4e-7 * 3 + 1e-30
    except (Refused, OverflowError):
        return False
    if abs(v) > 1e9:
        return False
    b = p.body.append
    b("' %s" % e)
    r = p.new("RF", "FLOAT")
    b("%s = %s" % (r, e))
    p.expect(r, "%r ~ %g" % (v, bound), (e, "assignment to a FLOAT"))
    if not tree.constant():
        # Pushed as four bytes (it holds a FLOAT), taken into a FLOAT.
        text = rng.choice([e, "(%s)" % e])
        p.returned(text, "FLOAT", "%r ~ %g" % (v, bound), (text, "of a FLOAT expression"))
    frac = abs(v) - int(abs(v))
    # The model's FLOAT steps and the compiler's own folding may differ by the bound: a value
    # that close to where the integer changes (a half when rounded, a whole when cut) is not drawn.
    edge = min(frac, 1 - frac) if tree.constant() else abs(frac - 0.5)
    if edge > 2 * bound + 1e-6 and abs(v) < 2 ** 31 - 1:
        # Worked out while the program runs, a FLOAT is rounded into an integer; an expression of
        # constants only is worked out while compiling and cut towards zero.
        whole = int(abs(v)) if tree.constant() else int(abs(v) + 0.5)
        n = whole * (1 if v >= 0 else -1)
        r = p.new("RD", "DWORD")
        b("%s = %s" % (r, e))
        p.expect(r, n, (e, "FLOAT into a DWORD"))
        r = p.new("RW", "WORD")
        b("%s = %s" % (r, e))
        p.expect(r, n % 65536, (e, "FLOAT into a WORD"))
    r = p.new("C", "BYTE")
    b("%s = 0" % r)
    bits, bit = 0, 1
    for k in (int(v) - 1, int(v) + 1):
        if abs(k - v) < 2 * bound + 1e-6:
            continue
        rel = rng.choice(RELATIONS)
        b("IF %s %s %d THEN %s = %s + %d" % (e, rel, k, r, r, bit))
        if holds(v, rel, k):
            bits |= bit
        bit <<= 1
        b("IF %d %s %s THEN %s = %s + %d" % (k, MIRROR[rel], e, r, r, bit))
        if holds(v, rel, k):
            bits |= bit
        bit <<= 1
    p.expect(r, bits, (e, "FLOAT in IF, both sides"))
    return True


HEADER = [
    "' Written by random_expressions.py: every value below is its model's.",
    "' E2E-CYCLES 80000000",
    "DECLARE STACK_SIZE = 8",
]


def usart_text(codes):
    """The characters as an EXPECT USART line writes them: \\r, \\n and \\\\ (tarvel_e2e_run), and
    the other control characters as gpsim's usart module prints them (<09> for a tab)."""
    out = []
    for c in codes:
        out.append({13: "\\r", 10: "\\n", 92: "\\\\"}.get(c, chr(c) if 32 <= c < 127 else "<%02X>" % c))
    return "".join(out)


# ---------------------------------------------------------------------------------------------
# Operand kinds (docs/guide/language.md): the byte names of a variable, quoted texts with escapes
# and bit numbers, each in the places that take it.
#
# - A WORD X also takes the name XH (byte 1), a DWORD or FLOAT the names XH, XHH and XHHH (bytes
#   1, 2 and 3, low byte first). They are BYTE variables: written, they change that byte of X
#   alone; read, they are one byte wherever they stand.
# - In a quoted text \t is 9, \n 10, \r 13, \\ one backslash, \b 8, \f 12, \a 7, \v 11; a
#   backslash before any other character stands for itself. One text means the same characters
#   in an assignment, a join, LEN, a condition, a CASE value and a LOOKUP list.
# - SETBIT, CLEARBIT and GETBIT take a constant bit number inside the variable, or a variable:
#   a number in a variable beyond the variable changes nothing, and GETBIT gives 0.

BYTE_SUFFIXES = {"WORD": ["H"], "DWORD": ["H", "HH", "HHH"], "FLOAT": ["H", "HH", "HHH"]}


def byte_name_case(p):
    """A byte name of a WORD, DWORD or FLOAT as a target, then as a source in an assignment to a
    BYTE, a sum into a WORD, a condition and a SELECT, and the whole variable read back."""
    rng = p.rng
    typ = rng.choice(["WORD", "DWORD", "DWORD", "FLOAT"])
    drawn("byte name of a " + typ)
    x = p.new("BN", typ)
    b = p.body.append
    width = 2 if typ == "WORD" else 4
    if typ == "FLOAT":
        # The FLOAT's bytes are all written through their names (its encoding is the library's).
        held = [0] * 4
        b("%s = 0.0" % x)
        for k, suffix in enumerate([""] + BYTE_SUFFIXES[typ]):
            held[k] = rng.choice(BYTE_VALUES)
            b("%s%s = %d" % (x, suffix, held[k]))
    else:
        whole = rng.choice(WORD_VALUES if typ == "WORD" else DWORD_VALUES) & ((1 << 8 * width) - 1)
        b("%s = %d" % (x, whole if typ == "WORD" or whole < 2 ** 31 else whole - 2 ** 32))
        held = [(whole >> 8 * k) & 255 for k in range(width)]
        k = rng.randrange(1, width)
        source = rng.choice(["constant", "byte", "sum"])
        if source == "constant":
            c = rng.choice(BYTE_VALUES)
            b("%s%s = %d" % (x, BYTE_SUFFIXES[typ][k - 1], c))
        elif source == "byte":
            c = p.values["B1"]
            b("%s%s = B1" % (x, BYTE_SUFFIXES[typ][k - 1]))
        else:
            c = (p.values["B2"] + 3) & 255
            b("%s%s = B2 + 3" % (x, BYTE_SUFFIXES[typ][k - 1]))
        held[k] = c
        new_whole = sum(v << 8 * i for i, v in enumerate(held))
        p.expect(x, "$%X" % new_whole, ("%s%s = ..." % (x, BYTE_SUFFIXES[typ][k - 1]), "byte name as a target"))
    k = rng.randrange(1, width)
    name = x + BYTE_SUFFIXES[typ][k - 1]
    v = held[k]
    r = p.new("RB", "BYTE")
    b("%s = %s" % (r, name))
    p.expect(r, v, (name, "byte name into a BYTE"))
    add = rng.choice([1, 200, 1000])
    r = p.new("RW", "WORD")
    b("%s = %s + %d" % (r, name, add))
    p.expect(r, (v + add) & 0xFFFF, (name + " + %d" % add, "byte name in a sum into a WORD"))
    r = p.new("RW", "WORD")
    b("%s = %s * 257" % (r, name))
    p.expect(r, (v * 257) & 0xFFFF, (name + " * 257", "byte name in a product into a WORD"))
    c = rng.choice([v, (v + 1) & 255, 256 + v])
    r = p.new("RB", "BYTE")
    b("%s = 0" % r)
    b("IF %s = %d THEN %s = 1" % (name, c, r))
    p.expect(r, 1 if c == v else 0, ("%s = %d" % (name, c), "byte name in IF"))
    r = p.new("RB", "BYTE")
    b("%s = 9" % r)
    b("SELECT %s" % name)
    b("CASE %d" % (v + 256 * rng.choice([1, 255])))
    b("%s = 2" % r)
    b("CASE %d" % v)
    b("%s = 1" % r)
    b("END SELECT")
    p.expect(r, 1, (name, "byte name as a SELECT selector"))
    # One byte wherever it stands: STR$'s DEC item, PUSH (one byte pushed) and RETURN's value.
    t = p.new("T", "STRING * 6")
    b("%s = STR$(DEC %s)" % (t, name))
    p.expect(t, '"%d"' % v, (name, "byte name as a STR$ DEC item"))
    r = p.new("RB", "BYTE")
    r2 = p.new("RB", "BYTE")
    b("%s = 77 : PUSH %s, %s : POP %s, %s" % (r2, r2, name, r, r2))
    p.expect(r, v, (name, "byte name pushed"))
    p.expect(r2, 77, (name, "the byte pushed before a byte name"))
    p.returned(name, "BYTE", v, (name, "of a byte name"))
    return True


ESCAPES = {"t": 9, "n": 10, "r": 13, "\\": 92, "b": 8, "f": 12, "a": 7, "v": 11}


def random_quoted(rng, least):
    """A quoted text of `least` or more characters, escapes among them: (its written form, its
    character codes)."""
    written, codes = [], []
    while len(codes) < least or (len(codes) < 8 and rng.random() < 0.5):
        r = rng.random()
        if r < 0.45:
            e = rng.choice(list(ESCAPES))
            written.append("\\" + e)
            codes.append(ESCAPES[e])
        elif r < 0.55:
            # A backslash before a letter that is no escape stands for itself.
            e = rng.choice("qzQ")
            written.append("\\" + e)
            codes += [92, ord(e)]
        else:
            c = rng.choice("AZaz09 .-")
            written.append(c)
            codes.append(ord(c))
    return "".join(written), codes


def quoted_text_case(p):
    """One quoted text with escapes in a string assignment, a join, LEN of the string and of the
    text, a condition, a CASE value, a one-character constant and a LOOKUP list."""
    rng = p.rng
    drawn("quoted text with escapes")
    text, codes = random_quoted(rng, 2)
    s = p.new("SQ", "STRING * 20")
    b = p.body.append
    b('%s = "%s"' % (s, text))
    r = p.new("RB", "BYTE")
    b("%s = LEN(%s)" % (r, s))
    p.expect(r, len(codes), ('"%s"' % text, "LEN of the string assigned"))
    i = rng.randrange(len(codes))
    r = p.new("RB", "BYTE")
    b("%s = %s[%d]" % (r, s, i))
    p.expect(r, codes[i], ('"%s"' % text, "character %d of the string assigned" % i))
    r = p.new("RB", "BYTE")
    b("%s = LEN(\"%s\")" % (r, text))
    p.expect(r, len(codes), ('"%s"' % text, "LEN of the quoted text"))
    r = p.new("RB", "BYTE")
    b("%s = 0" % r)
    b('IF %s = "%s" THEN %s = 1' % (s, text, r))
    p.expect(r, 1, ('"%s"' % text, "condition against the same text"))
    tail, tail_codes = random_quoted(rng, 2)
    s2 = p.new("SQ", "STRING * 20")
    b('%s = %s + "%s"' % (s2, s, tail))
    r = p.new("RB", "BYTE")
    b("%s = LEN(%s)" % (r, s2))
    p.expect(r, len(codes) + len(tail_codes), ('"%s" + "%s"' % (text, tail), "LEN of a join"))
    r = p.new("RB", "BYTE")
    b("%s = %s[%d]" % (r, s2, len(codes)))
    p.expect(r, tail_codes[0], ('"%s" + "%s"' % (text, tail), "first joined character"))
    r = p.new("RB", "BYTE")
    b("%s = 0" % r)
    b('IF %s = "%s%s" THEN %s = 1' % (s2, text, tail, r))
    p.expect(r, 1, ('"%s" + "%s"' % (text, tail), "condition against the joined text"))
    r = p.new("RB", "BYTE")
    b("%s = 9" % r)
    b("SELECT %s" % s)
    b('CASE "%s"' % tail)
    b("%s = 2" % r)
    b('CASE "%s"' % text)
    b("%s = 1" % r)
    b("END SELECT")
    p.expect(r, 2 if tail_codes == codes else 1, ('"%s"' % text, "CASE value"))
    e = rng.choice(list(ESCAPES))
    r = p.new("RB", "BYTE")
    b('%s = "\\%s" + 1' % (r, e))
    p.expect(r, ESCAPES[e] + 1, ('"\\%s" + 1' % e, "one-character constant in an expression"))
    j = rng.randrange(len(codes))
    r = p.new("RB", "BYTE")
    b("N = %d" % j)
    b('LOOKUP N, ["%s"], %s' % (text, r))
    p.expect(r, codes[j], ('"%s"' % text, "LOOKUP entry %d" % j))
    # HRSOUT (the usart module's text, checked once for the program) and the tables.
    b('HRSOUT "%s"' % text)
    p.usart += codes
    drawn("quoted text with escapes in HRSOUT")
    p.counter += 1
    label = "TQ%d" % p.counter
    p.tail.append('%s: CDATA "%s"' % (label, text))
    i = rng.randrange(len(codes))
    r = p.new("RB", "BYTE")
    b("%s = CREAD %s + %d" % (r, label, i))
    p.expect(r, codes[i], ('CDATA "%s"' % text, "byte %d read with CREAD" % i))
    if p.edata + len(codes) <= 120:
        label = "EQ%d" % p.counter
        # A name of an EDATA table is a constant: declared before the lines that use it.
        p.dims.append('%s EDATA "%s"' % (label, text))
        p.edata += len(codes)
        i = rng.randrange(len(codes))
        r = p.new("RB", "BYTE")
        b("%s = EREAD %s + %d" % (r, label, i))
        p.expect(r, codes[i], ('EDATA "%s"' % text, "byte %d read with EREAD" % i))
    return True


# ---------------------------------------------------------------------------------------------
# 8.8 fixed point (docs/guide/strings-floats.md): a WORD of 8 whole bits and 8 of fraction,
# signed, from -128 to 127.996 (255/256; -1.0 is $FF00). FLOATTOFIX8_8 and INTTOFIX8_8 of a
# constant give its value times 256; FIX8_8TOINT the high byte with its sign (rounded down);
# FIX8_8TOFLOAT the value; FIX8_8MUL and FIX8_8DIV the product and quotient of two 8.8 values,
# a constant argument being the number itself (FIX8_8MUL(A, 3) multiplies by 3.0). A product or
# quotient that is no whole number of 1/256 steps is cut towards zero. A FLOAT between two steps
# goes to the nearer: a constant (FLOATTOFIX8_8, a FIX8_8 table item) a half step to the even
# one, a FLOAT variable a half step away from zero.

# The ends of the range in 1/256 steps: the smallest and largest values and the ones just inside.
FIX_ENDS = [-32768, -32767, -32766, 32767, 32766, 32765]
FIX_WHOLE_ENDS = [-128, -127, 127, 126]
FIX_OTHERS = [256, -256, 128, -128, 64, 1, -1, 0, 512, -512, 384, 32512, -32512]


def fix_text(k, rng):
    """The constant k/256 as written in a program: whole values with or without a point."""
    if k % 256 == 0 and rng.random() < 0.5:
        return "%d" % (k // 256)
    return repr(k / 256.0)


def fixed_between_steps(p):
    """A FLOAT a quarter, a half or three quarters of a step past a whole number of 1/256 steps,
    through FLOATTOFIX8_8 as a constant and as a FLOAT variable, and as a FIX8_8 table item."""
    rng = p.rng
    b = p.body.append
    steps = rng.choice([rng.randint(-32767, 32765), rng.choice([0, -1, 1, 2, -2, 32765, -32767])])
    quarters = rng.choice([1, 2, 2, 3])
    exact = steps + quarters / 4.0          # in steps; exact in binary and in decimal
    text = repr(exact / 256.0)
    b("' 8.8 constant %s between two steps" % text)
    drawn("8.8 constant between two steps")
    nearest_even = round(exact)             # Python rounds a half to the even neighbour
    away = int(math.floor(abs(exact) + 0.5)) * (1 if exact >= 0 else -1)
    a = p.new("FX", "WORD")
    b("%s = FLOATTOFIX8_8(%s)" % (a, text))
    p.expect(a, nearest_even & 0xFFFF, ("FLOATTOFIX8_8(%s)" % text, "8.8 constant between two steps"))
    f = p.new("FV", "FLOAT")
    b("%s = %s" % (f, text))
    r = p.new("FX", "WORD")
    b("%s = FLOATTOFIX8_8(%s)" % (r, f))
    p.expect(r, away & 0xFFFF, ("FLOATTOFIX8_8 of a FLOAT variable of %s" % text,
                                "8.8 value of a FLOAT between two steps"))
    p.counter += 1
    n = p.counter
    p.tail.append("TF%d: CDATA FIX8_8 %s" % (n, text))
    r = p.new("FT", "WORD")
    b("%s = CREAD TF%d" % (r, n))
    p.expect(r, nearest_even & 0xFFFF, ("CDATA FIX8_8 " + text, "8.8 table item between two steps"))
    return True


def fixed_point_case(p):
    """8.8 constants at the ends of the range through every 8.8 function that takes one."""
    rng = p.rng
    b = p.body.append
    k = rng.choice(FIX_ENDS + [w * 256 for w in FIX_WHOLE_ENDS])
    form = rng.choice(["FLOATTOFIX8_8", "INTTOFIX8_8", "MUL", "DIV", "MUL first", "DIV first", "between"])
    if form == "between":
        return fixed_between_steps(p)
    if form == "INTTOFIX8_8" and k % 256:
        form = "FLOATTOFIX8_8"
    b("' 8.8 constant %s through %s" % (repr(k / 256.0), form))
    drawn("8.8 constant at an end of the range through " + form)
    a = p.new("FX", "WORD")
    if form in ("FLOATTOFIX8_8", "INTTOFIX8_8"):
        text = repr(k / 256.0) if form == "FLOATTOFIX8_8" else "%d" % (k // 256)
        b("%s = %s(%s)" % (a, form, text))
        p.expect(a, k & 0xFFFF, ("%s(%s)" % (form, text), "8.8 constant"))
        # Read back: the whole part rounded down, into a WORD, a DWORD and a BYTE; the FLOAT.
        for typ, prefix in (("WORD", "FW"), ("DWORD", "FD"), ("BYTE", "FB")):
            r = p.new(prefix, typ)
            b("%s = FIX8_8TOINT(%s)" % (r, a))
            whole = k >> 8
            p.expect(r, whole if typ == "DWORD" else whole % (256 if typ == "BYTE" else 65536),
                     ("FIX8_8TOINT of %s" % text, "8.8 value into a " + typ))
        r = p.new("FF", "FLOAT")
        b("%s = FIX8_8TOFLOAT(%s)" % (r, a))
        p.expect(r, "%r ~ 0" % (k / 256.0), ("FIX8_8TOFLOAT of %s" % text, "8.8 value into a FLOAT"))
        # The same constant as a FIX8_8 table item, two bytes low first, read into a WORD.
        p.counter += 1
        n = p.counter
        item = "FIX8_8 %s" % fix_text(k, rng)
        p.tail.append("TF%d: CDATA %s" % (n, item))
        r = p.new("FT", "WORD")
        b("%s = CREAD TF%d" % (r, n))
        p.expect(r, k & 0xFFFF, ("CDATA " + item, "8.8 table item read with CREAD"))
        if p.edata + 2 <= 120:
            p.dims.append("EF%d EDATA %s" % (n, item))
            p.edata += 2
            r = p.new("FT", "WORD")
            b("%s = EREAD EF%d" % (r, n))
            p.expect(r, k & 0xFFFF, ("EDATA " + item, "8.8 table item read with EREAD"))
        return True
    # A product or quotient of the end constant and an 8.8 variable that the 8.8 value holds.
    division = form.startswith("DIV")
    first = form.endswith("first")
    choices = []
    for x in FIX_OTHERS + FIX_ENDS:
        num, den = (k, x) if first else (x, k)
        # The magnitudes' product or quotient, cut towards zero, with the sign of the two.
        negative = (num < 0) != (den < 0)
        if division:
            if den == 0:
                continue
            result = abs(num) * 256 // abs(den)
        else:
            result = abs(num) * abs(den) // 256
        result = -result if negative else result
        if -32768 <= result <= 32767:
            choices.append((x, result))
    if not choices:
        return False
    x, result = rng.choice(choices)
    b("%s = FLOATTOFIX8_8(%s)" % (a, repr(x / 256.0)))
    c = fix_text(k, rng)
    if rng.random() < 0.25:
        # The end value in a variable of its own.
        cv = p.new("FX", "WORD")
        b("%s = FLOATTOFIX8_8(%s)" % (cv, repr(k / 256.0)))
        c = cv
    args = (c, a) if first else (a, c)
    call = "FIX8_8%s(%s, %s)" % ("DIV" if division else "MUL", args[0], args[1])
    r = p.new("FX", "WORD")
    b("%s = %s" % (r, call))
    p.expect(r, result & 0xFFFF, ("%s with %s = %s" % (call, a, repr(x / 256.0)), "8.8 %s" % (
        "quotient" if division else "product")))
    return True


def bit_number_case(p):
    """SETBIT, CLEARBIT and GETBIT of a BYTE, WORD or DWORD with the bit number a constant, a
    constant written with a sign that names a bit (-0), a SYMBOL and a variable (in range and
    beyond the variable)."""
    rng = p.rng
    typ = rng.choice(["BYTE", "WORD", "DWORD"])
    bits = {"BYTE": 8, "WORD": 16, "DWORD": 32}[typ]
    form = rng.choice(["constant", "signed constant", "SYMBOL", "variable", "variable beyond"])
    drawn("bit number as a %s of a %s" % (form, typ))
    x = p.new("BV", typ)
    start = rng.choice(WORD_VALUES) & ((1 << bits) - 1)
    b = p.body.append
    b("%s = %d" % (x, start))
    if form == "constant":
        n = rng.randrange(bits)
        text = "%d" % n
    elif form == "signed constant":
        n, text = 0, "-0"
    elif form == "SYMBOL":
        n = rng.randrange(bits)
        p.counter += 1
        text = "NB%d" % p.counter
        p.dims.append("SYMBOL %s = %d" % (text, n))
    else:
        n = rng.randrange(bits) if form == "variable" else rng.choice([bits, bits + 3, 200])
        b("N = %d" % n)
        text = "N"
    op = rng.choice(["SETBIT", "CLEARBIT"])
    b("%s %s, %s" % (op, x, text))
    value = start
    if n < bits:
        value = start | (1 << n) if op == "SETBIT" else start & ~(1 << n)
    p.expect(x, value, ("%s %s, %s" % (op, x, text), "bit number"))
    r = p.new("RB", "BYTE")
    b("%s = GETBIT %s, %s" % (r, x, text))
    p.expect(r, (value >> n) & 1 if n < bits else 0, ("GETBIT %s, %s" % (x, text), "bit number"))
    return True


def float_text(x):
    return repr(float(x))


class Case:
    """One expression's lines, the variables they set and what each expectation checks; the lines
    it puts after END (tables) and the characters it sends through the usart."""

    def __init__(self, expression, body, dims, expects, tail=(), usart=()):
        self.expression, self.body, self.dims, self.expects = expression, body, dims, expects
        self.tail, self.usart = list(tail), list(usart)


def draw_cases(seed, count):
    """The program's starting values and its cases, from the seed alone."""
    rng = random.Random(seed)
    p = Program("", rng)
    cases = []
    tries = 0
    while len(cases) < count and tries < count * 20:
        tries += 1
        body, dims, expects = len(p.body), len(p.dims), len(p.expects)
        tail, usart, edata = len(p.tail), len(p.usart), p.edata
        r = rng.random()
        if r < 0.1:
            ok = lone_sign_case(p)
        elif r < 0.25:
            ok = float_case(p, random_float_expression(rng))
        elif r < 0.33:
            ok = integer_case(p, random_long_expression(rng), long=True)
        elif r < 0.43:
            ok = signed_operand_case(p)
        elif r < 0.48:
            ok = float_function_case(p)
        elif r < 0.52:
            ok = pow_case(p)
        elif r < 0.55:
            ok = huge_float_case(p)
        elif r < 0.59:
            ok = signed_selector_case(p)
        elif r < 0.63:
            ok = lookup_negative_case(p)
        elif r < 0.68:
            ok = byte_name_case(p)
        elif r < 0.72:
            ok = quoted_text_case(p)
        elif r < 0.75:
            ok = bit_number_case(p)
        elif r < 0.79:
            ok = fixed_point_case(p)
        elif r < 0.82:
            ok = return_value_case(p)
        else:
            ok = integer_case(p, random_integer_expression(rng))
        if ok:
            cases.append(Case(p.body[body][2:], p.body[body:], p.dims[dims:], p.expects[expects:],
                              p.tail[tail:], p.usart[usart:]))
        else:
            del p.body[body:], p.dims[dims:], p.expects[expects:], p.tail[tail:], p.usart[usart:]
            p.edata = edata
    return p.values, cases


def program_text(values, cases):
    """The program's text, the (expression, place) of each EXPECT line, and each line's case."""
    lines = list(HEADER)
    usart = [c for case in cases for c in case.usart]
    if usart:
        lines += USART_CONSOLE  # the usart module prints what HRSOUT sends
    for var, typ in VARIABLES.items():
        if "[" in var:
            continue
        if var == "BK":
            # In bank 5, above every variable the compiler places (it does not keep them off an
            # address given with AT).
            lines.append("DIM BK AS BYTE AT $5F0")
        else:
            lines.append("DIM %s AS %s" % (var, typ))
    lines += ["DIM AB[4] AS BYTE", "DIM AW[4] AS WORD", "DIM DK AS DWORD", "DIM RC AS DWORD", "DIM N AS BYTE"]
    owner = {}
    for i, case in enumerate(cases):
        for d in case.dims:
            lines.append(d)
            owner[len(lines)] = i
    lines += ["", "DCOPY MACRO X \\ DWORD", "LOADPARAMETER PRM_1, DWORD, X, RETURN_VAR", "ENDM", ""]
    lines += ["FCP MACRO X \\ FLOAT", "LOADPARAMETER PRM_1, FLOAT, X, RETURN_VAR", "ENDM", ""]
    lines.append("CLEAR")
    for var, typ in VARIABLES.items():
        val = values[var]
        lines.append("%s = %s" % (var, float_text(val) if typ == "FLOAT" else "%d" % val))
    for i, case in enumerate(cases):
        for line in case.body:
            lines.append(line)
            owner[len(lines)] = i
    if usart:
        lines.append("DELAYMS 3   ' the last characters are still in the port when HRSOUT returns")
    lines.append("END")
    for i, case in enumerate(cases):
        for line in case.tail:
            lines.append(line)
            owner[len(lines)] = i
    whats = {}
    for i, case in enumerate(cases):
        for text, what in case.expects:
            lines.append(text)
            whats[len(lines)] = what
            owner[len(lines)] = i
    if usart:
        lines.append("' EXPECT USART = \"%s\"" % usart_text(usart))
        whats[len(lines)] = ("the HRSOUT texts", "the usart's text")
    return "\n".join(lines) + "\n", whats, owner


ERROR_LINE = re.compile(r"^Error at Line \[(\d+)\].*\*\*\* (.*) \*\*\*")
FAIL_LINE = re.compile(r"^FAIL [^:]+:(\d+): (.*)$")


def run_one(args, folder, index, seed):
    """Compiles the program and takes out the cases the compiler refuses (each reported), then
    runs what is left. Returns (values checked, mismatches, refusals, a failure of the run)."""
    name = "rx%05d.bas" % index
    path = os.path.join(folder, name)
    values, cases = draw_cases(seed, args.cases)
    refused = []
    for _ in range(4):
        text, whats, owner = program_text(values, cases)
        with open(path, "w") as f:
            f.write(text)
        out = subprocess.run([os.path.join(args.dist, "tarvel"), name], cwd=folder, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True).stdout
        bad = {}
        for line in out.splitlines():
            m = ERROR_LINE.match(line.strip())
            if m and int(m.group(1)) in owner:
                bad.setdefault(owner[int(m.group(1))], "line %s: %s" % (m.group(1), m.group(2)))
        if not bad:
            break
        for i, why in sorted(bad.items()):
            refused.append("%s (seed %d): %s refused: %s" % (name, seed, cases[i].expression, why))
        cases = [c for i, c in enumerate(cases) if i not in bad]
    count = sum(len(c.expects) for c in cases)
    levels = ["--levels", args.levels] if args.levels else []
    out = subprocess.run([args.runner, "--dist", args.dist] + levels + [path], stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True).stdout
    mismatches, broken = [], None
    lines = out.splitlines()
    for i, line in enumerate(lines):
        m = FAIL_LINE.match(line)
        if m and int(m.group(1)) in whats:
            expr, place = whats[int(m.group(1))]
            seen = [l.strip() for l in lines[i + 1:i + 5] if l.startswith("    level")]
            mismatches.append("%s:%s: %s in %s: %s; %s" % (name, m.group(1), expr, place, m.group(2),
                                                           " | ".join(seen)))
        elif line.startswith("FAIL") and broken is None and not m:
            broken = line
    if broken is None and "PASS " not in out and not mismatches:
        broken = "FAIL %s: %s" % (name, out.strip()[-400:])
    return count, mismatches, refused, broken


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runner", required=True)
    ap.add_argument("--dist", required=True)
    ap.add_argument("--seed", type=int, default=91)
    ap.add_argument("--programs", type=int, default=4)
    ap.add_argument("--cases", type=int, default=12)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--long", action="store_true",
                    help="at least 50,000 values, 15 expressions a program, at optimiser levels 0 and 3")
    ap.add_argument("--levels", help="the optimiser levels to run, as 0,3 (all four unless --long)")
    ap.add_argument("--keep", help="write the programs into this folder and keep them")
    args = ap.parse_args()
    args.runner, args.dist = os.path.abspath(args.runner), os.path.abspath(args.dist)
    if args.long:
        args.levels = args.levels or "0,3"
        args.cases = max(args.cases, 15)
    folder = args.keep or tempfile.mkdtemp(prefix="tarvel_rx_")
    os.makedirs(folder, exist_ok=True)
    checked, failed, refusals, broken_programs = 0, [], [], []
    index = 0
    target = 50000 if args.long else 0
    try:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            while True:
                batch = args.programs if not args.long else max(args.jobs * 2, 8)
                seeds = [(index + i, args.seed * 1000003 + index + i) for i in range(batch)]
                index += batch
                for count, mismatches, refused, broken in pool.map(lambda s: run_one(args, folder, *s), seeds):
                    for r in refused:
                        print("REFUSED " + r, flush=True)
                    refusals += refused
                    if broken:
                        broken_programs.append(broken)
                        print(broken, flush=True)
                        continue
                    checked += count
                    for m in mismatches:
                        print("MISMATCH " + m, flush=True)
                    failed += mismatches
                if checked >= target:
                    break
                print("... %d values checked, %d mismatches, %d refused" % (checked, len(failed), len(refusals)),
                      flush=True)
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
    print("forms drawn: " + ", ".join("%s %d" % (f, n) for f, n in sorted(FORMS_DRAWN.items())))
    print("%d values checked (each at optimiser levels %s), %d mismatches, %d expressions refused, "
          "%d programs not run" % (checked, args.levels or "0 to 3", len(failed), len(refusals), len(broken_programs)))
    return 1 if failed or refusals or broken_programs else 0


if __name__ == "__main__":
    sys.exit(main())
