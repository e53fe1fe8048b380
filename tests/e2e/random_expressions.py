#!/usr/bin/env python3
"""A random differential of expressions: programs of random expressions over BYTE, WORD, DWORD and
FLOAT variables (one BYTE banked, array elements among them) and constants around 0, 127, 128,
255, 256, 32767, 32768, 65535, 65536, 70000, 2^31 and 2^32-1 and their negations, each put in
every place that takes an expression: assignments to a BYTE, WORD, DWORD and FLOAT, IF, WHILE and
UNTIL with the expression on either side, SELECT and CASE, a FOR's start and end (a STEP is a
constant), STR$'s DEC and SDEC items, PUSH and POP, EWRITE and EREAD, a macro parameter.

The expected values come from the model below, written from the guide (docs/guide/language.md,
"Operators and precedence", and strings-floats.md, "Floating point"); never from what the
compiler does. The programs run in gpsim at optimiser levels 0 to 3 (tests/e2e/tarvel_e2e_run).

    random_expressions.py --runner R --dist D [--seed N] [--programs N] [--jobs N] [--keep DIR]
    random_expressions.py ... --long          (at least 50,000 values, levels 0 and 3)

It prints the values checked and the mismatches (each with its expression and place), and exits
with 1 when any value differs or a program does not compile.
"""
import argparse
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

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
        return signed(32, r)
    if op in ("MAX", "MIN"):
        raise Refused("MAX/MIN of constants")
    if op in ("<<", ">>"):
        if not 0 <= b < 32:
            raise Refused("shift count")
        return signed(32, a << b) if op == "<<" else signed(32, (a % (1 << 32)) >> b)
    return signed(32, {"*": a * b, "&": a & b, "+": a + b, "-": a - b, "|": a | b, "^": a ^ b}[op])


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
    return 16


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
    a = evaluate(node.left, values, width)
    b = evaluate(node.right, values, width)
    op = node.value
    if op in ("/", "//"):
        if b == 0:
            raise Refused("division by zero")
        q = abs(a) // abs(b)
        if op == "/":
            return in_width(width, q if (a < 0) == (b < 0) else -q)
        return in_width(width, abs(a) - q * abs(b))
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


def random_leaf(rng, allow_sign=True):
    r = rng.random()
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
            for side in (n.left, n.right):
                if side.kind in ("neg", "not") or (side.kind == "op" and side.value not in ("MAX", "MIN")):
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
        self.eeprom = 0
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


def integer_case(p, tree):
    """Every place for one integer expression. Returns False when the model leaves it out."""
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
    for typ, prefix in (("BYTE", "RB"), ("WORD", "RW"), ("DWORD", "RD")):
        r = p.new(prefix, typ)
        b("%s = %s" % (r, e))
        if typ == "DWORD":
            p.expect(r, v32, (e, "assignment to a DWORD"))
        else:
            p.expect(r, v % (256 if typ == "BYTE" else 65536), (e, "assignment to a " + typ))
    # A FLOAT target.
    try:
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
        if not -(2 ** 31) <= k < 2 ** 31:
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
    if -(2 ** 31) <= dk < 2 ** 31:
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
    if p.for_loops < 8 and -(2 ** 30) < v32 < 2 ** 30:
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


def float_text(x):
    return repr(float(x))


class Case:
    """One expression's lines, the variables they set and what each expectation checks."""

    def __init__(self, expression, body, dims, expects):
        self.expression, self.body, self.dims, self.expects = expression, body, dims, expects


def draw_cases(seed, count):
    """The program's starting values and its cases, from the seed alone."""
    rng = random.Random(seed)
    p = Program("", rng)
    cases = []
    tries = 0
    while len(cases) < count and tries < count * 20:
        tries += 1
        body, dims, expects = len(p.body), len(p.dims), len(p.expects)
        r = rng.random()
        if r < 0.1:
            ok = lone_sign_case(p)
        elif r < 0.25:
            ok = float_case(p, random_float_expression(rng))
        else:
            ok = integer_case(p, random_integer_expression(rng))
        if ok:
            cases.append(Case(p.body[body][2:], p.body[body:], p.dims[dims:], p.expects[expects:]))
        else:
            del p.body[body:], p.dims[dims:], p.expects[expects:]
    return p.values, cases


def program_text(values, cases):
    """The program's text, the (expression, place) of each EXPECT line, and each line's case."""
    lines = list(HEADER)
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
    lines.append("CLEAR")
    for var, typ in VARIABLES.items():
        val = values[var]
        lines.append("%s = %s" % (var, float_text(val) if typ == "FLOAT" else "%d" % val))
    for i, case in enumerate(cases):
        for line in case.body:
            lines.append(line)
            owner[len(lines)] = i
    lines.append("END")
    whats = {}
    for i, case in enumerate(cases):
        for text, what in case.expects:
            lines.append(text)
            whats[len(lines)] = what
            owner[len(lines)] = i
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
    print("%d values checked (each at optimiser levels %s), %d mismatches, %d expressions refused, "
          "%d programs not run" % (checked, args.levels or "0 to 3", len(failed), len(refusals), len(broken_programs)))
    return 1 if failed or refusals or broken_programs else 0


if __name__ == "__main__":
    sys.exit(main())
