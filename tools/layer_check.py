#!/usr/bin/env python3
"""Checks the #include edges between the folders of src/.

The folders form layers that include only downward:
    core <- win <- launch <- bar, menus, input <- editor <- app
bar, menus and input never include each other, editor never includes bar, and only app
includes bar. hook (Qiko.dll) stands apart and may include core alone. A portable file
(no Windows header in it, its header or source partner, or anything they include) includes only core
and portable files of its own folder, and every file in core is portable.

    layer_check.py SRC_DIR            fails, naming file and edge, on any edge not allowed
    layer_check.py --report SRC_DIR   lists every edge between folders and every fault, exit 0
"""
import os
import re
import sys

RANK = {"core": 0, "win": 1, "launch": 2, "bar": 3, "menus": 3, "input": 3, "editor": 4, "app": 5}
DIRECTION = "core <- win <- launch <- bar, menus, input <- editor <- app"

# System headers that make a file a Win32 file.
WINDOWS_HEADERS = {
    "windows.h", "windowsx.h", "commctrl.h", "commdlg.h", "shellapi.h", "shlobj.h", "shobjidl.h",
    "shlwapi.h", "objbase.h", "objidl.h", "ole2.h", "oleidl.h", "unknwn.h", "psapi.h", "tlhelp32.h",
    "vdmdbg.h", "mmsystem.h", "lm.h", "winuser.h", "wingdi.h", "winbase.h", "winreg.h", "winnls.h",
}

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
ANGLED = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.M)


def edge_allowed(source, target):
    """Whether a file in folder `source` may include a file in folder `target`."""
    if source == target:
        return True
    if source == "hook":
        return target == "core"
    if source not in RANK or target not in RANK:
        return False
    if target == "bar":
        return source == "app"
    return RANK[target] < RANK[source]


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = {}  # "folder/name" -> (quoted includes, includes a Windows header)
        for folder in sorted(os.listdir(root)):
            path = os.path.join(root, folder)
            if not os.path.isdir(path):
                continue
            for dirpath, _, names in os.walk(path):
                for name in sorted(names):
                    if not name.endswith((".h", ".cpp")):
                        continue
                    full = os.path.join(dirpath, name)
                    rel = os.path.relpath(full, root).replace(os.sep, "/")
                    with open(full, encoding="utf-8", errors="replace") as f:
                        text = f.read()
                    windows = any(h.lower() in WINDOWS_HEADERS for h in ANGLED.findall(text))
                    self.files[rel] = (QUOTED.findall(text), windows)

    def portable(self, rel, seen=None):
        """No Windows header in the file, its partner or anything they include."""
        seen = set() if seen is None else seen
        stem = rel.rsplit(".", 1)[0]
        for part in (stem + ".h", stem + ".cpp"):
            if part in seen or part not in self.files:
                continue
            seen.add(part)
            includes, windows = self.files[part]
            if windows:
                return False
            if any(inc in self.files and not self.portable(inc, seen) for inc in includes):
                return False
        return True

    def edges(self):
        for rel, (includes, _) in self.files.items():
            for inc in includes:
                yield rel, inc

    def faults(self):
        found = [f"{rel}: core file includes a Windows header"
                 for rel in self.files if rel.startswith("core/") and not self.portable(rel)]
        for rel, inc in self.edges():
            source = rel.split("/", 1)[0]
            target = inc.split("/", 1)[0] if "/" in inc else source
            where = f"{rel}: includes {inc}"
            if not edge_allowed(source, target):
                found.append(f"{where} ({source} -> {target} goes against {DIRECTION})")
            elif self.portable(rel) and target != "core" and target != source:
                found.append(f"{where} (portable file includes {target}, not core or its own folder)")
            if "/" in inc and inc not in self.files:
                found.append(f"{where} (no such file under src)")
        # One fault per file and kind is enough to find it.
        return sorted(set(found))


def main(argv):
    report = "--report" in argv
    args = [a for a in argv if a != "--report"]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    tree = Tree(args[0])
    faults = tree.faults()
    if report:
        folders = {}
        for rel, inc in tree.edges():
            s, t = rel.split("/", 1)[0], inc.split("/", 1)[0]
            if "/" in inc and s != t:
                folders.setdefault((s, t), []).append(rel)
        for (s, t), users in sorted(folders.items()):
            mark = "" if edge_allowed(s, t) else "  NOT ALLOWED"
            print(f"{s} -> {t}: {len(users)} include(s){mark}")
    for fault in faults:
        print(("fault: " if report else "layer fault: ") + fault)
    if report:
        print(f"{len(faults)} fault(s)")
        return 0
    if faults:
        print(f"allowed direction: {DIRECTION}")
        return 1
    print(f"layers ok: {len(tree.files)} files, {DIRECTION}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
