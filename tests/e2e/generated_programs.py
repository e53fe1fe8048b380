"""What the e2e program generators share: a program is written beside them, or with --check only
compared with what would be written."""
import os
import sys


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
