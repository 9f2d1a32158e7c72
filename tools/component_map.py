#!/usr/bin/env python3
"""Writes docs/components.md: every game component type, the room and files that hold it, and
the test files that exercise it. Run it after adding a component or its tests; `--check` only
tells whether the page is out of date."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
GAME_DIRS = ["core", "player", "enemies", "modes", "minigames", "props", "ads"]
OUT = ROOT / "docs" / "components.md"


def registered():
    """(room, class) for each registry.add<Class>() in the rooms' register.cpp files."""
    rows = []
    for d in GAME_DIRS:
        for reg in sorted((ROOT / d).rglob("register.cpp")):
            room = reg.parent.relative_to(ROOT).as_posix() + "/"
            for name in re.findall(r"registry\.add<(\w+)>\(\)", reg.read_text()):
                rows.append((room, name))
    return rows


def header_of(name):
    for d in GAME_DIRS:
        for h in (ROOT / d).rglob(name + ".hpp"):
            return h.relative_to(ROOT).as_posix()
    return None


def tests_of(name, test_files):
    pat = re.compile(r"\b" + re.escape(name) + r"\b")
    return [p for p, text in test_files if pat.search(text)]


def test_texts():
    """Each test file's text with the text of the test headers it includes (fixtures, rigs)."""
    tests = ROOT / "tests"
    out = []
    for p in sorted(tests.rglob("*_test.cpp")):
        text = p.read_text(errors="replace")
        for inc in re.findall(r'#include "([^"]+\.hpp)"', text):
            for base in (p.parent, tests):
                h = base / inc
                if h.is_file():
                    text += h.read_text(errors="replace")
                    break
        out.append((p.relative_to(ROOT).as_posix(), text))
    return out


def render():
    test_files = test_texts()
    lines = ["# Game components", "",
             "Every component type the game registers, the room that holds it, its header, and the",
             "test files that name it. Written by `tools/component_map.py`; do not edit by hand.", "",
             "| room | component | header | tests |", "| --- | --- | --- | --- |"]
    for room, name in registered():
        header = header_of(name) or "(none)"
        tests = tests_of(name, test_files)
        # The room's own mirrored tests first: those are the ones written for it.
        own = "tests/" + room
        tests.sort(key=lambda t: (not t.startswith(own), t))
        shown = ", ".join(t.removeprefix("tests/") for t in tests[:4]) or "none"
        if len(tests) > 4:
            shown += f" (+{len(tests) - 4} more)"
        lines.append(f"| {room} | `{name}` | {header} | {shown} |")
    return "\n".join(lines) + "\n"


def main():
    text = render()
    if "--check" in sys.argv[1:]:
        if not OUT.exists() or OUT.read_text() != text:
            print("docs/components.md is out of date: run python3 tools/component_map.py", file=sys.stderr)
            return 1
        return 0
    OUT.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
