#!/usr/bin/env python3
"""Writes OPT_LD16.INC and COF_LD16.INC from REG_LD16.INC.

The three include files hold the same macros and symbols; the library writer picks one by the
build mode (optimised listing, COFF file, plain) and copies the first two with their directive
lines wrapped in NOLIST/LIST. Edit REG_LD16.INC and run this script; only the opening comment
differs.

Usage: make_inc.py [sources folder]   (default: includes/sources beside this script)
"""
import os
import sys

HEADERS = {
    "OPT_LD16.INC": [
        "; OPT_LD16.INC - assembler include of the Tarvel18 library for builds whose listing the",
        "; optimiser rewrites. Same macros as REG_LD16.INC (generated from it by",
        "; includes/tools/make_inc.py: edit that file, not this one). The library writer copies it",
        "; with NOLIST/LIST around its directive lines, so the listing shows only code.",
    ],
    "COF_LD16.INC": [
        "; COF_LD16.INC - assembler include of the Tarvel18 library for builds that make a COFF",
        "; debug file. Same macros as REG_LD16.INC (generated from it by includes/tools/make_inc.py:",
        "; edit that file, not this one). The library writer copies it with NOLIST/LIST around its",
        "; directive lines, so the listing shows only code.",
    ],
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "sources")
    with open(os.path.join(folder, "REG_LD16.INC"), encoding="latin-1") as f:
        lines = f.read().split("\n")
    # The opening paragraph ends at the first empty comment line; the rest is shared.
    first = lines.index(";")
    rest = lines[first:]
    for name, header in HEADERS.items():
        with open(os.path.join(folder, name), "w", encoding="latin-1") as f:
            f.write("\n".join(header + rest))


if __name__ == "__main__":
    main()
