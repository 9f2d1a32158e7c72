#!/usr/bin/env python3
"""Writes the low-poly humanoid (twelve parts, each one draw: the hands end the sleeves and the
head sits on the collar): its bones and body parts (scenes/templates/anim/humanoid.json)
and the clips its bones play (scenes/anim/humanoid.json). Run from the repository root after
changing the figure or a clip; both files are committed as written."""
import json

SKIN, CLOTH, TROUSERS, BOOTS = "#d9a77fff", "#5b6b3aff", "#3b4a2fff", "#2a2620ff"


def part(name, mesh, pos, scale, color):
    return {"name": name, "position": pos, "scale": scale,
            "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color}]}


def bone(name, pos, parts=(), children=()):
    return {"name": name, "position": pos, "children": list(parts) + list(children)}


def limb(side, sign):
    arm = bone(f"upper_arm.{side}", [sign * 0.21, 0.2, 0],
               [part("geo", "Cube", [0, -0.14, 0], [0.11, 0.3, 0.11], CLOTH)],
               [bone(f"forearm.{side}", [0, -0.29, 0],
                     [part("geo", "Cube", [0, -0.15, 0], [0.1, 0.32, 0.1], CLOTH)],
                     [bone(f"hand.{side}", [0, -0.27, 0])])])
    leg = bone(f"thigh.{side}", [sign * 0.11, -0.04, 0],
               [part("geo", "Cube", [0, -0.22, 0], [0.16, 0.45, 0.17], TROUSERS)],
               [bone(f"shin.{side}", [0, -0.44, 0],
                     [part("geo", "Cube", [0, -0.21, 0], [0.13, 0.43, 0.14], TROUSERS)],
                     [bone(f"foot.{side}", [0, -0.43, 0],
                           [part("geo", "Cube", [0, -0.02, 0.05], [0.12, 0.07, 0.25], BOOTS)])])])
    return arm, leg


def figure():
    arm_l, leg_l = limb("L", -1)
    arm_r, leg_r = limb("R", 1)
    head = bone("head", [0, 0.08, 0], [part("geo", "Sphere", [0, 0.11, 0], [0.27, 0.34, 0.28], SKIN)])
    neck = bone("neck", [0, 0.24, 0], children=[head])
    chest = bone("chest", [0, 0.22, 0], [part("geo", "Cube", [0, 0.1, 0], [0.48, 0.34, 0.27], CLOTH)],
                 [neck, arm_l, arm_r])
    spine = bone("spine", [0, 0.1, 0], [part("geo", "Cube", [0, 0.06, 0], [0.4, 0.2, 0.24], CLOTH)], [chest])
    hips = bone("hips", [0, 0.93, 0], [part("geo", "Cube", [0, 0.02, 0], [0.4, 0.18, 0.25], TROUSERS)],
                [spine, leg_l, leg_r])
    return {"name": "Rig", "components": [{"type": "ClipPlayer", "clips": "anim/humanoid.json"}],
            "children": [hips]}


def rot(name, *keys):
    return {"bone": name, "rotation": [list(k) for k in keys]}


def pos(name, *keys):
    return {"bone": name, "position": [list(k) for k in keys]}


def held(x=-75, t=0):
    """Arms forward, holding a rifle at the chest."""
    return [rot("upper_arm.R", (t, x, 0, 8)), rot("forearm.R", (t, -20, 0, 0)),
            rot("upper_arm.L", (t, x + 5, 0, -30)), rot("forearm.L", (t, -35, 0, 0))]


def gait(length, swing, knee, bob, lean, arms=True):
    h = length / 2
    tracks = [
        rot("thigh.L", (0, -swing, 0, 0), (h, swing, 0, 0), (length, -swing, 0, 0)),
        rot("thigh.R", (0, swing, 0, 0), (h, -swing, 0, 0), (length, swing, 0, 0)),
        rot("shin.L", (0, knee * 0.3, 0, 0), (h / 2, knee, 0, 0), (h, knee * 0.3, 0, 0), (length, knee * 0.3, 0, 0)),
        rot("shin.R", (0, knee * 0.3, 0, 0), (h, knee * 0.3, 0, 0), (h * 1.5, knee, 0, 0), (length, knee * 0.3, 0, 0)),
        pos("hips", (0, 0, 0, 0), (h / 2, 0, bob, 0), (h, 0, 0, 0), (h * 1.5, 0, bob, 0), (length, 0, 0, 0)),
        rot("spine", (0, lean, 0, 0)),
    ]
    if arms:
        tracks += [rot("upper_arm.L", (0, swing * 0.8, 0, 0), (h, -swing * 0.8, 0, 0), (length, swing * 0.8, 0, 0)),
                   rot("upper_arm.R", (0, -swing * 0.8, 0, 0), (h, swing * 0.8, 0, 0), (length, -swing * 0.8, 0, 0)),
                   rot("forearm.L", (0, -25, 0, 0)), rot("forearm.R", (0, -25, 0, 0))]
    else:
        tracks += held()
    return tracks


def strafe(length, side):
    h = length / 2
    return [rot("thigh.L", (0, 0, 0, -18 * side), (h, 0, 0, 8 * side), (length, 0, 0, -18 * side)),
            rot("thigh.R", (0, 0, 0, -8 * side), (h, 0, 0, 18 * side), (length, 0, 0, -8 * side)),
            rot("shin.L", (0, 12, 0, 0), (h, 25, 0, 0), (length, 12, 0, 0)),
            rot("shin.R", (0, 25, 0, 0), (h, 12, 0, 0), (length, 25, 0, 0)),
            pos("hips", (0, 0, -0.03, 0), (h, 0, 0.01, 0), (length, 0, -0.03, 0))] + held()


def clips():
    c = []

    def add(name, length, loop, tracks):
        c.append({"name": name, "length": length, "loop": loop, "tracks": tracks})

    add("idle", 2, True, [rot("chest", (0, 0, 0, 0), (1, 3, 0, 0), (2, 0, 0, 0)),
                          rot("upper_arm.L", (0, 0, 0, -6)), rot("upper_arm.R", (0, 0, 0, 6)),
                          rot("head", (0, 0, -4, 0), (1, 0, 4, 0), (2, 0, -4, 0))])
    add("walk", 1.0, True, gait(1.0, 25, 40, 0.03, 3))
    add("run", 0.6, True, gait(0.6, 40, 70, 0.06, 10))
    add("strafe_left", 0.7, True, strafe(0.7, -1))
    add("strafe_right", 0.7, True, strafe(0.7, 1))
    add("aim", 0.5, True, held())
    add("shoot", 0.3, True, held() + [rot("chest", (0, 0, 0, 0), (0.05, -6, 0, 0), (0.3, 0, 0, 0))])
    # Shooting over cover stands: the colliders the player's shots meet keep their standing place.
    add("cover_shoot", 0.3, True, held() + [rot("spine", (0, 8, 0, 0)),
                                            rot("chest", (0, 0, 0, 0), (0.05, -6, 0, 0), (0.3, 0, 0, 0))])
    add("kneel", 0.6, False, [rot("thigh.L", (0, 0, 0, 0), (0.6, -80, 0, 0)), rot("shin.L", (0, 0, 0, 0), (0.6, 80, 0, 0)),
                              rot("thigh.R", (0, 0, 0, 0), (0.6, -20, 0, 0)), rot("shin.R", (0, 0, 0, 0), (0.6, 100, 0, 0)),
                              pos("hips", (0, 0, 0, 0), (0.6, 0, -0.38, 0))] + held())
    add("reload", 1.2, False, held() + [rot("forearm.L", (0, -35, 0, 0), (0.3, -110, 0, 20), (0.9, -110, 0, 20), (1.2, -35, 0, 0)),
                                        rot("head", (0, 0, 0, 0), (0.3, 20, 0, 0), (0.9, 20, 0, 0), (1.2, 0, 0, 0))])
    add("hands_up", 0.4, False, [rot("upper_arm.L", (0, 0, 0, 0), (0.4, 0, 0, -160)), rot("upper_arm.R", (0, 0, 0, 0), (0.4, 0, 0, 160)),
                                 rot("forearm.L", (0, 0, 0, 0), (0.4, 0, 0, 10)), rot("forearm.R", (0, 0, 0, 0), (0.4, 0, 0, -10))])
    add("draw", 0.5, False, [rot("upper_arm.R", (0, 0, 0, 6), (0.2, 20, 0, 20), (0.5, -75, 0, 8)),
                             rot("forearm.R", (0, 0, 0, 0), (0.2, -60, 0, 0), (0.5, -20, 0, 0)),
                             rot("upper_arm.L", (0, 0, 0, 0), (0.5, -70, 0, -30)), rot("forearm.L", (0, 0, 0, 0), (0.5, -35, 0, 0))])
    add("die", 0.7, False, [rot("hips", (0, 0, 0, 0), (0.15, -20, 0, 0), (0.7, -88, 0, 0)),
                            pos("hips", (0, 0, 0, 0), (0.25, 0, -0.35, 0), (0.7, 0, -0.8, 0)),
                            rot("thigh.L", (0, 0, 0, 0), (0.7, 10, 0, -8)), rot("thigh.R", (0, 0, 0, 0), (0.7, -15, 0, 8)),
                            rot("upper_arm.L", (0, 0, 0, 0), (0.7, 0, 0, -70)), rot("upper_arm.R", (0, 0, 0, 0), (0.7, 0, 0, 80)),
                            rot("head", (0, 0, 0, 0), (0.7, -20, 25, 0))])
    add("stand", 0.8, False, [rot("hips", (0, -88, 0, 0), (0.5, -30, 0, 0), (0.8, 0, 0, 0)),
                              pos("hips", (0, 0, -0.8, 0), (0.5, 0, -0.4, 0), (0.8, 0, 0, 0)),
                              rot("thigh.L", (0, -60, 0, 0), (0.8, 0, 0, 0)), rot("shin.L", (0, 90, 0, 0), (0.8, 0, 0, 0))])
    for name, side in (("hit_left", -1), ("hit_right", 1)):
        add(name, 0.4, False, [rot("spine", (0, 0, 0, 0), (0.08, -10, 0, 14 * side), (0.4, 0, 0, 0)),
                               rot("head", (0, 0, 0, 0), (0.08, 0, 20 * side, 10 * side), (0.4, 0, 0, 0)),
                               rot("upper_arm.L", (0, 0, 0, 0), (0.1, -30, 0, -40), (0.4, 0, 0, 0)),
                               rot("upper_arm.R", (0, 0, 0, 0), (0.1, -30, 0, 40), (0.4, 0, 0, 0))])
    add("throw", 0.8, False, [rot("upper_arm.R", (0, 0, 0, 0), (0.35, 40, 0, 150), (0.55, -60, 0, 40), (0.8, 0, 0, 0)),
                              rot("forearm.R", (0, 0, 0, 0), (0.35, -70, 0, 0), (0.55, -10, 0, 0), (0.8, 0, 0, 0)),
                              rot("chest", (0, 0, 0, 0), (0.35, 0, -25, 0), (0.55, 10, 20, 0), (0.8, 0, 0, 0))])
    add("grab", 0.6, False, [rot("upper_arm.L", (0, 0, 0, 0), (0.3, -80, 0, -10), (0.6, -50, 0, 0)),
                             rot("upper_arm.R", (0, 0, 0, 0), (0.3, -80, 0, 10), (0.6, -50, 0, 0)),
                             rot("spine", (0, 0, 0, 0), (0.3, 20, 0, 0), (0.6, 5, 0, 0))])
    add("land", 0.4, False, [pos("hips", (0, 0, -0.25, 0), (0.4, 0, 0, 0)),
                             rot("thigh.L", (0, -40, 0, 0), (0.4, 0, 0, 0)), rot("shin.L", (0, 60, 0, 0), (0.4, 0, 0, 0)),
                             rot("thigh.R", (0, -40, 0, 0), (0.4, 0, 0, 0)), rot("shin.R", (0, 60, 0, 0), (0.4, 0, 0, 0))])
    return {"clips": c, "aliases": {"sprint": "run", "stand_shoot": "shoot", "skate": "run", "stand_up": "stand"}}


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


write("scenes/templates/anim/humanoid.json", figure())
write("scenes/anim/humanoid.json", clips())
