#!/usr/bin/env python3
"""Draw Kandrel's button glyphs, program icon and fallback file-type icons.

Run from the project root:  python3 tools/draw-images.py [--sheet PATH]
Every PNG is rewritten; the output is the same on every run.
Standard library only, so the images can be rebuilt anywhere Python 3 runs.
"""

import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# --- Palette: one set of colours for every image, each fill with a darker outline.


def rgb(h):
    return ((h >> 16) & 255, (h >> 8) & 255, h & 255)


BLUE, BLUE_D = rgb(0x3B7DD8), rgb(0x1D4B8F)
RED, RED_D = rgb(0xE2483D), rgb(0x9B2219)
YELLOW, YELLOW_D = rgb(0xF6C445), rgb(0xA5770F)
YELLOW_B = rgb(0xE3A92C)  # folder back, a shade behind the front
GREEN, GREEN_D = rgb(0x4DAF51), rgb(0x2A6B2D)
PAGE, PAGE_D = rgb(0xFFFFFF), rgb(0x6B7583)
FOLD = rgb(0xDCE1E8)
STEEL, STEEL_D = rgb(0xC9D0D9), rgb(0x5A6472)
INK = rgb(0x465264)
SKY = rgb(0xA9D6F7)
SUN = rgb(0xF6C445)

# --- Shapes are signed distance functions in pixel units (negative inside), so one
# routine fills and outlines any shape, and unions get a single outline.


class Shape:
    def __init__(self, fn, box):
        self.fn = fn  # (x, y) -> signed distance
        self.box = box  # (x0, y0, x1, y1) bounds of the inside

    def __or__(self, other):
        f, g = self.fn, other.fn
        return Shape(lambda x, y: min(f(x, y), g(x, y)), _box_union(self.box, other.box))

    def __sub__(self, other):
        f, g = self.fn, other.fn
        return Shape(lambda x, y: max(f(x, y), -g(x, y)), self.box)


def _box_union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def rect(x0, y0, x1, y1, r=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def fn(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r

    return Shape(fn, (x0, y0, x1, y1))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry, angle=0.0):
    # Scaled circle: not an exact distance, but never an overestimate, which is all
    # the edge test in draw() needs.
    ca, sa, m = math.cos(angle), math.sin(angle), min(rx, ry)

    def fn(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * ca + dy * sa, -dx * sa + dy * ca
        return (math.hypot(u / rx, v / ry) - 1.0) * m

    r = max(rx, ry)
    return Shape(fn, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, w):
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2,
                 (cx - r - w / 2, cy - r - w / 2, cx + r + w / 2, cy + r + w / 2))


def polygon(*pts):
    n = len(pts)

    def fn(x, y):
        d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
        inside = False
        j = n - 1
        for i in range(n):
            vix, viy = pts[i]
            vjx, vjy = pts[j]
            ex, ey = vjx - vix, vjy - viy
            wx, wy = x - vix, y - viy
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            if (viy > y) != (vjy > y) and x < vix + (y - viy) * ex / ey:
                inside = not inside
            j = i
        return -math.sqrt(d) if inside else math.sqrt(d)

    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return Shape(fn, (min(xs), min(ys), max(xs), max(ys)))


def line(x0, y0, x1, y1, w=1.0):
    """Straight-ended bar of width w along the segment."""
    length = math.hypot(x1 - x0, y1 - y0)
    nx, ny = -(y1 - y0) / length * w / 2, (x1 - x0) / length * w / 2
    return polygon((x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny))


# --- Canvas: premultiplied RGBA floats, shapes composited "over" one at a time.

SS = 4  # supersamples per axis on edge pixels; 4x4 keeps small diagonals smooth


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def draw(self, shape, fill, outline=None, stroke=1.0, alpha=1.0):
        """Fill shape; with outline, its inner `stroke` px band takes that colour."""
        fn = shape.fn
        x0 = max(0, int(math.floor(shape.box[0])) - 1)
        y0 = max(0, int(math.floor(shape.box[1])) - 1)
        x1 = min(self.w, int(math.ceil(shape.box[2])) + 1)
        y1 = min(self.h, int(math.ceil(shape.box[3])) + 1)
        band = stroke if outline is not None else 0.0
        edge = 0.75  # > half a pixel diagonal: beyond it the whole pixel agrees
        offs = [(k + 0.5) / SS for k in range(SS)]
        for py in range(y0, y1):
            for px in range(x0, x1):
                d = fn(px + 0.5, py + 0.5)
                if d > edge:
                    continue
                if d < -band - edge:
                    self._over(px, py, fill, alpha)
                    continue
                if band and -band + edge < d < -edge:
                    self._over(px, py, outline, alpha)
                    continue
                nf = no = 0
                for oy in offs:
                    for ox in offs:
                        s = fn(px + ox, py + oy)
                        if s < 0:
                            if s >= -band:
                                no += 1
                            else:
                                nf += 1
                if nf or no:
                    self._mix(px, py, fill, nf, outline, no, alpha)

    def _over(self, x, y, c, a):
        p = self.px[y * self.w + x]
        k = 1.0 - a
        p[0] = c[0] / 255 * a + p[0] * k
        p[1] = c[1] / 255 * a + p[1] * k
        p[2] = c[2] / 255 * a + p[2] * k
        p[3] = a + p[3] * k

    def _mix(self, x, y, cf, nf, co, no, a):
        n = SS * SS
        cov = (nf + no) / n * a
        r = g = b = 0.0
        for c, k in ((cf, nf), (co, no)):
            if k:
                r += c[0] * k
                g += c[1] * k
                b += c[2] * k
        m = nf + no
        p = self.px[y * self.w + x]
        k = 1.0 - cov
        p[0] = r / m / 255 * cov + p[0] * k
        p[1] = g / m / 255 * cov + p[1] * k
        p[2] = b / m / 255 * cov + p[2] * k
        p[3] = cov + p[3] * k

    def rgba_rows(self):
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a <= 0.0:
                    row += b"\0\0\0\0"
                    continue
                row += bytes(max(0, min(255, int(v / a * 255 + 0.5))) for v in (r, g, b))
                row.append(max(0, min(255, int(a * 255 + 0.5))))
            rows.append(bytes(row))
        return rows


def write_png(path, w, h, rows):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + r for r in rows)  # filter type 0 per row
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# --- Shared parts.


def page(c, x0, y0, x1, y1, fold):
    """White page with a folded top-right corner."""
    c.draw(polygon((x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)), PAGE, PAGE_D)
    c.draw(polygon((x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)), FOLD, PAGE_D)


def folder(c, x0, y0, x1, y1, tab_w, tab_h):
    """Yellow folder: the back with its tab, then the front panel a tab-height lower."""
    c.draw(rect(x0, y0, x0 + tab_w, y0 + tab_h + 1, 1) | rect(x0, y0 + tab_h, x1, y1, 1),
           YELLOW_B, YELLOW_D)
    c.draw(rect(x0, y0 + tab_h + 2, x1, y1, 1), YELLOW, YELLOW_D)


def note_head(x, y):
    return ellipse(x, y, 1.9, 1.4, -0.4)


def note(c, x, y, h, colour):
    """Eighth note: head centred at (x, y), stem h px up on its right, a flag.
    Solid and dark: at 16 px an outline would eat the 1 px stem."""
    stem = rect(x + 0.9, y - h, x + 1.9, y)
    flag = polygon((x + 1.9, y - h), (x + 3.8, y - h + 2.2), (x + 3.8, y - h + 3.6),
                   (x + 1.9, y - h + 1.6))
    c.draw(note_head(x, y) | stem | flag, colour)


def notes(c, x0, y0, x1, y1, h, colour):
    """Two beamed eighth notes, heads at (x0, y0) and (x1, y1)."""
    s0 = rect(x0 + 0.9, y0 - h, x0 + 1.9, y0)
    s1 = rect(x1 + 0.9, y1 - h, x1 + 1.9, y1)
    beam = polygon((x0 + 0.9, y0 - h), (x1 + 1.9, y1 - h), (x1 + 1.9, y1 - h + 2),
                   (x0 + 0.9, y0 - h + 2))
    c.draw(note_head(x0, y0) | note_head(x1, y1) | s0 | s1 | beam, colour)


# --- Button glyphs, 18x18.


def glyph_sort(c):
    for i, length in enumerate((9, 6, 3)):
        y = 3 + i * 5
        c.draw(rect(1, y, 1 + length, y + 3), STEEL, STEEL_D)
    # Down arrow: sorted order runs top to bottom.
    c.draw(rect(12, 1, 15, 11) | polygon((9.5, 10), (17.5, 10), (13.5, 17)), BLUE, BLUE_D)


def arrow_up(c):
    c.draw(polygon((9, 1), (17, 9), (12, 9), (12, 17), (6, 17), (6, 9), (1, 9)), BLUE, BLUE_D)


def arrow_down(c):
    c.draw(polygon((9, 17), (17, 9), (12, 9), (12, 1), (6, 1), (6, 9), (1, 9)), BLUE, BLUE_D)


def cross(c, x0, y0, x1, y1, w):
    c.draw(line(x0, y0, x1, y1, w) | line(x0, y1, x1, y0, w), RED, RED_D)


def glyph_delete(c):
    cross(c, 3.5, 3.5, 14.5, 14.5, 4.2)


def glyph_clear(c):
    c.draw(rect(1, 1, 13, 17), PAGE, PAGE_D)
    for y in (4, 7, 10, 13):
        c.draw(rect(3, y, 11, y + 1), INK)
    cross(c, 9.6, 9.6, 16, 16, 3.4)


def glyph_save(c):
    body = polygon((1, 1), (14, 1), (17, 4), (17, 17), (1, 17))
    c.draw(body, BLUE, BLUE_D)
    c.draw(rect(4, 1, 13, 7), STEEL, STEEL_D)  # metal shutter
    c.draw(rect(9, 2, 11, 6), STEEL_D)  # its window
    c.draw(rect(4, 10, 14, 17), PAGE, PAGE_D)  # label
    c.draw(rect(6, 12, 12, 13), INK)
    c.draw(rect(6, 14, 11, 15), INK)


def glyph_transfer(c):
    # Folder back first, then the page dropping into it, then the folder front over it.
    c.draw(rect(1, 6, 7, 9, 1) | rect(1, 8, 17, 17, 1), YELLOW_B, YELLOW_D)
    page(c, 3, 1, 10, 13, 3)
    c.draw(polygon((12, 1), (15, 1), (15, 5), (17.5, 5), (13.5, 10), (9.5, 5), (12, 5)),
           GREEN, GREEN_D)
    c.draw(rect(1, 10, 17, 17, 1), YELLOW, YELLOW_D)


def glyph_quit(c):
    # Power symbol: a ring opened at the top, a bar through the gap.
    gap = polygon((9, 10), (1, 0), (17, 0))
    c.draw((ring(9, 10, 6.5, 3.4) - gap) | line(9, 1, 9, 9.5, 3.4), RED, RED_D)


GLYPHS = [
    ("sort", glyph_sort),
    ("up", arrow_up),
    ("down", arrow_down),
    ("delete", glyph_delete),
    ("clear", glyph_clear),
    ("save", glyph_save),
    ("transfer", glyph_transfer),
    ("quit", glyph_quit),
]

# --- Program icon: a play list sheet with a blue play button. Laid out in sixteenths
# of the size so it scales; the sheet's edges land on whole pixels at every size.

ICON_SIZES = (16, 32, 48, 64, 128, 256)


def program_icon(c, size):
    u = size / 16
    s = {16: 1, 32: 1, 48: 2, 64: 2, 128: 3, 256: 5}[size]
    c.draw(rect(2 * u, 1 * u, 12 * u, 15 * u, 0.75 * u), PAGE, PAGE_D, s)
    if size == 16:
        # Too small for bullets: three plain rows.
        for y, x1 in ((4, 10), (7, 10), (10, 7)):
            c.draw(rect(4, y, x1, y + 1), INK)
    else:
        for i, y in enumerate((4, 6.5, 9)):
            top, bottom = round(y * u), round((y + 1) * u)  # whole pixels: crisp rows
            c.draw(rect(4 * u, top, 5 * u, bottom, 0.2 * u), BLUE if i == 0 else INK)
            c.draw(rect(6 * u, top, (10 if i < 2 else 8) * u, bottom, 0.2 * u), INK)
    c.draw(circle(11.75 * u, 11.75 * u, 3.75 * u), BLUE, BLUE_D, s)
    c.draw(polygon((10.5 * u, 9.75 * u), (10.5 * u, 13.75 * u), (13.95 * u, 11.75 * u)), PAGE)


# --- Fallback file-type icons, 16x16.


def icon_folder(c):
    folder(c, 1, 2, 15, 14, 6, 2)


def icon_file(c):
    page(c, 2, 0, 14, 16, 4)


plain_page = icon_file


def icon_audio(c):
    plain_page(c)
    notes(c, 5, 12.5, 10, 11.5, 7, BLUE_D)


def icon_video(c):
    plain_page(c)
    # Film strip: perforated edges, a play triangle in the frame.
    c.draw(rect(4, 5, 12, 14), INK)
    for y in (6, 8, 10, 12):
        c.draw(rect(5, y, 6, y + 1), PAGE)
        c.draw(rect(10, y, 11, y + 1), PAGE)
    c.draw(polygon((6, 6.5), (6, 12.5), (10, 9.5)), PAGE)


def icon_image(c):
    plain_page(c)
    c.draw(rect(4, 6, 12, 14), SKY, BLUE_D)
    c.draw(circle(9.5, 8.5, 1.2), SUN)
    c.draw(polygon((5, 13), (7.5, 9.5), (10, 13)) | polygon((8, 13), (10, 11), (11, 12), (11, 13)),
           GREEN)


def icon_playlist(c):
    plain_page(c)
    for y, x1 in ((5, 9), (7, 12), (9, 8)):
        c.draw(rect(4, y, x1, y + 1), INK)
    note(c, 8, 13.5, 5, BLUE_D)


def icon_executable(c):
    c.draw(rect(1, 2, 15, 14, 1), PAGE, PAGE_D)
    c.draw(rect(1, 2, 15, 6, 1) | rect(1, 4, 15, 6), BLUE, BLUE_D)
    c.draw(rect(11, 3, 13, 5), PAGE)  # close box
    c.draw(rect(4, 8, 9, 9), INK)
    c.draw(rect(4, 10, 12, 11), INK)


FILE_ICONS = [
    ("folder", icon_folder),
    ("file", icon_file),
    ("audio", icon_audio),
    ("video", icon_video),
    ("image", icon_image),
    ("playlist", icon_playlist),
    ("executable", icon_executable),
]


def render_all():
    """Yield (path relative to ROOT, canvas) for every image."""
    for name, fn in GLYPHS:
        c = Canvas(18, 18)
        fn(c)
        yield "app/resources/glyphs/%s.png" % name, c
    for size in ICON_SIZES:
        c = Canvas(size, size)
        program_icon(c, size)
        yield "app/resources/icons/kandrel-%d.png" % size, c
    for name, fn in FILE_ICONS:
        c = Canvas(16, 16)
        fn(c)
        yield "gui/icons/%s.png" % name, c


def write_sheet(path, images):
    """Every image at 4x (nearest neighbour) on light grey, then all of them at 1:1 on
    the button grey and on white, to judge them as they will be seen."""
    scale, pad = 4, 12
    # Rows: glyphs, file icons, program icons, and the 256 px one alone (it is 1 kpx wide).
    groups = [[], [], [], []]
    for rel, c in images:
        groups[0 if "/glyphs/" in rel else 2 if "/icons/kandrel" in rel else 1].append(c)
    groups[3] = [c for c in groups[2] if c.w > 128]
    groups[2] = [c for c in groups[2] if c.w <= 128]
    flat = [c for g in groups for c in g]
    light, button, white = (0xDD, 0xDD, 0xDD), (0xF0, 0xF0, 0xF0), (0xFF, 0xFF, 0xFF)
    rows = [([(c, scale) for c in g], light) for g in groups]
    rows += [([(c, 1) for c in flat], button), ([(c, 1) for c in flat], white)]
    width = max(sum(c.w * k + pad for c, k in r) + pad for r, _ in rows)
    grid = []
    for r, bg in rows:
        h = max(c.h * k for c, k in r) + 2 * pad
        band = [[bg] * width for _ in range(h)]
        x = pad
        for c, k in r:
            for y in range(c.h * k):
                line_ = band[pad + y]
                for xx in range(c.w * k):
                    pr, pg, pb, pa = c.px[(y // k) * c.w + xx // k]
                    b = line_[x + xx]
                    line_[x + xx] = tuple(int(v * 255 + w * (1 - pa) + 0.5)
                                          for v, w in zip((pr, pg, pb), b))
            x += c.w * k + pad
        grid += band
    out = [bytes(v for px in row for v in (*px, 255)) for row in grid]
    write_png(path, width, len(grid), out)


def main(argv):
    sheet = None
    if len(argv) == 3 and argv[1] == "--sheet":
        sheet = argv[2]
    elif len(argv) != 1:
        sys.stderr.write("usage: draw-images.py [--sheet PATH]\n")
        return 2
    images = list(render_all())
    for rel, c in images:
        write_png(os.path.join(ROOT, rel), c.w, c.h, c.rgba_rows())
    if sheet:
        write_sheet(sheet, images)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
