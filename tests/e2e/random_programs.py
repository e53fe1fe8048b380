#!/usr/bin/env python3
"""Random BASIC programs with a model of their values, run in gpsim at optimiser levels 0 to 3.

Each program is drawn from the user's guide (docs/guide): assignments with expressions (LET too),
INC/DEC/INCREMENT/DECREMENT, IF (block and one-line, with ELSEIF and ELSE), SELECT/CASE/TCASE,
FOR/NEXT (a variable end read before every pass, a STEP variable), WHILE, REPEAT/UNTIL, BREAK and
SBREAK, GOTO, BRANCH/BRANCHL, ON GOTO/GOTOL/GOSUB, CALL, GOSUB with arguments and RETURN with a
value (also in brackets, signed, or a bracketed part with more after it), PUSH/POP with width words, LOOKUP/LOOKUPL/LOOKDOWN/LOOKDOWNL, the integer functions and
operators (ABS, MAX, MIN, DIG, REV, NCD, DCD, ISQR, GETBIT, DIV32, SIZEOF, VARPTR, INKEY), the bit
and variable statements (SETBIT, CLEARBIT, LOADBIT, ROL, ROR, SWAP, SET, CLEAR), the strings (STR$
with every number item, an EREAD or CREAD item as the program's first STR$ now and then, LEFT$,
RIGHT$, MID$ with a variable start, LEN, VAL, STRCMP, TOUPPER,
TOLOWER, STR/STRN), the FLOAT functions (SIN ... POW, within 1e-4), SEED and RANDOM, 8.8 fixed point
(constants at the ends of its range among them),
BIT variables, the typed moves of macro writing, code-memory tables (CDATA, LDATA, LREAD, LREAD8/16/32, CREAD), the EEPROM
(EDATA, EREAD, EWRITE), pins (HIGH, LOW, TOGGLE, INPUT, OUTPUT), delays, the serial senders
(HRSOUT/HSEROUT checked as the usart module's text; RSOUT, DEBUG, SEROUT), the serial and pin
input statements fed by gpsim (HSERIN with bytes, DECn, a STRING line and WAIT, HRSIN, RSIN,
DEBUGIN, SERIN, SERIN2, COUNTER, COUNT, PULSIN, BUTTON) into banked variables, the receivers
(IRIN, RC5IN, SONYIN, KEYBOARD_IN, MOUSE_IN) against frames drawn on RA4 and RC5, user macros with
statements in their bodies used twice or more (#LOCAL; a FOR, a SELECT with a TCASE, a GOSUB with
an argument and a result, a CALL), SYMBOL names and a VAR declaration, WREG
kept through one statement (its ELSEIF, a SELECT's value, a string item with text after it).
The I2C buses against gpsim's 24C02 models (BUSOUT/BUSIN, I2COUT/I2CIN, HBUSOUT/HBUSIN, the pieces), XIN, ALL_DIGITAL ON.
The one-wire thermometer (a STRING's characters among the bytes OWRITE sends), the shift register, ADIN, RCIN and RCTIME on RB0-RB3 and RA5 (gpsim's DS18B20,
TTL165, a voltage source); SLEEP, NAP and SNOOZE with the watchdog on (EXPECT SLEEPS).
Interrupts: a handler (high, low, both priorities, the plain CONTEXT form, the polled form) on
variables of its own, fired by TMR0/TMR1 at any instruction of the program's statements; it
reaches subroutines outside its section (GOSUB with arguments and a result, CALL of one that
multiplies, divides and joins strings), FORs with an expression limit and SELECTs that call,
while the main program does DIV32 after a product, SELECT with TCASE, GOSUB with results, string
and DWORD work. Each handler may use a macro of its own (IF, FOR, SELECT with TCASE, GOSUB, CALL)
two or three times, and in a subroutine it calls that stands before END. The polled form is
raised inside loops and macro bodies too, and its handler's runs are counted. A handler stores a
FLOAT into an integer (rounded, halves away from zero) while the main program runs every FLOAT
function, each of which holds the rounding for its own steps. The top of RAM: a RESERVE_RAM block
under the STACK now and then, variables placed with AT right under what the STACK, the block and
the handlers' contexts can take, and a probe (the program with one more DIM AT inside the STACK,
the block or a context, compiled at levels 0 and 3: one error, at its line, naming the area). A CREAD beyond $FFFF before quoted text, a value macro with SET_BANK RETURN_VAR.
Operands: constants, variables, elements at a constant, variable, loop counter and WREG index,
the byte names of WORDs and DWORDs (XH, XHH, XHHH) as operands and as targets of assignments and INC/DEC,
variables in a bank of their own, variables and arrays placed with AT across bank boundaries.

The model below works every value out from the guide's rules, never from the compiler's output.
Every variable and every array element starts from a guard value and is checked at the end
(`' EXPECT` lines read by tarvel_e2e_run), and a guard BYTE or WORD stands right before and after
every array and string, so a write anywhere else shows at once.

The coverage table at the end of a run is made from docs/guide/word-index.md: every word drawn
(with the number of programs that held it), every word left out with its reason (LEFT_OUT), and
the runnable words no program held; with --force-all (the CI run) each runnable word is drawn in
one of the programs and a word missing fails the run. Forms the guide leaves open are not drawn
(see FORMS LEFT OUT at the end of this file).

  random_programs.py --runner R --dist D --programs N --force-all   the CI run: every word drawn
  random_programs.py --runner R --dist D --values 50000 [--jobs J]   the long run
  random_programs.py --seed S --first I --print                      one program, to stdout
  random_programs.py --coverage --programs N --force-all             the table, without running
"""
import argparse
import concurrent.futures
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

import random_faults

WIDTH = {"BYTE": 1, "WORD": 2, "DWORD": 4}
MASK = {1: 0xFF, 2: 0xFFFF, 4: 0xFFFFFFFF}
LETTERS = "ABCDEFGHJKMNPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz0123456789"
INDEX_LIMIT = 6          # every array has more elements; index variables stay below this
EEPROM_BYTES = 16        # the EDATA table at 0, read and written by EREAD and EWRITE
STACK_SIZE = 48


def signed32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def bytes_needed(c):
    """A constant is pushed at the bytes its value needs (5 one, 300 two, 70000 four)."""
    if 0 <= c <= 255:
        return 1
    if 0 <= c <= 65535:
        return 2
    return 4


# ---------------------------------------------------------------- variables and operands

class Var:
    def __init__(self, name, kind, count=None, size=None, at=None):
        self.name, self.kind, self.count, self.size, self.at = name, kind, count, size, at

    def bytes(self):
        if self.kind == "STRING":
            return self.size + 1
        one = {"BYTE": 1, "WORD": 2, "DWORD": 4, "FLOAT": 4}[self.kind]
        return one * (self.count or 1)

    def decl(self):
        if self.kind == "STRING":
            text = "DIM %s AS STRING * %d" % (self.name, self.size)
        elif self.count:
            text = "DIM %s[%d] AS %s" % (self.name, self.count, self.kind)
        else:
            text = "DIM %s AS %s" % (self.name, self.kind)
        if self.at is not None:
            text += " AT $%X" % self.at
        return text


class Const:
    def __init__(self, v):
        self.v = v

    def text(self):
        return str(self.v)

    def width(self):
        return bytes_needed(self.v)

    def is_dword(self):
        return not (-65535 <= self.v <= 65535)

    def value(self, st):
        return self.v


class Scalar:
    def __init__(self, var):
        self.var = var

    def text(self):
        return self.var.name

    def width(self):
        return WIDTH[self.var.kind]

    def is_dword(self):
        return self.var.kind == "DWORD"

    def value(self, st):
        v = st.vals[self.var.name]
        return signed32(v) if self.var.kind == "DWORD" else v

    def store(self, st, v):
        st.vals[self.var.name] = v & MASK[WIDTH[self.var.kind]]


class Alias(Scalar):
    """A variable named through SYMBOL."""
    def __init__(self, var, name):
        Scalar.__init__(self, var)
        self.name = name

    def text(self):
        return self.name


class Wreg:
    def text(self):
        return "WREG"

    def width(self):
        return 1

    def is_dword(self):
        return False

    def value(self, st):
        return st.wreg


class Elem:
    """An array element; the index is a constant, an index variable, a loop counter or WREG."""
    def __init__(self, var, index):
        self.var, self.index = var, index

    def text(self):
        return "%s[%s]" % (self.var.name, self.index.text())

    def width(self):
        return WIDTH[self.var.kind]

    def is_dword(self):
        return False

    def slot(self, st):
        i = self.index.value(st)
        assert 0 <= i < self.var.count, (self.text(), i)
        return i

    def value(self, st):
        return st.vals[self.var.name][self.slot(st)]

    def store(self, st, v):
        st.vals[self.var.name][self.slot(st)] = v & MASK[WIDTH[self.var.kind]]


class ByteName:
    """A byte of a WORD or DWORD by its name (language.md, DIM): XH is byte 1, XHH byte 2, XHHH
    byte 3, low byte first. A BYTE variable: read, one byte; written, that byte of X alone."""
    SUFFIXES = ["H", "HH", "HHH"]

    def __init__(self, var, k):
        self.var_of, self.k = var, k

    def text(self):
        return self.var_of.name + self.SUFFIXES[self.k - 1]

    def width(self):
        return 1

    def is_dword(self):
        return False

    def value(self, st):
        return (st.vals[self.var_of.name] >> 8 * self.k) & 0xFF

    def store(self, st, v):
        old = st.vals[self.var_of.name]
        new = (old & ~(0xFF << 8 * self.k)) | ((v & 0xFF) << 8 * self.k)
        st.vals[self.var_of.name] = new & MASK[WIDTH[self.var_of.kind]]


class BitOf:
    """Bit n of a variable (X.n), read as 0 or 1 (language.md, variables' bits)."""
    def __init__(self, var, n):
        self.var_of, self.n = var, n

    def text(self):
        return "%s.%d" % (self.var_of.name, self.n)

    def width(self):
        return 1

    def is_dword(self):
        return False

    def value(self, st):
        return (st.vals[self.var_of.name] >> self.n) & 1


class Expr:
    """Up to three operands joined by the guide's operators, worked out with its precedence
    (`* / // &` before `+ - | ^`, left to right) in one width: 32 bits when an operand or the
    target is a DWORD, or a constant needs more than a WORD; otherwise 16 bits."""
    MUL = ("*", "/", "//", "&")

    def __init__(self, operands, ops):
        self.operands, self.ops = operands, ops

    def text(self):
        out = self.operands[0].text()
        for op, operand in zip(self.ops, self.operands[1:]):
            out += " %s %s" % (op, operand.text())
        return out

    def is_dword(self):
        return any(o.is_dword() for o in self.operands)

    def single(self):
        return len(self.operands) == 1

    def value(self, st, bits):
        mask = (1 << bits) - 1
        vals = [o.value(st) & mask for o in self.operands]
        # the multiplying level first
        terms, addops = [vals[0]], []
        for op, v in zip(self.ops, vals[1:]):
            if op in self.MUL:
                terms[-1] = apply(op, terms[-1], v, bits)
            else:
                addops.append(op)
                terms.append(v)
        acc = terms[0]
        for op, v in zip(addops, terms[1:]):
            acc = apply(op, acc, v, bits)
        return acc & mask


def valid_expr(e):
    """Forms whose value the guide states: no two constants side by side (a constant part is
    worked out while compiling, in 32 bits), and a division only of a single operand."""
    for n, op in enumerate(e.ops):
        if isinstance(e.operands[n], Const) and isinstance(e.operands[n + 1], Const):
            return False
        if op in ("/", "//") and n > 0 and e.ops[n - 1] in Expr.MUL:
            return False
    return True


def apply(op, a, b, bits):
    mask = (1 << bits) - 1
    if op == "+":
        return (a + b) & mask
    if op == "-":
        return (a - b) & mask
    if op == "*":
        return (a * b) & mask
    if op == "&":
        return a & b
    if op == "|":
        return a | b
    if op == "^":
        return a ^ b
    if op in ("/", "//"):
        assert b != 0
        if bits == 32:   # DWORDs are signed: / cuts towards zero, // is the remainder of magnitudes
            sa, sb = signed32(a), signed32(b)
            if op == "/":
                q = abs(sa) // abs(sb)
                return (q if (sa < 0) == (sb < 0) else -q) & mask
            return (abs(sa) % abs(sb)) & mask
        return (a // b) if op == "/" else (a % b)
    raise ValueError(op)


# ---------------------------------------------------------------- the state the model keeps

class State:
    def __init__(self):
        self.vals = {}     # name -> int, list of ints, str (STRING) or float (FLOAT)
        self.wreg = 0
        self.stack = []    # the software stack, one byte an entry
        self.eeprom = {}   # address -> byte of the data EEPROM (the EDATA table, then EWRITEs)
        self.usart = ""    # the text HRSOUT and HSEROUT sent
        self.pins = {}     # RA0-RA3: n -> [latch, tris]

    def copy(self):
        st = State()
        st.vals = {k: (list(v) if isinstance(v, list) else v) for k, v in self.vals.items()}
        st.wreg, st.stack = self.wreg, list(self.stack)
        st.eeprom, st.usart = dict(self.eeprom), self.usart
        st.pins = {k: list(v) for k, v in self.pins.items()}
        return st

    def push(self, v, width):
        for i in range(width):     # low byte first: the top of the stack is the high byte
            self.stack.append((v >> (8 * i)) & 0xFF)

    def pop(self, width):
        v = 0
        for i in reversed(range(width)):
            v |= self.stack.pop() << (8 * i)
        return v


# ---------------------------------------------------------------- statements

class Stmt:
    def lines(self):
        raise NotImplementedError

    def run(self, st):
        raise NotImplementedError

    def tail(self):
        """Lines placed after END: subroutines, tables."""
        return []

    def stimulus(self):
        """gpsim lines that feed the statement: a breakpoint at its label, bytes queued there."""
        return []


class LeaveBlock(Exception):
    """BREAK or SBREAK: leaves the innermost FOR, WHILE, REPEAT or SELECT."""


class Assign(Stmt):
    def __init__(self, target, expr, let=False):
        self.target, self.expr, self.let = target, expr, let

    def line(self):
        return ("LET " if self.let else "") + "%s = %s" % (self.target.text(), self.expr.text())

    def lines(self):
        return [self.line()]

    def run(self, st):
        tw = self.target.width()
        bits = 32 if (tw == 4 or self.expr.is_dword()) else 16
        self.target.store(st, self.expr.value(st, bits))


class FloatAssign(Stmt):
    """A FLOAT from BYTEs, small constants and at most one FLOAT with `+`: every value exact."""
    def __init__(self, target, operands):
        self.target, self.operands = target, operands

    def line(self):
        return "%s = %s" % (self.target.name, " + ".join(o.text() for o in self.operands))

    def lines(self):
        return [self.line()]

    def run(self, st):
        total = 0.0
        for o in self.operands:
            total += st.vals[o.var.name] if isinstance(o, Scalar) and o.var.kind == "FLOAT" else o.value(st)
        st.vals[self.target.name] = total


class IncDec(Stmt):
    def __init__(self, word, target):
        self.word, self.target = word, target

    def line(self):
        return "%s %s" % (self.word, self.target.text())

    def lines(self):
        return [self.line()]

    def run(self, st):
        up = self.word in ("INC", "INCREMENT")
        if isinstance(self.target, Scalar) and self.target.var.kind == "FLOAT":
            st.vals[self.target.var.name] += 1.0 if up else -1.0
            return
        v = self.target.value(st)
        self.target.store(st, v + 1 if up else v - 1)


class BitStmt(Stmt):
    """SETBIT/CLEARBIT var, n: a variable bit number beyond the variable changes nothing."""
    def __init__(self, word, target, n):
        self.word, self.target, self.n = word, target, n

    def line(self):
        return "%s %s, %s" % (self.word, self.target.text(), self.n.text())

    def lines(self):
        return [self.line()]

    def run(self, st):
        n = self.n.value(st)
        if n >= 8 * self.target.width():
            return
        v = self.target.value(st) & MASK[self.target.width()]
        self.target.store(st, v | (1 << n) if self.word == "SETBIT" else v & ~(1 << n))


class GetBit(Stmt):
    def __init__(self, target, source, n):
        self.target, self.source, self.n = target, source, n

    def line(self):
        return "%s = GETBIT %s, %s" % (self.target.text(), self.source.text(), self.n.text())

    def lines(self):
        return [self.line()]

    def run(self, st):
        n = self.n.value(st)
        v = self.source.value(st) & MASK[self.source.width()]
        self.target.store(st, (v >> n) & 1 if n < 8 * self.source.width() else 0)


class Lookup(Stmt):
    """LOOKUP/LOOKUPL index, [list], var: an index beyond the list leaves the variable."""
    def __init__(self, word, index, values, target):
        self.word, self.index, self.values, self.target = word, index, values, target

    def line(self):
        return "%s %s, [%s], %s" % (self.word, self.index.text(), ", ".join(map(str, self.values)),
                                     self.target.text())

    def lines(self):
        return [self.line()]

    def run(self, st):
        i = self.index.value(st) & MASK[self.index.width()]
        if i < len(self.values):
            self.target.store(st, self.values[i])


class Lookdown(Stmt):
    """LOOKDOWN/LOOKDOWNL value, [relation] [list], var: the position of the first entry the value
    stands in that relation to; none leaves the variable."""
    def __init__(self, word, value, rel, values, target):
        self.word, self.value, self.rel, self.values, self.target = word, value, rel, values, target

    def line(self):
        rel = (self.rel + " ") if self.rel else ""
        return "%s %s, %s[%s], %s" % (self.word, self.value.text(), rel,
                                       ", ".join(map(str, self.values)), self.target.text())

    def lines(self):
        return [self.line()]

    def run(self, st):
        v = self.value.value(st)
        for pos, e in enumerate(self.values):
            if relate(v, self.rel or "=", e):
                self.target.store(st, pos)
                return


def relate(a, rel, b):
    return {"=": a == b, "<>": a != b, "<": a < b, ">": a > b, "<=": a <= b, ">=": a >= b}[rel]


class PushItem:
    """A PUSH or GOSUB argument: a variable, element, constant or expression, with or without
    a width word. Width: the variable's type, the bytes a constant needs, two for an expression
    (four when it holds a DWORD); a width word gives its own."""
    def __init__(self, expr, word=None):
        self.expr, self.word = expr, word

    def text(self):
        return ("%s %s" % (self.word, self.expr.text())) if self.word else self.expr.text()

    def width(self):
        if self.word:
            return WIDTH[self.word]
        if self.expr.single():
            return self.expr.operands[0].width()
        return 4 if self.expr.is_dword() else 2

    def value(self, st):
        bits = 32 if self.expr.is_dword() or self.width() == 4 else 16
        return self.expr.value(st, bits)


class PushPop(Stmt):
    def __init__(self, items, targets):
        self.items, self.targets = items, targets

    def lines(self):
        return ["PUSH " + ", ".join(i.text() for i in self.items) +
                " : POP " + ", ".join(t.text() for t in self.targets)]

    def run(self, st):
        for i in self.items:
            st.push(i.value(st), i.width())
        for t in self.targets:
            t.store(st, st.pop(t.width()))


class Gosub(Stmt):
    """GOSUB label [arguments][, result]; the subroutine pops the arguments into its targets and
    RETURNs a value of the result's own width (a variable of its type)."""
    def __init__(self, label, items, pops, ret, result):
        self.label, self.items, self.pops, self.ret, self.result = label, items, pops, ret, result

    def lines(self):
        text = "GOSUB %s [%s]" % (self.label, ", ".join(i.text() for i in self.items))
        if self.result:
            text += ", " + self.result.text()
        return [text]

    def body(self):
        out = ["%s:" % self.label, "  POP " + ", ".join(t.text() for t in self.pops)]
        out.append("  RETURN " + self.ret.text() if self.result else "  RETURN")
        return out

    def run(self, st):
        for i in self.items:
            st.push(i.value(st), i.width())
        for t in self.pops:
            t.store(st, st.pop(t.width()))
        if self.result:
            st.push(self.ret.value(st), self.result.width())
            self.result.store(st, st.pop(self.result.width()))


class ReturnForm:
    """RETURN's value written in brackets, with a sign or as a bracketed part with more after it
    (language.md: any value PUSH takes): `(X)`, `-X`, `(-X)`, `-(X)`, `~X`, `(~X)` of a variable X
    of the result's type are pushed at X's width, the sign worked in it; `(X) + k`, `(X) - k` and
    `(X / k) // m` are expressions, pushed as a WORD (four bytes with a DWORD), so they are drawn
    for WORD and DWORD results only."""
    def __init__(self, scalar, form, k=0, m=0):
        self.scalar, self.form, self.k, self.m = scalar, form, k, m

    def text(self):
        x = self.scalar.text()
        return {"(X)": "(%s)", "-X": "-%s", "(-X)": "(-%s)", "-(X)": "-(%s)", "~X": "~%s", "(~X)": "(~%s)",
                "(X) + k": "(%s) + " + str(self.k), "(X) - k": "(%s) - " + str(self.k),
                "(X / k) // m": "(%%s / %d) // %d" % (self.k, self.m)}[self.form] % x

    def width(self):
        return self.scalar.width()

    def is_dword(self):
        return self.scalar.is_dword()

    def value(self, st):
        x, bits = self.scalar.value(st), 8 * self.scalar.width()
        mask = (1 << bits) - 1
        if self.form == "(X)":
            v = x
        elif self.form in ("-X", "(-X)", "-(X)"):
            v = -x
        elif self.form in ("~X", "(~X)"):
            v = ~x
        elif self.form == "(X) + k":
            v = x + self.k
        elif self.form == "(X) - k":
            v = x - self.k
        else:
            v = apply("//", apply("/", x & mask, self.k, bits), self.m, bits)
        v &= mask
        return signed32(v) if bits == 32 else v


# ---- strings

class StrItem:
    def text(self):
        raise NotImplementedError


class Quoted(StrItem):
    """A quoted text of the characters `s`. A backslash among them is written as the escape `\\`,
    or alone before a character that makes no escape (`\\Q` is two characters, language.md)."""
    def __init__(self, s):
        self.s = s

    def text(self):
        out = []
        for i, c in enumerate(self.s):
            alone = c == "\\" and i + 1 < len(self.s) and self.s[i + 1] in "QZqz09"
            out.append("\\\\" if c == "\\" and not alone else c)
        return '"%s"' % "".join(out)

    def value(self, st):
        return self.s


def with_backslash(r, text):
    """Now and then a backslash among a quoted text's letters (written with an escape or alone)."""
    if r.random() < 0.2:
        at = r.randint(0, len(text))
        text = text[:at] + "\\" + text[at:]
    return text


def control_code(r, c):
    """Now and then a control character (1-31: a tab, a carriage return, any byte below a space
    but the zero that ends a string) in place of the character code `c`, so string variables hold
    bytes that the runner's text expectations write as escapes. Drawn from a generator of its own,
    so the rest of the program is the one the seed gave before."""
    aux = random.Random("control-code/%d/" % c + repr(r.getstate()[1][:8]))
    return aux.randint(1, 31) if aux.random() < 0.25 else c


def text_expectation(text):
    r"""A STRING's value inside the quotes of an EXPECT line: \\ and \" for the backslash and the
    quote, \t, \r and \n, and \xNN for any other byte below a space or above the tilde."""
    out = ""
    for ch in text:
        if ch in '\\"':
            out += "\\" + ch
        elif ch in "\t\r\n":
            out += {"\t": "\\t", "\r": "\\r", "\n": "\\n"}[ch]
        elif ord(ch) < 32 or ord(ch) > 126:
            out += "\\x%02X" % ord(ch)
        else:
            out += ch
    return out


def usart_expectation(text):
    r"""The text HRSOUT and HSEROUT sent, as the usart expectation takes it: \\, \r and \n, and
    any other byte below a space as the console prints it (<09>)."""
    out = ""
    for ch in text:
        if ch == "\\":
            out += "\\\\"
        elif ch in "\r\n":
            out += {"\r": "\\r", "\n": "\\n"}[ch]
        elif ord(ch) < 32:
            out += "<%02X>" % ord(ch)
        else:
            out += ch
    return out


class StrVar(StrItem):
    def __init__(self, var):
        self.var = var

    def text(self):
        return self.var.name

    def value(self, st):
        return st.vals[self.var.name]


class StrFn(StrItem):
    """STR$(DEC v), HEX, BIN, DEC3/HEX2 of a BYTE value, the signed items of a DWORD, a BYTE or a WORD."""
    def __init__(self, fmt, operand, bracket=False):
        self.fmt, self.operand, self.bracket = fmt, operand, bracket

    def text(self):
        inner = self.operand.text()
        if self.bracket:
            inner = "(%s)" % inner
        return "STR$(%s %s)" % (self.fmt, inner)

    def value(self, st):
        if isinstance(self.operand, Expr):
            v = self.operand.value(st, 32 if self.operand.is_dword() else 16)
        else:
            v = self.operand.value(st)
        wide = self.operand.is_dword() or self.operand.width() == 4 if not isinstance(self.operand, Expr) \
            else self.operand.is_dword()
        # A signed item reads a BYTE or a WORD variable as signed in its own 8 or 16 bits.
        bits = 8 * self.operand.width() if isinstance(self.operand, Scalar) else 32
        return number_text(self.fmt, v, wide, bits)


def number_text(fmt, v, wide=True, bits=32):
    """A number item: DEC, HEX, BIN as many digits as the value needs, a digit count the lowest
    that many digits with leading zeros (a BYTE's or WORD's, not `wide`, at most its 5 decimal, 4
    hexadecimal, 16 binary positions); SDEC/SHEX/SBIN with a sign, the value read as signed in
    `bits` (a BYTE variable's 8, a WORD's 16); I before: $, %, #."""
    if fmt in ("SDEC", "ISDEC", "SHEX", "SBIN"):
        sv = signed32(v) if bits == 32 else (v & ((1 << bits) - 1)) - ((v >> (bits - 1) & 1) << bits)
        body = number_text({"SDEC": "DEC", "ISDEC": "DEC", "SHEX": "HEX", "SBIN": "BIN"}[fmt], abs(sv))
        return ("#" if fmt == "ISDEC" else "") + ("-" if sv < 0 else "") + body
    v &= 0xFFFFFFFF
    prefix = ""
    if fmt.startswith("I"):
        prefix, fmt = {"IHEX": "$", "IBIN": "%"}[fmt[:4]], fmt[1:]
    m = re.match(r"(DEC|HEX|BIN)(\d*)$", fmt)
    base = {"DEC": 10, "HEX": 16, "BIN": 2}[m.group(1)]
    digits = ""
    while True:
        digits = "0123456789ABCDEF"[v % base] + digits
        v //= base
        if not v:
            break
    if m.group(2):
        n = int(m.group(2))
        if not wide:
            n = min(n, {10: 5, 16: 4, 2: 16}[base])
        digits = digits[-n:].rjust(n, "0")
    return prefix + digits


class TableByte:
    """EREAD address or CREAD label + offset as a number item: the one byte it reads."""
    def __init__(self, text, read):
        self._text, self.read = text, read

    def text(self):
        return self._text

    def width(self):
        return 1

    def is_dword(self):
        return False

    def value(self, st):
        return self.read(st)


class Part(StrItem):
    """LEFT$(s, n), RIGHT$(s, n), MID$(s, start, n): a part never reaches past the string's end."""
    def __init__(self, fn, src, n, start=None):
        self.fn, self.src, self.n, self.start = fn, src, n, start

    def text(self):
        if self.fn == "MID$":
            return "MID$(%s, %s, %s)" % (self.src.name, self.start.text(), self.n.text())
        return "%s(%s, %s)" % (self.fn, self.src.name, self.n.text())

    def value(self, st):
        s = st.vals[self.src.name]
        n = self.n.value(st)
        if self.fn == "LEFT$":
            return s[:n]
        if self.fn == "RIGHT$":
            return s[len(s) - n:] if n < len(s) else s
        start = self.start.value(st)
        assert start >= 1
        return s[start - 1:start - 1 + n]


class Code(StrItem):
    """A character given by its code, joined with `+` (never first)."""
    def __init__(self, c):
        self.c = c

    def text(self):
        return str(self.c)

    def value(self, st):
        return chr(self.c)


class StrAssign(Stmt):
    """The items are read as the strings were before the assignment; the text is cut to the
    string's size."""
    def __init__(self, target, items):
        self.target, self.items = target, items

    def line(self):
        return "%s = %s" % (self.target.name, " + ".join(i.text() for i in self.items))

    def lines(self):
        return [self.line()]

    def run(self, st):
        text = "".join(i.value(st) for i in self.items)
        st.vals[self.target.name] = text[:self.target.size]


# ---- conditions

class Compare:
    def __init__(self, left, rel, right, negate=False):
        self.left, self.rel, self.right, self.negate = left, rel, right, negate

    def text(self):
        return ("NOT " if self.negate else "") + "%s %s %s" % (self.left.text(), self.rel, self.right.text())

    def value(self, st):
        if self.left.is_dword() or self.right.is_dword():   # both sides in 32 bits, signed
            a, b = signed32(self.left.value(st, 32)), signed32(self.right.value(st, 32))
        else:
            a, b = self.left.value(st, 16), self.right.value(st, 16)
        r = relate(a, self.rel, b)
        return not r if self.negate else r


class StrCompare:
    def __init__(self, left, rel, right):
        self.left, self.rel, self.right = left, rel, right

    def text(self):
        return "%s %s %s" % (self.left.text(), self.rel, self.right.text())

    def value(self, st):
        r = self.left.value(st) == self.right.value(st)
        return r if self.rel == "=" else not r


class Cond:
    """Comparisons joined by AND, OR, XOR: AND first, then OR and XOR left to right."""
    def __init__(self, parts, ops):
        self.parts, self.ops = parts, ops

    def text(self):
        out = self.parts[0].text()
        for op, p in zip(self.ops, self.parts[1:]):
            out += " %s %s" % (op, p.text())
        return out

    def value(self, st):
        terms, ops = [self.parts[0].value(st)], []
        for op, p in zip(self.ops, self.parts[1:]):
            v = p.value(st)
            if op == "AND":
                terms[-1] = terms[-1] and v
            else:
                ops.append(op)
                terms.append(v)
        acc = terms[0]
        for op, v in zip(ops, terms[1:]):
            acc = (acc or v) if op == "OR" else (acc != v)
        return acc


class IfLine(Stmt):
    """IF c THEN s {: s} [: ELSE s {: s}] on one line."""
    # The compiler takes lines of up to 250 characters ("Line longer than 250 characters!"):
    # statements are left off the end of a long line, before its indentation is added.
    LONGEST = 200

    def __init__(self, cond, then, other, wreg=None, elifs=()):
        self.cond, self.then, self.other, self.wreg = cond, list(then), list(other), wreg
        self.elifs = [(c, list(b)) for c, b in elifs]     # `: ELSEIF c THEN s` parts
        while len(self.lines()[0]) > self.LONGEST:
            longer = [b for _, b in self.elifs if len(b) > 1]
            if self.other:
                self.other.pop()
            elif longer:
                longer[0].pop()
            elif self.elifs:
                self.elifs.pop()
            elif len(self.then) > 1:
                self.then.pop()
            else:
                break

    def lines(self):
        text = "IF %s THEN %s" % (self.cond.text(), " : ".join(s.line() for s in self.then))
        for c, b in self.elifs:
            text += " : ELSEIF %s THEN %s" % (c.text(), " : ".join(s.line() for s in b))
        if self.other:
            text += " : ELSE " + " : ".join(s.line() for s in self.other)
        if self.wreg is not None:
            text = "WREG = %d : %s" % (self.wreg, text)
        return [text]

    def run(self, st):
        if self.wreg is not None:
            st.wreg = self.wreg
        if self.cond.value(st):
            run_all(self.then, st)
            return
        for c, b in self.elifs:
            if c.value(st):
                run_all(b, st)
                return
        run_all(self.other, st)


class WregLine(Stmt):
    """WREG = k : statement naming WREG (the statement reads the k it starts with)."""
    def __init__(self, k, stmt):
        self.k, self.stmt = k, stmt

    def lines(self):
        return ["WREG = %d : %s" % (self.k, self.stmt.line())]

    def run(self, st):
        st.wreg = self.k
        self.stmt.run(st)


class IfBlock(Stmt):
    def __init__(self, arms, other):
        self.arms, self.other = arms, other      # arms: [(cond, [stmts])]

    def lines(self):
        out = []
        for n, (c, body) in enumerate(self.arms):
            out.append(("IF %s THEN" if n == 0 else "ELSEIF %s THEN") % c.text())
            out += indent(body)
        if self.other is not None:
            out.append("ELSE")
            out += indent(self.other)
        out.append("ENDIF")
        return out

    def run(self, st):
        for c, body in self.arms:
            if c.value(st):
                run_all(body, st)
                return
        if self.other is not None:
            run_all(self.other, st)


class Select(Stmt):
    """SELECT [CASE] value: the first CASE that matches runs; a TCASE after a branch that ran is
    tested next instead of the jump to the end (the search goes on from it). BREAK leaves it."""
    def __init__(self, selector, cases, other, wreg=None, tcase=()):
        self.selector, self.cases, self.other = selector, cases, other   # cases: [(items, body)]
        self.wreg, self.tcase = wreg, set(tcase)                         # indexes of TCASE lines

    def lines(self):
        head = "SELECT CASE %s" % self.selector.text()
        if self.wreg is not None:
            head = "WREG = %d : %s" % (self.wreg, head)
        out = [head]
        for n, (items, body) in enumerate(self.cases):
            out.append(("  TCASE " if n in self.tcase else "  CASE ") + ", ".join(case_text(i) for i in items))
            out += indent(body, 2)
        if self.other is not None:
            out.append("  CASE ELSE")
            out += indent(self.other, 2)
        out.append("ENDSELECT")
        return out

    def run(self, st):
        if self.wreg is not None:
            st.wreg = self.wreg
        dword = self.selector.is_dword()
        v = self.selector.value(st, 32 if dword else 16)
        if dword:
            v = signed32(v)
        try:
            n = 0
            while n < len(self.cases):
                items, body = self.cases[n]
                if any(case_match(v, i) for i in items):
                    run_all(body, st)
                    if n + 1 < len(self.cases) and n + 1 in self.tcase:
                        n += 1
                        continue
                    return
                n += 1
            if self.other is not None:
                run_all(self.other, st)
        except LeaveBlock:
            pass


def case_text(item):
    kind, a, b = item
    if kind == "=":
        return str(a)
    if kind == "TO":
        return "%d TO %d" % (a, b)
    return "%s %d" % (kind, a)


def case_match(v, item):
    kind, a, b = item
    if kind == "TO":
        return a <= v <= b
    return relate(v, kind, a)


class For(Stmt):
    """After the last pass the counter holds one step more, in its own width. An end that is a
    plain variable is read before every pass; any other end once. A step variable counts up, or
    down with a written minus. BREAK leaves the counter as it stands."""
    def __init__(self, counter, start, end, step, body, end_op=None, step_var=None):
        self.counter, self.start, self.end, self.step, self.body = counter, start, end, step, body
        self.end_op, self.step_var = end_op, step_var

    def lines(self):
        end = self.end_op.text() if self.end_op is not None else str(self.end)
        head = "FOR %s = %d TO %s" % (self.counter.name, self.start, end)
        if self.step_var is not None:
            head += " STEP %s%s" % ("-" if self.step < 0 else "", self.step_var.name)
        elif self.step != 1:
            head += " STEP %d" % self.step
        return [head] + indent(self.body) + ["NEXT"]

    def run(self, st):
        i = self.start
        fixed = self.end
        if self.end_op is not None and not isinstance(self.end_op, Scalar):
            fixed = self.end_op.value(st, 16)
        mask = MASK[WIDTH[self.counter.kind]]
        while True:
            end = self.end_op.value(st) if isinstance(self.end_op, Scalar) else fixed
            if not ((i <= end) if self.step > 0 else (i >= end)):
                break
            st.vals[self.counter.name] = i & mask
            try:
                run_all(self.body, st)
            except LeaveBlock:
                return
            step = self.step
            if self.step_var is not None:
                step = st.vals[self.step_var.name] * (1 if self.step > 0 else -1)
            i += step
        st.vals[self.counter.name] = i & mask


class While(Stmt):
    def __init__(self, counter, passes, body, repeat):
        self.counter, self.passes, self.body, self.repeat = counter, passes, body, repeat

    def lines(self):
        c = self.counter.name
        if self.repeat:
            return ["%s = 0" % c, "REPEAT"] + indent(self.body) + \
                   ["  %s = %s + 1" % (c, c), "UNTIL %s >= %d" % (c, self.passes)]
        return ["%s = 0" % c, "WHILE %s < %d" % (c, self.passes)] + indent(self.body) + \
               ["  %s = %s + 1" % (c, c), "WEND"]

    def run(self, st):
        c = self.counter.name
        st.vals[c] = 0
        try:
            while True:
                if not self.repeat and not st.vals[c] < self.passes:
                    break
                run_all(self.body, st)
                st.vals[c] += 1
                if self.repeat and st.vals[c] >= self.passes:
                    break
        except LeaveBlock:
            pass


class SetIndex(Stmt):
    def __init__(self, var, v):
        self.var, self.v = var, v

    def line(self):
        return "%s = %d" % (self.var.name, self.v)

    def lines(self):
        return [self.line()]

    def run(self, st):
        st.vals[self.var.name] = self.v


def indent(body, extra=0):
    out = []
    for s in body:
        out += ["  " + " " * extra + line for line in s.lines()]
    return out


def run_all(body, st):
    for s in body:
        s.run(st)


def at_label(label, commands):
    """gpsim lines that stop the run at `label` (a statement's own), give gpsim `commands` there
    (bytes for a usart module, a voltage, a pin's edges counted from that cycle) and take the stop
    away. gpsim numbers breakpoints from 0: the runner's nine pin-log points (the programs expect
    LATA bits), the cycle budget, then this one, 10."""
    return ["break e {%s}" % label, "run"] + list(commands) + ["clear 10"]


class Custom(Stmt):
    """A statement given by its text and its effect on the model (most of the guide's words are
    one line and one effect). `one_line` ones may stand in a one-line IF."""
    def __init__(self, text, effect, one_line=True, tail=None, stim=None):
        self.text_lines = text if isinstance(text, list) else [text]
        self.effect = effect
        self.one_line = one_line and len(self.text_lines) == 1
        self.tail_lines = tail or []
        self.stim = stim or []

    def line(self):
        assert self.one_line
        return self.text_lines[0]

    def lines(self):
        return list(self.text_lines)

    def run(self, st):
        self.effect(st)

    def tail(self):
        return self.tail_lines

    def stimulus(self):
        return self.stim


class Jump(Stmt):
    """BRANCH/BRANCHL/ON GOTO/ON GOTOL index, labels: the part the index picks runs, an index
    beyond the list goes on with the next line (the default part)."""
    def __init__(self, head, index, parts, default, labels, end):
        self.head, self.index, self.parts, self.default = head, index, parts, default
        self.labels, self.end = labels, end

    def lines(self):
        out = [self.head] + indent(self.default) + ["  GOTO %s" % self.end]
        for n, (label, body) in enumerate(zip(self.labels, self.parts)):
            out.append("%s:" % label)
            out += indent(body)
            if n + 1 < len(self.parts):
                out.append("  GOTO %s" % self.end)
        out.append("%s:" % self.end)
        return out

    def run(self, st):
        i = self.index.value(st) & 0xFF
        run_all(self.parts[i] if i < len(self.parts) else self.default, st)


class MacroUse(Stmt):
    """A use of a user macro: its body's statements run where it stands."""
    def __init__(self, macro):
        self.macro = macro

    def lines(self):
        return [self.macro.name]

    def run(self, st):
        self.macro.run(st)


class Macro:
    """NAME MACRO ... ENDM whose body holds BASIC statements on the program's own variables;
    with a #LOCAL label, a condition may jump over the body's last statement."""
    def __init__(self, name, body, local=None):
        self.name, self.body, self.local = name, body, local    # local: (label, cond, skipped)
        # the subroutines its statements call, written once (after END) whatever the uses
        self.tail_lines = [l for b in body for l in b.tail()]
        self.forms = [b.macro_form for b in body if getattr(b, "macro_form", None)]

    def definition(self):
        out = ["%s MACRO" % self.name] + ["  ' macro form: %s" % f for f in self.forms]
        if self.local:
            label, cond, skipped = self.local
            out.append("  #LOCAL %s" % label)
        out += indent(self.body)
        if self.local:
            out.append("  IF %s THEN GOTO %s" % (cond.text(), label) if cond else "  GOTO %s" % label)
            out += indent(skipped)
            out.append("%s:" % label)
        out.append("ENDM")
        return out

    def run(self, st):
        run_all(self.body, st)
        if self.local:
            label, cond, skipped = self.local
            if cond and not cond.value(st):
                run_all(skipped, st)


class ValueMacro:
    """A value macro as the guide writes one: `\\ BYTE` (twice its argument: LOADPARAMETER into
    RETURN_VAR, then `@ movff RETURN_VAR, WREG` and `@ addwf RETURN_VAR, F`) or `\\ WORD` (its
    argument plus one, the carry into RETURN_VAR + 1)."""
    def __init__(self, name, kind):
        self.name, self.kind = name, kind

    def definition(self):
        if self.kind == "BANK":
            # SET_BANK RETURN_VAR: the bank of whatever RETURN_VAR names at each use (the target, or
            # the macro's temporary for a target in another bank); movf and addwf reach it banked
            return ["%s MACRO VMX \\ BYTE" % self.name, "  LOADPARAMETER PRM_1, BYTE, VMX, RETURN_VAR", "  SET_BANK RETURN_VAR",
                    "  @ movf RETURN_VAR, W", "  @ addwf RETURN_VAR, F", "ENDM"]
        if self.kind == "BYTE":
            return ["%s MACRO VMX \\ BYTE" % self.name, "  LOADPARAMETER PRM_1, BYTE, VMX, RETURN_VAR",
                    "  @ movff RETURN_VAR, WREG", "  @ addwf RETURN_VAR, F", "ENDM"]
        return ["%s MACRO VMX \\ WORD" % self.name, "  LOADPARAMETER PRM_1, WORD, VMX, RETURN_VAR",
                "  @ infsnz RETURN_VAR, F", "  @ incf RETURN_VAR + 1, F", "ENDM"]

    def value(self, v):
        return (2 * v) & 0xFF if self.kind in ("BYTE", "BANK") else (v + 1) & 0xFFFF


def wait_text_and_noise(r):
    """A WAIT text that repeats its own characters ("AAB", "ABA", "xAxAB") and the bytes before it:
    starts of the text broken by a byte that itself starts the text (or a longer part of it), the
    guide's "the text ... has arrived in a row" meaning the first place where the whole text has
    come. The noise never holds the whole text, so the wait ends just after the text sent."""
    while True:
        w = "".join(r.choice("AB") if r.random() < 0.7 else r.choice("xAB") for _ in range(r.randint(2, 4)))
        noise = ""
        for _ in range(r.randint(1, 3)):
            noise += w[:r.randint(1, len(w) - 1)] + (r.choice([w[0], "x", "1"]) if r.random() < 0.5 else "")
        if len(noise) <= 12 and (noise + w).find(w) == len(noise):
            return w, noise


def escaped_text(r, written, text):
    """A quoted text's escapes (language.md): \\r 13, \\n 10, \\\\ one backslash, each one character,
    put between the letters of `written` (whose characters are `text`). Returns both, extended."""
    for _ in range(r.randint(1, 2)):
        at = r.randint(0, len(text))
        e, c = r.choice([("\\r", "\r"), ("\\n", "\n"), ("\\\\", "\\")])
        # `written` and `text` differ only in the escapes, so the place is found again in `written`.
        w_at = len(written) - len(text[at:].replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n"))
        written, text = written[:w_at] + e + written[w_at:], text[:at] + c + text[at:]
    return written, text


def val_text(s, base):
    """VAL: characters before the first digit are passed over, a `-` among them makes the number
    negative; reading stops at the first character after it that is no digit."""
    digits = {"DEC": "0123456789", "HEX": "0123456789ABCDEF", "BIN": "01"}[base]
    radix = {"DEC": 10, "HEX": 16, "BIN": 2}[base]
    i, neg = 0, False
    while i < len(s) and s[i] not in digits:
        neg = neg or s[i] == "-"
        i += 1
    v = 0
    while i < len(s) and s[i] in digits:
        v = v * radix + digits.index(s[i])
        i += 1
    return -v if neg else v


def strcmp(a, b, quoted):
    """STRCMP: 0 when equal; two string variables give the difference of the first characters
    that differ (the closing zero counts), quoted text 1."""
    if a == b:
        return 0
    if quoted:
        return 1
    for x, y in zip(a + "\0", b + "\0"):
        if x != y:
            return ord(x) - ord(y)
    return 0


def signed_in(v, width):
    v &= MASK[width]
    return v - (1 << (8 * width)) if v >> (8 * width - 1) else v


def isqrt(v):
    r = 0
    while (r + 1) * (r + 1) <= v:
        r += 1
    return r


def rev_bits(v, n):
    out = 0
    for i in range(n):
        if v >> i & 1:
            out |= 1 << (n - 1 - i)
    return out


def digit_of(v, n):
    return (abs(v) // 10 ** n) % 10 if n < 12 else 0


# ---------------------------------------------------------------- devices, coverage of the guide's words

CYCLES = 40000000
DECLARES = ["HSERIAL_SPBRG 415", "HSERIAL_TXSTA 32", "RSIN_PIN PORTC.0", "RSIN_TIMEOUT 50",
            "RSOUT_PIN PORTC.1", "BUTTON_DELAY 1", "SDA_PIN PORTB.6", "SCL_PIN PORTB.7"]
# gpsim's usart module U1 on the hardware port (RC6 sends, RC7 receives; its console is the text
# HRSOUT sent), U2 sending on RC0 (RSIN, SERIN, PULSIN, COUNTER), RC3 held high for BUTTON by
# the I2C bus's pull-up (RC5 rests low: the receivers' section below drives it). gpsim 0.31 stalls
# its transmitter with BRG16 and BRGH both set, hence the
# divide-by-16 registers in DECLARES.
GPSIM_SETUP = ["frequency 64000000", "module library libgpsim_modules",
               "module load usart U1", "U1.rxbaud = 9600", "U1.txbaud = 9600",
               "node ntx", "attach ntx portc6 U1.RXPIN", "node nrx", "attach nrx portc7 U1.TXPIN",
               "U1.console = true",
               "module load usart U2", "U2.rxbaud = 9600", "U2.txbaud = 9600",
               "node nr2", "attach nr2 portc0 U2.TXPIN"]     # RC3: the MSSP bus's SCL pull-up (BUS_SETUP)

# The statement kind that can give each word (draw_word tries it until the word is there).
WORD_KINDS = {}
for _kind, _words in {
        "fn": "ABS MAX MIN DIG REV NCD DCD ISQR LEN VAL STRCMP SIZEOF VARPTR INKEY",
        "bitword": "LOADBIT ROL ROR SWAP SET CLEAR",
        "table": "LREAD LREAD8 LREAD16 LREAD32 CREAD",
        "eeprom": "EREAD EWRITE",
        "strarr": "STR STRN",
        "case": "TOUPPER TOLOWER",
        "div32": "DIV32",
        "pins": "HIGH LOW TOGGLE INPUT OUTPUT",
        "delay": "DELAYMS PAUSE DELAYUS PAUSEUS DELAYCS PULSOUT SERVO PWM SOUND SOUND2 FREQOUT DTMFOUT HPWM",
        "send": "HRSOUT HSEROUT RSOUT DEBUG SEROUT SEROUT2 REP",
        "jump": "BRANCH BRANCHL ON GOTO CALL",
        "macro": "MACRO ENDM LOCAL",
        "bankparams": "SET_BANK RESET_BANK MACRO_PARAMS EXITM",
        "bitmoves": "BYTE_BIT WORD_BIT DWORD_BIT WREG_BIT BIT_WREG",
        "break": "BREAK SBREAK",
        "serial": "HSERIN HRSIN RSIN DEBUGIN SERIN SERIN2 COUNTER COUNT PULSIN BUTTON WAIT",
        "ir": "IRIN RC5IN SONYIN KEYBOARD_IN MOUSE_IN",
        "onewire": "OREAD OWRITE OWIN OWOUT", "shift": "SHIN SHIFTIN SHOUT SHIFTOUT", "adin": "ADIN ADCIN",
        "sleep": "SLEEP NAP SNOOZE", "rcin": "RCIN RCTIME",
        "select": "SELECT CASE TCASE ENDSELECT",
        "elseif": "ELSEIF",
        "ifblock": "ENDIF",
        "for": "FOR NEXT STEP",
        "while": "WHILE WEND REPEAT UNTIL",
        "simple": "INC DEC INCREMENT DECREMENT SETBIT CLEARBIT GETBIT LOOKUP LOOKUPL LOOKDOWN LOOKDOWNL LET",
        "push": "PUSH POP",
        "gosub": "GOSUB RETURN",
        "ifline": "IF THEN ELSE",
        "bitvar": "BIT",
        "fixed": "INTTOFIX8_8 FLOATTOFIX8_8 FIX8_8TOINT FIX8_8TOFLOAT FIX8_8MUL FIX8_8DIV",
        "floatfn": "SIN COS TAN ASIN ACOS ATAN LOG LOG10 EXP SQR POW",
        "random": "RANDOM SEED",
        "typed": "NUM_BYTE NUM_WORD NUM_DWORD NUM_FLOAT NUM_BIT NUM_WREG BYTE_BYTE BYTE_WORD BYTE_DWORD "
                 "BYTE_FLOAT BYTE_WREG WORD_BYTE WORD_WORD WORD_DWORD WORD_FLOAT WORD_WREG DWORD_BYTE "
                 "DWORD_WORD DWORD_DWORD DWORD_WREG FLOAT_BYTE FLOAT_WORD FLOAT_DWORD FLOAT_WREG BIT_BIT "
                 "BIT_BYTE BIT_WORD BIT_DWORD BIT_FLOAT WREG_BYTE WREG_WORD WREG_DWORD WREG_FLOAT RETURN_BYTE "
                 "FLOAT_FLOAT",
        "string": "LEFT$ MID$ RIGHT$ STR$",
        "bus": "BSTART BSTOP BUSACK BUSNACK BUSIN BUSOUT HBSTART HBSTOP HBRESTART HBUSACK HBUSNACK HBUSIN HBUSOUT "
               "I2CIN I2COUT I2CWRITE XIN ALL_DIGITAL",
        "interrupt": "ON_INTERRUPT ON_HARDWARE_INTERRUPT ON_HARD_INTERRUPT ON_LOW_INTERRUPT ON_SOFTWARE_INTERRUPT "
                     "ON_SOFT_INTERRUPT HIGH_INT_SUB_START HIGH_INT_SUB_END INT_SUB_START INT_SUB_END "
                     "LOW_INT_SUB_START LOW_INT_SUB_END CONTEXT DISABLE ENABLE RESUME"}.items():
    for _w in _words.split():
        WORD_KINDS[_w] = _kind

# Words of the index that no program draws, and why. Settings (DECLARE keys) are left out as such
# unless a program declares them.
_LEFT_OUT = {
    "the guide gives ISIN 64 alone, not the other angles' values": "ISIN ICOS",
    "fixed point the compiler refuses (the guide says so: 16.8 is not built, 8.8 adds and compares "
        "with the ordinary operators)": "FIX16_8ADD FIX16_8DIV FIX16_8GREATER FIX16_8GREATEREQUAL FIX16_8LESS "
        "FIX16_8LESSEQUAL FIX16_8MUL FIX16_8SUB FIX16_8TOFLOAT FIX16_8TOINT FLOATTOFIX16_8 INTTOFIX16_8 FIX8_8ADD "
        "FIX8_8SUB FIX8_8GREATER FIX8_8GREATEREQUAL FIX8_8LESS FIX8_8LESSEQUAL",
    "a FLOAT into a bit: the guide does not say how the fraction goes before the lowest bit is taken (0.5 "
        "gives 1)": "FLOAT_BIT",
    "a DWORD beyond 24 bits loses low bits in a FLOAT, a rounding the guide does not state": "DWORD_FLOAT",
    "loads a pointer register or a register the compiler's own code holds": "NUM_FSR NUM_FSR0 NUM_FSR1 "
        "NUM_FSR2 NUM_SFR",
    "a code address, which the guide does not give": "LABEL_WORD",
    "the guide does not say how the higher bytes come back (the compiler's work registers)": "RETURN_BIT "
        "RETURN_DWORD RETURN_FLOAT RETURN_WORD RETURN_WREG",
    "inline assembler: its effect is the assembler's, outside the guide's BASIC model": "ASM ASM- ENDASM S_ASM",
    "drawn by random_displays.py (a program with a display set-up of its own)": "BOX CIRCLE CLS CURSOR LCDOUT "
        "PRINT PLOT UNPLOT PIXEL LINE LINETO LCDREAD LCDWRITE TOSHIBA_COMMAND TOSHIBA_UDG",
    "gpsim's 24C02 model does not take the software master's repeated start (a read after BRESTART gives "
        "255, BUSIN with an address 8; the MSSP's HBRESTART works): reads set the address with a write, a "
        "stop and a start": "BRESTART",
    "needs a compact-flash card, which gpsim has no model of; a stand-in drawn as stimuli would take a "
        "whole 8-bit data port, address lines and four control lines (more pins than the generator has "
        "free: PORTB and PORTC are the other statements'), and drive onto the data port, at each OE "
        "strobe, the byte CF_WRITE put at that place of the sector":
        "CF_INIT CF_READ CF_SECTOR CF_WRITE",
    "XOUT's frame reaches only the pin log: every code gives the same number of bursts (each bit is a burst "
        "and its complement none), and the times between them are the routine's own burst width and latency, "
        "which the guide does not give; gpsim has no X-10 receiver to read them back": "XOUT",
    "gpsim does not carry out writes to code memory (the guide says so): a CDATA table of 9s at $4000 still "
        "reads 9 after a 32-byte CWRITE there, and CERASE makes gpsim 0.31 crash (\"free(): invalid pointer\", "
        "its RAM dump cut short)": "CERASE CWRITE",
    "refused by the compiler (the guide says so)": "CHR$ HRSIN2 HRSOUT2 HSERIN2 HSEROUT2 SET_OSCCAL I2READ WRITE",
    "the guide gives no time for one count of POT (RCIN and RCTIME are drawn, counts of 10 cycles)": "POT",
    "a preprocessor directive, worked out before compiling": "$DATE $DEFEVAL $DEFINE $ELIF $ELSE $ELSEIF $ENDIF "
        "$ERROR $EVAL $EXEC $FILE $IF $IFDEF $IFEQ $IFNDEF $IFNEQ $INCLUDE $LINE $MODE $UNDEF $WARNING",
    "an assembler directive, worked out while assembling (the lines it keeps or repeats are drawn as "
        "plain statements; its own forms run in asm_while_basic_line.bas and the guide's example)": "#IF "
        "#IFDEF #IFNDEF #ELSE #ENDIF #WHILE #ENDW",
    "a compile-time directive with no run-time value": "DEFINE INCLUDE CONFIG CONFIG1 CONFIG2 CONFIG_START "
        "CONFIG_END DEVICE EVICE ORG REMARKS OFF SET_DEFAULTS ACCESS_UPPER_64K",
}
LEFT_OUT = {w: reason for reason, ws in _LEFT_OUT.items() for w in ws.split()}
WORD_INDEX = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "guide", "word-index.md")


def index_words(path=WORD_INDEX):
    """The guide's word index: [(word, is_setting)] in its order."""
    out = []
    with open(path) as f:
        for line in f:
            m = re.match(r"- \[`([^`]+)`\]\([^)]*\)(.*)$", line.strip())
            if m:
                out.append((m.group(1), m.group(2).strip() == "(setting)"))
    return out


def words_of(lines):
    """The words of program lines, comments and quoted text left out (`#LOCAL` is LOCAL)."""
    out = set()
    for line in lines:
        line = re.sub(r'"[^"]*"', " ", line)
        if line.lstrip().startswith("'"):
            continue
        line = line.split("'")[0]
        for w in re.findall(r"[#$]?[A-Za-z_][A-Za-z0-9_]*\$?", line):
            out.add(w.lstrip("#").upper())
    return out


def handler_forms(text):
    """The interrupt forms a program holds (its handler's form and what the handler's code
    reaches), from the comments the generator writes beside them."""
    out = []
    for l in text.splitlines():
        l = l.strip()
        if l.startswith("' handler form: "):
            out.append("handler " + l[16:])
        elif l.startswith("' handler reaches: "):
            out.append("reach " + l[19:])
        elif l.startswith("' main program under the handler: "):
            out.append("main " + l[34:])
        elif l.startswith("' macro form: "):
            out.append("macro " + l[14:])
        elif l.startswith("' macro used: "):
            out.append("macro used " + l[14:])
    return out


def handler_runs(text):
    """The polled handler's runs the model counts for the program (0 without one)."""
    for l in text.splitlines():
        if l.startswith("' handler runs: "):
            return int(l[16:])
    return 0


def handler_forms_table(counts):
    """Prints the interrupt forms drawn, with the programs that held each."""
    forms = sorted((k, v) for k, v in counts.items() if k.startswith(("handler ", "reach ", "main ", "macro ")))
    print("interrupt forms drawn (form, programs that held it): " +
          (", ".join("%s %d" % kv for kv in forms) if forms else "none"))


def coverage_table(counts):
    """Prints the index's words drawn (with the programs that held each) and those left out with
    the reason; returns the runnable words no program drew."""
    drawn, left, missing = [], [], []
    for word, setting in index_words():
        n = counts.get(word, 0)
        if n:
            drawn.append("%s %d" % (word, n))
        elif word in LEFT_OUT:
            left.append((word, LEFT_OUT[word]))
        elif setting:
            left.append((word, "a setting (a DECLARE key), not a statement"))
        else:
            missing.append(word)
    print("coverage of the guide's word index (docs/guide/word-index.md): %d words drawn, %d left out, %d "
          "runnable words not drawn" % (len(drawn), len(left), len(missing)))
    print("drawn (word, programs that held it): " + ", ".join(drawn))
    by_reason = {}
    for word, reason in left:
        by_reason.setdefault(reason, []).append(word)
    for reason, ws in by_reason.items():
        print("left out, %s: %s" % (reason, " ".join(ws)))
    if missing:
        print("NOT DRAWN (runnable words of the index that no program held): " + " ".join(missing))
    return missing


def forms_of(text):
    """The forms beside the index's words that the coverage table counts: a STR$ item of EREAD or
    CREAD as the program's first STR$ (nothing before it set where the digits go), a CREAD beyond
    $FFFF right before a string with quoted text (TBLPTRU left at $20 or $30 under the text's
    read), a value macro that selects RETURN_VAR's bank, OWRITE of a STRING (the string's loop
    reads through FSR0, which the bit routine moves)."""
    found = set()
    codes = [re.sub(r'"[^"]*"', '""', line).split("'")[0] for line in text.splitlines()]
    strings = set(re.findall(r"^DIM (\w+) AS STRING", text, re.M))
    for code in codes:
        m = re.search(r"STR\$\(\w+ (EREAD|CREAD)\b|STR\$\(", code)
        if m:
            if m.group(1):
                found.add("a STR$ item of EREAD or CREAD as the program's first STR$")
            break
    if re.search(r'"[^"\n]*\\\\[^"\n]*"', text):
        found.add("a quoted text with a backslash (escaped or alone)")
    for n, code in enumerate(codes):
        if re.search(r"= CREAD (\$[23][0-9A-F]{5}|[23]\d{6})\s*$", code) and n + 1 < len(codes) and \
                '""' in codes[n + 1]:
            found.add("CREAD beyond $FFFF before a quoted text")
        if "SET_BANK RETURN_VAR" in code:
            found.add("a value macro with SET_BANK RETURN_VAR")
        if re.match(r"\s*DECLARE \w+_PIN (LAT|TRIS)[A-C]\.\d", code):
            found.add("a setting's pin named by its latch or direction register")
        if re.search(r"\b[A-Za-z]\w*[0-9]H{1,3}\b", code):
            found.add("a byte name (XH, XHH, XHHH) of a WORD or DWORD")
        m = re.search(r"(?:^|[:\s])(\w+) = (\w+)(H{1,3}|\.\d+)\s*$", code)
        if m and m.group(1) == m.group(2):
            found.add("a variable given one of its own parts (X = XH, X = X.n)")
        if re.match(r"\s*RETURN [-~(]", code):
            found.add("RETURN of a value in brackets or with a sign")
        if re.search(r"FIX8_8\w*\((-?128(\.0)?|-?127\.99\d*|127(\.0)?|-127(\.0)?)\)|FIX8_8\w*\(\w+, -?12[78]", code):
            found.add("an 8.8 constant at an end of the range")
        m = re.match(r"\s*(OWRITE|OWOUT) .*\[(\w+)\]", code)
        if m and m.group(2) in strings:
            found.add("OWRITE of a STRING")
    return found | top_ram_and_float_forms(text)


def top_ram_and_float_forms(text):
    """The top of RAM's forms (a RESERVE_RAM block, variables placed AT right under the areas, the
    probe by the area it reaches into) and a handler's FLOAT stored into an integer."""
    found = set()
    if re.search(r"^DECLARE RESERVE_RAM = ", text, re.M):
        found.add("a RESERVE_RAM block under the STACK")
    if re.search(r"^DIM TP[BWD] AS \w+ AT ", text, re.M):
        found.add("AT variables right under the areas at the top of RAM")
    m = re.search(r"^' TOP-RAM-PROBE .* reaches into the (STACK|RESERVE_RAM|\()", text, re.M)
    if m:
        found.add("a DIM AT inside %s refused at its line" % {"STACK": "the STACK", "RESERVE_RAM": "a RESERVE_RAM block",
                                                               "(": "a handler's context"}[m.group(1)])
    if re.search(r"^\s*I[HL]F0 = -?\d+\.\d+ : I[HL]\w+ = I[HL]F0\s*$", text, re.M):
        found.add("a handler's FLOAT into an integer")
    # pins named by their direction register, STR of 255 and 256 bytes, SEROUT with a flow pin
    if re.search(r"^\s*(HIGH|LOW|TOGGLE|INPUT|OUTPUT)\b.*\bTRISA\.\d", text, re.M):
        found.add("a pin statement's pin named by its direction register")
    if re.search(r"^\s*(PULSOUT|SERVO|PWM|SOUND|FREQOUT|DTMFOUT)\b.*\bTRISC\.[12]", text, re.M):
        found.add("a pulse statement's pin named by its direction register")
    m = re.search(r"^DIM SL\[(\d+)\] AS BYTE", text, re.M)
    if m and re.search(r"\bSTR SL\b", text):
        found.add("STR of a %s-byte array" % m.group(1))
    if re.search(r"^\s*SEROUT2? PORTC\.1\\PORTC\.5, ", text, re.M):
        found.add("SEROUT with a flow pin and a time-out")
    # SEROUT's text items from code memory: CSTR and the table's label alone (the subroutines
    # stand after the main program, from the first SUBn label on)
    first_sub = re.search(r"^P?SUB\d+:", text, re.M)
    for m in re.finditer(r"^\s*SEROUT2? .*\[(.*)\]\s*$", text, re.M):
        kinds = [k for k, pattern in (("CSTR", r"\bCSTR TBC\b"), ("label", r"(^|,)\s*TBC\s*(,|$)"))
                 if re.search(pattern, m.group(1))]
        for k in kinds:
            found.add("a SEROUT's %s item" % k)
        if kinds and first_sub and m.start() > first_sub.start():
            found.add("a SEROUT's CSTR or label item in a subroutine")
    return found


def forms_table(forms):
    print("forms drawn (programs that held each): " +
          (", ".join("%s %d" % (f, n) for f, n in sorted(forms.items())) or "none"))


def runnable_words():
    return [w for w, setting in index_words() if not setting and w not in LEFT_OUT]


# ---------------------------------------------------------------- the generator

class Generator:
    def __init__(self, rng, wreg=True, avoid=()):
        self.r = rng
        self.pin_rng = None     # names the settings' pins by their latch or direction register too
        self.wreg_forms = wreg
        self.avoid = set(avoid)
        self.vars = []
        self.subs = []
        self.labels = 0
        self.macros, self.macro_uses = [], {}
        self.sends = False
        self.layout()
        r = rng
        self.edata = [r.randint(0, 255) for _ in range(EEPROM_BYTES)]
        self.cdata = [r.randint(0, 255) for _ in range(24)]
        # LDATA items with their sizes in front, stored low byte first
        self.ldata_items, self.ldata = [], []
        while len(self.ldata) < 24:
            k = r.choice(["BYTE", "WORD", "DWORD", "TEXT"])
            if k == "TEXT":
                q = "".join(r.choice(LETTERS) for _ in range(r.randint(1, 3)))
                self.ldata_items.append(('"%s"' % q, None))
                self.ldata += [ord(c) for c in q]
                continue
            w = WIDTH[k]
            v = r.randint(0, MASK[w])
            self.ldata_items.append(("%s %d" % (k, v) if k != "BYTE" else str(v), None))
            self.ldata += [(v >> (8 * i)) & 0xFF for i in range(w)]

    # -- declarations: plain variables, arrays, strings, and a few placed across bank boundaries;
    # a guard BYTE or WORD right before and after every array and string
    def guard(self):
        self.nguards = getattr(self, "nguards", 0) + 1
        return Var("G%d" % self.nguards, self.r.choice(["BYTE", "WORD"]))

    def layout(self):
        r = self.r
        self.guard_vars = []

        def add(v):
            if v.count or v.kind == "STRING":
                g = self.guard()
                self.vars.append(g)
                self.guard_vars.append(g)
                self.vars.append(v)
                g = self.guard()
                self.vars.append(g)
                self.guard_vars.append(g)
            else:
                self.vars.append(v)
        for n in range(6):
            add(Var("B%d" % n, "BYTE"))
        for n in range(4):
            add(Var("W%d" % n, "WORD"))
        for n in range(3):
            add(Var("D%d" % n, "DWORD"))
        for n in range(2):
            add(Var("F%d" % n, "FLOAT"))
        self.index_vars = [Var("IX%d" % n, "BYTE") for n in range(2)]
        self.counters = [Var("LC%d" % n, "BYTE") for n in range(2)] + [Var("LW0", "WORD")]
        # FE: a FOR's end read before every pass; FS: a STEP variable; MS: a MID$ start (1 to 4)
        self.for_end, self.for_step, self.mid_start = Var("FE", "BYTE"), Var("FS", "BYTE"), Var("MS", "BYTE")
        for v in self.index_vars + self.counters + [self.for_end, self.for_step, self.mid_start]:
            add(v)
        add(Var("AB", "BYTE", count=r.randint(40, 64)))
        add(Var("AW", "WORD", count=r.randint(24, 40)))
        add(Var("AC", "BYTE", count=r.randint(40, 64)))
        add(Var("S0", "STRING", size=12))
        add(Var("S1", "STRING", size=8))
        add(Var("VS", "STRING", size=10))      # numbers in text for VAL
        # a filler array, then variables that lie in a bank of their own
        add(Var("AF", "BYTE", count=r.randint(100, 200)))
        self.bit_var = Var("TB", "BIT")
        add(self.bit_var)
        # 8.8 fixed point: three WORDs and a FLOAT of their own (the model's other FLOATs stay
        # whole numbers)
        self.fix_vars = [Var("FXA", "WORD"), Var("FXB", "WORD"), Var("FXC", "WORD"), Var("FXF", "FLOAT"),
                         Var("FR", "FLOAT"), Var("RW1", "WORD"), Var("RW2", "WORD"), Var("RQ", "BYTE")]
        for v in self.fix_vars:
            add(v)
        self.banked = [Var("BK0", "BYTE"), Var("BK1", "BYTE"), Var("BKW", "WORD"), Var("BKD", "DWORD")]
        for v in self.banked:
            add(v)
        # placed with AT, each across a bank boundary, arrays and strings between guards
        placed = [Var("PLW", "WORD"), Var("PLD", "DWORD"), Var("PLB", "BYTE"),
                  Var("PAB", "BYTE", count=r.randint(7, 10)), Var("PAW", "WORD", count=r.randint(7, 9)),
                  Var("PLS", "STRING", size=r.randint(5, 9)), Var("PLF", "FLOAT")]
        r.shuffle(placed)
        boundaries = [0x100, 0x200, 0x300, 0x400, 0x500]
        if "at100" in self.avoid:
            boundaries = boundaries[1:]
        groups = [[] for _ in boundaries]
        for n, v in enumerate(placed):
            groups[n % len(boundaries)].append(v)
        self.placed = []
        for b, group in zip(boundaries, groups):
            first = group[0].bytes()
            addr = b - r.randint(1, max(1, first - 1)) if first > 1 else b - 1
            for n, v in enumerate(group):
                guarded = v.count or v.kind == "STRING"
                if guarded:
                    g = self.guard()
                    if n > 0:
                        addr += WIDTH[g.kind]
                    g.at = addr - WIDTH[g.kind]
                    self.placed.append(g)
                    self.guard_vars.append(g)
                v.at = addr
                addr += v.bytes()
                self.placed.append(v)
                if guarded:
                    g = self.guard()
                    g.at = addr
                    addr += WIDTH[g.kind]
                    self.placed.append(g)
                    self.guard_vars.append(g)
                addr += r.randint(0, 2)
        self.vars += self.placed
        # one variable declared the older way (`name VAR type`)
        self.var_declared = r.choice([v for v in self.vars if v.kind in ("BYTE", "WORD") and not v.count
                                      and v.at is None])
        self.by_kind = {}
        guards = set(id(v) for v in self.guard_vars)
        for v in self.vars:
            if id(v) in guards:
                continue
            key = ("ARRAY_" + v.kind) if v.count else v.kind
            self.by_kind.setdefault(key, []).append(v)
        # targets an ordinary statement may write: never the index variables, loop counters, guards
        reserved = set(id(v) for v in self.index_vars + self.counters + self.guard_vars + self.fix_vars +
                       [self.for_end, self.for_step, self.mid_start])
        self.reserved = reserved
        for k in ("BYTE", "WORD"):
            self.by_kind[k] = [v for v in self.by_kind[k] if id(v) not in reserved]
        self.int_scalars = [v for v in self.vars if v.kind in WIDTH and not v.count and id(v) not in reserved]
        self.arrays = [v for v in self.vars if v.count]
        self.strings = [v for v in self.vars if v.kind == "STRING"]
        self.floats = [v for v in self.vars if v.kind == "FLOAT" and id(v) not in reserved]
        self.banked_scalars = self.banked + [v for v in self.placed if v.kind in WIDTH and not v.count
                                             and id(v) not in guards]
        # SYMBOL names for two variables, used in their place now and then
        self.symbols = {}
        for n, v in enumerate(r.sample([v for v in self.int_scalars if v.kind != "DWORD"], 2)):
            self.symbols["SY%d" % n] = v

    def guards(self, st):
        """Every variable and element starts from a value of its own."""
        r, out = self.r, []
        for v in self.vars:
            if v.kind == "BIT":
                g = r.randint(0, 1)
                st.vals[v.name] = g
                out.append("%s = %d" % (v.name, g))
            elif v.kind == "STRING":
                g = "g" + "".join(r.choice(LETTERS) for _ in range(r.randint(1, min(4, v.size - 1))))
                st.vals[v.name] = g
                out.append('%s = "%s"' % (v.name, g))
            elif v.kind == "FLOAT":
                g = float(r.randint(1, 999))
                st.vals[v.name] = g
                out.append("%s = %d" % (v.name, int(g)))
            elif v.count:
                st.vals[v.name] = []
                for i in range(v.count):
                    g = r.randint(1, MASK[WIDTH[v.kind]])
                    st.vals[v.name].append(g)
                    out.append("%s[%d] = %d" % (v.name, i, g))
            elif v in self.index_vars or v is self.for_end:
                g = r.randrange(INDEX_LIMIT)
                st.vals[v.name] = g
                out.append("%s = %d" % (v.name, g))
            elif v is self.for_step or v is self.mid_start:
                g = r.randint(1, 2 if v is self.for_step else 4)
                st.vals[v.name] = g
                out.append("%s = %d" % (v.name, g))
            else:
                g = r.randint(1, min(MASK[WIDTH[v.kind]], 0x7FFFFFFF))
                st.vals[v.name] = g
                out.append("%s = %d" % (v.name, g))
        return out

    # -- operands
    def index(self, ctx, var=None):
        """A constant, an index variable or a counter of an enclosing loop, always inside."""
        r = self.r
        limit = var.count if var else INDEX_LIMIT
        choices = ["const", "ix"]
        if ctx["counters"]:
            choices.append("counter")
        if ctx.get("wreg") is not None and ctx["wreg"] < limit:
            choices.append("wreg")
        kind = "const" if ctx.get("const_index") else r.choice(choices)
        if kind == "const":
            return Const(r.randrange(limit))
        if kind == "ix":
            return Scalar(r.choice(self.index_vars))
        if kind == "wreg":
            return Wreg()
        return Scalar(r.choice(ctx["counters"]))

    def elem(self, ctx, kinds=("BYTE", "WORD")):
        arrays = [a for a in self.arrays if a.kind in kinds]
        a = self.r.choice(arrays)
        return Elem(a, self.index(ctx, a))

    def operand(self, ctx, allow_dword=True, small=False):
        r = self.r
        kinds = ["byte", "word", "elem", "elem", "const", "ix", "banked", "symbol"]
        if allow_dword:
            kinds.append("dword")
        if ctx.get("wreg") is not None:
            kinds += ["wreg", "wreg"]
        if ctx["counters"]:
            kinds.append("counter")
        if self.byte_name_pool(allow_dword):
            kinds.append("bytename")
        k = r.choice(kinds)
        if k == "bytename":
            return self.byte_name(allow_dword)
        if k == "byte":
            return Scalar(r.choice(self.by_kind["BYTE"]))
        if k == "word":
            return Scalar(r.choice(self.by_kind["WORD"]))
        if k == "dword":
            return Scalar(r.choice(self.by_kind["DWORD"]))
        if k == "elem":
            return self.elem(ctx)
        if k == "ix":
            return Scalar(r.choice(self.index_vars))
        if k == "banked":
            v = r.choice([v for v in self.banked_scalars if allow_dword or v.kind != "DWORD"])
            return Scalar(v)
        if k == "symbol":
            name = r.choice(sorted(self.symbols))
            return Alias(self.symbols[name], name)
        if k == "wreg":
            return Wreg()
        if k == "counter":
            return Scalar(r.choice(ctx["counters"]))
        return Const(r.choice([r.randint(0, 9), r.randint(0, 255), r.randint(0, 65535)]) if not small
                     else r.randint(0, 255))

    def expr(self, ctx, dword_ok=True, max_operands=3, variable=False):
        while True:
            e = self.draw_expr(ctx, dword_ok, max_operands)
            if valid_expr(e) and (not variable or any(not isinstance(o, Const) for o in e.operands)):
                return e

    def draw_expr(self, ctx, dword_ok, max_operands):
        r = self.r
        n = r.choice([1, 1, 2, 2, 3][:max(1, min(5, max_operands + 2))])
        n = min(n, max_operands)
        operands = [self.operand(ctx, allow_dword=dword_ok)]
        ops = []
        for _ in range(n - 1):
            op = r.choice(["+", "-", "*", "&", "|", "^", "+", "-", "/", "//"])
            if op in ("/", "//"):
                # a division only of a single operand, by a constant that is not 0
                if ops and ops[-1] in Expr.MUL:
                    op = "+"
                else:
                    ops.append(op)
                    operands.append(Const(r.randint(1, 300)))
                    continue
            ops.append(op)
            o = self.operand(ctx, allow_dword=dword_ok)
            if "pow2" in self.avoid and isinstance(o, Const) and o.v > 1 and o.v & (o.v - 1) == 0:
                o = Const(o.v + 1)
            operands.append(o)
        if dword_ok and any(o.is_dword() for o in operands) and r.random() < 0.3:
            # a constant beyond a WORD, or one with a sign, in a 32-bit expression
            ops.append(r.choice(["+", "-"]))
            operands.append(Const(r.choice([70000, -300, -5, 123456, 65536])))
            if len(operands) > 3:
                operands.pop(-2)
                ops.pop(-2)
        return Expr(operands, ops)

    def own_part_assign(self):
        """A variable given one of its own parts: a byte name (D = DHH) or a bit (B = B.3); the
        part is read before the variable is written."""
        r = self.r
        v = r.choice(self.int_scalars)
        if v.kind in ("WORD", "DWORD") and r.random() < 0.6:
            part = ByteName(v, r.randint(1, 1 if v.kind == "WORD" else 3))
        else:
            part = BitOf(v, r.randrange(8 * WIDTH[v.kind]))
        return Assign(Scalar(v), Expr([part], []))

    def byte_name_pool(self, allow_dword=True):
        return [v for v in self.by_kind.get("WORD", []) + (self.by_kind.get("DWORD", []) if allow_dword else [])
                if id(v) not in self.reserved]

    def byte_name(self, allow_dword=True):
        """XH of a WORD, or XH, XHH or XHHH of a DWORD."""
        v = self.r.choice(self.byte_name_pool(allow_dword))
        return ByteName(v, self.r.randint(1, 1 if v.kind == "WORD" else 3))

    def int_target(self, ctx):
        r = self.r
        if r.random() < 0.45:
            return self.elem(ctx)
        return Scalar(r.choice(self.int_scalars))

    def small_index_operand(self, ctx):
        """A byte-wide operand for LOOKUP's index, a bit number, a string count."""
        r = self.r
        k = r.choice(["byte", "elem", "ix", "counter" if ctx["counters"] else "byte"])
        if k == "byte":
            return Scalar(r.choice(self.by_kind["BYTE"]))
        if k == "elem":
            return self.elem(ctx, ("BYTE",))
        if k == "ix":
            return Scalar(r.choice(self.index_vars))
        return Scalar(r.choice(ctx["counters"]))

    # -- the guide's other words: functions, bit and variable statements, tables, EEPROM, pins,
    # jumps, macros, serial and pin input
    def int_target_kind(self, ctx, kinds):
        r = self.r
        if r.random() < 0.4:
            arrays = [a for a in self.arrays if a.kind in kinds]
            if arrays:
                a = r.choice(arrays)
                return Elem(a, self.index(ctx, a))
        return Scalar(r.choice([v for v in self.int_scalars if v.kind in kinds]))

    def banked_target(self, ctx, kinds=("BYTE",)):
        """A variable in a bank of its own or across a boundary, or an element of a placed array."""
        r = self.r
        if r.random() < 0.4:
            arrays = [a for a in self.arrays if a.at is not None and a.kind in kinds]
            if arrays:
                a = r.choice(arrays)
                return Elem(a, self.index(ctx, a))
        return Scalar(r.choice([v for v in self.banked_scalars if v.kind in kinds]))

    def value_operand(self, ctx, kinds=("BYTE", "WORD")):
        """A variable or an element of one of the kinds (a banked one now and then)."""
        r = self.r
        k = r.random()
        if k < 0.35:
            arrays = [a for a in self.arrays if a.kind in kinds]
            if arrays:
                a = r.choice(arrays)
                return Elem(a, self.index(ctx, a))
        if k < 0.5:
            pool = [v for v in self.banked_scalars if v.kind in kinds]
            if pool:
                return Scalar(r.choice(pool))
        return Scalar(r.choice([v for v in self.int_scalars if v.kind in kinds]))

    def fn_assign(self, ctx, which=None):
        """An integer function or operator of the guide into an integer target."""
        r = self.r
        which = which or r.choice(["ABS", "MAX", "MIN", "DIG", "DIGF", "REV", "NCD", "DCD", "ISQR", "LEN",
                                   "VAL", "STRCMP", "SIZEOF", "VARPTR", "INKEY"])
        t = self.int_target(ctx)
        tw = t.width()

        def assign(text, value):
            def eff(st, t=t, value=value):
                t.store(st, value(st))
            return Custom("%s = %s" % (t.text(), text), eff)
        if which == "ABS":
            v = self.value_operand(ctx, ("BYTE", "WORD", "DWORD"))
            form = r.choice(["ABS %s", "ABS(%s)", "ABS(%s) + %d"])
            k = r.randint(1, 9)
            bits = 32 if (v.width() == 4 or tw == 4) else 16
            if form.endswith("%d"):
                text = form % (v.text(), k)
                return assign(text, lambda st: (abs(signed_in(v.value(st), v.width())) + k) & ((1 << bits) - 1))
            return assign(form % v.text(), lambda st: abs(signed_in(v.value(st), v.width())))
        if which in ("MAX", "MIN"):
            ops = [self.value_operand(ctx)]
            words = []
            for _ in range(r.choice([1, 1, 2])):
                words.append(r.choice(["MAX", "MIN"]) if len(words) or which not in ("MAX", "MIN") else which)
                ops.append(self.value_operand(ctx) if r.random() < 0.6 else
                           Const(r.choice([r.randint(0, 255), r.randint(0, 65535), 70000])))
            if all(isinstance(o, Const) for o in ops):
                ops[0] = self.value_operand(ctx)
            text = ops[0].text() + "".join(" %s %s" % (w, o.text()) for w, o in zip(words, ops[1:]))

            def value(st, ops=ops, words=words):
                acc = ops[0].value(st)
                for w, o in zip(words, ops[1:]):
                    acc = max(acc, o.value(st)) if w == "MAX" else min(acc, o.value(st))
                return acc
            return assign(text, value)
        if which in ("DIG", "DIGF"):
            v = self.value_operand(ctx, ("BYTE", "WORD", "DWORD"))
            n = Const(r.randint(0, 9)) if r.random() < 0.6 else Scalar(r.choice(self.index_vars))
            text = ("%s DIG %s" % (v.text(), n.text())) if which == "DIG" else "DIG %s, %s" % (v.text(), n.text())
            return assign(text, lambda st: digit_of(v.value(st), n.value(st)))
        if which == "REV":
            v = self.value_operand(ctx)
            n = r.randint(1, 8 * v.width())
            return assign("%s REV %d" % (v.text(), n), lambda st: rev_bits(v.value(st), n))
        if which == "NCD":
            v = self.value_operand(ctx)
            return assign("NCD %s" % v.text(), lambda st: v.value(st).bit_length())
        if which == "DCD":
            n = Const(r.randint(0, 15)) if r.random() < 0.6 else Scalar(r.choice(self.index_vars))
            return assign("DCD %s" % n.text(), lambda st: 1 << n.value(st))
        if which == "ISQR":
            v = self.value_operand(ctx)
            return assign("ISQR %s" % v.text(), lambda st: isqrt(v.value(st)))
        if which == "LEN":
            sv = r.choice(self.strings)
            return assign("LEN(%s)" % sv.name, lambda st: len(st.vals[sv.name]))
        if which == "VAL":
            return self.val_assign(ctx, t)
        if which == "STRCMP":
            t = self.int_target_kind(ctx, ("BYTE",))
            a = r.choice(self.strings)
            if r.random() < 0.5:
                b = r.choice(self.strings)
                text, quoted, other = b.name, False, (lambda st: st.vals[b.name])
            else:
                q = "".join(r.choice(LETTERS) for _ in range(r.randint(0, 4)))
                text, quoted, other = '"%s"' % q, True, (lambda st: q)

            def eff(st):
                t.store(st, strcmp(st.vals[a.name], other(st), quoted))
            return Custom("%s = STRCMP(%s, %s)" % (t.text(), a.name, text), eff)
        if which == "SIZEOF":
            v = r.choice([v for v in self.vars if id(v) not in self.reserved and v.kind != "BIT"])
            size = v.size if v.kind == "STRING" else v.count if v.count else v.bytes()
            return assign("SIZEOF %s" % v.name, lambda st: size)
        if which == "VARPTR":
            v = r.choice([v for v in self.placed])
            return assign("VARPTR %s" % v.name, lambda st: v.at)
        return assign("INKEY", lambda st: 16)     # no key on PORTB's keypad

    def val_assign(self, ctx, t):
        """VAL of a string: of any string in DEC or BIN, or of a number in text set just before."""
        r = self.r
        if r.random() < 0.4:
            sv = r.choice(self.strings)
            base = r.choice(["DEC", "BIN"])
            return Custom("%s = VAL(%s, %s)" % (t.text(), sv.name, base),
                          lambda st: t.store(st, val_text(st.vals[sv.name], base)))
        base = r.choice(["DEC", "DEC", "HEX", "BIN"])
        digits = {"DEC": "0123456789", "HEX": "0123456789ABCDEF", "BIN": "01"}[base]
        before = "".join(r.choice("GKPQRSTxyz -$") for _ in range(r.randint(0, 3)))
        number = "".join(r.choice(digits) for _ in range(r.randint(1, 4 if base != "BIN" else 9)))
        after = "".join(r.choice("GKxyz-.") for _ in range(r.randint(0, 2)))
        text = (before + number + after)[:10]

        def eff(st):
            st.vals["VS"] = text
            t.store(st, val_text(text, base))
        return Custom('VS = "%s" : %s = VAL(VS, %s)' % (text, t.text(), base), eff)

    def bit_word(self, ctx, which=None):
        r = self.r
        which = which or r.choice(["LOADBIT", "ROL", "ROR", "SWAP", "SET", "CLEAR"])
        if which == "LOADBIT":
            t = Scalar(r.choice(self.int_scalars))
            n = Const(r.randrange(8 * t.width())) if r.random() < 0.5 else self.small_index_operand(ctx)
            v = r.choice([Const(r.randint(0, 3)), self.small_index_operand(ctx)])

            def eff(st):
                bit = n.value(st)
                if bit < 8 * t.width():
                    x = st.vals[t.var.name]
                    # a variable's low bit; a constant sets the bit when it is not 0
                    on = (v.value(st) != 0) if isinstance(v, Const) else (v.value(st) & 1)
                    x = (x | (1 << bit)) if on else (x & ~(1 << bit))
                    t.store(st, x)
            return Custom("LOADBIT %s, %s, %s" % (t.text(), n.text(), v.text()), eff)
        if which in ("ROL", "ROR"):
            t = Scalar(r.choice(self.int_scalars))
            carry = r.choice(["SET", "CLEAR", str(r.randint(0, 3)), "var"])
            cv = Scalar(r.choice(self.by_kind["BYTE"])) if carry == "var" else None
            ctext = cv.text() if cv else carry

            def eff(st):
                c = (cv.value(st) & 1) if cv else (1 if carry == "SET" else 0 if carry == "CLEAR" else int(carry != "0"))
                bits = 8 * t.width()
                x = st.vals[t.var.name]
                x = ((x << 1) | c) if which == "ROL" else ((x >> 1) | (c << (bits - 1)))
                t.store(st, x)
            return Custom("%s %s, %s" % (which, t.text(), ctext), eff)
        if which == "SWAP":
            if r.random() < 0.2:
                a, b = r.sample(self.floats, 2)
            else:
                a, b = r.sample(self.int_scalars, 2)

            def eff(st):
                x, y = st.vals[a.name], st.vals[b.name]
                if a.kind == "FLOAT":
                    st.vals[a.name], st.vals[b.name] = y, x
                else:
                    st.vals[a.name], st.vals[b.name] = y & MASK[WIDTH[a.kind]], x & MASK[WIDTH[b.kind]]
            return Custom("SWAP %s, %s" % (a.name, b.name), eff)
        # SET / CLEAR of a variable, an element, an array or a string
        k = r.random()
        if k < 0.3:
            v = r.choice([a for a in self.arrays])
            text = v.name

            def eff(st):
                st.vals[v.name] = [MASK[WIDTH[v.kind]] if which == "SET" else 0] * v.count
        elif k < 0.5:
            v = r.choice(self.strings)
            text = v.name

            def eff(st):
                st.vals[v.name] = " " * v.size if which == "SET" else ""
        elif k < 0.7:
            e = self.elem(ctx)
            text = e.text()

            def eff(st):
                e.store(st, MASK[e.width()] if which == "SET" else 0)
        else:
            t = Scalar(r.choice(self.int_scalars))
            text = t.text()

            def eff(st):
                # SET of a DWORD is 2147483647, its sign bit clear
                t.store(st, (0x7FFFFFFF if t.width() == 4 else MASK[t.width()]) if which == "SET" else 0)
        return Custom("%s %s" % (which, text), eff)

    def table_read(self, ctx, which=None):
        """LREAD8/16/32 label[index], LREAD and CREAD label + offset of the CDATA and LDATA tables."""
        r = self.r
        which = which or r.choice(["LREAD8", "LREAD16", "LREAD32", "LREAD", "CREAD"])
        t = self.int_target(ctx)
        table, data = r.choice([("TBC", self.cdata), ("TBL", self.ldata)])
        if which in ("LREAD8", "LREAD16", "LREAD32"):
            size = {"LREAD8": 1, "LREAD16": 2, "LREAD32": 4}[which]
            i = Const(r.randrange(len(data) // size)) if r.random() < 0.5 else Scalar(r.choice(self.index_vars))

            def eff(st):
                at = i.value(st) * size
                t.store(st, int.from_bytes(bytes(data[at:at + size]), "little"))
            return Custom("%s = %s %s[%s]" % (t.text(), which, table, i.text()), eff)
        k = r.randrange(len(data) - t.width() + 1)
        w = t.width()
        if which == "CREAD" and r.random() < 0.3 and "WREG" not in t.text():
            return self.cread_high(t, table, k, data)
        return Custom("%s = %s %s + %d" % (t.text(), which, table, k),
                      lambda st: t.store(st, int.from_bytes(bytes(data[k:k + w]), "little")))

    # the ID and configuration bytes (a DWORD address, the guide's CREAD entry): what they hold is
    # the chip's, not the guide's, so the target is read again from the table before it is checked
    CREAD_HIGH = [0x200000, 0x200003, 0x200007, 0x300001, 0x300005, 0x30000D, 0x3FFFFE]

    def cread_high(self, t, table, k, data):
        """CREAD of an address beyond $FFFF, then a string joined with a quoted text (read from
        code memory by its own table pointer, whose upper byte the CREAD left at $20 or $30), then
        the target read from the table: the text must be whole."""
        r = self.r
        w = t.width()
        hi = r.choice(self.CREAD_HIGH)
        target = r.choice(self.strings)
        text = "".join(r.choice(LETTERS) for _ in range(r.randint(1, min(3, target.size))))
        others = [v for v in self.strings if v is not target]
        items = ([StrVar(r.choice(others))] if others else []) + [Quoted(text)]
        if r.random() < 0.3:
            items.reverse()
        join = StrAssign(target, items)
        addr = ("$%X" % hi) if r.random() < 0.6 else str(hi)
        lines = ["%s = CREAD %s" % (t.text(), addr)] + \
            join.lines() + ["%s = CREAD %s + %d" % (t.text(), table, k)]

        def eff(st):
            join.run(st)
            t.store(st, int.from_bytes(bytes(data[k:k + w]), "little"))
        return Custom(lines, eff, one_line=False)

    def eeprom(self, ctx, which=None):
        r = self.r
        which = which or r.choice(["EREAD", "EWRITE"])
        if which == "EREAD":
            t = self.int_target(ctx)
            w = t.width()
            a = Const(r.randrange(EEPROM_BYTES - w + 1)) if r.random() < 0.6 else Scalar(r.choice(self.index_vars))

            def eff(st):
                at = a.value(st)
                t.store(st, sum(st.eeprom[at + i] << (8 * i) for i in range(w)))
            return Custom("%s = EREAD %s" % (t.text(), a.text()), eff)
        items = []
        total = 0
        for _ in range(r.randint(1, 3)):
            k = r.random()
            if k < 0.3:
                c = Const(r.choice([r.randint(0, 255), r.randint(256, 65535), 70000]))
                items.append((c, c.width()))
            elif k < 0.7:
                v = self.value_operand(ctx, ("BYTE", "WORD", "DWORD"))
                items.append((v, v.width()))
            else:
                v = self.elem(ctx)
                items.append((v, v.width()))
            total += items[-1][1]
        at = r.randrange(EEPROM_BYTES - total + 1)

        def eff(st):
            a = at
            for o, w in items:
                v = o.value(st)
                for i in range(w):
                    st.eeprom[a] = (v >> (8 * i)) & 0xFF
                    a += 1
        return Custom("EWRITE %d, [%s]" % (at, ", ".join(o.text() for o, _ in items)), eff)

    def str_array(self, ctx):
        """STR array = items; STRN string = STR array \\ n (printable bytes only, so the string reads
        as text)."""
        r = self.r
        a = r.choice([a for a in self.arrays if a.kind == "BYTE"])
        items, data = [], []
        printable_only = r.random() < 0.6
        for _ in range(r.randint(1, 3)):
            k = r.random()
            if k < 0.4:
                q = "".join(r.choice(LETTERS) for _ in range(r.randint(1, 3)))
                items.append(('"%s"' % q, [lambda st, c=c: ord(c) for c in q]))
            elif k < 0.7 or printable_only:
                c = r.randint(33, 126)
                items.append((str(c), [lambda st, c=c: c]))
            else:
                v = Scalar(r.choice(self.by_kind["BYTE"]))
                items.append((v.text(), [lambda st, v=v: v.value(st)]))
        fns = [f for _, fs in items for f in fs]
        text = "STR %s = %s" % (a.name, ", ".join(t for t, _ in items))
        if len(fns) > a.count:
            return self.simple(ctx)
        s = None
        if printable_only:
            s = r.choice(self.strings)
            n = r.randint(1, min(len(fns), s.size))
            text += " : STRN %s = STR %s \\ %d" % (s.name, a.name, n)

        def eff(st):
            for i, f in enumerate(fns):
                st.vals[a.name][i] = f(st) & 0xFF
            if s is not None:
                st.vals[s.name] = "".join(chr(b) for b in st.vals[a.name][:n])
        return Custom(text, eff)

    def case_conv(self, ctx):
        r = self.r
        t, src = r.choice(self.strings), r.choice(self.strings)
        fn = r.choice(["TOUPPER", "TOLOWER"])

        def eff(st):
            v = st.vals[src.name]
            st.vals[t.name] = (v.upper() if fn == "TOUPPER" else v.lower())[:t.size]
        return Custom("%s = %s(%s)" % (t.name, fn, src.name), eff)

    def div32(self, ctx):
        r = self.r
        x = Scalar(r.choice(self.by_kind["BYTE"]))
        y = Scalar(r.choice(self.by_kind["WORD"]))
        p, q = r.sample([v for v in self.int_scalars if v.kind == "WORD"], 2)
        k = r.randint(256, 1000)

        def eff(st):
            prod = x.value(st) * y.value(st)
            st.vals[p.name] = prod & 0xFFFF
            st.vals[q.name] = (prod // k) & 0xFFFF
        return Custom("%s = %s * %s : %s = DIV32 %d" % (p.name, x.text(), y.text(), q.name, k), eff,
                      one_line=False)

    def pins(self, ctx):
        """HIGH, LOW, TOGGLE, INPUT, OUTPUT on RA0-RA3: by port bit (PORTA.n or its latch LATA.n),
        pin number (8 is RA0) or a variable holding the number."""
        r = self.r
        # HIGH and LOW of a port bit write LATA; of a pin number, and TOGGLE, write PORTA. gpsim
        # keeps the two registers apart (the chip does not), and a write to one drives the pins
        # from its own old bits: a program writes one of them only (after the LOW PORTA.n of its
        # start).
        if self.port_writes:
            # no INPUT: TOGGLE inverts the level the pin reads, which an input's is not the latch's
            word = r.choice(["HIGH", "LOW", "TOGGLE", "TOGGLE", "OUTPUT"])
            n = r.randrange(4)
            form = "port" if word == "TOGGLE" and r.random() < 0.5 else "number"
        else:
            word = r.choice(["HIGH", "LOW", "INPUT", "OUTPUT"])
            n = r.randrange(4)
            form = "port" if word in ("HIGH", "LOW") else r.choice(["port", "number"])
            # A pin named by its latch is the same pin (devices.md); its writes go to LATA as a
            # port bit's do.
            if form == "port" and r.random() < 0.4:
                form = "latch"
        text = "%s %s" % (word, {"port": "PORTA.%d" % n, "latch": "LATA.%d" % n}.get(form, str(8 + n)))

        def eff(st):
            lat, tris = st.pins[n]
            if word in ("HIGH", "LOW", "TOGGLE"):
                tris = 0
                lat = 1 if word == "HIGH" else 0 if word == "LOW" else 1 - lat
            else:
                tris = 1 if word == "INPUT" else 0
            st.pins[n] = [lat, tris]
        return Custom(text, eff)

    def delay(self, ctx):
        """Statements that only take time or drive pins the model does not read: the delays,
        ALL_DIGITAL ON, PULSOUT and SERVO on RC1, PWM on RC2."""
        r = self.r
        word = r.choice(["DELAYMS", "PAUSE", "DELAYUS", "PAUSEUS", "DELAYCS", "PULSOUT", "SERVO", "PWM", "SOUND",
                         "SOUND2", "FREQOUT", "DTMFOUT", "HPWM"])
        if word == "SOUND":
            return Custom("SOUND PORTC.1, [%d, 1]" % r.randint(0, 127), lambda st: None)
        if word == "SOUND2":
            return Custom("SOUND2 PORTC.1, PORTC.2, [%d \\ %d \\ %d]" % (r.randint(200, 900), r.randint(200, 900),
                                                                        r.randint(1, 3)), lambda st: None)
        if word == "FREQOUT":
            return Custom("FREQOUT PORTC.1, %d, %d" % (r.randint(1, 3), r.randint(300, 2000)), lambda st: None)
        if word == "DTMFOUT":
            return Custom("DTMFOUT PORTC.1, 2, 1, [%d, %d]" % (r.randint(0, 15), r.randint(0, 15)), lambda st: None)
        if word == "HPWM":
            return Custom("HPWM %d, %d, %d" % (r.randint(1, 2), r.randint(0, 255), r.choice([5000, 10000, 40000])),
                          lambda st: None)
        if word == "PULSOUT":
            return Custom("PULSOUT PORTC.1, %d" % r.randint(1, 300), lambda st: None)
        if word == "SERVO":
            return Custom("SERVO PORTC.1, %d" % r.randint(1000, 2000), lambda st: None)
        if word == "PWM":
            return Custom("PWM PORTC.2, %d, %d" % (r.randint(0, 255), r.randint(1, 3)), lambda st: None)
        if word in ("DELAYMS", "PAUSE"):
            arg = r.choice(["1", Scalar(r.choice(self.index_vars)).text()])
        else:
            arg = str(r.randint(1, 300))
            if word != "DELAYCS" and r.random() < 0.5:     # DELAYCS takes a constant alone
                arg = Scalar(r.choice(self.by_kind["BYTE"])).text()
        return Custom("%s %s" % (word, arg), lambda st: None)

    def send(self, ctx):
        """HRSOUT/HSEROUT items (checked as the usart module's text), and RSOUT, DEBUG, SEROUT
        on RC4 (sent; nothing reads them)."""
        r = self.r
        items = []
        for _ in range(r.randint(1, 3)):
            k = r.random()
            if k < 0.3:
                q = "".join(r.choice(LETTERS) for _ in range(r.randint(1, 4)))
                written = q
                if r.random() < 0.3:
                    written, q = escaped_text(r, written, q)
                items.append(('"%s"' % written, lambda st, q=q: q))
            elif k < 0.6:
                v = self.value_operand(ctx)
                fmt = r.choice(["DEC", "HEX", "BIN", "DEC2", "HEX3", "IHEX"])
                items.append(("%s %s" % (fmt, v.text()),
                              lambda st, v=v, fmt=fmt: number_text(fmt, v.value(st), v.width() == 4)))
            elif k < 0.75:
                v = Scalar(r.choice(self.by_kind["DWORD"]))
                items.append(("SDEC %s" % v.text(), lambda st, v=v: number_text("SDEC", v.value(st))))
            elif k < 0.9:
                sv = r.choice(self.strings)
                items.append((sv.name, lambda st, sv=sv: st.vals[sv.name]))
            else:
                c = r.choice("*-+=#")
                n = r.choice([str(r.randint(0, 4)), Scalar(r.choice(self.index_vars)).text()])
                items.append(('REP "%s" \\ %s' % (c, n),
                              lambda st, c=c, n=n: c * (int(n) if n.isdigit() else st.vals[n])))
        word = r.choice(["HRSOUT", "HSEROUT", "HRSOUT", "RSOUT", "DEBUG", "SEROUT", "SEROUT2"])
        listed = ", ".join(t for t, _ in items)
        if word == "HRSOUT":
            text = "HRSOUT " + listed
        elif word == "HSEROUT":
            text = "HSEROUT [%s]" % listed
        elif word in ("RSOUT", "DEBUG"):
            text = "%s %s" % (word, listed)
        else:
            text = "%s PORTC.1, 84, [%s]" % (word, listed)
        self.sends = True

        def eff(st):
            if word in ("HRSOUT", "HSEROUT"):
                st.usart += "".join(f(st) for _, f in items)
        return Custom(text, eff)

    def jump(self, ctx, depth, which=None):
        r = self.r
        which = which or r.choice(["BRANCH", "BRANCHL", "ON GOTO", "ON GOTOL", "ON GOSUB", "CALL"])
        self.labels += 1
        base = "J%d" % self.labels
        index = Scalar(r.choice(self.index_vars)) if r.random() < 0.7 else self.small_index_operand(ctx)
        inner = dict(ctx, wreg=None)
        if which == "CALL":
            body = [self.simple(dict(inner, counters=[]))]
            return Custom("CALL %s_S" % base, lambda st: run_all(body, st),
                          tail=["%s_S:" % base] + indent(body) + ["  RETURN"])
        n = r.randint(1, 3)
        labels = ["%s_%d" % (base, i) for i in range(n)]
        if which == "ON GOSUB":
            bodies_ = [[self.simple(dict(inner, counters=[]))] for _ in range(n)]
            tail = []
            for label, b in zip(labels, bodies_):
                tail += ["%s:" % label] + indent(b) + ["  RETURN"]

            def eff(st):
                i = index.value(st) & 0xFF
                if i < n:
                    run_all(bodies_[i], st)
            return Custom("ON %s GOSUB %s" % (index.text(), ", ".join(labels)), eff, tail=tail)
        if which in ("BRANCH", "BRANCHL"):
            head = "%s %s, [%s]" % (which, index.text(), ", ".join(labels))
        else:
            head = "ON %s %s %s" % (index.text(), which.split()[1], ", ".join(labels))
        parts = [[self.simple(inner)] for _ in range(n)]
        return Jump(head, index, parts, [self.simple(inner)], labels, "%s_E" % base)

    def macro_use(self, ctx):
        """A user macro: a new one (its body statements, maybe a #LOCAL jump), or one used again."""
        r = self.r
        if self.macros and r.random() < 0.5:
            m = r.choice(self.macros)
        else:
            mctx = {"counters": [], "loop": False}
            n = len(self.macros)
            body = []
            for _ in range(r.randint(1, 3)):
                if "macro-block" in self.avoid:
                    s = self.plain_simple(mctx)
                elif r.random() < 0.35:
                    s = self.macro_block(mctx, "MAC%d" % n, len(body))
                else:
                    s = self.simple(mctx) if r.random() < 0.7 else \
                        IfLine(self.cond(mctx), [self.simple(mctx)], [self.simple(mctx)] if r.random() < 0.5 else [])
                body.append(s)
            local = None
            if r.random() < 0.4:
                cond = None if "macro-block" in self.avoid or r.random() < 0.3 else self.cond(mctx)
                local = ("MACSKIP%d" % n, cond, [self.plain_simple(mctx)])
            m = Macro("MAC%d" % n, body, local)
            self.macros.append(m)
        self.macro_uses[m.name] = self.macro_uses.get(m.name, 0) + 1
        return MacroUse(m)

    MACRO_BLOCK_FORMS = ["for", "select-tcase", "gosub-result", "call"]

    def macro_block(self, ctx, name, n):
        """A block or a call in a macro's body: a FOR whose end is an expression, a SELECT on an
        expression with a TCASE, a GOSUB with an argument and a result, a CALL. The subroutines
        stand after END, written once (Macro.tail_lines); each use runs them again."""
        r = self.r
        form = r.choice(self.MACRO_BLOCK_FORMS)
        s = self.macro_block_form(ctx, form, "%sS%d" % (name, n))
        s.macro_form = form
        return s

    def macro_block_form(self, ctx, form, label):
        r = self.r
        words = self.by_kind["WORD"]
        x = r.choice(self.index_vars)
        b = r.choice([v for v in self.by_kind["BYTE"] if v not in self.index_vars] or self.by_kind["BYTE"])
        w = r.choice(words)
        if form == "for":
            def eff(st):
                for k in range(1, (st.vals[b.name] & 3) + 2):
                    st.vals[w.name] = (st.vals[w.name] + k) & 0xFFFF
                st.vals[x.name] = 0
            return Custom(["FOR %s = 1 TO (%s & 3) + 1" % (x.name, b.name), "  %s = %s + %s" % (w.name, w.name, x.name),
                           "NEXT", "%s = 0" % x.name], eff, one_line=False)
        if form == "gosub-result":
            a = r.choice(words)

            def eff(st):
                st.vals[w.name] = (st.vals[a.name] // 3 + 1) & 0xFFFF
            return Custom("GOSUB %s [%s], %s" % (label, a.name, w.name), eff, one_line=False,
                          tail=["%s:" % label, "  POP %s" % w.name, "  RETURN %s / 3 + 1" % w.name])
        if form == "call":
            def eff(st):
                st.vals[w.name] = (st.vals[w.name] // 3 + 7) & 0xFFFF
            return Custom("CALL %s" % label, eff, one_line=False,
                          tail=["%s:" % label, "  %s = %s / 3 + 7" % (w.name, w.name), "  RETURN"])
        return self.tcase_select(ctx, b)

    def tcase_select(self, ctx, b):
        """SELECT on an expression of `b` with a TCASE after a CASE, its branches simple statements."""
        r = self.r
        sel = Expr([Scalar(b), Const(r.randint(1, 9))], [r.choice(["+", "*"])])
        cases = [([("<", r.randint(50, 200), None)], [self.simple(ctx)]),
                 ([("TO", r.randint(0, 100), r.randint(100, 400))], [self.simple(ctx)]),
                 ([(">=", r.randint(0, 300), None)], [self.simple(ctx)])]
        return Select(sel, cases, None, tcase=[n for n in (1, 2) if n == 1 or r.random() < 0.5])

    def value_macro_use(self, ctx, kind=None):
        """`target = MACRO argument` of a value macro into a target of its type or a wider one, in
        the access bank or outside it (a banked variable, an element of a placed array): the
        result of the macro's type, widened with zeros as any BYTE or WORD value is. Each value
        macro is used twice or more (program())."""
        r = self.r
        kind = kind or r.choice(["BYTE", "WORD", "BANK"])
        vms = self.__dict__.setdefault("value_macros", {})
        m = vms.setdefault(kind, ValueMacro({"BYTE": "VMACB", "WORD": "VMACW", "BANK": "VMACK"}[kind], kind))
        src = Scalar(r.choice(self.by_kind["WORD" if kind == "WORD" else "BYTE"]))
        kinds = ("WORD", "DWORD") if kind == "WORD" else ("BYTE", "WORD", "DWORD")
        t = self.banked_target(ctx, kinds) if r.random() < 0.5 else self.int_target_kind(ctx, kinds)
        use = Custom("%s = %s %s" % (t.text(), m.name, src.text()),
                     lambda st: t.store(st, m.value(src.value(st))))
        use.vmacro = m
        return use

    def plain_simple(self, ctx):
        """A statement whose code has no label of its own: an assignment of + - * & | ^, INC, DEC."""
        r = self.r
        if r.random() < 0.7:
            while True:
                e = self.expr(ctx)
                if not any(op in ("/", "//") for op in e.ops):
                    return Assign(self.int_target(ctx), e)
        return IncDec(r.choice(["INC", "DEC"]), self.int_target(ctx))

    def float_function(self, ctx):
        """A FLOAT function into a FLOAT of its own, checked within 1e-4 of its value (the guide's
        examples' precision), the argument a constant inside the function's domain or a BYTE."""
        r = self.r
        fn = r.choice(["SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN", "LOG", "LOG10", "EXP", "SQR", "POW"])
        q = lambda lo, hi: round(r.uniform(lo, hi), 2)
        if fn == "POW":
            b, e = r.choice([0.5, 1.5, 2, 3, 4]), r.randint(-3, 5)
            text, value = "POW(%s, %d)" % (b, e), lambda st: float(b) ** e
        elif fn == "SQR" and r.random() < 0.6:
            v = Scalar(r.choice(self.by_kind["BYTE"]))
            text, value = "SQR(%s)" % v.text(), lambda st: math.sqrt(v.value(st))
        else:
            x = {"SIN": q(-1.5, 1.5), "COS": q(-1.5, 1.5), "TAN": q(-1.2, 1.2), "ASIN": q(-0.95, 0.95),
                 "ACOS": q(-0.95, 0.95), "ATAN": q(-20, 20), "LOG": q(0.1, 500), "LOG10": q(0.1, 500),
                 "EXP": q(-5, 5), "SQR": q(0, 900)}[fn]
            f = {"SIN": math.sin, "COS": math.cos, "TAN": math.tan, "ASIN": math.asin, "ACOS": math.acos,
                 "ATAN": math.atan, "LOG": math.log, "LOG10": math.log10, "EXP": math.exp, "SQR": math.sqrt}[fn]
            text, value = "%s(%s)" % (fn, repr(float(x))), lambda st: f(x)
        return Custom("FR = %s" % text, lambda st: st.vals.__setitem__("FR", value(st)))

    def random_seed(self, ctx):
        """SEED k starts the sequence at k, so the same seed gives the same numbers: RANDOM after
        SEED k twice (the function and the statement form), compared by the program itself."""
        r = self.r
        k = r.randint(1, 65535)
        q = r.randint(3, 200)
        lines = "SEED %d : RW1 = RANDOM : SEED %d : RANDOM RW2 : IF RW1 = RW2 THEN RQ = %d : RW1 = 0 : RW2 = 0" % (
            k, k, q)

        def eff(st):
            st.vals["RQ"], st.vals["RW1"], st.vals["RW2"] = q, 0, 0
        return Custom(lines, eff, one_line=False)

    def fixed_point(self, ctx):
        """8.8 fixed point in WORDs (the top bit the sign): INTTOFIX8_8 and FLOATTOFIX8_8 of
        constants, FIX8_8TOINT (the high byte with its sign) into any integer target,
        FIX8_8TOFLOAT, FIX8_8MUL by a whole constant and FIX8_8DIV by a power of two, with values
        that stay inside -128 to 127.996 so that no rounding is left to the compiler; the ends of
        that range now and then."""
        r = self.r

        def s16(v):
            return signed_in(v, 2)
        which = r.choice(["INT", "FLOAT", "TOINT", "TOFLOAT", "MUL", "DIV"])
        # Now and then a constant at an end of the range: -128, 127.996 (32767/256) and the values
        # just inside them; multiplied or divided by 1, 0 or -1 alone, which keeps it inside.
        ends = r.random() < 0.3
        k = r.choice([-128, -127, 126, 127]) if ends else r.randint(-20, 20)
        lines = ["FXA = INTTOFIX8_8(%d)" % k]
        if which == "FLOAT" or r.random() < 0.3:
            q = r.choice([-32768, -32767, 32767, 32766]) / 256.0 if ends else r.randint(-80, 80) / 4.0
            lines = ["FXA = FLOATTOFIX8_8(%s)" % repr(q)]
            a = int(q * 256) & 0xFFFF
        else:
            a = (k * 256) & 0xFFFF
        t = None
        if which == "TOINT":
            t = self.int_target(ctx)
            lines.append("%s = FIX8_8TOINT(FXA)" % t.text())
        elif which == "TOFLOAT":
            lines.append("FXF = FIX8_8TOFLOAT(FXA)")
        elif which == "MUL":
            m = r.choice([0, 1] + ([-1] if a != 0x8000 else [])) if ends else r.randint(-5, 5)
            lines.append("FXB = FIX8_8MUL(FXA, %d)" % m)
        elif which == "DIV":
            d = r.choice([1] + ([-1] if a != 0x8000 else [])) if ends else r.choice([1, 2, 4, 8])
            lines += ["FXC = INTTOFIX8_8(%d)" % d, "FXB = FIX8_8DIV(FXA, FXC)"]

        def eff(st):
            st.vals["FXA"] = a
            if which == "TOINT":
                t.store(st, a >> 8 if a < 0x8000 else (a >> 8) - 256)
            elif which == "TOFLOAT":
                st.vals["FXF"] = s16(a) / 256.0
            elif which == "MUL":
                st.vals["FXB"] = (s16(a) * m) & 0xFFFF
            elif which == "DIV":
                st.vals["FXC"] = (d * 256) & 0xFFFF
                st.vals["FXB"] = (s16(a) // d if s16(a) % d == 0 else int(s16(a) / d)) & 0xFFFF
        return Custom(" : ".join(lines), eff)

    def bit_assign(self, ctx):
        """A BIT variable: a constant 0 or 1, a bit of a variable by `name.n`, or GETBIT."""
        r = self.r
        t = self.bit_var.name
        k = r.random()
        if k < 0.3:
            c = r.randint(0, 1)
            return Custom("%s = %d" % (t, c), lambda st: st.vals.__setitem__(t, c))
        src = Scalar(r.choice([v for v in self.int_scalars if v.kind in ("BYTE", "WORD")]))
        n = r.randrange(8 * src.width())
        if k < 0.65:
            return Custom("%s = %s.%d" % (t, src.text(), n), lambda st: st.vals.__setitem__(t, src.value(st) >> n & 1))
        return Custom("%s = GETBIT %s, %d" % (t, src.text(), n),
                      lambda st: st.vals.__setitem__(t, src.value(st) >> n & 1))

    def typed_move(self, ctx, which=None):
        """The typed moves of macro writing: NUM_type, source_type (BYTE, WORD, DWORD, FLOAT, BIT
        as byte and bit number, WREG), with WREG read back through WREG_type or set through
        x_WREG and read back, RETURN_BYTE with WREG_BYTE after the GOSUB."""
        r = self.r
        kinds = ["BYTE", "WORD", "DWORD"]
        which = which or r.choice(["NUM", "NUM", "MOVE", "MOVE", "FLOAT", "BIT", "NUMBIT", "WREG", "TOWREG",
                                   "RETURN"])

        def scalar(kind):
            return Scalar(r.choice([v for v in self.int_scalars if v.kind == kind]))
        if which == "NUM":
            kind = r.choice(kinds + ["FLOAT"])
            if kind == "FLOAT":
                f = r.choice(self.floats)
                k = r.randint(0, 5000)
                return Custom("NUM_FLOAT %d, %s" % (k, f.name), lambda st: st.vals.__setitem__(f.name, float(k)))
            t = scalar(kind)
            k = r.randint(0, MASK[WIDTH[kind]] if kind != "DWORD" else 0x7FFFFFFF)
            return Custom("NUM_%s %d, %s" % (kind, k, t.text()), lambda st: t.store(st, k))
        if which == "MOVE":
            a, b = r.choice(kinds), r.choice(kinds)
            s, t = scalar(a), scalar(b)
            return Custom("%s_%s %s, %s" % (a, b, s.text(), t.text()),
                          lambda st: t.store(st, st.vals[s.var.name]))
        if which == "FLOAT":
            if r.random() < 0.5:      # an integer into a FLOAT
                a = r.choice(["BYTE", "WORD"])
                s, f = scalar(a), r.choice(self.floats)
                return Custom("%s_FLOAT %s, %s" % (a, s.text(), f.name),
                              lambda st: st.vals.__setitem__(f.name, float(st.vals[s.var.name])))
            if r.random() < 0.2:
                f, g = r.sample(self.floats, 2)
                return Custom("FLOAT_FLOAT %s, %s" % (f.name, g.name),
                              lambda st: st.vals.__setitem__(g.name, st.vals[f.name]))
            f, b = r.choice(self.floats), r.choice(kinds)      # the whole numbers the model's FLOATs hold
            t = scalar(b)
            return Custom("FLOAT_%s %s, %s" % (b, f.name, t.text()), lambda st: t.store(st, int(st.vals[f.name])))
        if which == "BIT":        # a bit (byte, number) into a variable or another bit
            s, n = scalar("BYTE"), r.randrange(8)
            if r.random() < 0.3:
                t, m = scalar("BYTE"), r.randrange(8)

                def eff(st):
                    bit = st.vals[s.var.name] >> n & 1
                    x = st.vals[t.var.name]
                    t.store(st, (x | 1 << m) if bit else (x & ~(1 << m)))
                return Custom("BIT_BIT %s, %d, %s, %d" % (s.text(), n, t.text(), m), eff)
            b = r.choice(kinds + ["FLOAT"])
            if b == "FLOAT":
                f = r.choice(self.floats)
                return Custom("BIT_FLOAT %s, %d, %s" % (s.text(), n, f.name),
                              lambda st: st.vals.__setitem__(f.name, float(st.vals[s.var.name] >> n & 1)))
            t = scalar(b)
            return Custom("BIT_%s %s, %d, %s" % (b, s.text(), n, t.text()),
                          lambda st: t.store(st, st.vals[s.var.name] >> n & 1))
        if which == "NUMBIT":
            t, n, k = scalar("BYTE"), r.randrange(8), r.randint(0, 1)
            return Custom("NUM_BIT %d, %s, %d" % (k, t.text(), n),
                          lambda st: t.store(st, (st.vals[t.var.name] | 1 << n) if k else
                                             (st.vals[t.var.name] & ~(1 << n))))
        if which == "WREG":       # W set, then taken into a variable of each type
            k = r.randint(0, 255)
            b = r.choice(kinds + ["FLOAT"])
            if b == "FLOAT":
                f = r.choice(self.floats)
                return Custom("WREG = %d : WREG_FLOAT %s" % (k, f.name),
                              lambda st: (setattr(st, "wreg", k), st.vals.__setitem__(f.name, float(k))))
            t = scalar(b)
            return Custom("WREG = %d : WREG_%s %s" % (k, b, t.text()),
                          lambda st: (setattr(st, "wreg", k), t.store(st, k)))
        if which == "TOWREG":     # a value into W, and W into a BYTE
            a = r.choice(["NUM"] + kinds + ["FLOAT"])
            t = scalar("BYTE")
            if a == "NUM":
                k = r.randint(0, 255)
                return Custom("NUM_WREG %d : WREG_BYTE %s" % (k, t.text()),
                              lambda st: (setattr(st, "wreg", k), t.store(st, k)))
            if a == "FLOAT":
                f = r.choice(self.floats)
                return Custom("FLOAT_WREG %s : WREG_BYTE %s" % (f.name, t.text()),
                              lambda st: (setattr(st, "wreg", int(st.vals[f.name]) & 0xFF),
                                          t.store(st, int(st.vals[f.name]))))
            s = scalar(a)
            return Custom("%s_WREG %s : WREG_BYTE %s" % (a, s.text(), t.text()),
                          lambda st: (setattr(st, "wreg", st.vals[s.var.name] & 0xFF),
                                      t.store(st, st.vals[s.var.name])))
        # RETURN_BYTE from a subroutine, taken with WREG_BYTE right after the GOSUB
        self.labels += 1
        label = "RETB%d" % self.labels
        s, t = scalar("BYTE"), scalar("BYTE")
        return Custom("GOSUB %s : WREG_BYTE %s" % (label, t.text()),
                      lambda st: t.store(st, st.vals[s.var.name]), tail=["%s:" % label, "  RETURN_BYTE %s" % s.text()])

    # -- serial and pin input: at the top level, each after a label where gpsim queues its bytes
    def serial(self, ctx, which=None):
        r = self.r
        which = which or r.choice(["HSERIN", "HSERIN", "HRSIN", "HRSINF", "RSIN", "RSINF", "DEBUGIN", "SERIN",
                                   "SERIN2", "COUNTER", "COUNTERF", "COUNT", "PULSIN", "PULSINF", "BUTTON",
                                   "HSERIN-TIMEOUT"])
        self.labels += 1
        label = "INL%d" % self.labels          # RX9 and the like are register bits: not RXn
        skip = "INLT%d" % self.labels
        module = "U1" if which.startswith(("HSERIN", "HRSIN")) else "U2"
        sent = []
        stores = []          # (target, value) or (string var, text)
        lines = ["%s:" % label]
        after = None
        if which in ("HSERIN", "SERIN", "SERIN2", "RSIN"):
            items = []
            for _ in range(r.randint(1, 3)):
                k = r.random()
                if k < 0.35:
                    t = self.banked_target(ctx, ("BYTE",))
                    b = r.randint(0, 255)
                    items.append(t.text())
                    sent.append(b)
                    stores.append((t, b))
                elif k < 0.6:
                    t = self.banked_target(ctx, ("BYTE", "WORD", "DWORD"))
                    n = r.randint(1, 5)
                    v = r.randrange(10 ** n)
                    items.append("DEC%d %s" % (n, t.text()))
                    sent += [ord(c) for c in "%0*d" % (n, v)]
                    stores.append((t, v))
                elif k < 0.8 and "serial-string" not in self.avoid:
                    sv = r.choice([v for v in self.strings if v.at is not None] + self.strings)
                    text = "".join(r.choice(LETTERS) for _ in range(r.randint(0, sv.size - 1)))
                    items.append(sv.name)
                    sent += [ord(c) for c in text] + [13]
                    stores.append((sv, text))
                else:
                    w = "".join(r.choice("ABCxyz") for _ in range(2))
                    noise = "".join(r.choice("0123456789") for _ in range(r.randint(0, 3)))
                    if r.random() < 0.5:
                        w, noise = wait_text_and_noise(r)
                    items.append('WAIT("%s")' % w)
                    sent += [ord(c) for c in noise + w]
            listed = ", ".join(items)
            if which == "HSERIN":
                lines.append("HSERIN 50, %s, [%s]" % (skip, listed))
            elif which == "RSIN":
                lines.append("RSIN {%s}, %s" % (skip, listed))
            else:
                lines.append("%s PORTC.0, 84, 50, %s, [%s]" % (which, skip, listed))
            after = True
        elif which == "HSERIN-TIMEOUT":
            t = self.banked_target(ctx, ("BYTE",))
            lines.append("HSERIN 5, %s, [%s]" % (skip, t.text()))
            after = False         # nothing comes: the label is taken
        elif which in ("HRSIN", "DEBUGIN"):
            ts = [self.banked_target(ctx, ("BYTE",)) for _ in range(r.randint(1, 2))]
            for t in ts:
                b = r.randint(0, 255)
                sent.append(b)
                stores.append((t, b))
            if which == "HRSIN":
                lines.append("HRSIN {50, %s}, %s" % (skip, ", ".join(t.text() for t in ts)))
            else:
                lines.append("DEBUGIN {%s}, %s" % (skip, ", ".join(t.text() for t in ts)))
            after = True
        elif which in ("HRSINF", "RSINF"):
            t = self.banked_target(ctx, ("BYTE",))
            b = r.randint(0, 255)
            sent.append(b)
            stores.append((t, b))
            lines.append("%s = %s" % (t.text(), which[:-1]))
        elif which in ("COUNTER", "COUNTERF", "COUNT"):
            # 0x55 at 9600 baud: five rising edges in about 1 ms
            t = self.banked_target(ctx, ("BYTE", "WORD"))
            sent.append(0x55)
            stores.append((t, 5))
            if which == "COUNTER":
                lines.append("COUNTER PORTC.0, 3, %s" % t.text())
            else:
                lines.append("%s = %s PORTC.0, 3" % (t.text(), which[:7] if which == "COUNTERF" else "COUNT"))
        elif which in ("PULSIN", "PULSINF"):
            # $00 at 9600 baud: the line low for the start bit and eight bits, 15,000 cycles, 1500
            # counts of 10 cycles (the count starts with the start bit, which is under way by the
            # time PULSIN looks); within 1 % it is taken as right. One byte: nothing is left
            # coming when the next statement that reads RC0 starts.
            t = self.banked_target(ctx, ("WORD",))
            sent.append(0)
            if which == "PULSIN":
                lines.append("PULSIN PORTC.0, %s, %s" % (r.choice(["LOW", "0"]), t.text()))
            else:
                lines.append("%s = PULSIN PORTC.0, %s" % (t.text(), r.choice(["LOW", "0"])))
            lines.append("IF %s >= 1485 AND %s <= 1515 THEN %s = 1500" % (t.text(), t.text(), t.text()))
            stores.append((t, 1500))
        else:   # BUTTON: RC3 is held high, RC5 rests low (the receivers' pulsegen)
            pin = r.choice([3, 5])
            down, target = r.randint(0, 1), r.randint(0, 1)
            delay = r.choice([0, 255, 10])
            t = self.banked_target(ctx, ("BYTE",))
            a, b = r.randint(0, 255), r.randint(0, 255)
            lines = ["BTW = 0",
                     "BUTTON PORTC.%d, %d, %d, 2, BTW, %d, %s_P" % (pin, down, delay, target, label),
                     "%s = %d" % (t.text(), a), "GOTO %s_E" % label, "%s_P:" % label,
                     "%s = %d" % (t.text(), b), "%s_E:" % label]
            pressed = (1 if pin == 3 else 0) == down
            stores.append((t, b if pressed == (target == 1) else a))
        flag, fv = None, None
        if after is not None:
            flag = self.banked_target(ctx, ("BYTE",))
            fv = r.randint(0, 255)
            lines += ["%s = %d" % (flag.text(), fv), "%s:" % skip]
        stim = at_label(label, ["%s.tx = %d" % (module, b) for b in sent]) if sent else []

        def eff(st):
            for t, v in stores:
                if isinstance(t, Var):
                    st.vals[t.name] = v
                else:
                    t.store(st, v)
            if after:
                flag.store(st, fv)
        return Custom(lines, eff, one_line=False, stim=stim)

    # -- statements
    def simple(self, ctx):
        """A statement that fits in a one-line IF."""
        r = self.r
        k = r.choice(["assign"] * 6 + ["inc", "bit", "getbit", "lookup", "lookdown", "string", "string", "float"])
        if k == "assign":
            if r.random() < 0.05:
                return self.own_part_assign()
            t = self.int_target(ctx)
            if r.random() < 0.1 and self.byte_name_pool():
                t = self.byte_name()
            return Assign(t, self.expr(ctx), let=r.random() < 0.05)
        if k == "inc":
            t = self.int_target(ctx) if r.random() < 0.8 else Scalar(r.choice(self.floats))
            if r.random() < 0.1 and self.byte_name_pool():
                t = self.byte_name()
            return IncDec(r.choice(["INC", "DEC", "INC", "DEC", "INCREMENT", "DECREMENT"]), t)
        if k == "bit":
            t = Scalar(r.choice(self.int_scalars))
            n = Const(r.randrange(8 * t.width())) if r.random() < 0.6 else self.small_index_operand(ctx)
            return BitStmt(r.choice(["SETBIT", "CLEARBIT"]), t, n)
        if k == "getbit":
            src = Scalar(r.choice(self.int_scalars + self.index_vars))
            n = Const(r.randrange(8 * src.width())) if r.random() < 0.6 else self.small_index_operand(ctx)
            return GetBit(self.int_target(ctx), src, n)
        if k == "lookup":
            if r.random() < 0.5:
                vals = [r.randint(0, 255) for _ in range(r.randint(2, 8))]
                return Lookup("LOOKUP", self.small_index_operand(ctx), vals, self.int_target(ctx))
            vals = [r.randint(0, 65535) for _ in range(r.randint(2, 6))]
            return Lookup("LOOKUPL", self.small_index_operand(ctx), vals, self.int_target(ctx))
        if k == "lookdown":
            if r.random() < 0.5:
                v = self.small_index_operand(ctx)
                vals = r.sample(range(0, 12), r.randint(2, 6))
                return Lookdown("LOOKDOWN", v, None, vals, self.int_target(ctx))
            v = r.choice([Scalar(r.choice(self.by_kind["WORD"])), self.elem(ctx, ("WORD",)),
                          Scalar(r.choice(self.by_kind["DWORD"]))])
            vals = sorted(r.randint(0, 65535) for _ in range(r.randint(2, 6)))
            rel = None if v.is_dword() else r.choice([None, "<", ">", "<=", ">=", "<>"])
            return Lookdown("LOOKDOWNL", v, rel, vals, self.int_target(ctx))
        if k == "string":
            return self.string_assign(ctx)
        return self.float_assign(ctx)

    def float_assign(self, ctx):
        r = self.r
        t = r.choice(self.floats)
        operands = []
        if r.random() < 0.5:
            operands.append(Scalar(r.choice(self.floats)))
        for _ in range(r.randint(1, 3 - len(operands))):
            operands.append(r.choice([Scalar(r.choice(self.by_kind["BYTE"])), Const(r.randint(0, 100)),
                                      self.elem(ctx, ("BYTE",))]))
        r.shuffle(operands)
        return FloatAssign(t, operands)

    def string_item(self, ctx, first):
        r = self.r
        if "str-index" in self.avoid:
            ctx = dict(ctx, const_index=True)
        k = r.choice(["quoted", "var", "str", "str", "part", "part", "fmt"] + ([] if first else ["code"]))
        if k == "fmt":
            return self.fmt_item(ctx)
        if k == "quoted":
            return Quoted(with_backslash(r, "".join(r.choice(LETTERS) for _ in range(r.randint(0, 5)))))
        if k == "var":
            return StrVar(r.choice(self.strings))
        if k == "code":
            return Code(control_code(r, r.randint(33, 126) if r.random() < 0.5 else ord(r.choice(LETTERS))))
        if k == "str":
            kind = r.choice(["byte", "word", "elem", "elem", "dword", "expr"])
            if kind == "byte":
                return StrFn(r.choice(["DEC", "HEX", "BIN", "DEC3", "HEX2"]), Scalar(r.choice(self.by_kind["BYTE"])))
            if kind == "word":
                return StrFn(r.choice(["DEC", "HEX"]), Scalar(r.choice(self.by_kind["WORD"])))
            if kind == "dword":
                return StrFn("SDEC", Scalar(r.choice(self.by_kind["DWORD"])))
            if kind == "elem":
                e = self.elem(ctx)
                fmts = ["DEC", "HEX"] + (["DEC3", "HEX2", "BIN"] if e.var.kind == "BYTE" else [])
                return StrFn(r.choice(fmts), e)
            e = Expr([self.elem(ctx), Const(r.randint(1, 9))], ["+"])
            return StrFn("DEC", e, bracket=True)
        src = r.choice(self.strings)
        n = Const(r.randint(0, 6)) if r.random() < 0.4 else self.small_index_operand(ctx)
        fn = r.choice(["LEFT$", "RIGHT$", "MID$"])
        start = Const(r.randint(1, 3)) if r.random() < 0.5 else Scalar(self.mid_start)
        return Part(fn, src, n, start if fn == "MID$" else None)

    FORMATS = (["DEC%d" % n for n in range(1, 11)] + ["HEX%d" % n for n in range(1, 9)] +
               ["BIN%d" % n for n in range(1, 33)] + ["IHEX", "IBIN", "ISDEC", "SHEX", "SBIN"])

    def fmt_item(self, ctx, fmt=None):
        """STR$ with a number item of the guide: a digit count (the lowest digits, leading zeros),
        an I prefix, a sign; a DWORD is given without its sign bit unless the item has a sign."""
        r = self.r
        fmt = fmt or r.choice(self.FORMATS)
        if fmt in ("ISDEC", "SHEX", "SBIN"):
            operand = Scalar(r.choice(self.by_kind["DWORD"]))
            # Now and then a BYTE or a WORD in its place, read as signed in its own 8 or 16 bits
            # (251 is -5); drawn from a generator of its own, so that the rest of the program is
            # the one the seed gave before.
            aux = random.Random("signed-item/" + repr(r.getstate()[1][:8]))
            kind = aux.choice(["DWORD", "DWORD", "BYTE", "WORD"])
            if kind != "DWORD" and self.by_kind.get(kind):
                operand = Scalar(aux.choice(self.by_kind[kind]))
            return StrFn(fmt, operand)
        count = int(re.sub(r"\D", "", fmt) or 0)
        if r.random() < 0.3 or (fmt.startswith("BIN") and count > 16):
            e = Expr([Scalar(r.choice(self.by_kind["DWORD"])), Const(2147483647)], ["&"])
            return StrFn(fmt, e, bracket=True)
        return StrFn(fmt, self.value_operand(ctx))

    def first_str_item(self):
        """Now and then a STR$ of an EREAD or CREAD item as the program's first STR$ (DEC, HEX,
        BIN, a digit count, IHEX, IBIN): no statement before it has said where digits go or where
        a string ends. Drawn from a generator of its own, so the rest of the program is the one
        the seed gave before."""
        aux = random.Random("first-str/" + repr(self.r.getstate()[1][:8]))
        if aux.random() >= 0.3:
            return None
        fmt = aux.choice(["DEC", "HEX", "BIN", "IHEX", "IBIN"] +
                         [f for f in self.FORMATS if f[0] in "DHB"])
        if aux.random() < 0.5:
            k = aux.randrange(EEPROM_BYTES)
            item = TableByte("EREAD %d" % k, lambda st: st.eeprom[k])
        else:
            k = aux.randrange(len(self.cdata))
            item = TableByte("CREAD TBC + %d" % k, lambda st: self.cdata[k])
        return StrAssign(aux.choice(self.strings), [StrFn(fmt, item)])

    def string_assign(self, ctx):
        r = self.r
        items = [self.string_item(ctx, True)]
        for _ in range(r.choice([0, 1, 1, 2])):
            items.append(self.string_item(ctx, False))
        target = r.choice(self.strings)
        # quoted texts and character codes longer together than the string are refused while
        # compiling
        items = [i for i in items if not isinstance(i, Code)] if \
            sum(len(i.s) for i in items if isinstance(i, Quoted)) + \
            sum(1 for i in items if isinstance(i, Code)) > target.size else items
        while sum(len(i.s) for i in items if isinstance(i, Quoted)) > target.size:
            q = next(i for i in items if isinstance(i, Quoted) and i.s)
            q.s = q.s[:-1]
        return StrAssign(target, items)

    def compare(self, ctx, allow_not=True):
        r = self.r
        if r.random() < 0.1:
            s = r.choice(self.strings)
            right = Quoted(with_backslash(r, "".join(r.choice(LETTERS) for _ in range(r.randint(0, 3))))) \
                if r.random() < 0.5 \
                else StrVar(r.choice(self.strings))
            return StrCompare(StrVar(s), r.choice(["=", "<>"]), right)
        left = self.expr(ctx, max_operands=2, variable=True)
        right = self.expr(ctx, max_operands=1) if r.random() < 0.6 else Expr([Const(r.randint(0, 300))], [])
        return Compare(left, r.choice(["=", "<>", "<", ">", "<=", ">="]), right,
                       negate=allow_not and r.random() < 0.15)

    def cond(self, ctx):
        r = self.r
        n = r.choice([1, 1, 1, 2, 2, 3])
        parts = [self.compare(ctx) for _ in range(n)]
        ops = [r.choice(["AND", "OR", "XOR"]) for _ in range(n - 1)]
        return Cond(parts, ops)

    def push_items(self, ctx):
        r = self.r
        items = []
        for _ in range(r.randint(1, 3)):
            k = r.random()
            if k < 0.35:
                e = self.elem(ctx)
                word = r.choice([None, "BYTE", "WORD", "DWORD"])
                items.append(PushItem(Expr([e], []), None if "width" in self.avoid else word))
            elif k < 0.6:
                o = Scalar(r.choice(self.int_scalars))
                items.append(PushItem(Expr([o], []), r.choice([None, None, "BYTE", "WORD", "DWORD"])))
            elif k < 0.75:
                items.append(PushItem(Expr([Const(r.choice([5, 300, 70000, r.randint(0, 255)]))], [])))
            else:
                o = self.operand(ctx, allow_dword=False)
                if isinstance(o, Const):      # a constant part would be worked out while compiling
                    o = Scalar(r.choice(self.by_kind["BYTE"]))
                e = Expr([o, Const(r.randint(1, 50))], ["+"])
                items.append(PushItem(e, r.choice([None, "BYTE", "WORD"])))
        return items

    def pop_targets(self, ctx, total):
        r = self.r
        out = []
        while total:
            w = r.choice([x for x in (1, 2, 4) if x <= total])
            if w == 4:
                out.append(Scalar(r.choice(self.by_kind["DWORD"])))
            else:
                kind = "BYTE" if w == 1 else "WORD"
                if r.random() < 0.5:
                    out.append(self.elem(ctx, (kind,)))
                else:
                    out.append(Scalar(r.choice([v for v in self.int_scalars if v.kind == kind])))
            total -= w
        return out

    KINDS = ["simple"] * 8 + ["push", "gosub", "ifline", "setix", "fn", "fn", "fn", "bitword", "bitword",
                              "table", "eeprom", "strarr", "case", "div32", "pins", "delay", "send", "jump",
                              "macro", "elseif", "break", "typed", "bitvar", "fixed", "floatfn", "random", "bankparams", "bitmoves"]
    KINDS += ["onewire", "shift", "rcin"]

    def statement(self, ctx, depth, kind=None):
        r = self.r
        kinds = list(self.KINDS)
        if ctx.get("wreg") is None and self.wreg_forms:
            kinds += ["wreg"]
        if depth < 2:
            kinds += ["ifblock", "select", "for", "while"]
        if depth == 0:
            kinds += ["serial", "serial"]
            kinds += ["ir"]
            kinds += ["bus", "bus"]
            kinds += ["adin", "sleep"]
        k = kind or r.choice(kinds)
        k = "gosub" if kind is None and depth and ctx.get("sub_level", 0) < 2 and r.random() < 0.06 else k
        if k == "simple":
            return self.simple(ctx)
        if k == "string":
            return self.string_assign(ctx)
        if k == "fn":
            return self.fn_assign(ctx)
        if k == "typed":
            return self.typed_move(ctx)
        if k == "bitvar":
            return self.bit_assign(ctx)
        if k == "fixed":
            return self.fixed_point(ctx)
        if k == "floatfn":
            return self.float_function(ctx)
        if k == "random":
            return self.random_seed(ctx)
        if k == "bitword":
            return self.bit_word(ctx)
        if k == "table":
            return self.table_read(ctx)
        if k == "eeprom":
            return self.eeprom(ctx)
        if k == "strarr":
            return self.str_array(ctx)
        if k == "case":
            return self.case_conv(ctx)
        if k == "div32":
            return self.div32(ctx)
        if k == "pins":
            return self.pins(ctx)
        if k == "delay":
            return self.delay(ctx)
        if k == "send":
            return self.send(ctx)
        if k == "jump":
            return self.jump(ctx, depth)
        if k == "bankparams":
            return self.bank_and_params(ctx, depth)
        if k == "bitmoves":
            return self.bit_moves(ctx)
        if k == "macro":
            if ctx.get("in_select") and "macro-select" in self.avoid:
                return self.simple(ctx)
            if r.random() < 0.3:
                return self.value_macro_use(ctx)
            return self.macro_use(ctx)
        if k == "ir":
            return self.simple(ctx) if depth or ctx["loop"] else self.int_held_off(self.receiver(ctx))
        if k == "bus":
            return self.simple(ctx) if depth or ctx["loop"] else draw_bus(self, ctx)
        if k == "rcin":
            return self.int_held_off(self.rcin(ctx))
        if k in ("onewire", "shift"):
            return self.int_held_off(self.onewire(ctx)) if k == "onewire" else self.shift(ctx)
        if k == "sleep":
            return self.sleep_word(ctx) if not (depth or ctx["loop"]) else self.simple(ctx)
        if k == "adin":
            return self.adin(ctx) if not (depth or ctx["loop"]) else self.simple(ctx)
        if k == "serial":
            if depth or ctx["loop"]:
                return self.simple(ctx)
            return self.int_serial(ctx)
        if k == "break":
            if not ctx.get("breakable"):
                if depth >= 2:
                    return self.simple(ctx)
                k = r.choice(["for", "while"])
                ctx = dict(ctx, force_break=True)
            else:
                word = r.choice(["BREAK", "SBREAK"])

                def leave(st):
                    raise LeaveBlock()
                return IfLine(self.cond(ctx), [Custom(word, leave)], [])
        if k == "elseif":
            elifs = [(self.cond(ctx), [self.simple(ctx)]) for _ in range(r.randint(1, 2))]
            return IfLine(self.cond(ctx), [self.simple(ctx)], [self.simple(ctx)] if r.random() < 0.5 else [],
                          elifs=elifs)
        if k == "setix":
            if ctx["loop"]:
                if r.random() < 0.5:
                    return SetIndex(self.for_end, r.randrange(INDEX_LIMIT))
                return self.simple(ctx)
            v = r.choice(self.index_vars + [self.for_end, self.mid_start])
            return SetIndex(v, r.randint(1, 4) if v is self.mid_start else r.randrange(INDEX_LIMIT))
        if k == "push":
            items = self.push_items(ctx)
            return PushPop(items, self.pop_targets(ctx, sum(i.width() for i in items)))
        if k == "gosub":
            other = self.gosub_form(ctx, depth)
            if other is not None:
                return other
            items = self.push_items(ctx)
            # the subroutine runs with no enclosing counter and no WREG of its caller
            sub_ctx = {"counters": [], "loop": False}
            pops = self.pop_targets(sub_ctx, sum(i.width() for i in items))
            result = self.int_target(ctx) if r.random() < 0.6 else None
            ret = None
            if result:
                kind = {1: "BYTE", 2: "WORD", 4: "DWORD"}[result.width()]
                ret = self.return_form(Scalar(r.choice(self.by_kind[kind])))
            self.labels += 1
            g = self.sub_with_body(Gosub("SUB%d" % self.labels, items, pops, ret, result), ctx, depth)
            self.subs.append(g)
            return g
        if k == "ifline":
            return IfLine(self.cond(ctx), [self.simple(ctx) for _ in range(r.randint(1, 2))],
                          [self.simple(ctx) for _ in range(r.choice([0, 1, 2]))])
        if k == "wreg":
            w = r.randint(0, INDEX_LIMIT - 1) if r.random() < 0.7 else r.randint(0, 255)
            wctx = dict(ctx, wreg=w)
            form = r.random()
            if form < 0.4 and "wreg-if" not in self.avoid:
                # WREG in the condition and in the first statement of each part, an ELSEIF's too
                cond = self.cond(wctx)
                then = [self.wreg_simple(wctx)] + [self.simple(ctx) for _ in range(r.choice([0, 1]))]
                other = [self.wreg_simple(wctx)] if r.random() < 0.5 else []
                elifs = []
                if r.random() < 0.4 and "wreg-elseif" not in self.avoid:
                    elifs = [(self.cond(wctx), [self.wreg_simple(wctx)])]
                return IfLine(cond, then, other, wreg=w, elifs=elifs)
            if form < 0.55 and depth < 2 and "wreg-select" not in self.avoid:
                sel = self.expr(wctx, max_operands=2)
                if not any(isinstance(o, Wreg) or (isinstance(o, Elem) and isinstance(o.index, Wreg))
                           for o in sel.operands):
                    sel = Expr([Wreg()], [])
                return self.select(ctx, depth, sel, wreg=w)
            return WregLine(w, self.wreg_simple(wctx))
        if k == "ifblock":
            arms = [(self.cond(ctx), self.block(ctx, depth + 1))]
            for _ in range(r.choice([0, 0, 1, 2])):
                arms.append((self.cond(ctx), self.block(ctx, depth + 1)))
            return IfBlock(arms, self.block(ctx, depth + 1) if r.random() < 0.6 else None)
        if k == "select":
            return self.select(ctx, depth, self.expr(ctx, max_operands=2))
        if k == "for":
            free = [c for c in self.counters if c not in ctx["counters"] and c.kind == "BYTE"]
            if not free:
                return self.simple(ctx)
            c = free[0]
            step_var = None
            if r.random() < 0.6:
                start = r.randint(0, 2)
                end = r.randint(start, INDEX_LIMIT - 1)
                step = r.choice([1, 1, 2])
            else:
                start = r.randint(2, INDEX_LIMIT - 1)
                end = r.randint(0, start)
                step = r.choice([-1, -2])
            if r.random() < 0.25:
                step_var = self.for_step
                step = 1 if step > 0 else -1
            end_op = None
            form = r.random()
            if form < 0.25:
                end_op = Scalar(self.for_end)           # read before every pass
            elif form < 0.35:
                end_op = Expr([Scalar(self.for_end), Const(0)], ["+"])     # worked out once
            body_ctx = dict(ctx, counters=ctx["counters"] + [c], loop=True, breakable=True)
            body_ctx.pop("force_break", None)
            body = self.block(body_ctx, depth + 1)
            if ctx.get("force_break"):
                body.insert(r.randint(0, len(body)), self.statement(body_ctx, depth + 1, kind="break"))
            return For(c, start, end, step, body, end_op=end_op, step_var=step_var)
        # WHILE or REPEAT: a WORD counter of its own, never an index
        c = self.counters[2]
        if c in ctx.get("busy", []):
            return self.simple(ctx)
        body_ctx = dict(ctx, loop=True, busy=ctx.get("busy", []) + [c], breakable=True)
        body_ctx.pop("force_break", None)
        body = self.block(body_ctx, depth + 1)
        if ctx.get("force_break"):
            body.insert(r.randint(0, len(body)), self.statement(body_ctx, depth + 1, kind="break"))
        return While(c, r.randint(1, 4), body, repeat=r.random() < 0.5)

    def select(self, ctx, depth, sel, wreg=None):
        r = self.r
        dword = sel.is_dword()
        cases = []
        lo = -100 if dword else 0
        bctx = dict(ctx, breakable=True, in_select=True)
        for _ in range(r.randint(1, 4)):
            items = []
            for _ in range(r.randint(1, 3)):
                kind = r.choice(["=", "=", "<", ">", "<=", ">=", "<>"])
                items.append((kind, r.randint(lo, 300), None))
            if r.random() < 0.4:
                a = r.randint(lo, 250)
                items.append(("TO", a, a + r.randint(0, 60)))
            cases.append((items, self.block(bctx, depth + 1)))
        tcase = [n for n in range(1, len(cases)) if r.random() < 0.3]
        other = self.block(bctx, depth + 1) if r.random() < 0.6 and not tcase else None
        return Select(sel, cases, other, wreg=wreg, tcase=tcase)

    def wreg_simple(self, ctx):
        """A statement that names WREG: an element at WREG, or WREG in its value, or a string of
        a WREG part with text after it."""
        r = self.r
        if r.random() < 0.5 and ctx["wreg"] < INDEX_LIMIT:
            a = r.choice(self.arrays)
            t = Elem(a, Wreg())
            if r.random() < 0.3:
                return IncDec(r.choice(["INC", "DEC"]), t)
            return Assign(t, self.expr(ctx))
        if r.random() < 0.25:
            items = [StrFn("DEC", Wreg())]
            if ctx["wreg"] < INDEX_LIMIT and r.random() < 0.6:
                a = r.choice([a for a in self.arrays if a.kind == "BYTE"])
                items = [r.choice([StrFn("DEC", Elem(a, Wreg())),
                                   Part(r.choice(["LEFT$", "MID$"]), r.choice(self.strings), Elem(a, Wreg()),
                                        Const(1))])]
            if "wreg-text" not in self.avoid:
                items.append(Quoted("".join(r.choice(LETTERS) for _ in range(r.randint(1, 3)))))
            return StrAssign(r.choice(self.strings), items)
        e = self.expr(ctx)
        if not any(isinstance(o, Wreg) for o in e.operands):
            e = Expr([Wreg()] + e.operands[:2], [r.choice(["+", "-"])] + e.ops[:1])
            if not valid_expr(e):
                e = Expr([Wreg(), Const(r.randint(1, 9))], [r.choice(["+", "*"])])
        return Assign(self.int_target(dict(ctx, wreg=None) if ctx["wreg"] >= INDEX_LIMIT else ctx), e)

    def block(self, ctx, depth):
        return [self.statement(ctx, depth) for _ in range(self.r.randint(1, 3))]

    def program(self, statements, force=()):
        """Draws the program: `statements` random top-level statements, and one for each word of
        `force` (a statement that holds that word), in random places."""
        r = self.r
        st = State()
        self.int_plan(force)
        self.top_ram_plan()
        self.guard_lines = self.guards(st)
        st.eeprom = dict(enumerate(self.edata))
        st.pins = {n: [0, 0] for n in range(4)}       # each pin made a low output first
        self.start = st.copy()
        ctx = {"counters": [], "loop": False}
        self.body = []
        plan = [None] * statements + [w for w in force if w != "STOP" and w not in INT_WORDS]
        plan += self.int_main_plan()
        self.port_writes = "TOGGLE" in force or ("MOUSE_IN" not in force and r.random() < 0.4)
        self.forced = set(force)
        r.shuffle(plan)
        self.stop = "STOP" in force or r.random() < 0.1
        first = self.first_str_item()
        if first:
            first.run(st)
            self.body.append(first)
        for word in plan:
            s = self.statement(ctx, 0) if word is None else \
                self.int_main_statement(ctx, word) if word.startswith("#") else self.draw_word(ctx, word)
            s.run(st)
            self.body.append(s)
        # every macro the program uses is used twice or more (draw_word's discarded tries leave
        # macros no statement uses: they are not written)
        uses = {}
        for s in walk(self.body):
            if isinstance(s, MacroUse):
                uses[s.macro.name] = uses.get(s.macro.name, 0) + 1
        for m in self.macros:
            while 0 < uses.get(m.name, 0) < 2:
                uses[m.name] += 1
                s = MacroUse(m)
                s.run(st)
                self.body.append(s)
        for kind, m in getattr(self, "value_macros", {}).items():
            if sum(1 for s in walk(self.body) if getattr(s, "vmacro", None) is m) == 1:
                s = self.value_macro_use(ctx, kind)
                s.run(st)
                self.body.append(s)
        self.int_close(st)
        short_breaks(self.body)
        return self.render(self.body)

    def draw_word(self, ctx, word):
        """A top-level statement whose text holds the word (tried a few times)."""
        kind = WORD_KINDS.get(word)
        best = None
        for _ in range(1000):
            if word in self.FORMATS or word in ("DEC", "HEX", "BIN"):
                s = StrAssign(self.r.choice(self.strings), [self.fmt_item(ctx, word)])
            else:
                s = self.statement(ctx, 0, kind=kind)
            best = best or s
            if word in words_of(s.lines() + s.tail()):
                return s
        return best

    def tables(self):
        """The CDATA and LDATA tables and the EDATA table, after END."""
        return ["TBC: CDATA " + ", ".join(map(str, self.cdata)),
                "TBL: LDATA " + ", ".join(t for t, _ in self.ldata_items),
                "EDATA " + ", ".join(map(str, self.edata))]

    def render(self, body):
        """The program's text and its number of checked values, the model run from the guards."""
        st = self.start.copy()
        run_all(body, st)
        assert not st.stack
        lines = ["' A random program (tests/e2e/random_programs.py): every variable starts from a guard",
                 "' value and every one is checked."]
        stim = [l for s in walk(body) for l in s.stimulus()]
        lines += ["' E2E-GPSIM " + l for l in GPSIM_SETUP + ["break c %d" % self.cycles(body)] + stim]
        lines += ["' E2E-CYCLES %d" % self.cycles(body),
                  "REM declarations, then every variable's first value",
                  "DECLARE STACK_SIZE = %d" % STACK_SIZE] + self.top_ram_lines() + \
            ["DECLARE " + pin_named(d, self.pin_rng) for d in DECLARES]
        lines += [pin_named(d, self.pin_rng) for d in receiver_declares(body)]
        for v in self.vars:
            lines.append(("%s VAR %s" % (v.name, v.kind)) if v is self.var_declared else v.decl())
        lines.append("DIM BTW AS BYTE")
        lines.append("DIM ADR[5] AS BYTE AT $7A")     # ALL_DIGITAL's writes in gpsim (see draw_bus)
        for name, v in sorted(self.symbols.items()):
            lines.append("SYMBOL %s = %s" % (name, v.name))
        # the handlers' symbols before the macros too: a handler's macro body may name them
        for pool in self.int_pools:
            lines += ["SYMBOL %s = %s" % (n, v.name) for n, v in pool.symbols.items()]
        used = set(s.macro.name for s in walk(body) if isinstance(s, MacroUse))
        for m in self.macros:
            if m.name in used:
                lines += m.definition()
        for m in getattr(self, "value_macros", {}).values():
            lines += m.definition()
        for m in getattr(self, "int_macros", []):
            lines += m.definition()
        lines += self.guard_lines
        lines += ["LOW PORTA.%d" % n for n in range(4)]
        for s in body:
            lines += s.lines()
        if st.usart:
            st.usart += "|"
        if st.usart or any(isinstance(s, Custom) and s.lines()[0].startswith(("HRSOUT", "HSEROUT"))
                           for s in walk(body)):
            lines += ['HRSOUT "|"', "DELAYMS 3"]
            st.usart = st.usart or "|"
        lines.append("STOP" if self.stop else "END")
        for g in walk(body):
            if isinstance(g, Gosub):
                lines += g.body()
            lines += g.tail()
        for m in self.macros:
            if m.name in used:
                lines += m.tail_lines
        lines += self.tables()
        if self.int_mode == "polled":
            lines.append("' handler runs: %d" % st.vals[self.int_pools[0].tick.name])
        expects = []
        for v in self.vars:
            val = st.vals[v.name]
            if v.kind == "STRING":
                expects.append('%s = "%s"' % (v.name, text_expectation(val)))
            elif v.name == "FR":          # a FLOAT function's value
                expects.append("%s = %r ~ %g" % (v.name, float(val), 1e-4 * max(1.0, abs(val))))
            elif v.kind == "FLOAT":
                expects.append("%s = %r" % (v.name, float(val)))
            elif v.count:
                for i, x in enumerate(val):
                    expects.append("%s[%d] = %d" % (v.name, i, x))
            else:
                expects.append("%s = %d" % (v.name, val))
        # The latch from the runner's pin log, which takes a write to PORTA (TOGGLE's) as the
        # chip does: gpsim keeps its LATA apart from PORTA, and a later write to LATA would drive
        # the pin from its old bits.
        for n in range(4):
            expects += ["LATA.%d = %d" % (n, st.pins[n][0]), "TRISA.%d = %d" % (n, st.pins[n][1])]
        if st.usart:
            expects.append('USART = "%s"' % usart_expectation(st.usart))    # quoted: leading spaces kept
        expects += receiver_pin_expects(body)
        lines += ["' EXPECT " + e for e in expects]
        return "\n".join(lines) + "\n", len(expects)

    # -- devices on RB0-RB3 and RA5: the one-wire thermometer, the shift register, the analogue input
    # (their gpsim set-up is DEVICE_SETUP, before the running section)
    def onewire(self, ctx):
        """OWRITE/OWOUT and OREAD/OWIN with the DS18B20 on RB0 (mode 1 a reset first, 2 one after,
        4 single bits, the label taken when no presence pulse answers the reset: never here). The
        device as its datasheet gives it: Skip ROM ($CC) then Write Scratchpad ($4E) stores TH, TL
        and the configuration byte; Read Scratchpad ($BE) sends the temperature (two bytes, read
        into BTW: gpsim's model gives it in another format than the datasheet's), TH, TL, the
        configuration with bits 0-4 read as 1 and bit 7 as 0, then $FF; Read Power Supply ($B4)
        reads 1 bits from a device with a supply of its own. Right after a reset, before a ROM
        command, the device drives nothing: a byte read then is $FF. OWRITE sends a wider value's
        low byte; OREAD fills BYTE targets, `STR array \\ n` and a STRING up to a zero, a carriage
        return or its size."""
        if not self.portb_devices():
            return self.simple(ctx)
        r = self.r
        self.labels += 1
        label = "OWN%d" % self.labels
        out_w, in_w = r.choice(["OWRITE", "OWOUT"]), r.choice(["OREAD", "OWIN"])
        lines, reads = [], []      # reads: (kind, target, count) in the order the bytes come
        form = r.random()
        if form < 0.2:
            # Read Power Supply, bit by bit; or a read right after a reset
            if r.random() < 0.5:
                lines.append("%s PORTB.0, 1, %s, [$CC, $B4]" % (out_w, label))
                ts = [self.banked_target(ctx, ("BYTE",)) for _ in range(r.randint(1, 2))]
                if len(ts) == 1 and r.random() < 0.5:
                    lines.append("%s = %s PORTB.0, %d" % (ts[0].text(), in_w, r.choice([4, 6])))
                else:
                    lines.append("%s PORTB.0, %d, [%s]" % (in_w, r.choice([4, 6]), ", ".join(t.text() for t in ts)))
                stores = [(t, 1) for t in ts]
            else:
                t = self.banked_target(ctx, ("BYTE",))
                if r.random() < 0.5:
                    lines.append("%s = %s PORTB.0, %d, %s" % (t.text(), in_w, r.choice([1, 3]), label))
                else:
                    lines.append("%s PORTB.0, %d, %s, [%s]" % (in_w, r.choice([1, 3]), label, t.text()))
                stores = [(t, 0xFF)]
            flag, fv = self.banked_target(ctx, ("BYTE",)), r.randint(0, 255)
            lines += ["%s = %d" % (flag.text(), fv), "%s:" % label]

            def eff(st):
                for t, v in stores:
                    t.store(st, v)
                flag.store(st, fv)
            return Custom(self.pin_forms(lines), eff, one_line=False)
        # Write Scratchpad, then Read Scratchpad into the program's variables
        want_string = r.random() < 0.25
        if want_string:
            # TH a letter, TL a zero or a carriage return: the STRING ends after TH
            th_i = Const(ord(r.choice(LETTERS)))
            tl_i = Const(r.choice([0, 13]))
            if r.random() < 0.3:
                th_i, tl_i = Const(r.choice([0, 13])), Const(r.randint(0, 255))
            items = [th_i, tl_i, Const(r.randint(0, 255))]
            written = [i.text() for i in items]
            srcs = items
        else:
            k = r.random()
            arrays = [a for a in self.arrays if a.kind == "BYTE"]
            if k < 0.25:
                a = r.choice(arrays)
                written = ["STR %s\\3" % a.name]
                srcs = [Elem(a, Const(0)), Elem(a, Const(1)), Elem(a, Const(2))]
            else:
                srcs = [r.choice([self.value_operand(ctx), Const(r.randint(0, 255)), self.word_expr(ctx)])
                        for _ in range(3)]
                written = [s.text() for s in srcs]
        # Now and then the three bytes are a STRING's characters, set right before (a generator of
        # its own keeps the rest of the program as the seed gave it): the string's loop reads it
        # through FSR0, which the bit routine moves.
        string_sent = None
        aux = random.Random("ow-string/" + repr(r.getstate()[1][:8]))
        sizes = [sv for sv in self.strings if sv.size >= 3]
        if not want_string and sizes and aux.random() < 0.3:
            string_sent = (aux.choice(sizes), "".join(aux.choice(LETTERS) for _ in range(3)))
            lines.append('%s = "%s"' % (string_sent[0].name, string_sent[1]))
            srcs = [Const(ord(c)) for c in string_sent[1]]
            written = [string_sent[0].name]
        if r.random() < 0.3:
            # Skip ROM and Write Scratchpad one bit at a time, low bit first
            bits = [str((c >> i) & 1) for c in (0xCC, 0x4E) for i in range(8)]
            lines.append("%s PORTB.0, 5, %s, [%s]" % (out_w, label, ", ".join(bits)))
            lines.append("%s PORTB.0, %d, [%s]" % (out_w, r.choice([0, 2]), ", ".join(written)))
        else:
            lines.append("%s PORTB.0, %d, %s, [$CC, $4E, %s]" % (out_w, r.choice([1, 3]), label, ", ".join(written)))
        lines.append("%s PORTB.0, 1, %s, [$CC, $BE]" % (out_w, label))
        items, left = ["BTW", "BTW"], 4
        if want_string:
            # the STRING starts at TH, or at TL when TL ends it, after one byte target
            if tl_i.v in (0, 13) and r.random() < 0.4:
                t = self.banked_target(ctx, ("BYTE",))
                items.append(t.text())
                reads.append(("byte", t, 1))
            sv = r.choice(self.strings)
            items.append(sv.name)
            reads.append(("string", sv, None))
        while not want_string and left and r.random() < 0.8:
            k = r.random()
            if k < 0.3 and left >= 2:
                a = r.choice([a for a in self.arrays if a.kind == "BYTE"])
                n = r.randint(2, left)       # a count of 1 is refused
                items.append("STR %s\\%d" % (a.name, n))
                reads.append(("str", a, n))
                left -= n
            else:
                t = self.banked_target(ctx, ("BYTE",))
                items.append(t.text())
                reads.append(("byte", t, 1))
                left -= 1
        mode = r.choice([0, 2])
        if len(items) == 3 and reads and reads[0][0] == "byte" and r.random() < 0.4:
            lines.append("%s PORTB.0, 0, [BTW, BTW]" % in_w)
            lines.append("%s = %s PORTB.0, %d" % (reads[0][1].text(), in_w, mode))
        else:
            lines.append("%s PORTB.0, %d, [%s]" % (in_w, mode, ", ".join(items)))
        flag, fv = self.banked_target(ctx, ("BYTE",)), r.randint(0, 255)
        lines += ["%s = %d" % (flag.text(), fv), "%s:" % label]

        def eff(st):
            if string_sent:
                st.vals[string_sent[0].name] = string_sent[1]
            vals = [s.value(st) & 0xFF for s in srcs]
            pad = [vals[0], vals[1], (vals[2] & 0x60) | 0x1F, 0xFF]
            pos = 0
            for kind, t, n in reads:
                if kind == "byte":
                    t.store(st, pad[pos])
                    pos += 1
                elif kind == "str":
                    for i in range(n):
                        st.vals[t.name][i] = pad[pos]
                        pos += 1
                else:
                    text = ""
                    for c in pad[pos:]:
                        if c in (0, 13) or len(text) == t.size:
                            break
                        text += chr(c)
                    assert pos + len(text) < 2, text     # ended by TH or TL
                    st.vals[t.name] = text
            flag.store(st, fv)
        return Custom(self.pin_forms(lines), eff, one_line=False)

    def shift(self, ctx):
        """SHOUT/SHIFTOUT on RB1 (data) and RB3 (clock) into gpsim's TTL165 (its serial input Ds on
        RB1, its clock on RB3, its last stage Q7 read by SHIN/SHIFTIN on RB2): each rising clock
        edge moves the register one stage towards Q7 and takes Ds into the first. SHOUT sends each
        value's low 8 bits, or `\\ bits` of them, MSBFIRST from the highest, LSBFIRST from bit 0, and
        leaves the data pin driving its last bit; SHIN reads the pin before (PRE) or after (POST)
        each clock pulse and puts the first bit at the top of the count (MSB) or at bit 0 (LSB); the
        variable gets those bits alone. At least 8 bits go out first, so the register is known."""
        if not self.portb_devices():
            return self.simple(ctx)
        r = self.r
        out_w, in_w = r.choice(["SHOUT", "SHIFTOUT"]), r.choice(["SHIN", "SHIFTIN"])
        omode = r.choice(["MSBFIRST", "LSBFIRST"])
        outs, total = [], 0
        while total < 8 or (total < 24 and r.random() < 0.3):
            v = r.choice([self.value_operand(ctx, ("BYTE", "WORD", "DWORD")), Const(r.randint(0, 65535)),
                          self.word_expr(ctx)])
            n = r.choice([None, None, r.randint(1, 16)])
            outs.append((v, n))
            total += n or 8
        imode = r.choice(["MSBPRE", "LSBPRE", "MSBPOST", "LSBPOST"])
        ins = []
        if r.random() < 0.3:
            t = self.banked_target(ctx, ("BYTE", "WORD"))
            n = r.randint(1, 8 * t.width())
            ins.append((t, n))
            text_in = "%s = %s PORTB.2, PORTB.3, %s, %d" % (t.text(), in_w, imode, n)
        else:
            for _ in range(r.randint(1, 3)):
                t = self.banked_target(ctx, ("BYTE", "WORD"))
                n = r.choice([None, r.randint(1, 8 * t.width())])
                ins.append((t, n or 8))
            text_in = "%s PORTB.2, PORTB.3, %s, [%s]" % (in_w, imode, ", ".join(
                t.text() + ("\\%d" % n if n != 8 or r.random() < 0.3 else "") for t, n in ins))
        lines = ["%s PORTB.1, PORTB.3, %s, [%s]" % (out_w, omode, ", ".join(
                    v.text() + ("\\%d" % n if n else "") for v, n in outs)), text_in]

        def eff(st):
            sent = []
            for v, n in outs:
                n = n or 8
                x = v.value(st) & ((1 << n) - 1)
                order = range(n - 1, -1, -1) if omode == "MSBFIRST" else range(n)
                sent += [(x >> i) & 1 for i in order]
            reg, ds = sent[-8:], sent[-1]       # reg[0] is Q7
            for t, n in ins:
                x = 0
                for i in range(n):
                    if imode.endswith("POST"):
                        reg = reg[1:] + [ds]
                    bit = reg[0]
                    if imode.endswith("PRE"):
                        reg = reg[1:] + [ds]
                    x = (x << 1 | bit) if imode.startswith("MSB") else x | bit << i
                t.store(st, x)
        return Custom(self.pin_forms(lines), eff, one_line=False)

    def adin(self, ctx):
        """ADIN/ADCIN of channel 4 (RA5), where a gpsim voltage source stands; the voltage is set
        at the statement's label. The reading: 0 to 1023 for 0 to 5 V, in proportion (a BYTE takes
        its low byte). The voltage is drawn a fifth of a step above a reading, so that how the
        converter rounds does not matter. gpsim's PIC18F2520 converts only the pins its ADCON1
        makes analogue ($0A: AN0-AN4), so ADCON1 is set around the statement and made digital again
        ($0F, the runner's start); the 25K20 has no such bits there."""
        r = self.r
        self.labels += 1
        label = "ADL%d" % self.labels
        t = self.banked_target(ctx, ("BYTE", "WORD", "DWORD"))
        if r.random() < 0.15:
            t = Scalar(r.choice(self.floats))
        k = r.choice([r.randint(0, 1022), r.randint(0, 1022), r.choice([0, 1, 255, 256, 511, 512, 1022])])
        word = r.choice(["ADIN", "ADIN", "ADCIN"])
        if word == "ADIN" and r.random() < 0.3:
            text = "ADIN 4, %s" % t.text()
        else:
            text = "%s = %s 4" % (t.text(), word)
        lines = ["%s:" % label, "ADCON1 = $0A", text, "ADCON1 = $0F"]
        stim = at_label(label, ["va5.voltage = %.5f" % ((k + 0.2) * 5.0 / 1023)])

        def eff(st):
            if isinstance(t, Scalar) and t.var.kind == "FLOAT":
                st.vals[t.var.name] = float(k)
            else:
                t.store(st, k)
        return Custom(lines, eff, one_line=False, stim=stim)

    def sleep_word(self, ctx):
        """SLEEP, SLEEP 1, NAP and SNOOZE (a constant period or an index variable's), at most four
        watchdog periods a program; the program then ends with STOP (END is a sleep loop)."""
        r = self.r
        used = sum(s.periods or 4 for s in getattr(self, "body", []) if isinstance(s, SleepWord))
        if used >= 4:
            return self.simple(ctx)
        self.stop = True
        k = r.random()
        if k < 0.25:
            return SleepWord(self, "SLEEP", None)
        if k < 0.35 and used <= 2:
            return SleepWord(self, "SLEEP 1", Const(1))
        word = r.choice(["NAP", "SNOOZE"])
        if k < 0.6:
            v = Scalar(r.choice(self.index_vars))
            return SleepWord(self, "%s %s" % (word, v.text()), v)
        n = r.choice([0, 1, 2, 3, 4, 5, 6] if used <= 2 else [0, 1, 2, 3, 4])
        name = r.choice([str(n), ["18MS", "36MS", "72MS", "144MS", "288MS", "1S", "2S"][n]])
        return SleepWord(self, "%s %s" % (word, name), Const(n))

    def cycles(self, body):
        """The cycle budget: a watchdog period is about 36.9 million cycles in gpsim, and each send
        of the whole long array 4.3 million at 9600 baud, far more while a handler takes its share
        (a timer's handler with strings and calls every 8,192 cycles: a program with one such send
        needed over 70 million cycles at level 0)."""
        per_send = 60000000 if getattr(self, "int_mode", None) else 10000000
        return CYCLES + 40000000 * sum(s.periods for s in body if isinstance(s, SleepWord)) + \
            per_send * getattr(self, "long_sends", 0)

    def rcin(self, ctx):
        """RCIN and RCTIME (both forms, HIGH/LOW or 1/0) time the DS18B20's answer to a reset the
        program makes itself (RB0 low for 500 us, then RCIN makes it an input): the line stays
        high while the device waits, 15 to 60 us by its datasheet, then the device holds it low
        for its presence pulse, 60 to 240 us. In units of 10 instruction cycles (0.625 us at
        64 MHz) that is 24 to 96 counts and 96 to 384; the low begins a few cycles before the
        second statement looks, so its window starts 8 counts lower. The program itself puts a
        value of its own into a count inside its window, as with PULSIN. A full command ($CC
        $B4) comes first: gpsim's model takes a low that follows its presence pulse at once for a
        time slot and misses the reset; a command follows the pulse too, before any later reset."""
        if not self.portb_devices():
            return self.simple(ctx)
        r = self.r
        t1 = self.banked_target(ctx, ("BYTE", "WORD"))
        t2 = self.banked_target(ctx, ("WORD",))
        m1, m2 = r.randint(0, 255), r.randint(0, 65535)
        lines = ["%s PORTB.0, 1, [$CC, $B4]" % r.choice(["OWRITE", "OWOUT"]), "LOW PORTB.0", "DELAYUS 500"]
        for t, state in ((t1, r.choice(["HIGH", "1"])), (t2, r.choice(["LOW", "0"]))):
            word = r.choice(["RCIN", "RCTIME"])
            if r.random() < 0.5:
                lines.append("%s PORTB.0, %s, %s" % (word, state, t.text()))
            else:
                lines.append("%s = %s PORTB.0, %s" % (t.text(), word, state))
        lines.append("OWRITE PORTB.0, 0, [$CC, $B4]")      # a command after the presence pulse, as after any reset
        lines.append("IF %s >= 24 AND %s <= 96 THEN %s = %d" % (t1.text(), t1.text(), t1.text(), m1))
        lines.append("IF %s >= 88 AND %s <= 384 THEN %s = %d" % (t2.text(), t2.text(), t2.text(), m2))

        def eff(st):
            t1.store(st, m1)
            t2.store(st, m2)
        return Custom(self.pin_forms(lines), eff, one_line=False)

    # INKEY and the devices on RB0-RB3 are not drawn into one program: once a library routine has
    # written PORTB (a read-modify-write sets the latch of RB4 from its pin), gpsim's PIC18F2520
    # reads RB4 low under INKEY's scan for good (one BSF LATB,4 does it too), so INKEY gives key 0
    # where the chip, whose weak pull-ups do not depend on the latch, gives 16. Whichever comes
    # first in a program keeps its place; a forced INKEY comes first.
    def portb_devices(self):
        if getattr(self, "inkey_drawn", False) or "INKEY" in getattr(self, "forced", ()):
            return False
        self.devices_drawn = True
        return True

    _fn_assign_plain = fn_assign

    def fn_assign(self, ctx, which=None):
        for _ in range(100):
            s = self._fn_assign_plain(ctx, which)
            if "INKEY" not in words_of(s.lines()):
                return s
            if not getattr(self, "devices_drawn", False):
                self.inkey_drawn = True
                return s
            if which:
                break
        return self.simple(ctx)

    def pin_forms(self, lines):
        """A device statement names its RB pin as a port bit, by its latch (the same pin), by its
        number (0-7 are RB0-RB7) or by a variable holding the number."""
        r = self.r
        out = []
        for l in lines:
            pins = list(re.finditer(r"\bPORTB\.([0-3])(?=,)", l))
            if pins and "BTW" not in l and r.random() < 0.15:
                # the pin's number in a variable (BTW, the program's spare BYTE), set on the line
                m = r.choice(pins)
                l = "BTW = %s : %s" % (m.group(1), l[:m.start()] + "BTW" + l[m.end():])
            out.append(re.sub(r"\bPORTB\.([0-3])(?=,)",
                              lambda m: r.choice(["PORTB.%s", "PORTB.%s", "LATB.%s", "%s"]) % m.group(1), l))
        return out

    def word_expr(self, ctx):
        """An expression of 16 bits as a one-byte item (OWRITE: its low byte) or a shifted value."""
        e = self.expr(ctx, dword_ok=False, max_operands=3, variable=True)

        class Item:
            def text(self):
                return e.text()

            def value(self, st):
                return e.value(st, 16)
        return Item()


    # -- infrared and two-wire receivers (RA4, RC5): the frames and the model from the guide
    def receiver(self, ctx, which=None):
        """IRIN, RC5IN, SONYIN, KEYBOARD_IN or MOUSE_IN into a banked variable or an element, its
        frame (good or faulty, or none for IRIN) drawn on the pins from the statement's label."""
        r = self.r
        which = which or r.choice(RECEIVERS)
        if which == "MOUSE_IN" and self.port_writes:
            # MOUSE_IN drives its clock low through LATA: a program whose pin statements write
            # PORTA has no MOUSE_IN (gpsim keeps the two registers apart; see pins())
            which = "KEYBOARD_IN"
        self.labels += 1
        label = "IRL%d" % self.labels
        k = r.random()
        if k < 0.1 and self.floats:
            t = FloatTarget(r.choice(self.floats))
        elif k < 0.7:
            t = self.banked_target(ctx, ("BYTE", "WORD", "DWORD"))
        else:
            t = self.elem(ctx)
        whole = 0xFF if t.width() == 1 else 0xFFFF      # a DWORD or FLOAT gets the WORD's value
        line, data = Wave("pga4", 1), Wave("pgc5", 0)
        start = 1.0 / US        # the cycle after the stop: the frame is under way when the statement looks
        # the infrared words: the command, the address in the high byte of a WORD; 255 (65535 in a
        # WORD) when no frame is there or the frame is faulty
        address, command, good = 0, 0, True
        if which == "IRIN":
            address, command = r.randint(0, 255), r.randint(0, 255)
            form = r.random()
            if form < 0.6:
                pulse_distance_frame(line, start, address, command)
            elif form < 0.85:
                pulse_distance_frame(line, start, address, command, bad_bit=r.randint(24, 31))
                good = False
            else:
                good = False         # the line at rest: no frame
        elif which == "RC5IN":
            # a program reads the standard or the extended command set (one setting for all its
            # RC5IN); in the extended set a second start bit of 0 is the command's bit 6
            if not hasattr(self, "rc5_extended"):
                self.rc5_extended = r.random() < 0.5
            field = r.randint(0, 1) if self.rc5_extended else 1
            address, command = r.randint(0, 31), r.randint(0, 63)
            broken = r.randint(1, 13) if r.random() < 0.25 else None
            rc5_frame(line, start, r.randint(0, 1), address, command, broken, field)
            command |= (1 - field) << 6
            good = broken is None
        elif which == "SONYIN":
            address, command = r.randint(0, 31), r.randint(0, 127)
            if r.random() < 0.75:
                sony_frame(line, 200, address, command)
            else:           # a lone start mark too short or too long
                line.set(200, 0)
                line.set(200 + r.choice([1500, 1900, 2800, 3500]), 1)
                good = False
        if which in ("IRIN", "RC5IN", "SONYIN"):
            value = (address << 8 | command) & whole if good else whole
        elif which == "KEYBOARD_IN":
            value = r.randint(0, 255)
            ps2_clock_out(line, data, 300, ps2_bits(value))
        else:   # MOUSE_IN: eleven clocks for the host's command (the acknowledge: data low), $FA, a report byte
            value = r.randint(0, 255)
            end = ps2_clock_out(line, None, 300, [1] * 11)
            end = ps2_clock_out(line, data, end + 500, ps2_bits(0xFA))
            ps2_clock_out(line, data, end + 500, ps2_bits(value))
        extended = which == "RC5IN" and self.rc5_extended
        if which in ("IRIN", "RC5IN", "SONYIN") and r.random() < 0.3:
            whole = (address << 8 | command) if good else 0xFFFF
            plus = r.random() < 0.5
            k = r.choice([whole, whole & 255, 255, 65535, r.randint(0, 255), r.randint(0, 65535)])
            rel = r.choice(["=", "=", "<>", "<", ">", "<=", ">="])
            a, b = r.sample(range(256), 2)
            return ReceiverIf(label, which, self.banked_target(ctx, ("BYTE",)), whole, plus, rel, k, a, b,
                              [line, data], extended)
        return Receiver(label, which, t, value, [line, data], extended)
    # -- the top of RAM: the STACK (STACK_SIZE, always), a RESERVE_RAM block under it, and the
    # contexts of the HIGH_INT_SUB_START and LOW_INT_SUB_START sections under those (board.md: 15
    # bytes for a high-priority handler, 18 for a low one, one more for each byte of the compiler's
    # work variables its statements use, which live in the access RAM's 96 bytes, and two more for
    # EEADR and EEDATA). Variables placed with AT right under what the areas can take keep their
    # values while the stack, the block and the handlers' saves work above them; one placed inside
    # an area is refused at its DIM line (the probe, compiled on its own by run_one).
    TOP_RAM_SHARE = 0.5
    RAM_TOP = 1535
    CONTEXT_MOST = {"High": 15 + 96 + 2, "Low": 18 + 96 + 2}
    CONTEXT_LEAST = 15

    def top_ram_plan(self):
        """After int_plan: a RESERVE_RAM block now and then, AT variables under the areas, and the
        probe (an AT variable inside the STACK, the block or a context, with the error it gets)."""
        r = self.r
        self.reserve_ram, self.top_probe = 0, None
        contexts = {"high": ["High"], "low": ["Low"], "both": ["High", "Low"]}.get(self.int_mode, [])
        if contexts:
            # the group placed across $500 lies where a large context may reach: across $480 instead
            for v in self.placed:
                if v.at is not None and v.at >= 0x4C0:
                    v.at -= 0x80
        if r.random() >= self.TOP_RAM_SHARE:
            return
        if r.random() < 0.6:
            self.reserve_ram = r.randint(4, 24)
        stack_start = self.RAM_TOP - STACK_SIZE + 1
        block_start = stack_start - self.reserve_ram
        lowest = block_start - sum(self.CONTEXT_MOST[c] for c in contexts)
        addr = lowest
        for name in r.sample(["TPB", "TPW", "TPD"], r.randint(1, 3)):
            v = Var(name, {"TPB": "BYTE", "TPW": "WORD", "TPD": "DWORD"}[name])
            addr -= v.bytes() + r.randint(0, 2)
            v.at = addr
            self.vars.append(v)
        # the probe: a variable wholly inside one area, its DIM before the areas' lines or after them
        kind = r.choice(["stack"] + (["block"] if self.reserve_ram else []) + (["context"] * 2 if contexts else []))
        width = r.choice([1, 2, 4])
        if kind == "stack":
            first, last, area = stack_start, self.RAM_TOP, r"the STACK \(%d to %d\)" % (stack_start, self.RAM_TOP)
        elif kind == "block":
            first, last = block_start, stack_start - 1
            area = r"the RESERVE_RAM block \(%d to %d\)" % (first, last)
        else:
            # the first context's upper bytes, whichever section it is: it ends under the block
            first, last = block_start - self.CONTEXT_LEAST, block_start - 1
            area = r"the (%s) Interrupt Context \(\d+ to %d\)" % ("|".join(contexts), last)
        at = r.randint(first, last - width + 1)
        self.top_probe = ("DIM TPX AS %s AT $%X" % ({1: "BYTE", 2: "WORD", 4: "DWORD"}[width], at),
                          r.choice(["first", "last"]), "TPX AT %d reaches into %s" % (at, area))

    def top_ram_lines(self):
        """The block's setting after STACK_SIZE (so under the stack), and the probe's line."""
        lines = ["DECLARE RESERVE_RAM = %d" % self.reserve_ram] if getattr(self, "reserve_ram", 0) else []
        if getattr(self, "top_probe", None):
            lines.append("' TOP-RAM-PROBE %s | %s | %s" % self.top_probe)
        return lines

    # -- interrupts: a handler fired by TMR0/TMR1 (or raised by the program for the polled form)
    # that works on variables of its own while the main program's values stay exact
    INT_SHARE = 0.2         # the share of programs with handlers (--int-share)

    def int_plan(self, force):
        """Before the guards: picks the program's interrupt form (one the forced words need, or
        now and then one of its own) and declares the handlers' variables."""
        r = self.r
        self.int_mode, self.int_pools = None, []
        want = self.int_want = set(force) & INT_WORDS
        if not want and ("interrupts" in self.avoid or r.random() >= self.INT_SHARE):
            return
        if want & POLLED_WORDS:
            mode = "polled"
        elif want & LOW_WORDS:
            mode = "both" if want - LOW_WORDS - {"CONTEXT"} else r.choice(["low", "both"])
        elif want & {"HIGH_INT_SUB_START", "HIGH_INT_SUB_END", "INT_SUB_START", "INT_SUB_END"}:
            mode = r.choice(["high", "high", "both"])
        elif want:
            mode = r.choice(["high", "plain", "both", "low" if want == {"CONTEXT"} else "plain"])
        else:
            mode = r.choice(["high", "low", "both", "plain", "polled"])
        self.int_mode = mode
        if mode in ("high", "plain", "polled", "both"):
            self.int_pools.append(IntPool(self, "IH"))
        if mode in ("low", "both"):
            self.int_pools.append(IntPool(self, "IL"))

    def int_held_off(self, s):
        """A statement whose device times its signal against the program (a frame started at the
        statement's label, a one-wire slot, an RC time, X-10's zero crossings) runs with the
        handler held off, as the serial inputs do: a handler that ran inside it would stretch the
        times the statement measures, on the chip as in gpsim. The clocked ones (the shift
        register, the I2C buses, ADIN) keep the handler on, so that it lands inside their routines."""
        if self.int_mode:
            inner = s.lines
            pre, post = (["DISABLE"], ["ENABLE"]) if self.int_mode == "polled" else (["INTCON.7 = 0"], ["INTCON.7 = 1"])
            s.lines = lambda: pre + inner() + post
            if hasattr(s, "one_line"):
                s.one_line = False
        return s

    def int_serial(self, ctx):
        """An input statement fed by gpsim, with the handler held off while its characters come:
        gpsim's receive FIFO gives the first of two waiting characters twice (an HRSIN of two bytes
        after a DELAYMS 5 reads the first twice, without any interrupt), and a handler that holds
        the main program for longer than a character time lets two pile up; an interrupt also
        stretches the bit times of the inputs the program times itself. The timer forms clear
        GIE around the statement, the polled form puts it between DISABLE and ENABLE."""
        s = self.serial(ctx)
        if self.int_mode and s.stim:
            s.text_lines = (["DISABLE"] + s.text_lines + ["ENABLE"]) if self.int_mode == "polled" else \
                (["INTCON.7 = 0"] + s.text_lines + ["INTCON.7 = 1"])
        return s

    def with_pool(self, pool, draw):
        """draw() with the generator's pools swapped for the handler's."""
        names = ("by_kind", "int_scalars", "index_vars", "arrays", "strings", "floats", "banked_scalars",
                 "mid_start", "symbols")
        saved = {n: getattr(self, n) for n in names}
        try:
            self.by_kind = {"BYTE": [v for v in pool.scalars if v.kind == "BYTE"],
                            "WORD": [v for v in pool.scalars if v.kind == "WORD"],
                            "DWORD": [v for v in pool.scalars if v.kind == "DWORD"]}
            self.int_scalars = list(pool.scalars)
            self.index_vars, self.arrays, self.strings = pool.index_vars, pool.arrays, pool.strings
            self.floats, self.banked_scalars = pool.floats, list(pool.scalars)
            self.mid_start, self.symbols = pool.mid_start, pool.symbols
            return draw()
        finally:
            for n, v in saved.items():
                setattr(self, n, v)

    def int_handler_statement(self, pool, ctx):
        """One statement of a handler, drawn with the generator's pools swapped for the handler's."""
        return self.with_pool(pool, lambda: self.int_handler_draw(pool, ctx))

    def int_handler_draw(self, pool, ctx):
        r = self.r
        k = r.choice(["simple"] * 4 + ["fn", "fn", "bitword", "table", "strarr", "case", "div32", "ifline"] +
                     (["eread"] if self.int_eread else []) + ["random"] + ["reach"] * 3 + ["float-int"] * 3)
        if k == "float-int":
            return self.int_float_to_int(pool)
        if k == "reach":
            return self.int_reach(pool)
        if k == "eread":
            return self.eeprom(ctx, "EREAD")
        if k == "random":
            # the random programs' SEED/RANDOM check on the handler's own WORDs: the
            # interrupted program's SEED and RANDOM pair keeps its sequence
            a, b = pool.scalars[2], pool.scalars[3]
            q, n = r.randint(3, 200), r.randint(1, 65535)
            flag = pool.scalars[0]

            def eff(st, a=a, b=b, q=q, flag=flag):
                st.vals[flag.name], st.vals[a.name], st.vals[b.name] = q, 0, 0
            return Custom("SEED %d : %s = RANDOM : SEED %d : RANDOM %s : IF %s = %s THEN %s = %d : %s = 0 : %s = 0"
                          % (n, a.name, n, b.name, a.name, b.name, flag.name, q, a.name, b.name), eff,
                          one_line=False)
        if k == "simple":
            return self.simple(ctx)
        if k == "fn":
            return self.fn_assign(ctx, r.choice(["ABS", "MAX", "MIN", "DIG", "DIGF", "REV", "NCD", "DCD",
                                                 "ISQR", "LEN", "STRCMP", "SIZEOF", "VARPTR"]))
        if k == "bitword":
            return self.bit_word(ctx)
        if k == "table":
            return self.table_read(ctx)
        if k == "strarr":
            return self.str_array(ctx)
        if k == "case":
            return self.case_conv(ctx)
        if k == "div32":
            return self.div32(ctx)
        return IfLine(self.cond(ctx), [self.simple(ctx)], [self.simple(ctx)] if r.random() < 0.4 else [])

    def int_float_to_int(self, pool):
        """A handler's FLOAT stored into an integer of its own: rounded to the nearest whole number,
        halves away from zero, as the program's setting (FLOAT_ROUNDING, on from the start) says,
        whichever FLOAT function of the main program the interrupt came in (they set and clear the
        rounding for their own steps); the integer keeps the low bytes of the 32-bit number."""
        r = self.r
        f, t = pool.floats[0], Scalar(r.choice(pool.scalars))
        x = r.randint(-300, 300) + r.choice([0.5, 0.5, 0.25, 0.75, 0.0])
        whole = int(math.floor(abs(x) + 0.5)) * (1 if x >= 0 else -1)

        def eff(st):
            st.vals[f.name] = x
            t.store(st, whole)
        return Custom("%s = %r : %s = %s" % (f.name, x, t.text(), f.name), eff, one_line=False)

    def float_functions_run(self, ctx):
        """The main program under the handlers: every FLOAT function twice over, each of which holds
        the rounding for its own steps while an interrupt may come; the last value is checked."""
        r = self.r
        calls = [("SQR(%r)" % 7.5, math.sqrt(7.5)), ("EXP(%r)" % 1.25, math.exp(1.25)),
                 ("LOG(%r)" % 9.5, math.log(9.5)), ("LOG10(%r)" % 42.0, math.log10(42.0)),
                 ("SIN(%r)" % 0.75, math.sin(0.75)), ("COS(%r)" % 0.5, math.cos(0.5)),
                 ("TAN(%r)" % 0.25, math.tan(0.25)), ("ATAN(%r)" % 3.0, math.atan(3.0)),
                 ("ASIN(%r)" % 0.5, math.asin(0.5)), ("ACOS(%r)" % 0.25, math.acos(0.25)),
                 ("POW(%r, %d)" % (1.5, 3), 1.5 ** 3)]
        order = calls * 2
        r.shuffle(order)
        last = order[-1][1]
        return Custom(["FR = %s" % text for text, _ in order], lambda st: st.vals.__setitem__("FR", last),
                      one_line=False)

    # -- macros in the handlers: a macro whose body holds an IF, a FOR, a SELECT with a TCASE, a
    # GOSUB with an argument and a result, a CALL, on the handler's variables, used two or three
    # times in the handler and in a subroutine the handler calls that stands before END. Its
    # body's work registers are the handler's wherever the macro is defined (above ON INTERRUPT,
    # above the handlers), and in the polled form its statements get no check in the handler.
    INT_MACRO_FORMS = ["if", "for-limit", "select-tcase", "gosub-result", "call-sub", "select-call"]

    def int_handler_macro(self, pool, ctx):
        r = self.r
        polled = self.int_mode == "polled"

        def draw(form):
            if form == "if":
                return IfLine(self.cond(ctx), [self.simple(ctx)], [self.simple(ctx)] if r.random() < 0.5 else [])
            if form == "select-tcase":
                return self.tcase_select(ctx, pool.scalars[1])
            return self.int_reach(pool, form)
        body = []
        for _ in range(r.randint(1, 3)):
            form = r.choice(self.INT_MACRO_FORMS)
            s = self.with_pool(pool, lambda: draw(form))
            s.macro_form = "handler " + form
            body.append(s)
        m = Macro("%sMAC" % pool.prefix, body)
        m.forms.append("used in a handler")
        for _ in range(r.randint(2, 3)):
            pool.body.insert(r.randint(0, len(pool.body)), MacroUse(m))
        if r.random() < 0.6:
            # a subroutine the handler calls, before END (the polled form's between DISABLE and ENABLE)
            m.forms.append("in a handler's subroutine before END")
            label, skip = "%sMS" % pool.prefix, "%sMK" % pool.prefix
            pool.body.insert(r.randint(0, len(pool.body)),
                             Custom("GOSUB %s" % label, lambda st, m=m: m.run(st), one_line=False))
            sub = ["GOTO %s" % skip] + (["DISABLE"] if polled else []) + ["%s:" % label, "  " + m.name, "  RETURN"] + \
                (["ENABLE"] if polled else []) + ["%s:" % skip]
            self.body.insert(r.randint(0, len(self.body)), Custom(sub, lambda st: None, one_line=False))
        return m

    def int_raise(self):
        """The polled form's raise: the program clears GIE, and the check before the next
        statement runs the handler once, which the model counts (the tick is not folded)."""
        tick = self.int_pools[0].tick.name

        def eff(st):
            st.vals[tick] = (st.vals[tick] + 1) & 0xFFFF
        return Custom("INTCON.7 = 0", eff)

    def int_raise_inside(self):
        """The polled form: raises inside loops (a run for each pass) and inside macro bodies (a
        run at each use, from the body's next statement or the statement after the use)."""
        r = self.r
        for s in list(walk(self.body)):
            if isinstance(s, (For, While)) and r.random() < 0.3:
                s.body.insert(r.randint(0, len(s.body)), self.int_raise())
                self.int_main_drawn.append("raise in a loop")
        used = set(s.macro.name for s in walk(self.body) if isinstance(s, MacroUse))
        for m in self.macros:
            if m.name in used and r.random() < 0.5:
                m.body.insert(r.randint(0, len(m.body)), self.int_raise())
                self.int_main_drawn.append("raise in a macro body")

    def int_close(self, st):
        """After the body: the set-up first, the handlers after END, raises of the polled form in
        the body, and the end that stops the interrupts and folds the tick counts."""
        r, mode, want = self.r, self.int_mode, self.int_want
        if not mode:
            return
        ctx = {"counters": [], "loop": False}
        # a handler reads the data EEPROM only when nothing of the program writes it (what it
        # reads must not depend on when it runs)
        texts = [l for s in walk(self.body) for l in s.lines() + s.tail()] + \
            [l for m in self.macros for l in m.definition()] + [l for g in self.subs for l in g.body()]
        self.int_eread = not any("EWRITE" in l for l in texts)
        for pool in self.int_pools:
            pool.body = [self.int_handler_statement(pool, ctx) for _ in range(r.randint(1, 4))]
            # a form of reaching code outside the handler in every handler, each other than the last.
            # The plain and polled forms' handlers are drawn as the others: their copies of the work
            # registers lie after the program's variables, outside the 96 bytes of the compiler's
            # system variables (in them, a handler of this size beside a large program stopped the
            # compile: "Too many Compiler System variables. 96 available. 98 used.")
            if not any("' handler reaches: " in x.lines()[0] for x in pool.body):
                pool.body.insert(r.randint(0, len(pool.body)), self.int_reach(pool))
        self.int_macros = [self.int_handler_macro(pool, ctx) for pool in self.int_pools if r.random() < 0.6]

        def pick(options):
            """The spelling a forced word asks for, or any."""
            asked = [o for o in options if o.split(" ")[0] in want]
            return asked[0] if asked else r.choice(options)
        setup, tails = [], []
        # TMR0 8 bits, 1:32 to 1:128: every 8192 to 32768 cycles. A handler of four statements runs
        # for a few thousand cycles at level 0 (a STR$ of BIN digits, a FLOAT sum), so a period of
        # 2048 left the program a sliver of the time: one ran 224 million cycles to its end.
        prescale = r.choice([4, 5, 6])
        # (stopped and cleared first: gpsim's TMR0 otherwise counts the time since reset in the
        # new mode and prints "TMR0: bug TMR0 is larger than 255" into the usart's text)
        t0con = "T0CON = 0 : TMR0L = 0 : T0CON = %%11000%s" % format(prescale, "03b")
        h = self.int_pools[0]
        for pool in self.int_pools:
            setup.append("%s = 0" % pool.tick.name)

        def body_of(pool):
            return pool.reset_lines() + [l for s in pool.body for l in s.lines()] + \
                ["%s = %s + 1" % (pool.tick.name, pool.tick.name)]
        # the subroutines the handlers call stand after all of them, outside their sections
        reached = [l for pool in self.int_pools for s in pool.body for l in s.tail()] + \
            [l for m in self.int_macros for l in m.tail_lines]
        setup.append("' handler form: %s" % mode)
        setup += ["' main program under the handler: %s" % k for k in sorted(set(self.int_main_drawn))]
        if mode == "polled":
            word = pick(["ON INTERRUPT", "ON_SOFTWARE_INTERRUPT", "ON_SOFT_INTERRUPT"])
            setup += ["INTCON = %10000000", "%s %s%s" % (word, "GOTO " if r.random() < 0.7 else "", h.label),
                      "INTCON.7 = 0"]
            # the subroutines the handler calls stand with it between DISABLE and ENABLE: a check
            # call in them would start the handler again inside itself
            tails += ["DISABLE", "%s:" % h.label] + body_of(h) + ["INTCON.7 = 1", "RESUME"] + reached + ["ENABLE"]
            reached = []
            # the program raises the interrupt now and then: the check before the next statement
            # runs the handler
            for _ in range(r.randint(1, 3)):
                self.body.insert(r.randint(0, len(self.body)), self.int_raise())
            self.int_raise_inside()
            setup += ["' main program under the handler: %s" % k for k in sorted(set(self.int_main_drawn))
                      if k.startswith("raise")]
            h.counted = True
            # a statement (with its check) after the last raise, then no check more
            end = ["%s = %s" % (h.tick.name, h.tick.name), "DISABLE"]
        else:
            if mode in ("high", "plain", "both"):
                word = pick(["ON_INTERRUPT", "ON_HARDWARE_INTERRUPT", "ON_HARD_INTERRUPT"])
                setup.append("%s %s%s" % (word, "GOTO " if r.random() < 0.7 else "", h.label))
            if mode in ("low", "both"):
                low = self.int_pools[-1]
                setup.append("ON_LOW_INTERRUPT %s%s" % ("GOTO " if r.random() < 0.7 else "", low.label))
            if mode == "low":
                # TMR0 of low priority
                setup += ["RCON.7 = 1", "INTCON2.2 = 0", t0con, "INTCON = %11100000"]
            elif mode == "both":
                # TMR0 of high priority, TMR1 of low priority, reloaded by its handler
                setup += ["RCON.7 = 1", "INTCON2.2 = 1", "IPR1.0 = 0", "PIR1.0 = 0", "PIE1.0 = 1",
                          "T1CON = %00000001", t0con, "INTCON = %11100000"]
            else:
                setup += [t0con, "INTCON = %10100000"]
            if mode == "plain":
                tails += ["%s:" % h.label, "CONTEXT SAVE"] + body_of(h) + ["INTCON.2 = 0", "CONTEXT RESTORE"]
            elif mode in ("high", "both"):
                start = pick(["HIGH_INT_SUB_START", "INT_SUB_START"])
                stop = pick(["HIGH_INT_SUB_END", "INT_SUB_END"])
                tails += [start, "%s:" % h.label, "CONTEXT SAVE"] + body_of(h) + \
                    ["INTCON.2 = 0", "CONTEXT RESTORE", stop]
            if mode in ("low", "both"):
                clear = ["INTCON.2 = 0"] if mode == "low" else \
                    ["PIR1.0 = 0", "TMR1H = %d" % r.randint(0x80, 0xE0)]      # 8192 to 32768 cycles
                tails += ["LOW_INT_SUB_START", "%s:" % low.label, "CONTEXT SAVE"] + body_of(low) + clear + \
                    ["CONTEXT RESTORE", "LOW_INT_SUB_END"]
            # every handler has run once at least before the interrupts stop
            end = ["WHILE %s = 0 : WEND" % p.tick.name for p in self.int_pools] + ["INTCON = 0"]
        end += ["IF %s > 0 THEN %s = 1" % (p.tick.name, p.tick.name) for p in self.int_pools
                if not getattr(p, "counted", False)]

        def started(st):
            # the polled form's set-up raises once
            if mode == "polled":
                st.vals[h.tick.name] = 1
        self.body.insert(0, Custom(setup, started, one_line=False, tail=tails + reached))

        def finish(st):
            for pool in self.int_pools:
                pool.run(st)
        last = Custom(end, finish, one_line=False)
        last.run(st)
        self.body.append(last)
    # -- what a handler's code reaches: subroutines placed after the handler, outside its section
    # (GOSUB with an argument and a result, CALL of one that multiplies, divides and joins
    # strings), a FOR whose limit is an expression, a SELECT on an expression that calls a
    # subroutine in a CASE. The context keeps the work registers all of them use; the main
    # program meanwhile does DIV32 after its multiplication, SELECT with TCASE, GOSUB with results,
    # string and DWORD work (int_main_plan).
    INT_REACH_FORMS = ["for-limit", "gosub-result", "call-sub", "select-call"]

    def int_reach(self, pool, form=None):
        """One statement of the handler `pool` that reaches code outside it, in every form."""
        r = self.r
        b0, b1, w0, w1, d0 = pool.scalars
        s0, s1 = pool.strings
        x0 = pool.index_vars[0]
        forms = list(self.INT_REACH_FORMS)
        if getattr(pool, "forms_left", None):
            forms = [f for f in forms if f in pool.forms_left] or forms
        form = form or r.choice(forms)
        pool.forms_left = [f for f in getattr(pool, "forms_left", None) or self.INT_REACH_FORMS if f != form]
        pool.reached = getattr(pool, "reached", 0) + 1
        label = "%sG%d" % (pool.prefix, pool.reached)
        note = "' handler reaches: %s" % form

        def gosub_sub(st):
            st.vals[b1.name] = st.vals[b0.name]
            st.vals[w1.name] = (st.vals[b1.name] * 7 // 3) & 0xFFFF
        gosub_lines = ["%s:" % label, "  POP %s" % b1.name, "  RETURN %s * 7 / 3" % b1.name]

        def call_sub(st):
            st.vals[d0.name] = st.vals[b0.name] * 100003 // 77
            st.vals[w0.name] = st.vals[b1.name] * 200 // 7
            st.vals[s0.name] = st.vals[s1.name] + "Q"
        call_lines = ["%s:" % label, "  %s = %s * 100003" % (d0.name, b0.name), "  %s = %s / 77" % (d0.name, d0.name),
                      "  %s = %s * 200 / 7" % (w0.name, b1.name), '  %s = %s + "Q"' % (s0.name, s1.name), "  RETURN"]
        if form == "for-limit":
            def eff(st):
                lim = (st.vals[b0.name] & 3) + 1
                for x in range(1, lim + 1):
                    st.vals[w0.name] = (st.vals[w0.name] + x) & 0xFFFF
                st.vals[x0.name] = 0
            return Custom([note, "FOR %s = 1 TO (%s & 3) + 1" % (x0.name, b0.name),
                           "  %s = %s + %s" % (w0.name, w0.name, x0.name), "NEXT", "%s = 0" % x0.name],
                          eff, one_line=False)
        if form == "gosub-result":
            return Custom([note, "GOSUB %s [%s], %s" % (label, b0.name, w1.name)], gosub_sub, one_line=False,
                          tail=gosub_lines)
        if form == "call-sub":
            return Custom([note, "CALL %s" % label], call_sub, one_line=False, tail=call_lines)

        def eff(st):
            sel = (st.vals[b1.name] & 3) + 3
            if sel in (3, 4):
                gosub_sub(st)
            elif sel == 5:
                st.vals[w0.name] = st.vals[b0.name] * 3 // 5
            else:
                st.vals[w0.name] = (st.vals[w0.name] + 1) & 0xFFFF
        return Custom([note, "SELECT (%s & 3) + 3" % b1.name, "CASE 3, 4", "  GOSUB %s [%s], %s" % (label, b0.name, w1.name),
                       "CASE 5", "  %s = %s * 3 / 5" % (w0.name, b0.name), "CASE ELSE",
                       "  %s = %s + 1" % (w0.name, w0.name), "END SELECT"], eff, one_line=False, tail=gosub_lines)

    INT_MAIN_FORMS = ["div32", "select", "gosub", "string", "dword", "float-functions"]

    def int_main_plan(self):
        """The main program's statements drawn for the handlers to interrupt: DIV32 after its
        multiplication (on its line or the next), a SELECT on an expression with TCASE (its
        branches calling subroutines now and then), a GOSUB with arguments and a result, string
        work, DWORD products and quotients. The coverage table counts them ("main ...")."""
        self.int_main_drawn = []
        if not self.int_mode:
            return []
        return ["#" + k for k in self.r.sample(self.INT_MAIN_FORMS, self.r.randint(2, 5))]

    def int_main_statement(self, ctx, word):
        """One of int_main_plan's statements. In the polled form the program raises the interrupt
        inside it (as the guide's DIV32 example does), so that the check between its parts runs
        the handler: between the product and DIV32, at the head of a CASE branch that a TCASE
        follows, in the subroutine of a GOSUB with a result."""
        r = self.r
        k = word[1:]
        polled = self.int_mode == "polled"
        raise_line = "INTCON.7 = 0"
        if k == "div32":
            s = self.div32(ctx)
            if polled or r.random() < 0.5:
                # the product and DIV32 on lines of their own: a statement boundary between them
                s.text_lines = s.text_lines[0].split(" : ")
                if polled:
                    s.text_lines.insert(1, raise_line)
                    counted, effect = self.int_raise(), s.effect
                    s.effect = lambda st: (effect(st), counted.run(st))
                k = "div32-next-line"
        elif k == "select":
            if r.random() < 0.5:
                s, k = self.sub_select(ctx, 0), "select-calls"
            else:
                sel = self.expr(ctx, max_operands=2)
                if sel.single():
                    sel = Expr([Scalar(r.choice(self.by_kind["BYTE"])), Const(r.randint(1, 50))], ["+"])
                s = self.select(ctx, 0, sel)
                if len(s.cases) > 1 and not s.tcase:
                    s.tcase, s.other = {r.randrange(1, len(s.cases))}, None
            if s.tcase:
                k += "-tcase"
                if polled:
                    n = min(s.tcase) - 1
                    s.cases[n][1].insert(0, self.int_raise())
        elif k == "gosub":
            s = self.sub_with_body(self.args_gosub(ctx), ctx, 0)
            k = "gosub-result" if s.result else "gosub-arguments"
            if polled:
                s.stmts.insert(0, self.int_raise())
        elif k == "dword":
            s = self.dword_work(ctx)
        elif k == "float-functions":
            s = self.float_functions_run(ctx)
        else:
            s = self.string_assign(ctx)
        self.int_main_drawn.append(k)
        return s

    def dword_work(self, ctx):
        """A DWORD product or quotient of DWORD operands into a DWORD (32-bit work registers)."""
        r = self.r
        t = Scalar(r.choice(self.by_kind["DWORD"]))
        for _ in range(50):
            e = self.expr(ctx, max_operands=3)
            if e.is_dword() and any(op in ("*", "/", "//") for op in e.ops) and valid_expr(e):
                return Assign(t, e)
        d = Scalar(r.choice(self.by_kind["DWORD"]))
        return Assign(t, Expr([d, Const(r.randint(2, 1000))], [r.choice(["*", "/"])]))

    # -- subroutines with drawn bodies (issue 98, gosub98): a GOSUB's subroutine runs statements
    # drawn on the program's variables (expressions, string items, functions, IF, SELECT and FOR
    # blocks) between its POP and its RETURN, and it is called from inside SELECT branches, loop
    # bodies and IF parts, which hold their own values across the call (a SELECT's selector, a
    # FOR's end). Plain subroutines (GOSUB label, no arguments) are called again, by GOSUB or CALL.
    def sub_context(self, ctx, plain):
        """The context of a subroutine's statements: no WREG of the caller's, no BREAK out of it;
        a plain one, called from anywhere, reads no loop counter and starts no loop."""
        level = ctx.get("sub_level", 0) + 1
        if plain:
            return {"counters": [], "loop": True, "sub_level": level}
        sub = {k: v for k, v in ctx.items() if k not in ("breakable", "in_select", "force_break")}
        sub.update(wreg=None, sub_level=level)
        return sub

    def sub_statements(self, ctx, depth, plain):
        """The drawn statements of a subroutine: blocks in it when the call stands no deeper than
        one block (a loop in the subroutine multiplies the caller's passes)."""
        r = self.r
        sctx = self.sub_context(ctx, plain)
        body_depth = 2 if plain or depth >= 2 or (ctx.get("loop") and r.random() < 0.5) else 1
        out = [self.statement(sctx, body_depth) for _ in range(r.randint(1, 3))]
        if r.random() < 0.5:
            # an element worked out from an expression: its value goes through a statement temporary
            while True:
                e = self.expr(sctx, max_operands=3)
                if not e.single():
                    break
            out.insert(r.randint(0, len(out)), Assign(self.elem(sctx), e))
        return out

    def sub_with_body(self, g, ctx, depth):
        """The GOSUB `g` (arguments, result) with statements in its subroutine."""
        return SubGosub(g, self.sub_statements(ctx, depth, False))

    def gosub_form(self, ctx, depth):
        """The GOSUB drawn: None for one with arguments (statement() draws it), a plain one, or a
        SELECT whose branches call; nothing more inside a subroutine's subroutine."""
        r = self.r
        if ctx.get("sub_level", 0) >= 2:
            return self.simple(ctx)
        k = r.random()
        if k < 0.25 and depth < 2:
            return self.sub_select(ctx, depth)
        if k < 0.45:
            return self.plain_gosub(ctx, depth)
        if k < 0.55:
            return self.lone_gosub(ctx, depth)
        return None

    def lone_gosub(self, ctx, depth):
        """GOSUB or CALL of a subroutine that no other statement calls: it has one call site only,
        and is never drawn again (plain_gosub does not know it)."""
        r = self.r
        self.labels += 1
        sub = PlainSub("LSUB%d" % self.labels, self.sub_statements(ctx, depth, True))
        return SubCall(sub, "GOSUB" if r.random() < 0.75 else "CALL", True)

    def sub_select(self, ctx, depth):
        """SELECT on an expression (held in a temporary) whose branches call subroutines, with
        TCASE lines tested after them: the selector must come through the calls."""
        r = self.r
        sel = self.expr(ctx, max_operands=2)
        if sel.single():
            sel = Expr(sel.operands + [Const(r.randint(1, 50))], [r.choice(["+", "-", "^"])])
            if not valid_expr(sel):
                sel = Expr([Scalar(r.choice(self.by_kind["BYTE"])), Const(r.randint(1, 50))], ["+"])
        lo = -100 if sel.is_dword() else 0
        bctx = dict(ctx, breakable=True, in_select=True)
        cases = []
        for n in range(r.randint(2, 4)):
            kind = r.choice(["<", ">", "<=", ">=", "<>", "TO"])
            a = r.randint(lo, 300)
            items = [("TO", a, a + r.randint(0, 200))] if kind == "TO" else [(kind, a, None)]
            if n == 0 and r.random() < 0.5:
                items = [(">=", lo, None)]       # the first branch runs (and calls) more often than not
            body = [self.plain_gosub(bctx, depth + 1) if r.random() < 0.5 else
                    self.sub_with_body(self.args_gosub(bctx), bctx, depth + 1)]
            if r.random() < 0.4:
                body.append(self.statement(bctx, depth + 1))
            cases.append((items, body))
        tcase = [n for n in range(1, len(cases)) if r.random() < 0.7]
        other = [self.simple(ctx)] if r.random() < 0.4 and not tcase else None
        return Select(sel, cases, other, tcase=tcase)

    def return_form(self, scalar):
        """RETURN's value: the variable alone, or now and then a form of it with brackets or a sign
        (ReturnForm)."""
        r = self.r
        if r.random() < 0.6:
            return scalar
        forms = ["(X)", "-X", "(-X)", "-(X)", "~X", "(~X)"]
        if scalar.width() > 1:
            forms += ["(X) + k", "(X) - k", "(X / k) // m"]
        return ReturnForm(scalar, r.choice(forms), r.choice([1, 3, 7, 100]), r.choice([3, 10, 255]))

    def args_gosub(self, ctx):
        """A GOSUB with arguments and maybe a result, as statement() draws it."""
        r = self.r
        items = self.push_items(ctx)
        pops = self.pop_targets({"counters": [], "loop": False}, sum(i.width() for i in items))
        result = self.int_target(ctx) if r.random() < 0.6 else None
        ret = self.return_form(Scalar(r.choice(self.by_kind[{1: "BYTE", 2: "WORD", 4: "DWORD"}[result.width()]]))) \
            if result else None
        self.labels += 1
        g = Gosub("SUB%d" % self.labels, items, pops, ret, result)
        self.subs.append(g)
        return g

    def plain_gosub(self, ctx, depth):
        """GOSUB or CALL of a plain subroutine: a new one, or one drawn before (called again)."""
        r = self.r
        plains = getattr(self, "plain_subs", None)
        if plains is None:
            plains = self.plain_subs = []
        word = "GOSUB" if r.random() < 0.75 else "CALL"
        # called again: one whose first call (which writes it after END) is in the program already
        # (draw_word's discarded tries leave subroutines no statement calls)
        written = set(id(s) for s in walk(getattr(self, "body", [])) if isinstance(s, SubCall) and s.first)
        kept = [p for p in plains if id(p.first_call) in written]
        if kept and r.random() < 0.5:
            return SubCall(r.choice(kept), word, False)
        self.labels += 1
        sub = PlainSub("PSUB%d" % self.labels, self.sub_statements(ctx, depth, True))
        plains.append(sub)
        sub.first_call = SubCall(sub, word, True)
        return sub.first_call

    # -- typed moves into a bit and of a bit into W (gosub98): a value moved into a bit gives it
    # its lowest bit; BIT_WREG puts 0 or 1 into W, read back with WREG_BYTE
    def bit_moves(self, ctx):
        r = self.r

        def scalar(kind):
            return Scalar(r.choice([v for v in self.int_scalars if v.kind == kind]))
        t, n = scalar("BYTE"), r.randrange(8)

        def put(st, value):
            old = st.vals[t.var.name]
            st.vals[t.var.name] = (old & ~(1 << n) & 0xFF) | ((value & 1) << n)
        which = r.choice(["BYTE", "WORD", "DWORD", "WREG", "BIT_WREG"])
        if which == "WREG":
            k = r.randint(0, 255)

            def eff(st):
                st.wreg = k
                put(st, k)
            return Custom("WREG = %d : WREG_BIT %s, %d" % (k, t.text(), n), eff)
        if which == "BIT_WREG":
            g = scalar("BYTE")

            def eff(st):
                st.wreg = (st.vals[t.var.name] >> n) & 1
                g.store(st, st.wreg)
            return Custom("BIT_WREG %s, %d : WREG_BYTE %s" % (t.text(), n, g.text()), eff)
        src = scalar(which)
        return Custom("%s_BIT %s, %s, %d" % (which, src.text(), t.text(), n),
                      lambda st: put(st, st.vals[src.var.name]))

    # -- SET_BANK and RESET_BANK around "@" lines, alone or from a macro body; macros with
    # parameters for the assembler alone (MACRO_PARAMS OFF), EXITM in a #IF of a parameter
    # (gosub98). Each statement defines the macro it uses, so it stands at the top level only.
    def bank_and_params(self, ctx, depth):
        r = self.r
        form = r.choice(["set_bank", "set_bank_macro", "exitm", "params_off"]) if depth == 0 else "set_bank"
        self.labels += 1
        n = self.labels
        if form in ("set_bank", "set_bank_macro"):
            v = r.choice([v for v in self.banked_scalars if v.kind == "BYTE" and plain_asm_name(v.name)])
            k = r.randint(0, 255)
            lines = ["SET_BANK %s" % v.name]
            if form == "set_bank_macro":
                lines = ["SBK%d MACRO" % n, "  SET_BANK %s" % v.name, "ENDM", "SBK%d" % n]
            lines += ["@ movlw %d" % k, "@ movwf %s" % v.name, "RESET_BANK"]

            def eff(st):
                st.vals[v.name] = k
            return Custom(lines, eff, one_line=False)
        pool = [v for v in self.int_scalars if v.kind == "BYTE" and v.at is None and v not in self.banked and
                plain_asm_name(v.name)]
        uses = [(r.choice(pool), r.randint(0, 255)) for _ in range(2)]
        if form == "exitm":
            limit = r.randint(1, 254)
            lines = ["PKX%d MACRO T, K" % n, "  @ movlw K", "  @ movwf T", "  #IF K > %d" % limit, "    EXITM",
                     "  #ENDIF", "  @ incf T, F", "ENDM"] + ["PKX%d %s, %d" % (n, v.name, k) for v, k in uses]

            def eff(st):
                for v, k in uses:
                    st.vals[v.name] = k if k > limit else (k + 1) & 0xFF
            return Custom(lines, eff, one_line=False)
        lines = ["ADK%d MACRO T, K" % n, "  @ movlw K", "  @ addwf T, F", "ENDM", "MACRO_PARAMS OFF",
                 "ADK%d %s, %d" % (n, uses[0][0].name, uses[0][1]), "MACRO_PARAMS ON",
                 "ADK%d %s, %d" % (n, uses[1][0].name, uses[1][1])]

        def eff(st):
            for v, k in uses:
                st.vals[v.name] = (st.vals[v.name] + k) & 0xFF
        return Custom(lines, eff, one_line=False)


    # -- pins named by their direction register, STR of 255 and 256 bytes, SEROUT with a flow pin
    # and a time-out. A pin named by its port, its latch or its direction register is the same
    # pin (devices.md): TOGGLE TRISA.1 inverts RA1 as TOGGLE PORTA.1 does, and the model takes
    # the three alike. STR of an array sends its bytes up to a zero byte, all 256 of a 256-byte
    # array. SEROUT with a flow pin and a time-out takes its label only when a character could
    # not go out, whatever its items: the flow pin RC5 rests low, which lets a true line send.
    _layout_plain = layout

    def layout(self):
        """SL: a BYTE array of 255 or 256 elements for STR, which nothing else writes, in half the
        programs. It is declared right after the scalars (before AB's guard: the plain BYTEs stay
        in bank 0, where the `@` lines of bank_and_params write them), and nothing is placed across
        $100 then: the placed variables at every other bank boundary leave no 255 bytes in one
        piece."""
        self.long_sends = 0
        self.long_array = None
        wanted = self.r.random() < 0.5
        avoid = set(self.avoid)
        if wanted:
            self.avoid.add("at100")
        self._layout_plain()
        self.avoid = avoid
        if not wanted:
            return
        self.long_array = Var("SL", "BYTE", count=self.r.choice([255, 256]))
        g1, g2 = self.guard(), self.guard()
        at = self.vars.index(next(v for v in self.vars if v.name == "AB")) - 1    # AB's first guard
        self.vars[at:at] = [g1, self.long_array, g2]
        self.guard_vars += [g1, g2]

    _guards_plain = guards

    def guards(self, st):
        """SL starts with letters, so that its text reads the same in the usart module's console."""
        out = self._guards_plain(st)
        a = self.long_array
        if a is None:
            return out
        st.vals[a.name] = [ord(LETTERS[g % len(LETTERS)]) for g in st.vals[a.name]]
        prefix = a.name + "["
        return [l for l in out if not l.startswith(prefix)] + \
            ["%s[%d] = %d" % (a.name, i, g) for i, g in enumerate(st.vals[a.name])]

    _pins_plain = pins

    def pins(self, ctx):
        """HIGH, LOW, TOGGLE, INPUT and OUTPUT with the pin named by its direction register now and
        then: TRISA.n is the pin RAn, driven through LATA as PORTA.n is (TOGGLE through PORTA)."""
        s = self._pins_plain(ctx)
        if self.r.random() < 0.35:
            s.text_lines = [re.sub(r"\bPORTA\.([0-3])\b", r"TRISA.\1", l) for l in s.text_lines]
        return s

    _delay_plain = delay

    def delay(self, ctx):
        """PULSOUT, SERVO, PWM, SOUND, FREQOUT and DTMFOUT with their RC pins named by port, latch
        or direction register."""
        s = self._delay_plain(ctx)
        r = self.r
        s.text_lines = [re.sub(r"\bPORTC\.([12])\b", lambda m: r.choice(["PORTC", "LATC", "TRISC"]) + "." + m.group(1), l)
                        for l in s.text_lines]
        return s

    _pin_forms_plain = pin_forms

    def pin_forms(self, lines):
        """The device statements' RB pins by their direction register too."""
        r = self.r
        return [re.sub(r"\bPORTB\.([0-3])(?=,)", lambda m: ("TRISB.%s" if r.random() < 0.3 else "PORTB.%s") % m.group(1), l)
                for l in self._pin_forms_plain(lines)]

    _send_plain = send

    def send(self, ctx):
        r = self.r
        k = r.random()
        if k < 0.2:
            return self.serout_flow(ctx)
        if k < 0.3 and not ctx.get("loop") and self.long_sends < 2 and self.long_array:
            return self.long_str_send(ctx)
        return self._send_plain(ctx)

    def long_str_send(self, ctx):
        """STR of SL, whole or with a count (255, 256, its size less one, any): HRSOUT and HSEROUT
        checked as the usart module's text, RSOUT, DEBUG and SEROUT sent on RC1. Two at most a
        program, outside loops: 256 characters take 4.3 million cycles at 9600 baud."""
        r = self.r
        a = self.long_array
        self.long_sends += 1
        n = r.choice([None, None, a.count, a.count - 1, 255, r.randint(1, a.count)])
        count = a.count if n is None else n
        item = "STR SL" if n is None else "STR SL\\%d" % n
        word = r.choice(["HRSOUT", "HSEROUT", "HRSOUT", "HSEROUT", "RSOUT", "DEBUG", "SEROUT"])
        tail = r.choice(["", ', "%s"' % r.choice(LETTERS)])
        if word == "HSEROUT":
            text = "HSEROUT [%s%s]" % (item, tail)
        elif word == "SEROUT":
            text = "SEROUT PORTC.1, 84, [%s%s]" % (item, tail)
        else:
            text = "%s %s%s" % (word, item, tail)
        self.sends = True

        def eff(st):
            if word in ("HRSOUT", "HSEROUT"):
                data = st.vals[a.name][:count]
                if 0 in data:
                    data = data[:data.index(0)]
                st.usart += "".join(chr(b) for b in data) + (tail[3] if tail else "")
        return Custom(text, eff)

    def serout_item(self, ctx):
        """One item of a SEROUT list, of any kind the guide gives it (its bytes are not checked)."""
        r = self.r
        v = self.value_operand(ctx)
        k = r.choice(["quoted", "number", "signed", "prefixed", "value", "expr", "constant", "float", "floatdec",
                      "str", "longstr", "rep", "cstr", "label", "estr", "cls", "at", "atvar", "string", "hash",
                      "function", "bit", "element"])
        if k == "quoted":
            return '"%s"' % "".join(r.choice(LETTERS) for _ in range(r.randint(1, 4)))
        if k == "number":
            return "%s %s" % (r.choice(["DEC", "HEX", "BIN", "DEC2", "HEX3", "BIN4"]), v.text())
        if k == "signed":
            return "%s %s" % (r.choice(["SDEC", "SHEX", "SBIN"]), Scalar(r.choice(self.by_kind["DWORD"])).text())
        if k == "prefixed":
            return "%s %s" % (r.choice(["IDEC", "IHEX", "IBIN", "ISDEC", "ISHEX", "ISBIN"]), v.text())
        if k == "value":
            return Scalar(r.choice(self.by_kind[r.choice(["BYTE", "WORD", "DWORD"])])).text()
        if k == "expr":
            return "%s + %d" % (v.text(), r.randint(1, 9))
        if k == "constant":
            return str(r.choice([r.randint(0, 255), r.randint(256, 65535), r.randint(65536, 100000)]))
        if k == "float":
            return r.choice(self.floats).name
        if k == "floatdec":
            return "DEC%d %s" % (r.randint(1, 3), r.choice(self.floats).name)
        if k == "longstr" and self.long_array:
            # the whole array only outside loops and twice a program at most, as long_str_send: its
            # 255 or 256 characters take 4.3 million cycles at 9600 baud (the cycle budget counts them)
            whole = not ctx.get("loop") and self.long_sends < 2 and r.random() < 0.5
            if whole:
                self.long_sends += 1
            return "STR SL\\%d" % (self.long_array.count if whole else r.randint(1, 8))
        if k in ("str", "longstr"):
            a = r.choice([a for a in self.arrays if a.kind == "BYTE"])
            return "STR %s\\%d" % (a.name, r.randint(1, 6))
        if k == "rep":
            return 'REP "%s" \\ %d' % (r.choice("*-+="), r.randint(0, 4))
        if k == "cstr":
            return "CSTR TBC"
        if k == "label":
            return "TBC"
        if k == "estr":
            return "ESTR %d" % r.randrange(EEPROM_BYTES)
        if k == "cls":
            return "CLS"
        if k == "at":
            return "AT %d, %d" % (r.randint(1, 2), r.randint(1, 16))
        if k == "atvar":
            return "AT %s, %s" % (Scalar(r.choice(self.index_vars)).text(), Scalar(r.choice(self.by_kind["BYTE"])).text())
        if k == "string":
            return r.choice(self.strings).name
        if k == "hash":
            return "#%s" % v.text()
        if k == "function":
            return "ABS %s" % v.text()
        if k == "bit":
            return self.bit_var.name
        return "%s[%d]" % (r.choice([a for a in self.arrays if a.kind == "BYTE"]).name, r.randrange(INDEX_LIMIT))

    def serout_flow(self, ctx):
        """SEROUT (or SEROUT2) on RC1 with the flow pin RC5, a time-out and its label, and one to four
        items of any kind: the line after the statement runs (a BYTE set to a constant), the label's
        line after it; a time-out taken would leave the BYTE as it was."""
        r = self.r
        self.labels += 1
        label = "SOT%d" % self.labels
        items = [self.serout_item(ctx) for _ in range(r.randint(1, 4))]
        t = Scalar(r.choice(self.by_kind["BYTE"]))
        value = r.randint(0, 255)
        pace = "%d, " % r.randint(0, 1) if r.random() < 0.3 else ""
        word = r.choice(["SEROUT", "SEROUT", "SEROUT2"])
        lines = ["%s PORTC.1\\PORTC.5, 84, %s%d, %s, [%s]" % (word, pace, r.randint(5, 50), label, ", ".join(items)),
                 "%s = %d" % (t.text(), value), "%s:" % label]
        return Custom(lines, lambda st: t.store(st, value), one_line=False)

def bodies(s):
    """The statement lists inside a statement, for walking and for reducing."""
    if isinstance(s, IfLine):
        return [s.then, s.other] + [b for _, b in s.elifs]
    if isinstance(s, Jump):
        return s.parts + [s.default]
    if isinstance(s, IfBlock):
        return [b for _, b in s.arms] + ([s.other] if s.other is not None else [])
    if isinstance(s, Select):
        return [b for _, b in s.cases] + ([s.other] if s.other is not None else [])
    if isinstance(s, (For, While)):
        return [s.body]
    if isinstance(s, (SubGosub, SubCall)):
        return [s.stmts] if isinstance(s, SubGosub) else [s.sub.stmts] if s.first else []
    return []


SBREAK_LINES = 12    # a block longer than this (its own lines) leaves with BREAK


def short_breaks(body):
    """SBREAK branches to its block's end with BRA, and the guide gives it a loop of no more than
    about 1,000 instructions (past that the assembler stops: "Argument out of range"). A block of
    more lines than SBREAK_LINES has its own SBREAKs written as BREAK (those of a block inside it
    are that block's)."""
    def own(stmts):
        for s in stmts:
            if isinstance(s, (For, While, Select)):
                continue
            yield s
            for b in bodies(s):
                yield from own(b)
    for s in walk(body):
        if isinstance(s, (For, While, Select)) and len(s.lines()) > SBREAK_LINES:
            for x in own([y for b in bodies(s) for y in b]):
                if isinstance(x, Custom) and x.text_lines == ["SBREAK"]:
                    x.text_lines = ["BREAK"]


def walk(body):
    for s in body:
        yield s
        for b in bodies(s):
            yield from walk(b)


def make_program(seed, index, statements, wreg=True, avoid=(), force=()):
    rng = random.Random("%d/%d" % (seed, index))
    g = Generator(rng, wreg, avoid)
    # A random source of its own, so that the statements drawn stay those of the seed.
    g.pin_rng = random.Random("%d/%d/pins" % (seed, index))
    return g.program(statements, force)


def pin_named(declare, rng):
    """A setting's pin (RSIN_PIN PORTC.0) named by its port, its latch (LATC.0) or its direction
    register (TRISC.0): the same pin (devices.md), read and driven as the port bit."""
    m = re.search(r"\bPORT([A-C])\.(\d)$", declare)
    if rng is None or not m:
        return declare
    return declare[:m.start()] + rng.choice(["PORT", "PORT", "LAT", "TRIS"]) + "%s.%s" % (m.group(1), m.group(2))


# ---------------------------------------------------------------- infrared and two-wire receivers (RA4, RC5)
# IRIN, RC5IN and SONYIN read an infrared receiver module's output on RA4 (low while it sees the
# carrier); KEYBOARD_IN and MOUSE_IN a two-wire device's clock on RA4 and its data on RC5. gpsim has
# no model of those devices, so each statement's frame is drawn from the protocol as a waveform:
# two gpsim pulsegen modules drive the pins, and the program's gpsim lines stop at the statement's
# label and put the frame's edges there, counted from the cycle of that stop ("cycles + n"). RA4
# rests high (no carrier; the clock idles high); RC5 rests low, which BUTTON's low case reads (the
# data line is read only at a falling clock, and a frame's start bit is low anyway). A frame that
# starts while its statement is not yet waiting, or that the statement reads at other times than
# the protocol's, gives another value than the model's: the run's values check the timing.
# Forms left out, where the guide does not say what they give: an IRIN repeat frame (a 2.25 ms
# space) or a frame whose address complement is wrong; an RC5 frame with a second start bit of 0
# without RC5IN_EXTENDED; a keyboard's or mouse's frame with a wrong parity, start or stop bit (the
# byte, with the carry set); a mouse that does not acknowledge; a BIT target; the words in SELECT.
US = 16                  # instruction cycles a microsecond at 64 MHz
GPSIM_SETUP += ["module load pulsegen pga4", "node nra4", "attach nra4 porta4 pga4.pin", "pga4.initial = 5.0",
                "module load pulsegen pgc5", "node nrc5", "attach nrc5 portc5 pgc5.pin", "pgc5.initial = 0"]
DECLARES += ["IRIN_PIN PORTA.4", "RC5IN_PIN PORTA.4", "SONYIN_PIN PORTA.4", "KEYBOARD_CLK_PIN PORTA.4",
             "KEYBOARD_DTA_PIN PORTC.5", "MOUSE_CLK_PIN PORTA.4", "MOUSE_DTA_PIN PORTC.5"]
RECEIVERS = ("IRIN", "RC5IN", "SONYIN", "KEYBOARD_IN", "MOUSE_IN")


class Wave:
    """One pin's edges after the stop at a statement's label, as pulsegen lines."""
    def __init__(self, gen, rest):
        self.gen, self.level, self.edges = gen, rest, []

    def set(self, us, level):
        if level != self.level:
            at = int(round(us * US))
            assert at >= 1 and (not self.edges or at > self.edges[-1][0])
            self.edges.append((at, level))
            self.level = level

    def lines(self):
        return ["%s.%s = cycles + %d" % (self.gen, "set" if lv else "clear", at) for at, lv in self.edges]


def pulse_distance_frame(w, t, address, command, bad_bit=None):
    """A 9 ms mark, a 4.5 ms space, 32 bits least significant first (the address, its complement,
    the command and its complement), each a 562.5 us mark and a space of 562.5 us (0) or 1687.5 us
    (1), then a closing mark. `bad_bit` (16-23) flips a bit of the command's complement."""
    word = address | (~address & 255) << 8 | command << 16 | (~command & 255) << 24
    if bad_bit is not None:
        word ^= 1 << bad_bit
    w.set(t, 0)
    t += 9000
    w.set(t, 1)
    t += 4500
    for i in range(32):
        w.set(t, 0)
        t += 562.5
        w.set(t, 1)
        t += 1687.5 if word >> i & 1 else 562.5
    w.set(t, 0)
    t += 562.5
    w.set(t, 1)
    return t


def rc5_frame(w, t, toggle, address, command, broken=None, field=1):
    """Fourteen bits of 1778 us, most significant first: two start bits (1), the toggle bit, five
    address and six command bits; a 1 is a space then a mark (high, then low at the receiver). The
    first start bit's space is the line at rest: `t` is its mark's start. The bit `broken` keeps its
    first half's level through its second half. `field`: the second start bit (in the extended
    command set the seventh command bit, inverted)."""
    bits = [1, field, toggle] + [address >> i & 1 for i in range(4, -1, -1)] + [command >> i & 1 for i in range(5, -1, -1)]
    t -= 889
    for i, b in enumerate(bits):
        if i:
            w.set(t, b)
        if i != broken:
            w.set(t + 889, 1 - b)
        t += 1778
    w.set(t, 1)
    return t


def sony_frame(w, t, address, command):
    """A 2.4 ms start mark, then twelve bits least significant first (seven command bits, five
    address bits), each a 0.6 ms space and a mark of 1.2 ms (1) or 0.6 ms (0)."""
    word = command | address << 7
    w.set(t, 0)
    t += 2400
    for i in range(12):
        w.set(t, 1)
        t += 600
        w.set(t, 0)
        t += 1200 if word >> i & 1 else 600
    w.set(t, 1)
    return t


PS2_BIT, PS2_FALL, PS2_LOW = 80, 20, 40     # a device's bit: data set, the clock low 20 us later for 40 us


def ps2_bits(byte):
    """A device-to-host frame: start 0, the byte least significant first, odd parity, stop 1."""
    data = [byte >> i & 1 for i in range(8)]
    return [0] + data + [1 - sum(data) % 2, 1]


def ps2_clock_out(clock, data, t, bits):
    """Clocks `bits` out from `t` (data None: the clock only, the host's or the device's data on the
    line); the data line back at rest after the last bit. Returns the end."""
    for b in bits:
        if data:
            data.set(t, b)
        clock.set(t + PS2_FALL, 0)
        clock.set(t + PS2_FALL + PS2_LOW, 1)
        t += PS2_BIT
    if data:
        data.set(t, 0)
    return t


class FloatTarget(Scalar):
    """A FLOAT variable as a receiver's target: it gets the value as a whole number."""
    def width(self):
        return 4

    def store(self, st, v):
        st.vals[self.var.name] = float(v)


class Receiver(Stmt):
    """`target = word` after a label of its own; the frame (if any) starts at the label."""
    def __init__(self, label, word, target, value, waves, extended=False):
        self.label, self.word, self.target, self.value, self.waves = label, word, target, value, waves
        self.extended = extended          # RC5IN in a program that declares RC5IN_EXTENDED ON

    def lines(self):
        # the millisecond after lets the frame's last edges (the closing mark after IRIN has seen
        # it begin, the clock's rise after a stop bit) pass before anything else reads the pins
        return ["%s:" % self.label, "%s = %s" % (self.target.text(), self.word), "DELAYMS 1"]

    def run(self, st):
        self.target.store(st, self.value)

    def stimulus(self):
        edges = [l for w in self.waves for l in w.lines()]
        return at_label(self.label, edges) if edges else []


class ReceiverIf(Receiver):
    """`IF word [+ 0] rel k THEN target = a : ELSE target = b`: in a condition an infrared word's
    value is a BYTE (its low byte) unless 0 is added to it."""
    def __init__(self, label, word, target, whole, plus, rel, k, a, b, waves, extended=False):
        Receiver.__init__(self, label, word, target, None, waves, extended)
        self.whole, self.plus, self.rel, self.k, self.a, self.b = whole, plus, rel, k, a, b

    def lines(self):
        return ["%s:" % self.label,
                "IF %s%s %s %d THEN %s = %d : ELSE %s = %d" % (self.word, " + 0" if self.plus else "", self.rel,
                                                              self.k, self.target.text(), self.a,
                                                              self.target.text(), self.b),
                "DELAYMS 1"]

    def run(self, st):
        v = self.whole if self.plus else self.whole & 255
        self.target.store(st, self.a if relate(v, self.rel, self.k) else self.b)


def receiver_declares(body):
    """RC5IN_EXTENDED ON for a program whose RC5IN statements read the extended command set."""
    if any(isinstance(s, Receiver) and s.extended for s in walk(body)):
        return ["DECLARE RC5IN_EXTENDED ON"]
    return []


def receiver_pin_expects(body):
    """MOUSE_IN drives both lines itself: the clock held low, then $F4 on the data line (the start
    bit, 0 0 1 0 1 1 1 1 least significant first, parity 0, the release), as the pin log shows."""
    n = sum(1 for s in walk(body) if isinstance(s, Receiver) and s.word == "MOUSE_IN")
    if not n:
        return []
    return ["PIN RA4 = Z" + " 0 Z" * n, "PIN RC5 = Z" + " 0 Z 0 Z 0 Z" * n]
# ---------------------------------------------------------------- the I2C buses (24C02 EEPROMs)
# Two EEPROMs of gpsim's 24C02 model, each with pull-ups on its lines: one on RB6 (SDA) and RB7
# (SCL) for the software master (BUSOUT/BUSIN through DECLARE SDA_PIN/SCL_PIN, I2COUT/I2CIN and
# I2CWRITE naming the pins, and the pieces BSTART ... BSTOP), one on the MSSP's RC4 (SDA) and RC3
# (SCL) for HBUSOUT/HBUSIN and HBSTART ... HBSTOP. A statement writes a few bytes at a random
# address, waits out the write (the guide: about 5 ms), and reads some of them back into
# variables, elements (banked ones too) and STR arrays; the carry after a transfer that went
# through is clear, after one that a control byte no slave answers ($B0) stopped it is set.
# Writes stay inside one 8-byte page of the 24C02 (its datasheet: a page write wraps inside
# the page; gpsim's model does not wrap, so a write across a page is not drawn), and reads
# cover only bytes the same statement wrote (the EEPROM's first contents are not known).
BUS_PAGE = 8
BUS_SETUP = ["module load pullup psda", "module load pullup pscl", "module load I2C-EEPROM2k ees",
             "node nsda", "node nscl", "attach nsda portb6 ees.SDA psda.pin", "attach nscl portb7 ees.SCL pscl.pin",
             "module load pullup phsda", "module load pullup phscl", "module load I2C-EEPROM2k eeh",
             "node nhsda", "node nhscl", "attach nhsda portc4 eeh.SDA phsda.pin",
             "attach nhscl portc3 eeh.SCL phscl.pin"]


# X10 (XIN): the zero crossings on RB5 and the data line on RB4 come from two usart modules at 120
# baud, one bit a half-cycle of 60 Hz mains (133,333 cycles), both started at the statement's
# label in the same breakpoint, so their bits line up: U3 sends $55 bytes (start bit, 1 0 1 0 ...,
# stop bit: a square wave), U4 the frame, its line low (a burst, a 1) for a 0 bit of the byte.
BUS_SETUP += ["module load usart U3", "U3.txbaud = 120", "U3.rxbaud = 120", "node nxzc", "attach nxzc portb5 U3.TXPIN",
              "module load usart U4", "U4.txbaud = 120", "U4.rxbaud = 120", "node nxdt", "attach nxdt portb4 U4.TXPIN"]
GPSIM_SETUP += BUS_SETUP


def bus_bytes(v, width):
    """A value's bytes as the bus sends them: by its size, high byte first."""
    return [(v >> (8 * i)) & 0xFF for i in reversed(range(width))]


def bus_write_items(gen, ctx, pieces, numbers):
    """Items of a bus write: (text, bytes(st)) with at most BUS_PAGE bytes; a STRING (whose length
    the model knows only when it runs) or a DEC item may come last. Returns the items, the most
    bytes they may send, and the bytes that always go out first (the reads stay within those)."""
    r = gen.r
    items, fixed, most = [], 0, 0
    for _ in range(r.randint(1, 4)):
        room = BUS_PAGE - most
        k = r.random() * (0.85 if not items else 1.0)     # the first item always goes out whole
        if pieces:
            k = min(k, 0.39)
        if k < 0.2 and room >= 1:
            b = r.randint(0, 255)
            items.append(("%d" % b, lambda st, b=b: [b]))
            n = 1
        elif k < 0.4 and room >= 1:
            v = gen.value_operand(ctx, ("BYTE",))
            items.append((v.text(), lambda st, v=v: [v.value(st) & 0xFF]))
            n = 1
        elif k < 0.55 and room >= 2:
            v = gen.value_operand(ctx, ("WORD",))
            items.append((v.text(), lambda st, v=v: bus_bytes(v.value(st), 2)))
            n = 2
        elif k < 0.62 and room >= 4:
            v = Scalar(r.choice(gen.by_kind["DWORD"]))
            items.append((v.text(), lambda st, v=v: bus_bytes(v.value(st), 4)))
            n = 4
        elif k < 0.75 and room >= 2:
            # all n bytes go out, a zero among them too (PRINT's STR stops at a zero)
            a = r.choice([a for a in gen.arrays if a.kind == "BYTE"])
            n = r.randint(2, min(room, 4))
            items.append(("STR %s\\%d" % (a.name, n), lambda st, a=a, n=n: list(st.vals[a.name][:n])))
        elif k < 0.85 and room >= 1:
            q = "".join(r.choice(LETTERS) for _ in range(r.randint(1, min(room, 3))))
            items.append(('"%s"' % q, lambda st, q=q: [ord(c) for c in q]))
            n = len(q)
        else:
            strings = [s for s in gen.strings if s.size <= room]     # a STRING * n holds n characters
            if strings and r.random() < 0.6:
                sv = r.choice(strings)
                items.append((sv.name, lambda st, sv=sv: [ord(c) for c in st.vals[sv.name]]))
                most += sv.size
            elif room >= 3 and numbers:          # I2COUT refuses number items
                v = gen.value_operand(ctx, ("BYTE",))
                items.append(("DEC %s" % v.text(), lambda st, v=v: [ord(c) for c in "%d" % v.value(st)]))
                most += 3
            break
        most += n
        fixed += n
    if not items:
        items.append(("0", lambda st: [0]))
        most = fixed = 1
    return items, most, fixed


def bus_read_items(gen, ctx, budget, pieces):
    """Targets of a bus read that take at most `budget` bytes: (text, width or STR array, n)."""
    r = gen.r
    out, used = [], 0
    for _ in range(r.randint(1, 3)):
        room = budget - used
        if room < 1:
            break
        k = 0.0 if pieces else r.random()
        if k < 0.45:
            t = gen.banked_target(ctx, ("BYTE",)) if r.random() < 0.5 else gen.int_target_kind(ctx, ("BYTE",))
            out.append((t.text(), t, 1))
            used += 1
        elif k < 0.65 and room >= 2:
            t = gen.banked_target(ctx, ("WORD",)) if r.random() < 0.4 else gen.int_target_kind(ctx, ("WORD",))
            out.append((t.text(), t, 2))
            used += 2
        elif k < 0.75 and room >= 4:
            t = Scalar(r.choice([v for v in gen.int_scalars + gen.banked_scalars if v.kind == "DWORD"]))
            out.append((t.text(), t, 4))
            used += 4
        elif room >= 2:           # STR of one byte is refused
            a = r.choice([a for a in gen.arrays if a.kind == "BYTE"])
            n = r.randint(2, min(room, a.count))
            out.append(("STR %s\\%d" % (a.name, n), a, n))
            used += n
    if not out:
        t = gen.banked_target(ctx, ("BYTE",))
        out.append((t.text(), t, 1))
        used = 1
    return out, used


def bus_store(st, target, data):
    if isinstance(target, Var):                 # STR array \ n
        st.vals[target.name][:len(data)] = data
        return
    v = 0
    for b in data:
        v = v << 8 | b
    target.store(st, v)


def x10_frame(house, key):
    """An X-10 frame as its half-cycles (1: a burst): the start code 1110, then the house code's
    four bits and the key code's five, the lowest first, each bit followed by its complement."""
    bits = [1, 1, 1, 0]
    for v, n in ((house, 4), (key, 5)):
        for i in range(n):
            bits += [v >> i & 1, 1 - (v >> i & 1)]
    return bits


def x10_bytes(house, key, offset):
    """The bytes U4 sends so that the frame starts `offset` half-cycles after its first start
    bit, or None when the usart's own bits get in the way: each byte's start bit is a burst and
    its stop bit none. A half-cycle without a burst comes right before the start code."""
    bits = x10_frame(house, key)
    count = (offset + len(bits) + 9) // 10
    line = [0] * (10 * count)
    for j in range(count):
        line[10 * j] = 1
    for n, b in enumerate(bits):
        p = offset + n
        if p % 10 == 0 and b != 1 or p % 10 == 9 and b != 0:
            return None
        line[p] = b
    if line[offset - 1]:
        return None
    return [sum((1 - line[10 * j + 1 + i]) << i for i in range(8)) for j in range(count)]


def draw_x10(gen, ctx):
    """XIN on RB4 (data) and RB5 (zero crossings): a frame into a BYTE (the key code) or a WORD
    (house x 256 + key), with or without a time-out; or a time-out of 0 with nothing on the line,
    which takes the label at once and leaves the variable alone."""
    r = gen.r
    gen.labels += 1
    label, skip = "XNL%d" % gen.labels, "XNLT%d" % gen.labels
    kinds = r.choice([("BYTE",), ("WORD",)])
    t = gen.banked_target(ctx, kinds) if r.random() < 0.5 else gen.int_target_kind(ctx, kinds)
    if getattr(gen, "x10_frames", 0) >= 1 or r.random() < 0.25:     # a frame takes 4 to 7 M cycles
        v = r.randint(0, MASK[t.width()])
        lines = ["XIN PORTB.4, PORTB.5, 0, %s, [%s]" % (skip, t.text()), "%s = %d" % (t.text(), v), "%s:" % skip]
        return Custom(lines, lambda st: None, one_line=False)
    gen.x10_frames = getattr(gen, "x10_frames", 0) + 1
    while True:
        house, key = r.randrange(16), r.randrange(32)
        offsets = [o for o in range(2, 12) if x10_bytes(house, key, o)]
        if offsets:
            break
    offset = r.choice(offsets)
    data = x10_bytes(house, key, offset)
    stim = at_label(label, ["U3.tx = 85"] * (len(data) + 1) + ["U4.tx = %d" % b for b in data])
    # XIN is done once it has read the frame's last half-cycle; the zero crossings go on to the
    # end of U3's bytes. INKEY scans PORTB (RB4/RB5 among its pins): the program waits them out.
    rest = (len(data) + 1) * 10 - (offset + len(x10_frame(house, key)) - 1)
    wait = "DELAYMS %d" % (rest * 1000 // 120 + 2)
    value = house * 256 + key if t.width() == 2 else key
    flag, fv = None, None
    if r.random() < 0.5:
        flag = gen.banked_target(ctx, ("BYTE",))
        fv = r.randint(0, 255)
        lines = ["%s:" % label, "XIN PORTB.4, PORTB.5, %d, %s, [%s]" % (r.randint(40, 255), skip, t.text()),
                 "%s = %d" % (flag.text(), fv), "%s:" % skip, wait]
    else:
        lines = ["%s:" % label, "XIN PORTB.4, PORTB.5, [%s]" % t.text(), wait]

    def eff(st):
        t.store(st, value)
        if flag is not None:
            flag.store(st, fv)
    return Custom(lines, eff, one_line=False, stim=stim)


def draw_bus(gen, ctx, which=None):
    r = gen.r
    which = which or r.choice(["BUSOUT", "I2COUT", "I2CWRITE", "BSTART", "HBUSOUT", "HBUSOUT", "HBSTART",
                               "NACK", "XIN", "ALL_DIGITAL"])
    if which == "XIN":
        return gen.int_held_off(draw_x10(gen, ctx))
    if which == "HNACK":
        # Not drawn: gpsim's MSSP never sets ACKSTAT by itself, and with it set where the routine
        # reads it (as a slave's NACK would, i2c_mssp_nack.bas) and cleared after the statement,
        # the module's later transfers report success and write nothing (reads give 0), so the
        # program's later bus statements could not be checked.
        gen.labels += 1
        label = "HNL%d" % gen.labels
        items = bus_write_items(gen, ctx, False, True)[0]
        carry = gen.banked_target(ctx, ("BYTE",)) if r.random() < 0.5 else gen.int_target_kind(ctx, ("BYTE",))
        lines = ["%s:" % label, "HBUSOUT $B0, %d, [%s]" % (r.randint(0, 255), ", ".join(t for t, _ in items)),
                 "%s = STATUS & 1" % carry.text(), "%s_E:" % label]
        stim = at_label(label, []) + at_label("hbus@ackst", ["sspcon2 = 0x40"]) + \
            at_label(label + "_E", ["sspcon2 = 0"])
        return Custom(lines, lambda st: carry.store(st, 1), one_line=False, stim=stim)
    if which == "ALL_DIGITAL":
        # The guide: ON does less than the start-up (RA0-RA3 are digital already), so no variable
        # and no pin changes. gpsim runs a PIC18F2520, whose access bank holds RAM up to $7F: the
        # writes to CM2CON0, CM1CON0 and ANSEL ($F7A-$F7E) land in RAM $7A-$7E there, which every
        # program keeps for them (ADR, never checked). ADCON1's 15 is not read back: the
        # PIC18F25K20 has no bits 0-3 in it. OFF would make RA0-RA3 analogue on the chip (TOGGLE
        # reads them), which the PIC18F2520 in gpsim does not show.
        return Custom("ALL_DIGITAL ON", lambda st: None)
    soft = not which.startswith("H")
    pins = r.choice(["PORTB.6, PORTB.7", "6, 7"])
    lines = []
    pieces = which in ("BSTART", "HBSTART")
    nack_busout = which == "NACK" and r.random() < 0.5      # else I2COUT, which takes no number items
    items, most, fixed = bus_write_items(gen, ctx, pieces, which in ("BUSOUT", "HBUSOUT") or nack_busout)
    # A constant above 255 goes out as two address bytes, high first (the form of memories above
    # 2 Kbit): the 24C02 takes the high byte for its address and the low one for the first data byte.
    wide = None
    if not pieces and which != "NACK" and most < BUS_PAGE and r.random() < 0.2:
        wide = r.randint(0, 255)
        page = r.randrange(1, 256 // BUS_PAGE) * BUS_PAGE
        addr = page + r.randint(0, BUS_PAGE - most - 1)
        addr_text = str(addr * 256 + wide)
        fixed += 1
    else:
        page = r.randrange(256 // BUS_PAGE) * BUS_PAGE
        addr = page + r.randint(0, BUS_PAGE - most)
        addr_text = str(addr)
    if not pieces and wide is None and r.random() < 0.3:
        lines.append("BTW = %d" % addr)
        addr_text = "BTW"
    listed = ", ".join(t for t, _ in items)
    control = "$B0" if which == "NACK" else "$A0"
    if which == "BUSOUT" or nack_busout:
        lines.append("BUSOUT %s, %s, [%s]" % (control, addr_text, listed))
    elif which in ("I2COUT", "I2CWRITE", "NACK"):
        word = "I2COUT" if which == "NACK" else which
        lines.append("%s %s, %s, %s, [%s]" % (word, pins, control, addr_text, listed))
    elif which == "HBUSOUT":
        lines.append("HBUSOUT $A0, %s, [%s]" % (addr_text, listed))
    else:
        p = "H" if which == "HBSTART" else ""
        lines += ["%sBSTART" % p, "%sBUSOUT $A0" % p, "%sBUSOUT %s" % (p, addr_text)]
        lines += ["%sBUSOUT %s" % (p, t) for t, _ in items] + ["%sBSTOP" % p]
    carry, carry_read = None, None
    if which == "NACK" or r.random() < 0.3 and not pieces:
        carry = gen.banked_target(ctx, ("BYTE",)) if r.random() < 0.5 else gen.int_target_kind(ctx, ("BYTE",))
        lines.append("%s = STATUS & 1" % carry.text())
    reads = []
    if which != "NACK":
        lines.append("DELAYMS 6")
        start = r.randint(0, fixed - 1)
        reads, used = bus_read_items(gen, ctx, fixed - start, pieces)
        raddr = addr + start
        targets = ", ".join(t for t, _, _ in reads)
        if which == "BUSOUT":
            lines += ["BUSOUT $A0, [%d]" % raddr, "BUSIN $A0, [%s]" % targets]
        elif which in ("I2COUT", "I2CWRITE"):
            lines += ["I2COUT %s, $A0, [%d]" % (pins, raddr), "I2CIN %s, $A0, [%s]" % (pins, targets)]
        elif which == "HBUSOUT":
            if len(reads) == 1 and reads[0][2] == 1 and not isinstance(reads[0][1], Var) and r.random() < 0.5:
                lines.append("%s = HBUSIN $A0, %d" % (targets, raddr))
            else:
                lines.append("HBUSIN $A0, %d, [%s]" % (raddr, targets))
        else:
            p = "H" if which == "HBSTART" else ""
            lines += ["%sBSTART" % p, "%sBUSOUT $A0" % p, "%sBUSOUT %d" % (p, raddr)]
            # gpsim's 24C02 model does not take the software master's repeated start: a stop
            # and a start instead
            lines += ["HBRESTART"] if p else ["BSTOP", "BSTART"]
            lines.append("%sBUSOUT $A1" % p)
            for n, (t, _, _) in enumerate(reads):
                lines.append("%s = %sBUSIN" % (t, p))
                lines.append("%sBUS%sACK" % (p, "N" if n + 1 == len(reads) else ""))
            lines.append("%sBSTOP" % p)
        if r.random() < 0.3 and not pieces:
            carry_read = gen.banked_target(ctx, ("BYTE",)) if r.random() < 0.5 else \
                gen.int_target_kind(ctx, ("BYTE",))
            lines.append("%s = STATUS & 1" % carry_read.text())
    else:
        raddr = None
    key = "~EEPROM " + ("soft" if soft else "mssp")

    def eff(st):
        if which == "NACK":         # nothing answers: nothing written, the carry set
            carry.store(st, 1)
            return
        mem = st.vals.setdefault(key, [None] * 256)
        data = ([] if wide is None else [wide]) + [b for _, f in items for b in f(st)]
        assert addr // BUS_PAGE == (addr + len(data) - 1) // BUS_PAGE, (lines, data)
        written = []
        for n, b in enumerate(data):
            mem[addr + n] = b
            written.append(addr + n)
        if carry is not None:       # the write went through: the carry clear
            carry.store(st, 0)
        a = raddr
        for _, target, n in reads:
            got = []
            for _ in range(n):
                assert a in written, "a bus read beyond the bytes this statement wrote"
                got.append(mem[a])
                a += 1
            bus_store(st, target, got)
        if carry_read is not None:
            carry_read.store(st, 0)
    return Custom(lines, eff, one_line=False)
class SleepWord(Stmt):
    """SLEEP, SLEEP n, NAP or SNOOZE at the top level, with the watchdog on: the chip sleeps whole
    watchdog periods of 512 ms, one Sleep instruction each (SLEEP alone one, SLEEP n the nearest
    whole number of periods to n seconds, NAP 0-4 one, 5 two, 6 or more four), and goes on with
    the next statement. The runner counts the Sleep instructions that come after the program's
    last gpsim stop at a label (`EXPECT SLEEPS`; the earlier ones pass before its breakpoints are
    set); the first of these statements writes that line and the DECLARE after the program's end."""
    def __init__(self, gen, text, arg):
        self.gen, self.text, self.arg, self.periods = gen, text, arg, 0

    def lines(self):
        return [self.text]

    def run(self, st):
        if self.arg is None:
            self.periods = 1
        elif self.text.startswith("SLEEP"):
            self.periods = int(self.arg.value(st) / 0.512 + 0.5)
        else:
            n = self.arg.value(st)
            self.periods = 1 if n <= 4 else 2 if n == 5 else 4

    def tail(self):
        body = self.gen.body
        words = [s for s in body if isinstance(s, SleepWord)]
        if not words or words[0] is not self:
            return []
        order = list(walk(body))
        last = max([n for n, s in enumerate(order) if s.stimulus()] or [-1])
        counted = sum(s.periods for s in words if order.index(s) > last)
        return ["DECLARE WATCHDOG ON", "' EXPECT SLEEPS = %d" % counted]


# ---------------------------------------------------------------- devices on RB0-RB3 and RA5
# The one-wire thermometer: gpsim's DS18B20 on RB0 with a pull-up. The shift register: gpsim's
# TTL165 as a plain shift register (its parallel load PL held high, its clock enable CE low), its
# serial input Ds on RB1 and its clock CP on RB3 (SHOUT drives both), its last stage Q7 on RB2
# (SHIN reads it). The analogue input: a voltage source (gpsim's pull-up module) on RA5 (AN4),
# set by each ADIN at its label.
DEVICE_SETUP = ["module library libgpsim_extras", "module load pullup owpu", "module load DS18B20 ow18",
                "node now", "attach now portb0 ow18.pin owpu.pin",
                "module load TTL165 sr165",
                "stimulus asynchronous_stimulus", "initial_state 1", "start_cycle 0", "period 0", "{ 1, 1 }",
                "name srpl", "end", "node nsrpl", "attach nsrpl srpl sr165.PL",
                "stimulus asynchronous_stimulus", "initial_state 0", "start_cycle 0", "period 0", "{ 1, 0 }",
                "name srce", "end", "node nsrce", "attach nsrce srce sr165.CE",
                "node nsrds", "attach nsrds portb1 sr165.Ds", "node nsrcp", "attach nsrcp portb3 sr165.CP",
                "node nsrq", "attach nsrq portb2 sr165.Q7",
                "module load pullup va5", "va5.voltage = 0", "node nva5", "attach nva5 porta5 va5.pin"]
GPSIM_SETUP += DEVICE_SETUP
# ---------------------------------------------------------------- interrupts
# A program that draws an interrupt word gets a handler (high priority, low priority, both, the
# plain form outside the sections, or the polled form) with variables of its own: the handler
# first sets them all to fixed values, then runs drawn statements on them, so what they hold after
# the last run does not depend on how often it ran; its tick count is folded to 1 once the main
# program has stopped the interrupts. TMR0 and TMR1 fire it (no statement of the library uses
# them); every main value must stay exact. gpsim neither clears GIE on an interrupt's entry nor
# sets it again on the polled vector's return, so the polled form is raised by the program itself
# clearing GIE, the mark the vector leaves on the chip (as tests/e2e/int_polled.bas does).

INT_WORDS = set("ON_INTERRUPT ON_HARDWARE_INTERRUPT ON_HARD_INTERRUPT ON_LOW_INTERRUPT ON_SOFTWARE_INTERRUPT "
                "ON_SOFT_INTERRUPT HIGH_INT_SUB_START HIGH_INT_SUB_END INT_SUB_START INT_SUB_END LOW_INT_SUB_START "
                "LOW_INT_SUB_END CONTEXT DISABLE ENABLE RESUME".split())
POLLED_WORDS = set("ON_SOFTWARE_INTERRUPT ON_SOFT_INTERRUPT DISABLE ENABLE RESUME".split())
LOW_WORDS = set("ON_LOW_INTERRUPT LOW_INT_SUB_START LOW_INT_SUB_END".split())
# The CI run's interrupt words, in sets one program can hold (one spelling of each form a program)
INT_COMBOS = ["ON_INTERRUPT HIGH_INT_SUB_START INT_SUB_END CONTEXT",
              "ON_HARDWARE_INTERRUPT ON_LOW_INTERRUPT INT_SUB_START HIGH_INT_SUB_END LOW_INT_SUB_START "
              "LOW_INT_SUB_END",
              "ON_SOFTWARE_INTERRUPT DISABLE ENABLE RESUME",
              "ON_HARD_INTERRUPT",
              "ON_SOFT_INTERRUPT"]


def int_spread(words, n, programs):
    """forced_words' share of program n, the interrupt words given out by INT_COMBOS so that no
    program is asked for two forms that exclude each other (with fewer than five programs two sets
    share one, and a word of the one the program does not take is reported as not drawn)."""
    if not 0 <= n < programs:
        return ()
    out = [w for w in words[n::programs] if w not in INT_WORDS]
    for k, combo in enumerate(INT_COMBOS):
        if (k * programs) // len(INT_COMBOS) == n:
            out += [w for w in combo.split() if w in words]
    return out


class IntPool:
    """The variables one handler works on, with the values it sets them to on every run."""
    def __init__(self, gen, prefix):
        r = gen.r
        self.prefix = prefix
        self.label = prefix + "R"
        self.tick = Var(prefix + "T", "WORD")
        v = lambda name, kind, **kw: Var(prefix + name, kind, **kw)
        self.scalars = [v("B0", "BYTE"), v("B1", "BYTE"), v("W0", "WORD"), v("W1", "WORD"), v("D0", "DWORD")]
        self.floats = [v("F0", "FLOAT"), v("F1", "FLOAT")]
        self.arrays = [v("AB", "BYTE", count=r.randint(7, 9)), v("AW", "WORD", count=r.randint(7, 8))]
        self.strings = [v("S0", "STRING", size=8), v("S1", "STRING", size=6)]
        self.index_vars = [v("X0", "BYTE"), v("X1", "BYTE")]
        self.mid_start = v("M", "BYTE")
        self.symbols = {prefix + "Y": self.scalars[1]}
        self.all = self.scalars + self.floats + self.arrays + self.strings + self.index_vars + [self.mid_start]
        # declared after the program's own variables: a bank of their own, guards beside arrays
        for x in self.all + [self.tick]:
            if x.count or x.kind == "STRING":
                gen.vars += [gen.guard(), x, gen.guard()]
            else:
                gen.vars.append(x)
        self.reset = {}
        for x in self.all:
            if x.kind == "STRING":
                self.reset[x.name] = "".join(r.choice(LETTERS) for _ in range(r.randint(0, x.size - 1)))
            elif x.kind == "FLOAT":
                self.reset[x.name] = float(r.randint(1, 999))
            elif x.count:
                self.reset[x.name] = [r.randint(0, MASK[WIDTH[x.kind]]) for _ in range(x.count)]
            elif x in self.index_vars:
                self.reset[x.name] = r.randrange(INDEX_LIMIT)
            elif x is self.mid_start:
                self.reset[x.name] = r.randint(1, 4)
            else:
                self.reset[x.name] = r.randint(0, min(MASK[WIDTH[x.kind]], 0x7FFFFFFF))
        self.body = []

    def reset_lines(self):
        out = []
        for x in self.all:
            val = self.reset[x.name]
            if x.kind == "STRING":
                out.append('%s = "%s"' % (x.name, val))
            elif x.kind == "FLOAT":
                out.append("%s = %d" % (x.name, int(val)))
            elif x.count:
                out += ["%s[%d] = %d" % (x.name, i, e) for i, e in enumerate(val)]
            else:
                out.append("%s = %d" % (x.name, val))
        return out

    def run(self, st):
        """What the handler's variables hold after its last run."""
        for name, val in self.reset.items():
            st.vals[name] = list(val) if isinstance(val, list) else val
        run_all(self.body, st)
        if not getattr(self, "counted", False):
            st.vals[self.tick.name] = 1
# ---------------------------------------------------------------- subroutines with drawn bodies
# (issue 98, gosub98). GOSUB runs the subroutine's lines up to RETURN and goes on with the
# statement after the call; the arguments are POPped first, and RETURN's value is worked out
# where RETURN stands, after the statements. The model runs the statements at every call.

def plain_asm_name(name):
    """A variable name the assembler knows as written (no '_' put in front: two letters or more
    and not a register bit's name the device gives)."""
    return len(name) >= 2 and name[1] != "#" and name.upper() not in ("RD", "WR", "OV", "DC", "TO", "PD", "GO",
                                                                      "CS", "C1", "C2", "DA", "UA", "BF")


class SubGosub(Gosub):
    """GOSUB label [arguments][, result] whose subroutine holds drawn statements after its POP."""
    def __init__(self, g, stmts):
        Gosub.__init__(self, g.label, g.items, g.pops, g.ret, g.result)
        self.stmts = stmts

    def body(self):
        out = Gosub.body(self)
        return out[:2] + indent(self.stmts) + out[2:]

    def run(self, st):
        for i in self.items:
            st.push(i.value(st), i.width())
        for t in self.pops:
            t.store(st, st.pop(t.width()))
        run_all(self.stmts, st)
        if self.result:
            st.push(self.ret.value(st), self.result.width())
            self.result.store(st, st.pop(self.result.width()))


class PlainSub:
    """A subroutine without arguments: a label, statements, RETURN."""
    def __init__(self, label, stmts):
        self.label, self.stmts = label, stmts


class SubCall(Stmt):
    """GOSUB label or CALL label of a plain subroutine; the first call writes the subroutine
    after END (and holds its statements for walking and reducing)."""
    def __init__(self, sub, word, first):
        self.sub, self.word, self.first = sub, word, first

    def lines(self):
        return ["%s %s" % (self.word, self.sub.label)]

    def run(self, st):
        run_all(self.sub.stmts, st)

    def tail(self):
        if not self.first:
            return []
        return ["%s:" % self.sub.label] + indent(self.sub.stmts) + ["  RETURN"]


# ---------------------------------------------------------------- running

FAIL_LINE = re.compile(r"^FAIL (\S+?):(\d+): (.*)$")
VERIFIER_RULE = re.compile(r"^\s+line \d+ \(.*?\): (\w+):")


def forced_words(args, index):
    """The CI run spreads the runnable words of the index over its programs, so that each is drawn."""
    if not args.force_all:
        return ()
    words = runnable_words()
    n = index - args.first
    return int_spread(words, n, args.programs)


def run_pool(args, run_one, folder, take, failures):
    """Runs programs from args.first on in `folder`, args.jobs at a time, until args.values values
    were checked (or args.programs programs ran, without --values). `take` gets each program's
    result from run_one(args, index, folder) as it comes and returns the values it checked. On the
    way out (an interrupted run too) the programs of `failures` (index, path, ...) are copied to
    <folder>_failed and the folder is removed, unless it is --keep's."""
    os.makedirs(folder, exist_ok=True)
    checked = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            next_index, pending = args.first, set()
            while True:
                while len(pending) < args.jobs * 2 and (checked < args.values if args.values
                                                        else next_index < args.first + args.programs):
                    pending.add(pool.submit(run_one, args, next_index, folder))
                    next_index += 1
                if not pending:
                    break
                done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for fut in done:
                    checked += take(fut.result())
    finally:
        if not args.keep:
            if failures:
                fail_dir = folder + "_failed"
                os.makedirs(fail_dir, exist_ok=True)
                for f in failures:
                    shutil.copy(f[1], fail_dir)
            shutil.rmtree(folder, ignore_errors=True)


TOP_RAM_PROBE = re.compile(r"^' TOP-RAM-PROBE (.*?) \| (first|last) \| (.*)$")


def top_ram_probe(args, text, folder, index):
    """The program's probe (top_ram_plan), compiled at levels 0 and 3 with its DIM put before the
    STACK_SIZE line or after the declarations: one error, at the DIM's line, naming the area.
    Returns the values it checked and the ones that failed (the probe's comment line)."""
    lines = text.split("\n")
    found = [(n, TOP_RAM_PROBE.match(l)) for n, l in enumerate(lines) if TOP_RAM_PROBE.match(l)]
    if not found:
        return 0, set()
    comment, m = found[0]
    dim, where, message = m.groups()
    at = next(n for n, l in enumerate(lines) if l.startswith("DECLARE STACK_SIZE")) if where == "first" else \
        next(n for n, l in enumerate(lines) if l.startswith("DIM ADR[")) + 1
    probe = lines[:at] + [dim] + lines[at:]
    sub = os.path.join(folder, "probe_%d" % index)
    os.makedirs(sub, exist_ok=True)
    failed = set()
    for level in (0, 3):
        errors = random_faults.compile_errors(args.dist, "\n".join(probe), level, sub)
        if len(errors) != 1 or errors[0][0] != at + 1 or not re.search(r"\*\*\* %s! \*\*\*" % message, errors[0][1]):
            print("program %d: the probe %s (line %d, level %d) gave %s" % (index, dim, at + 1, level,
                                                                       [e[1] for e in errors] or "no error"), flush=True)
            failed.add(comment + 1)
    shutil.rmtree(sub, ignore_errors=True)
    return 2, failed


def run_one(args, index, folder):
    text, count = make_program(args.seed, index, args.statements, not args.no_wreg, args.avoid,
                               forced_words(args, index))
    path = os.path.join(folder, "rnd_%d_%d.bas" % (args.seed, index))
    with open(path, "w") as f:
        f.write(text)
    try:
        p = subprocess.run([args.runner, "--dist", args.dist, path], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, timeout=900)
        out, rc = p.stdout, p.returncode
    except subprocess.TimeoutExpired:
        out, rc = "the runner did not end within 900 s", 1
    lines = text.splitlines()
    expect_lines = {n + 1 for n, l in enumerate(lines) if l.startswith("' EXPECT ")}
    failed = set()
    for l in out.splitlines():
        m = FAIL_LINE.match(l)
        if m and int(m.group(2)) in expect_lines:
            failed.add(int(m.group(2)))
    ok = rc == 0
    if not ok and not failed:
        failed = None     # the program did not compile or run: no value can be counted as checked
    else:
        probed, probe_failed = top_ram_probe(args, text, folder, index)
        count += probed
        failed |= probe_failed
        ok = ok and not probe_failed
    return index, path, text, count, ok, failed, out, list(words_of(text.splitlines())) + sorted(set(handler_forms(text)))


def run_text(args, text, folder, name):
    """Runs one program; returns the names of the variables that differ, or None when it did not
    compile or run."""
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    p = subprocess.run([args.runner, "--dist", args.dist, path], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    names = set()
    finding = False
    for l in p.stdout.splitlines():
        m = FAIL_LINE.match(l)
        if m:
            names.add(m.group(3).split(" expected")[0])
        elif finding:
            # a code verifier's finding: its rule, so that a reduction keeps the same kind
            f = VERIFIER_RULE.match(l)
            if f:
                names.add("verifier %s" % f.group(1))
        finding = finding or "the code verifier finds" in l
    if p.returncode != 0 and not names:
        return None, p.stdout
    return names, p.stdout


def reduce_program(args):
    """Removes statements while the program still shows one of the first mismatches (a variable
    that differs, or a code verifier finding of the same rule)."""
    rng = random.Random("%d/%d" % (args.seed, args.first))
    g = Generator(rng, not args.no_wreg, args.avoid)
    g.program(args.statements, forced_words(args, args.first))
    folder = tempfile.mkdtemp(prefix="tarvel_reduce_")
    first, out = run_text(args, g.render(g.body)[0], folder, "reduce.bas")
    if not first:
        print("program %d of seed %d shows no mismatch" % (args.first, args.seed))
        print(out)
        return 1
    print("mismatches: %s" % ", ".join(sorted(first)), flush=True)

    def still(body):
        try:
            text = g.render(body)[0]
        except (AssertionError, IndexError, LeaveBlock):    # an index out of its loop, a stack left
            # unbalanced, a BREAK left outside its loop
            return False
        names, _ = run_text(args, text, folder, "reduce.bas")
        return bool(names and names & first)

    changed = True
    while changed:
        changed = False
        for lst in [g.body] + [b for s in walk(g.body) for b in bodies(s)]:
            i = 0
            while i < len(lst):
                if len(lst) == 1 and lst is not g.body:
                    break
                removed = lst.pop(i)
                if still(g.body):
                    changed = True
                    print("removed: %s" % removed.lines()[0], flush=True)
                    continue
                for inner in bodies(removed):    # a compound statement replaced by one of its parts
                    lst[i:i] = inner
                    if still(g.body):
                        changed = True
                        print("unwrapped: %s" % removed.lines()[0], flush=True)
                        break
                    del lst[i:i + len(inner)]
                else:
                    lst.insert(i, removed)
                    i += 1
    text = g.render(g.body)[0]
    names, out = run_text(args, text, folder, "reduce.bas")
    shutil.rmtree(folder, ignore_errors=True)
    print("=" * 70)
    print("\n".join(l for l in text.splitlines() if not l.startswith("' EXPECT") or
                    any(l[9:].startswith(n + " ") for n in names)))
    print("-" * 70)
    print("\n".join(l for l in out.splitlines() if l.startswith(("FAIL", "    level", "    line"))))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runner", help="build/tests/e2e/tarvel_e2e_run")
    ap.add_argument("--dist", help="the installed tree (build/dist)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--first", type=int, default=0, help="the first program's index")
    ap.add_argument("--programs", type=int, default=3)
    ap.add_argument("--values", type=int, help="run programs until this many values were checked")
    ap.add_argument("--long", action="store_true", help="the long run: --values 50000")
    ap.add_argument("--statements", type=int, default=16)
    ap.add_argument("--jobs", type=int, default=max(1, min(4, (os.cpu_count() or 2) // 4)))
    ap.add_argument("--keep", help="write the programs into this folder and keep them")
    ap.add_argument("--no-wreg", action="store_true", help="leave out the forms naming WREG")
    ap.add_argument("--avoid", default="", help="leave out forms, a comma-separated list of: width (width words "
                    "before elements in PUSH and GOSUB), str-index (run-time indexes inside string items), "
                    "wreg-if (WREG in a one-line IF), pow2 (products with a power of two), at100 (nothing placed "
                    "with AT across $100), wreg-elseif (WREG in an ELSEIF condition), wreg-select (WREG in a "
                    "SELECT's value), wreg-text (quoted text after a WREG part in a string), macro-block (IF "
                    "and other code with labels in macro bodies), macro-select (a macro used in a SELECT's branch: "
                    "its body's temporaries overwrote the selector a TCASE after it tests; mended), serial-string (a STRING "
                    "item in HSERIN, RSIN and SERIN lists: the line's end leaves another bank selected)")
    ap.add_argument("--int-share", type=float, default=Generator.INT_SHARE,
                    help="the share of programs that hold interrupt handlers (%.1f); a long run of the "
                    "handlers' forms takes more" % Generator.INT_SHARE)
    ap.add_argument("--print", action="store_true", help="print program --first and stop")
    ap.add_argument("--coverage", action="store_true",
                    help="write the --programs programs without running them and print the coverage table")
    ap.add_argument("--force-all", action="store_true",
                    help="spread the index's runnable words over the --programs programs (each drawn at least "
                    "once) and fail when one was not drawn: the CI run")
    ap.add_argument("--reduce", action="store_true",
                    help="remove statements of program --first while it still fails, and print it")
    args = ap.parse_args()
    args.avoid = [a for a in args.avoid.split(",") if a]
    Generator.INT_SHARE = args.int_share
    if args.long and not args.values:
        args.values = 50000
    if args.print:
        sys.stdout.write(make_program(args.seed, args.first, args.statements, not args.no_wreg, args.avoid,
                                      forced_words(args, args.first))[0])
        return 0
    forms = {}
    if args.coverage:
        counts = {}
        for i in range(args.first, args.first + args.programs):
            text = make_program(args.seed, i, args.statements, not args.no_wreg, args.avoid, forced_words(args, i))[0]
            for w in list(words_of(text.splitlines())) + sorted(set(handler_forms(text))):
                counts[w] = counts.get(w, 0) + 1
            for f in forms_of(text):
                forms[f] = forms.get(f, 0) + 1
        missing = coverage_table(counts)
        forms_table(forms)
        handler_forms_table(counts)
        return 1 if missing else 0
    if not args.runner or not args.dist:
        ap.error("--runner and --dist are needed to run programs")
    if args.reduce:
        return reduce_program(args)
    folder = args.keep or tempfile.mkdtemp(prefix="tarvel_random_")
    checked = mismatched = programs = broken = runs = 0
    failures = []
    counts = {}

    def take(result):
        nonlocal checked, mismatched, programs, broken, runs
        index, path, text, count, ok, failed, out, words = result
        runs += handler_runs(text)
        for w in words:
            counts[w] = counts.get(w, 0) + 1
        for f in forms_of(text):
            forms[f] = forms.get(f, 0) + 1
        programs += 1
        if failed is None:
            broken += 1
            failures.append((index, path, text, out))
            if args.values:
                print("program %d did not run: %s" % (index, " / ".join(out.splitlines()[-3:])), flush=True)
            return 0
        checked += count
        mismatched += len(failed)
        if not ok:
            failures.append((index, path, text, out))
            if args.values:
                print("program %d: %s" % (index, "; ".join(
                    l[5:] for l in out.splitlines() if l.startswith("FAIL "))), flush=True)
        if args.values and programs % 20 == 0:
            print("%d programs, %d values checked, %d mismatched" % (programs, checked, mismatched), flush=True)
        return count

    run_pool(args, run_one, folder, take, failures)
    for index, path, text, out in sorted(failures)[:5]:
        print("=" * 70)
        print("FAILED: seed %d, program %d (random_programs.py --seed %d --first %d --print)"
              % (args.seed, index, args.seed, index))
        print(text)
        print("-" * 70)
        print(out)
    missing = coverage_table(counts)
    forms_table(forms)
    handler_forms_table(counts)
    print("polled handler runs the models counted (each checked as its tick): %d" % runs)
    print("%d programs (seed %d), %d values checked, %d mismatched, %d programs that did not run"
          % (programs, args.seed, checked, mismatched, broken))
    if failures and not args.keep:
        print("the failing programs are kept in %s_failed" % folder)
    if missing and args.force_all:
        print("FAIL: runnable words of the guide's index not drawn: " + " ".join(missing))
        return 1
    return 1 if (mismatched or broken) else 0


if __name__ == "__main__":
    sys.exit(main())

# FORMS LEFT OUT, where the guide does not say what they give:
# - FLOAT arithmetic beyond sums of exact whole numbers (rounding of products and quotients), and
#   FLOAT values into integer targets, PUSH/POP of FLOATs and the FLOAT width word.
# - A division whose dividend is itself a product or a sum (the guide gives the signed rules for
#   a DWORD's own value only), and division by a variable.
# - LOOKUP used as a function with an index beyond its list (the statement form keeps the target).
# - DEC, HEX or BIN (with or without a digit count) of a negative DWORD: SDEC, SHEX, SBIN or ISDEC,
#   or the DWORD without its sign bit, are drawn instead.
# - A raw byte item (HSERIN var) into a WORD or DWORD; DEC without a digit count in an input list
#   (whether the character after the digits is read is not stated); PULSIN HIGH (whether a pulse
#   already under way counts).
# - STRCMP of two string variables into a WORD (the width of the difference is not stated);
#   VAL in HEX of small letters.
# - DELAYCS of a variable (the timing overview says a variable may be given, DELAYCS's own entry
#   and the compiler take a constant).
# - MID$ with a start of 0; LOOKDOWNL relations on a DWORD (the sign of the comparison is not stated).
# - WREG after the first statement of an IF's part, or after a statement that follows it: the guide
#   says nothing about what W holds once a statement's own code has run.
