#!/usr/bin/python3
"""Writes the shipped "Default" style definition: home/styles/Default/Default.ksx and the images
beside it, all drawn here (no picture comes from anywhere else).

    tools/kydefaultstyle.py [FOLDER]

FOLDER, when given, receives the files in place of the repository's folder (the tests compare
what it writes there with what is committed).

The values of the metrics and hints are the style's built-in ones, read from its sources, so that
the definition keeps the sizes the interface was laid out for. The colours are expressions of
five interface colours, so changing one of them in the colours dialog changes the whole look.
Run it again after a change of the name tables or of the built-in values, and commit both."""
import math
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "home", "styles", "Default")


def png(path, width, height, pixel):
    """An RGBA PNG whose pixel(x, y) gives (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    with open(os.path.join(OUT, path), "wb") as f:
        f.write(data)


WHITE = (255, 255, 255, 255)
NONE = (0, 0, 0, 0)


def shape(inside):
    return lambda x, y: WHITE if inside(x, y) else NONE


def coverage(inside, x, y, n=4):
    """White with the alpha of the part of the pixel inside, for smooth round shapes."""
    hits = sum(inside(x + (i + 0.5) / n, y + (j + 0.5) / n) for i in range(n) for j in range(n))
    return (255, 255, 255, hits * 255 // (n * n))


def draw_images():
    # Arrows: a 7 x 7 triangle pointing each way, white, coloured when the style blends it.
    def arrow(direction):
        def inside(x, y):
            # Pointing down: rows 1 to 4 narrowing from 7 to 1.
            if direction in ("up", "down"):
                row = y - 1 if direction == "down" else 5 - y
                return 0 <= row <= 3 and abs(x - 3) <= 3 - row
            col = x - 1 if direction == "right" else 5 - x
            return 0 <= col <= 3 and abs(y - 3) <= 3 - col
        return inside
    for direction in ("up", "down", "left", "right"):
        png("arrow_%s.png" % direction, 7, 7, shape(arrow(direction)))
    # The check mark: two strokes, 9 x 9.
    def check(x, y):
        return (x - 1 <= y - 3 <= x and 1 <= x <= 3) or (y + x in (9, 10) and 3 <= x <= 7)
    png("check.png", 9, 9, shape(check))
    # Plus and minus for spin boxes and expanders.
    png("plus.png", 7, 7, shape(lambda x, y: y == 3 or x == 3))
    png("minus.png", 7, 7, shape(lambda x, y: y == 3))
    # Radio button parts, 13 x 13: the disc, its ring and the dot.
    c = 6.5
    png("radio_disc.png", 13, 13, lambda x, y: coverage(lambda u, v: (u - c) ** 2 + (v - c) ** 2 <= 6.0 ** 2, x, y))
    png("radio_ring.png", 13, 13,
        lambda x, y: coverage(lambda u, v: 5.0 ** 2 <= (u - c) ** 2 + (v - c) ** 2 <= 6.3 ** 2, x, y))
    png("radio_dot.png", 13, 13, lambda x, y: coverage(lambda u, v: (u - c) ** 2 + (v - c) ** 2 <= 2.6 ** 2, x, y))
    # Title bar and dock window buttons, 10 x 10 line glyphs.
    glyphs = {
        "min": lambda x, y: y in (7, 8) and 1 <= x <= 8,
        "max": lambda x, y: (x in (1, 8) or y in (1, 2, 8)) and 1 <= x <= 8 and 1 <= y <= 8,
        "close": lambda x, y: 1 <= x <= 8 and (abs(x - y) <= 0 or abs(x + y - 9) <= 0),
        "normal": lambda x, y: ((x in (1, 6) or y in (3, 4, 8)) and 1 <= x <= 6 and 3 <= y <= 8)
        or ((x == 8 or y == 1) and 3 <= x <= 8 and 1 <= y <= 6),
        "shade": lambda x, y: abs(x - 4.5) <= y - 3 and y <= 6,
        "unshade": lambda x, y: abs(x - 4.5) <= 6 - y and y >= 3,
    }
    for name, inside in glyphs.items():
        png("title_%s.png" % name, 10, 10, shape(inside))
    # Message box pictures, 32 x 32: a round badge with its sign cut out; the style colours it.
    def badge(sign):
        def pixel(x, y):
            disc = coverage(lambda u, v: (u - 16) ** 2 + (v - 16) ** 2 <= 15 ** 2, x, y)
            if sign(x, y):
                return (255, 255, 255, 255) if disc[3] else NONE
            return (128, 128, 128, disc[3])
        return pixel
    png("message_information.png", 32, 32, badge(lambda x, y: 14 <= x <= 17 and (7 <= y <= 10 or 13 <= y <= 24)))
    png("message_warning.png", 32, 32, badge(lambda x, y: 14 <= x <= 17 and (6 <= y <= 18 or 21 <= y <= 24)))
    png("message_critical.png", 32, 32,
        badge(lambda x, y: 8 <= x <= 23 and 8 <= y <= 23 and (abs(x - y) <= 1 or abs(x + y - 31) <= 1)))
    def question(x, y):
        ring = 4.0 <= math.hypot(x + 0.5 - 16, y + 0.5 - 12) <= 6.5 and not (y >= 12 and x < 16)
        return ring or (14 <= x <= 17 and (17 <= y <= 19 or 22 <= y <= 25))
    png("message_question.png", 32, 32, badge(question))
    # The preview the style chooser shows: a window of the look, 64 x 48.
    def preview(x, y):
        if y < 8:
            return (72, 74, 78, 255)
        if 6 <= x <= 30 and 14 <= y <= 24:
            return (92, 95, 101, 255) if 7 <= x <= 29 and 15 <= y <= 23 else (40, 41, 44, 255)
        if 4 <= x <= 59 and 30 <= y <= 43:
            return (38, 40, 43, 255)
        return (58, 60, 64, 255)
    png("preview.png", 64, 48, preview)
    draw_interface_icons()


def in_polygon(points, x, y):
    """Whether (x, y) lies inside the polygon, by the even-odd rule."""
    inside = False
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def near_segment(a, b, width, x, y):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2.0


def on_arc(cx, cy, radius, width, start, end, x, y):
    """On the ring of the given radius between the angles start and end (degrees, counter-clockwise
    from the right, y pointing down the image)."""
    if abs(math.hypot(x - cx, y - cy) - radius) > width / 2.0:
        return False
    angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
    return (angle - start) % 360 <= (end - start) % 360


def arc_point(cx, cy, radius, degrees):
    return cx + radius * math.cos(math.radians(degrees)), cy - radius * math.sin(math.radians(degrees))


def head(tip, degrees, length):
    """An arrow head at tip pointing along the given direction."""
    back = [arc_point(tip[0], tip[1], length, degrees + 180 + side) for side in (-32, 32)]
    return [tip, back[0], back[1]]


def smooth(path, width, height, *parts):
    """An anti-aliased white image of the union of the parts."""
    png(path, width, height, lambda x, y: coverage(lambda u, v: any(part(u, v) for part in parts), x, y))


def polygon(*points):
    return lambda x, y: in_polygon(list(points), x, y)


def scaled(part, factor):
    return lambda x, y: part(x * factor, y * factor)


def toned(path, width, height, tone, n=4):
    """A white image whose alpha is tone(x, y) in 0..1, averaged over each pixel."""
    def pixel(x, y):
        total = sum(tone(x + (i + 0.5) / n, y + (j + 0.5) / n) for i in range(n) for j in range(n))
        return (255, 255, 255, int(round(255 * max(0.0, min(1.0, total / (n * n))))))
    png(path, width, height, pixel)


def draw_scene_icons():
    """The pictures of cameras and of the 3D views' draw styles, 16 x 16, white in tones."""
    # A film camera: body, two reels and the lens; the view's own camera a still camera.
    camera = [box(1.5, 6.5, 10.5, 13.5), lambda x, y: math.hypot(x - 4, y - 3.6) <= 2.4,
              lambda x, y: math.hypot(x - 8.6, y - 3.6) <= 2.4, polygon((10.5, 8.5), (15, 6.5), (15, 13.5), (10.5, 11.5))]
    smooth("camera.png", 16, 16, *camera)
    still = lambda x, y: (box(1, 5, 15, 14)(x, y) or box(5, 3, 10, 5.5)(x, y)) and \
        not (1.3 <= math.hypot(x - 8, y - 9.5) <= 2.6)
    smooth("view_camera.png", 16, 16, still)

    # The scene's other items: a bone with its two knuckles, a figure, the three kinds of light
    # and a null, a mark of its three axes.
    knobs = lambda cx, cy, dx, dy: [lambda x, y: math.hypot(x - cx - dx, y - cy - dy) <= 1.9,
                                    lambda x, y: math.hypot(x - cx + dy, y - cy + dx) <= 1.9]
    smooth("bone.png", 16, 16, segment((4, 12), (12, 4), 2.4), *knobs(3.2, 12.8, -0.9, -0.9), *knobs(12.8, 3.2, 0.9, 0.9))
    smooth("skeleton.png", 16, 16, lambda x, y: math.hypot(x - 8, y - 3) <= 2.2, segment((8, 5), (8, 10.5), 1.6),
           segment((3.5, 7), (12.5, 7), 1.4), segment((8, 10.5), (4.5, 15), 1.5), segment((8, 10.5), (11.5, 15), 1.5))
    rays = [segment(arc_point(8, 8, 4.6, a), arc_point(8, 8, 7.2, a), 1.2) for a in range(0, 360, 45)]
    smooth("point_light.png", 16, 16, lambda x, y: math.hypot(x - 8, y - 8) <= 3.2, *rays)
    toned("spot_light.png", 16, 16, lambda x, y: 1.0 if polygon((1, 2.5), (5.5, 1), (7, 5.5), (2.5, 7))(x, y)
          else 0.45 if polygon((5.5, 3), (4.5, 6), (14.5, 15), (15.5, 9))(x, y) else 0.0)
    beams = []
    for k in (-4.2, 0, 4.2):
        a, b = (2 + k, 2 - k), (11 + k, 11 - k)
        beams += [segment(a, b, 1.3), polygon(*head((b[0] + 1.5, b[1] + 1.5), -45, 4.2))]
    smooth("distant_light.png", 16, 16, *beams)
    smooth("null.png", 16, 16, segment((8, 1.5), (8, 14.5), 1.3), segment((1.5, 8), (14.5, 8), 1.3),
           segment((3.5, 12.5), (12.5, 3.5), 1.3), lambda x, y: math.hypot(x - 8, y - 8) <= 2.2)

    # Deformers: a warp field, a wave over a grid's lines; its base, the wave over a bar; a
    # zone, a ring round a dot.
    wave = lambda x, y, cy: abs(y - (cy + 2.2 * math.sin((x - 1) / 14.0 * 2 * math.pi))) <= 0.8
    smooth("warp_field.png", 16, 16, lambda x, y: wave(x, y, 4.5) or wave(x, y, 8.5) or wave(x, y, 12.5),
           lambda x, y: (abs(x - 4) <= 0.5 or abs(x - 12) <= 0.5) and 2 <= y <= 15)
    smooth("warp_field_base.png", 16, 16, lambda x, y: wave(x, y, 6), box(1.5, 12, 14.5, 14.5))
    smooth("warp_field_zone.png", 16, 16, lambda x, y: abs(math.hypot(x - 8, y - 8) - 6) <= 0.8 and
           int(math.degrees(math.atan2(y - 8, x - 8)) // 30) % 2 == 0, lambda x, y: math.hypot(x - 8, y - 8) <= 2.2)

    c = 8.0
    r = 6.5
    disc = lambda x, y: math.hypot(x - c, y - c) <= r
    ring = lambda x, y: abs(math.hypot(x - c, y - c) - r) <= 0.6
    # Lit from the upper left.
    light = lambda x, y: max(0.25, min(1.0, 1.05 - math.hypot(x - c + 3, y - c + 3) / (2 * r)))
    def ellipse_line(rx, ry, front=None):
        def on(x, y):
            if rx < 0.01 or ry < 0.01:
                return False
            if abs(math.hypot((x - c) / rx, (y - c) / ry) - 1.0) * min(rx, ry) > 0.55:
                return False
            return front is None or front(x, y)
        return on
    wires = [ring, ellipse_line(r, 2.4), ellipse_line(2.4, r), lambda x, y: abs(y - c) <= 0.5 and disc(x, y)]
    front_wires = [ring, ellipse_line(r, 2.4, lambda x, y: y >= c), ellipse_line(2.4, r, lambda x, y: x <= c)]
    wire = lambda x, y: any(w(x, y) for w in wires)
    checker = lambda x, y: 1.0 if (int(math.floor((x - 1) / 3)) + int(math.floor((y - 1) / 3))) % 2 == 0 else 0.55
    # A cube: front face, top and side, for the box styles.
    front = polygon((1.5, 6), (10.5, 6), (10.5, 14.5), (1.5, 14.5))
    top = polygon((1.5, 6), (5.5, 2), (14.5, 2), (10.5, 6))
    side = polygon((10.5, 6), (14.5, 2), (14.5, 10.5), (10.5, 14.5))
    edges = [segment(a, b, 1.0) for a, b in (
        ((1.5, 6), (10.5, 6)), ((10.5, 6), (10.5, 14.5)), ((10.5, 14.5), (1.5, 14.5)), ((1.5, 14.5), (1.5, 6)),
        ((1.5, 6), (5.5, 2)), ((5.5, 2), (14.5, 2)), ((14.5, 2), (10.5, 6)), ((14.5, 2), (14.5, 10.5)),
        ((14.5, 10.5), (10.5, 14.5)))]
    on_edge = lambda x, y: any(e(x, y) for e in edges)
    tones = {
        "wire_box": lambda x, y: 1.0 if on_edge(x, y) else 0.0,
        "shaded_box": lambda x, y: 1.0 if front(x, y) else 0.7 if top(x, y) else 0.45 if side(x, y) else 0.0,
        "wireframe": lambda x, y: 1.0 if wire(x, y) else 0.0,
        "lit_wireframe": lambda x, y: light(x, y) if wire(x, y) else 0.0,
        "hidden_line": lambda x, y: 1.0 if any(w(x, y) for w in front_wires) else 0.0,
        "wire_shaded": lambda x, y: 1.0 if wire(x, y) else 0.55 * light(x, y) if disc(x, y) else 0.0,
        "smooth_shaded": lambda x, y: light(x, y) if disc(x, y) else 0.0,
        "smooth_texture": lambda x, y: light(x, y) * checker(x, y) if disc(x, y) else 0.0,
        "wire_texture": lambda x, y: 1.0 if wire(x, y) else 0.6 * checker(x, y) if disc(x, y) else 0.0,
        # Two flat tones parted by a curve, and the outline.
        "cartoon_shaded": lambda x, y: 1.0 if ring(x, y) else (0.9 if x + y < 14 + 1.5 * math.sin(x / 2.0) else 0.5)
        if disc(x, y) else 0.0,
    }
    for name, tone in tones.items():
        toned("draw_%s.png" % name, 16, 16, tone)


def draw_primitive_icons():
    """The primitive dialog's type pictures, 16 x 16 as its combo box shows them: a small cube,
    cylinder, cone, sphere, torus and plane, lit from the upper left in white tones."""
    c = 8.0
    # The cube as the draw styles' shaded box: front, top and side.
    front = polygon((2, 6.5), (10.5, 6.5), (10.5, 14.5), (2, 14.5))
    top = polygon((2, 6.5), (5.5, 2.5), (14, 2.5), (10.5, 6.5))
    side = polygon((10.5, 6.5), (14, 2.5), (14, 10.5), (10.5, 14.5))
    cube = lambda x, y: 1.0 if front(x, y) else 0.7 if top(x, y) else 0.45 if side(x, y) else 0.0
    # Round bodies shaded across: bright on the left, dark on the right.
    across = lambda x, left, right: max(0.35, min(1.0, 1.0 - 0.65 * (x - left) / (right - left)))
    ellipse = lambda cx, cy, rx, ry: (lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0)
    cap_top = ellipse(c, 3.5, 5.5, 2)
    cap_bottom = ellipse(c, 12.5, 5.5, 2)
    def cylinder(x, y):
        if cap_top(x, y):
            return 0.8
        if box(2.5, 3.5, 13.5, 12.5)(x, y) or cap_bottom(x, y):
            return across(x, 2.5, 13.5)
        return 0.0
    def cone(x, y):
        if polygon((c, 1.5), (13.5, 12.5), (2.5, 12.5))(x, y) or cap_bottom(x, y):
            return across(x, 2.5, 13.5)
        return 0.0
    sphere = lambda x, y: max(0.3, min(1.0, 1.1 - math.hypot(x - c + 2.5, y - c + 2.5) / 9.0)) \
        if math.hypot(x - c, y - c) <= 6.5 else 0.0
    def torus(x, y):
        # A ring seen from above and a little in front: an ellipse with an elliptic hole.
        u, v = (x - c) / 7.0, (y - c) / 4.5
        outer = u * u + v * v <= 1.0
        inner = ((x - c) / 3.0) ** 2 + ((y - c + 0.6) / 1.6) ** 2 <= 1.0
        if not outer or inner:
            return 0.0
        return max(0.35, min(1.0, 1.05 - 0.6 * (u + v + 1.0) / 2.0))
    # A plane in perspective, its grid lines darker.
    plane_shape = polygon((4.5, 4), (11.5, 4), (15, 13), (1, 13))
    def plane(x, y):
        if not plane_shape(x, y):
            return 0.0
        t = (y - 4) / 9.0
        left, right = 4.5 - 3.5 * t, 11.5 + 3.5 * t
        u = (x - left) / (right - left)
        on_line = abs(u * 3 - round(u * 3)) * (right - left) / 3 <= 0.45 or abs(y - 8.5) <= 0.45
        return 0.55 if on_line else 0.95
    for name, tone in (("cube", cube), ("cylinder", cylinder), ("cone", cone), ("sphere", sphere),
                       ("torus", torus), ("plane", plane)):
        toned("primitive_%s.png" % name, 16, 16, tone)


def draw_library_icons():
    """The library's folder pictures, 24 x 24 as a folder's own picture is scaled, and the
    stand-in for a file without a thumbnail at the thumbnails' size, 91 x 91."""
    # A folder: its tab and body; the native content folder's with a star on it.
    folder = [polygon((1.5, 5), (8.5, 5), (10.5, 7.5), (22.5, 7.5), (22.5, 20.5), (1.5, 20.5))]
    smooth("library_folder.png", 24, 24, *folder)
    star = [(12 + r * math.cos(math.radians(90 + 36 * k)), 14 - r * math.sin(math.radians(90 + 36 * k)))
            for k, r in zip(range(10), [5.2, 2.2] * 5)]
    smooth("library_folder_studio.png", 24, 24, lambda x, y: folder[0](x, y) and not polygon(*star)(x, y))
    head_at = lambda cx, cy, r: (lambda x, y: math.hypot(x - cx, y - cy) <= r)
    kinds = {
        # A figure standing; a pose, the figure with an arm raised and a leg out.
        "figure": [head_at(12, 4.5, 2.8), segment((12, 8), (12, 15), 3), segment((6.5, 10), (17.5, 10), 2.2),
                   segment((12, 15), (8.5, 22), 2.4), segment((12, 15), (15.5, 22), 2.4)],
        "pose": [head_at(11, 4.5, 2.8), segment((11, 8), (12, 15), 3), segment((11, 10), (18, 4), 2.2),
                 segment((11, 10), (5.5, 13), 2.2), segment((12, 15), (7, 21.5), 2.4), segment((12, 15), (19, 19), 2.4)],
        # A face, its eyes and mouth cut out.
        "face": [lambda x, y: math.hypot((x - 12) / 8.0, (y - 12) / 9.5) <= 1 and not (
            math.hypot(x - 9, y - 10) <= 1.5 or math.hypot(x - 15, y - 10) <= 1.5 or
            (abs(math.hypot(x - 12, y - 12.5) - 4.5) <= 0.8 and y > 14))],
        # Hair: a head under its strands.
        "hair": [lambda x, y: math.hypot((x - 12) / 8.5, (y - 11) / 8.0) <= 1 and (y < 9.5 or x < 6.5 or x > 17.5),
                 head_at(12, 14, 5.5)],
        # A hand: the palm, four fingers and the thumb.
        "hand": [box(7, 11, 17, 21), segment((8, 11), (8, 4), 2), segment((10.7, 11), (10.7, 2.5), 2),
                 segment((13.4, 11), (13.4, 3), 2), segment((16, 11), (16, 5), 2), segment((7.5, 16), (3, 11.5), 2.2)],
        # A prop: a ball beside a box.
        "prop": [head_at(7, 15, 5), box(12.5, 8.5, 22, 20.5)],
        # A light: the bulb and its base.
        "light": [head_at(12, 9.5, 6.5), box(9, 15, 15, 18), box(10, 18.5, 14, 21.5)],
        # A camera, as the scene's.
        "camera": [box(2, 9, 15, 19), head_at(5.5, 5.5, 3.2), head_at(11.5, 5.5, 3.2),
                   polygon((15, 12), (22, 9), (22, 19), (15, 16))],
    }
    for name, parts in kinds.items():
        smooth("library_%s.png" % name, 24, 24, *parts)
    # A frame round a landscape: a sun over two hills.
    def no_image(x, y):
        if not box(6, 12, 85, 79)(x, y):
            return 0.0
        if not box(10, 16, 81, 75)(x, y):
            return 0.9
        if math.hypot(x - 62, y - 32) <= 8:
            return 0.8
        if y > 58 - 18 * math.exp(-((x - 34) / 14.0) ** 2) or y > 66 - 14 * math.exp(-((x - 64) / 12.0) ** 2):
            return 0.65
        return 0.18
    toned("library_no_image.png", 91, 91, no_image)


def draw_dock_icons(close_side, pin_side):
    """The close cross of a dock title (close_side square) and the pin of a pane group, upright
    while pinned and lying while folded away (pin_side square); a dot for the divider toggles."""
    m = close_side / 2.0
    k = close_side * 0.3
    smooth("dock_close.png", close_side, close_side, segment((m - k, m - k), (m + k, m + k), 1.1),
           segment((m - k, m + k), (m + k, m - k), 1.1))
    p = pin_side
    smooth("pin_up.png", p, p, box(p * 0.3, p * 0.1, p * 0.7, p * 0.5), box(p * 0.15, p * 0.45, p * 0.85, p * 0.58),
           box(p * 0.45, p * 0.55, p * 0.55, p * 0.95))
    smooth("pin_side.png", p, p, box(p * 0.5, p * 0.3, p * 0.9, p * 0.7), box(p * 0.42, p * 0.15, p * 0.55, p * 0.85),
           box(p * 0.05, p * 0.45, p * 0.45, p * 0.55))
    png("toggle_dot.png", 4, 4, shape(lambda x, y: x == 1 and y == 1))
    # The minimized controls of a view: a corner pointing into it, 9 x 9.
    smooth("palette_min.png", 9, 9, polygon((0.5, 0.5), (8.5, 0.5), (0.5, 8.5)))
    # The help pane's history buttons, 12 x 12: an arrow back (left) and forward (right).
    smooth("back_arrow.png", 12, 12, polygon((1, 6), (6.5, 1.5), (6.5, 10.5)), box(6, 4.6, 11, 7.4))
    smooth("forward_arrow.png", 12, 12, polygon((11, 6), (5.5, 1.5), (5.5, 10.5)), box(1, 4.6, 6, 7.4))


def segment(a, b, width):
    return lambda x, y: near_segment(a, b, width, x, y)


def box(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def draw_interface_icons():
    # The pop-up marker of menu buttons, 7 x 4.
    smooth("pop_arrow.png", 7, 4, polygon((0, 0), (7, 0), (3.5, 4)))
    # Visible, 14 x 12: an open eye, its lids a lens with the pupil inside.
    lids = lambda x, y: (abs(math.hypot(x - 7, y - 13.5) - 8.6) <= 0.65 and y < 7.5) or \
        (abs(math.hypot(x - 7, y - 1.5) - 8.6) <= 0.65 and y > 4.5)
    smooth("visible.png", 14, 12, lambda x, y: lids(x, y) and 0.8 <= x <= 13.2,
           lambda x, y: math.hypot(x - 7, y - 6) <= 2.3)
    # Selectable, 12 x 12: a pointer leaning left, with its tail.
    pointer = polygon((2.5, 0.8), (2.5, 10.2), (5.0, 7.9), (7.0, 11.4), (8.6, 10.6), (6.7, 7.2), (9.8, 7.2))
    smooth("selectable.png", 12, 12, pointer)
    # Not drawn and not selectable: the eye and the pointer struck through, the stroke in an image
    # of its own so that the style colours it apart; the pictures keep their built-in sizes.
    eye = [lambda x, y: lids(x, y) and 0.8 <= x <= 13.2, lambda x, y: math.hypot(x - 7, y - 6) <= 2.3]
    smooth("invisible.png", 14, 12,
           lambda x, y: any(p(x, y) for p in eye) and not near_segment((2, 11), (12, 1), 3.2, x, y))
    smooth("invisible_strike.png", 14, 12, segment((2, 11), (12, 1), 1.6))
    smooth("nonselectable.png", 12, 12, lambda x, y: pointer(x, y) and not near_segment((1, 11), (11, 1), 3.2, x, y))
    smooth("nonselectable_strike.png", 12, 12, segment((1.5, 10.5), (10.5, 1.5), 1.6))
    # Locked, 10 x 12: a padlock, its shackle over its body, the keyhole cut out.
    smooth("locked.png", 10, 12, lambda x, y: on_arc(5, 4.6, 2.9, 1.4, 0, 180, x, y),
           lambda x, y: (abs(x - 2.1) <= 0.7 or abs(x - 7.9) <= 0.7) and 4.4 <= y <= 6.5,
           lambda x, y: box(0.5, 6, 9.5, 11.5)(x, y) and not (abs(x - 5) <= 0.8 and 7.6 <= y <= 10))

    # The transport of the time pane, 12 x 12.
    def right(left, end, top=1.5, bottom=10.5):
        return polygon((left, top), (end, (top + bottom) / 2), (left, bottom))
    diamond = polygon((6, 0.8), (11.2, 6), (6, 11.2), (0.8, 6))
    small_diamond = lambda cx: polygon((cx, 3.2), (cx + 2.8, 6), (cx, 8.8), (cx - 2.8, 6))
    time = {
        "play": [right(2.5, 10.5)],
        "pause": [box(2.5, 1.5, 4.7, 10.5), box(7.3, 1.5, 9.5, 10.5)],
        "begin": [box(1, 1.5, 2.8, 10.5), right(7.5, 3), right(11.5, 7)],
        "end": [right(0.5, 5), right(4.5, 9), box(9.2, 1.5, 11, 10.5)],
        "back_frame": [right(8.5, 3, 2.5, 9.5)],
        "forward_frame": [right(3.5, 9, 2.5, 9.5)],
        "back_key": [right(6.5, 0.8), small_diamond(8.6)],
        "forward_key": [small_diamond(3.4), right(5.5, 11.2)],
    }
    for name, parts in time.items():
        smooth("time_%s.png" % name, 12, 12, *parts)
    # Adding and deleting a key: the key's diamond with the sign cut out of it.
    for name, sign in (("add_key", lambda x, y: box(3, 5, 9, 7)(x, y) or box(5, 3, 7, 9)(x, y)),
                       ("delete_key", box(3, 5, 9, 7))):
        smooth("time_%s.png" % name, 12, 12, lambda x, y, sign=sign: diamond(x, y) and not sign(x, y))
    # Looping: a ring closing on its own arrow head; without the loop the ring is struck through,
    # the stroke in an image of its own so that the style can colour it apart.
    loop = [lambda x, y: on_arc(6, 6, 4.2, 1.5, 120, 60, x, y), polygon(*head(arc_point(6, 6, 4.2, 75), 0, 3.6))]
    smooth("time_loop.png", 12, 12, *loop)
    smooth("time_no_loop.png", 12, 12,
           lambda x, y: any(p(x, y) for p in loop) and not near_segment((1, 11), (11, 1), 3.2, x, y))
    smooth("time_no_loop_strike.png", 12, 12, segment((1.5, 10.5), (10.5, 1.5), 1.6))

    # The navigation buttons of a 3D view, 24 x 24, each its own motion.
    c = 12
    arrows = [segment((c, 4.5), (c, 19.5), 2), segment((4.5, c), (19.5, c), 2)]
    for tip, degrees in (((c, 2), 90), ((c, 22), 270), ((2, c), 180), ((22, c), 0)):
        arrows.append(polygon(*head(tip, degrees, 5)))
    view = {"pan": arrows}
    # Dolly: toward and away, the near head larger than the far one.
    view["dolly"] = [segment((c, 6), (c, 17), 2), polygon(*head((c, 2.5), 90, 4.5)), polygon(*head((c, 22), 270, 7))]
    # Orbit: a flat ring around the subject, running round to its head.
    orbit = lambda x, y: abs(math.hypot((x - c) / 10.0, (y - c) / 4.5) - 1.0) <= 0.09 and not (x > 14 and y > c)
    view["orbit"] = [orbit, lambda x, y: math.hypot(x - c, y - c) <= 3, polygon((13, 14.5), (18.5, 18.5), (11.5, 19.5))]
    # Rotate: two arrows chasing each other round the centre.
    view["rotate"] = [lambda x, y: on_arc(c, c, 8, 2, 20, 160, x, y), lambda x, y: on_arc(c, c, 8, 2, 200, 340, x, y),
                      polygon(*head(arc_point(c, c, 8, 165), 255, 5.5)),
                      polygon(*head(arc_point(c, c, 8, 345), 75, 5.5))]
    # Bank: a horizon tilted under an arc that shows the roll.
    view["bank"] = [segment((3, 16), (21, 10), 2), lambda x, y: on_arc(c, 15, 8, 1.8, 35, 145, x, y),
                    polygon(*head(arc_point(c, 15, 8, 150), 240, 5))]
    # Zoom: a lens and its handle.
    view["zoom"] = [lambda x, y: abs(math.hypot(x - 10, y - 10) - 6) <= 1.2, segment((14.5, 14.5), (21, 21), 3.2)]
    # Frame: the four corners of a view closing round its subject.
    corners = []
    for sx, sy in ((3, 3), (21, 3), (3, 21), (21, 21)):
        dx, dy = (1 if sx < c else -1), (1 if sy < c else -1)
        corners += [segment((sx, sy), (sx + 6 * dx, sy), 2), segment((sx, sy), (sx, sy + 6 * dy), 2)]
    view["frame"] = corners + [lambda x, y: math.hypot(x - c, y - c) <= 2.5]
    # Aim: cross hairs on a ring, open in the middle.
    view["aim"] = [lambda x, y: abs(math.hypot(x - c, y - c) - 7) <= 1,
                   segment((c, 1.5), (c, 8), 1.6), segment((c, 16), (c, 22.5), 1.6),
                   segment((1.5, c), (8, c), 1.6), segment((16, c), (22.5, c), 1.6)]
    # Reset: the home view, a house.
    view["reset"] = [lambda x, y: polygon((c, 3), (21.5, 11.5), (2.5, 11.5))(x, y),
                     lambda x, y: box(5.5, 11, 18.5, 21)(x, y) and not box(10, 14.5, 14, 21.5)(x, y)]
    for name, parts in view.items():
        smooth("view_%s.png" % name, 24, 24, *parts)
    # The camera pane's drag buttons (48 x 48) take the same motions at 40 x 40; its click
    # buttons (28 x 28) take the 24 x 24 ones.
    for name in ("pan", "zoom", "dolly", "rotate", "orbit", "bank"):
        smooth("view_%s_large.png" % name, 40, 40, *[scaled(part, 24 / 40.0) for part in view[name]])

    # The slanted dividers of a button bar, at the built-in size of a slanted divider (11 wide) and
    # the bar's height (15): a stroke rising to the right, and its mirror.
    smooth("slant_right.png", 11, 15, segment((1.5, 14), (9.5, 1), 1.2))
    smooth("slant_left.png", 11, 15, segment((1.5, 1), (9.5, 14), 1.2))

    # The slave mode's way back to the program it runs for, on the Cirrane pane's button (118 x
    # 110 with its frame): the window being left, and an arrow running out of it, round and away
    # to the left, 96 x 88.
    smooth("return_to_cirrane.png", 96, 88,
           lambda x, y: box(46, 6, 90, 50)(x, y) and not box(49.5, 15, 86.5, 46.5)(x, y),
           segment((68, 30), (68, 52), 5), lambda x, y: on_arc(50, 52, 18, 5, 270, 360, x, y),
           segment((50, 70), (22, 70), 5), polygon(*head((6, 70), 180, 18)))


def table_rows(kind):
    """(name, value) of a name table, in its order, from the name tables' source."""
    text = open(os.path.join(ROOT, "src", "style", "kystylenamemaps.cpp")).read()
    body = re.search(r"const st_KyStyle\w+ ky%sRows\[\] = \{(.*?)\n\};" % kind, text, re.S)
    return [(m.group(1), int(m.group(2), 16)) for m in re.finditer(r'\{"(\w+)", (0x[0-9A-Fa-f]+)u', body.group(1))]


def built_in_metrics():
    text = open(os.path.join(ROOT, "src", "style", "kystyle.cpp")).read()
    standard = re.search(r"kyDefaultStandardMetrics\[[^\]]*\] = \{(.*?)\};", text, re.S).group(1)
    custom = re.search(r"static const int defaultMetrics\[\] = \{(.*?)\};", text, re.S).group(1)
    numbers = lambda s: [int(v) for v in re.findall(r"-?\d+", s)]
    return numbers(standard), numbers(custom)


def xml_attr(value):
    return str(value).replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")


class Source:
    def __init__(self):
        self.lines = []

    def add(self, text, depth=1):
        self.lines.append("  " * depth + text)

    def element(self, tag, depth=1, **attributes):
        attrs = "".join(' %s="%s"' % (k, xml_attr(v)) for k, v in attributes.items())
        self.add("<%s%s/>" % (tag, attrs), depth)


def fill(color, margins=0, style=None):
    attrs = {"Color": color}
    if margins:
        attrs.update(LeftMargin=margins, TopMargin=margins, RightMargin=margins, BottomMargin=margins)
    if style:
        attrs["Style"] = style
    return ("DrawFill", attrs)


def border(color, style=None):
    attrs = {"Color": color}
    if style:
        attrs["Style"] = style
    return ("DrawBorder", attrs)


def line(kind, color, position):
    return (kind, {"Color": color, "Position": position})


def pixmap(ref, position="Center"):
    return ("DrawPixmap", {"Ref": ref, "Position": position})


def button(base):
    """Lists of a raised face: pressed and on darker, hovered lighter, disabled flatter."""
    edge = "Dark"
    return [
        ("Enabled,Sunken", [fill(base + ".dark(115)"), border(edge)]),
        ("Enabled,On", [fill(base + ".dark(110)"), border(edge)]),
        ("Enabled,MouseOver", [fill(base + ".light(112)"), line("DrawHLine", "Light", "Top"), border(edge)]),
        ("Enabled", [fill(base), line("DrawHLine", "Midlight", "Top"), border(edge)]),
        ("", [fill(base), border("Mid")]),
    ]


def glyph(ref_enabled, ref_disabled):
    return [("Enabled", [pixmap(ref_enabled)]), ("", [pixmap(ref_disabled)])]


def primitives():
    arrows = {d: glyph("arrow_%s" % d, "arrow_%s_disabled" % d) for d in ("up", "down", "left", "right")}
    indicator = [
        ("On", [fill("Base"), border("Dark"), pixmap("check")]),
        ("NoChange", [fill("Base"), border("Dark"), fill("Mid", 3)]),
        ("", [fill("Base"), border("Dark")]),
    ]
    radio = [("On", [pixmap("radio_on")]), ("", [pixmap("radio_off")])]
    grip = [("Horizontal", [fill("Background"), line("DrawVLine", "Mid", "Center")]),
            ("", [fill("Background"), line("DrawHLine", "Mid", "Center")])]
    frame = [("", [border("Mid")])]
    toggle = [("Sunken", [fill("Mid"), ("DrawTiledPixmap", {"Ref": "toggle_dot"})]),
              ("", [fill("Button.dark(115)"), ("DrawTiledPixmap", {"Ref": "toggle_dot"})])]
    scroll = lambda d: [("Sunken", [fill("Mid"), pixmap("arrow_" + d)]), ("", [fill("Button"), pixmap("arrow_" + d)])]
    ah_zone = [("", [fill("Background.dark(108)")])]
    strip = [("Active", [fill("Base"), line("DrawHLine", "Mid", "Bottom")]),
             ("", [fill("Background"), line("DrawHLine", "Mid", "Bottom")])]
    marker = [("", [("DrawFill", {"Color": "Highlight", "LeftMargin": 1, "RightMargin": 1}),
                    ("DrawBorder", {"Color": "Highlight.dark(130)", "LeftMargin": 1, "RightMargin": 1})])]
    ticks = [("Major", [("DrawFill", {"Color": "Foreground", "TopMargin": 9})]),
             ("Minor", [("DrawFill", {"Color": "Foreground", "TopMargin": 13})]),
             ("", [fill("Foreground")])]
    return {
        "ButtonCommand": button("Button"),
        "ButtonDefault": [(flags, ops[:-1] + [border("Highlight")]) for flags, ops in button("Button")],
        "ButtonBevel": button("Button"),
        "ButtonTool": [("Enabled,Sunken", [fill("Button.dark(115)"), border("Dark")]),
                       ("Enabled,On", [fill("Button.dark(110)"), border("Dark")]),
                       ("Enabled,MouseOver", [fill("Button.light(112)"), border("Mid")])],
        "ButtonDropDown": button("Button"),
        "FocusRect": [("", [border("Highlight", "DotLine")])],
        "ArrowUp": arrows["up"], "ArrowDown": arrows["down"], "ArrowRight": arrows["right"],
        "ArrowLeft": arrows["left"],
        "SpinWidgetUp": arrows["up"], "SpinWidgetDown": arrows["down"],
        "SpinWidgetPlus": glyph("plus", "plus_disabled"), "SpinWidgetMinus": glyph("minus", "minus_disabled"),
        "Indicator": indicator,
        "IndicatorMask": [("", [fill("Foreground")])],
        "ExclusiveIndicator": radio,
        "ExclusiveIndicatorMask": [("", [pixmap("radio_mask")])],
        "DockWindowHandle": grip, "DockWindowSeparator": grip, "DockWindowResizeHandle": grip, "Splitter": grip,
        "Panel": frame,
        "PanelPopup": [("", [fill("Base"), border("Dark")])],
        "PanelMenuBar": [("", [fill("Background"), line("DrawHLine", "Mid", "Bottom")])],
        "PanelDockWindow": [("", [fill("Background"), border("Mid")])],
        "TabBarBase": [("", [line("DrawHLine", "Mid", "Top")])],
        "TabBar": [("Selected", [fill("Background.light(115)"), border("Mid")]),
                   ("", [fill("Background"), border("Mid")])],
        "TabBarRightScroll": arrows["right"], "TabBarLeftScroll": arrows["left"],
        "HeaderSection": [("Sunken", [fill("Button.dark(110)"), border("Mid")]), ("", [fill("Button"), border("Mid")])],
        "HeaderArrow": [("Down", arrows["down"][0][1]), ("", arrows["up"][0][1])],
        "StatusBarSection": frame,
        "GroupBoxFrame": frame,
        "Separator": [("Horizontal", [line("DrawVLine", "Mid", "Center")]), ("", [line("DrawHLine", "Mid", "Center")])],
        "SizeGrip": [("", [fill("Background")])],
        "CheckMark": glyph("check", "check_disabled"),
        "ScrollBarAddLine": [("Horizontal", [fill("Button"), border("Mid"), pixmap("arrow_right")]),
                             ("", [fill("Button"), border("Mid"), pixmap("arrow_down")])],
        "ScrollBarSubLine": [("Horizontal", [fill("Button"), border("Mid"), pixmap("arrow_left")]),
                             ("", [fill("Button"), border("Mid"), pixmap("arrow_up")])],
        "ScrollBarAddPage": [("", [fill("Base.dark(108)")])],
        "ScrollBarSubPage": [("", [fill("Base.dark(108)")])],
        "ScrollBarSlider": [("Enabled,MouseOver", [fill("Button.light(120)"), border("Dark")]),
                            ("Enabled", [fill("Button.light(108)"), border("Dark")]),
                            ("", [fill("Button"), border("Mid")])],
        "ScrollBarFirst": [("", [fill("Button"), border("Mid")])],
        "ScrollBarLast": [("", [fill("Button"), border("Mid")])],
        "ProgressBarChunk": [("", [fill("Highlight")])],
        "PanelLineEdit": [("", [fill("Base"), border("Mid")])],
        "PanelTabWidget": frame,
        "WindowFrame": [("", [border("Dark")])],
        "CheckListController": [("", [fill("Base"), border("Dark")])],
        "CheckListIndicator": indicator,
        "CheckListExclusiveIndicator": radio,
        "PanelGroupBox": frame,
        "ProgressBarGroove": [("", [fill("Base"), border("Mid")])],
        "ProgressBarContents": [("", [fill("Highlight")])],
        "RubberBand": [("", [fill("Highlight", 0, "Dense4Pattern"), border("Highlight")])],
        "ListViewExpander": [("On", [fill("Base"), border("Dark"), pixmap("plus")]),
                             ("", [fill("Base"), border("Dark"), pixmap("minus")])],
        "ListViewBranch": [("", [fill("Mid")])],
        "MenuBarItem": [("Enabled,Active", [fill("Highlight.light(170)"), border("Highlight")]),
                        ("", [fill("Background")])],
        "MenuBarEmptyArea": [("", [fill("Background")])],
        "PopupMenuItem": [("Enabled,Active", [fill("Highlight.light(170)")]), ("", [fill("Base")])],
        "ComboBoxArrow": arrows["down"],
        "DividerBarHandle": grip,
        "WidgetGroupBar": [("", [fill("Button"), line("DrawHLine", "Mid", "Bottom")])],
        "SliderNudgeLeft": [("", [fill("Button"), border("Mid"), pixmap("arrow_left")])],
        "SliderNudgeRight": [("", [fill("Button"), border("Mid"), pixmap("arrow_right")])],
        "SliderTextField": [("", [fill("Base"), border("Mid")])],
        "SliderInfinite": [("", [fill("Base.dark(108)"), border("Mid")])],
        "SliderIndicatorInf": [("", [fill("Highlight")])],
        "SliderFull": [("", [fill("Highlight"), border("Mid")])],
        "SliderEmpty": [("", [fill("Base"), border("Mid")])],
        "SliderIndicator": [("", [fill("Text")])],
        # The swatch of a colour button: a raised frame, and the mask of its well (black for the
        # bits that show the colour) inside a frame of 2 pixels.
        "ColorButton": [("HasFocus", [fill("Button"), border("Highlight")]), ("", [fill("Button"), border("Dark")])],
        "ColorButtonWellMask": [("", [fill("RGB(0, 0, 0)", 2)])],
        # The time pane's play-range strip and, in its advanced view, the animation range above
        # it: after the playhead (Active) as a field, before it as the window; the head a
        # highlighted bar; the end ticks the strip's full height (17), the major ticks half of it
        # and the minor ones a quarter.
        "PlayRange": strip, "PlayHead": marker, "PlayRangeTick": ticks,
        "AnimRange": strip, "AnimRangeMarker": marker, "AnimRangeTick": ticks,
        "ButtonBar": [("", [fill("Button")])],
        "ButtonBarBtn": [("", [fill("Button")])],
        "ButtonBarRightDiv": [("", [pixmap("slant_right")])],
        "ButtonBarLeftDiv": [("", [pixmap("slant_left")])],
        "ToggleBar": [("MouseOver", [fill("Button.light(115)")]), ("", [fill("Button")])],
        # The divider bars of every bar style: the handle as the grip, the toggle a darker strip
        # dotted along its length, darker still while pressed.
        "DividerBarHandleSemi": grip, "DividerBarHandleThin": grip,
        "DividerBarToggle": toggle, "DividerBarToggleSemi": toggle, "DividerBarToggleThin": toggle,
        # A floating pane's title: a band to drag by, the close cross at its end, lighter under the
        # pointer, and the grips round the window.
        "DockWindowGrip": [("", [fill("Button.dark(110)"), line("DrawHLine", "Dark", "Bottom")])],
        "DockWindowCloseBtn": [("MouseOver", [fill("Button.light(115)"), pixmap("dock_close")]),
                               ("", [fill("Button"), pixmap("dock_close")])],
        "DockWindowResizeGrip": [("", [fill("Mid")])],
        "PaneGroupTabBar": [("", [fill("Background"), line("DrawHLine", "Mid", "Bottom")])],
        "TabOptionsButton": [("Enabled,MouseOver", [fill("Button.light(110)"), pixmap("arrow_down")]),
                             ("Enabled", [fill("Button"), pixmap("arrow_down")]),
                             ("", [fill("Button"), pixmap("arrow_down_disabled")])],
        # The auto-hide bars: the pin (On while pinned), the scroll buttons, the bar, its tabs (the
        # shown pane's tab as a field) and the zones round each tab, which keep to the bar.
        "AHButton": [("MouseOver,On", [fill("Button.light(110)"), pixmap("pin_up")]),
                     ("On", [fill("Button"), pixmap("pin_up")]),
                     ("MouseOver", [fill("Button.light(110)"), pixmap("pin_side")]),
                     ("", [fill("Button"), pixmap("pin_side")])],
        "AHUpButton": scroll("up"), "AHDownButton": scroll("down"), "AHLeftButton": scroll("left"),
        "AHRightButton": scroll("right"),
        "AHTabBar": [("", [fill("Background.dark(108)")])],
        "AHTab": [("HasFocus", [fill("Base"), border("Dark")]),
                  ("MouseOver", [fill("Button.light(110)"), border("Dark")]),
                  ("", [fill("Button"), border("Dark")])],
        "AHPreTab": ah_zone, "AHPostTab": ah_zone, "AHFirstPreTab": ah_zone,
        # A view's docked tool bar, and its floating controls minimized to a square that points
        # into the view.
        "ViewportToolBar": [("", [fill("Button"), line("DrawHLine", "Dark", "Bottom")])],
        "ViewPaletteMin": [("MouseOver", [fill("Button.light(110)"), border("Dark"), pixmap("palette_min")]),
                           ("", [fill("Button"), border("Dark"), pixmap("palette_min")])],
        # A parameter's row: the panel lighter under the pointer and highlighted while selected;
        # the label of a hidden parameter greyed over, a shown one's left as the panel is.
        "PropertyPanel": [("Selected,MouseOver", [fill("Highlight.light(115)")]), ("Selected", [fill("Highlight")]),
                          ("MouseOver", [fill("Background.light(106)")]), ("", [fill("Background")])],
        # The bracket that ties a parameter's value row to its map row, from the middle of the one
        # (half the row height, 15, down) to the middle of the other, its arms reaching left.
        "PropertyTieIndicator": [("", [(kind, {"Color": "Text.dark(160)", "Position": position, "TopMargin": 7,
                                                "BottomMargin": 7, "RightMargin": 2})
                                       for kind, position in (("DrawHLine", "Top"), ("DrawVLine", "Right"),
                                                              ("DrawHLine", "Bottom"))])],
        "PropertyLabel": [("Enabled", [fill("Background", 0, "NoBrush")]), ("", [fill("Mid", 0, "Dense6Pattern")])],
        "ActivityBar": [("", [fill("Background.dark(110)"), line("DrawHLine", "Mid", "Bottom")])],
        "ActivityTabBar": [("", [fill("Background.dark(110)")])],
        # A layout's tab: the active one joins the tool row below it, the pointer lightens the
        # others; each framed on three sides. The tool buttons: sunken while on, raised under the
        # pointer, flat otherwise; the dividers between their groups a short line.
        "ActivityTabBarTab": [(flags, [fill(color), line("DrawVLine", "Dark", "Left"), line("DrawHLine", "Dark", "Top"),
                                       line("DrawVLine", "Dark", "Right")])
                              for flags, color in (("Selected", "Background"), ("MouseOver", "Button.light(110)"),
                                                   ("", "Button"))],
        "ActivityToolBtn": [("On", [fill("Mid"), border("Dark")]),
                            ("Enabled,MouseOver", [fill("Button.light(110)"), border("Dark")]),
                            ("", [fill("Background")])],
        "ActivityToolDiv": [("", [fill("Background"), ("DrawVLine", {"Color": "Mid", "Position": "Center",
                                                                      "TopMargin": 2, "BottomMargin": 2})])],
        "ActivityToolBar": [("", [fill("Background"), line("DrawHLine", "Mid", "Bottom")])],
        "ActivityStatusBar": [("", [fill("Background"), line("DrawHLine", "Mid", "Top")])],
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    draw_images()
    standard, custom = built_in_metrics()
    metric = lambda name: next(custom[v - 0xF0000000] if v >= 0xF0000000 else standard[v]
                               for n, v in table_rows("PixelMetric") if n == name)
    draw_scene_icons()
    draw_library_icons()
    draw_primitive_icons()
    draw_dock_icons(metric("DockWindowHandleThickness"), metric("AHButtonExtent") - 4)
    src = Source()
    src.lines.append('<?xml version="1.0" encoding="UTF-8"?>')
    src.lines.append("<!-- The shipped look, written by tools/kydefaultstyle.py; edit that script, not this file. -->")
    src.lines.append("<KavStudioStyle>")
    src.element("Icon", File="preview.png")
    # The colours the user may change, and the palette as expressions of them.
    for name, description, value in (
            ("WindowColor", "Window background", "RGB(58, 60, 64)"),
            ("ButtonColor", "Buttons and bars", "RGB(82, 85, 90)"),
            ("FieldColor", "Lists and fields", "RGB(38, 40, 43)"),
            ("TextColor", "Text", "RGB(226, 228, 232)"),
            ("HighlightColor", "Selection and highlights", "RGB(64, 128, 200)")):
        src.element("UserColor", Name=name, Description=description, DefaultValue=value)
    palette = {
        "Foreground": "TextColor", "Button": "ButtonColor", "Light": "ButtonColor.light(150)",
        "Midlight": "ButtonColor.light(120)", "Dark": "ButtonColor.dark(200)", "Mid": "ButtonColor.dark(140)",
        "Text": "TextColor", "BrightText": "RGB(255, 255, 255)", "ButtonText": "TextColor", "Base": "FieldColor",
        "Background": "WindowColor", "Shadow": "RGB(0, 0, 0)", "Highlight": "HighlightColor",
        "HighlightedText": "RGB(255, 255, 255)", "Link": "HighlightColor.light(130)",
        "LinkVisited": "HighlightColor.light(110)",
    }
    for role, value in palette.items():
        src.element("Color", Role=role, Value=value)
    for name, value in table_rows("PixelMetric"):
        number = custom[value - 0xF0000000] if value >= 0xF0000000 else standard[value]
        src.element("PixelMetric", Name=name, Value=number)
    hints = {"SliderHasIndicator": 1, "InfSliderHasIndicator": 1, "PlayRangeFlags": 7, "AnimRangeFlags": 7}
    for name, value in table_rows("StyleHint"):
        if value >= 0xF0000000:
            src.element("StyleHint", Name=name, Value=hints.get(name, 0))

    # Pixmaps: each white glyph coloured by the text colour, and greyed where disabled.
    glyphs = ["arrow_up", "arrow_down", "arrow_left", "arrow_right", "check", "plus", "minus"]
    def resource(ident, layers):
        src.add('<PixmapResource Id="%s">' % ident)
        for file, color in layers:
            src.add("<Layer><File>%s</File>%s</Layer>" % (
                file, '<PixelOpBlend Method="RGBMult" Color="%s"/>' % color if color else ""), 2)
        src.add("</PixmapResource>")
    for name in glyphs:
        resource(name, [(name + ".png", "ButtonText")])
        resource(name + "_disabled", [(name + ".png", "Mid")])
    resource("radio_off", [("radio_disc.png", "Base"), ("radio_ring.png", "Dark")])
    resource("radio_on", [("radio_disc.png", "Base"), ("radio_ring.png", "Dark"), ("radio_dot.png", "Text")])
    resource("radio_mask", [("radio_disc.png", "")])
    for name in ("min", "max", "close", "normal", "shade", "unshade"):
        resource("title_" + name, [("title_%s.png" % name, "ButtonText")])
    badges = {"information": "HighlightColor", "warning": "RGB(230, 170, 40)", "critical": "RGB(210, 60, 50)",
              "question": "HighlightColor"}
    for name, color in badges.items():
        resource("message_" + name, [("message_%s.png" % name, "")])
        src.add('<PixmapResource Id="message_%s_tinted">' % name)
        src.add('<Layer><File>message_%s.png</File><PixelOpBlend Method="RGBMid" Color="%s"/></Layer>'
                % (name, color), 2)
        src.add("</PixmapResource>")
    style_pixmaps = {
        "TitleBarMinButton": "title_min", "TitleBarMaxButton": "title_max", "TitleBarCloseButton": "title_close",
        "TitleBarNormalButton": "title_normal", "TitleBarShadeButton": "title_shade",
        "TitleBarUnshadeButton": "title_unshade", "DockWindowCloseButton": "title_close",
        "MessageBoxInformation": "message_information_tinted", "MessageBoxWarning": "message_warning_tinted",
        "MessageBoxCritical": "message_critical_tinted", "MessageBoxQuestion": "message_question_tinted",
        "WhatsThisSmall": "message_question_tinted",
    }
    resource("pop_arrow", [("pop_arrow.png", "ButtonText")])
    resource("slant_right", [("slant_right.png", "Dark")])
    resource("slant_left", [("slant_left.png", "Dark")])
    resource("visible", [("visible.png", "ButtonText")])
    resource("selectable", [("selectable.png", "ButtonText")])
    times = ("play", "pause", "begin", "end", "back_frame", "forward_frame", "back_key", "forward_key", "add_key",
             "delete_key", "loop")
    for name in times:
        resource("time_" + name, [("time_%s.png" % name, "ButtonText")])
    resource("time_no_loop", [("time_no_loop.png", "ButtonText"), ("time_no_loop_strike.png", "RGB(210, 60, 50)")])
    views = ("pan", "dolly", "orbit", "rotate", "bank", "zoom", "frame", "aim", "reset")
    for name in views:
        resource("view_" + name, [("view_%s.png" % name, "ButtonText")])
    for name in ("pan", "zoom", "dolly", "rotate", "orbit", "bank", "frame", "aim", "reset"):
        file = "view_%s_large.png" % name if name not in ("frame", "aim", "reset") else "view_%s.png" % name
        for state, color in (("", "ButtonText"), ("_active", "Highlight"), ("_disabled", "Mid")):
            resource("view_%s_large%s" % (name, state), [(file, color)])
    libraries = ("folder", "folder_studio", "figure", "pose", "face", "hair", "hand", "prop", "light", "camera",
                 "no_image")
    for name in libraries:
        resource("library_" + name, [("library_%s.png" % name, "ButtonText")])
    for name in ("bone", "skeleton", "point_light", "spot_light", "distant_light", "null", "locked", "warp_field",
                 "warp_field_base", "warp_field_zone"):
        resource(name, [(name + ".png", "ButtonText")])
    for name in ("invisible", "nonselectable"):
        resource(name, [(name + ".png", "ButtonText"), (name + "_strike.png", "RGB(210, 60, 50)")])
    resource("camera", [("camera.png", "ButtonText")])
    primitive_kinds = ("cube", "cylinder", "cone", "sphere", "torus", "plane")
    for name in primitive_kinds:
        resource("primitive_" + name, [("primitive_%s.png" % name, "ButtonText")])
    resource("view_camera", [("view_camera.png", "ButtonText")])
    draw_styles = ("wire_box", "shaded_box", "wireframe", "lit_wireframe", "hidden_line", "wire_shaded",
                   "smooth_shaded", "smooth_texture", "wire_texture", "cartoon_shaded")
    for name in draw_styles:
        resource("draw_" + name, [("draw_%s.png" % name, "ButtonText")])
    resource("dock_close", [("dock_close.png", "ButtonText")])
    resource("pin_up", [("pin_up.png", "ButtonText")])
    resource("pin_side", [("pin_side.png", "ButtonText")])
    resource("toggle_dot", [("toggle_dot.png", "Dark")])
    resource("palette_min", [("palette_min.png", "ButtonText")])
    resource("return_to_cirrane", [("return_to_cirrane.png", "ButtonText")])
    resource("back_arrow", [("back_arrow.png", "ButtonText")])
    resource("forward_arrow", [("forward_arrow.png", "ButtonText")])
    camel = lambda name: "".join(part.capitalize() for part in name.split("_"))
    style_pixmaps.update({"PopArrow": "pop_arrow", "DownArrow": "pop_arrow", "Visible": "visible",
                          "Selectable": "selectable"})
    style_pixmaps.update({"Time" + camel(name): "time_" + name for name in times + ("no_loop",)})
    style_pixmaps.update({"View" + camel(name): "view_" + name for name in views})
    style_pixmaps.update({"Camera": "camera", "ViewCamera": "view_camera", "BackArrow": "back_arrow",
                          "ForwardArrow": "forward_arrow", "ReturnToCirrane": "return_to_cirrane", "Bone": "bone", "Skeleton": "skeleton",
                          "PointLight": "point_light", "SpotLight": "spot_light", "DistantLight": "distant_light",
                          "Null": "null", "Locked": "locked", "Invisible": "invisible",
                          "Nonselectable": "nonselectable", "WarpField": "warp_field",
                          "WarpFieldBase": "warp_field_base", "WarpFieldZone": "warp_field_zone"})
    style_pixmaps.update({"Library" + camel(name): "library_" + name for name in libraries})
    style_pixmaps.update({"Primitive" + camel(name): "primitive_" + name for name in primitive_kinds})
    style_pixmaps.update({camel(name): "draw_" + name for name in draw_styles})
    for name, ref in style_pixmaps.items():
        src.add('<StylePixmap Name="%s"><Pixmap Ref="%s"/></StylePixmap>' % (name, ref))
    # The camera pane's buttons: highlighted, enabled and disabled.
    for name in ("pan", "zoom", "dolly", "rotate", "orbit", "bank", "frame", "aim", "reset"):
        ref = "view_%s_large" % name
        src.add('<StylePixmap Name="View%sLarge">' % camel(name))
        src.add('<Pixmap Flags="Active" Ref="%s_active"/>' % ref, 2)
        src.add('<Pixmap Flags="Enabled" Ref="%s"/>' % ref, 2)
        src.add('<Pixmap Ref="%s_disabled"/>' % ref, 2)
        src.add("</StylePixmap>")

    # Text: the interface font, in the text colour, greyed where disabled.
    for name, _ in table_rows("TextStyle"):
        bold = ' Weight="Bold"' if name in ("ButtonDefault", "WidgetGroup", "ActivityTabBarTab") else ""
        src.add('<TextStyle Name="%s">' % name)
        src.add('<Style Flags="Enabled" Color="Text" Font="Sans" PointSize="9"%s/>' % bold, 2)
        src.add('<Style Color="Mid.light(150)"/>', 2)
        src.add("</TextStyle>")

    for name, lists in primitives().items():
        src.add('<Primitive Type="%s">' % name)
        for flags, ops in lists:
            src.add('<DrawList%s>' % (' Flags="%s"' % flags if flags else ""), 2)
            for tag, attrs in ops:
                src.element(tag, 3, **attrs)
            src.add("</DrawList>", 2)
        src.add("</Primitive>")
    src.lines.append("</KavStudioStyle>")
    with open(os.path.join(OUT, "Default.ksx"), "w") as f:
        f.write("\n".join(src.lines) + "\n")


if __name__ == "__main__":
    main()
