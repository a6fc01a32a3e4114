#!/usr/bin/env python3
"""Fails when a grid-kernel object built for a wider instruction set defines anything but its entry points.

The files inversion/gridsweep_avx2.cpp and inversion/gridsweep_avx512.cpp are compiled with -march=x86-64-v3/v4.
An inline function they emit out of line (a weak symbol: a library template, a header's inline function) may be
the copy the link keeps for the whole program, and then a processor without those instructions stops on it. So
their objects may define only gridKernel<name>() and file-local symbols.
Usage: check-kernel-symbols.py NM OBJECT...  (objects not of those files are ignored)
"""
import re
import subprocess
import sys

ENTRY = re.compile(r'^_Z\d+gridKernel\w+v$')  # gridKernelAvx2(), gridKernelAvx512()


def main(argv):
    nm, objects = argv[1], [o for o in argv[2:] if re.search(r'inversion/gridsweep_avx\w*\.cpp\.o$', o)]
    if not objects:
        print("no kernel objects given")
        return 1
    bad = []
    for o in objects:
        out = subprocess.run([nm, "--defined-only", o], capture_output=True, text=True, check=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) < 3:
                continue
            kind, name = parts[-2], parts[-1]
            if kind.islower() and kind not in "vw":
                continue  # local to the file
            if kind == "T" and ENTRY.match(name):
                continue
            bad.append(f"{o}: {kind} {name}")
    for b in bad:
        print(b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
