#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder its own folder may not use.

The layers run one way (geometry at the bottom, shell at the top); a screen file of a method may use the dialog
kit, its computation files may not. Usage: check-includes.py [SRC_DIR]  (default: src/ beside this tool).
"""
import os
import re
import sys

# folder -> folders it may include (itself always allowed). The methods may use the plotting folder, the
# inversion and the results; the inversion computes on data and numbers alone, so every method may call it; the
# right dihedron and the rotation may start an optimisation; only main.cpp includes the shell.
ALLOWED = {
    "geometry": set(),
    "platform": {"geometry"},
    "ui": {"platform", "geometry"},
    "data": {"platform", "geometry"},
    "results": {"data", "ui", "platform", "geometry"},
    "inversion": {"data", "geometry"},
    "graphics": {"results", "data", "ui", "platform", "geometry"},
    "optimisation": {"graphics", "inversion", "results", "data", "ui", "platform", "geometry"},
    "dihedron": {"graphics", "optimisation", "inversion", "results", "data", "ui", "platform", "geometry"},
    "rotation": {"graphics", "optimisation", "inversion", "results", "data", "ui", "platform", "geometry"},
    # the publication figures: plain records in, cairo out; never the console
    "figures": {"graphics", "inversion", "results", "data", "platform", "geometry"},
    "shell": {"figures", "rotation", "dihedron", "optimisation", "graphics", "inversion", "results", "data", "ui", "platform",
              "geometry"},
    "": {"shell", "ui", "platform"},  # main.cpp
}
# Headers that belong to screens: computation files (data, results and the methods' non-screen files) must not
# include them, so numbers can be computed and tested without a console.
SCREEN_HEADERS = re.compile(r'^(ui/.*|platform/(console|terminal|headless|settings)\.h)$')
SCREEN_FILE = re.compile(r'(screen|dialog|menu|program)s?\.(h|cpp)$')
PURE_FOLDERS = {"figures", "data", "results", "inversion", "optimisation", "dihedron", "graphics", "rotation"}
# A file that turns the settings record into a method's own options may read the settings header, and nothing
# else of the screens.
SETTINGS_FILE = re.compile(r'settings\.(h|cpp)$')
# Includes that break the rules today while their file is being split elsewhere; each entry goes when its file
# is clean, and the check fails on an entry no longer needed so that the table stays true.
PENDING = {}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def fault_of(folder, name, target):
    """The fault of one include, or None."""
    tfolder = target.split("/")[0] if "/" in target else folder
    if tfolder != folder and tfolder not in ALLOWED[folder]:
        return f"{folder or 'main'} may not include {target}"
    if folder in PURE_FOLDERS and not SCREEN_FILE.search(name):
        if SCREEN_HEADERS.match(target):
            if target == "platform/settings.h" and SETTINGS_FILE.search(name):
                return None
            return f"computation file includes the screen header {target}"
        if tfolder in PURE_FOLDERS and SCREEN_FILE.search(target):
            return f"computation file includes the screen header {target}"
    return None


def check(src):
    faults = []
    seen = set()
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            folder = rel.split("/")[0] if "/" in rel else ""
            if folder not in ALLOWED:
                faults.append(f"{rel}: folder '{folder}' is not in the layer table")
                continue
            seen.add(rel)
            pending = PENDING.get(rel, set())
            used = set()
            with open(path, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    fault = fault_of(folder, name, target)
                    if fault and target in pending:
                        used.add(target)
                    elif fault:
                        faults.append(f"{rel}:{n}: {fault}")
            for target in sorted(pending - used):
                faults.append(f"{rel}: no longer includes {target}: take it out of PENDING")
    for rel in sorted(set(PENDING) - seen):
        faults.append(f"{rel}: no such file: take it out of PENDING")
    return faults


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    faults = check(src)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
