#!/usr/bin/env python3
"""Draws the emoticon keyboard's pictures: face1.png ... face88.png (60 x 60 pixels, shown at
30 x 30 points) and keyboard_press.png (the magnifier behind a pressed emoticon, 62 x 92 pixels).

Every picture is computed from its number alone (colour wheel, eyes, mouth, extras) with the
standard library only, so running the tool again gives the same bytes:
    tools/draw_emoticons.py [OUTPUT_FOLDER]     (default: app/resources/faces)
"""
import colorsys
import math
import os
import struct
import sys
import zlib

SIZE = 60
SS = 3  # samples per pixel side (anti-aliasing)


def png(path, width, height, pixels):
    """Writes RGBA rows (bytes) as a PNG without any time stamp."""
    raw = b"".join(b"\x00" + row for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def render(width, height, shade):
    """shade(x, y) -> (r, g, b, a) in 0..1 for a point in pixel units; supersampled."""
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = shade(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            if alpha > 0:
                row += bytes(round(255 * min(1.0, c / acc[3])) for c in acc[:3]) + bytes([round(255 * alpha)])
            else:
                row += b"\x00\x00\x00\x00"
        rows.append(bytes(row))
    return rows


def over(top, bottom):
    r1, g1, b1, a1 = top
    r2, g2, b2, a2 = bottom
    a = a1 + a2 * (1 - a1)
    if a == 0:
        return (0, 0, 0, 0)
    mix = lambda c1, c2: (c1 * a1 + c2 * a2 * (1 - a1)) / a
    return (mix(r1, r2), mix(g1, g2), mix(b1, b2), a)


def face_shader(number):
    """The look of emoticon `number` (1..88)."""
    k = number - 1
    hue = (k * 0.61803398875) % 1.0
    skin = colorsys.hsv_to_rgb(hue, 0.55, 1.0)
    rim = colorsys.hsv_to_rgb(hue, 0.8, 0.7)
    eyes = k % 8          # eye style
    mouth = (k // 8) % 11  # mouth style
    blush = k % 3 == 0
    ink = (0.18, 0.12, 0.1)
    c = SIZE / 2

    def eye(x, y, side):
        ex, ey = c + side * 9, c - 5
        dx, dy = x - ex, y - ey
        if eyes == 0:
            return dx * dx + dy * dy < 9
        if eyes == 1:  # happy arcs
            d = math.hypot(dx, dy + 3)
            return 3 < d < 5 and dy < -0.5
        if eyes == 2:  # lines
            return abs(dy) < 1.2 and abs(dx) < 4.5
        if eyes == 3:  # big ovals
            return (dx / 3.5) ** 2 + (dy / 5) ** 2 < 1
        if eyes == 4:  # crosses
            return abs(abs(dx) - abs(dy)) < 1.3 and abs(dx) < 4
        if eyes == 5:  # winking: one arc, one dot
            return (dx * dx + dy * dy < 8) if side < 0 else (abs(dy) < 1.2 and abs(dx) < 4.5)
        if eyes == 6:  # hearts
            hx, hy = abs(dx) / 4.5, -(dy) / 4.5 + 0.2
            return (hx * hx + hy * hy - 0.6) ** 3 - hx * hx * hy ** 3 < 0
        return 2 < math.hypot(dx, dy) < 4.2  # rings

    def mouth_hit(x, y):
        dx, dy = x - c, y - (c + 9)
        if mouth == 0:  # smile
            d = math.hypot(dx, dy + 6)
            return 9 < d < 11.5 and dy > -3
        if mouth == 1:  # frown
            d = math.hypot(dx, dy - 8)
            return 7 < d < 9.5 and dy < 3
        if mouth == 2:  # open o
            return (dx / 4) ** 2 + (dy / 5) ** 2 < 1
        if mouth == 3:  # flat
            return abs(dy) < 1.3 and abs(dx) < 8
        if mouth == 4:  # grin (filled half disc)
            return dx * dx + (dy + 3) ** 2 < 100 and dy > -1
        if mouth == 5:  # wavy
            return abs(dy - 2 * math.sin(dx * 0.8)) < 1.3 and abs(dx) < 9
        if mouth == 6:  # small smile
            d = math.hypot(dx, dy + 3)
            return 4 < d < 6 and dy > -1
        if mouth == 7:  # tongue out
            return (abs(dy) < 1.3 and abs(dx) < 7) or ((dx - 2) ** 2 + (dy - 3) ** 2 < 12 and dy > 0)
        if mouth == 8:  # big open
            return (dx / 7) ** 2 + (dy / 5) ** 2 < 1
        if mouth == 9:  # zigzag
            return abs(dy - (abs((dx + 9) % 6 - 3) - 1.5)) < 1.2 and abs(dx) < 9
        return abs(dx) < 6 and abs(dy) < 3 and not (abs(dx) < 4.6 and abs(dy) < 1.6)  # box

    tongue = (0.93, 0.35, 0.4)

    def shade(x, y):
        r = math.hypot(x - c, y - c)
        if r > 28.5:
            return (0, 0, 0, 0)
        if r > 26.5:
            return (*rim, 1.0)
        # Light from the top left.
        light = 1.0 - 0.18 * ((x - c + y - c) / 40 + 0.5)
        base = tuple(min(1.0, ch * light) for ch in skin)
        col = (*base, 1.0)
        if blush and ((x - c) ** 2 < 400) and (abs(abs(x - c) - 15) < 4 and abs(y - c - 3) < 2.5):
            col = over((1.0, 0.45, 0.5, 0.55), col)
        if eye(x, y, -1) or eye(x, y, 1):
            return (*(tongue if eyes == 6 else ink), 1.0)
        if mouth_hit(x, y):
            inner = mouth in (4, 8) and y > c + 9 + 1
            return (*((1.0, 1.0, 1.0) if inner else ink), 1.0) if mouth != 7 or y < c + 10.5 else (*tongue, 1.0)
        return col

    return shade


def magnifier_shader(width, height):
    """A rounded white key with a shadowed rim and a pointer at the bottom."""
    def shade(x, y):
        body_h = height - 22
        inside = 4 < x < width - 4 and 2 < y < body_h
        corner = 10
        cx = min(max(x, 4 + corner), width - 4 - corner)
        cy = min(max(y, 2 + corner), body_h - corner)
        if inside and math.hypot(x - cx, y - cy) <= corner:
            edge = corner - math.hypot(x - cx, y - cy)
            g = 0.97 - 0.12 * (y / body_h)
            return (g, g, g, 1.0) if edge > 1.5 else (0.55, 0.55, 0.6, 1.0)
        # The stem down to the key being pressed.
        half = 10 * max(0.0, 1 - (y - body_h) / 22)
        if body_h <= y < height and abs(x - width / 2) < half:
            return (0.9, 0.9, 0.92, 1.0)
        return (0, 0, 0, 0)
    return shade


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "app", "resources", "faces")
    os.makedirs(out, exist_ok=True)
    for n in range(1, 89):
        png(os.path.join(out, "face%d.png" % n), SIZE, SIZE, render(SIZE, SIZE, face_shader(n)))
    png(os.path.join(out, "keyboard_press.png"), 62, 92, render(62, 92, magnifier_shader(62, 92)))
    print("wrote 88 faces and keyboard_press.png to", out)


if __name__ == "__main__":
    main()
