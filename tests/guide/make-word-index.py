#!/usr/bin/env python3
"""Writes docs/guide/word-index.md, the guide's alphabetical word index, from the guide's pages:
every word of a "####" entry heading, linked to its entry, and every setting of the settings
reference's tables, linked to its table's heading. Run it after adding an entry or a setting;
tests/guide (GuideEntriesTest) fails while the index misses a word or links to no heading.

    python3 tests/guide/make-word-index.py
"""
import pathlib
import re

GUIDE = pathlib.Path(__file__).resolve().parent.parent.parent / "docs" / "guide"
INDEX = "word-index.md"


def heading_id(text):
    """A heading's id as GitHub and the IDE's HTML pages make it."""
    out = []
    for c in text:
        if c.isalnum() or c in "-_":
            out.append(c.lower())
        elif c == " ":
            out.append("-")
    return "".join(out)


def page_words(page):
    """(word, anchor, kind) for each entry word and each settings-table name of a page."""
    seen = {}
    heading = None
    in_fence = False
    for line in (GUIDE / page).read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            in_fence = not in_fence
            continue
        if in_fence:
            continue
        m = re.match(r"(#+) (.*)", line)
        if m:
            # A repeated id is numbered past the ids earlier headings have; no letter or digit
            # gives "section" (as the HTML pages do).
            base = heading_id(m.group(2)) or "section"
            heading = base
            while heading in seen:
                seen[base] = seen.get(base, 0) + 1
                heading = f"{base}-{seen[base]}"
            seen[heading] = 0
            if m.group(1) == "####":
                for word in m.group(2).split(","):
                    if word.strip():
                        yield word.strip(), heading, "entry"
            continue
        if page == "settings.md" and line.startswith("| `") and heading:
            cell = line[1:].split("|", 1)[0]
            for name in re.findall(r"`([A-Z0-9_]+)[^`]*`", cell):
                yield name, heading, "setting"


def main():
    words = {}
    for path in sorted(GUIDE.glob("*.md")):
        if path.name == INDEX:
            continue
        for word, anchor, kind in page_words(path.name):
            words.setdefault(word, []).append((path.name, anchor, kind))

    def sort_key(word):
        return (word.lstrip("$").upper(), word)

    groups = {}
    for word in sorted(words, key=sort_key):
        first = word.lstrip("$")[0].upper()
        groups.setdefault(first if first.isalpha() else "#", []).append(word)

    lines = [
        "# Word index",
        "",
        "Every statement, function, setting and preprocessor directive of the guide, in alphabetical",
        "order (the `$` of a directive does not count), with a link to its entry; a setting links to its",
        "table in the [settings reference](settings.md). Made by `tests/guide/make-word-index.py` from the",
        "guide's headings and settings tables.",
        "",
        " · ".join(f"[{g}](#{g.lower()})" for g in groups if g != "#"),
        "",
    ]
    for group, group_words in groups.items():
        lines += [f"## {group}", ""]
        for word in group_words:
            links = []
            for page, anchor, kind in words[word]:
                label = f"`{word}`" if not links else kind
                text = f"[{label}]({page}#{anchor})"
                if f"({page}#{anchor})" not in "".join(links):
                    links.append(text)
            kinds = {kind for _, _, kind in words[word]}
            note = " (setting)" if kinds == {"setting"} else ""
            lines.append("- " + " · ".join(links) + note)
        lines.append("")
    (GUIDE / INDEX).write_text("\n".join(lines), encoding="utf-8")


if __name__ == "__main__":
    main()
