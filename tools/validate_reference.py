#!/usr/bin/python3
"""The best fit against an independent inversion, on the public fault-slip sets.

For each set: the table is imported by the program (kestra --import), inverted in mode 1 by the specified
search and by the best fit (kestra --batch --json), and written back as a table (kestra --export-csv), so
the check sees exactly the data the program read. The independent code (the numpy reference, given by its
folder) rebuilds every datum from that table, recomputes the guarded mean slip deviation of both printed
tensors, and searches its own minimum of the same function (a datum whose resolved shear is below 0.02 of
S1 - S3 scores 180 degrees, not fitting at all) from the reference's grid. A set passes when the best fit is
at most that minimum + 0.01, the program's own F of its tensor agrees with the recomputation, and no datum of
its tensor lies below the guard. The reference's own guarded search (which scores such a datum 90) is shown
beside it.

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


def datum(ref, np, dip, dip_direction, plunge, azimuth, code):
    """(n, s) of a data-file line, s the hanging-wall slip; None where the sense is unknown (XX)."""
    code = code.strip().upper()
    first = code[1] if len(code) > 1 and code[0] == "X" else code[0]
    second = code[1] if len(code) > 1 else "X"
    if first not in "NIDS":
        return None
    if plunge == 0 and second in "DS":
        first = second  # a horizontal line: its strike-slip letter is the sense
    try:
        return ref.fault_from_field(dip, dip_direction, plunge, azimuth, first, project=False)
    except ValueError:
        pass
    # the data file orients a horizontal line along the strike by its azimuth: N moves the hanging wall
    # towards it, I away from it
    n = ref.plane_normal_hw(dip, dip_direction)
    line = ref.line_vec(plunge, azimuth)
    return n, (line if first == "N" else -line)


def worst_angles(ref, np, T, N, S, guard):
    """The program's guarded slip deviation: the plain angle, or 180 (not fitting at all) where the resolved
    shear is below guard x (sigma1 - sigma3)."""
    angles = ref.misfit_angles(T, N, S, 0.0)
    tau = np.linalg.norm(ref.shear_direction(T, N), axis=1)
    w = np.linalg.eigvalsh((T + T.T) / 2.0)
    return np.where(tau < guard * (w[-1] - w[0]), 180.0, angles)


def worst_minimum(ref, np, N, S, guard, n_dir=2000, n_psi=36, n_R=21, starts=6):
    """The least mean of worst_angles: the reference's grid of frames and ratios (cells below the guard found
    as those its guarded and plain scores tell apart), then the best separated cells refined by turns about
    the axes and steps of R, and a simplex polish."""
    import math
    dirs = ref._fibonacci_sphere(n_dir)
    A, B = ref._frames(dirs, np.arange(n_psi) * math.pi / n_psi)
    Rs = np.linspace(0.0, 1.0, n_R)
    cells = []
    for i in range(0, len(A), 2000):
        a, b = A[i:i + 2000], B[i:i + 2000]
        plain = ref._grid_scores(a, b, Rs, N, S, 0.0)
        guarded = ref._grid_scores(a, b, Rs, N, S, guard)
        mean = np.where(plain != guarded, 180.0, plain).mean(axis=0)
        f = np.argsort(mean.min(axis=1))[:starts]
        cells += [(float(mean[k].min()), i + int(k), float(Rs[mean[k].argmin()])) for k in f]
    cells.sort()
    chosen = []
    for m, f, R in cells:
        if all(ref.axial_angle(A[f], A[g]) > 5 or ref.axial_angle(B[f], B[g]) > 5 for _, g, _ in chosen):
            chosen.append((m, f, R))
        if len(chosen) == starts:
            break

    def value(a, b, R):
        return float(np.mean(worst_angles(ref, np, ref.tensor_from_axes(a, b, R), N, S, guard)))

    best = np.inf
    for m, f, R in chosen:
        a, b = A[f], B[f]
        for step in (4.0, 2.0, 1.0, 0.5, 0.25):
            improved = True
            while improved:
                improved = False
                for axis in (a, b, np.cross(a, b)):
                    for sign in (1, -1):
                        Q = ref._rot(axis, sign * step * ref.D2R)
                        v = value(Q @ a, Q @ b, R)
                        if v < m - 1e-12:
                            m, a, b, improved = v, Q @ a, Q @ b, True
                for dR in (step / 90.0, -step / 90.0):
                    R2 = min(1.0, max(0.0, R + dR))
                    v = value(a, b, R2)
                    if v < m - 1e-12:
                        m, R, improved = v, R2, True

        def frame(p, a=a, b=b):
            th = float(np.linalg.norm(p[:3]))
            Q = ref._rot(p[:3], th) if th > 0 else np.eye(3)
            return Q @ a, Q @ b, min(1.0, max(0.0, float(p[3])))

        _, polished = ref._nelder_mead(lambda p: value(*frame(p)), np.array([0.0, 0.0, 0.0, R]), 0.5 * ref.D2R)
        best = min(best, m, polished)
    return best


def tensor_of(ref, np, result):
    """The printed tensor at full precision (its unit vectors east, north, up, turned into the reference's
    north, east, down)."""
    exact = result["exact"]
    v = {k: np.array([exact[k][1], exact[k][0], -exact[k][2]]) for k in ("S1", "S2")}
    return ref.tensor_from_axes(v["S1"], v["S2"], exact["R"])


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
    print("Mode 1; F is the mean slip deviation in degrees, a datum below %.2f of S1 - S3 scoring 180 (not"
          " fitting)." % GUARD)
    print("%-18s %4s %4s  %9s %9s  %9s %9s  %9s %9s %6s  %s" % (
        "set", "n", "left", "specified", "(recomp)", "best fit", "(recomp)", "minimum", "ref (90)", "guard",
        "verdict"))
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
                    d = datum(ref, np, float(row["dip"]), float(row["dip_direction"]), float(row["plunge"]),
                              float(row["azimuth"]), row["sense"])
                    if d is None:
                        left += 1
                        continue
                    N.append(d[0])
                    S.append(d[1])
            N, S = np.array(N), np.array(S)
        T_best = tensor_of(ref, np, best)
        recomputed_best = float(np.mean(worst_angles(ref, np, T_best, N, S, GUARD)))
        recomputed_specified = float(np.mean(worst_angles(ref, np, tensor_of(ref, np, specified), N, S, GUARD)))
        minimum = worst_minimum(ref, np, N, S, GUARD)
        _, reference90 = ref.grid_search(N, S, min_shear=GUARD)
        tau = np.linalg.norm(ref.shear_direction(T_best, N), axis=1)
        below = int(np.sum(tau < GUARD))
        ok = (recomputed_best <= minimum + TOLERANCE and abs(recomputed_best - best["search_F"]) <= 0.02
              and below == 0)
        failures += 0 if ok else 1
        print("%-18s %4d %4d  %9.3f %9.3f  %9.3f %9.3f  %9.3f %9.3f %6d  %s" % (
            name, len(N), left, specified["search_F"], recomputed_specified, best["search_F"], recomputed_best,
            minimum, reference90, below, "ok" if ok else "FAILED"))
    print("specified, best fit: the F the program prints (search_F); (recomp): the same F recomputed here from"
          " the tensor it prints at full precision")
    print("minimum: the least F found here independently; ref (90): the reference's own grid search, whose"
          " guard scores 90 (a bad datum may gain by it)")
    print("left: data the independent code cannot orient (sense unknown); guard: data of the best fit's tensor"
          " below the guard")
    print("%d passed, %d failed" % (len(sets) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
