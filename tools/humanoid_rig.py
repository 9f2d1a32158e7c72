#!/usr/bin/env python3
"""Writes the low-poly humanoid: its bones and its one skinned body (scenes/templates/anim/humanoid.json),
the body itself in each look as a glTF file (scenes/anim/humanoid.gltf, suit.gltf, walker.gltf,
boss.gltf: one mesh, one draw, the skin weighted to the bones) and the clips its bones play
(scenes/anim/humanoid.json). Run from the repository root after changing the figure or a clip;
the files are committed as written."""
import json



BONES = {}  # name: (parent, offset from the parent) in the game's axes (+x right, +y up, +z forward)


def bone(name, parent, offset, children=()):
    BONES[name] = (parent, offset)
    return {"name": name, "position": offset, "children": list(children)}


def limb(side, sign):
    arm = bone(f"upper_arm.{side}", "chest", [sign * 0.21, 0.2, 0],
               [bone(f"forearm.{side}", f"upper_arm.{side}", [0, -0.29, 0],
                     [bone(f"hand.{side}", f"forearm.{side}", [0, -0.27, 0])])])
    leg = bone(f"thigh.{side}", "hips", [sign * 0.11, -0.04, 0],
               [bone(f"shin.{side}", f"thigh.{side}", [0, -0.44, 0],
                     [bone(f"foot.{side}", f"shin.{side}", [0, -0.43, 0])])])
    return arm, leg


def skeleton():
    BONES.clear()
    arm_l, leg_l = limb("L", -1)
    arm_r, leg_r = limb("R", 1)
    head = bone("head", "neck", [0, 0.08, 0])
    neck = bone("neck", "chest", [0, 0.24, 0], [head])
    chest = bone("chest", "spine", [0, 0.22, 0], [neck, arm_l, arm_r])
    spine = bone("spine", "hips", [0, 0.1, 0], [chest])
    return bone("hips", None, [0, 0.93, 0], [spine, leg_l, leg_r])


def figure(model):
    """The rig's bones and its one skinned body; `model` is the body's glTF file."""
    hips = skeleton()
    body = {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "model": model}]}
    return {"name": "Rig", "components": [{"type": "ClipPlayer", "clips": "anim/humanoid.json"}],
            "children": [hips, body]}


def rest(name):
    """A bone's place in the rig in the rest pose (no bone turns at rest)."""
    x = y = z = 0.0
    while name:
        parent, off = BONES[name]
        x, y, z = x + off[0], y + off[1], z + off[2]
        name = parent
    return (x, y, z)


# The body: tubes of rings (elliptic sections) along each chain of bones, continuous from the
# hips to the crown, from each shoulder to the fingers and from each hip to the ankle; a ring
# between two bones is pulled by both, so the skin bends at the joint instead of breaking.
SEGMENTS = 8


class body_mesh:
    def __init__(self):
        self.pos, self.nrm, self.col, self.joints, self.weights, self.tri = [], [], [], [], [], []

    def vertex(self, p, n, color, pull):
        bones = sorted(pull.items(), key=lambda kv: -kv[1])[:4]
        total = sum(w for _, w in bones)
        names = list(BONES)
        self.pos.append(p)
        self.nrm.append(n)
        self.col.append(color)
        self.joints.append([names.index(b) for b, _ in bones] + [0] * (4 - len(bones)))
        self.weights.append([w / total for _, w in bones] + [0.0] * (4 - len(bones)))
        return len(self.pos) - 1

    def triangle(self, a, b, c, outward):
        pa, pb, pc = self.pos[a], self.pos[b], self.pos[c]
        u = [pb[i] - pa[i] for i in range(3)]
        v = [pc[i] - pa[i] for i in range(3)]
        face = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        if sum(f * f for f in face) < 1e-14:
            return
        # Clockwise seen from outside is the game's front face.
        if sum(face[i] * outward[i] for i in range(3)) < 0:
            b, c = c, b
        self.tri += [a, b, c]

    def tube(self, rings, axis="y"):
        """rings: (centre, (r1, r2), colour, {bone: weight}); closed at both ends."""
        import math
        rows = []
        for centre, (r1, r2), color, pull in rings:
            row = []
            for j in range(SEGMENTS):
                th = 2 * math.pi * j / SEGMENTS
                c, s = math.cos(th), math.sin(th)
                if axis == "y":
                    off, n = (r1 * c, 0, r2 * s), (c / max(r1, 1e-3), 0, s / max(r2, 1e-3))
                else:
                    off, n = (r1 * c, r2 * s, 0), (c / max(r1, 1e-3), s / max(r2, 1e-3), 0)
                length = math.sqrt(sum(k * k for k in n))
                p = tuple(centre[i] + off[i] for i in range(3))
                row.append(self.vertex(p, tuple(k / length for k in n), color, pull))
            rows.append((row, centre))
        for (a, ca), (b, cb) in zip(rows, rows[1:]):
            for j in range(SEGMENTS):
                k = (j + 1) % SEGMENTS
                mid = [(ca[i] + cb[i]) / 2 for i in range(3)]
                out = [(self.pos[a[j]][i] + self.pos[b[k]][i]) / 2 - mid[i] for i in range(3)]
                self.triangle(a[j], b[j], b[k], out)
                self.triangle(a[j], b[k], a[k], out)
        for (row, centre), nxt, ring in ((rows[0], rows[1][1], rings[0]), (rows[-1], rows[-2][1], rings[-1])):
            away = [centre[i] - nxt[i] for i in range(3)]
            length = math.sqrt(sum(k * k for k in away)) or 1
            tip = self.vertex(centre, tuple(k / length for k in away), ring[2], ring[3])
            for j in range(SEGMENTS):
                self.triangle(tip, row[j], row[(j + 1) % SEGMENTS], away)


def at(bone_name, dy=0.0, dx=0.0, dz=0.0):
    x, y, z = rest(bone_name)
    return (x + dx, y + dy, z + dz)


def body(look):
    """The humanoid's skin; `look` names the colours of its parts."""
    skin, top, legs, boots = look["skin"], look["top"], look["legs"], look["boots"]
    m = body_mesh()
    h, sp, ch, nk, hd = "hips", "spine", "chest", "neck", "head"
    m.tube([(at(h, -0.09), (0.19, 0.12), legs, {h: 1}),
            (at(h, 0.02), (0.21, 0.13), legs, {h: 1}),
            (at(sp, -0.03), (0.2, 0.12), legs, {h: 0.6, sp: 0.4}),
            (at(sp, -0.03), (0.2, 0.12), top, {h: 0.6, sp: 0.4}),
            (at(sp, 0.1), (0.205, 0.125), top, {sp: 1}),
            (at(ch, 0.0), (0.225, 0.13), top, {sp: 0.5, ch: 0.5}),
            (at(ch, 0.14), (0.245, 0.14), top, {ch: 1}),
            (at(ch, 0.22), (0.2, 0.12), top, {ch: 1}),
            (at(nk, -0.01), (0.08, 0.075), top, {ch: 0.7, nk: 0.3}),
            (at(nk, -0.01), (0.08, 0.075), skin, {ch: 0.7, nk: 0.3}),
            (at(hd, -0.03), (0.065, 0.065), skin, {nk: 0.6, hd: 0.4}),
            (at(hd, 0.03), (0.12, 0.13), skin, {hd: 1}),
            (at(hd, 0.12), (0.14, 0.145), skin, {hd: 1}),
            (at(hd, 0.22), (0.12, 0.13), skin, {hd: 1}),
            (at(hd, 0.28), (0.06, 0.07), skin, {hd: 1})])
    for side in ("L", "R"):
        ua, fa, hn = f"upper_arm.{side}", f"forearm.{side}", f"hand.{side}"
        m.tube([(at(ua, 0.0), (0.058, 0.058), top, {ua: 0.5, ch: 0.5}),
                (at(ua, -0.02), (0.062, 0.06), top, {ua: 1}),
                (at(ua, -0.17), (0.055, 0.055), top, {ua: 1}),
                (at(fa, 0.03), (0.052, 0.052), top, {ua: 0.6, fa: 0.4}),
                (at(fa, -0.03), (0.05, 0.05), top, {ua: 0.4, fa: 0.6}),
                (at(fa, -0.15), (0.046, 0.046), top, {fa: 1}),
                (at(hn, 0.02), (0.045, 0.045), top, {fa: 0.8, hn: 0.2}),
                (at(hn, 0.02), (0.04, 0.04), skin, {fa: 0.8, hn: 0.2}),
                (at(hn, -0.04), (0.045, 0.03), skin, {hn: 1}),
                (at(hn, -0.1), (0.035, 0.022), skin, {hn: 1})])
        th, sh, ft = f"thigh.{side}", f"shin.{side}", f"foot.{side}"
        m.tube([(at(th, 0.05), (0.085, 0.09), legs, {th: 0.5, h: 0.5}),
                (at(th, -0.05), (0.09, 0.095), legs, {th: 1}),
                (at(th, -0.25), (0.075, 0.08), legs, {th: 1}),
                (at(sh, 0.03), (0.068, 0.07), legs, {th: 0.6, sh: 0.4}),
                (at(sh, -0.03), (0.065, 0.068), legs, {th: 0.4, sh: 0.6}),
                (at(sh, -0.22), (0.06, 0.065), legs, {sh: 1}),
                (at(sh, -0.34), (0.055, 0.06), legs, {sh: 1}),
                (at(sh, -0.34), (0.058, 0.063), boots, {sh: 1}),
                (at(ft, 0.05), (0.055, 0.06), boots, {sh: 0.5, ft: 0.5})])
        m.tube([(at(ft, 0.04, dz=-0.07), (0.055, 0.045), boots, {ft: 1}),
                (at(ft, 0.03, dz=0.0), (0.06, 0.055), boots, {ft: 1}),
                (at(ft, 0.025, dz=0.12), (0.055, 0.04), boots, {ft: 1}),
                (at(ft, 0.02, dz=0.18), (0.04, 0.025), boots, {ft: 1})], axis="z")
    return m


def colour(hexa):
    return [int(hexa[i:i + 2], 16) / 255 for i in (1, 3, 5, 7)]


LOOKS = {
    "humanoid": {"skin": "#d9a77fff", "top": "#5b6b3aff", "legs": "#3b4a2fff", "boots": "#2a2620ff"},
    "suit": {"skin": "#d9a77fff", "top": "#23272fff", "legs": "#1b1e24ff", "boots": "#0e0f12ff"},
    "walker": {"skin": "#c8705aff", "top": "#8e2a3cff", "legs": "#3a1c28ff", "boots": "#2a1018ff"},
    "boss": {"skin": "#b89ac8ff", "top": "#5a2a90ff", "legs": "#2a1840ff", "boots": "#1a0e28ff"},
}


def gltf(look):
    """The body as a glTF file: the skeleton's nodes, the skinned mesh and its inverse bind
    matrices, in glTF's right-handed axes (the game's x turned over)."""
    import base64
    import struct
    m = body({k: colour(v) for k, v in look.items()})
    names = list(BONES)
    flip = lambda v: (-v[0], v[1], v[2])
    blob = bytearray()

    def view(data, fmt, count):
        off = len(blob)
        blob.extend(struct.pack("<" + fmt * count, *data))
        while len(blob) % 4:
            blob.append(0)
        return off, len(blob) - off

    pos = [c for p in m.pos for c in flip(p)]
    nrm = [c for n in m.nrm for c in flip(n)]
    col = [c for v in m.col for c in v]
    jnt = [c for j in m.joints for c in j]
    wgt = [c for w in m.weights for c in w]
    ibm = []
    for b in names:
        x, y, z = flip(rest(b))
        ibm += [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1]
    parts = [(pos, "f", 5126, "VEC3", len(m.pos)), (nrm, "f", 5126, "VEC3", len(m.pos)),
             (col, "f", 5126, "VEC4", len(m.pos)), (jnt, "B", 5121, "VEC4", len(m.pos)),
             (wgt, "f", 5126, "VEC4", len(m.pos)), (m.tri, "H", 5123, "SCALAR", len(m.tri)),
             (ibm, "f", 5126, "MAT4", len(names))]
    views, accessors = [], []
    for i, (data, fmt, ctype, kind, count) in enumerate(parts):
        off, length = view(data, fmt, len(data))
        views.append({"buffer": 0, "byteOffset": off, "byteLength": length})
        acc = {"bufferView": i, "componentType": ctype, "count": count, "type": kind}
        if i == 0:
            acc["min"] = [min(pos[k::3]) for k in range(3)]
            acc["max"] = [max(pos[k::3]) for k in range(3)]
        accessors.append(acc)
    nodes = []
    for b in names:
        parent, off = BONES[b]
        node = {"name": b, "translation": list(flip(off))}
        kids = [names.index(c) for c in names if BONES[c][0] == b]
        if kids:
            node["children"] = kids
        nodes.append(node)
    nodes.append({"name": "Body", "mesh": 0, "skin": 0})
    return {
        "asset": {"version": "2.0", "generator": "tools/humanoid_rig.py"},
        "scene": 0, "scenes": [{"nodes": [names.index("hips"), len(names)]}],
        "nodes": nodes,
        "meshes": [{"name": "body", "primitives": [{"attributes": {
            "POSITION": 0, "NORMAL": 1, "COLOR_0": 2, "JOINTS_0": 3, "WEIGHTS_0": 4}, "indices": 5}]}],
        "skins": [{"joints": list(range(len(names))), "inverseBindMatrices": 6, "skeleton": names.index("hips")}],
        "accessors": accessors, "bufferViews": views,
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
    }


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
    # A rifleman at rest holds his rifle low across the body instead of letting his arms hang.
    add("idle_armed", 2, True, held(-45) + [rot("chest", (0, 0, 0, 0), (1, 3, 0, 0), (2, 0, 0, 0)),
                                            rot("head", (0, 0, -4, 0), (1, 0, 4, 0), (2, 0, -4, 0))])
    add("walk", 1.0, True, gait(1.0, 25, 40, 0.03, 3))
    add("run_armed", 0.6, True, gait(0.6, 40, 70, 0.06, 10, arms=False))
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


write("scenes/templates/anim/humanoid.json", figure("anim/humanoid.gltf"))
write("scenes/anim/humanoid.json", clips())
for name, look in LOOKS.items():
    skeleton()
    with open(f"scenes/anim/{name}.gltf", "w") as f:
        json.dump(gltf(look), f, separators=(",", ":"))
        f.write("\n")
