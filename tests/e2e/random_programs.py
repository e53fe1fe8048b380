#!/usr/bin/env python3
"""Random BASIC programs with a model of their values, run in gpsim at optimiser levels 0 to 3.

Each program is drawn from the user's guide's statements and operand kinds (docs/guide/language.md,
strings-floats.md, devices.md for LOOKUP): assignments with expressions, INC/DEC, IF (block and
one-line, with ELSE), SELECT/CASE, FOR/NEXT, WHILE, REPEAT/UNTIL, LOOKUP/LOOKUPL/LOOKDOWN/LOOKDOWNL,
PUSH/POP and GOSUB with arguments and width words, STR$, LEFT$, RIGHT$ and MID$ of elements,
SETBIT/CLEARBIT/GETBIT, WREG kept through one statement. They nest: a string function of an
indexed element, a one-line IF whose parts use what its condition used, width words before
elements, variables and arrays placed with AT across bank boundaries, run-time indexes.

The model below works every value out from the guide's rules, never from the compiler's output.
Every variable and every array element starts from a guard value and is checked at the end
(`' EXPECT` lines read by tarvel_e2e_run), so a write anywhere else shows at once.

Forms the guide leaves open are not drawn (see FORMS LEFT OUT at the end of this file).

  random_programs.py --runner R --dist D [--seed S] [--programs N]   the CI run: N programs
  random_programs.py --runner R --dist D --values 50000 [--jobs J]   the long run
  random_programs.py --seed S --index I --print                      one program, to stdout
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

WIDTH = {"BYTE": 1, "WORD": 2, "DWORD": 4}
MASK = {1: 0xFF, 2: 0xFFFF, 4: 0xFFFFFFFF}
LETTERS = "ABCDEFGHJKMNPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz0123456789"
INDEX_LIMIT = 6          # every array has more elements; index variables stay below this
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

    def copy(self):
        st = State()
        st.vals = {k: (list(v) if isinstance(v, list) else v) for k, v in self.vals.items()}
        st.wreg, st.stack = self.wreg, list(self.stack)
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


class Assign(Stmt):
    def __init__(self, target, expr):
        self.target, self.expr = target, expr

    def line(self):
        return "%s = %s" % (self.target.text(), self.expr.text())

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
        if isinstance(self.target, Scalar) and self.target.var.kind == "FLOAT":
            st.vals[self.target.var.name] += 1.0 if self.word == "INC" else -1.0
            return
        v = self.target.value(st)
        self.target.store(st, v + 1 if self.word == "INC" else v - 1)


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


# ---- strings

class StrItem:
    def text(self):
        raise NotImplementedError


class Quoted(StrItem):
    def __init__(self, s):
        self.s = s

    def text(self):
        return '"%s"' % self.s

    def value(self, st):
        return self.s


class StrVar(StrItem):
    def __init__(self, var):
        self.var = var

    def text(self):
        return self.var.name

    def value(self, st):
        return st.vals[self.var.name]


class StrFn(StrItem):
    """STR$(DEC v), HEX, BIN, DEC3/HEX2 of a BYTE value, SDEC of a DWORD."""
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
        if self.fmt == "SDEC":
            return str(signed32(v))
        v &= 0xFFFFFFFF
        if self.fmt == "DEC":
            return str(v)
        if self.fmt == "DEC3":
            return "%03d" % v
        if self.fmt == "HEX":
            return "%X" % v
        if self.fmt == "HEX2":
            return "%02X" % v
        if self.fmt == "BIN":
            return bin(v)[2:]
        raise ValueError(self.fmt)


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

    def __init__(self, cond, then, other, wreg=None):
        self.cond, self.then, self.other, self.wreg = cond, list(then), list(other), wreg
        while len(self.lines()[0]) > self.LONGEST and (self.other or len(self.then) > 1):
            (self.other if self.other else self.then).pop()

    def lines(self):
        text = "IF %s THEN %s" % (self.cond.text(), " : ".join(s.line() for s in self.then))
        if self.other:
            text += " : ELSE " + " : ".join(s.line() for s in self.other)
        if self.wreg is not None:
            text = "WREG = %d : %s" % (self.wreg, text)
        return [text]

    def run(self, st):
        if self.wreg is not None:
            st.wreg = self.wreg
        for s in (self.then if self.cond.value(st) else self.other):
            s.run(st)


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
    def __init__(self, selector, cases, other):
        self.selector, self.cases, self.other = selector, cases, other   # cases: [(items, body)]

    def lines(self):
        out = ["SELECT CASE %s" % self.selector.text()]
        for items, body in self.cases:
            out.append("  CASE " + ", ".join(case_text(i) for i in items))
            out += indent(body, 2)
        if self.other is not None:
            out.append("  CASE ELSE")
            out += indent(self.other, 2)
        out.append("ENDSELECT")
        return out

    def run(self, st):
        dword = self.selector.is_dword()
        v = self.selector.value(st, 32 if dword else 16)
        if dword:
            v = signed32(v)
        for items, body in self.cases:
            if any(case_match(v, i) for i in items):
                run_all(body, st)
                return
        if self.other is not None:
            run_all(self.other, st)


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
    """After the last pass the counter holds one step more, in its own width."""
    def __init__(self, counter, start, end, step, body):
        self.counter, self.start, self.end, self.step, self.body = counter, start, end, step, body

    def lines(self):
        head = "FOR %s = %d TO %d" % (self.counter.name, self.start, self.end)
        if self.step != 1:
            head += " STEP %d" % self.step
        return [head] + indent(self.body) + ["NEXT"]

    def run(self, st):
        i = self.start
        while (i <= self.end) if self.step > 0 else (i >= self.end):
            st.vals[self.counter.name] = i & MASK[WIDTH[self.counter.kind]]
            run_all(self.body, st)
            i += self.step
        st.vals[self.counter.name] = i & MASK[WIDTH[self.counter.kind]]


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
        while True:
            if not self.repeat and not st.vals[c] < self.passes:
                break
            run_all(self.body, st)
            st.vals[c] += 1
            if self.repeat and st.vals[c] >= self.passes:
                break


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


# ---------------------------------------------------------------- the generator

class Generator:
    def __init__(self, rng, wreg=True, avoid=()):
        self.r = rng
        self.wreg_forms = wreg
        self.avoid = set(avoid)
        self.vars = []
        self.subs = []
        self.labels = 0
        self.layout()

    # -- declarations: plain variables, arrays, strings, and a few placed across bank boundaries
    def layout(self):
        r = self.r
        add = self.vars.append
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
        self.vars += self.index_vars + self.counters
        add(Var("AB", "BYTE", count=r.randint(40, 64)))
        add(Var("AW", "WORD", count=r.randint(24, 40)))
        add(Var("AC", "BYTE", count=r.randint(40, 64)))
        add(Var("S0", "STRING", size=12))
        add(Var("S1", "STRING", size=8))
        # placed with AT, each across a bank boundary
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
        for b, group in zip(boundaries, groups):
            first = group[0].bytes()
            addr = b - r.randint(1, max(1, first - 1)) if first > 1 else b - 1
            for v in group:
                v.at = addr
                addr += v.bytes() + r.randint(0, 2)
        self.vars += placed
        self.by_kind = {}
        for v in self.vars:
            key = ("ARRAY_" + v.kind) if v.count else v.kind
            self.by_kind.setdefault(key, []).append(v)
        # targets an ordinary statement may write: never the index variables or loop counters
        reserved = set(id(v) for v in self.index_vars + self.counters)
        self.int_scalars = [v for v in self.vars if v.kind in WIDTH and not v.count and id(v) not in reserved]
        self.arrays = [v for v in self.vars if v.count]
        self.strings = [v for v in self.vars if v.kind == "STRING"]
        self.floats = [v for v in self.vars if v.kind == "FLOAT"]

    def guards(self, st):
        """Every variable and element starts from a value of its own."""
        r, out = self.r, []
        for v in self.vars:
            if v.kind == "STRING":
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
            elif v in self.index_vars:
                g = r.randrange(INDEX_LIMIT)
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
        kinds = ["byte", "word", "elem", "elem", "const", "ix"]
        if allow_dword:
            kinds.append("dword")
        if ctx.get("wreg") is not None:
            kinds += ["wreg", "wreg"]
        if ctx["counters"]:
            kinds.append("counter")
        k = r.choice(kinds)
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

    # -- statements
    def simple(self, ctx):
        """A statement that fits in a one-line IF."""
        r = self.r
        k = r.choice(["assign"] * 6 + ["inc", "bit", "getbit", "lookup", "lookdown", "string", "string", "float"])
        if k == "assign":
            t = self.int_target(ctx)
            return Assign(t, self.expr(ctx))
        if k == "inc":
            t = self.int_target(ctx) if r.random() < 0.8 else Scalar(r.choice(self.floats))
            return IncDec(r.choice(["INC", "DEC"]), t)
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
        k = r.choice(["quoted", "var", "str", "str", "part", "part"] + ([] if first else ["code"]))
        if k == "quoted":
            return Quoted("".join(r.choice(LETTERS) for _ in range(r.randint(0, 5))))
        if k == "var":
            return StrVar(r.choice(self.strings))
        if k == "code":
            return Code(r.randint(33, 126) if r.random() < 0.5 else ord(r.choice(LETTERS)))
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
        return Part(fn, src, n, Const(r.randint(1, 3)) if fn == "MID$" else None)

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
            right = Quoted("".join(r.choice(LETTERS) for _ in range(r.randint(0, 3)))) if r.random() < 0.5 \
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

    def statement(self, ctx, depth):
        r = self.r
        kinds = ["simple"] * 8 + ["push", "gosub", "ifline", "setix"]
        if ctx.get("wreg") is None and self.wreg_forms:
            kinds += ["wreg"]
        if depth < 2:
            kinds += ["ifblock", "select", "for", "while"]
        k = r.choice(kinds)
        if k == "simple":
            return self.simple(ctx)
        if k == "setix":
            if ctx["loop"]:
                return self.simple(ctx)
            return SetIndex(r.choice(self.index_vars), r.randrange(INDEX_LIMIT))
        if k == "push":
            items = self.push_items(ctx)
            return PushPop(items, self.pop_targets(ctx, sum(i.width() for i in items)))
        if k == "gosub":
            items = self.push_items(ctx)
            # the subroutine runs with no enclosing counter and no WREG of its caller
            sub_ctx = {"counters": [], "loop": False}
            pops = self.pop_targets(sub_ctx, sum(i.width() for i in items))
            result = self.int_target(ctx) if r.random() < 0.6 else None
            ret = None
            if result:
                kind = {1: "BYTE", 2: "WORD", 4: "DWORD"}[result.width()]
                ret = Scalar(r.choice(self.by_kind[kind]))
            self.labels += 1
            g = Gosub("SUB%d" % self.labels, items, pops, ret, result)
            self.subs.append(g)
            return g
        if k == "ifline":
            return IfLine(self.cond(ctx), [self.simple(ctx) for _ in range(r.randint(1, 2))],
                          [self.simple(ctx) for _ in range(r.choice([0, 1, 2]))])
        if k == "wreg":
            w = r.randint(0, INDEX_LIMIT - 1) if r.random() < 0.7 else r.randint(0, 255)
            wctx = dict(ctx, wreg=w)
            if r.random() < 0.5 and "wreg-if" not in self.avoid:
                # WREG in the condition and in the first statement of each part
                cond = self.cond(wctx)
                then = [self.wreg_simple(wctx)] + [self.simple(ctx) for _ in range(r.choice([0, 1]))]
                other = [self.wreg_simple(wctx)] if r.random() < 0.5 else []
                return IfLine(cond, then, other, wreg=w)
            return WregLine(w, self.wreg_simple(wctx))
        if k == "ifblock":
            arms = [(self.cond(ctx), self.block(ctx, depth + 1))]
            for _ in range(r.choice([0, 0, 1, 2])):
                arms.append((self.cond(ctx), self.block(ctx, depth + 1)))
            return IfBlock(arms, self.block(ctx, depth + 1) if r.random() < 0.6 else None)
        if k == "select":
            sel = self.expr(ctx, max_operands=2)
            dword = sel.is_dword()
            cases = []
            lo = -100 if dword else 0
            for _ in range(r.randint(1, 4)):
                items = []
                for _ in range(r.randint(1, 3)):
                    kind = r.choice(["=", "=", "<", ">", "<=", ">=", "<>"])
                    items.append((kind, r.randint(lo, 300), None))
                if r.random() < 0.4:
                    a = r.randint(lo, 250)
                    items.append(("TO", a, a + r.randint(0, 60)))
                cases.append((items, self.block(ctx, depth + 1)))
            return Select(sel, cases, self.block(ctx, depth + 1) if r.random() < 0.6 else None)
        if k == "for":
            free = [c for c in self.counters if c not in ctx["counters"] and c.kind == "BYTE"]
            if not free:
                return self.simple(ctx)
            c = free[0]
            if r.random() < 0.6:
                start = r.randint(0, 2)
                end = r.randint(start, INDEX_LIMIT - 1)
                step = r.choice([1, 1, 2])
            else:
                start = r.randint(2, INDEX_LIMIT - 1)
                end = r.randint(0, start)
                step = r.choice([-1, -2])
            body_ctx = dict(ctx, counters=ctx["counters"] + [c], loop=True)
            return For(c, start, end, step, self.block(body_ctx, depth + 1))
        # WHILE or REPEAT: a WORD counter of its own, never an index
        c = self.counters[2]
        if c in ctx.get("busy", []):
            return self.simple(ctx)
        body_ctx = dict(ctx, loop=True, busy=ctx.get("busy", []) + [c])
        return While(c, r.randint(1, 4), self.block(body_ctx, depth + 1), repeat=r.random() < 0.5)

    def wreg_simple(self, ctx):
        """A statement that names WREG: an element at WREG, or WREG in its value."""
        r = self.r
        if r.random() < 0.5 and ctx["wreg"] < INDEX_LIMIT:
            a = r.choice(self.arrays)
            t = Elem(a, Wreg())
            if r.random() < 0.3:
                return IncDec(r.choice(["INC", "DEC"]), t)
            return Assign(t, self.expr(ctx))
        if r.random() < 0.2:
            return StrAssign(r.choice(self.strings), [StrFn("DEC", Wreg())])
        e = self.expr(ctx)
        if not any(isinstance(o, Wreg) for o in e.operands):
            e = Expr([Wreg()] + e.operands[:2], [r.choice(["+", "-"])] + e.ops[:1])
            if not valid_expr(e):
                e = Expr([Wreg(), Const(r.randint(1, 9))], [r.choice(["+", "*"])])
        return Assign(self.int_target(dict(ctx, wreg=None) if ctx["wreg"] >= INDEX_LIMIT else ctx), e)

    def block(self, ctx, depth):
        return [self.statement(ctx, depth) for _ in range(self.r.randint(1, 3))]

    def program(self, statements):
        st = State()
        self.guard_lines = self.guards(st)
        self.start = st.copy()
        ctx = {"counters": [], "loop": False}
        self.body = []
        for _ in range(statements):
            s = self.statement(ctx, 0)
            s.run(st)
            self.body.append(s)
        return self.render(self.body)

    def render(self, body):
        """The program's text and its number of checked values, the model run from the guards."""
        st = self.start.copy()
        run_all(body, st)
        assert not st.stack
        lines = ["' A random program (tests/e2e/random_programs.py): every variable starts from a guard",
                 "' value and every one is checked.",
                 "DECLARE STACK_SIZE = %d" % STACK_SIZE]
        lines += [v.decl() for v in self.vars]
        lines += self.guard_lines
        for s in body:
            lines += s.lines()
        lines.append("END")
        for g in walk(body):
            if isinstance(g, Gosub):
                lines += g.body()
        expects = []
        for v in self.vars:
            val = st.vals[v.name]
            if v.kind == "STRING":
                expects.append('%s = "%s"' % (v.name, val.replace("\\", "\\\\").replace('"', '\\"')))
            elif v.kind == "FLOAT":
                expects.append("%s = %.1f" % (v.name, val))
            elif v.count:
                for i, x in enumerate(val):
                    expects.append("%s[%d] = %d" % (v.name, i, x))
            else:
                expects.append("%s = %d" % (v.name, val))
        lines += ["' EXPECT " + e for e in expects]
        return "\n".join(lines) + "\n", len(expects)


def bodies(s):
    """The statement lists inside a statement, for walking and for reducing."""
    if isinstance(s, IfLine):
        return [s.then, s.other]
    if isinstance(s, IfBlock):
        return [b for _, b in s.arms] + ([s.other] if s.other is not None else [])
    if isinstance(s, Select):
        return [b for _, b in s.cases] + ([s.other] if s.other is not None else [])
    if isinstance(s, (For, While)):
        return [s.body]
    return []


def walk(body):
    for s in body:
        yield s
        for b in bodies(s):
            yield from walk(b)


def make_program(seed, index, statements, wreg=True, avoid=()):
    rng = random.Random("%d/%d" % (seed, index))
    return Generator(rng, wreg, avoid).program(statements)


# ---------------------------------------------------------------- running

FAIL_LINE = re.compile(r"^FAIL (\S+?):(\d+): (.*)$")


def run_one(args, index, folder):
    text, count = make_program(args.seed, index, args.statements, not args.no_wreg, args.avoid)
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
    return index, path, text, count, ok, failed, out


def run_text(args, text, folder, name):
    """Runs one program; returns the names of the variables that differ, or None when it did not
    compile or run."""
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    p = subprocess.run([args.runner, "--dist", args.dist, path], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    names = set()
    for l in p.stdout.splitlines():
        m = FAIL_LINE.match(l)
        if m:
            names.add(m.group(3).split(" expected")[0])
    if p.returncode != 0 and not names:
        return None, p.stdout
    return names, p.stdout


def reduce_program(args):
    """Removes statements while the program still shows one of the first mismatches."""
    rng = random.Random("%d/%d" % (args.seed, args.first))
    g = Generator(rng, not args.no_wreg, args.avoid)
    g.program(args.statements)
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
        except (AssertionError, IndexError):    # an index out of its loop, a stack left unbalanced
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
    print("\n".join(l for l in out.splitlines() if l.startswith(("FAIL", "    level"))))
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
                    "with AT across $100)")
    ap.add_argument("--print", action="store_true", help="print program --first and stop")
    ap.add_argument("--reduce", action="store_true",
                    help="remove statements of program --first while it still fails, and print it")
    args = ap.parse_args()
    args.avoid = [a for a in args.avoid.split(",") if a]
    if args.long and not args.values:
        args.values = 50000
    if args.print:
        sys.stdout.write(make_program(args.seed, args.first, args.statements, not args.no_wreg, args.avoid)[0])
        return 0
    if not args.runner or not args.dist:
        ap.error("--runner and --dist are needed to run programs")
    if args.reduce:
        return reduce_program(args)
    folder = args.keep or tempfile.mkdtemp(prefix="tarvel_random_")
    os.makedirs(folder, exist_ok=True)
    checked = mismatched = programs = broken = 0
    failures = []
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            next_index = args.first
            pending = set()

            def enough():
                if args.values:
                    return checked >= args.values
                return next_index >= args.first + args.programs

            while True:
                while not enough() and len(pending) < args.jobs * 2:
                    pending.add(pool.submit(run_one, args, next_index, folder))
                    next_index += 1
                if not pending:
                    break
                done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
                for fut in done:
                    index, path, text, count, ok, failed, out = fut.result()
                    programs += 1
                    if failed is None:
                        broken += 1
                        failures.append((index, path, text, out))
                        if args.values:
                            print("program %d did not run: %s" % (index, " / ".join(out.splitlines()[-3:])),
                                  flush=True)
                        continue
                    checked += count
                    mismatched += len(failed)
                    if not ok:
                        failures.append((index, path, text, out))
                        if args.values:
                            print("program %d: %s" % (index, "; ".join(
                                l[5:] for l in out.splitlines() if l.startswith("FAIL "))), flush=True)
                    if args.values and programs % 20 == 0:
                        print("%d programs, %d values checked, %d mismatched" % (programs, checked, mismatched),
                              flush=True)
    finally:
        if not args.keep:
            keep = [f[1] for f in failures]
            if keep:
                fail_dir = folder + "_failed"
                os.makedirs(fail_dir, exist_ok=True)
                for p in keep:
                    shutil.copy(p, fail_dir)
            shutil.rmtree(folder, ignore_errors=True)
    for index, path, text, out in sorted(failures)[:5]:
        print("=" * 70)
        print("FAILED: seed %d, program %d (random_programs.py --seed %d --first %d --print)"
              % (args.seed, index, args.seed, index))
        print(text)
        print("-" * 70)
        print(out)
    print("%d programs (seed %d), %d values checked, %d mismatched, %d programs that did not run"
          % (programs, args.seed, checked, mismatched, broken))
    if failures and not args.keep:
        print("the failing programs are kept in %s_failed" % folder)
    return 1 if (mismatched or broken) else 0


if __name__ == "__main__":
    sys.exit(main())

# FORMS LEFT OUT, where the guide does not say what they give:
# - FLOAT arithmetic beyond sums of exact whole numbers (rounding of products and quotients), and
#   FLOAT values into integer targets, PUSH/POP of FLOATs and the FLOAT width word.
# - A division whose dividend is itself a product or a sum (the guide gives the signed rules for
#   a DWORD's own value only), and division by a variable.
# - LOOKUP used as a function with an index beyond its list (the statement form keeps the target).
# - STR$ with a digit count smaller than the value's digits; DEC of a negative DWORD (SDEC is used).
# - MID$ with a start of 0; LOOKDOWNL relations on a DWORD (the sign of the comparison is not stated).
# - WREG after the first statement of an IF's part, or after a statement that follows it: the guide
#   says nothing about what W holds once a statement's own code has run.
