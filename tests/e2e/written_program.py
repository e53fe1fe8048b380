"""How the generators of tests/e2e put their program beside them: written, or with --check only
compared with what is there (exit status 1 when they differ, so that ctest fails on a program
edited by hand or a generator changed without running it)."""
import os
import sys


def write_or_check(script, name, text):
    path = os.path.join(os.path.dirname(os.path.abspath(script)), name)
    if "--check" in sys.argv[1:]:
        with open(path) as f:
            if f.read() != text:
                print("%s is not what %s writes: run it again" % (path, os.path.basename(script)))
                return 1
        return 0
    with open(path, "w") as f:
        f.write(text)
    return 0
