#!/usr/bin/env python3
"""Random programs that drive a display, with a model of what reaches it, run in gpsim at optimiser
levels 0 to 3: the sibling of random_programs.py for the words a display set-up of its own needs.

Each program picks one display of the user's guide (docs/guide/devices.md) and draws its statements
with random operands (constants, variables, elements at constant, variable and WREG-free indexes,
banked and placed variables, SYMBOL names, expressions), coordinates on the display, on its edges
and beyond them, between ordinary assignments and string assignments of random_programs.py:

- an HD44780 text LCD (4-bit bus, RB2 RS, RB3 EN, RB4-RB7 data): PRINT and LCDOUT with quoted
  text, number items (DEC, HEX, BIN with digit counts, SDEC, IHEX ...), STRING variables, `STR
  array \\ n`, `REP "c" \\ n`, values sent as one character, `PRINT AT line, column`, CLS and
  CURSOR; checked as the instructions and characters the display received (`EXPECT LCD4 = ...`);
- a KS0108 graphic LCD (data PORTB, RW RC0, CS1 RC1, CS2 RC2, RS RC3, EN RC4; the bus pulled up
  on a random set of its lines, so a read of the display gives that pattern): CLS, PLOT, UNPLOT,
  PIXEL, LINE, LINETO, BOX, CIRCLE, LCDREAD, LCDWRITE, CURSOR and PRINT from a random FONT table
  (with INVERSE, XOR and OR); checked as every byte of the display's memory at the end
  (`EXPECT GLCD L p = ...`) and the values read back into variables;
- a T6963 (data PORTB, C/D RA0, CE RC0, WR RC1, RD RC2, status bits pulled up): TOSHIBA_COMMAND,
  TOSHIBA_UDG, CURSOR, PRINT, PLOT, UNPLOT and LCDWRITE, checked as the commands and data bytes the
  controller received after its initialisation (`EXPECT T6963 = ...`); the first statement sets
  the display up (a CURSOR 0, 0 before a PRINT, PLOT, UNPLOT or LCDWRITE).

The model is written from the guide and the displays' data sheets, never from the compiler's output;
the operands, expressions and the model of the other statements are random_programs.py's, imported.
Every variable starts from a guard value and is checked at the end, a guard beside every array and
string, as in random_programs.py.

  random_displays.py --runner R --dist D --programs N --force-all   the CI run: every word drawn
  random_displays.py --runner R --dist D --values 8000 [--jobs J]   the long run
  random_displays.py --seed S --first I --print                     one program, to stdout
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import random_programs as rp  # noqa: E402

CYCLES = 60000000
WORDS = {
    "text": "PRINT LCDOUT CLS CURSOR",
    "ks0108": "CLS PLOT UNPLOT PIXEL LINE LINETO BOX CIRCLE LCDREAD LCDWRITE CURSOR PRINT",
    "t6963": "TOSHIBA_COMMAND TOSHIBA_UDG CURSOR PRINT PLOT UNPLOT LCDWRITE",
}
DISPLAY_WORDS = "BOX CIRCLE CLS CURSOR LCDOUT PRINT PLOT UNPLOT PIXEL LINE LINETO LCDREAD LCDWRITE " \
                "TOSHIBA_COMMAND TOSHIBA_UDG".split()


# ---------------------------------------------------------------- PRINT's items

class Item:
    """An item of PRINT's list: its text and the character codes it sends."""
    def __init__(self, text, codes):
        self.t, self.codes_fn = text, codes

    def text(self):
        return self.t

    def codes(self, st):
        return self.codes_fn(st)


def expr_value(e, st):
    if isinstance(e, rp.Expr):
        return e.value(st, 32 if e.is_dword() else 16)
    return e.value(st)


# ---------------------------------------------------------------- the displays' models

class TextLcd:
    """An HD44780 on a 4-bit bus: every instruction and character as its two nibbles."""
    declares = []
    stimulus = []

    def __init__(self):
        self.sent = []      # ("I" or "D", byte)
        self.prefix = False  # a character 254 sent: the next byte is an instruction

    def chars(self, codes):
        for c in codes:
            if self.prefix:
                self.sent.append(("I", c))
                self.prefix = False
            elif c == 254:
                self.prefix = True
            else:
                self.sent.append(("D", c))

    def expects(self):
        if not self.sent:
            return [], 0
        items = []
        for kind, b in self.sent:
            items += ["%s%X" % (kind, b >> 4), "%s%X" % (kind, b & 15)]
        return ["LCD4 = ... " + " ".join(items)], len(self.sent)


class Ks0108:
    """A KS0108 of 128 x 64: the memory of both controllers, a byte a page and column. The bus is
    pulled up on the lines of `pattern`, so every read of the display gives `pattern`."""
    W, H = 128, 64
    declares = ["LCD_TYPE GRAPHIC", "LCD_DTPORT PORTB", "LCD_RSPIN PORTC.3", "LCD_RWPIN PORTC.0",
                "LCD_ENPIN PORTC.4", "LCD_CS1PIN PORTC.1", "LCD_CS2PIN PORTC.2", "INTERNAL_FONT 1"]

    def __init__(self, r):
        self.pattern = 0
        for b in (0, 1, 2, 3, 5, 6):
            if r.random() < 0.4:
                self.pattern |= 1 << b
        self.stimulus = ["module library libgpsim_modules"]
        for b in range(8):
            if self.pattern >> b & 1:
                self.stimulus += ["module load pullup pu%d" % b, "node st%d" % b, "attach st%d portb%d pu%d.pin" % (b, b, b)]
        self.mem = {}           # (page, column) -> byte, None when the order of its writes is not stated
        self.font = [r.randint(0, 255) for _ in range(256 * 6)]
        self.cursor = (0, 0)    # page, character cell
        self.last = None        # where the last LINE or LINETO ended (None: not known)

    def on(self, x, y):
        return 0 <= x < self.W and 0 <= y < self.H

    def point(self, x, y, s):
        """The byte a PLOT (s 1) or UNPLOT (s 0) of an on-display point writes: the byte read
        with its bit changed."""
        bit = 1 << (y & 7)
        return (y >> 3, x), (self.pattern | bit) if s else (self.pattern & ~bit & 0xFF)

    def apply(self, writes, ordered=True):
        if ordered:
            for k, v in writes:
                self.mem[k] = v
            return
        seen = {}
        for k, v in writes:
            seen.setdefault(k, set()).add(v)
        for k, vs in seen.items():
            self.mem[k] = vs.pop() if len(vs) == 1 else None

    def expects(self):
        out, n = [], 0
        for side, c0 in (("L", 0), ("R", 64)):
            for p in range(8):
                vals = [self.mem.get((p, c0 + c), -1) for c in range(64)]
                if all(v is not None and v >= 0 for v in vals):
                    out.append("GLCD %s %d = %s" % (side, p, " ".join(map(str, vals))))
                    n += 64
                else:
                    for c, v in enumerate(vals):
                        if v is not None and v >= 0:
                            out.append("GLCD %s %d %d = %d" % (side, p, c, v))
                            n += 1
        return out, n


def line_points(x1, y1, x2, y2):
    """Bresenham's line from the first end to the second, both ends included: one point at each
    step along the longer axis, the other coordinate the nearest pixel, a half toward the second end."""
    dx, dy = x2 - x1, y2 - y1
    n = max(abs(dx), abs(dy))
    if n == 0:
        return [(x1, y1)]
    pts = []
    for i in range(n + 1):
        if abs(dx) >= abs(dy):
            k = (2 * i * abs(dy) + n) // (2 * n)
            pts.append((x1 + (i if dx > 0 else -i), y1 + (k if dy > 0 else -k)))
        else:
            k = (2 * i * abs(dx) + n) // (2 * n)
            pts.append((x1 + (k if dx > 0 else -k), y1 + (i if dy > 0 else -i)))
    return pts


def circle_points(r):
    """The midpoint circle of radius r round 0, 0: the eight octants of each step."""
    s, x, y, d = set(), 0, r, 1 - r
    while x <= y:
        for a, b in ((x, y), (y, x)):
            for sa in (1, -1):
                for sb in (1, -1):
                    s.add((sa * a, sb * b))
        if d < 0:
            d += 2 * x + 3
        else:
            d += 2 * (x - y) + 5
            y -= 1
        x += 1
    return s


def box_points(size):
    s = set()
    for k in range(-size, size + 1):
        s |= {(k, -size), (k, size), (-size, k), (size, k)}
    return s


# ---------------------------------------------------------------- statements

class DStmt(rp.Stmt):
    """A display statement: its lines and its effect on the variables and the display's model."""
    def __init__(self, lines, effect):
        self.ls, self.effect = lines, effect

    def lines(self):
        return self.ls

    def run(self, st):
        self.effect(st)


class DisplayGen:
    def __init__(self, rng, kind, force=False):
        self.r = rng
        self.kind = kind
        self.g = rp.Generator(rng, wreg=False)
        self.force = force
        self.drawn = {}
        if kind == "text":
            self.d = TextLcd()
        elif kind == "ks0108":
            self.d = Ks0108(rng)
        else:
            self.d = T6963(rng)
        self.ctx = {"counters": [], "loop": False}

    # -- operands whose value the model takes at draw time (the statements run as they are drawn)
    def byte_pool(self):
        g = self.g
        return [v for v in g.int_scalars if v.kind == "BYTE"]

    def value_operand(self, st, want, width=1):
        """An operand that holds `want` when the statement runs: a constant, a variable or element
        set to it by an assignment drawn right before, or an expression worked out to it.
        Returns (operand, statements before)."""
        r, g = self.r, self.g
        k = r.random()
        if k < 0.35:
            return rp.Const(want), []
        if k < 0.8:
            kinds = ("BYTE",) if width == 1 and want <= 255 else ("BYTE", "WORD") if want <= 255 else ("WORD",)
            if r.random() < 0.4:
                t = g.elem(self.ctx, kinds)
            elif r.random() < 0.3:
                pool = [v for v in g.banked_scalars if v.kind in kinds]
                t = rp.Scalar(r.choice(pool)) if pool else rp.Scalar(r.choice([v for v in g.int_scalars if v.kind in kinds]))
            else:
                t = rp.Scalar(r.choice([v for v in g.int_scalars if v.kind in kinds]))
            pre = rp.Assign(t, rp.Expr([rp.Const(want)], []))
            if isinstance(t, rp.Scalar) and r.random() < 0.3:
                names = [n for n, v in g.symbols.items() if v is t.var]
                if names:
                    t = rp.Alias(t.var, names[0])
            return t, [pre]
        # an expression: a variable plus or minus a constant, or masked
        v = rp.Scalar(r.choice(self.byte_pool()))
        cur = v.value(st)
        if r.random() < 0.5 and cur <= want:
            return rp.Expr([v, rp.Const(want - cur)], ["+"]) if want != cur else v, []
        if cur >= want:
            return rp.Expr([v, rp.Const(cur - want)], ["-"]) if want != cur else v, []
        return rp.Const(want), []

    def run_pre(self, st, pre, out):
        for s in pre:
            s.run(st)
            out.append(s)

    def operands(self, st, out, wants):
        """Operands for the values `wants`, each still holding its value when the statement runs (an
        assignment drawn for a later operand may write an earlier one's variable: a constant then)."""
        ops = []
        for w in wants:
            o, pre = self.value_operand(st, w)
            self.run_pre(st, pre, out)
            ops.append(o)
        return [o if expr_value(o, st) == w else rp.Const(w) for o, w in zip(ops, wants)]

    def coord(self, limit, edge_out=True):
        """A coordinate: inside, on an edge, just beyond, far beyond."""
        r = self.r
        k = r.random()
        if k < 0.6:
            return r.randrange(limit)
        if k < 0.8:
            return r.choice([0, limit - 1])
        if not edge_out:
            return r.randrange(limit)
        return r.choice([limit, limit + 1, 255, r.randint(limit, 255)])

    def ordinary(self, st, out):
        """An assignment or string assignment of random_programs.py between the display's statements."""
        g, r = self.g, self.r
        if r.random() < 0.7:
            s = rp.Assign(g.int_target(self.ctx), g.expr(self.ctx))
        else:
            s = g.string_assign(self.ctx)
        s.run(st)
        out.append(s)

    def note(self, word):
        self.drawn[word] = self.drawn.get(word, 0) + 1

    # -- PRINT's items
    def print_item(self, st, room, printable=False):
        """An item that sends at most `room` characters (codes from 32 on when `printable`);
        returns (item, its codes) or None."""
        r, g = self.r, self.g
        for _ in range(20):
            k = r.choice(["quoted", "quoted", "num", "num", "num", "str", "value", "rep"] + ([] if printable else ["strarr"]))
            if k == "quoted":
                s = "".join(r.choice(rp.LETTERS + " -=:") for _ in range(r.randint(0, 6)))
                it = Item('"%s"' % s, lambda st, s=s: [ord(c) for c in s])
            elif k == "num":
                fmt = r.choice(["DEC", "HEX", "BIN", "SDEC", "IHEX", "IBIN", "ISDEC", "SHEX", "SBIN"] +
                               ["DEC%d" % n for n in range(1, 11)] + ["HEX%d" % n for n in range(1, 9)] +
                               ["BIN%d" % n for n in range(1, 17)])
                if fmt in ("SDEC", "ISDEC", "SHEX", "SBIN"):
                    o = rp.Scalar(r.choice(g.by_kind["DWORD"]))
                elif r.random() < 0.25:
                    o = rp.Expr([g.elem(self.ctx), rp.Const(r.randint(1, 9))], [r.choice(["+", "-"])])
                else:
                    o = g.value_operand(self.ctx, ("BYTE", "WORD", "DWORD") if r.random() < 0.2 else ("BYTE", "WORD"))
                if isinstance(o, rp.Scalar) and o.var.kind == "DWORD" and fmt not in ("SDEC", "ISDEC", "SHEX", "SBIN"):
                    # an unsigned item of a DWORD with its top bit set is left open: the bit cleared
                    o = rp.Expr([o, rp.Const(2147483647)], ["&"])
                wide = o.is_dword() if isinstance(o, rp.Expr) else o.width() == 4
                text = "%s %s" % (fmt, ("(%s)" % o.text()) if isinstance(o, rp.Expr) and len(o.operands) > 1 else o.text())
                it = Item(text, lambda st, fmt=fmt, o=o, wide=wide:
                          [ord(c) for c in rp.number_text(fmt, expr_value(o, st), wide)])
            elif k == "str":
                v = r.choice(g.strings)
                it = Item(v.name, lambda st, v=v: [ord(c) for c in st.vals[v.name]])
            elif k == "value":
                c = r.randint(32, 126)
                o, pre = self.value_operand(st, c)
                if pre:
                    continue
                it = Item(o.text(), lambda st, o=o: [expr_value(o, st) & 0xFF])
            elif k == "rep":
                ch = r.choice(rp.LETTERS + "*-")
                n = r.randint(0, 5)
                if r.random() < 0.5:
                    nv = rp.Scalar(r.choice(g.index_vars))
                    n = nv.value(st)
                    ntext = nv.text() + (" + 1" if r.random() < 0.5 else "")
                    n += 1 if ntext.endswith("+ 1") else 0
                else:
                    ntext = str(n)
                it = Item('REP "%s" \\ %s' % (ch, ntext), lambda st, ch=ch, n=n: [ord(ch)] * n)
            else:
                a = r.choice([a for a in g.arrays if a.kind == "BYTE"])
                n = r.randint(1, 5)

                def codes(st, a=a, n=n):
                    out = []
                    for x in st.vals[a.name][:n]:
                        if x == 0:
                            break
                        out.append(x)
                    return out
                it = Item("STR %s \\ %d" % (a.name, n), codes)
            codes = it.codes(st)
            if len(codes) <= room and (not printable or all(c >= 32 for c in codes)):
                return it, codes
        return None

    def print_items(self, st, room, printable=False):
        items, codes = [], []
        for _ in range(self.r.randint(1, 4)):
            got = self.print_item(st, room - len(codes), printable)
            if got:
                items.append(got[0])
                codes += got[1]
        if not items:
            items, codes = [Item('"x"', lambda st: [120])], [120]
        return items, codes

    # -- the text LCD
    def text_stmt(self, st, out, word):
        r, d = self.r, self.d
        if word == "CLS":
            out.append(DStmt(["CLS"], lambda st: d.sent.append(("I", 1))))
        elif word == "CURSOR":
            line, col = r.randint(1, 2), r.randint(1, 40)
            lo, co = self.operands(st, out, [line, col])
            addr = (0x00 if line == 1 else 0x40) + col - 1
            out.append(DStmt(["CURSOR %s, %s" % (lo.text(), co.text())],
                             lambda st, a=addr: d.sent.append(("I", 0x80 | a))))
        else:
            at = None
            if r.random() < 0.3:
                at = (r.randint(1, 2), r.randint(1, 16))
            items, _ = self.print_items(st, 40)
            if r.random() < 0.25:
                # 254 and an instruction: a cursor address on line 1 or 2, or clear
                k = r.choice([1, 0x80 + r.randrange(40), 0xC0 + r.randrange(40)])
                pos = r.randrange(len(items) + 1)
                items[pos:pos] = [Item("254", lambda st: [254]), Item(str(k), lambda st, k=k: [k])]
            head = word + " "
            if at:
                head += "AT %d, %d, " % at

            def effect(st, items=items, at=at):
                if at:
                    d.sent.append(("I", 0x80 | ((0x00 if at[0] == 1 else 0x40) + at[1] - 1)))
                for it in items:
                    d.chars(it.codes(st))
            out.append(DStmt([head + ", ".join(i.text() for i in items)], effect))

    # -- the KS0108
    def ks_stmt(self, st, out, word, inside=False):
        r, d = self.r, self.d
        W, H = d.W, d.H
        if word == "CLS":
            def effect(st):
                for p in range(8):
                    for x in range(W):
                        d.mem[(p, x)] = 0
                d.cursor = (0, 0)
            out.append(DStmt(["CLS"], effect))
        elif word in ("PLOT", "UNPLOT"):
            y, x = self.coord(H), self.coord(W)
            yo, xo = self.operands(st, out, [y, x])

            def effect(st, x=x, y=y, s=word == "PLOT"):
                if d.on(x, y):
                    d.apply([d.point(x, y, s)])
            out.append(DStmt(["%s %s, %s" % (word, yo.text(), xo.text())], effect))
        elif word == "PIXEL":
            y, x = self.coord(H), self.coord(W)
            yo, xo = self.operands(st, out, [y, x])
            t = self.g.int_target_kind(self.ctx, ("BYTE", "WORD"))

            def effect(st, x=x, y=y, t=t):
                t.store(st, (d.pattern >> (y & 7)) & 1 if d.on(x, y) else 0)
            out.append(DStmt(["%s = PIXEL %s, %s" % (t.text(), yo.text(), xo.text())], effect))
        elif word == "LCDREAD":
            p, x = self.coord(8), self.coord(W)
            po, xo = self.operands(st, out, [p, x])
            t = self.g.int_target_kind(self.ctx, ("BYTE", "WORD"))

            def effect(st, x=x, p=p, t=t):
                t.store(st, d.pattern if p < 8 and x < W else 0)
            out.append(DStmt(["%s = LCDREAD %s, %s" % (t.text(), po.text(), xo.text())], effect))
        elif word in ("LINE", "LINETO"):
            if word == "LINETO" and d.last is None:
                # a LINE on the display first: LINETO's start is where it ended
                self.ks_stmt(st, out, "LINE", inside=True)
                out[-1].run(st)
                out[-1].done = True
            s = r.choice([1, 1, 0])
            x2, y2 = self.coord(W, not inside), self.coord(H, not inside)
            ends = [] if word == "LINETO" else [self.coord(W, not inside), self.coord(H, not inside)]
            so, *ops = self.operands(st, out, [s] + ends + [x2, y2])

            def effect(st, word=word, ends=ends, x2=x2, y2=y2, s=s):
                x1, y1 = d.last if word == "LINETO" else ends
                if d.on(x1, y1) and d.on(x2, y2):
                    d.apply([d.point(x, y, s) for x, y in line_points(x1, y1, x2, y2)])
                    d.last = (x2, y2)
                else:
                    d.last = None      # where the next LINETO starts is not stated
            out.append(DStmt(["%s %s, %s" % (word, so.text(), ", ".join(o.text() for o in ops))], effect))
            self.note(word)
            return
        elif word in ("BOX", "CIRCLE"):
            s = r.choice([1, 1, 0])
            x, y = self.coord(W), self.coord(H)
            size = r.choice([0, 1, 2, r.randint(0, 20), r.randint(0, 70)])
            ops = self.operands(st, out, [s, x, y, size])

            def effect(st, word=word, x=x, y=y, size=size, s=s):
                pts = box_points(size) if word == "BOX" else circle_points(size)
                writes = []
                for dx, dy in pts:
                    px, py = (x + dx) & 0xFF, (y + dy) & 0xFF
                    if d.on(px, py):
                        writes.append(d.point(px, py, s))
                d.apply(writes, ordered=False)
                d.last = None      # a BOX or CIRCLE moves where LINETO starts (the guide: to no stated point)
            out.append(DStmt(["%s %s" % (word, ", ".join(o.text() for o in ops))], effect))
        elif word == "LCDWRITE":
            p = self.coord(8)
            x = r.choice([r.randrange(W), r.choice([0, 63, 64, 127]), r.randint(W, 255)])
            po, xo = self.operands(st, out, [p, x])
            room = (64 - x % 64) if x < W else 8
            items, fns = [], []
            for _ in range(r.randint(1, 3)):
                k = r.choice(["const", "var", "quoted", "string"])
                if k == "const":
                    c = r.choice([r.randint(0, 255), r.randint(256, 65535)])
                    items.append(str(c))
                    fns.append(lambda st, c=c: [(c >> (8 * i)) & 0xFF for i in range(rp.bytes_needed(c))])
                elif k == "var":
                    o = self.g.value_operand(self.ctx, ("BYTE", "WORD", "DWORD"))
                    items.append(o.text())
                    fns.append(lambda st, o=o: [(o.value(st) >> (8 * i)) & 0xFF for i in range(o.width())])
                elif k == "quoted":
                    q = "".join(r.choice(rp.LETTERS) for _ in range(r.randint(1, 4)))
                    items.append('"%s"' % q)
                    fns.append(lambda st, q=q: [ord(c) for c in q])
                else:
                    v = r.choice(self.g.strings)
                    items.append(v.name)
                    fns.append(lambda st, v=v: [ord(c) for c in st.vals[v.name]])
                if sum(len(f(st)) for f in fns) > room:
                    items.pop()
                    fns.pop()
            if not items:
                items, fns = ["0"], [lambda st: [0]]

            def effect(st, p=p, x=x, fns=fns):
                data = [b for f in fns for b in f(st)]
                if p < 8 and x < W:
                    d.apply([((p, x + i), b) for i, b in enumerate(data)])
            out.append(DStmt(["LCDWRITE %s, %s, [%s]" % (po.text(), xo.text(), ", ".join(items))], effect))
        elif word == "CURSOR":
            p, c = r.randrange(8), r.randrange(21)
            po, co = self.operands(st, out, [p, c])

            def effect(st, p=p, c=c):
                d.cursor = (p, c)
            out.append(DStmt(["CURSOR %s, %s" % (po.text(), co.text())], effect))
        else:   # PRINT from the font, a modifier now and then
            room = 21 - d.cursor[1]
            if room <= 0:
                self.ks_stmt(st, out, "CURSOR")
                room = 21 - d.cursor[1]
            items, _ = self.print_items(st, room)
            mode = r.choice([None, None, "INVERSE", "XOR", "OR"])
            texts = [i.text() for i in items]
            if mode:
                texts = ["%s 1" % mode] + texts + ["%s 0" % mode]

            def effect(st, items=items, mode=mode):
                p, cell = d.cursor
                writes = []
                for it in items:
                    for code in it.codes(st):
                        for i in range(6):
                            b = d.font[code * 6 + i]
                            if mode == "INVERSE":
                                b ^= 0xFF
                            elif mode == "XOR":
                                b ^= d.pattern
                            elif mode == "OR":
                                b |= d.pattern
                            writes.append(((p, cell * 6 + i), b))
                        cell += 1
                d.apply(writes)
                d.cursor = (p, cell)
            out.append(DStmt(["PRINT " + ", ".join(texts)], effect))
        self.note(word)

    def t_stmt(self, st, out, word):
        self.d.statement(self, st, out, word)
        self.note(word)

    # -- the program
    def program(self, statements):
        r, g = self.r, self.g
        st = rp.State()
        self.guard_lines = g.guards(st)
        body = []
        words = WORDS[self.kind].split()
        plan = [r.choice(words) for _ in range(statements)]
        if self.force:
            plan += words
        r.shuffle(plan)
        if self.kind == "ks0108":
            plan = ["CLS"] + plan      # every byte written: the memory is checked whole
        draw = {"text": self.text_stmt, "ks0108": self.ks_stmt, "t6963": self.t_stmt}[self.kind]
        for word in plan:
            if r.random() < 0.3:
                self.ordinary(st, body)
            n = len(body)
            draw(st, body, word)
            for s in body[n:]:
                if isinstance(s, DStmt) and not getattr(s, "done", False):
                    s.run(st)
            if self.kind == "text" and word in ("PRINT", "LCDOUT"):
                self.note(word)
            elif self.kind == "text":
                self.note(word)
        return self.render(st, body)

    def render(self, st, body):
        g, d = self.g, self.d
        lines = ["' A random display program (tests/e2e/random_displays.py): every variable starts from a",
                 "' guard value and every one is checked, and so is what the display received."]
        lines += ["' E2E-GPSIM " + l for l in d.stimulus + ["break c %d" % CYCLES]]
        lines += ["' E2E-CYCLES %d" % CYCLES, "DECLARE STACK_SIZE = %d" % rp.STACK_SIZE]
        lines += ["DECLARE " + x for x in d.declares]
        for v in g.vars:
            lines.append(("%s VAR %s" % (v.name, v.kind)) if v is g.var_declared else v.decl())
        for name, v in sorted(g.symbols.items()):
            lines.append("SYMBOL %s = %s" % (name, v.name))
        lines += self.guard_lines
        for s in body:
            lines += s.lines()
        lines.append("END")
        if self.kind == "ks0108":
            lines.append("FONT: CDATA " + ", ".join(map(str, d.font[:6])))
            for c in range(1, 256):
                lines.append("CDATA " + ", ".join(map(str, d.font[c * 6:c * 6 + 6])))
        lines += getattr(d, "tail", [])
        expects = []
        for v in g.vars:
            val = st.vals[v.name]
            if v.kind == "STRING":
                expects.append('%s = "%s"' % (v.name, val.replace("\\", "\\\\").replace('"', '\\"')))
            elif v.kind == "FLOAT":
                expects.append("%s = %r" % (v.name, float(val)))
            elif v.count:
                expects += ["%s[%d] = %d" % (v.name, i, x) for i, x in enumerate(val)]
            else:
                expects.append("%s = %d" % (v.name, val))
        count = len(expects)
        dx, n = d.expects()
        expects += dx
        count += n
        lines += ["' EXPECT " + e for e in expects]
        return "\n".join(lines) + "\n", count


# ---------------------------------------------------------------- the T6963

class T6963:
    """A T6963 of 240 x 64 with the 8-wide font, one text and one graphic page, laid out as the guide
    gives it: a text line of 31 bytes from 0, the graphic area from 248 with 31 bytes a row, the
    character generator from 4096. The model is the commands (C) and data bytes (D) the controller
    receives from the first statement on (the first one sets the display up)."""
    TEXT_AREA, GRAPHIC_HOME, GRAPHIC_AREA, CG_HOME = 31, 248, 31, 4096
    W, H, COLUMNS, LINES = 240, 64, 30, 8

    def __init__(self, r):
        self.declares = ["LCD_TYPE TOSHIBA", "LCD_X_RES 240", "LCD_Y_RES 64", "LCD_FONT_WIDTH 8",
                         "LCD_TEXT_PAGES 1", "LCD_GRAPHIC_PAGES 1",
                         "LCD_CEPIN PORTC.0", "LCD_WRPIN PORTC.1", "LCD_RDPIN PORTC.2"]
        self.stimulus = ["module library libgpsim_modules", "module load pullup pu0", "module load pullup pu1",
                         "node st0", "node st1", "attach st0 portb0 pu0.pin", "attach st1 portb1 pu1.pin"]
        self.sent = []
        self.started = False

    def pointer(self, a):
        self.sent += [("D", a & 0xFF), ("D", a >> 8), ("C", 36)]

    def statement(self, gen, st, out, word):
        r, d = gen.r, self
        if not self.started:
            # the first statement sets the display up: CURSOR 0, 0 unless the word drawn is one
            # the guide says does it too
            self.started = True
            if word not in ("TOSHIBA_COMMAND", "TOSHIBA_UDG", "CURSOR"):
                out.append(DStmt(["CURSOR 0, 0"], lambda st: d.pointer(0)))
        if word == "CURSOR":
            y, x = r.randrange(self.LINES), r.randrange(self.COLUMNS)
            yo, xo = gen.operands(st, out, [y, x])
            out.append(DStmt(["CURSOR %s, %s" % (yo.text(), xo.text())],
                             lambda st, a=y * self.TEXT_AREA + x: d.pointer(a)))
        elif word == "PRINT":
            items, _ = gen.print_items(st, 30, printable=True)

            def effect(st, items=items):
                for it in items:
                    for c in it.codes(st):
                        d.sent += [("D", c - 32), ("C", 192)]
            out.append(DStmt(["PRINT " + ", ".join(i.text() for i in items)], effect))
        elif word in ("PLOT", "UNPLOT"):
            y, x = gen.coord(self.H), gen.coord(self.W)
            yo, xo = gen.operands(st, out, [y, x])

            def effect(st, x=x, y=y, s=word == "PLOT"):
                if x < self.W and y < self.H:
                    d.pointer(self.GRAPHIC_HOME + y * self.GRAPHIC_AREA + x // 8)
                    d.sent.append(("C", (0xF8 if s else 0xF0) | (7 - x % 8)))
            out.append(DStmt(["%s %s, %s" % (word, yo.text(), xo.text())], effect))
        elif word == "TOSHIBA_UDG":
            c = r.randint(32, 255)
            vals = [r.randint(0, 255) for _ in range(8)]
            co, *ops = gen.operands(st, out, [c] + vals)

            def effect(st, c=c, vals=vals):
                d.pointer(self.CG_HOME + (c - 32) * 8)
                for v in vals:
                    d.sent += [("D", v), ("C", 192)]
            out.append(DStmt(["TOSHIBA_UDG %s, [%s]" % (co.text(), ", ".join(o.text() for o in ops))], effect))
        elif word == "TOSHIBA_COMMAND":
            cmd = r.randint(0, 255)
            co, = gen.operands(st, out, [cmd])
            k = r.choice(["none", "const", "const", "var", "expr", "BYTE", "WORD"])
            text, params = "TOSHIBA_COMMAND %s" % co.text(), []
            if k == "const":
                v = r.choice([r.randint(0, 255), r.randint(256, 65535)])
                text += ", %d" % v
                params = [v & 0xFF] + ([v >> 8] if v > 255 else [])
            elif k == "var":
                o = gen.g.value_operand(gen.ctx, ("BYTE", "WORD"))
                v = o.value(st)
                text += ", " + o.text()
                params = [v & 0xFF]
            elif k == "expr":
                e = rp.Expr([rp.Scalar(r.choice(gen.byte_pool())), rp.Const(r.randint(1, 300))], ["+"])
                v = e.value(st, 16)
                text += ", " + e.text()
                params = [v & 0xFF, v >> 8]
            elif k in ("BYTE", "WORD"):
                o = gen.g.value_operand(gen.ctx, ("BYTE", "WORD")) if r.random() < 0.5 else \
                    rp.Const(r.randint(0, 65535))
                v = o.value(st)
                text += ", %s %s" % (k, o.text())
                params = [v & 0xFF] + ([(v >> 8) & 0xFF] if k == "WORD" else [])
            out.append(DStmt([text], lambda st, params=params, cmd=cmd:
                             d.sent.extend([("D", p) for p in params] + [("C", cmd)])))
        elif word == "LCDWRITE":
            y = r.randrange(self.H)
            n = r.randint(1, 4)
            x = r.randint(0, self.COLUMNS - n)
            vals = [r.randint(0, 255) for _ in range(n)]
            yo, xo, *ops = gen.operands(st, out, [y, x] + vals)

            def effect(st, y=y, x=x, vals=vals):
                for i, v in enumerate(vals):
                    d.pointer(self.GRAPHIC_HOME + y * self.GRAPHIC_AREA + x + i)
                    d.sent += [("D", v), ("C", 192)]
            out.append(DStmt(["LCDWRITE %s, %s, [%s]" % (yo.text(), xo.text(), ", ".join(o.text() for o in ops))],
                             effect))

    def expects(self):
        if not self.sent:
            return [], 0
        return ["T6963 = ... " + " ".join("%s%d" % t for t in self.sent)], len(self.sent)


# ---------------------------------------------------------------- running

def display_of(seed, index, force):
    if force:
        return ["text", "ks0108", "t6963"][index % 3]
    return random.Random("%d/%d/kind" % (seed, index)).choice(["text", "ks0108", "ks0108", "t6963"])


def make_program(seed, index, statements, force=False, kinds=None):
    kind = display_of(seed, index, force)
    if kinds and kind not in kinds:
        kind = kinds[index % len(kinds)]
    gen = DisplayGen(random.Random("%d/%d" % (seed, index)), kind, force)
    text, count = gen.program(statements)
    return text, count, gen.drawn, kind


def run_one(args, index, folder):
    text, count, drawn, kind = make_program(args.seed, index, args.statements, args.force_all, args.kinds)
    path = os.path.join(folder, "dsp_%d_%d.bas" % (args.seed, index))
    with open(path, "w") as f:
        f.write(text)
    try:
        p = subprocess.run([args.runner, "--dist", args.dist, path], stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, timeout=900)
        out, rc = p.stdout, p.returncode
    except subprocess.TimeoutExpired:
        out, rc = "the runner did not end within 900 s", 1
    lines = text.splitlines()
    expect_lines = {n + 1: l for n, l in enumerate(lines) if l.startswith("' EXPECT ")}
    failed = 0
    any_fail = False
    for l in out.splitlines():
        m = rp.FAIL_LINE.match(l)
        if m and int(m.group(2)) in expect_lines:
            any_fail = True
            e = expect_lines[int(m.group(2))]
            failed += 64 if e.startswith("' EXPECT GLCD") and e.count(" ") > 60 else 1
    ok = rc == 0
    if not ok and not any_fail:
        failed = None
    return index, path, text, count, ok, failed, out, drawn, kind


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runner")
    ap.add_argument("--dist")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--first", type=int, default=0)
    ap.add_argument("--programs", type=int, default=3)
    ap.add_argument("--values", type=int, help="run programs until this many values were checked")
    ap.add_argument("--statements", type=int, default=14)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--keep", help="write the programs into this folder and keep them")
    ap.add_argument("--displays", default="", help="only these displays: text,ks0108,t6963")
    ap.add_argument("--print", action="store_true", help="print program --first and stop")
    ap.add_argument("--force-all", action="store_true",
                    help="each program draws every word of its display, the displays in turn: the CI run")
    args = ap.parse_args()
    args.kinds = [k for k in args.displays.split(",") if k]
    if args.print:
        sys.stdout.write(make_program(args.seed, args.first, args.statements, args.force_all, args.kinds)[0])
        return 0
    if not args.runner or not args.dist:
        ap.error("--runner and --dist are needed to run programs")
    folder = args.keep or tempfile.mkdtemp(prefix="tarvel_displays_")
    checked = mismatched = programs = broken = 0
    failures, counts, kinds = [], {}, {}

    def take(result):
        nonlocal checked, mismatched, programs, broken
        index, path, text, count, ok, failed, out, drawn, kind = result
        programs += 1
        kinds[kind] = kinds.get(kind, 0) + 1
        for w, n in drawn.items():
            counts[w] = counts.get(w, 0) + n
        if failed is None:
            broken += 1
            failures.append((index, path, text, out))
            print("program %d did not run: %s" % (index, " / ".join(out.splitlines()[-3:])), flush=True)
            return 0
        checked += count
        mismatched += failed
        if not ok:
            failures.append((index, path, text, out))
            print("program %d: %s" % (index, "; ".join(
                l[5:200] for l in out.splitlines() if l.startswith("FAIL "))), flush=True)
        if args.values and programs % 10 == 0:
            print("%d programs, %d values checked, %d mismatched" % (programs, checked, mismatched), flush=True)
        return count

    rp.run_pool(args, run_one, folder, take, failures)
    for index, path, text, out in sorted(failures)[:3]:
        print("=" * 70)
        print("FAILED: seed %d, program %d (random_displays.py --seed %d --first %d%s --print)"
              % (args.seed, index, args.seed, index, " --force-all" if args.force_all else ""))
        print(text)
        print("-" * 70)
        print(out)
    missing = [w for w in DISPLAY_WORDS if not counts.get(w)]
    print("display words drawn (word, statements): " + ", ".join("%s %d" % (w, counts.get(w, 0))
                                                                  for w in DISPLAY_WORDS if counts.get(w)))
    if missing:
        print("display words not drawn: " + " ".join(missing))
    print("displays: " + ", ".join("%s %d" % kv for kv in sorted(kinds.items())))
    print("%d programs (seed %d), %d values checked, %d mismatched, %d programs that did not run"
          % (programs, args.seed, checked, mismatched, broken))
    if failures and not args.keep:
        print("the failing programs are kept in %s_failed" % folder)
    if missing and args.force_all:
        print("FAIL: display words not drawn: " + " ".join(missing))
        return 1
    return 1 if (mismatched or broken) else 0


if __name__ == "__main__":
    sys.exit(main())
