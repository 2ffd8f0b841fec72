"""Small raster canvas with PNG and baseline JPEG encoders, in plain Python.

The sample lists need inspection photos (JPEG) and annotated graphics (PNG) without any
imaging library, so this module draws simple scenes into an RGB buffer and encodes them.
"""

import math
import struct
import zlib


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v)


class Canvas:
    def __init__(self, width, height, color=(255, 255, 255)):
        self.w = width
        self.h = height
        self.buf = bytearray(bytes(color) * (width * height))

    # ---- filling ----

    def span(self, y, x0, x1, color):
        """Fills pixels x0 <= x < x1 of row y."""
        if y < 0 or y >= self.h:
            return
        x0 = max(0, int(x0))
        x1 = min(self.w, int(x1))
        if x1 <= x0:
            return
        i = (y * self.w + x0) * 3
        self.buf[i:i + (x1 - x0) * 3] = bytes(color) * (x1 - x0)

    def rect(self, x0, y0, x1, y1, color):
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            self.span(y, x0, x1, color)

    def row_pattern(self, x0, y0, x1, y1, colors):
        """Fills a rectangle whose every row is the same list of colours (shaded columns)."""
        x0 = max(0, int(x0))
        x1 = min(self.w, int(x1))
        if x1 <= x0:
            return
        row = b"".join(bytes(c) for c in colors[:x1 - x0])
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            i = (y * self.w + x0) * 3
            self.buf[i:i + len(row)] = row

    def vgradient(self, y0, y1, top, bottom):
        y0 = max(0, int(y0))
        y1 = min(self.h, int(y1))
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            self.span(y, 0, self.w, tuple(clamp8(a + (b - a) * t) for a, b in zip(top, bottom)))

    def ellipse(self, cx, cy, rx, ry, color):
        for y in range(max(0, int(cy - ry)), min(self.h, int(cy + ry) + 1)):
            d = 1 - ((y - cy) / ry) ** 2
            if d < 0:
                continue
            half = rx * math.sqrt(d)
            self.span(y, cx - half, cx + half + 1, color)

    def ring(self, cx, cy, r, width, color):
        for y in range(max(0, int(cy - r)), min(self.h, int(cy + r) + 1)):
            dy = y - cy
            outer = r * r - dy * dy
            if outer < 0:
                continue
            xo = math.sqrt(outer)
            inner = (r - width) ** 2 - dy * dy
            if inner <= 0:
                self.span(y, cx - xo, cx + xo + 1, color)
            else:
                xi = math.sqrt(inner)
                self.span(y, cx - xo, cx - xi + 1, color)
                self.span(y, cx + xi, cx + xo + 1, color)

    def polygon(self, points, color):
        ys = [p[1] for p in points]
        n = len(points)
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for i in range(n):
                (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for k in range(0, len(xs) - 1, 2):
                self.span(y, round(xs[k]), round(xs[k + 1]), color)

    def line(self, x0, y0, x1, y1, width, color):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)

    def polyline(self, points, width, color):
        for a, b in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], width, color)
            self.ellipse(b[0], b[1], width / 2, width / 2, color)

    def arrow(self, x0, y0, x1, y1, width, color):
        angle = math.atan2(y1 - y0, x1 - x0)
        head = width * 3.5
        bx, by = x1 - head * math.cos(angle), y1 - head * math.sin(angle)
        self.line(x0, y0, bx, by, width, color)
        px, py = -math.sin(angle) * head * 0.6, math.cos(angle) * head * 0.6
        self.polygon([(x1, y1), (bx + px, by + py), (bx - px, by - py)], color)

    # ---- texture ----

    def noise(self, amount, rng, x0=0, y0=0, x1=None, y1=None):
        """Adds grain of +-amount to every channel, as a camera sensor would."""
        x1 = self.w if x1 is None else x1
        y1 = self.h if y1 is None else y1
        width = (x1 - x0) * 3
        pool = bytes(rng.randrange(0, 2 * amount + 1) for _ in range(width + 4096))
        table = [[clamp8(v + n - amount) for v in range(256)] for n in range(2 * amount + 1)]
        for y in range(y0, y1):
            i = (y * self.w + x0) * 3
            start = rng.randrange(0, 4096)
            row = self.buf[i:i + width]
            self.buf[i:i + width] = bytes(table[n][v] for v, n in zip(row, pool[start:start + width]))

    def blotch(self, cx, cy, r, color, strength, rng, lumps=14):
        """A soft irregular stain: overlapping ellipses of a colour mixed into the picture."""
        for _ in range(lumps):
            ex = cx + rng.uniform(-r, r) * 0.6
            ey = cy + rng.uniform(-r, r) * 0.6
            erx = r * rng.uniform(0.3, 0.6)
            ery = r * rng.uniform(0.2, 0.5)
            self.mix_ellipse(ex, ey, erx, ery, color, strength / 3)

    def mix_ellipse(self, cx, cy, rx, ry, color, alpha):
        for y in range(max(0, int(cy - ry)), min(self.h, int(cy + ry) + 1)):
            d = 1 - ((y - cy) / ry) ** 2
            if d < 0:
                continue
            half = rx * math.sqrt(d)
            xa, xb = max(0, int(cx - half)), min(self.w, int(cx + half) + 1)
            i = (y * self.w + xa) * 3
            for k in range(i, i + (xb - xa) * 3):
                c = color[(k - i) % 3]
                self.buf[k] = clamp8(self.buf[k] + (c - self.buf[k]) * alpha)

    def seven_segment(self, x, y, digit_height, text, color):
        """Draws digits as a meter's display shows them."""
        segments = {
            "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd",
            "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg", ".": "p", "%": "abfg",
        }
        h = digit_height
        w = h * 0.55
        t = max(2, h // 9)
        for ch in text:
            on = segments.get(ch, "")
            half = h / 2
            if "a" in on: self.rect(x + t, y, x + w - t, y + t, color)
            if "g" in on: self.rect(x + t, y + half - t / 2, x + w - t, y + half + t / 2, color)
            if "d" in on: self.rect(x + t, y + h - t, x + w - t, y + h, color)
            if "f" in on: self.rect(x, y + t, x + t, y + half, color)
            if "b" in on: self.rect(x + w - t, y + t, x + w, y + half, color)
            if "e" in on: self.rect(x, y + half, x + t, y + h - t, color)
            if "c" in on: self.rect(x + w - t, y + half, x + w, y + h - t, color)
            if "p" in on: self.rect(x, y + h - t, x + t, y + h, color)
            x += (t * 2) if ch == "." else (w + t * 2)

    # ---- encoding ----

    def png(self):
        return encode_png(self.w, self.h, self.buf)

    def jpeg(self, quality=82):
        return encode_jpeg(self.w, self.h, self.buf, quality)


# ------------------------------------------------------------------------------------------------
# PNG


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode_png(width, height, rgb):
    stride = width * 3
    raw = bytearray()
    previous = bytes(stride)
    for y in range(height):
        row = rgb[y * stride:(y + 1) * stride]
        # The "Up" filter suits gradients and flat graphics alike.
        raw.append(2)
        raw += bytes((a - b) & 0xFF for a, b in zip(row, previous))
        previous = row
    return (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + _chunk(b"IEND", b""))


# ------------------------------------------------------------------------------------------------
# Baseline JPEG (4:2:0, optimised Huffman tables)

_LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
           14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
           18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
           49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
_CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
             24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32


def _zigzag():
    order = []
    for s in range(15):
        cells = [(y, s - y) for y in range(8) if 0 <= s - y < 8]
        if s % 2 == 0:
            cells.reverse()
        order += [y * 8 + x for y, x in cells]
    return order


_ZIGZAG = _zigzag()
_COS = [[(math.sqrt(0.5) if u == 0 else 1.0) / 2 * math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)]
        for u in range(8)]


def _scaled_table(base, quality):
    scale = 5000 / quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, int((b * scale + 50) // 100))) for b in base]


def _fdct_quantise(block, table):
    rows = [[sum(c * v for c, v in zip(cu, block[y * 8:y * 8 + 8])) for cu in _COS] for y in range(8)]
    out = [0] * 64
    for u in range(8):
        column = [rows[y][u] for y in range(8)]
        for v in range(8):
            out[v * 8 + u] = sum(c * x for c, x in zip(_COS[v], column))
    return [int(round(out[z] / table[z])) for z in _ZIGZAG]


def _category(value):
    size = abs(value).bit_length()
    bits = value if value >= 0 else value + (1 << size) - 1
    return size, bits


def _block_symbols(coefficients, previous_dc):
    """The (symbol, extra bits, extra length) of one block, DC first."""
    size, bits = _category(coefficients[0] - previous_dc)
    dc = [(size, bits, size)]
    ac = []
    run = 0
    for value in coefficients[1:]:
        if value == 0:
            run += 1
            continue
        while run > 15:
            ac.append((0xF0, 0, 0))
            run -= 16
        size, bits = _category(value)
        ac.append(((run << 4) | size, bits, size))
        run = 0
    if run:
        ac.append((0x00, 0, 0))
    return dc, ac


def _huffman_table(frequencies):
    """Code lengths limited to 16 bits, as the JPEG standard's Annex K builds them."""
    freq = [0] * 257
    for symbol, count in frequencies.items():
        freq[symbol] = count
    freq[256] = 1  # reserves the all-ones code
    size = [0] * 257
    others = [-1] * 257
    while True:
        c1 = c2 = -1
        for i in range(257):
            if freq[i] and (c1 < 0 or freq[i] <= freq[c1]):
                c1 = i
        for i in range(257):
            if freq[i] and i != c1 and (c2 < 0 or freq[i] <= freq[c2]):
                c2 = i
        if c2 < 0:
            break
        freq[c1] += freq[c2]
        freq[c2] = 0
        size[c1] += 1
        while others[c1] >= 0:
            c1 = others[c1]
            size[c1] += 1
        others[c1] = c2
        size[c2] += 1
        while others[c2] >= 0:
            c2 = others[c2]
            size[c2] += 1
    bits = [0] * 33
    for s in size:
        if s:
            bits[s] += 1
    for i in range(32, 16, -1):
        while bits[i] > 0:
            j = i - 2
            while bits[j] == 0:
                j -= 1
            bits[i] -= 2
            bits[i - 1] += 1
            bits[j + 1] += 2
            bits[j] -= 1
    i = 16
    while bits[i] == 0:
        i -= 1
    bits[i] -= 1
    values = sorted((s for s in range(256) if size[s]), key=lambda s: (size[s], s))
    codes = {}
    code = 0
    k = 0
    for length in range(1, 17):
        for _ in range(bits[length]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return bits[1:17], values, codes


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, value, length):
        if length == 0:
            return
        self.acc = (self.acc << length) | (value & ((1 << length) - 1))
        self.count += length
        while self.count >= 8:
            self.count -= 8
            byte = (self.acc >> self.count) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.count) - 1

    def flush(self):
        if self.count:
            self.put((1 << (8 - self.count)) - 1, 8 - self.count)


def encode_jpeg(width, height, rgb, quality=82):
    luma_table = _scaled_table(_LUMA_Q, quality)
    chroma_table = _scaled_table(_CHROMA_Q, quality)
    pw, ph = (width + 15) // 16 * 16, (height + 15) // 16 * 16

    # Colour planes, padded by repeating the last row and column.
    Y = [0.0] * (pw * ph)
    Cb = [0.0] * (pw * ph)
    Cr = [0.0] * (pw * ph)
    for y in range(ph):
        sy = min(y, height - 1)
        for x in range(pw):
            i = (sy * width + min(x, width - 1)) * 3
            r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
            o = y * pw + x
            Y[o] = 0.299 * r + 0.587 * g + 0.114 * b - 128
            Cb[o] = -0.168736 * r - 0.331264 * g + 0.5 * b
            Cr[o] = 0.5 * r - 0.418688 * g - 0.081312 * b

    def luma_block(bx, by):
        return [Y[(by + j) * pw + bx + i] for j in range(8) for i in range(8)]

    def chroma_block(plane, mx, my):
        out = []
        for j in range(8):
            row = (my + 2 * j) * pw + mx
            for i in range(8):
                o = row + 2 * i
                out.append((plane[o] + plane[o + 1] + plane[o + pw] + plane[o + pw + 1]) / 4)
        return out

    # First pass: quantised symbols of every block in scan order.
    blocks = []  # (is_chroma, dc symbols, ac symbols)
    dc_prev = [0, 0, 0]
    for my in range(0, ph, 16):
        for mx in range(0, pw, 16):
            for by, bx in ((0, 0), (0, 8), (8, 0), (8, 8)):
                q = _fdct_quantise(luma_block(mx + bx, my + by), luma_table)
                dc, ac = _block_symbols(q, dc_prev[0])
                dc_prev[0] = q[0]
                blocks.append((0, dc, ac))
            for c, plane in ((1, Cb), (2, Cr)):
                q = _fdct_quantise(chroma_block(plane, mx, my), chroma_table)
                dc, ac = _block_symbols(q, dc_prev[c])
                dc_prev[c] = q[0]
                blocks.append((1, dc, ac))

    frequencies = [[{}, {}], [{}, {}]]  # [luma/chroma][dc/ac]
    for kind, dc, ac in blocks:
        for table, symbols in ((0, dc), (1, ac)):
            f = frequencies[kind][table]
            for symbol, _, _ in symbols:
                f[symbol] = f.get(symbol, 0) + 1
    tables = [[_huffman_table(frequencies[k][t]) for t in (0, 1)] for k in (0, 1)]

    writer = _BitWriter()
    for kind, dc, ac in blocks:
        for table, symbols in ((0, dc), (1, ac)):
            codes = tables[kind][table][2]
            for symbol, bits, length in symbols:
                code, code_length = codes[symbol]
                writer.put(code, code_length)
                writer.put(bits, length)
    writer.flush()

    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    out = bytearray(b"\xFF\xD8")
    out += segment(0xE0, b"JFIF\x00\x01\x01\x01\x00\x48\x00\x48\x00\x00")
    out += segment(0xDB, bytes([0]) + bytes(luma_table[z] for z in _ZIGZAG)
                   + bytes([1]) + bytes(chroma_table[z] for z in _ZIGZAG))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3)
                   + bytes([1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for kind in (0, 1):
        for table in (0, 1):
            bits, values, _ = tables[kind][table]
            out += segment(0xC4, bytes([(table << 4) | kind]) + bytes(bits) + bytes(values))
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    out += writer.out
    out += b"\xFF\xD9"
    return bytes(out)
