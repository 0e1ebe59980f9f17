#!/usr/bin/env python3
"""scripts/check_include_cycles.py on the fixture trees of tests/data/include_cycles."""

import subprocess
import sys
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SCRIPT = REPO / "scripts" / "check_include_cycles.py"
FIXTURES = REPO / "tests" / "data" / "include_cycles"


def run(root):
    done = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True, check=False)
    return done.returncode, done.stdout, done.stderr


class CheckIncludeCyclesTest(unittest.TestCase):
    def test_each_cycle_listed_with_one_include_line_per_edge(self):
        code, out, _ = run(FIXTURES / "cycle")
        self.assertEqual(code, 1)
        # Self includes, folders the root lacks and files directly under the root make no edge;
        # "#  include" is read like "#include".
        self.assertEqual(
            out.splitlines(),
            [
                "cycle: a -> b -> a",
                '  a -> b: a/one.h:2: #include "b/two.h"',
                '  b -> a: b/two.cpp:4: #include "a/one.h"',
                "cycle: a -> b -> c -> a",
                '  a -> b: a/one.h:2: #include "b/two.h"',
                '  b -> c: b/two.cpp:3: #  include "c/three.h"',
                '  c -> a: c/three.h:2: #include "a/one.h"',
                f"2 include cycles in {FIXTURES / 'cycle'}",
            ],
        )

    def test_a_tree_without_cycles_passes(self):
        # Its only way back (b -> a) is in a comment, c -> a only in a string.
        code, out, _ = run(FIXTURES / "acyclic")
        self.assertEqual(code, 0)
        self.assertEqual(out.strip(), f"no include cycles among the 3 folders of {FIXTURES / 'acyclic'}")

    def test_a_missing_root_is_refused(self):
        code, out, err = run(FIXTURES / "absent")
        self.assertEqual((code, out), (2, ""))
        self.assertIn("no such folder", err)


if __name__ == "__main__":
    unittest.main()
