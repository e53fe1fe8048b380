#!/usr/bin/python3
"""Turns the user's guide (Markdown pages) into the HTML pages the IDEs open as their help.

    GuideToHtml.py <output folder> <stylesheet> <page.md>...

Python-Markdown does the conversion (tables, fenced code). Two things are added so that the
links written in the Markdown work in both forms of the guide:
  - every heading gets the id a Markdown viewer gives it: lower case, everything but letters,
    digits, spaces, '-' and '_' dropped, spaces made '-', a repeated id numbered "-1", "-2"...,
    skipping a number whose id an earlier heading already has ("# A", "## A-1", "## A" give a,
    a-1 and a-2), and "section" for a heading with no letter or digit, so every id on a page is
    distinct and none is empty;
  - a link to another page of the guide, "page.md" or "page.md#id", goes to "page.html#id".
Each page links the stylesheet, which is copied beside the pages as "guide.css".
"""
import html
import os
import re
import shutil
import sys
import xml.etree.ElementTree as etree

import markdown
from markdown.extensions import Extension
from markdown.extensions.toc import stashedHTML2text, unescape
from markdown.treeprocessors import Treeprocessor

HEADINGS = {"h1", "h2", "h3", "h4", "h5", "h6"}
GUIDE_LINK = re.compile(r"^(?P<page>[^:/?#]+)\.md(?P<rest>#.*)?$")


def heading_id(text):
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


class HeadingIds:
    """The ids of one page's headings, in order: each distinct and not empty."""

    def __init__(self):
        self.used = set()
        self.repeats = {}  # base id -> how many headings had it so far

    def next(self, text):
        base = heading_id(text) or "section"
        candidate = base
        while candidate in self.used:
            self.repeats[base] = self.repeats.get(base, 0) + 1
            candidate = "%s-%d" % (base, self.repeats[base])
        self.used.add(candidate)
        return candidate


class GuidePage(Treeprocessor):
    def run(self, root):
        ids = HeadingIds()
        for element in root.iter():
            if element.tag in HEADINGS:
                # The text a reader sees: raw HTML and entities kept aside by the converter
                # are put back as their text first.
                text = unescape(stashedHTML2text("".join(element.itertext()), self.md))
                element.set("id", ids.next(html.unescape(re.sub(r"<[^>]*>", "", text))))
            elif element.tag == "a":
                match = GUIDE_LINK.match(element.get("href", ""))
                if match:
                    element.set("href", match.group("page") + ".html" + (match.group("rest") or ""))


class GuideExtension(Extension):
    def extendMarkdown(self, md):
        # After the inline patterns, so that the text of a heading is complete.
        md.treeprocessors.register(GuidePage(md), "guide_page", 0)


PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>{title}</title>
<link rel="stylesheet" href="guide.css"></head>
<body>
<nav><a href="README.html">Contents</a>{index}</nav>
<main>
{body}
</main>
</body></html>
"""


def convert(source, folder, has_index):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    body = markdown.markdown(text, extensions=["tables", "fenced_code", GuideExtension()], output_format="html")
    title = re.search(r"<h1[^>]*>(.*?)</h1>", body, re.S)
    title = re.sub(r"<[^>]+>", "", title.group(1)) if title else os.path.basename(source)
    index = ' &middot; <a href="word-index.html">Index</a>' if has_index else ""
    name = os.path.splitext(os.path.basename(source))[0] + ".html"
    target = os.path.join(folder, name)
    with open(target + ".part", "w", encoding="utf-8") as f:
        f.write(PAGE.format(title=html.escape(html.unescape(title), quote=False), index=index, body=body))
    os.replace(target + ".part", target)  # never a half-written page


def main(argv):
    if len(argv) < 3:
        sys.stderr.write("usage: GuideToHtml.py <output folder> <stylesheet> <page.md>...\n")
        return 2
    folder, stylesheet, pages = argv[0], argv[1], argv[2:]
    os.makedirs(folder, exist_ok=True)
    has_index = any(os.path.basename(p) == "word-index.md" for p in pages)
    for page in pages:
        convert(page, folder, has_index)
    shutil.copyfile(stylesheet, os.path.join(folder, "guide.css"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
