#!/usr/bin/env python3
"""Checks that every C++ file includes only what its folder may include.

The rules are the table under "Who may include whom" in docs/architecture.md,
read from there so that the plan and the check are one: each row names files
(in its first column: `folder/` for every file below it, or a file name
pattern) and what they may include (in its second: `folder/` for anything
below it, a file's path, or `*` for anything). A file may include what any
row that names it allows. Only the words in backticks count; the rest of a
row explains it. Includes in angle brackets (system and library headers)
are not checked.

Usage: include_check.py SOURCE_ROOT
Prints each include no row allows, with its file and line, and exits 1 if
there is one.
"""
import fnmatch
import os
import re
import sys
from pathlib import Path

HEADING = "## Who may include whom"
# The folders that hold C++ (the build folders beside them are left out).
SOURCE_FOLDERS = ["common", "reader", "intro", "host", "tools", "tests", "bench", "fuzz"]


def read_rules(architecture):
    rules = []
    in_table = False
    for line in architecture.read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            in_table = line.strip() == HEADING
            continue
        if not in_table or not line.startswith("|"):
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 2:
            continue
        files = re.findall(r"`([^`]+)`", cells[0])
        allowed = re.findall(r"`([^`]+)`", cells[1])
        if files and allowed:
            rules.append((files, allowed))
    return rules


def names(pattern, path):
    if pattern.endswith("/"):
        return path.startswith(pattern)
    return fnmatch.fnmatchcase(path, pattern) or fnmatch.fnmatchcase(Path(path).name, pattern)


def allows(pattern, include):
    if pattern == "*":
        return True
    if pattern.endswith("/"):
        return include.startswith(pattern)
    return include == pattern


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    rules = read_rules(root / "docs" / "architecture.md")
    if not rules:
        print(f"no rules found under '{HEADING}' in docs/architecture.md")
        return 1
    listed = []
    for folder in SOURCE_FOLDERS:
        for parent, subfolders, files in os.walk(root / folder):
            subfolders[:] = [name for name in subfolders if name != "node_modules"]
            listed += [str((Path(parent) / name).relative_to(root)) for name in files
                       if name.endswith((".cpp", ".h"))]
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    faults = []
    for path in sorted(listed):
        source = root / path
        if not source.is_file():
            continue
        own = [allowed for files, allowed in rules if any(names(f, path) for f in files)]
        if not own:
            faults.append(f"{path}: no row of the table names this file")
            continue
        for number, text in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            found = include.match(text)
            if found and not any(allows(a, found.group(1)) for allowed in own for a in allowed):
                faults.append(f"{path}:{number}: includes {found.group(1)}, which its folder may not")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against docs/architecture.md ('{HEADING}')")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
