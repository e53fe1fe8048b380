#!/usr/bin/env python3
"""Derives the device description file P18F25K20.tvl from gputils' p18f25k20.inc.

Register names and addresses, and the bit names with their positions, come from gputils' header;
the compiler's own alternative register names (the byte parts TMR1LH, TBLPTRLHH ..., and DDRx,
EEDAT ...) are added with the address of the register they stand for. The default configuration
is ours: the Tarvel18 board runs a 16 MHz crystal, times four through the PLL by default.

Usage: make_tvl.py [path of p18f25k20.inc] > includes/sources/P18F25K20.tvl
"""
import re
import sys

GPUTILS_HEADER = "/usr/share/gputils/header/p18f25k20.inc"

# Alternative names the compiler gives to registers: name -> the register whose address it takes.
COMPILER_ALIASES = [
    ("DDRA", "TRISA"), ("DDRB", "TRISB"), ("DDRC", "TRISC"), ("DDRE", "TRISE"),
    ("EEDATL", "EEDATA"), ("EEDAT", "EEDATA"), ("TMR3LH", "TMR3H"), ("BAUDCTL", "BAUDCON"),
    ("CCPR2", "CCPR2L"), ("CCPR2LH", "CCPR2H"), ("CCPR1", "CCPR1L"), ("CCPR1LH", "CCPR1H"),
    ("ADRES", "ADRESL"), ("ADRESLH", "ADRESH"), ("TMR1LH", "TMR1H"), ("LVDCON", "HLVDCON"),
    ("TMR0LH", "TMR0H"), ("FSR2LH", "FSR2H"), ("FSR1LH", "FSR1H"), ("FSR0LH", "FSR0H"),
    ("PRODLH", "PRODH"), ("TBLPTRLH", "TBLPTRH"), ("TBLPTRLHH", "TBLPTRU"),
    ("TBLPTRLHHH", "WREG"), ("PC", "PCL"), ("TOS", "TOSL"), ("TOSLH", "TOSH"),
    # the port pairs of the 16-pin commands
    ("PORTLO", "PORTB"), ("PORTHI", "PORTC"), ("TRISLO", "TRISB"), ("TRISHI", "TRISC"),
]

# Registers the compiler names although the 28-pin part leaves them unimplemented: they take the
# addresses of the same registers on the family's 40-pin parts (data sheet DS41303).
FAMILY_REGISTERS = [("LATE", 0x0F8D), ("TRISE", 0x0F96)]

# Names the assembler include files define themselves; a bit of the same name would clash.
RESERVED = {"W", "F", "A", "ACCESS", "BANKED", "FAST", "FSR0", "FSR1", "FSR2"}

# Bits that the hardware alone changes: the IDE shows them as protected.
PROTECTED = {("STATUS", None), ("RCON", "TO"), ("RCON", "PD"), ("RCON", "NOT_TO"), ("RCON", "NOT_PD")}

DEFAULT_CONFIG = """\
; Oscillator: a 16 MHz crystal; PLL_REQ (on unless declared off) runs it at 64 MHz.
IFDEF PLL@REQ
CONFIG FOSC = HSPLL
ELSE
CONFIG FOSC = HS
ENDIF
CONFIG FCMEN = OFF, IESO = OFF
CONFIG PWRT = ON, BOREN = SBORDIS, BORV = 27
; The watchdog runs only when the program declares WATCHDOG on.
IFDEF WATCHDOG_REQ
CONFIG WDTEN = ON, WDTPS = 128
ELSE
CONFIG WDTEN = OFF
ENDIF
CONFIG MCLRE = ON, PBADEN = OFF, HFOFST = OFF, LPT1OSC = OFF, CCP2MX = PORTC
; Low-voltage programming off, so RB5 stays an ordinary pin.
CONFIG LVP = OFF, STVREN = ON, XINST = OFF
IFDEF DEBUG@REQ
CONFIG DEBUG = ON
ELSE
CONFIG DEBUG = OFF
ENDIF
CONFIG CP0 = OFF, CP1 = OFF, CP2 = OFF, CP3 = OFF, CPB = OFF, CPD = OFF
CONFIG WRT0 = OFF, WRT1 = OFF, WRT2 = OFF, WRT3 = OFF, WRTB = OFF, WRTC = OFF, WRTD = OFF
CONFIG EBTR0 = OFF, EBTR1 = OFF, EBTR2 = OFF, EBTR3 = OFF, EBTRB = OFF
"""

EQU = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)\s+EQU\s+H'([0-9A-Fa-f]+)'")


def read_header(path):
    registers = []          # (name, address) in file order
    bits = []               # (register, name, bit) in file order
    section = None          # None, "registers" or the register whose bits follow
    with open(path, encoding="latin-1") as f:
        for line in f:
            if "Register Definitions" in line:
                section = "registers"
                continue
            m = re.match(r"^;-----\s+(\S+)\s+Bits\s", line)
            if m:
                section = m.group(1)
                continue
            if re.match(r"^;-----", line) or "Configuration Bits" in line or "RAM Definitions" in line:
                if section is not None and section != "registers":
                    section = None
                continue
            m = EQU.match(line)
            if not m or section is None:
                continue
            name, value = m.group(1).upper(), int(m.group(2), 16)
            if section == "registers":
                registers.append((name, value))
            else:
                bits.append((section.upper(), name, value))
    return registers, bits


def main():
    header = sys.argv[1] if len(sys.argv) > 1 else GPUTILS_HEADER
    registers, bits = read_header(header)
    address = dict(registers)
    for name, value in FAMILY_REGISTERS:
        if name not in address:
            registers.append((name, value))
            address[name] = value
    if "PORTB" not in address or "TOSU" not in address:
        sys.exit("make_tvl: no register definitions found in " + header)
    for alias, target in COMPILER_ALIASES:
        if alias not in address:
            registers.append((alias, address[target]))
            address[alias] = address[target]
    registers.sort(key=lambda r: r[1])

    # One value per bit name in the assembler section: the first register that names a bit decides;
    # a later register that gives the same name another position keeps it only in the IDE section.
    bit_value = {}
    for reg, name, value in bits:
        if name in address or name in RESERVED or value > 7:
            continue
        bit_value.setdefault(name, value)

    out = []
    w = out.append
    w("; P18F25K20.tvl - device description of the Tarvel18 board's PIC18F25K20.")
    w("; Generated by includes/tools/make_tvl.py from gputils' p18f25k20.inc; do not edit by hand.")
    w("; Sections, each between its start and end marker line: the registers (copied into every")
    w("; program), what the IDE shows, the bit positions (copied into every program) and the")
    w("; configuration a program gets when it has no CONFIG block of its own.")
    w("")
    w("[REGSTART]")
    for name, value in registers:
        w("%s EQU 0X%04X" % (name, value))
    w("[REGEND]")
    w("")
    w("[INFOSTART]")
    w("CORE = 16")
    w("BANKS = 6")
    w("** BITNAMES **")
    seen = set()
    for reg, name, value in bits:
        if reg not in address or value > 7 or (reg, name) in seen:
            continue
        seen.add((reg, name))
        protect = (reg, None) in PROTECTED and name in ("TO", "PD", "NOT_TO", "NOT_PD") or (reg, name) in PROTECTED
        w("%s = %s.%d%s" % (name, reg, value, ", [PROTECT]" if protect else ""))
    w("[INFOEND]")
    w("")
    w("[BITSTART]")
    for name, value in bit_value.items():
        w("%s = %d" % (name, value))
    w("[BITEND]")
    w("")
    w("[DEFCONFIGSTART]")
    out.extend(DEFAULT_CONFIG.rstrip("\n").split("\n"))
    w("[DEFCONFIGEND]")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
