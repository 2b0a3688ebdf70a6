#!/usr/bin/env python3
"""tools/check-layers on small trees of its own: each case a tree, the exit status and the lines
the check must print."""

import os
import subprocess
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers")

# A sound tree. Every include sits on the line after the file's comment line, so the first is line 2.
CLEAN = {
    "shell/screen.h": [],
    "shell/keys.h": ["screen.h"],  # beside the including file
    "fixmath/trig.h": ["shell/screen.h"],
    "fixmath/trig.cpp": ["trig.h", "<shell/input/keys.h>"],  # <...> is the system's
    "shell/files/data_folder.h": ["shell/keys.h"],
    "shell/input/key_script.h": ["shell/files/data_folder.h", "fixmath/trig.h"],
    "tests/support/test_support.h": ["shell/input/key_script.h"],
    "tests/unit/trig_test.cpp": ["tests/support/test_support.h", "fixmath/trig.h"],
}

CASES = [
    # (name, files added to the sound tree, exit status, the faults printed)
    ("sound", {}, 0, []),
    ("up", {"raster/text.h": ["presentation/pages.h"], "presentation/pages.h": []}, 1, [
        "raster/text.h:2: includes presentation/pages.h (folder raster may not use folder presentation)",
    ]),
    ("up from the ground into a folder under it",
     {"shell/bands.h": ["shell/screen.h", "shell/window/fit.h"], "shell/window/fit.h": []}, 1, [
         "shell/bands.h:3: includes shell/window/fit.h (folder shell may not use folder shell/window)",
     ]),
    ("sideways", {"landscape/sky.cpp": ["fixmath/trig.h", "figure/pose.h"], "figure/pose.h": []}, 1, [
        "landscape/sky.cpp:3: includes figure/pose.h (folder landscape may not use folder figure)",
    ]),
    ("circle",
     {"shell/threads/runner.h": ["shell/input/key_script.h"],
      "shell/input/replay.h": ["shell/threads/runner.h"]}, 1, [
         "shell/input/replay.h:2: includes shell/threads/runner.h "
         "(folder shell/input may not use folder shell/threads)",
         "shell/threads/runner.h:2: includes shell/input/key_script.h "
         "(folder shell/threads may not use folder shell/input)",
         "folders in a circle: shell/input -> shell/threads -> shell/input",
     ]),
    ("unknown folder", {"widgets/knob.cpp": ["shell/screen.h"]}, 1, [
        "widgets/knob.cpp: folder widgets has no place in the layer order of tools/check-layers",
    ]),
    ("unknown folder under a known one", {"landscape/deep/sea.h": []}, 1, [
        "landscape/deep/sea.h: folder landscape/deep has no place in the layer order of tools/check-layers",
    ]),
    ("missing file", {"raster/text.cpp": ["shell/screen.h", "raster/text.h"]}, 1, [
        'raster/text.cpp:3: includes "raster/text.h", which is no file of the project',
    ]),
]


def make_tree(root, files):
    for path, includes in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write("// " + path + "\n")
            for name in includes:
                f.write(f"#include {name}\n" if name.startswith("<") else f'#include "{name}"\n')
    subprocess.run(["git", "init", "-q", root], check=True)
    subprocess.run(["git", "-C", root, "add", "."], check=True)


def check(files, *options):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, files)
        run = subprocess.run([CHECK, *options, root], capture_output=True, text=True)
        return run.returncode, run.stdout, run.stderr


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, added, status, faults in CASES:
            with self.subTest(name):
                code, out, err = check({**CLEAN, **added})
                self.assertEqual(code, status, out + err)
                if status == 0:
                    self.assertEqual(err, "")
                    self.assertEqual(out, "layers: 9 includes of 8 files in 5 folders, all pointing down\n")
                else:
                    self.assertEqual(err.splitlines()[:-1], faults)
                    self.assertRegex(err.splitlines()[-1],
                                     f"^check-layers: {len(faults)} faults? in the includes$")

    def test_graph_by_folder_in_layer_order(self):
        code, out, err = check({**CLEAN, "apps/main.cpp": ["shell/input/../files/data_folder.h"]}, "--graph")
        self.assertEqual(code, 0, err)
        self.assertEqual(out.splitlines()[:-1], [
            "shell ->",
            "fixmath -> shell",
            "shell/files -> shell",
            "shell/input -> fixmath shell/files",
            "apps -> shell/files",
            "tests -> fixmath shell/input",
        ])


if __name__ == "__main__":
    unittest.main()
