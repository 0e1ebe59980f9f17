#!/usr/bin/env python3
"""Finds cycles between the folders of a source tree.

Every `#include "folder/..."` of a file under ROOT is an edge from the file's top folder to
`folder`, when ROOT holds a folder of that name. For every edge that lies on a cycle, the
shortest cycle through it is printed with one include line per edge (the first in path order);
exit 1 when there is a cycle, else 0.

    scripts/check_include_cycles.py [ROOT]     (default: src)
"""

import argparse
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx", ".inl", ".ipp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')


def read_edges(root: Path):
    """{(from, to): (file, line number, include line)} with the first include of each edge."""
    folders = {p.name for p in root.iterdir() if p.is_dir()}
    edges = {}
    for path in sorted(p for p in root.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES):
        relative = path.relative_to(root)
        if len(relative.parts) < 2:
            continue  # a file directly under the root belongs to no folder
        source = relative.parts[0]
        with path.open(encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match or match.group(1) not in folders or match.group(1) == source:
                    continue
                edges.setdefault((source, match.group(1)), (relative.as_posix(), number, line.strip()))
    return folders, edges


def shortest_path(following, source, target):
    """The folders of a shortest path from source to target (both included), or None."""
    before = {source: None}
    queue = [source]
    for node in queue:
        if node == target:
            path = [node]
            while before[path[-1]] is not None:
                path.append(before[path[-1]])
            return path[::-1]
        for step in following[node]:
            if step not in before:
                before[step] = node
                queue.append(step)
    return None


def cycles_through_every_edge(nodes, edges):
    """For each edge that closes a cycle, the shortest cycle through it, each cycle once, rotated
    to start at its smallest folder, in sorted order. Every edge on any cycle is shown, without
    the (exponentially many) longer cycles made of the same edges."""
    following = {node: sorted(b for (a, b) in edges if a == node) for node in nodes}
    found = set()
    for a, b in sorted(edges):
        back = shortest_path(following, b, a)
        if back is None:
            continue
        cycle = [a] + back  # a -> b -> ... -> a
        ring = cycle[:-1]
        first = ring.index(min(ring))
        ring = ring[first:] + ring[:first]
        found.add(tuple(ring + [ring[0]]))
    return sorted(found, key=lambda c: (len(c), c))


def main(argv=None):
    parser = argparse.ArgumentParser(description="Lists the include cycles between a source tree's folders.")
    parser.add_argument("root", nargs="?", default="src", help="the source root (default: src)")
    args = parser.parse_args(argv)
    root = Path(args.root)
    if not root.is_dir():
        print(f"check_include_cycles: {root}: no such folder", file=sys.stderr)
        return 2
    folders, edges = read_edges(root)
    cycles = cycles_through_every_edge(folders, edges)
    if not cycles:
        print(f"no include cycles among the {len(folders)} folders of {root}")
        return 0
    for cycle in cycles:
        print("cycle: " + " -> ".join(cycle))
        for a, b in zip(cycle, cycle[1:]):
            file, number, line = edges[(a, b)]
            print(f"  {a} -> {b}: {file}:{number}: {line}")
    print(f"{len(cycles)} include cycle{'s' if len(cycles) != 1 else ''} in {root}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
