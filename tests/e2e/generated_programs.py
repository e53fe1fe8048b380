"""What the e2e program generators share: a program is written beside them, or with --check only
compared with what would be written."""
import os
import sys

# A program that sends with HSEROUT or HRSOUT at 9600 baud (64 MHz): gpsim's usart module U1 on
# RC6 prints what the port sends, and the runner reads it.
USART_CONSOLE = [
    "' E2E-GPSIM frequency 64000000",
    "' E2E-GPSIM module library libgpsim_modules",
    "' E2E-GPSIM module load usart U1",
    "' E2E-GPSIM U1.rxbaud = 9600",
    "' E2E-GPSIM U1.txbaud = 9600",
    "' E2E-GPSIM node ntx",
    "' E2E-GPSIM attach ntx portc6 U1.RXPIN",
    "' E2E-GPSIM U1.console = true",
    "DECLARE HSERIAL_SPBRG 415",
    "DECLARE HSERIAL_TXSTA 32",
]


def write_or_check(name, lines, generator):
    """Writes the program `name` (beside this file) from `lines`; with --check on the command line
    only compares it. Returns 1 when the file differs from what `generator` writes, else 0."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    content = "\n".join(lines) + "\n"
    if "--check" in sys.argv[1:]:
        with open(path) as f:
            if f.read() != content:
                print("%s is not what %s writes: run it again" % (path, generator))
                return 1
        return 0
    with open(path, "w") as f:
        f.write(content)
    return 0
