#!/usr/bin/python3
"""The guide's HTML pages give every heading an id of its own: distinct on its page, never empty,
and the one a Markdown viewer gives for the usual cases (so links written in the Markdown work).

    heading_ids_test.py <GuideToHtml.py> <stylesheet>
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT, STYLESHEET = sys.argv[1], sys.argv[2]

CASES = [
    # (Markdown headings, the ids in order)
    (["# A", "## A", "## A-1"], ["a", "a-1", "a-1-1"]),
    (["# A", "## A-1", "## A", "## A"], ["a", "a-1", "a-2", "a-3"]),
    (["# Plain words", "## Plain words", "### Plain words"], ["plain-words", "plain-words-1", "plain-words-2"]),
    (["# ***", "## ---!", "## ?"], ["section", "---", "section-1"]),
    (["# Section", "## ...", "## Section"], ["section", "section-1", "section-2"]),
    (["#### ASM, ASM-, ENDASM, S_ASM", "#### $INCLUDE", "#### INCLUDE"],
     ["asm-asm--endasm-s_asm", "include", "include-1"]),
    (["## The `$` preprocessor", "## A &amp; B"], ["the--preprocessor", "a--b"]),
]


def ids_of(headings):
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "page.md")
        with open(page, "w", encoding="utf-8") as f:
            f.write("\n\n".join(h + "\n\ntext" for h in headings) + "\n")
        out = os.path.join(folder, "out")
        subprocess.run([sys.executable, SCRIPT, out, STYLESHEET, page], check=True)
        with open(os.path.join(out, "page.html"), encoding="utf-8") as f:
            return re.findall(r'<h[1-6] id="([^"]*)"', f.read())


class HeadingIds(unittest.TestCase):
    def test_ids(self):
        for headings, expected in CASES:
            with self.subTest(headings=headings):
                self.assertEqual(ids_of(headings), expected)

    def test_every_id_on_a_page_is_distinct_and_not_empty(self):
        headings = ["# A", "## A", "## A-1", "## A-1", "## a 1", "## !", "## !", "## -", "## section"]
        ids = ids_of(headings)
        self.assertEqual(len(ids), len(headings))
        self.assertEqual(len(set(ids)), len(ids), ids)
        self.assertNotIn("", ids)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
