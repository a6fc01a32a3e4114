#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder its own folder may not use.

The layers run one way (geometry at the bottom, shell at the top); a screen file of a method may use the dialog
kit, its computation files may not. Usage: check-includes.py [SRC_DIR]  (default: src/ beside this tool).
"""
import os
import re
import sys

# folder -> folders it may include (itself always allowed)
ALLOWED = {
    "geometry": set(),
    "platform": {"geometry"},
    "ui": {"platform", "geometry"},
    "data": {"ui", "platform", "geometry"},
    "results": {"data", "ui", "platform", "geometry"},
    "graphics": {"results", "data", "ui", "platform", "geometry"},
    "optimisation": {"graphics", "results", "data", "ui", "platform", "geometry"},
    "dihedron": {"graphics", "optimisation", "results", "data", "ui", "platform", "geometry"},
    "rotation": {"graphics", "optimisation", "results", "data", "ui", "platform", "geometry"},
    "shell": {"rotation", "dihedron", "optimisation", "graphics", "results", "data", "ui", "platform", "geometry"},
    "": {"shell", "platform"},  # main.cpp
}
# Headers that belong to screens: computation files (data, results and the methods' non-screen files) must not
# include them, so numbers can be computed and tested without a console.
SCREEN_HEADERS = re.compile(r'^(ui/.*|platform/(console|terminal|headless|settings)\.h)$')
SCREEN_FILE = re.compile(r'(screen|dialog|menu|program)s?\.(h|cpp)$')
PURE_FOLDERS = {"data", "results", "optimisation", "dihedron", "graphics", "rotation"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def check(src):
    faults = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            folder = os.path.dirname(rel).split(os.sep)[0] if os.path.dirname(rel) else ""
            if folder not in ALLOWED:
                faults.append(f"{rel}: folder '{folder}' is not in the layer table")
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    tfolder = target.split("/")[0] if "/" in target else folder
                    if tfolder != folder and tfolder not in ALLOWED[folder]:
                        faults.append(f"{rel}:{n}: {folder or 'main'} may not include {target}")
                    elif folder in PURE_FOLDERS and not SCREEN_FILE.search(name) and SCREEN_HEADERS.match(target):
                        faults.append(f"{rel}:{n}: computation file includes the screen header {target}")
    return faults


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    faults = check(src)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
