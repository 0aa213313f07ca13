#!/usr/bin/env python3
# Draws the PTZ panel's four state pictures (360 x 765, one layout): python3 draw_panel.py <folder>
# Only the standard library: shapes by signed distance with a one-pixel soft edge, written as RGBA PNG.
import math
import struct
import sys
import zlib

W, H = 360, 765
CX = 32  # the controls area's left edge

STATES = {
    # fill, border, glyph
    "normal": ((58, 62, 70), (92, 98, 110), (206, 210, 216)),
    "hover": ((60, 104, 150), (120, 170, 220), (255, 255, 255)),
    "down": ((30, 64, 104), (80, 130, 190), (232, 236, 240)),
    "disable": ((48, 50, 54), (64, 66, 72), (96, 98, 104)),
}


def rounded(x, y, w, h, r):
    cx, cy, hw, hh = x + w / 2, y + h / 2, w / 2 - r, h / 2 - r

    def d(px, py):
        qx, qy = abs(px - cx) - hw, abs(py - cy) - hh
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d, (x, y, x + w, y + h)


def circle(cx, cy, r):
    return (lambda px, py: math.hypot(px - cx, py - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def triangle(points):
    (ax, ay), (bx, by), (cx, cy) = points

    def edge(px, py, x0, y0, x1, y1):
        ex, ey = x1 - x0, y1 - y0
        return ((px - x0) * ey - (py - y0) * ex) / math.hypot(ex, ey)
    mx, my = (ax + bx + cx) / 3, (ay + by + cy) / 3
    sign = -1 if edge(mx, my, ax, ay, bx, by) > 0 else 1

    def d(px, py):
        return max(sign * edge(px, py, ax, ay, bx, by), sign * edge(px, py, bx, by, cx, cy),
                   sign * edge(px, py, cx, cy, ax, ay))
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return d, (min(xs), min(ys), max(xs), max(ys))


def paint(img, shape, colour, ring=None):
    d, (x0, y0, x1, y1) = shape
    for y in range(max(0, int(y0) - 1), min(H, int(y1) + 2)):
        row = img[y]
        for x in range(max(0, int(x0) - 1), min(W, int(x1) + 2)):
            v = d(x + 0.5, y + 0.5)
            if ring is not None:
                v = abs(v + ring / 2) - ring / 2
            a = min(max(0.5 - v, 0.0), 1.0)
            if a > 0:
                p = row[x]
                row[x] = tuple(int(p[i] * (1 - a) + colour[i] * a) for i in range(3))


def button(img, x, y, w, h, r, state):
    fill, border, _ = STATES[state]
    paint(img, rounded(x, y, w, h, r), fill)
    paint(img, rounded(x, y, w, h, r), border, ring=1.5)


def bar(img, cx, cy, w, h, colour):
    paint(img, rounded(cx - w / 2, cy - h / 2, w, h, min(w, h) / 2), colour)


def draw(state):
    img = [[(int(34 + 10 * y / H), int(36 + 10 * y / H), int(42 + 12 * y / H)) for x in range(W)] for y in range(H)]
    glyph = STATES[state][2]
    # panel frame and the controls area
    paint(img, rounded(CX + 4, 4, W - CX - 8, H - 8, 14), (28, 30, 34))
    paint(img, rounded(CX + 4, 4, W - CX - 8, H - 8, 14), (70, 76, 86), ring=1.5)
    paint(img, rounded(CX + 24, 56, W - CX - 48, 2, 1), (70, 76, 86))
    # hide tab: a chevron pointing out of the panel
    button(img, 0, 306, 32, 92, 6, state)
    paint(img, triangle([(11, 338), (11, 366), (23, 352)]), glyph)
    # direction pad
    px, py = 99, 79
    paint(img, circle(px + 100, py + 100, 99), (46, 50, 58))
    paint(img, circle(px + 100, py + 100, 99), (84, 90, 102), ring=2)
    for (bx, by, bw, bh, tri) in [
            (175, 91, 48, 45, [(199, 101), (185, 124), (213, 124)]),
            (175, 222, 48, 45, [(199, 257), (185, 234), (213, 234)]),
            (111, 155, 48, 48, [(121, 179), (145, 165), (145, 193)]),
            (239, 155, 48, 48, [(277, 179), (253, 165), (253, 193)])]:
        button(img, bx, by, bw, bh, 8, state)
        paint(img, triangle(tri), glyph)
    paint(img, circle(201, 179, 30), STATES[state][0])
    paint(img, circle(201, 179, 30), STATES[state][1], ring=1.5)
    paint(img, circle(201, 179, 12), glyph, ring=3)
    # speed row groove
    paint(img, rounded(49, 319, 298, 48, 8), (40, 43, 50))
    # lens operators: minus on the left, plus on the right
    for top in (382, 440, 499):
        paint(img, rounded(85, top, 224, 47, 8), (40, 43, 50))
        for bx in (93, 244):
            button(img, bx, top + 5, 57, 37, 5, state)
        bar(img, 121.5, top + 23.5, 20, 4, glyph)
        bar(img, 272.5, top + 23.5, 20, 4, glyph)
        bar(img, 272.5, top + 23.5, 4, 20, glyph)
    # preset box well
    paint(img, rounded(49, 622, 298, 38, 6), (40, 43, 50))
    # preset buttons: call (play mark), add (plus), remove (minus) in their left 35 pixels
    for i, bx in enumerate((47.5, 151, 254.5)):
        button(img, bx, 674, 96, 51, 8, state)
        cx, cy = bx + 19, 699.5
        if i == 0:
            paint(img, triangle([(cx - 6, cy - 8), (cx - 6, cy + 8), (cx + 8, cy)]), glyph)
        else:
            bar(img, cx, cy, 16, 4, glyph)
            if i == 1:
                bar(img, cx, cy, 4, 16, glyph)
    return img


def opacity():
    # Opaque inside the panel's frame and the hide tab, clear elsewhere, so the video shows around them.
    shapes = [rounded(CX + 4, 4, W - CX - 8, H - 8, 14)[0], rounded(0, 306, 32, 92, 6)[0]]
    return [[int(255 * min(max(0.5 - min(d(x + 0.5, y + 0.5) for d in shapes), 0.0), 1.0)) for x in range(W)]
            for y in range(H)]


def png(img, path, alpha):
    raw = b"".join(b"\0" + bytes(c for x, p in enumerate(row) for c in (p[0], p[1], p[2], alpha[y][x]))
                   for y, row in enumerate(img))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    alpha = opacity()
    for name in STATES:
        png(draw(name), "%s/ptz_%s.png" % (folder, name), alpha)
