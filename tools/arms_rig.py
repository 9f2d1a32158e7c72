#!/usr/bin/env python3
"""Writes the player's arms in view (scenes/templates/anim/arms.json): two forearms ending in
hands, as bones under the arms' object beside the pistol, and the clips the arms' animator
states name (scenes/anim/arms.json): idle, walk, shoot, reload (the left hand leaves the grip
for a fresh magazine and slaps it home) and land. The right hand holds the grip; the pistol
itself and the whole arms' kick, sway and reload dip belong to the ViewWeapon component.
The parts with ids take the equipped hand's material in the shop. Run from the repository root
after changing the arms or a clip; both files are committed as written."""
import json

SKIN = "#c79a7aff"


def part(name, pos, scale, ident=None, rotation=None):
    p = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": SKIN}]}
    if ident:
        p["id"] = ident
    if rotation:
        p["rotation"] = rotation
    return p


def bone(name, pos, parts=(), children=(), rotation=None):
    b = {"name": name, "position": pos, "children": list(parts) + list(children)}
    if rotation:
        b["rotation"] = rotation
    return b


def arms():
    # Positions in the arms' space: the pistol's grip is at (0, -0.03, 0.03).
    right = bone("forearm.R", [0, -0.04, -0.12], [part("geo", [0, 0, 0], [0.09, 0.09, 0.32], "forearm")],
                 [bone("hand.R", [0, 0.01, 0.15], [part("geo", [0, 0, 0], [0.075, 0.085, 0.085], "hand_right")])])
    left = bone("forearm.L", [-0.1, -0.11, -0.1], [part("geo", [0, 0, 0], [0.085, 0.085, 0.3], "forearm_left")],
                [bone("hand.L", [0, 0.01, 0.17], [part("geo", [0, 0, 0], [0.07, 0.06, 0.085], "hand_left")])],
                rotation=[0, 28, 0])
    return {"name": "ArmsRig", "components": [{"type": "ClipPlayer", "clips": "anim/arms.json", "death_clip": ""}],
            "children": [right, left]}


def rot(name, *keys):
    return {"bone": name, "rotation": [list(k) for k in keys]}


def pos(name, *keys):
    return {"bone": name, "position": [list(k) for k in keys]}


def clips():
    c = []

    def add(name, length, loop, tracks):
        c.append({"name": name, "length": length, "loop": loop, "tracks": tracks})

    add("idle", 2.0, True, [pos("forearm.L", (0, 0, 0, 0), (1.0, 0, 0.004, 0), (2.0, 0, 0, 0)),
                            pos("forearm.R", (0, 0, 0, 0), (1.0, 0, 0.003, 0), (2.0, 0, 0, 0))])
    add("walk", 0.8, True, [pos("forearm.L", (0, 0, 0, 0), (0.2, 0, 0.006, 0), (0.4, 0, 0, 0), (0.6, 0, 0.006, 0),
                                (0.8, 0, 0, 0)),
                            rot("hand.L", (0, 0, 0, 0), (0.4, 0, 0, 4), (0.8, 0, 0, 0))])
    add("shoot", 0.2, True, [pos("forearm.R", (0, 0, 0, 0), (0.04, 0, 0.004, -0.012), (0.2, 0, 0, 0)),
                             pos("forearm.L", (0, 0, 0, 0), (0.04, 0, 0.004, -0.01), (0.2, 0, 0, 0))])
    # Down to the belt, a pause for the magazine, up again and a slap on the grip.
    add("reload", 1.5, False, [pos("forearm.L", (0, 0, 0, 0), (0.35, -0.03, -0.12, -0.08), (0.75, -0.03, -0.13, -0.08),
                                   (1.1, 0, -0.01, 0), (1.2, 0, 0.015, 0.01), (1.5, 0, 0, 0)),
                               rot("forearm.L", (0, 0, 0, 0), (0.35, 35, -25, 0), (0.75, 35, -25, 0), (1.1, 0, 0, 0)),
                               rot("hand.L", (0, 0, 0, 0), (0.35, 0, 0, -40), (0.75, 0, 0, -40), (1.1, 0, 0, 0))])
    add("land", 0.5, False, [pos("forearm.L", (0, 0, -0.025, 0), (0.5, 0, 0, 0)),
                             pos("forearm.R", (0, 0, -0.02, 0), (0.5, 0, 0, 0))])
    return {"clips": c}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


write("scenes/templates/anim/arms.json", arms())
write("scenes/anim/arms.json", clips())
