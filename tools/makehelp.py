#!/usr/bin/env python3
"""Builds the help texts: tools/help-src/*.txt (UTF-8) -> share/kestra/Help/*.txt (CP437, CR LF).

Checks what the help viewer relies on: lines of at most 71 columns, at most 100 lines (the help menu shows
no more of a page), and every line holding a "<" names a topic whose file (first 8 characters of the topic
+ ".txt", any letter case) exists.
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "tools" / "help-src"
OUT = ROOT / "share" / "kestra" / "Help"
WIDTH = 71
MAX_LINES = 100


def topic_file(line):
    start = line.find("<")
    end = line.find(">", start + 1)
    topic = line[start + 1:] if end < 0 else line[start + 1:end]
    return topic[:8] + ".txt"


def main():
    sources = sorted(SRC.glob("*.txt"))
    names = {p.name.upper() for p in sources}
    problems = []
    for p in sources:
        lines = p.read_text(encoding="utf-8").splitlines()
        if len(lines) > MAX_LINES:
            problems.append(f"{p.name}: {len(lines)} lines, at most {MAX_LINES} are shown")
        for n, line in enumerate(lines, 1):
            if len(line) > WIDTH:
                problems.append(f"{p.name}:{n}: {len(line)} columns")
            if "<" in line:
                target = topic_file(line)
                if target.upper() != "EXIT.TXT" and target.upper() not in names:
                    problems.append(f"{p.name}:{n}: topic file {target} missing")
            try:
                line.encode("cp437")
            except UnicodeEncodeError:
                problems.append(f"{p.name}:{n}: character outside code page 437")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    OUT.mkdir(parents=True, exist_ok=True)
    for p in sources:
        lines = p.read_text(encoding="utf-8").splitlines()
        (OUT / p.name).write_bytes("".join(l.rstrip() + "\r\n" for l in lines).encode("cp437"))
    print(f"{len(sources)} help texts written to {OUT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
