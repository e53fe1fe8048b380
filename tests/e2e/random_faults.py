#!/usr/bin/env python3
"""One fault, one error: valid programs of the e2e folder with one fault put in at a random line.

Each draw takes a program of tests/e2e that compiles without an error and puts one fault into it:

  stray   a closing or middle word (ENDIF, ELSE, ELSEIF, WEND, NEXT, ENDSELECT, UNTIL, CASE) on a
          line of its own where no block of its kind is open (the blocks open there are worked out
          from the program's block words; a macro body hides the blocks around it);
  mark    a line continuation mark with text after it, put between two words of a block's own
          line (IF ... THEN, ELSEIF, WHILE, FOR, UNTIL, SELECT);
  dim     a stray word after the name of a DIM line's first item;
  setbank a SET_BANK line of its own on a name that nothing in the program declares (programs
          whose assembler text includes a file, which may declare any name, are passed over);
  protect a DIM of a name the compiler's own line labels use (F1_SOF, F1_EOF, F1_000123) where no
          block is open, and a use of it further on, outside every macro body: the DIM is the
          one error;
  labelif a one-line IF whose THEN part is an unknown label, on a line of its own inside a block
          IF (the innermost block open there);
  crossing two crossed blocks, an outer block's end word inside an inner block, or an IF line with
          a misplaced mark whose THEN stands on the next line, where no block is open;
  bitnum  a negative or complemented constant bit number (-1, ~0) of BSF, BCF, BTG, SETBIT,
          CLEARBIT or NUM_BIT on a BYTE declared where no block is open;
  escquote a quoted text holding the escape of a double quote (\\"), refused at its line;
  dimat   a DIM AT a signed address or a quoted text (-1, -$10, "A"), with a use of it;
  ramfull a DIM of an array or a string beyond the RAM, with a use of it;
  macrodim a name declared twice across a MACRO and a DIM, in either order (the later line);
  setting a setting beyond its range (SERIAL_BAUD 0, ADIN_RES 12, 9, 0, 16) at the first line;
  strayname a comma between a GOSUB's label and its list (programs with a STACK_SIZE), a stray
          after SET_BANK's name where the program's assembler text declares it (", B", ", 7",
          "JUNK", ")", "(", ","), a comma between a DIM's name and its AS, with a use of it;
  nocomma a line continuation mark that ends its line after anything but a comma, outside a
          condition (HRSOUT "a" _ / , "b", an assignment, FOR's TO, a DIM before AS), named at the
          mark's own line;
  incopen an IF, WHILE, FOR, REPEAT, SELECT, MACRO or ASM block left open at the end of an
          INCLUDEd file (qq_part.inc, written beside the program), named at its line in that file;
  macrohead a MACRO header with a number for a parameter, its list continued after a comma or
          not, with a body that uses the good parameters and a use of the macro;
  opencall a $define macro called with an argument list that is not closed on its line;
  config  a CONFIG_START with none to three lines of settings (a comment among them) and the
          program's statements after them, no CONFIG_END (named at CONFIG_START), or a CONFIG_END
          with no block;
  bare mnemonic an instruction of each operand kind written without its operand, or with a part of
          it only (BSF STATUS, MOVFF WREG,), LGOTO and LJUMP without a label;
  refmark a line continuation mark the rule refuses after a statement's or a block's word (INC,
          HRSOUT, DIM, SYMBOL, MACRO, IF, ELSEIF, ELSE, WHILE, REPEAT, UNTIL, FOR, SELECT), after an
          operator inside an expression or a condition's expression, or in a DIM list continued
          after a comma, with uses of what it declares: the mark's line, and its next line is the
          rest of the statement (a block it opens is opened, a declaration declares).
  pintail a pin, a bit or a part with a second ".n" after it (HIGH PORTB.2.5, PORTC.1.0 = 1, a
          SYMBOL of one), in the statements that take a pin or a bit;
  macrolabel a macro whose body holds a label of its own with no #LOCAL line, used twice, or once
          alone and once inside another macro's body: named at the use that expands it again;
  sysalias an alias of a declared variable with SYSTEM after it (DIM X AS B SYSTEM): one error.

The driver compiles the program at optimiser levels 0 and 3, and it must give exactly one error,
at the fault's line. Each draw is printed (program, line, fault); a failure prints the messages.

  random_faults.py --dist D --seed S --faults N [--jobs J]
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

HERE = os.path.dirname(os.path.abspath(__file__))
STRAY_WORDS = {
    "ENDIF": "IF", "ELSE": "IF", "ELSEIF 1 = 1 THEN": "IF", "WEND": "WHILE", "NEXT": "FOR",
    "ENDSELECT": "SELECT", "CASE 1": "SELECT", "UNTIL 1 = 1": "REPEAT",
}
MARK_WORDS = ("IF", "ELSEIF", "WHILE", "FOR", "UNTIL", "SELECT")


def code_of(line):
    """The line's code: up to a comment outside quotes, blanks trimmed."""
    quoted = False
    for i, c in enumerate(line):
        if c == '"':
            quoted = not quoted
        elif not quoted and c in "';":
            return line[:i].rstrip()
    return line.rstrip()


def statements(code):
    """The statements of a line's code, split at ':' outside quotes."""
    parts, quoted, start = [], False, 0
    for i, c in enumerate(code):
        if c == '"':
            quoted = not quoted
        elif c == ':' and not quoted:
            parts.append(code[start:i].strip())
            start = i + 1
    parts.append(code[start:].strip())
    return [p for p in parts if p]


def head(statement):
    words = statement.upper().split()
    if not words:
        return "", []
    return words[0], words


class Untracked(Exception):
    """A program whose blocks this light reader cannot follow: it is not drawn from."""


def open_blocks(lines):
    """For each line index, the blocks open before it (innermost last), and the lines where a
    line of its own may be put: not inside an ASM block, not after a continued line."""
    stack, before, insertable = [], [], []
    in_asm = continued = False
    for line in lines:
        before.append(list(stack))
        insertable.append(not in_asm and not continued)
        code = code_of(line)
        upper = code.upper().strip()
        continued = upper.endswith("_")
        if in_asm:
            if upper.split()[:1] in (["ENDASM"], ["ENDASM-"]):
                in_asm = False
            continue
        if upper.startswith("@") or upper.startswith("REM") or upper.startswith("#") or upper.startswith("$"):
            continue
        # an ASM block opened at the end of a line (`LBL: ASM`, `IF B = 2 THEN ASM`): its lines are
        # the assembler's up to ENDASM, and a one-line IF's body
        if upper.split()[-1:] in (["ASM"], ["ASM-"]):
            in_asm = True
            continue
        parts = statements(code)
        for k, st in enumerate(parts):
            word, words = head(st)
            rest = parts[k + 1:]
            rest_heads = [head(r)[0] for r in rest]
            if word in ("ASM", "ASM-"):
                in_asm = True
                break
            if len(words) > 1 and words[1] in ("MACRO", "MACRO-"):
                stack.append(["MACRO", False])
            elif word == "ENDM":
                if not stack or stack[-1][0] != "MACRO":
                    raise Untracked()
                stack.pop()
            elif word == "IF":
                if words[-1] == "THEN" and k == len(parts) - 1:
                    stack.append(["IF", False])
                break  # a one-line IF: the rest of the line is its own
            elif word in ("ELSEIF", "ELSE"):
                if not stack or stack[-1][0] != "IF":
                    raise Untracked()
                if word == "ELSE":
                    stack[-1][1] = True
            elif word == "ENDIF" or (word == "END" and words[1:2] == ["IF"]):
                if not stack or stack[-1][0] != "IF":
                    raise Untracked()
                stack.pop()
            elif word in ("WHILE", "FOR", "SELECT", "REPEAT"):
                closing = {"WHILE": "WEND", "FOR": "NEXT", "SELECT": "ENDSELECT", "REPEAT": "UNTIL"}[word]
                if closing in rest_heads or (word == "SELECT" and "END" in rest_heads):
                    break  # a one-line block
                stack.append([word, False])
            elif word in ("WEND", "NEXT", "ENDSELECT", "UNTIL") or (word == "END" and words[1:2] == ["SELECT"]):
                kind = {"WEND": "WHILE", "NEXT": "FOR", "ENDSELECT": "SELECT", "UNTIL": "REPEAT", "END": "SELECT"}[word]
                if not stack or stack[-1][0] != kind:
                    raise Untracked()
                stack.pop()
    if stack or in_asm:
        raise Untracked()
    return before, insertable


def stray_fault(rng, lines, before, insertable):
    places = [i for i in range(1, len(lines) + 1) if i < len(lines) and insertable[i]]
    if not places:
        return None
    at = rng.choice(places)
    # The blocks a word could close there: those open inside the innermost macro body (an end
    # word of a block further out closes the blocks inside it, each reported as left open).
    visible = set()
    for kind, _ in reversed(before[at]):
        if kind == "MACRO":
            break
        visible.add(kind)
    words = [w for w, kind in STRAY_WORDS.items() if kind not in visible]
    word = rng.choice(sorted(words))
    return lines[:at] + [word] + lines[at:], at + 1, "stray " + word.split()[0]


def mark_fault(rng, lines, before, insertable):
    places = []
    for i, line in enumerate(lines):
        code = code_of(line)
        if not insertable[i] or code.rstrip().endswith("_") or len(statements(code)) != 1:
            continue
        word, words = head(code.strip())
        if word in MARK_WORDS and len(words) >= 3 and '"' not in code:
            places.append(i)
    if not places:
        return None
    i = rng.choice(places)
    code = lines[i]
    blanks = [m.start() for m in re.finditer(r"(?<=\S) (?=\S)", code_of(code).strip())]
    lead = len(code) - len(code.lstrip())
    blanks = [b + lead for b in blanks[1:]]  # after the statement's first word
    if not blanks:
        return None
    b = rng.choice(blanks)
    changed = code[:b] + " _ " + code[b + 1:]
    return lines[:i] + [changed] + lines[i + 1:], i + 1, "mark in " + head(code.strip())[0]


def dim_fault(rng, lines, before, insertable):
    places = []
    for i, line in enumerate(lines):
        code = code_of(line)
        if not insertable[i] or len(statements(code)) != 1:
            continue
        m = re.match(r"(\s*DIM\s+)([A-Za-z_][A-Za-z0-9_]*)(?=[\s\[,]|$)", code, re.IGNORECASE)
        if m and "SYSTEM" not in code.upper():
            places.append((i, m.end()))
    if not places:
        return None
    i, end = rng.choice(places)
    changed = lines[i][:end] + " JUNK" + lines[i][end:]
    return lines[:i] + [changed] + lines[i + 1:], i + 1, "dim"


def setbank_fault(rng, lines, before, insertable):
    text = "\n".join(lines).upper()
    if "INCLUDE" in text:
        return None
    # Not between a SELECT and its first CASE, where no statement stands.
    places = [i for i in range(1, len(lines)) if insertable[i] and not (before[i] and before[i][-1][0] == "SELECT")]
    if not places:
        return None
    name = "QQ_NOWHERE%d" % rng.randrange(100)
    if name in text:
        return None
    at = rng.choice(places)
    return lines[:at] + ["SET_BANK " + name] + lines[at:], at + 1, "setbank"


def top_places(lines, before, insertable, after=1):
    """Lines where a line of its own may stand outside every block and macro body."""
    return [i for i in range(after, len(lines)) if insertable[i] and not before[i]]


def protect_fault(rng, lines, before, insertable):
    name = rng.choice(("F1_SOF", "F1_EOF", "F1_000123"))
    if name in "\n".join(lines).upper():
        return None
    tops = top_places(lines, before, insertable)
    if not tops:
        return None
    at = rng.choice(tops)
    uses = [i for i in range(at + 1, len(lines)) if insertable[i] and all(k != "MACRO" for k, _ in before[i])
            and not (before[i] and before[i][-1][0] == "SELECT")]
    if not uses:
        return None
    use = rng.choice(uses)
    changed = lines[:at] + ["DIM %s AS BYTE" % name] + lines[at:use] + ["%s = 1" % name] + lines[use:]
    return changed, at + 1, "protect " + name


def labelif_fault(rng, lines, before, insertable):
    places = [i for i in range(1, len(lines)) if insertable[i] and before[i] and before[i][-1][0] == "IF"]
    if not places:
        return None
    at = rng.choice(places)
    return lines[:at] + ["IF 1 = 1 THEN LABELTYPO"] + lines[at:], at + 1, "labelif"


# The blocks crossing draws from: each opens and closes on a line of its own and needs no variable.
CROSS_BLOCKS = (("IF 1 = 1 THEN", "ENDIF"), ("WHILE 1 = 0", "WEND"), ("REPEAT", "UNTIL 1 = 1"))


def crossing_fault(rng, lines, before, insertable):
    """Blocks put in where no block is open: two crossed blocks (the crossing end word is the
    fault), an outer block's end word inside an inner block of another kind, or a block line with
    a misplaced mark whose next line goes on it."""
    tops = top_places(lines, before, insertable)
    if not tops:
        return None
    at = rng.choice(tops)
    outer, inner = rng.sample(CROSS_BLOCKS, 2)
    form = rng.choice(("crossed", "inner", "continued"))
    if form == "crossed":
        added, fault = [outer[0], inner[0], outer[1], inner[1]], 2
    elif form == "inner":
        added, fault = [outer[0], inner[0], outer[1], inner[1], outer[1]], 2
    else:
        added, fault = ["IF 1 = 1 AND _ JUNK", "1 = 1 THEN", "ENDIF"], 0
    what = "%s %s / %s" % (form, outer[0].split()[0], inner[0].split()[0])
    return lines[:at] + added + lines[at:], at + fault + 1, what


def bitnum_fault(rng, lines, before, insertable):
    """A negative or complemented constant bit number in a statement that takes one, on a BYTE
    declared where no block is open."""
    name = "QQ_BITS%d" % rng.randrange(100)
    if name in "\n".join(lines).upper():
        return None
    tops = top_places(lines, before, insertable)
    if not tops:
        return None
    at = rng.choice(tops)
    uses = [i for i in range(at + 1, len(lines)) if insertable[i] and all(k != "MACRO" for k, _ in before[i])
            and not (before[i] and before[i][-1][0] == "SELECT")]
    if not uses:
        return None
    use = rng.choice(uses)
    bit = rng.choice(["-1", "-3", "~0"])
    statement = rng.choice(["BSF %s, %s", "BCF %s, %s", "BTG %s, %s", "SETBIT %s, %s", "CLEARBIT %s, %s",
                            "NUM_BIT 1, %s, %s"]) % (name, bit)
    changed = lines[:at] + ["DIM %s AS BYTE" % name] + lines[at:use] + [statement] + lines[use:]
    return changed, use + 2, "bitnum " + statement.split()[0]


def escquote_fault(rng, lines, before, insertable):
    """A quoted text holding the escape of a double quote, which is refused at its line."""
    places = [i for i in range(1, len(lines)) if insertable[i] and not (before[i] and before[i][-1][0] == "SELECT")
              and all(k != "MACRO" for k, _ in before[i])]
    if not places:
        return None
    at = rng.choice(places)
    return lines[:at] + [rng.choice(['HRSOUT "say \\"hi\\""', 'HRSOUT "A\\"B"'])] + lines[at:], at + 1, "escquote"


def fresh_name(rng, lines, stem):
    """A name of `stem` and a number that the program does not hold."""
    text = "\n".join(lines).upper()
    name = "%s%d" % (stem, rng.randrange(100, 1000))
    return None if name in text else name


def dimat_fault(rng, lines, before, insertable):
    """A DIM AT an address that is none: a sign before it, or a quoted text."""
    name = fresh_name(rng, lines, "QAT")
    tops = top_places(lines, before, insertable)
    if not name or not tops:
        return None
    at = rng.choice(tops)
    address = rng.choice(("-1", "-$10", "-200", '"A"', '"AB"'))
    kind = rng.choice(("BYTE", "WORD", "DWORD"))
    dim = "DIM %s AS %s AT %s" % (name, kind, address)
    return lines[:at] + [dim, "%s = 1" % name] + lines[at:], at + 1, "dim at " + address


def ramfull_fault(rng, lines, before, insertable):
    """A DIM of an array or a string that the RAM cannot hold (a use of it further on)."""
    name = fresh_name(rng, lines, "QRAM")
    tops = top_places(lines, before, insertable)
    if not name or not tops:
        return None
    at = rng.choice(tops)
    dim = rng.choice(("DIM %s[1000] AS WORD", "DIM %s[1536] AS BYTE", "DIM %s AS STRING * 2000")) % name
    use = "%s[1] = 1" % name
    return lines[:at] + [dim, use] + lines[at:], at + 1, "dim beyond the RAM"


def macrodim_fault(rng, lines, before, insertable):
    """A name declared twice, across a MACRO and a DIM, in either order."""
    name = fresh_name(rng, lines, "QMD")
    tops = top_places(lines, before, insertable)
    if not name or not tops:
        return None
    at = rng.choice(tops)
    macro = ["%s MACRO" % name, "@ nop", "ENDM"]
    dim = ["DIM %s AS %s" % (name, rng.choice(("BYTE", "WORD")))]
    if rng.random() < 0.5:
        return lines[:at] + macro + dim + lines[at:], at + 4, "dim after macro"
    return lines[:at] + dim + macro + lines[at:], at + 2, "macro after dim"


def setting_fault(rng, lines, before, insertable):
    """A setting beyond its range, at the program's first line."""
    text = "\n".join(lines).upper()
    line = rng.choice(("DECLARE SERIAL_BAUD = 0", "DECLARE ADIN_RES = 12", "DECLARE ADIN_RES = 9",
                       "DECLARE ADIN_RES = 0", "DECLARE ADIN_RES = 16"))
    if line.split()[1] in text:
        return None
    return [line] + lines, 1, "setting " + line.split(None, 1)[1]


def strayname_fault(rng, lines, before, insertable):
    """A stray after a name: a comma between a GOSUB's label and its list, text after SET_BANK's
    assembler name, a comma between a DIM's name and its AS."""
    places = [i for i in range(1, len(lines)) if insertable[i] and not (before[i] and before[i][-1][0] == "SELECT")]
    if not places:
        return None
    at = rng.choice(places)
    form = rng.choice(("gosub", "setbank", "dimcomma"))
    if form == "gosub":
        text = "\n".join(lines).upper()
        if "STACK_SIZE" not in text:
            return None
        labels = [m.group(1) for m in re.finditer(r"^\s*([A-Za-z_][A-Za-z0-9_]*):\s*$", "\n".join(lines), re.MULTILINE)]
        if not labels:
            return None
        return lines[:at] + ["GOSUB %s , []" % rng.choice(labels)] + lines[at:], at + 1, "gosub comma"
    if form == "setbank":
        name = fresh_name(rng, lines, "QFAR")
        if not name or "INCLUDE" in "\n".join(lines).upper():
            return None
        stray = rng.choice((", B", ", 7", " JUNK", " )", " (", " ,"))
        # The name's EQU stands in the program's assembler text, at its first line.
        changed = ["@ %s EQU 0x300" % name] + lines[:at] + ["SET_BANK %s%s" % (name, stray)] + lines[at:]
        return changed, at + 2, "setbank stray" + stray
    name = fresh_name(rng, lines, "QCNT")
    tops = top_places(lines, before, insertable)
    if not name or not tops:
        return None
    at = rng.choice(tops)
    dim = "DIM %s , AS %s" % (name, rng.choice(("WORD", "DWORD", "BYTE")))
    return lines[:at] + [dim, "%s = 1" % name] + lines[at:], at + 1, "dim comma before AS"


def fresh_top(rng, lines, before, insertable, stem):
    """A fresh name of `stem` and a line outside every block where it may be declared, or None."""
    name = fresh_name(rng, lines, stem)
    tops = top_places(lines, before, insertable)
    if not name or not tops:
        return None
    return name, rng.choice(tops)


def nocomma_fault(rng, lines, before, insertable):
    """A continuation mark after something other than a comma, outside a condition."""
    place = fresh_top(rng, lines, before, insertable, "QNC")
    if not place:
        return None
    name, at = place
    form = rng.choice((['HRSOUT "a" _', ', "b"'], ["HRSOUT DEC %s _" % name, ', "b"'], ["%s = _" % name, "5"],
                       ["%s = 1 _" % name, "+ 2"], ["FOR %s = 1 TO _" % name, "3", "NEXT"], ["HRSOUT _", '"a"']))
    added = ["DIM %s AS BYTE" % name] + form
    return lines[:at] + added + lines[at:], at + 2, "no comma before the mark: " + form[0]


def refmark_forms(n):
    """The refused marks refmark draws, on a BYTE `n` declared before them: (lines, index of the mark's
    line). The guide lets a list go on after a comma and a condition between its comparisons; a mark
    after a statement's or a block's word, or after an operator inside an expression, is refused at
    its own line, and the next line is still the rest of the statement."""
    return (
        # after a statement word
        (["INC _", n], 0), (["DEC _", n], 0), (["HRSOUT _", '"a"'], 0), (["%s = _" % n, "5"], 0),
        (["DIM _", "%sW AS WORD" % n, "%sW = 500" % n, "%s = %sWH" % (n, n)], 0),
        (["SYMBOL _", "%sK = 7" % n, "%s = %sK" % (n, n)], 0),
        (["%sM MACRO _" % n, "@ nop", "ENDM", "%sM" % n], 0),
        # after a block word
        (["IF _", "%s = 1 THEN" % n, "  INC %s" % n, "ENDIF"], 0),
        (["IF %s = 1 THEN" % n, "  INC %s" % n, "ELSEIF _", "%s = 2 THEN" % n, "  DEC %s" % n, "ENDIF"], 2),
        (["IF %s = 1 THEN" % n, "  INC %s" % n, "ELSE _", "  DEC %s" % n, "ENDIF"], 2),
        (["WHILE _", "%s < 3" % n, "  INC %s" % n, "WEND"], 0),
        (["WHILE _", "%s < 10" % n, "  INC %s" % n, "WEND"], 0),
        (["REPEAT _", "  INC %s" % n, "UNTIL %s > 3" % n], 0),
        (["REPEAT", "  INC %s" % n, "UNTIL _", "%s > 3" % n], 2),
        (["FOR _", "%s = 1 TO 3" % n, "NEXT"], 0),
        (["SELECT _", n, "CASE 1", "  INC %s" % n, "ENDSELECT"], 0),
        # after an operator inside an expression, a condition's too
        (["%s = %s + _" % (n, n), "3"], 0), (["%s = %s * _" % (n, n), "2"], 0),
        (["WHILE %s + _" % n, "1 < 3", "  INC %s" % n, "WEND"], 0),
        (["IF %s - _" % n, "1 = 2 THEN", "  INC %s" % n, "ENDIF"], 0),
        (["IF %s = 1 THEN" % n, "  INC %s" % n, "ELSEIF %s + _" % n, "2 = 3 THEN", "  DEC %s" % n, "ENDIF"], 2),
        (["REPEAT", "  INC %s" % n, "UNTIL %s * _" % n, "2 > 6"], 2),
        # a declaration continued after a comma, then refused on its next line: every name declared
        (["DIM %sA AS BYTE, _" % n, "%sB AS _" % n, "WORD", "%sB = 500" % n, "%sA = %sBH" % (n, n)], 1),
        (["DIM %sA AS BYTE, %sB AS WORD, _" % (n, n), "%sC _" % n, "AS BYTE", "%sC = %sBH + %sA" % (n, n, n)], 1),
    )


def refmark_fault(rng, lines, before, insertable):
    """A continuation mark the rule refuses: after a statement's or a block's word, after an
    operator inside an expression, or in a declaration continued after a comma."""
    place = fresh_top(rng, lines, before, insertable, "QRM")
    if not place:
        return None
    name, at = place
    form, mark = rng.choice(refmark_forms(name))
    added = ["DIM %s AS BYTE" % name] + form
    return lines[:at] + added + lines[at:], at + 2 + mark, "refused mark: " + " / ".join(form)


# The blocks incopen leaves open at the end of the included file, with the line of the opening in
# the file (after one line of its own).
OPEN_IN_INCLUDE = (["IF 1 = 1 THEN", "  @ nop"], ["WHILE 1 = 0", "  @ nop"], ["FOR QQ_I = 1 TO 3", "  @ nop"],
                   ["REPEAT", "  @ nop"], ["SELECT QQ_I", "CASE 1", "  @ nop"], ["QQ_OPENM MACRO", "  @ nop"],
                   ["ASM", "  nop"])


def incopen_fault(rng, lines, before, insertable):
    """A block left open at the end of an included file: named at its line in that file."""
    text = "\n".join(lines).upper()
    if "QQ_I" in text or "QQ_OPENM" in text:
        return None
    tops = top_places(lines, before, insertable)
    if not tops:
        return None
    at = rng.choice(tops)
    block = rng.choice(OPEN_IN_INCLUDE)
    part = ["DIM QQ_I AS BYTE"] + block
    changed = lines[:at] + ['INCLUDE "qq_part.inc"'] + lines[at:]
    return changed, 2, "left open in an included file: " + block[0], {"qq_part.inc": "\n".join(part) + "\n"}


def macrohead_fault(rng, lines, before, insertable):
    """A MACRO header refused for a number where a parameter is named."""
    place = fresh_top(rng, lines, before, insertable, "QMH")
    if not place:
        return None
    name, at = place
    if rng.random() < 0.5:
        header = ["%s MACRO P1, 7, _" % name, "P2"]
    else:
        header = ["%s MACRO P1, 7, P2" % name]
    added = header + ["  @ movlw P1", "  @ movlw P2", "ENDM", "%s 1, 2, 3" % name]
    return lines[:at] + added + lines[at:], at + 1, "macro header " + " / ".join(header)


def opencall_fault(rng, lines, before, insertable):
    """A $define macro call whose argument list does not close on its line."""
    place = fresh_top(rng, lines, before, insertable, "QOC")
    if not place:
        return None
    name, at = place
    call = rng.choice(("%s = %sA(1, 2", "%s = %sA((1), 2", "%s = %sA(1")) % (name, name)
    added = ["DIM %s AS BYTE" % name, "$define %sA(a, b) a + b" % name, call]
    return lines[:at] + added + lines[at:], at + 3, "unclosed call: " + call.split("=")[1].strip()


def plain_places(lines, before, insertable):
    """Lines where a statement of its own may stand: not in a macro body (its lines are compiled
    where it is used) nor between a SELECT and its first CASE."""
    return [i for i in range(1, len(lines)) if insertable[i] and all(k != "MACRO" for k, _ in before[i])
            and not (before[i] and before[i][-1][0] == "SELECT")]


def config_fault(rng, lines, before, insertable):
    """A CONFIG_START block that no CONFIG_END closes, the program's statements after its settings
    (named at CONFIG_START), or a CONFIG_END with no block (named at its line)."""
    if "CONFIG_" in "\n".join(lines).upper():
        return None
    places = plain_places(lines, before, insertable)
    if not places:
        return None
    at = rng.choice(places)
    if rng.random() < 0.25:
        return lines[:at] + ["CONFIG_END"] + lines[at:], at + 1, "CONFIG_END without a block"
    settings = rng.choice(([], ["  FOSC = HS"], ["  FOSC = HS, FCMEN = OFF", "  ' the watchdog", "  WDTEN = OFF"]))
    return lines[:at] + ["CONFIG_START"] + settings + lines[at:], at + 1, "CONFIG_START left open (%d settings)" % len(settings)


# Instructions of every operand kind, each written without its operand (or without a part of it).
BARE_MNEMONICS = ("ADDWF", "CLRF", "MOVWF", "INCF", "TSTFSZ", "CPFSEQ", "MULWF", "NEGF", "SETF", "TSTF", "MOVFW",
                  "MOVLB", "DECFSZ", "SWAPF", "BCF", "BSF STATUS", "BTG STATUS,", "MOVLW", "ADDLW", "MULLW", "LFSR",
                  "MOVFF", "MOVFF WREG,", "BRA", "RCALL", "LGOTO", "LJUMP", "TBLRD", "DJNZ")


def bare_mnemonic_fault(rng, lines, before, insertable):
    """An instruction with its operand left out: one error at its line."""
    places = plain_places(lines, before, insertable)
    if not places:
        return None
    at = rng.choice(places)
    word = rng.choice(BARE_MNEMONICS)
    return lines[:at] + [word] + lines[at:], at + 1, "no operand: " + word


# The statements that take a pin or a bit, "{}" where it stands.
PIN_FORMS = ("HIGH {}", "LOW {}", "TOGGLE {}", "INPUT {}", "OUTPUT {}", "PULSOUT {}, 100", "{} = 1",
             "WHILE {} = 1 : WEND", "SYMBOL %s = {}")


def pintail_fault(rng, lines, before, insertable):
    """A pin or a bit with a second ".n" after it: one error at its line."""
    place = fresh_top(rng, lines, before, insertable, "QPT")
    if not place:
        return None
    name, at = place
    pin = "%s.%d.%d" % (rng.choice(("PORTB", "PORTC", "LATB")), rng.randrange(8), rng.randrange(8))
    form = rng.choice(PIN_FORMS)
    line = (form % name if "%s" in form else form).format(pin)
    return lines[:at] + [line] + lines[at:], at + 1, "pin with a second number: " + line


def macrolabel_fault(rng, lines, before, insertable):
    """A macro body's own label without #LOCAL, expanded twice: named at the second expansion's use."""
    place = fresh_top(rng, lines, before, insertable, "QML")
    if not place:
        return None
    name, at = place
    body = [name + " MACRO", name + "L:", "  @ nop", "ENDM"]
    if rng.random() < 0.5:
        uses = [name, name]
    else:
        outer = name + "O"
        body += [outer + " MACRO", "  " + name, "ENDM"]
        uses = rng.choice(([name, outer], [outer, outer], [outer, name]))
    added = body + uses
    return lines[:at] + added + lines[at:], at + len(added), "macro label used twice: " + " / ".join(uses)


def sysalias_fault(rng, lines, before, insertable):
    """An alias of a declared variable declared SYSTEM."""
    place = fresh_top(rng, lines, before, insertable, "QSA")
    if not place:
        return None
    name, at = place
    added = ["DIM %sB AS BYTE" % name, "DIM %s AS %sB SYSTEM" % (name, name)]
    return lines[:at] + added + lines[at:], at + 2, "alias declared SYSTEM"


FAULTS = (stray_fault, mark_fault, dim_fault, setbank_fault, protect_fault, labelif_fault, crossing_fault,
          bitnum_fault, escquote_fault, dimat_fault, ramfull_fault, macrodim_fault, setting_fault, strayname_fault,
          nocomma_fault, incopen_fault, macrohead_fault, opencall_fault, config_fault, bare_mnemonic_fault,
          refmark_fault, pintail_fault, macrolabel_fault, sysalias_fault)


def compile_errors(dist, text, level, folder, extra=None):
    program = os.path.join(folder, "fault.bas")
    with open(program, "w", encoding="latin-1") as f:
        f.write(text)
    for file_name, file_text in (extra or {}).items():
        with open(os.path.join(folder, file_name), "w", encoding="latin-1") as f:
            f.write(file_text)
    with open(os.path.join(folder, "fault.kvr"), "w") as f:
        f.write("DECLARE OPTIMISER_LEVEL = %d\n" % level)
    out = subprocess.run([os.path.join(dist, "tarvel"), program], capture_output=True, text=True,
                         encoding="latin-1").stdout
    errors = []
    for line in out.splitlines():
        m = re.match(r"Error at Line \[(\d+)\]", line)
        if m:
            errors.append((int(m.group(1)), line))
        elif "rror" in line and "***" in line:
            errors.append((-1, line))
    return errors


def read_program(path):
    with open(path, encoding="latin-1") as f:
        return f.read().split("\n")


def sound_programs():
    """The e2e programs whose blocks the reader follows (each is compiled as it stands before its
    first fault: one that gives an error is passed over)."""
    candidates = []
    for name in sorted(os.listdir(HERE)):
        if not name.endswith(".bas"):
            continue
        lines = read_program(os.path.join(HERE, name))
        text = "\n".join(lines)
        # Programs that INCLUDE files of the folder are left out: the copy is compiled elsewhere.
        if re.search(r"^\s*INCLUDE\b", text, re.IGNORECASE | re.MULTILINE):
            continue
        try:
            blocks = open_blocks(lines)
        except Untracked:
            continue
        candidates.append((name, lines, blocks))
    return candidates


def run(args):
    rng = random.Random(args.seed)
    candidates = sound_programs()
    draws = []
    tries = 0
    while len(draws) < args.faults and tries < args.faults * 20:
        tries += 1
        name, lines, (before, insertable) = rng.choice(candidates)
        fault = rng.choice(FAULTS)(rng, lines, before, insertable)
        if fault:
            draws.append((name, lines) + fault)
    clean = {}

    def check(draw):
        name, original, lines, line, what = draw[:5]
        # A fault in a file of its own beside the program: the error names that file.
        extra = draw[5] if len(draw) > 5 else None
        folder = tempfile.mkdtemp(prefix="tarvel-faults-")
        try:
            if name not in clean:
                clean[name] = not compile_errors(args.dist, "\n".join(original), 0, folder)
            if not clean[name]:
                return "skip %s (it does not compile as it stands)" % name, True
            report = []
            for level in (0, 3):
                errors = compile_errors(args.dist, "\n".join(lines), level, folder, extra)
                named = not extra or all(any("%s]" % f in e[1] for f in extra) for e in errors)
                if [e[0] for e in errors] != [line] or not named:
                    report.append("  level %d: %s" % (level, "; ".join(e[1] for e in errors) or "no error"))
            verdict = "%-28s line %4d  %s" % (name, line, what)
            if report:
                context = "\n".join("    %4d: %s" % (k + 1, lines[k]) for k in range(max(0, line - 3), min(len(lines), line + 2)))
                return "FAIL " + verdict + "\n" + "\n".join(report) + "\n" + context, False
            return "ok   " + verdict, True
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for text, ok in pool.map(check, draws):
            print(text)
            failures += 0 if ok else 1
    print("%d faults drawn (seed %d) from %d programs, %d failed" % (len(draws), args.seed, len(candidates), failures))
    return 1 if failures else 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--dist", required=True, help="the installed tree (build/dist)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--faults", type=int, default=40)
    p.add_argument("--jobs", type=int, default=2)
    sys.exit(run(p.parse_args()))


if __name__ == "__main__":
    main()
