#!/usr/bin/env python3
"""Fails when the #include lines under src/ break the layout.

Three rules: a quoted include is a path from src/; a layer includes only itself and the layers
below it (scenes -> interface -> data -> engine -> platform); and the folders under src/scenes/
include one another without a cycle. An include in angle brackets of a file under src/ is held to
the same rules (src/ is on every include path, so it compiles); other angle includes are the
system's.
Prints every include that points upward and every cycle of folders, with one include line that
makes each edge of it. Run from anywhere: python3 scripts/check-folders.py [SRC]
"""

import os
import re
import sys

LAYERS = ["platform", "engine", "data", "interface", "scenes"]
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANGLED = re.compile(r'^\s*#\s*include\s*<([^>]+)>')


def source_files(src):
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(root, name)
                yield os.path.relpath(path, src).replace(os.sep, "/")


def includes(src, rel):
    with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as file:
        for number, line in enumerate(file, 1):
            match = QUOTED.match(line)
            if match:
                yield number, match.group(1)
                continue
            match = ANGLED.match(line)
            # Found under src/ before any system folder, as the compiler would.
            if match and os.path.isfile(os.path.join(src, match.group(1))):
                yield number, match.group(1)


def scene_folder(rel):
    # A file directly in src/scenes/ stands by itself: GameSetup.* sits above the folders, as it
    # builds every scene, and SceneNames.h below them, as every scene may name the others.
    parts = rel.split("/")
    if parts[0] != "scenes":
        return None
    return parts[1] if len(parts) > 2 else os.path.splitext(parts[1])[0]


def cycles(edges):
    """The strongly connected components of more than one folder (Tarjan), each as a cycle."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                found.append(cycle_in(sorted(component), edges))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def cycle_in(component, edges):
    """One closed walk through the component, found by a breadth-first search back to its start."""
    members = set(component)
    start = component[0]
    came_from = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(edges.get(node, ())):
            if nxt == start:
                path = [node]
                while came_from[path[-1]] is not None:
                    path.append(came_from[path[-1]])
                return list(reversed(path)) + [start]
            if nxt in members and nxt not in came_from:
                came_from[nxt] = node
                queue.append(nxt)
    return component + [start]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    problems = 0
    edges, witness = {}, {}
    for rel in source_files(src):
        layer = rel.split("/")[0]
        for number, target in includes(src, rel):
            target_layer = target.split("/")[0]
            if target_layer not in LAYERS:
                # A path from src/ is what places the included file in its layer and folder.
                print(f"check-folders: src/{rel}:{number}: {target} is not a path from src/")
                problems += 1
            elif layer in LAYERS and LAYERS.index(target_layer) > LAYERS.index(layer):
                print(f"check-folders: src/{rel}:{number}: the {layer} layer includes "
                      f"{target}, a layer above it")
                problems += 1
            source, dest = scene_folder(rel), scene_folder(target)
            if source and dest and source != dest:
                edges.setdefault(source, set()).add(dest)
                witness.setdefault((source, dest), f"src/{rel}:{number}: {target}")
    for cycle in cycles(edges):
        print("check-folders: a cycle of folders under src/scenes: " + " -> ".join(cycle))
        for source, dest in zip(cycle, cycle[1:]):
            print(f"check-folders:   {source} -> {dest}  ({witness[(source, dest)]})")
        problems += 1
    if problems:
        return 1
    print("check-folders: no include points up a layer, no cycle of folders under src/scenes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
