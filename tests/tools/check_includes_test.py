#!/usr/bin/env python3
"""The layer check: the tree as it stands passes, and a copy of it with one wrong include fails on that line."""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CHECKER = os.path.join(ROOT, "tools", "check-includes.py")
SRC = os.path.join(ROOT, "src")


def run(src):
    p = subprocess.run([sys.executable, CHECKER, src], capture_output=True, text=True)
    return p.returncode, p.stdout


class IncludeCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.src = os.path.join(self.tmp, "src")
        shutil.copytree(SRC, self.src)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def plant(self, rel, line):
        with open(os.path.join(self.src, rel), "a") as f:
            f.write(line + "\n")

    def test_tree_passes(self):
        self.assertEqual(run(SRC), (0, ""))

    def test_planted_include_fails(self):
        # (file, include planted at its end, what the check says)
        cases = [
            ("geometry/vectors.cpp", '#include "platform/files.h"', "geometry may not include platform/files.h"),
            ("platform/files.cpp", '#include "ui/menubox.h"', "platform may not include ui/menubox.h"),
            ("data/datasets.cpp", '#include "ui/keywait.h"', "data may not include ui/keywait.h"),
            ("results/regime.cpp", '#include "optimisation/misfit.h"', "results may not include optimisation"),
            ("optimisation/misfit.h", '#include "platform/settings.h"', "computation file includes the screen"),
            ("optimisation/search.cpp", '#include "ui/menubox.h"', "computation file includes the screen"),
            ("optimisation/processing.cpp", '#include "optimisation/shearscreen.h"', "screen header"),
            ("optimisation/optionsettings.cpp", '#include "platform/console.h"', "screen header"),
            ("results/tensorlist.cpp", '#include "shell/startup.h"', "results may not include shell"),
            ("inversion/bestfit.cpp", '#include "ui/menubox.h"', "inversion may not include ui/menubox.h"),
            ("inversion/fasteval.h", '#include "platform/console.h"', "inversion may not include platform"),
            ("inversion/bootstrap.h", '#include "optimisation/misfit.h"', "inversion may not include optimisation"),
            ("main.cpp", '#include "data/datafile.h"', "main may not include data/datafile.h"),
        ]
        for rel, line, message in cases:
            with self.subTest(rel=rel, line=line):
                path = os.path.join(self.src, rel)
                with open(path) as f:
                    before = f.read()
                self.plant(rel, line)
                code, out = run(self.src)
                self.assertEqual(code, 1)
                self.assertIn(rel + ":", out)
                self.assertIn(message, out)
                self.assertEqual(len(out.splitlines()), 1, out)
                with open(path, "w") as f:
                    f.write(before)

    def test_screen_file_may_use_the_dialog_kit(self):
        self.plant("optimisation/optionsdialog.cpp", '#include "ui/filedialog.h"')
        self.plant("results/tensorlistscreen.h", '#include "platform/console.h"')
        self.assertEqual(run(self.src), (0, ""))

    def test_unknown_folder_fails(self):
        os.mkdir(os.path.join(self.src, "extra"))
        with open(os.path.join(self.src, "extra", "x.cpp"), "w") as f:
            f.write('#include "geometry/vectors.h"\n')
        code, out = run(self.src)
        self.assertEqual(code, 1)
        self.assertIn("extra/x.cpp: folder 'extra' is not in the layer table", out)

    def test_pending_entries(self):
        found = importlib.util.spec_from_file_location("checker", CHECKER)
        checker = importlib.util.module_from_spec(found)
        found.loader.exec_module(checker)
        self.plant("geometry/vectors.cpp", '#include "ui/menubox.h"')
        today = dict(checker.PENDING)
        checker.PENDING = {**today, "geometry/vectors.cpp": {"ui/menubox.h"}}
        self.assertEqual(checker.check(self.src), [])
        checker.PENDING = {**today, "geometry/vectors.cpp": {"ui/menubox.h", "ui/help.h"},
                           "geometry/gone.cpp": {"ui/help.h"}}
        self.assertEqual(checker.check(self.src), [
            "geometry/vectors.cpp: no longer includes ui/help.h: take it out of PENDING",
            "geometry/gone.cpp: no such file: take it out of PENDING"])

if __name__ == "__main__":
    unittest.main()
