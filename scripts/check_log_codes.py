#!/usr/bin/env python3
"""Checks docs/log-codes.md against the log codes of host/, framework/, game/ and apps/.

A code is `area.what` (lower case letters, digits and underscores, an area starting with a letter
or underscore) at the start of the
format string of a log call (Log::Info / Warning / Error, Log::Write with a level), the code
argument of HOST_ASSERT(cond, "code", ...), or the code of a Status / Error
(Status::Fail("code", ...), Error{"code", ...}), which reaches the log through whoever reports it.
A log call whose format string starts with text but no code is a plain-text line: it must be
listed verbatim (adjacent literals joined, escapes as written in C++ undone) in the doc's
plain-text section.

Fails, naming them, on codes and plain-text lines missing from the doc and on doc entries that no
longer occur in the sources. Python 3 standard library only.

    python3 scripts/check_log_codes.py [--root DIR] [--print-missing]

--print-missing prints the doc lines to add (grouped by layer) instead of failing on them.
"""
import argparse
import os
import re
import sys

LAYERS = ("host", "framework", "game", "apps")
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".inl")
DOC = os.path.join("docs", "log-codes.md")
PLAIN_HEADING = "## Plain-text lines"

CODE = r"[a-z_][a-z_0-9]*(?:\.[a-z_0-9]+)+"
CODE_AT_START = re.compile(r"(" + CODE + r")(?=:|$)")
# The start of a call whose first string argument is a format string.
LOG_CALL = re.compile(r"\bLog::(?:Info|Warning|Error|Debug|Fatal)\s*\(|\bLog::Write\s*\(\s*(?:host::)?LogLevel::\w+\s*,")
# Calls whose first argument is a code.
CODE_CALL = re.compile(r"\bStatus::Fail\s*\(|\bError\s*\{")
ASSERT_CALL = re.compile(r"\bHOST_ASSERT\s*\(")
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')

# A list item starting with one or more codes: "- `a.b`, `a.c` — where — meaning".
DOC_CODE = re.compile(r"^\s*[-*]\s*((?:`" + CODE + r"`(?:,\s*)?)+)")
DOC_PLAIN = re.compile(r"^\s*[-*]\s*`(.+)`\s*(?:—.*)?$")


def strip_comments(text):
    """The text with comments blanked (newlines kept), string and character literals intact."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.compile(r'R"([^(\s]*)\(').match(text, i)
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            # A raw string holds no log call: keep only its line count.
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def literals_at(text, pos):
    """The adjacent string literals starting at pos (after blanks), joined; None when there is none."""
    parts = []
    while True:
        while pos < len(text) and text[pos].isspace():
            pos += 1
        m = STRING.match(text, pos)
        if not m:
            break
        parts.append(m.group(1))
        pos = m.end()
    return "".join(parts) if parts else None


def after_first_argument(text, pos):
    """The position after the top-level comma ending the argument that starts at pos; None if none."""
    depth = 0
    i = pos
    while i < len(text):
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return None
            depth -= 1
        elif c == "," and depth == 0:
            return i + 1
        i += 1
    return None


def unescape(s):
    return re.sub(r'\\(["\\\'nt])', lambda m: {"n": "\\n", "t": "\\t"}.get(m.group(1), m.group(1)), s)


def scan(root):
    """{code: set of files}, {plain text: set of files}."""
    codes, plain = {}, {}
    for layer in LAYERS:
        for folder, dirs, files in os.walk(os.path.join(root, layer)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = strip_comments(f.read())
                for m in LOG_CALL.finditer(text):
                    fmt = literals_at(text, m.end())
                    if fmt is None:
                        continue
                    c = CODE_AT_START.match(fmt)
                    if c:
                        codes.setdefault(c.group(1), set()).add(rel)
                    elif not fmt.startswith("{"):  # "{}: {}" carries a code from a Status
                        plain.setdefault(unescape(fmt), set()).add(rel)
                for m in CODE_CALL.finditer(text):
                    code = literals_at(text, m.end())
                    if code is not None and re.fullmatch(CODE, code):
                        codes.setdefault(code, set()).add(rel)
                for m in ASSERT_CALL.finditer(text):
                    pos = after_first_argument(text, m.end())
                    code = literals_at(text, pos) if pos is not None else None
                    if code is not None and re.fullmatch(CODE, code):
                        codes.setdefault(code, set()).add(rel)
    return codes, plain


def read_doc(path):
    """{code}, {plain text} listed in the doc."""
    codes, plain = set(), set()
    in_plain = False
    if not os.path.exists(path):
        return codes, plain
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_plain = line.strip() == PLAIN_HEADING
                continue
            if in_plain:
                m = DOC_PLAIN.match(line)
                if m:
                    plain.add(m.group(1))
            else:
                m = DOC_CODE.match(line)
                if m:
                    codes.update(re.findall(CODE, m.group(1)))
    return codes, plain


def layer_of(files):
    return min((f.split("/", 1)[0] for f in files), key=LAYERS.index)


def where(files):
    return ", ".join(sorted(files))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--print-missing", action="store_true", help="print the doc lines to add")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    codes, plain = scan(root)
    doc_codes, doc_plain = read_doc(os.path.join(root, DOC))

    missing = sorted(set(codes) - doc_codes)
    stale = sorted(doc_codes - set(codes))
    missing_plain = sorted(set(plain) - doc_plain)
    stale_plain = sorted(doc_plain - set(plain))

    if args.print_missing:
        for layer in LAYERS:
            lines = [c for c in missing if layer_of(codes[c]) == layer]
            if lines:
                print(f"# {layer}")
                for c in lines:
                    print(f"- `{c}` — {where(codes[c])} — TODO: what it means, what to do")
        if missing_plain:
            print(f"# {PLAIN_HEADING[3:]}")
            for p in missing_plain:
                print(f"- `{p}` — {where(plain[p])}")
        for c in stale:
            print(f"stale (remove from {DOC}): {c}", file=sys.stderr)
        for p in stale_plain:
            print(f"stale plain-text line (remove from {DOC}): {p}", file=sys.stderr)
        return 0

    ok = True
    for c in missing:
        print(f"{DOC}: missing code {c} (used in {where(codes[c])})")
        ok = False
    for c in stale:
        print(f"{DOC}: code {c} no longer occurs in the sources")
        ok = False
    for p in missing_plain:
        print(f"{DOC}: missing plain-text line `{p}` (in {where(plain[p])})")
        ok = False
    for p in stale_plain:
        print(f"{DOC}: plain-text line `{p}` no longer occurs in the sources")
        ok = False
    if ok:
        print(f"{DOC}: {len(codes)} codes and {len(plain)} plain-text lines, all listed")
    else:
        print("run scripts/check_log_codes.py --print-missing for the lines to add")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
