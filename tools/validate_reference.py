#!/usr/bin/python3
"""The best fit against an independent inversion, on the public fault-slip sets.

For each set: the table is imported by the program (kestra --import), inverted in mode 1 by the specified
search and by the best fit (kestra --batch --json), and written back as a table (kestra --export-csv), so
the check sees exactly the data the program read. The independent code (the numpy reference, given by its
folder) rebuilds every datum from that table, recomputes the guarded mean slip deviation of both printed
tensors, and searches its own minimum of the same function (a datum whose resolved shear is below 0.02 of
S1 - S3 scores 90 degrees). A set passes when the best fit is at most that minimum + 0.01 and the program's
own F of its tensor agrees with the recomputation.

Usage: validate_reference.py KESTRA VALIDATION_DATA REFERENCE_FOLDER
"""
import csv
import json
import os
import subprocess
import sys
import tempfile

GUARD = 0.02
TOLERANCE = 0.01

# The friction test off for the specified search: the settings file cannot hold 0 (it reads as the first-start
# value), and no friction angle, rounded to 0.1, lies below 0.01 but 0 itself.
SETTINGS = "./\r\nSET.DAT\r\n\r\n11 11\r\nS\r\nL\r\nF\r\nY\r\nN\r\n30 0 0.01 30 25 1 0.5\r\n"


def run(args, cwd):
    r = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("%s: %s" % (" ".join(args), r.stderr.strip()))
    return r.stdout


def sense_letter(code):
    code = code.strip().upper()
    if len(code) == 1:
        return code
    return code[1] if code[0] == "X" else code[0]


def tensor_of(ref, result):
    s1 = (result["S1"]["plunge"], result["S1"]["azimuth"])
    s2 = (result["S2"]["plunge"], result["S2"]["azimuth"])
    return ref.reduced_tensor(s1, s2, result["R"])


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    kestra, data, reference = (os.path.abspath(a) for a in sys.argv[1:])
    sys.path.insert(0, reference)
    import numpy as np
    import stressref as ref

    sets = sorted(d for d in os.listdir(data) if os.path.isfile(os.path.join(data, d, d + ".csv")))
    if not sets:
        print("no data sets in %s" % data)
        return 2
    print("Mode 1; F is the mean slip deviation in degrees, a datum below %.2f of S1 - S3 scoring 90." % GUARD)
    print("%-18s %4s %4s  %9s %9s  %9s %9s  %9s %6s  %s" % (
        "set", "n", "left", "specified", "(recomp)", "best fit", "(recomp)", "reference", "guard", "verdict"))
    failures = 0
    for name in sets:
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "Default.def"), "w", newline="") as f:
                f.write(SETTINGS)
            run([kestra, "--import", os.path.join(data, name, name + ".csv"), "SET.DAT", "--skip-bad"], tmp)
            specified = json.loads(run([kestra, "--batch", "SET.DAT", "--mode", "1", "--json"], tmp))
            best = json.loads(run([kestra, "--batch", "SET.DAT", "--mode", "1", "--search", "best", "--json"],
                                  tmp))
            run([kestra, "--export-csv", "SET.DAT", "SET.csv"], tmp)
            N, S, left = [], [], 0
            with open(os.path.join(tmp, "SET.csv"), newline="") as f:
                for row in csv.DictReader(f):
                    letter = sense_letter(row["sense"])
                    if letter not in "NIDS" or not letter:
                        left += 1
                        continue
                    try:
                        n, s = ref.fault_from_field(float(row["dip"]), float(row["dip_direction"]),
                                                    float(row["plunge"]), float(row["azimuth"]), letter,
                                                    project=False)
                    except ValueError:
                        left += 1
                        continue
                    N.append(n)
                    S.append(s)
            N, S = np.array(N), np.array(S)
        T_best = tensor_of(ref, best)
        recomputed_best = ref.mean_misfit(T_best, N, S, min_shear=GUARD)
        recomputed_specified = ref.mean_misfit(tensor_of(ref, specified), N, S, min_shear=GUARD)
        _, minimum = ref.grid_search(N, S, min_shear=GUARD)
        tau = np.linalg.norm(ref.shear_direction(T_best, N), axis=1)
        below = int(np.sum(tau < GUARD))
        ok = recomputed_best <= minimum + TOLERANCE and abs(recomputed_best - best["search_F"]) <= 0.02
        failures += 0 if ok else 1
        print("%-18s %4d %4d  %9.3f %9.3f  %9.3f %9.3f  %9.3f %6d  %s" % (
            name, len(N), left, specified["search_F"], recomputed_specified, best["search_F"], recomputed_best,
            minimum, below, "ok" if ok else "FAILED"))
    print("left: data the independent code cannot orient (sense unknown); guard: data of the best fit's tensor"
          " below the guard (they score 90)")
    print("%d passed, %d failed" % (len(sets) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
