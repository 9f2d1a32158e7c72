#!/usr/bin/env python3
"""Fails on an include that runs against the layers (docs/architecture.md, "Rooms"):

- a file below app/ (the game rooms, platform/) that includes app/;
- platform/ including the game;
- a Bullet, SDL, GL, Recast, Dear ImGui or Emscripten header included above platform/ outside bench/,
  directly or through a platform/ header;
- two game rooms that include each other, unless the pair is listed under "Two-way includes"
  in docs/architecture.md (two pairs at most, each with its reason).

A room is the folder a file sits in (enemies/shooting/, core/rules/, ...). Run from anywhere;
prints one line per fault and exits 1 when there is any.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
GAME = ("core", "player", "enemies", "props", "modes", "minigames", "ads")
MAX_PAIRS = 2
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
BACKEND = re.compile(r"^(SDL|SDL2/|GL/|GLES|epoxy/|glad/|bt[A-Z]|Bullet|LinearMath/|Recast|Detour|DebugUtils/|emscripten|"
                     r"imgui|imstb_|imconfig)")
PAIR = re.compile(r"^- `([^`]+)/` and `([^`]+)/`:", re.MULTILINE)


def sources(top):
    base = ROOT / top
    if not base.is_dir():
        return []
    return sorted(p for p in base.rglob("*") if p.suffix in (".hpp", ".cpp", ".h"))


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))


def room_of(rel):
    return str(pathlib.PurePosixPath(rel).parent)


def allowed_pairs(faults):
    doc = ROOT / "docs" / "architecture.md"
    pairs = {frozenset(m) for m in PAIR.findall(doc.read_text(encoding="utf-8"))}
    if len(pairs) > MAX_PAIRS:
        faults.append(f"docs/architecture.md lists {len(pairs)} two-way pairs; at most {MAX_PAIRS} may stay")
    return pairs


def backend_headers():
    """The platform/ headers that bring in a Bullet, SDL, GL or Recast header, directly or
    through other platform/ headers."""
    direct = {}
    for path in sources("platform"):
        if path.suffix == ".cpp":
            continue
        rel = path.relative_to(ROOT).as_posix()
        direct[rel] = includes(path)
    tainted = {rel for rel, incs in direct.items() if any(k == "<" and BACKEND.match(n) for k, n in incs)}
    grew = True
    while grew:
        grew = False
        for rel, incs in direct.items():
            if rel not in tainted and any(n in tainted for _, n in incs):
                tainted.add(rel)
                grew = True
    return tainted


def main():
    faults = []
    leaky = backend_headers()
    edges = {}  # (from room, to room) -> first file that makes the edge
    for top in GAME + ("platform", "app", "tests", "fuzz"):
        for path in sources(top):
            rel = path.relative_to(ROOT).as_posix()
            for kind, name in includes(path):
                first = name.split("/", 1)[0]
                below_app = top != "app" and top in GAME + ("platform",)
                if below_app and first == "app":
                    faults.append(f"{rel}: includes {name}, but nothing below app/ includes app/")
                if top == "platform" and first in GAME:
                    faults.append(f"{rel}: includes {name}, but platform/ includes nothing of the game")
                if top != "platform" and kind == "<" and BACKEND.match(name):
                    faults.append(f"{rel}: includes <{name}>; Bullet, SDL, GL, Recast and ImGui stay behind platform/")
                if top != "platform" and name in leaky:
                    faults.append(f"{rel}: includes {name}, which brings in a Bullet, SDL, GL, Recast or ImGui header")
                if top in GAME and first in GAME:
                    edge = (room_of(rel), room_of(name))
                    if edge[0] != edge[1]:
                        edges.setdefault(edge, rel)
    allowed = allowed_pairs(faults)
    for (a, b), rel in sorted(edges.items()):
        if a < b and (b, a) in edges and frozenset((a, b)) not in allowed:
            faults.append(f"{a}/ and {b}/ include each other ({rel} and {edges[(b, a)]}); "
                          "break the cycle or list the pair with its reason in docs/architecture.md")
    for f in faults:
        print("include check: " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
