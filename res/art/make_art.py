#!/usr/bin/python3
"""Builds the game's artwork: the launcher's res/title.bmp (bitmap 135) with its larger
copies, res/install.ico (icon 128), and the setup wizard's res/setup-side.bmp and
res/setup-header.bmp; or, given another game's names, the same four pictures lettered with
them, into a folder of their own.

The scene is painted in floating point here; ImageMagick is only asked for the
anti-aliased text masks. Everything random comes from a fixed-seed generator,
so the same tools give the same bytes on every run.
"""

import math
import os
import struct
import subprocess
import sys

W, H = 554, 287
HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)

CONVERT = "/usr/bin/convert"  # the real ImageMagick; /usr/local/bin may hold a stand-in
FONT_DIR = "/usr/share/fonts/opentype/urw-base35"  # Debian package fonts-urw-base35
FONT_BOLD = os.path.join(FONT_DIR, "P052-Bold.otf")
FONT_ROMAN = os.path.join(FONT_DIR, "P052-Roman.otf")


# ---------------------------------------------------------------- helpers

class Rng:
    """Small LCG, so the stars and ridges never depend on the library's generator."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 4294967296.0


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def smooth(e0, e1, v):
    t = clamp01((v - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def lerp3(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def hexc(s):
    return (int(s[1:3], 16) / 255.0, int(s[3:5], 16) / 255.0, int(s[5:7], 16) / 255.0)


def ramp(stops, t):
    """Colour at t on a list of (position, colour) stops."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return lerp3(c0, c1, (t - p0) / (p1 - p0))
    return stops[-1][1]


def box_blur(src, w, h, r):
    """One horizontal and one vertical running-mean pass of radius r (edges clamped)."""
    if r <= 0:
        return list(src)
    n = 2 * r + 1
    tmp = [0.0] * (w * h)
    for y in range(h):
        row = src[y * w:(y + 1) * w]
        acc = row[0] * (r + 1) + sum(row[min(i, w - 1)] for i in range(1, r + 1))
        base = y * w
        for x in range(w):
            tmp[base + x] = acc / n
            acc += row[min(x + r + 1, w - 1)] - row[max(x - r, 0)]
    out = [0.0] * (w * h)
    for x in range(w):
        col = tmp[x::w]
        acc = col[0] * (r + 1) + sum(col[min(i, h - 1)] for i in range(1, r + 1))
        for y in range(h):
            out[y * w + x] = acc / n
            acc += col[min(y + r + 1, h - 1)] - col[max(y - r, 0)]
    return out


def blur(src, w, h, sigma):
    """Gaussian approximation by three box passes."""
    r = max(1, int(round(math.sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0 - 0.5)))
    out = src
    for _ in range(3):
        out = box_blur(out, w, h, r)
    return out


def im_text(text):
    """Text as ImageMagick's -annotate shows it literally: "%" starts an escape there and a
    leading "@" names a file; "\\n" (backslash, n) stays a line break."""
    text = text.replace("%", "%%")
    return "\\" + text if text.startswith("@") else text


def text_mask(text, font, size, x, y, kerning=0.0, gravity="North", w=W, h=H):
    """Anti-aliased coverage (0..1) of a line of text (or lines, split by "\\n") over a whole
    w x h picture."""
    cmd = [CONVERT, "-size", "%dx%d" % (w, h), "xc:black", "-font", font,
           "-pointsize", str(size), "-kerning", str(kerning), "-fill", "white",
           "-gravity", gravity, "-annotate", "%+d%+d" % (x, y), im_text(text), "-depth", "8", "gray:-"]
    raw = subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout
    if len(raw) != w * h:
        sys.exit("unexpected mask size from %s" % CONVERT)
    return [b / 255.0 for b in raw]


def mask_bounds(m, w=W):
    xs = [i % w for i, v in enumerate(m) if v > 0.5]
    ys = [i // w for i, v in enumerate(m) if v > 0.5]
    return min(xs), min(ys), max(xs), max(ys)


def text_width(lettering):
    """Width in pixels of a lettering (text, font, size, x, y, kerning) set on one wide line."""
    text, font, size, _, _, kerning = lettering
    probe = 4 * W
    x0, _, x1, _ = mask_bounds(text_mask(text, font, size, 0, 0, kerning, w=probe, h=int(size * 3)), probe)
    return x1 - x0 + 1


def fitted(lettering, max_width, two_lines_below=0):
    """The lettering at its own size, or as much smaller as it takes to be at most max_width
    wide; a name that would have to shrink below two_lines_below points is split at the blank
    nearest its middle into two lines instead. The top moves down by a third of what the size
    loses, so the letters keep their middle. Whole points, so that every run gives the same."""
    text, font, size, x, y, kerning = lettering

    def shrunk(text):
        s = size
        lines = text.split("\\n")
        while s > 6:
            wide = max(text_width((line, font, s, x, y, kerning)) for line in lines)
            if wide <= max_width:
                break
            s = max(6, min(s - 1, int(s * max_width / float(wide))))
        return s

    s = shrunk(text)
    blanks = [i for i, ch in enumerate(text) if ch == " "]
    if s < two_lines_below and blanks:
        cut = min(blanks, key=lambda i: abs(len(text) - 2 * i - 1))
        text = text[:cut] + "\\n" + text[cut + 1:]
        s = shrunk(text)
    if s == size:
        return (text, font, size, x, y, kerning)
    return (text, font, s, x, y + (size - s) // 3, kerning * s / float(size))


def spaced(name):
    """A small line's letters apart: "K A L M O R A", words three blanks apart."""
    return "   ".join(" ".join(word) for word in name.split())


class Names:
    """What the pictures say: the game's name as the title, its publisher above it and DEMO
    below it, and the name's first letter on the icon."""

    def __init__(self, game, publisher):
        self.title = game.upper()
        self.publisher = spaced(publisher.upper())
        self.demo = "D E M O"
        self.initial = next((ch for ch in self.title if ch.isalnum()), "?")


NORVALY = Names("Norvaly", "Kalmora")


class Canvas:
    def __init__(self, w=W, h=H):
        self.w, self.h = w, h
        self.r = [0.0] * (w * h)
        self.g = [0.0] * (w * h)
        self.b = [0.0] * (w * h)

    def copy(self):
        c = Canvas(self.w, self.h)
        c.r, c.g, c.b = list(self.r), list(self.g), list(self.b)
        return c

    def over(self, cov, colour):
        """Paint colour (one tuple or a function of the pixel index) with coverage cov."""
        r, g, b = self.r, self.g, self.b
        fixed = isinstance(colour, tuple)
        for i, a in enumerate(cov):
            if a <= 0.0:
                continue
            c = colour if fixed else colour(i)
            r[i] += (c[0] - r[i]) * a
            g[i] += (c[1] - g[i]) * a
            b[i] += (c[2] - b[i]) * a

    def add(self, amount, colour):
        r, g, b = self.r, self.g, self.b
        for i, a in enumerate(amount):
            if a > 0.0:
                r[i] += colour[0] * a
                g[i] += colour[1] * a
                b[i] += colour[2] * a

    def screen(self, amount, colour):
        r, g, b = self.r, self.g, self.b
        for i, a in enumerate(amount):
            if a > 0.0:
                r[i] = 1.0 - (1.0 - r[i]) * (1.0 - clamp01(colour[0] * a))
                g[i] = 1.0 - (1.0 - g[i]) * (1.0 - clamp01(colour[1] * a))
                b[i] = 1.0 - (1.0 - b[i]) * (1.0 - clamp01(colour[2] * a))


# ---------------------------------------------------------------- the scene

MOON = (432.0, 150.0, 27.0)  # centre x, centre y, radius


def ridge(rng, base, peaks, jag):
    """Mountain crest as y per column: concave-sided peaks (x, y, half width) over a base line,
    roughened by midpoint displacement that is strongest near the tops."""
    n = 1024
    noise = [0.0] * (n + 1)
    step, amp = n, 1.0
    while step > 1:
        half = step // 2
        for i in range(half, n, step):
            noise[i] = (noise[i - half] + noise[i + half]) / 2.0 + (rng.next() * 2.0 - 1.0) * amp
        step, amp = half, amp * 0.68
    out = []
    for x in range(W):
        y = base
        for px, py, hw in peaks:
            d = abs(x - px) / hw
            if d < 1.0:
                y = min(y, base - (base - py) * (1.0 - d) ** 1.7)
        height = clamp01((base - y) / 50.0)
        t = (x + 0.5) / W * n
        k = min(int(t), n - 1)
        f = t - k
        y += (noise[k] * (1.0 - f) + noise[k + 1] * f) * jag * (0.35 + 0.65 * height)
        out.append(y)
    return out


def coverage_below(top, soft=1.0):
    """Coverage of the area below a crest line given per column (vertical anti-aliasing)."""
    cov = [0.0] * (W * H)
    for x in range(W):
        t = top[x]
        for y in range(max(0, int(t) - 2), H):
            cov[y * W + x] = clamp01((y + 0.5 - t) / soft + 0.5)
    return cov


def castle_top(x):
    """Skyline of the fortress and its crag (y of the top edge, or None where there is none)."""
    tops = []
    # rock the castle stands on (its foot is under the lake)
    if 340 <= x <= 505:
        c = (x - 425.0) / 80.0
        rough = 2.0 * math.sin(x * 0.9) + 1.5 * math.sin(x * 0.37 + 1.0) + 1.0 * math.sin(x * 2.3)
        tops.append(200.0 + 44.0 * c * c * c * c + 8.0 * abs(c) + rough * abs(c))
    # curtain wall with battlements
    if 370 <= x <= 482:
        y = 192.0
        if (int(x - 370) // 3) % 2 == 0:
            y -= 4.0
        tops.append(y)
    # towers: (centre, half width, top of wall, roof height)
    for cx, hw, wall, roof in ((380.0, 7.0, 172.0, 15.0), (404.0, 6.0, 165.0, 13.0),
                               (432.0, 10.0, 146.0, 24.0), (458.0, 6.0, 163.0, 14.0),
                               (475.0, 7.0, 174.0, 13.0)):
        d = abs(x - cx)
        if d <= hw:
            tops.append(wall)
        if d <= hw + 1.5:  # conical roof with a small eave
            tops.append(wall - roof * (1.0 - d / (hw + 1.5)) + 1.0)
    # spire and pennant pole on the keep
    if abs(x - 432.0) <= 0.6:
        tops.append(112.0)
    return min(tops) if tops else None


def castle_coverage():
    cov = [0.0] * (W * H)
    sub = 6
    for x in range(340, 510):
        tops = []
        for s in range(sub):
            t = castle_top(x + (s + 0.5) / sub)
            tops.append(t)
        for y in range(100, H):
            a = 0.0
            for t in tops:
                if t is not None:
                    a += clamp01(y + 1.0 - t)
            cov[y * W + x] = a / sub
    # pennant flying right from the spire
    for y in range(112, 118):
        for x in range(433, 443):
            u = (x - 433) / 10.0
            half = 2.6 * (1.0 - u)
            mid = 114.5 + math.sin(u * 3.0) * 0.8
            a = clamp01(half - abs(y + 0.5 - mid) + 0.5)
            i = y * W + x
            cov[i] = max(cov[i], a)
    return cov


SKY = [(0.00, hexc("#000000")), (0.10, hexc("#02030a")), (0.40, hexc("#070d24")),
       (0.62, hexc("#101c44")), (0.78, hexc("#1d2c5e")), (1.00, hexc("#2a2f5c"))]


def sky_at(x, y, base):
    """The night sky at a pixel: base (the gradient's colour for row y) and the moon's glow."""
    mx, my, mr = MOON
    d = math.hypot(x - mx, (y - my) * 1.1)
    glow = 0.30 * math.exp(-d / 45.0) + 0.10 * math.exp(-d / 130.0)
    return (base[0] + glow * 0.55, base[1] + glow * 0.65, base[2] + glow * 0.85)


def paint_sky(cv):
    for y in range(H):
        base = ramp(SKY, y / 230.0)
        for x in range(W):
            i = y * W + x
            cv.r[i], cv.g[i], cv.b[i] = sky_at(x, y, base)


def paint_stars(cv, avoid):
    rng = Rng(0x4E6F7276)
    pts = []
    for _ in range(340):
        x = rng.next() * W
        y = (rng.next() ** 1.4) * 190.0
        m = rng.next() ** 5.0
        pts.append((x, y, m))
    mx, my, mr = MOON
    for x, y, m in pts:
        if math.hypot(x - mx, y - my) < mr + 10:
            continue
        fade = (1.0 - smooth(120.0, 190.0, y)) * (1.0 - 0.85 * avoid[int(y) * W + int(x)])
        bright = (0.18 + 0.82 * m) * fade
        tint = (0.85, 0.9, 1.0) if m < 0.5 else (1.0, 0.97, 0.88)
        rad = 0.55 + 0.9 * m
        for yy in range(int(y) - 3, int(y) + 4):
            for xx in range(int(x) - 3, int(x) + 4):
                if not (0 <= xx < W and 0 <= yy < H):
                    continue
                dx, dy = xx + 0.5 - x, yy + 0.5 - y
                a = math.exp(-(dx * dx + dy * dy) / (2.0 * rad * rad)) * bright
                if m > 0.55:  # the brightest few get a small cross flare
                    a += bright * 0.35 * (math.exp(-abs(dy) * 2.5) * math.exp(-abs(dx) / 2.2)
                                          + math.exp(-abs(dx) * 2.5) * math.exp(-abs(dy) / 2.2))
                i = yy * W + xx
                cv.r[i] += tint[0] * a
                cv.g[i] += tint[1] * a
                cv.b[i] += tint[2] * a


def paint_moon(cv):
    mx, my, mr = MOON
    rng = Rng(0x6D6F6F6E)
    maria = [(mx - 8 + rng.next() * 16, my - 8 + rng.next() * 16, 4 + rng.next() * 7) for _ in range(5)]
    for y in range(int(my - mr - 2), int(my + mr + 3)):
        for x in range(int(mx - mr - 2), int(mx + mr + 3)):
            d = math.hypot(x + 0.5 - mx, y + 0.5 - my)
            a = clamp01(mr - d + 0.5)
            if a <= 0.0:
                continue
            shade = 0.80 + 0.20 * (1.0 - d / mr)
            for cx, cy, cr in maria:
                dd = math.hypot(x - cx, y - cy) / cr
                if dd < 1.0:
                    shade -= 0.10 * (1.0 - dd * dd)
            c = (0.93 * shade, 0.94 * shade, 0.86 * shade)
            i = y * W + x
            cv.r[i] += (c[0] - cv.r[i]) * a
            cv.g[i] += (c[1] - cv.g[i]) * a
            cv.b[i] += (c[2] - cv.b[i]) * a


def paint_range(cv, top, lit_colour, shade_colour, deep_colour, fall, light=0.0, seed=1):
    """A mountain layer. Faces turned towards the moon take lit_colour near the crest, the
    others shade_colour; both sink into deep_colour over `fall` rows below the crest."""
    cov = coverage_below(top)
    mx = MOON[0]
    # which side of its peak a column lies on, from a smoothed crest
    sm = blur(top, W, 1, 3.0)
    facing = []
    for x in range(W):
        sl = sm[min(x + 2, W - 1)] - sm[max(x - 2, 0)]
        f = sl if x < mx else -sl
        facing.append(clamp01(f * 0.6 + 0.5) * (0.45 + 0.55 * math.exp(-abs(x - mx) / 200.0)))
    rng = Rng(seed)
    streak = [rng.next() for _ in range(W + 400)]
    streak = blur(streak, len(streak), 1, 1.2)

    def colour(i):
        x, y = i % W, i // W
        depth = max(y - top[x], 0.0)
        # the light/shade edge runs down and away from each summit, not straight down
        xs = x + depth * (0.55 if x < mx else -0.55)
        k = min(max(int(xs), 0), W - 1)
        f = facing[k] * light
        # gullies: diagonal streaks across the faces
        g = streak[min(max(int(x + depth * 0.7) + 200, 0), len(streak) - 1)]
        f *= 0.55 + 0.9 * g
        c = lerp3(shade_colour, lit_colour, clamp01(f))
        t = clamp01(depth / fall)
        return lerp3(c, deep_colour, t ** 0.7)
    cv.over(cov, colour)


def paint_mist(cv, yc, hh, strength, colour, seed):
    rng = Rng(seed)
    waves = [(rng.next() * 6.28, 0.01 + rng.next() * 0.03) for _ in range(4)]
    amt = [0.0] * (W * H)
    for x in range(W):
        n = 0.6 + 0.4 * sum(math.sin(x * f + p) for p, f in waves) / 4.0
        for y in range(max(0, int(yc - 3 * hh)), min(H, int(yc + 3 * hh))):
            amt[y * W + x] = strength * n * math.exp(-((y - yc) / hh) ** 2)
    cv.add(amt, colour)


def paint_windows(cv):
    lights = [(404, 172), (430, 156), (434, 156), (432, 168), (458, 171), (380, 180),
              (417, 193), (446, 194), (475, 182)]
    glow = [0.0] * (W * H)
    core = [0.0] * (W * H)
    for x, y in lights:
        for yy in range(y, y + 3):
            core[yy * W + x] = 1.0
            glow[yy * W + x] = 1.0
    glow = blur(glow, W, H, 2.0)
    cv.add(glow, (1.6, 0.9, 0.3))
    cv.over([c * 0.9 for c in core], hexc("#ffd080"))


TITLE_TEXT = ("NORVALY", FONT_BOLD, 80, 0, 32, 4)


def title_lettering(names):
    """The title picture's name: 80 points, smaller for a long name (two lines below 44)."""
    return fitted((names.title,) + TITLE_TEXT[1:], 470, 44)


def paint_title(cv, lettering=TITLE_TEXT, scale=1.0):
    """The gold title (text, font, size, x, y, kerning, as text_mask takes them) on any
    canvas; scale sizes its halo, rim and bevel to the lettering (1 at the 80 points of the
    title picture). Returns the bottom row of the letters."""
    w, h = cv.w, cv.h
    title = text_mask(*lettering, w=w, h=h)
    x0, y0, x1, y1 = mask_bounds(title, w)
    # warm halo and a dark rim under the letters so they stand off the sky
    halo = blur(title, w, h, 9.0 * scale)
    cv.screen([a * 0.75 for a in halo], (1.0, 0.55, 0.15))
    wide = blur(title, w, h, 2.0 * scale)
    cv.over([clamp01(a * 2.2) * 0.9 for a in wide], hexc("#140800"))
    drop = max(1, int(round(3 * scale)))
    shadow = blur([0.0] * (drop * w) + title[:-drop * w], w, h, 2.5 * scale)
    cv.over([clamp01(a * 1.5) * 0.6 for a in shadow], hexc("#000000"))
    # metal fill with a bevel lit from the upper left
    bev = blur(title, w, h, 1.3 * scale)
    gold = [(0.00, hexc("#fffbe0")), (0.30, hexc("#ffe08a")), (0.50, hexc("#e09a2a")),
            (0.54, hexc("#8c4a0a")), (0.70, hexc("#c97f1e")), (1.00, hexc("#ffd86a"))]
    hgt = float(y1 - y0)

    def fill(i):
        x, y = i % w, i // w
        c = ramp(gold, (y - y0) / hgt)
        gx = bev[i + 1] - bev[i - 1] if 0 < x < w - 1 else 0.0
        gy = bev[i + w] - bev[i - w] if 0 < y < h - 1 else 0.0
        light = clamp01(0.5 - (gx * 0.7 + gy * 0.7) * 1.2) - 0.5
        k = 1.0 + light * 0.9
        return (clamp01(c[0] * k), clamp01(c[1] * k), clamp01(c[2] * k))
    cv.over(title, fill)
    return y1


def paint_small_lines(cv, title_bottom, pub=(13, 12), demo=(15, 12), rule_len=110, diamond=3.2,
                      names=NORVALY, s=1):
    """The publisher's line ("K A L M O R A") above the title and "D E M O" below it between
    two rules. pub is (size, top row) of the publisher line, demo (size, gap below the title);
    the publisher's line shrinks to keep a twelfth of the width free at either side. s is the
    picture's scale, by which every size, gap and blur of the lines grows."""
    w, h = cv.w, cv.h
    # publisher line above the name, fitted at 1x and then grown with the picture
    w1 = int(round(w / s))
    size = fitted((names.publisher, FONT_ROMAN, pub[0], 0, 0, 0), w1 - 2 * max(8, w1 // 12))[2]
    pub = text_mask(names.publisher, FONT_ROMAN, size * s, 0, pub[1] * s, w=w, h=h)
    cv.screen(blur(pub, w, h, 2.0 * s), (0.2, 0.3, 0.6))
    cv.over([a * 0.85 for a in pub], hexc("#b8c4dc"))
    # DEMO below, between two fine rules ending in small diamonds
    ty = title_bottom + int(round(demo[1] * s))
    demo = text_mask(names.demo, FONT_BOLD, demo[0] * s, 0, ty, w=w, h=h)
    dx0, dy0, dx1, dy1 = mask_bounds(demo, w)
    cy = (dy0 + dy1) / 2.0
    rule = [0.0] * (w * h)
    for side in (-1, 1):
        start = (dx0 - int(12 * s)) if side < 0 else (dx1 + int(12 * s))
        length = int(rule_len * s)
        for k in range(0, length):
            x = start + side * k
            fade = 1.0 - k / float(length)
            for y in range(int(cy), int(cy) + int(2 * s)):
                f = 1.0 - abs(y + 0.5 - (cy + 0.5)) / s
                i = y * w + x
                rule[i] = max(rule[i], clamp01(f) * fade)
        # diamond next to the word
        dcx = start - side * 4 * s
        for y in range(int(cy) - int(4 * s), int(cy) + int(6 * s)):
            for x in range(int(dcx) - int(5 * s), int(dcx) + int(6 * s)):
                a = clamp01(diamond - (abs(x + 0.5 - dcx) + abs(y + 0.5 - (cy + 0.5))) / s + 0.5)
                i = y * w + x
                rule[i] = max(rule[i], a)
    cv.screen(blur(rule, w, h, 1.5 * s), (0.9, 0.5, 0.1))
    cv.over([a * 0.9 for a in rule], hexc("#e0a848"))
    cv.screen(blur(demo, w, h, 2.5 * s), (0.9, 0.5, 0.1))
    cv.over(demo, hexc("#f2dcaa"))


def vignette(cv, s=1):
    """Fade every edge to black: the picture sits on a black dialog. s is the canvas's scale
    against the 554x287 picture; the fades are measured in that picture's rows and columns."""
    for y in range(cv.h):
        vy = smooth(0.0, 18.0 * s, y) * (1.0 - smooth(244.0 * s, 271.0 * s, y))
        # the high sky keeps a trace at the sides, so the stars thin out instead of ending
        trace = 0.15 * (1.0 - smooth(80.0 * s, 140.0 * s, y))
        for x in range(cv.w):
            vx = smooth(0.0, 70.0 * s, x) * smooth(0.0, 70.0 * s, cv.w - 1 - x)
            k = vy * (trace + (1.0 - trace) * vx)
            i = y * cv.w + x
            cv.r[i] *= k
            cv.g[i] *= k
            cv.b[i] *= k


LAKE = 224  # first row of open water


def paint_lake(cv, top):
    """Still water below the castle: a dimmed, rippled mirror of what stands above it,
    with a path of glitter under the moon."""
    mx = MOON[0]
    src = (list(cv.r), list(cv.g), list(cv.b))
    rng = Rng(0x4C616B65)
    glints = []
    for _ in range(70):
        d = rng.next()
        glints.append((mx + (rng.next() - 0.5) * (14.0 + 90.0 * d), top + 1 + d * 36.0,
                       1.0 + rng.next() * 4.0 * (0.5 + d), 0.25 + 0.75 * rng.next()))
    for y in range(top, H):
        depth = y - top
        for x in range(W):
            wob = math.sin(y * 1.7 + x * 0.045) * (0.5 + depth * 0.12)
            sx = min(max(int(x + wob + 0.5), 0), W - 1)
            sy = min(max(2 * top - y - 1, 0), H - 1)
            j = sy * W + sx
            i = y * W + x
            k = 0.6 * (1.0 - 0.5 * clamp01(depth / 30.0))
            sheen = 0.035 * math.exp(-depth / 14.0)
            cv.r[i] = src[0][j] * k * 0.9 + sheen * 0.5
            cv.g[i] = src[1][j] * k * 0.95 + sheen * 0.7
            cv.b[i] = src[2][j] * k + sheen * 1.3
    amt = [0.0] * (W * H)
    for gx, gy, ln, br in glints:
        y = int(gy)
        if y >= H:
            continue
        for x in range(int(gx - ln), int(gx + ln) + 1):
            if 0 <= x < W:
                f = 1.0 - abs(x + 0.5 - gx) / (ln + 0.5)
                amt[y * W + x] = max(amt[y * W + x], clamp01(f) * br * 0.5)
    cv.add(amt, (0.75, 0.78, 0.72))


def paint_milky_way(cv):
    """A faint band of haze and dense small stars across the sky, low left to high right."""
    rng = Rng(0x4D696C6B)
    amt = [0.0] * (W * H)
    for y in range(H):
        for x in range(W):
            d = (y - (175.0 - x * 0.32)) / 30.0  # distance across the band
            along = 0.6 + 0.4 * math.sin(x * 0.021 + 1.3) * math.sin(x * 0.047 + y * 0.03)
            amt[y * W + x] = 0.07 * math.exp(-d * d) * along
    cv.add(amt, (0.55, 0.55, 0.95))
    for _ in range(900):
        x = rng.next() * W
        d = (rng.next() + rng.next() + rng.next() - 1.5) * 34.0
        y = 175.0 - x * 0.32 + d
        m = rng.next()
        if 0 <= y < H:
            i = int(y) * W + int(x)
            v = 0.05 + 0.16 * m * m
            cv.r[i] += v * 0.85
            cv.g[i] += v * 0.9
            cv.b[i] += v


def star_avoidance(title):
    """Where the stars keep away from a title's lettering: its mask, spread and saturated."""
    return [clamp01(a * 3.0) for a in blur(title, W, H, 6.0)]


def landscape(avoid):
    """Sky, moon, mountains, castle and lake, with no lettering and no fade at the edges;
    avoid (0..1 per pixel) thins the stars out where a title will stand."""
    cv = Canvas()
    paint_sky(cv)
    paint_milky_way(cv)
    paint_stars(cv, avoid)
    paint_moon(cv)

    rng = Rng(0x52616E67)
    far = ridge(rng, 182.0, [(30.0, 132.0, 75.0), (118.0, 118.0, 70.0), (196.0, 146.0, 55.0),
                             (290.0, 152.0, 65.0), (372.0, 160.0, 50.0), (530.0, 138.0, 70.0)], 13.0)
    paint_range(cv, far, hexc("#7686b4"), hexc("#1b2448"), hexc("#121938"), 40.0, light=1.0, seed=3)
    paint_mist(cv, 196.0, 10.0, 0.10, (0.35, 0.45, 0.75), 11)

    mid = ridge(rng, 214.0, [(14.0, 160.0, 70.0), (88.0, 174.0, 55.0), (238.0, 186.0, 70.0),
                             (318.0, 192.0, 50.0), (548.0, 168.0, 70.0)], 8.0)
    paint_range(cv, mid, hexc("#34406a"), hexc("#10162e"), hexc("#080b1a"), 26.0, light=0.9, seed=4)

    cv.over(castle_coverage(), hexc("#04050b"))
    paint_windows(cv)
    paint_mist(cv, 214.0, 7.0, 0.07, (0.30, 0.40, 0.70), 12)

    paint_lake(cv, LAKE)
    paint_mist(cv, LAKE + 0.5, 2.0, 0.10, (0.35, 0.45, 0.75), 13)
    near = ridge(rng, 266.0, [(20.0, 214.0, 150.0), (230.0, 256.0, 90.0), (545.0, 222.0, 100.0)], 4.0)
    paint_range(cv, near, hexc("#0c1020"), hexc("#06080f"), hexc("#000000"), 20.0, light=0.6, seed=5)
    return cv


# ---------------------------------------------------------------- the setup wizard's pictures

# The welcome and finish pages' side picture: the middle of the landscape, the moon and the
# castle in the middle, with its own smaller lettering above them. It is the landscape's
# column SIDE_LEFT on, one to one, below SIDE_SKY rows of extra sky at the top.
SIDE_W, SIDE_H = 164, 314
SIDE_LEFT = int(MOON[0]) - SIDE_W // 2
SIDE_SKY = SIDE_H - H
SIDE_TITLE = ("NORVALY", FONT_BOLD, 26, 0, 27, 1)

# The header picture of the other pages: the title picture's upper part, title, moon and
# castle (HEADER_CROP: left, top, width, height in it), scaled down by area averaging.
HEADER_W, HEADER_H = 150, 57
HEADER_CROP = (27, 18, 500, 190)


def side_picture(names=NORVALY):
    # 26 points, smaller for a long name (two lines below 18)
    lettering = fitted((names.title,) + SIDE_TITLE[1:], SIDE_W - 14, 18)
    title = text_mask(*lettering, w=SIDE_W, h=SIDE_H)
    # the side lettering's place in the landscape, for the stars to keep away from it
    mask = [0.0] * (W * H)
    for y in range(H):
        for x in range(SIDE_W):
            mask[y * W + SIDE_LEFT + x] = title[(y + SIDE_SKY) * SIDE_W + x]
    land = landscape(star_avoidance(mask))
    cv = Canvas(SIDE_W, SIDE_H)
    for y in range(SIDE_H):
        for x in range(SIDE_W):
            i = y * SIDE_W + x
            if y < SIDE_SKY:  # the extra sky: the top row's, without its stars
                cv.r[i], cv.g[i], cv.b[i] = sky_at(SIDE_LEFT + x, 0, SKY[0][1])
            else:
                j = (y - SIDE_SKY) * W + SIDE_LEFT + x
                cv.r[i], cv.g[i], cv.b[i] = land.r[j], land.g[j], land.b[j]
    paint_small_lines(cv, paint_title(cv, lettering, lettering[2] / 80.0), pub=(8, 13),
                      demo=(9, 7), rule_len=30, diamond=2.6, names=names)
    return cv


def area_weights(start, length, out):
    """For each of out cells over source cells start .. start+length: (first source cell,
    the share of each source cell from there on)."""
    step = length / float(out)
    table = []
    for o in range(out):
        a, b = start + o * step, start + (o + 1) * step
        first = int(a)
        shares = []
        for k in range(first, int(math.ceil(b))):
            shares.append((min(b, k + 1) - max(a, k)) / step)
        table.append((first, shares))
    return table


def scale_down(src, crop, w, h):
    """The crop (left, top, width, height) of a canvas averaged down to w x h."""
    cols = area_weights(crop[0], crop[2], w)
    rows = area_weights(crop[1], crop[3], h)
    out = Canvas(w, h)
    for chan_src, chan_out in ((src.r, out.r), (src.g, out.g), (src.b, out.b)):
        for y, (fy, ys) in enumerate(rows):
            for x, (fx, xs) in enumerate(cols):
                acc = 0.0
                for dy, wy in enumerate(ys):
                    base = (fy + dy) * src.w + fx
                    acc += wy * sum(wx * chan_src[base + dx] for dx, wx in enumerate(xs))
                chan_out[y * w + x] = acc
    return out


# ---------------------------------------------------------------- 256-colour reduction

def median_cut(hist, n):
    """Split the colour histogram into n boxes, always splitting the box of largest error."""
    def stats(items):
        cnt = sum(c for _, c in items)
        mean = [sum(col[k] * c for col, c in items) / cnt for k in range(3)]
        err = [sum((col[k] - mean[k]) ** 2 * c for col, c in items) for k in range(3)]
        return cnt, mean, err

    boxes = [sorted(hist.items())]
    info = [stats(boxes[0])]
    while len(boxes) < n:
        best = max(range(len(boxes)),
                   key=lambda j: (sum(info[j][2]) if len(boxes[j]) > 1 else -1.0, -j))
        if len(boxes[best]) < 2:
            break
        items = boxes[best]
        axis = max(range(3), key=lambda k: (info[best][2][k], -k))
        items = sorted(items, key=lambda it: (it[0][axis], it[0]))
        half = info[best][0] / 2.0
        acc, cut = 0, 1
        for j, (_, c) in enumerate(items):
            acc += c
            if acc >= half:
                cut = min(max(j + 1, 1), len(items) - 1)
                break
        a, b = items[:cut], items[cut:]
        boxes[best] = a
        info[best] = stats(a)
        boxes.append(b)
        info.append(stats(b))
    return [tuple(int(round(v)) for v in inf[1]) for inf in info]


def scale_up(src, s):
    """The canvas resampled bilinearly (pixel centres on pixel centres) to s times its size,
    rounded to whole pixels."""
    w, h = int(src.w * s + 0.5), int(src.h * s + 0.5)
    out = Canvas(w, h)

    def taps(n, limit):
        table = []
        for o in range(n):
            v = min(max((o + 0.5) / s - 0.5, 0.0), limit - 1.0)
            k = min(int(v), limit - 2)
            table.append((k, v - k))
        return table
    cols, rows = taps(w, src.w), taps(h, src.h)
    for chan_src, chan_out in ((src.r, out.r), (src.g, out.g), (src.b, out.b)):
        for y, (ky, fy) in enumerate(rows):
            top, bottom = ky * src.w, (ky + 1) * src.w
            base = y * w
            for x, (kx, fx) in enumerate(cols):
                a = chan_src[top + kx] + (chan_src[top + kx + 1] - chan_src[top + kx]) * fx
                b = chan_src[bottom + kx] + (chan_src[bottom + kx + 1] - chan_src[bottom + kx]) * fx
                chan_out[base + x] = a + (b - a) * fy
    return out


# ---------------------------------------------------------------- 256-colour reduction


def quantise(cv, weight):
    """Palette of 256 (index 0 is pure black) and Floyd-Steinberg indices."""
    W, H = cv.w, cv.h
    px = []
    for i in range(W * H):
        px.append((int(round(clamp01(cv.r[i]) * 255)), int(round(clamp01(cv.g[i]) * 255)),
                   int(round(clamp01(cv.b[i]) * 255))))
    hist = {}
    for i, (r, g, b) in enumerate(px):
        if r == g == b == 0:
            continue
        key = (r, g, b)
        hist[key] = hist.get(key, 0) + weight[i]
    pal = [(0, 0, 0)] + median_cut(hist, 255)
    pal = [(0, 0, 0)] + sorted(set(pal[1:]) - {(0, 0, 0)}, key=lambda c: (sum(c), c))
    while len(pal) < 256:
        pal.append((0, 0, 0))

    cache = {}

    def nearest(r, g, b):
        key = (r >> 1, g >> 1, b >> 1)
        j = cache.get(key)
        if j is None:
            best, j = 1 << 30, 0
            for k, (pr, pg, pb) in enumerate(pal):
                d = 3 * (pr - r) ** 2 + 4 * (pg - g) ** 2 + 2 * (pb - b) ** 2
                if d < best:
                    best, j = d, k
            cache[key] = j
        return j

    idx = [0] * (W * H)
    er = [[0.0] * (W + 2) for _ in range(2)]
    eg = [[0.0] * (W + 2) for _ in range(2)]
    eb = [[0.0] * (W + 2) for _ in range(2)]
    for y in range(H):
        cr, cg, cb = er[y & 1], eg[y & 1], eb[y & 1]
        nr, ng, nb = er[(y + 1) & 1], eg[(y + 1) & 1], eb[(y + 1) & 1]
        for k in range(W + 2):
            nr[k] = ng[k] = nb[k] = 0.0
        rev = y & 1
        xs = range(W - 1, -1, -1) if rev else range(W)
        s = -1 if rev else 1
        for x in xs:
            i = y * W + x
            o = px[i]
            if o == (0, 0, 0):
                continue  # black stays black: no dither speckle at the edges
            r = min(255, max(0, int(o[0] + cr[x + 1] * 0.8 + 0.5)))
            g = min(255, max(0, int(o[1] + cg[x + 1] * 0.8 + 0.5)))
            b = min(255, max(0, int(o[2] + cb[x + 1] * 0.8 + 0.5)))
            j = nearest(r, g, b)
            idx[i] = j
            p = pal[j]
            for buf, nxt, e in ((cr, nr, r - p[0]), (cg, ng, g - p[1]), (cb, nb, b - p[2])):
                buf[x + 1 + s] += e * 7 / 16.0
                nxt[x + 1 - s] += e * 3 / 16.0
                nxt[x + 1] += e * 5 / 16.0
                nxt[x + 1 + s] += e * 1 / 16.0
    return pal, idx


# ---------------------------------------------------------------- file writers

def write_bmp(path, pal, idx, W=W, H=H):
    stride = (W + 3) & ~3
    image = stride * H
    off = 14 + 40 + 256 * 4
    out = bytearray()
    out += struct.pack("<2sIHHI", b"BM", off + image, 0, 0, off)
    out += struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, image, 2834, 2834, 0, 0)
    for r, g, b in pal:
        out += bytes((b, g, r, 0))
    pad = bytes(stride - W)
    for y in range(H - 1, -1, -1):
        out += bytes(idx[y * W:(y + 1) * W]) + pad
    with open(path, "wb") as f:
        f.write(out)


def write_bmp24(path, cv):
    """A bottom-up 24-bit BI_RGB bitmap with a BITMAPINFOHEADER: no palette, no dithering."""
    stride = (cv.w * 3 + 3) & ~3
    image = stride * cv.h
    off = 14 + 40
    out = bytearray()
    out += struct.pack("<2sIHHI", b"BM", off + image, 0, 0, off)
    out += struct.pack("<IiiHHIIiiII", 40, cv.w, cv.h, 1, 24, 0, image, 2834, 2834, 0, 0)
    pad = bytes(stride - cv.w * 3)
    for y in range(cv.h - 1, -1, -1):
        for i in range(y * cv.w, (y + 1) * cv.w):
            out += bytes(int(round(clamp01(c[i]) * 255)) for c in (cv.b, cv.g, cv.r))
        out += pad
    with open(path, "wb") as f:
        f.write(out)


# The 16 standard VGA colours in their usual order.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]

# Pixel letters: '.' transparent, k black, n navy, b blue, o olive, y yellow,
# s silver, g grey, w white, c teal.
LETTERS = {".": None, "k": 0, "r": 1, "o": 3, "n": 4, "c": 6, "s": 7, "g": 8,
           "y": 11, "b": 12, "w": 15}

ICON32 = """
................................
...kkkkkkkkkkkkkkkkkkkkkkkkkk...
...kssssssssssssssssssssssssk...
...ksnnnnnnnnnnnnnnnnnnnnsngk...
...ksnnnnnnnnnnnnnnnnnnnswsgk...
...ksnnnnnnnnnnnnnnnnnnnnsngk...
...ksnnyyyyyyonnnnnyyyyyonngk...
...ksnnnkyyyyoknnnnnkyokkkngk...
...ksnnnnyyyyyonnnnnnyoknnngk...
...ksnnnnyokyyyonnnnnyoknnngk...
...ksnnnnyoknyyyonnnnyoknnngk...
...ksnnnnyoknnyyyonnnyoknnngk...
...ksnnnnyoknnnyyyonnyoknnngk...
...ksnnnnyoknnnnyyyonyoknnngk...
...ksnnnnyoknnnnnyyyyyoknnngk...
...ksnnnnyoknnnnnnyyyyoknnngk...
...ksnnnnyoknnnnnnnyyyoknnngk...
...ksnnnnyoknnnnnnnnyyyonnngk...
...ksnnnnyoknnnnnnnnnyyyonngk...
...ksnnyyyyyyonnnnnnnnyyyongk...
...kggnnkkkkkkknnnnnnnnkkkggk...
....ksnnnnnnnnnnnwnnnnnnnngk....
....kggnnnnnnnnnwwwnnnnnnggk....
.....kggnnnnnnnsssbbnnnnggk.....
......kggnnnnnssssbbbnnggk......
.......kggnwnsssssbbbbggk.......
........kgggssssssbbgggk........
.........kkggsssssbggkk.........
...........kgggssgggk...........
............kkggggkk............
..............kkkk..............
................................
"""

ICON16 = """
.kkkkkkkkkkkkkk.
.kssssssssssssk.
.ksnnnnnnnnnngk.
.ksyyonnnnyyogk.
.ksnyyonnnnyngk.
.ksnynyonnnyngk.
.ksnynnyonnyngk.
.ksnynnnyonyngk.
.ksnynnnnyyongk.
.ksnynnnnnyongk.
.kgyyonnnnnyogk.
..kggnnnwnnggk..
...kggnwwwggk...
....kggggggk....
.....kkggkk.....
.......kk.......
"""


def parse_icon(art, size):
    rows = [r for r in art.strip("\n").split("\n")]
    if len(rows) != size or any(len(r) != size for r in rows):
        sys.exit("icon art for %d is not %dx%d" % (size, size, size))
    return [[LETTERS[ch] for ch in row] for row in rows]


def icon_image(grid):
    n = len(grid)
    xor_stride = ((n * 4 + 31) // 32) * 4
    and_stride = ((n + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(grid):  # bottom-up
        line = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x, v in enumerate(row):
            if v is None:
                bits[x >> 3] |= 0x80 >> (x & 7)
                v = 0
            line[x >> 1] |= v << (4 if x % 2 == 0 else 0)
        xor += line
        mask += bits
    head = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 4, 0, len(xor) + len(mask), 0, 0, 0, 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in VGA)
    return head + table + bytes(xor) + bytes(mask)


# Where the shield's letter stands in each image: (left, top, width, height).
ICON_LETTER_BOX = {32: (7, 6, 18, 14), 16: (3, 3, 10, 8)}


def lettered_icon(art, size, initial):
    """The shield of art with its N taken away (every letter, rim and shadow pixel inside the
    letter's box painted navy) and initial drawn there instead: yellow where the letter
    covers half a pixel or more, a black shadow below and to its right."""
    grid = parse_icon(art, size)
    left, top, w, h = ICON_LETTER_BOX[size]
    for y in range(top, top + h + 1):
        for x in range(left - 1, left + w + 1):
            if grid[y][x] in (LETTERS["y"], LETTERS["o"], LETTERS["k"]):
                grid[y][x] = LETTERS["n"]
    # The letter at the largest whole size that fits its box, centred in it.
    pt = 4 * h
    while True:
        mask = text_mask(initial, FONT_BOLD, pt, 0, 0, w=4 * size, h=4 * size)
        x0, y0, x1, y1 = mask_bounds(mask, 4 * size)
        if (x1 - x0 < w and y1 - y0 < h) or pt <= 4:
            break
        pt -= 1
    dx = left + (w - (x1 - x0 + 1)) // 2 - x0
    dy = top + (h - (y1 - y0 + 1)) // 2 - y0
    on = set()
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if mask[y * 4 * size + x] >= 0.5:
                on.add((x + dx, y + dy))
    for x, y in on:
        if (x + 1, y + 1) not in on and grid[y + 1][x + 1] == LETTERS["n"]:
            grid[y + 1][x + 1] = LETTERS["k"]
    for x, y in on:
        grid[y][x] = LETTERS["y"]
    return grid


def write_ico(path, initial=None):
    """The icon: the hand-drawn one, or its shield with initial in place of the N."""
    if initial is None:
        grids = [parse_icon(ICON32, 32), parse_icon(ICON16, 16)]
    else:
        grids = [lettered_icon(ICON32, 32, initial), lettered_icon(ICON16, 16, initial)]
    images = [(len(grid), icon_image(grid)) for grid in grids]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


USAGE = """Usage: /usr/bin/python3 res/art/make_art.py [--help]
       /usr/bin/python3 res/art/make_art.py --game NAME --publisher NAME FOLDER

Makes the game's artwork anew and overwrites res/title.bmp, res/title-150.bmp,
res/title-200.bmp, res/install.ico, res/setup-side.bmp and res/setup-header.bmp (about 20
seconds). With another game's names,
writes the same four files, lettered with them, into FOLDER instead. Needs ImageMagick and
the URW fonts (Debian packages imagemagick and fonts-urw-base35)."""


def main():
    # Any other argument is refused before a file is overwritten.
    args = sys.argv[1:]
    if args in (["--help"], ["-h"]):
        print(USAGE)
        return
    folder, names, hand_drawn = RES, NORVALY, True
    if len(args) == 5 and args[0] == "--game" and args[2] == "--publisher":
        folder, names, hand_drawn = args[4], Names(args[1], args[3]), False
        if not os.path.isdir(folder):
            sys.exit("make_art: %s is not a folder" % folder)
    elif args:
        sys.stderr.write("make_art: unknown option: %s\n\n%s\n" % (args[0], USAGE))
        sys.exit(2)
    if not os.path.exists(CONVERT):
        sys.exit("needs ImageMagick at %s (Debian package imagemagick)" % CONVERT)
    if not os.path.exists(FONT_BOLD):
        sys.exit("needs %s (Debian package fonts-urw-base35)" % FONT_BOLD)
    make_pictures(folder, names, hand_drawn)


def make_pictures(folder, names, hand_drawn):
    """The four pictures lettered with names, written into folder; the icon hand-drawn
    (Norvaly's) or with the name's first letter."""
    lettering = title_lettering(names)
    scale = lettering[2] / 80.0
    land = landscape(star_avoidance(text_mask(*lettering)))
    # the setup's header picture: the title picture without its two small lines, which would
    # be a few pixels high there
    head = land.copy()
    vignette(head)
    paint_title(head, lettering, scale)
    write_bmp24(os.path.join(folder, "setup-header.bmp"), scale_down(head, HEADER_CROP, HEADER_W, HEADER_H))
    write_bmp24(os.path.join(folder, "setup-side.bmp"), side_picture(names))

    # The project's own title comes with its larger copies; another game's is scaled by the
    # launcher from its one picture.
    for name, s in (TITLE_SCALES if hand_drawn else TITLE_SCALES[:1]):
        write_title(os.path.join(folder, name), land, lettering, scale, names, s)
    write_ico(os.path.join(folder, "install.ico"), None if hand_drawn else names.initial)


# The title picture at the scales the launcher picks from by its dialog's size: 1x for 96
# logical pixels per inch, 1.5x for 144 and 2x for 192.
TITLE_SCALES = (("title.bmp", 1), ("title-150.bmp", 1.5), ("title-200.bmp", 2))


def write_title(path, land, lettering, scale, names, s):
    """The title picture at scale s: the landscape's soft painting resampled from 1x, the
    fades and the lettering made at the larger size, so that the letters stay sharp."""
    cv = land.copy() if s == 1 else scale_up(land, s)
    vignette(cv, s)
    text, font, size, x, y, kerning = lettering
    scaled = (text, font, size * s, x * s, y * s, kerning * s)
    paint_small_lines(cv, paint_title(cv, scaled, scale * s), names=names, s=s)
    # the title gets a larger say in the palette than the sky around it
    weight = [1] * (cv.w * cv.h)
    for y in range(int(20 * s), int(150 * s)):
        for x in range(int(60 * s), int(500 * s)):
            weight[y * cv.w + x] = 4
    pal, idx = quantise(cv, weight)
    write_bmp(path, pal, idx, cv.w, cv.h)


if __name__ == "__main__":
    main()
