#!/usr/bin/env python3
"""The layer check on small planted trees: each wrong edge fails and is named, the right ones pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "layer_check.py")

# A tree that keeps to the layers: Win32 and portable files in several folders.
CLEAN = {
    "core/item.h": "#pragma once\n#include <string>\n",
    "win/handles.h": "#pragma once\n#include <windows.h>\n#include \"core/item.h\"\n",
    "launch/rules.h": "#pragma once\n#include \"core/item.h\"\n",
    "launch/run.cpp": "#include \"launch/rules.h\"\n#include \"win/handles.h\"\n",
    "bar/frm.cpp": "#include <windows.h>\n#include \"launch/rules.h\"\n#include \"win/handles.h\"\n",
    "menus/menu.cpp": "#include <windows.h>\n#include \"launch/rules.h\"\n",
    "editor/edit.cpp": "#include <windows.h>\n#include \"menus/menu.h\"\n",
    "menus/menu.h": "#pragma once\n#include <windows.h>\n",
    "app/main.cpp": "#include \"bar/frm.h\"\n#include \"editor/edit.h\"\n",
    "bar/frm.h": "#pragma once\n#include <windows.h>\n",
    "editor/edit.h": "#pragma once\n#include <windows.h>\n",
    "hook/hook.cpp": "#include <windows.h>\n",
}


def run_check(files, *options):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, *options, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class LayerCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, out = run_check(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertIn("layers ok", out)

    def test_planted_upward_include_fails_naming_file_and_edge(self):
        cases = [
            # (file, text, the edge named)
            ("core/item.cpp", '#include "win/handles.h"\n', "core -> win"),
            ("win/handles.cpp", '#include <windows.h>\n#include "launch/rules.h"\n', "win -> launch"),
            ("launch/run2.cpp", '#include <windows.h>\n#include "bar/frm.h"\n', "launch -> bar"),
            ("bar/frm2.cpp", '#include <windows.h>\n#include "app/main.h"\n', "bar -> app"),
            ("bar/frm3.cpp", '#include <windows.h>\n#include "menus/menu.h"\n', "bar -> menus"),
            ("menus/menu2.cpp", '#include <windows.h>\n#include "editor/edit.h"\n', "menus -> editor"),
            ("editor/edit2.cpp", '#include <windows.h>\n#include "bar/frm.h"\n', "editor -> bar"),
            ("hook/hook2.cpp", '#include <windows.h>\n#include "win/handles.h"\n', "hook -> win"),
        ]
        for rel, text, edge in cases:
            with self.subTest(edge=edge):
                code, out = run_check({**CLEAN, rel: text, "app/main.h": "#pragma once\n"})
                self.assertEqual(code, 1, out)
                faults = [line for line in out.splitlines() if "goes against" in line]
                self.assertEqual(len(faults), 1, out)
                self.assertIn(rel, faults[0])
                self.assertIn(edge, faults[0])

    def test_portable_file_keeps_to_core_and_its_folder(self):
        # A portable bar file may not lean on launch, even on a portable launch file.
        code, out = run_check({**CLEAN, "bar/rules.cpp": '#include "launch/rules.h"\n'})
        self.assertEqual(code, 1, out)
        self.assertIn("bar/rules.cpp: includes launch/rules.h", out)
        self.assertIn("portable", out)
        # The same include from a Win32 file of the bar is fine.
        code, out = run_check({**CLEAN, "bar/rules.cpp": '#include <shellapi.h>\n#include "launch/rules.h"\n'})
        self.assertEqual(code, 0, out)

    def test_core_file_with_windows_header_fails(self):
        # Also when the Windows header comes in through the header of a core .cpp.
        code, out = run_check({**CLEAN, "core/reg.h": "#pragma once\n#include <windows.h>\n",
                               "core/reg.cpp": '#include "core/reg.h"\n'})
        self.assertEqual(code, 1, out)
        self.assertIn("core/reg.h: core file includes a Windows header", out)
        self.assertIn("core/reg.cpp: core file includes a Windows header", out)

    def test_include_of_a_missing_file_fails(self):
        code, out = run_check({**CLEAN, "launch/run.cpp": '#include "launch/gone.h"\n'})
        self.assertEqual(code, 1, out)
        self.assertIn("launch/run.cpp: includes launch/gone.h (no such file", out)

    def test_report_lists_edges_and_faults_without_failing(self):
        code, out = run_check({**CLEAN, "bar/frm2.cpp": '#include <windows.h>\n#include "app/main.h"\n',
                               "app/main.h": "#pragma once\n"}, "--report")
        self.assertEqual(code, 0, out)
        self.assertIn("bar -> app: 1 include(s)  NOT ALLOWED", out)
        self.assertIn("app -> bar: 1 include(s)\n", out)
        self.assertIn("1 fault(s)", out)


if __name__ == "__main__":
    unittest.main()
