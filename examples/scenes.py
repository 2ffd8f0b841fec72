"""Inspection pictures drawn on imaging.Canvas: photos (encoded as JPEG) and annotated graphics
(encoded as PNG). Each scene takes a size and a random generator so that it can be drawn at any
size and in variations."""

import math

from imaging import Canvas, clamp8

RED_MARK = (220, 30, 30)


def _shade(color, factor):
    return tuple(clamp8(c * factor) for c in color)


def _cylinder_columns(width, color, light=0.35):
    """Colours across a lit cylinder, bright left of centre, dark at the edges."""
    out = []
    for x in range(width):
        t = (x + 0.5) / width * 2 - 1
        lambert = math.sqrt(max(0.0, 1 - t * t))
        highlight = max(0.0, 1 - abs(t + light) * 3) ** 2
        out.append(tuple(clamp8(c * (0.45 + 0.55 * lambert) + 90 * highlight) for c in color))
    return out


def roof_shingles(w, h, rng):
    c = Canvas(w, h)
    horizon = int(h * 0.22)
    c.vgradient(0, horizon, (118, 160, 214), (196, 214, 236))
    c.ellipse(w * 0.8, horizon * 0.5, w * 0.12, horizon * 0.25, (236, 240, 246))
    course = max(10, h // 14)
    tab = course * 2
    y = horizon
    row = 0
    while y < h:
        offset = (row % 2) * tab // 2
        x = -offset
        while x < w:
            tone = rng.randint(62, 88)
            c.rect(x + 1, y, x + tab - 1, y + course - 2, (tone, tone - 3, tone - 6))
            c.rect(x + 1, y + course - 2, x + tab - 1, y + course, (34, 32, 30))
            x += tab
        y += course
        row += 1
    # Two missing shingles expose the felt, a lifted tab throws a shadow.
    mx, my = int(w * 0.58), horizon + course * 3
    c.rect(mx, my, mx + tab * 2, my + course, (112, 84, 58))
    c.rect(mx + tab // 3, my + course // 3, mx + tab * 2 - tab // 4, my + course - 2, (138, 104, 70))
    lx, ly = int(w * 0.2), horizon + course * 6
    c.polygon([(lx, ly), (lx + tab, ly), (lx + tab, ly + course * 0.6), (lx, ly + course)], (28, 26, 25))
    for _ in range(12):
        c.mix_ellipse(rng.uniform(0, w), rng.uniform(horizon, h), rng.uniform(4, 14), rng.uniform(3, 8),
                      (70, 96, 48), 0.5)
    c.noise(14, rng)
    c.ring(mx + tab, my + course // 2, tab * 1.3, 4, RED_MARK)
    return c


def chimney_flashing(w, h, rng):
    c = Canvas(w, h)
    c.vgradient(0, h, (150, 182, 222), (210, 224, 240))
    cx0, cx1 = int(w * 0.3), int(w * 0.7)
    brick_h = max(8, h // 24)
    brick_w = brick_h * 3
    y = int(h * 0.08)
    row = 0
    while y < h * 0.78:
        x = cx0 - (row % 2) * brick_w // 2
        while x < cx1:
            red = rng.randint(120, 165)
            c.rect(max(x + 2, cx0), y + 2, min(x + brick_w, cx1), y + brick_h, (red, red // 3, red // 4))
            x += brick_w
        c.rect(cx0, y, cx1, y + 2, (168, 160, 150))
        y += brick_h
        row += 1
    c.rect(cx0 - 8, int(h * 0.06), cx1 + 8, int(h * 0.09), (150, 146, 140))
    # Roof plane and the step flashing pulled away from the brick.
    c.polygon([(0, h * 0.72), (w, h * 0.82), (w, h), (0, h)], (70, 68, 66))
    c.polygon([(cx0 - 20, h * 0.74), (cx1 + 20, h * 0.79), (cx1 + 20, h * 0.83), (cx0 - 20, h * 0.78)],
              (170, 150, 120))
    c.polygon([(cx0 + 30, h * 0.745), (cx0 + 70, h * 0.735), (cx0 + 80, h * 0.76), (cx0 + 40, h * 0.77)],
              (30, 28, 26))
    for _ in range(5):
        c.mix_ellipse(rng.uniform(cx0, cx1), rng.uniform(h * 0.6, h * 0.75), 12, 6, (200, 200, 190), 0.5)
    c.noise(12, rng)
    c.ring(cx0 + 55, h * 0.755, 40, 4, RED_MARK)
    return c


def gutter_debris(w, h, rng):
    c = Canvas(w, h)
    c.vgradient(0, h, (130, 170, 220), (200, 220, 240))
    c.rect(0, int(h * 0.45), w, int(h * 0.62), (236, 232, 222))  # fascia
    for y in range(int(h * 0.45), int(h * 0.62), 6):
        c.rect(0, y, w, y + 1, (210, 204, 192))
    top, bottom = int(h * 0.55), int(h * 0.8)
    c.rect(0, top, w, bottom, (242, 242, 240))
    c.rect(0, top, w, top + 6, (255, 255, 255))
    c.rect(0, bottom - 5, w, bottom, (190, 190, 186))
    for _ in range(90):
        color = rng.choice([(96, 120, 40), (150, 100, 40), (120, 80, 30), (70, 90, 30)])
        c.ellipse(rng.uniform(0, w), rng.uniform(top - 6, top + 14), rng.uniform(4, 10), rng.uniform(2, 5), color)
    c.rect(int(w * 0.7), bottom, int(w * 0.76), h, (232, 232, 228))
    c.noise(10, rng)
    return c


def deck_ledger(w, h, rng):
    c = Canvas(w, h, (96, 88, 80))
    board = max(14, h // 12)
    for y in range(0, int(h * 0.55), board):
        tone = rng.randint(120, 150)
        c.rect(0, y, w, y + board - 2, (tone, int(tone * 0.72), int(tone * 0.48)))
        for _ in range(6):
            gy = y + rng.uniform(2, board - 4)
            c.line(0, gy, w, gy + rng.uniform(-3, 3), 1, (tone - 25, int(tone * 0.6), int(tone * 0.4)))
    c.rect(0, int(h * 0.55), w, int(h * 0.62), (110, 78, 52))  # ledger
    for x in range(int(w * 0.08), w, int(w * 0.2)):
        c.rect(x, int(h * 0.62), x + int(w * 0.05), h, (140, 102, 66))  # joists
        if x < w * 0.5:
            c.rect(x - 4, int(h * 0.62), x + int(w * 0.05) + 4, int(h * 0.72), (170, 172, 176))  # hanger
    c.blotch(w * 0.72, h * 0.6, w * 0.09, (52, 38, 28), 0.9, rng)
    c.noise(12, rng)
    c.ring(w * 0.72, h * 0.62, w * 0.12, 4, RED_MARK)
    return c


def foundation_crack(w, h, rng):
    c = Canvas(w, h, (150, 148, 142))
    c.noise(22, rng)
    for _ in range(40):
        c.mix_ellipse(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(2, 6), rng.uniform(2, 6), (110, 108, 104), 0.6)
    x = w * 0.45
    points = []
    for y in range(0, h + 12, 12):
        x += rng.uniform(-9, 9)
        points.append((x, y))
    c.polyline(points, 4, (38, 36, 34))
    c.blotch(w * 0.5, h * 0.85, w * 0.15, (236, 234, 226), 0.7, rng)
    # A tape measure across the crack for scale.
    c.rect(w * 0.2, h * 0.4, w * 0.8, h * 0.46, (236, 200, 40))
    for k in range(0, int(w * 0.6), 8):
        c.rect(w * 0.2 + k, h * 0.4, w * 0.2 + k + 1, h * 0.4 + (10 if k % 40 == 0 else 5), (30, 30, 30))
    c.noise(6, rng)
    return c


def service_panel(w, h, rng):
    c = Canvas(w, h, (176, 178, 180))
    c.rect(w * 0.18, h * 0.06, w * 0.82, h * 0.96, (120, 122, 126))
    c.rect(w * 0.2, h * 0.08, w * 0.8, h * 0.94, (200, 202, 204))
    rows = 10
    top = h * 0.14
    step = h * 0.076
    for i in range(rows):
        y = top + i * step
        for x0 in (w * 0.3, w * 0.52):
            c.rect(x0, y, x0 + w * 0.18, y + step - 6, (34, 34, 36))
            c.rect(x0 + w * 0.06, y + step * 0.25, x0 + w * 0.12, y + step * 0.55, (80, 80, 84))
    c.rect(w * 0.48, h * 0.12, w * 0.52, h * 0.92, (186, 150, 80))  # bus
    wires = [(20, 20, 20), (180, 20, 20), (235, 235, 230), (20, 20, 20), (40, 120, 40)]
    for i, color in enumerate(wires * 2):
        y = top + (i % rows) * step + step * 0.4
        side = w * 0.3 if i % 2 == 0 else w * 0.7
        edge = w * 0.2 if i % 2 == 0 else w * 0.8
        c.line(edge, y + rng.uniform(-20, 20), side, y, 4, color)
    # Two conductors under one lug: the double tap.
    y = top + 3 * step + step * 0.4
    c.line(w * 0.2, y - 18, w * 0.31, y, 4, (20, 20, 20))
    c.line(w * 0.2, y + 14, w * 0.31, y + 2, 4, (20, 20, 20))
    c.noise(9, rng)
    c.ring(w * 0.31, y, 34, 4, RED_MARK)
    return c


def sink_trap(w, h, rng):
    c = Canvas(w, h, (188, 150, 108))
    c.rect(0, int(h * 0.8), w, h, (170, 132, 92))
    for y in range(0, h, 9):
        c.rect(0, y, w, y + 1, (176, 138, 98))
    pipe = max(16, w // 16)
    c.row_pattern(w * 0.45, 0, w * 0.45 + pipe, h * 0.45, _cylinder_columns(pipe, (236, 236, 232)))
    c.ellipse(w * 0.45 + pipe / 2 + w * 0.08, h * 0.52, w * 0.1, h * 0.09, (214, 214, 210))
    c.ellipse(w * 0.45 + pipe / 2 + w * 0.08, h * 0.52, w * 0.1 - pipe, h * 0.09 - pipe * 0.8, (188, 150, 108))
    c.row_pattern(w * 0.45 + w * 0.16, h * 0.3, w * 0.45 + w * 0.16 + pipe, h * 0.52,
                  _cylinder_columns(pipe, (236, 236, 232)))
    c.rect(w * 0.45 + w * 0.16 - 3, h * 0.3, w * 0.45 + w * 0.16 + pipe + 3, h * 0.32, (200, 200, 196))
    c.rect(w * 0.45 + w * 0.16, h * 0.3, w, h * 0.3 + pipe, (228, 228, 224))
    c.blotch(w * 0.55, h * 0.86, w * 0.14, (98, 70, 44), 0.9, rng)
    c.mix_ellipse(w * 0.6, h * 0.62, 4, 7, (150, 170, 190), 0.8)
    c.noise(10, rng)
    c.ring(w * 0.62, h * 0.56, w * 0.09, 4, RED_MARK)
    return c


def water_heater(w, h, rng):
    c = Canvas(w, h, (196, 196, 190))
    c.rect(0, int(h * 0.86), w, h, (140, 140, 136))
    body = int(w * 0.5)
    x0 = int(w * 0.22)
    c.row_pattern(x0, h * 0.12, x0 + body, h * 0.9, _cylinder_columns(body, (226, 222, 208)))
    c.ellipse(x0 + body / 2, h * 0.12, body / 2, h * 0.025, (200, 198, 190))
    for px in (x0 + body * 0.3, x0 + body * 0.7):
        c.row_pattern(px - 6, 0, px + 6, h * 0.12, _cylinder_columns(12, (184, 120, 70)))
    c.rect(x0 + body * 0.35, h * 0.72, x0 + body * 0.65, h * 0.8, (60, 60, 64))  # burner door
    c.rect(x0 + body, h * 0.2, x0 + body + 24, h * 0.23, (190, 150, 60))  # relief valve
    c.row_pattern(x0 + body + 16, h * 0.2, x0 + body + 30, h * 0.48, _cylinder_columns(14, (184, 120, 70)))
    c.noise(9, rng)
    c.ring(x0 + body + 23, h * 0.5, 30, 4, RED_MARK)
    return c


def attic_insulation(w, h, rng):
    c = Canvas(w, h, (70, 56, 42))
    c.polygon([(0, 0), (w, 0), (w, h * 0.3), (0, h * 0.45)], (96, 78, 58))
    for x in range(-40, w + 40, int(w / 6)):
        c.line(x, h * 0.35, x + 90, h, 16, (168, 128, 84))
    for _ in range(900):
        tone = rng.randint(200, 240)
        c.ellipse(rng.uniform(0, w), rng.uniform(h * 0.55, h), rng.uniform(3, 9), rng.uniform(2, 6),
                  (tone, int(tone * 0.8), int(tone * 0.45)))
    c.noise(12, rng)
    return c


def site_plan_drainage(w, h, rng):
    c = Canvas(w, h, (236, 240, 228))
    c.rect(w * 0.3, h * 0.3, w * 0.7, h * 0.7, (210, 200, 184))
    c.rect(w * 0.3, h * 0.3, w * 0.7, h * 0.3 + 3, (90, 80, 70))
    c.rect(w * 0.3, h * 0.7 - 3, w * 0.7, h * 0.7, (90, 80, 70))
    c.rect(w * 0.3, h * 0.3, w * 0.3 + 3, h * 0.7, (90, 80, 70))
    c.rect(w * 0.7 - 3, h * 0.3, w * 0.7, h * 0.7, (90, 80, 70))
    for k in range(4):
        r = w * 0.26 + k * 14
        c.ring(w * 0.5, h * 0.5, r, 2, (160, 190, 140))
    for angle in range(0, 360, 30):
        a = math.radians(angle)
        x0, y0 = w * 0.5 + math.cos(a) * w * 0.46, h * 0.5 + math.sin(a) * h * 0.46
        x1, y1 = w * 0.5 + math.cos(a) * w * 0.3, h * 0.5 + math.sin(a) * h * 0.3
        if 120 <= angle <= 240:  # the low side: water runs toward the house
            c.arrow(x0, y0, x1, y1, 5, RED_MARK)
        else:
            c.arrow(x1, y1, x0, y0, 4, (40, 110, 200))
    for x, y in ((w * 0.3, h * 0.3), (w * 0.7, h * 0.7)):
        c.ellipse(x, y, 7, 7, (40, 110, 200))
    return c


def moisture_meter(w, h, rng):
    c = Canvas(w, h, (228, 226, 220))
    c.rect(w * 0.25, h * 0.08, w * 0.75, h * 0.92, (40, 44, 52))
    c.rect(w * 0.3, h * 0.14, w * 0.7, h * 0.42, (170, 190, 150))
    c.seven_segment(int(w * 0.34), int(h * 0.19), int(h * 0.16), "28.4", (20, 30, 20))
    for i in range(10):
        color = (60, 160, 60) if i < 4 else (220, 180, 40) if i < 7 else RED_MARK
        if i < 8:
            c.rect(w * 0.32 + i * w * 0.036, h * 0.37, w * 0.32 + i * w * 0.036 + w * 0.028, h * 0.4, color)
    for k, color in enumerate(((200, 60, 60), (90, 90, 96), (90, 90, 96))):
        c.ellipse(w * 0.38 + k * w * 0.12, h * 0.6, w * 0.04, w * 0.04, color)
    c.rect(w * 0.44, h * 0.92, w * 0.46, h, (160, 160, 160))
    c.rect(w * 0.54, h * 0.92, w * 0.56, h, (160, 160, 160))
    return c


def gfci_receptacle(w, h, rng):
    c = Canvas(w, h, (244, 238, 226))
    c.rect(w * 0.3, h * 0.08, w * 0.7, h * 0.92, (252, 252, 248))
    c.rect(w * 0.3, h * 0.08, w * 0.7, h * 0.09, (200, 200, 196))
    for cy in (h * 0.27, h * 0.73):
        c.ellipse(w * 0.5, cy, w * 0.13, h * 0.12, (236, 236, 232))
        c.rect(w * 0.44, cy - h * 0.06, w * 0.455, cy + h * 0.02, (40, 40, 40))
        c.rect(w * 0.545, cy - h * 0.06, w * 0.56, cy + h * 0.03, (40, 40, 40))
        c.ellipse(w * 0.5, cy + h * 0.07, w * 0.02, h * 0.025, (40, 40, 40))
    c.rect(w * 0.42, h * 0.44, w * 0.49, h * 0.56, (40, 40, 40))
    c.rect(w * 0.51, h * 0.44, w * 0.58, h * 0.56, (200, 40, 40))
    c.line(w * 0.22, h * 0.15, w * 0.78, h * 0.85, 8, RED_MARK)
    c.line(w * 0.78, h * 0.15, w * 0.22, h * 0.85, 8, RED_MARK)
    return c


def thermal_window(w, h, rng):
    c = Canvas(w, h)
    palette = [(20, 20, 120), (40, 60, 200), (40, 170, 220), (60, 200, 80), (240, 220, 40), (240, 120, 20),
               (220, 30, 30)]

    def colour(t):
        t = min(0.999, max(0.0, t)) * (len(palette) - 1)
        i = int(t)
        f = t - i
        return tuple(clamp8(a + (b - a) * f) for a, b in zip(palette[i], palette[i + 1]))

    cold = [(w * 0.3, h * 0.78), (w * 0.7, h * 0.78), (w * 0.5, h * 0.2)]
    for y in range(h):
        row = []
        for x in range(0, w, 4):
            t = 0.78 - 0.18 * (y / h)
            if w * 0.22 < x < w * 0.78 and h * 0.12 < y < h * 0.88:
                t = 0.45
                for cx, cy in cold:
                    d = math.hypot((x - cx) / w, (y - cy) / h)
                    t -= 0.35 * math.exp(-d * d * 60)
            row.append(colour(t))
        for k, color in enumerate(row):
            c.span(y, k * 4, k * 4 + 4, color)
    c.rect(w * 0.49, h * 0.12, w * 0.51, h * 0.88, (60, 200, 80))
    c.rect(w * 0.05, h * 0.05, w * 0.05 + 12, h * 0.95, (0, 0, 0))
    for i in range(40):
        c.rect(w * 0.05 + 2, h * 0.05 + i * (h * 0.9 / 40), w * 0.05 + 10, h * 0.05 + (i + 1) * (h * 0.9 / 40),
               colour(1 - i / 40))
    c.ring(w * 0.3, h * 0.78, 26, 3, (255, 255, 255))
    c.ring(w * 0.7, h * 0.78, 26, 3, (255, 255, 255))
    return c
