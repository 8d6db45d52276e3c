#!/usr/bin/env python3
"""Checks the direction of the core's folders.

The main window's commands (core/window) sit on top: no other core folder includes any of
its headers. Below the window, the folders must not include each other in a cycle
(model <- document <- storage; document <- state <- registry, summary <- entry,
output, check)."""
import pathlib
import re
import sys

core = pathlib.Path(sys.argv[1])
include = re.compile(r'#include "([a-z_]+)/([^"]+)"')
edges, faults = {}, []
for f in sorted(core.rglob("*")):
    if f.suffix not in (".h", ".cpp"):
        continue
    folder = f.relative_to(core).parts[0]
    for line in f.read_text(encoding="utf-8").splitlines():
        m = include.match(line.strip())
        if not m or m.group(1) == folder:
            continue
        if m.group(1) == "window":
            if folder != "window":
                faults.append(f"{f.relative_to(core)} includes window/{m.group(2)}")
            continue
        edges.setdefault(folder, set()).add(m.group(1))
edges.pop("window", None)

state = {}
def visit(node, path):
    if state.get(node) == "done":
        return
    if state.get(node) == "open":
        faults.append("cycle: " + " -> ".join(path[path.index(node):] + [node]))
        return
    state[node] = "open"
    for nxt in sorted(edges.get(node, ())):
        visit(nxt, path + [node])
    state[node] = "done"

for node in sorted(edges):
    visit(node, [])
print("\n".join(faults) if faults else "core folders: " + "; ".join(
    f"{k} -> {', '.join(sorted(v))}" for k, v in sorted(edges.items())))
sys.exit(1 if faults else 0)
