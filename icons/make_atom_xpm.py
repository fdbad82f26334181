#!/usr/bin/env python3
"""Draws the About box's picture, an atom, and writes it as XPM data in C++.

A shaded nucleus of red and grey nucleons sits in the middle of three tilted electron
orbits, each carrying one electron, on a dark round-lit background.  The scene is ray-cast
with 4 x 4 samples per pixel, then cut down to exactly 185 colours (median cut), since the
picture is 61 by 61 pixels with 185 colours of two characters each.

Usage: python3 make_atom_xpm.py [OUTPUT]   (default: atom_xpm.cpp beside this script)
Standard library only; the output is the same on every run.
"""

import math
import os
import sys

SIZE = 61
COLOURS = 185
SAMPLES = 4  # per pixel and axis
CENTRE = (SIZE - 1) / 2.0

LIGHT = (-0.45, -0.55, 0.70)  # towards the viewer, from the upper left (y grows downwards)
_len = math.sqrt(sum(c * c for c in LIGHT))
LIGHT = tuple(c / _len for c in LIGHT)

ORBIT_A = 27.0  # semi-major axis, pixels
ORBIT_B = 8.5  # semi-minor axis: the tilt of each orbit's circle
ORBIT_HALF_WIDTH = 1.15
ORBIT_COLOUR = (0.45, 0.85, 1.0)
ORBITS = [math.radians(d) for d in (90.0, 30.0, 150.0)]
ELECTRON_RADIUS = 3.2
ELECTRON_COLOUR = (0.25, 0.45, 1.0)
ELECTRON_PHASES = [math.radians(d) for d in (160.0, 20.0, 20.0)]

PROTON = (0.85, 0.12, 0.10)
NEUTRON = (0.70, 0.72, 0.78)
NUCLEON_RADIUS = 3.6


def nucleons():
    """Positions (x, y, z) and colours of a small, roughly round cluster."""
    out = [((0.0, 0.0, 3.0), PROTON)]
    ring = 6
    for i in range(ring):
        ang = 2 * math.pi * i / ring + 0.3
        pos = (3.9 * math.cos(ang), 3.9 * math.sin(ang), 0.8)
        out.append((pos, PROTON if i % 2 == 0 else NEUTRON))
    for i in range(3):
        ang = 2 * math.pi * i / 3 + 0.9
        pos = (2.4 * math.cos(ang), 2.4 * math.sin(ang), -2.6)
        out.append((pos, NEUTRON if i % 2 == 0 else PROTON))
    return out


NUCLEONS = nucleons()


def shade(colour, normal, ambient=0.22, specular=0.55, shininess=24):
    diffuse = max(0.0, sum(n * l for n, l in zip(normal, LIGHT)))
    # Blinn-Phong half vector between the light and the viewer (0, 0, 1).
    half = (LIGHT[0], LIGHT[1], LIGHT[2] + 1.0)
    hl = math.sqrt(sum(h * h for h in half))
    spec = max(0.0, sum(n * h / hl for n, h in zip(normal, half))) ** shininess
    return tuple(min(1.0, c * (ambient + (1 - ambient) * diffuse) + specular * spec)
                 for c in colour)


def background(x, y):
    r = math.hypot(x, y) / (SIZE / 2.0)
    glow = max(0.0, 1.0 - r) ** 1.5
    return (0.03 + 0.10 * glow, 0.04 + 0.12 * glow, 0.12 + 0.25 * glow)


def sphere_hit(px, py, centre, radius):
    """Depth and normal where the view ray through (px, py) meets the sphere, or None."""
    dx, dy = px - centre[0], py - centre[1]
    d2 = dx * dx + dy * dy
    if d2 >= radius * radius:
        return None
    dz = math.sqrt(radius * radius - d2)
    return centre[2] + dz, (dx / radius, dy / radius, dz / radius)


def orbit_frame(angle):
    return math.cos(angle), math.sin(angle)


def orbit_point(angle, t):
    """A point of an orbit in picture coordinates with its depth (front half: z > 0)."""
    c, s = orbit_frame(angle)
    u, v = ORBIT_A * math.cos(t), ORBIT_B * math.sin(t)
    depth = math.sin(t) * math.sqrt(ORBIT_A ** 2 - ORBIT_B ** 2)
    return (c * u - s * v, s * u + c * v, depth)


ELECTRONS = [orbit_point(a, p) for a, p in zip(ORBITS, ELECTRON_PHASES)]


def orbit_hit(px, py, angle):
    """Depth and tube normal where the ray meets the orbit's tube, or None."""
    c, s = orbit_frame(angle)
    u = c * px + s * py
    v = -s * px + c * py
    f = (u / ORBIT_A) ** 2 + (v / ORBIT_B) ** 2 - 1.0
    gu, gv = 2 * u / ORBIT_A ** 2, 2 * v / ORBIT_B ** 2
    g = math.hypot(gu, gv)
    if g == 0:
        return None
    dist = f / g  # signed: outside > 0
    if abs(dist) >= ORBIT_HALF_WIDTH:
        return None
    t = math.atan2(v / ORBIT_B, u / ORBIT_A)
    depth = math.sin(t) * math.sqrt(ORBIT_A ** 2 - ORBIT_B ** 2)
    across = dist / ORBIT_HALF_WIDTH
    nz = math.sqrt(max(0.0, 1.0 - across * across))
    # The tube's outward direction in the picture plane, back in picture coordinates.
    ou, ov = gu / g, gv / g
    ox, oy = c * ou - s * ov, s * ou + c * ov
    normal = (ox * across, oy * across, nz)
    return depth + nz * ORBIT_HALF_WIDTH, normal


def sample(px, py):
    best_z, colour = -1e9, None
    for centre, base in NUCLEONS:
        hit = sphere_hit(px, py, centre, NUCLEON_RADIUS)
        if hit and hit[0] > best_z:
            best_z, colour = hit[0], shade(base, hit[1])
    for angle in ORBITS:
        hit = orbit_hit(px, py, angle)
        if hit and hit[0] > best_z:
            # The far half of each orbit is dimmed, so the orbits read as lying in depth.
            dim = 1.0 if hit[0] > 0 else 0.5
            lit = shade(ORBIT_COLOUR, hit[1], ambient=0.35, specular=0.35, shininess=12)
            best_z, colour = hit[0], tuple(c * dim for c in lit)
    for centre in ELECTRONS:
        hit = sphere_hit(px, py, centre, ELECTRON_RADIUS)
        if hit and hit[0] > best_z:
            best_z, colour = hit[0], shade(ELECTRON_COLOUR, hit[1], specular=0.8)
    return colour if colour else background(px, py)


def render():
    pixels = []
    step = 1.0 / SAMPLES
    for row in range(SIZE):
        for col in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = col - CENTRE + (sx + 0.5) * step - 0.5
                    py = row - CENTRE + (sy + 0.5) * step - 0.5
                    c = sample(px, py)
                    for i in range(3):
                        acc[i] += c[i]
            n = SAMPLES * SAMPLES
            pixels.append(tuple(round(65535 * min(1.0, a / n)) for a in acc))
    return pixels


def median_cut(pixels, count):
    """Exactly `count` boxes of distinct colours; returns the palette and each pixel's index."""
    weights = {}
    for p in pixels:
        weights[p] = weights.get(p, 0) + 1
    if len(weights) < count:
        raise SystemExit(f"only {len(weights)} distinct colours, {count} needed")
    boxes = [list(weights)]

    def spread(box):
        ranges = [max(c[i] for c in box) - min(c[i] for c in box) for i in range(3)]
        axis = max(range(3), key=lambda i: ranges[i])
        return ranges[axis] * sum(weights[c] for c in box), axis

    while len(boxes) < count:
        splittable = [b for b in boxes if len(b) > 1]
        box = max(splittable, key=lambda b: spread(b)[0])
        axis = spread(box)[1]
        box.sort(key=lambda c: (c[axis], c))
        total = sum(weights[c] for c in box)
        acc, cut = 0, 1
        for i, c in enumerate(box[:-1]):
            acc += weights[c]
            if acc * 2 >= total:
                cut = i + 1
                break
        boxes.remove(box)
        boxes += [box[:cut], box[cut:]]

    palette, index_of = [], {}
    for box in boxes:
        total = sum(weights[c] for c in box)
        mean = tuple(round(sum(c[i] * weights[c] for c in box) / total) for i in range(3))
        palette.append(mean)
    # Darkest first, so the table reads like a ramp.
    order = sorted(range(len(palette)), key=lambda i: (sum(palette[i]), palette[i]))
    palette = [palette[i] for i in order]
    rank = {old: new for new, old in enumerate(order)}
    for b, box in enumerate(boxes):
        for c in box:
            index_of[c] = rank[b]
    if len(set(palette)) != count:
        raise SystemExit("two boxes came out with the same colour")
    return palette, [index_of[p] for p in pixels]


KEY_CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"


def key(i):
    return KEY_CHARS[i // len(KEY_CHARS)] + KEY_CHARS[i % len(KEY_CHARS)]


def xpm_lines(palette, indices):
    lines = [f"{SIZE} {SIZE} {len(palette)} 2"]
    for i, (r, g, b) in enumerate(palette):
        lines.append(f"{key(i)} c #{r:04X}{g:04X}{b:04X}")
    for row in range(SIZE):
        lines.append("".join(key(indices[row * SIZE + col]) for col in range(SIZE)))
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "atom_xpm.cpp")
    palette, indices = median_cut(render(), COLOURS)
    lines = xpm_lines(palette, indices)
    with open(out, "w") as f:
        f.write("// The About box's picture: an atom. Written by make_atom_xpm.py beside this\n")
        f.write("// file; change the script and run it again rather than editing this.\n")
        f.write('#include "icons/atom_xpm.h"\n\n')
        f.write("// clang-format off\n")
        f.write("const char* atom_xpm[] = {\n")
        for line in lines:
            f.write(f'    "{line}",\n')
        f.write("};\n")
        f.write("// clang-format on\n")


if __name__ == "__main__":
    main()
