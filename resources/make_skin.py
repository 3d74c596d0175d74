#!/usr/bin/python3
"""Writes the editor's skin, resources/Veyrun_3D_Auto_Panner_Skin.png.

The skin is a 3200 by 2000 RGBA PNG, four times the 800 by 500 window, so it stays sharp on
high-density screens. Everything is placed from the controls' rectangles in the editor's
resized(), in window pixels; the art is drawn at twice the skin's size and scaled down once,
which smooths every edge. The output depends on nothing but this script, the two DM Sans files
beside it and Pillow (Debian's python3-pil): running it again writes the same bytes.

    /usr/bin/python3 resources/make_skin.py [output.png]
"""

import math
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = Path(__file__).resolve().parent
REGULAR = HERE / "DMSansRegular.ttf"
BOLD = HERE / "DMSansBold.ttf"

WINDOW = (800, 500)
SKIN_SCALE = 4  # skin pixels per window pixel
DRAW_SCALE = SKIN_SCALE * 2  # drawn at twice the skin's size, then scaled down

BLUE = (18, 147, 188)
ORANGE = (204, 123, 15)
WHITE = (255, 255, 255)

# Control rectangles (x, y, width, height) in window pixels, as the editor places them.
LARGE_ROTARIES = {
    "rotate": ((55, 100, 100, 100), BLUE),
    "shape": ((155, 200, 100, 100), BLUE),
    "space": ((544, 200, 100, 100), ORANGE),
    "echo": ((644, 100, 100, 100), ORANGE),
}
SMALL_ROTARY_PAIRS = [
    ("GAIN", (61, 376, 37, 37), (113, 376, 37, 37)),
    ("FILTER", (208, 376, 37, 37), (260, 376, 37, 37)),
    ("WIDTH", (356, 376, 37, 37), (407, 376, 37, 37)),
    ("BEND", (503, 376, 37, 37), (554, 376, 37, 37)),
    ("SLICE", (650, 376, 37, 37), (701, 376, 37, 37)),
]

# A rotary's travel, as JUCE's sliders default to: from 7 to 5 o'clock through 12.
ROTARY_START = math.pi * 1.2
ROTARY_END = math.pi * 2.8


def px(value):
    """Window pixels to whole drawing pixels."""
    return round(value * DRAW_SCALE)


def box(x, y, w, h):
    return [px(x), px(y), px(x + w), px(y + h)]


def circle_box(cx, cy, r):
    return [px(cx - r), px(cy - r), px(cx + r), px(cy + r)]


def size():
    return (px(WINDOW[0]), px(WINDOW[1]))


def layer():
    return Image.new("RGBA", size(), (0, 0, 0, 0))


def mask():
    return Image.new("L", size(), 0)


def blurred(image, radius):
    return image.filter(ImageFilter.GaussianBlur(px(radius)))


def shaded(colour, factor):
    return tuple(max(0, min(255, round(c * factor))) for c in colour)


def with_alpha(colour, alpha):
    return tuple(colour[:3]) + (round(alpha * 255),)


def fill_through(canvas, colour_image, shape_mask):
    """Composites `colour_image` onto the canvas where `shape_mask` is set."""
    colour_layer = colour_image.convert("RGBA")
    alpha = ImageChops.multiply(colour_layer.getchannel("A"), shape_mask)
    colour_layer.putalpha(alpha)
    canvas.alpha_composite(colour_layer)


class Overlay:
    """A transparent layer to draw on, blended onto the canvas when the block ends.

    ImageDraw replaces pixels rather than blending them, so translucent shapes are drawn here.
    """

    def __init__(self, canvas):
        self.canvas = canvas
        self.layer = layer()

    def __enter__(self):
        return ImageDraw.Draw(self.layer)

    def __exit__(self, *exc):
        self.canvas.alpha_composite(self.layer)
        return False


def flat(colour):
    return Image.new("RGBA", size(), colour)


def vertical_gradient(top, bottom):
    strip = Image.new("RGBA", (1, 256))
    for i in range(256):
        t = i / 255
        strip.putpixel((0, i), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return strip.resize(size(), Image.BILINEAR)


def horizontal_gradient(left, right, x0, x1):
    """A gradient from `left` at window x0 to `right` at window x1, flat beyond."""
    row = Image.new("RGBA", (px(WINDOW[0]) // 8, 1))
    for i in range(row.width):
        x = i * 8 / DRAW_SCALE
        t = min(1.0, max(0.0, (x - x0) / (x1 - x0)))
        row.putpixel((i, 0), tuple(round(a + (b - a) * t) for a, b in zip(left, right)))
    return row.resize(size(), Image.BILINEAR)


def radial_falloff(strength):
    """A 256 by 256 disc of `strength` at its centre that fades smoothly to 0 at its rim."""
    values = []
    for y in range(256):
        for x in range(256):
            d = math.hypot(x - 127.5, y - 127.5) / 128
            v = max(0.0, 1.0 - d)
            values.append(round(strength * v * v))
    disc = Image.new("L", (256, 256))
    disc.putdata(values)
    return disc


def radial_glow(cx, cy, rx, ry, colour, strength):
    """A soft elliptical glow of `colour`, strongest at its centre."""
    gradient = radial_falloff(strength).resize((px(2 * rx), px(2 * ry)), Image.BILINEAR)
    shape = mask()
    shape.paste(gradient, (px(cx - rx), px(cy - ry)))
    glow = flat(with_alpha(colour, 1.0))
    glow.putalpha(shape)
    return glow


def font(path, height):
    return ImageFont.truetype(str(path), px(height))


def tracked_width(text, face, tracking):
    widths = [face.getlength(ch) for ch in text]
    return sum(widths) + px(tracking) * (len(text) - 1)


def draw_tracked(canvas, centre_x, baseline_y, text, face, tracking, colour):
    """Draws capitals spaced by `tracking` window pixels, centred on centre_x."""
    glyphs = mask()
    draw = ImageDraw.Draw(glyphs)
    x = px(centre_x) - tracked_width(text, face, tracking) / 2
    for ch in text:
        draw.text((x, px(baseline_y)), ch, font=face, fill=255, anchor="ls")
        x += face.getlength(ch) + px(tracking)
    fill_through(canvas, flat(colour), glyphs)


def background(canvas):
    canvas.alpha_composite(vertical_gradient((27, 31, 38, 255), (12, 13, 17, 255)))
    canvas.alpha_composite(radial_glow(400, 200, 420, 260, (40, 48, 60), 90))


def header(canvas):
    band = mask()
    ImageDraw.Draw(band).rectangle(box(0, 0, 800, 76), fill=255)
    fill_through(canvas, vertical_gradient((34, 38, 46, 255), (20, 22, 27, 255)), band)

    with Overlay(canvas) as draw:
        draw.rectangle(box(0, 76, 800, 1), fill=(0, 0, 0, 150))
        draw.rectangle(box(0, 77, 800, 1), fill=(255, 255, 255, 14))

        # Short rules either side of the subtitle, one in each of the knobs' colours.
        subtitle = font(REGULAR, 10.5)
        half = tracked_width("3D AUTO PANNER", subtitle, 4.2) / DRAW_SCALE / 2
        draw.rectangle(box(400 - half - 58, 57, 44, 1.2), fill=with_alpha(BLUE, 0.9))
        draw.rectangle(box(400 + half + 14, 57, 44, 1.2), fill=with_alpha(ORANGE, 0.9))


    title = font(BOLD, 27)
    draw_tracked(canvas, 400, 41, "VEYRUN", title, 7.5, (242, 244, 247, 255))
    draw_tracked(canvas, 400, 61, "3D AUTO PANNER", subtitle, 4.2, (150, 157, 168, 255))
    brand = font(BOLD, 9.5)
    draw_tracked(canvas, 62, 43, "TAMBREL", brand, 2.6, (112, 119, 130, 255))


def panel(canvas, x, y, w, h, radius):
    """A recessed plate: darker than its surroundings with a faint rim and a soft top shadow."""
    shape = mask()
    ImageDraw.Draw(shape).rounded_rectangle(box(x, y, w, h), radius=px(radius), fill=255)
    fill_through(canvas, vertical_gradient((17, 19, 24, 255), (22, 25, 31, 255)), shape)

    # Inner shadow along the top edge.
    shadow = mask()
    ImageDraw.Draw(shadow).rounded_rectangle(box(x, y - 6, w, 10), radius=px(radius), fill=150)
    shadow = ImageChops.multiply(blurred(shadow, 4), shape)
    fill_through(canvas, flat((0, 0, 0, 255)), shadow)

    rim = mask()
    ImageDraw.Draw(rim).rounded_rectangle(
        box(x, y, w, h), radius=px(radius), outline=255, width=px(1)
    )
    fill_through(canvas, vertical_gradient((0, 0, 0, 120), (255, 255, 255, 22)), rim)


def tick_ring(draw, cx, cy, inner, outer, count, colour, width):
    for i in range(count):
        angle = ROTARY_START + (ROTARY_END - ROTARY_START) * i / (count - 1)
        dx, dy = math.sin(angle), -math.cos(angle)
        draw.line(
            [(px(cx + dx * inner), px(cy + dy * inner)), (px(cx + dx * outer), px(cy + dy * outer))],
            fill=colour,
            width=px(width),
        )


def large_knob(canvas, rect, colour):
    x, y, w, h = rect
    cx, cy, r = x + w / 2, y + h / 2, w / 2

    # Drop shadow below the disc.
    shadow = mask()
    ImageDraw.Draw(shadow).ellipse(circle_box(cx, cy + 4, r - 1), fill=200)
    fill_through(canvas, flat((0, 0, 0, 255)), blurred(shadow, 6))

    # Scale around the disc: fine ticks over the knob's travel, larger ones at the ends and top.
    with Overlay(canvas) as draw:
        tick_ring(draw, cx, cy, r + 3.5, r + 6.5, 31, (255, 255, 255, 72), 1)
        tick_ring(draw, cx, cy, r + 3.5, r + 8, 3, (255, 255, 255, 160), 1.3)

        # The disc: its colour lit from the top left, a little darker towards the rim.
        disc = mask()
        ImageDraw.Draw(disc).ellipse(circle_box(cx, cy, r), fill=255)
        fill_through(canvas, flat(with_alpha(shaded(colour, 0.8), 1.0)), disc)
        light = radial_glow(cx - r * 0.3, cy - r * 0.4, r * 1.5, r * 1.5, shaded(colour, 1.12), 255)
        light.putalpha(ImageChops.multiply(light.getchannel("A"), disc))
        canvas.alpha_composite(light)

        # A soft highlight arc on the upper rim and a darker one on the lower rim.
        rim = mask()
        ImageDraw.Draw(rim).ellipse(circle_box(cx, cy, r - 0.8), outline=255, width=px(1.4))
        fill_through(canvas, vertical_gradient((255, 255, 255, 120), (0, 0, 0, 90)), rim)

        # A shallow groove that frames the path of the thumb.
        groove = mask()
        ImageDraw.Draw(groove).ellipse(circle_box(cx, cy, r * 0.57), outline=255, width=px(1.2))
        fill_through(canvas, vertical_gradient((0, 0, 0, 70), (255, 255, 255, 40)), groove)


def small_knob(canvas, rect):
    x, y, w, h = rect
    # The pointer turns about the centre of the slider moved one pixel down.
    cx, cy = x + w / 2, y + h / 2 + 1

    shadow = mask()
    ImageDraw.Draw(shadow).ellipse(circle_box(cx, cy + 2, 18), fill=190)
    fill_through(canvas, flat((0, 0, 0, 255)), blurred(shadow, 3))

    face = mask()
    ImageDraw.Draw(face).ellipse(circle_box(cx, cy, 17.2), fill=255)
    fill_through(canvas, vertical_gradient((48, 53, 62, 255), (22, 24, 29, 255)), face)
    rim = mask()
    ImageDraw.Draw(rim).ellipse(circle_box(cx, cy, 16.8), outline=255, width=px(0.9))
    fill_through(canvas, vertical_gradient((255, 255, 255, 40), (0, 0, 0, 60)), rim)

    with Overlay(canvas) as draw:
        draw.ellipse(circle_box(cx, cy, 20.6), outline=(255, 255, 255, 235), width=px(1.25))


def small_rotaries(canvas):
    panel(canvas, 24, 340, 752, 102, 10)
    name_font = font(BOLD, 11)
    for index, (name, left, right) in enumerate(SMALL_ROTARY_PAIRS):
        small_knob(canvas, left)
        small_knob(canvas, right)
        centre = (left[0] + right[0] + right[2]) / 2
        draw_tracked(canvas, centre, 364, name, name_font, 2.2, (255, 255, 255, 255))
        if index > 0:
            previous = SMALL_ROTARY_PAIRS[index - 1][2]
            divider = (previous[0] + previous[2] + left[0]) / 2
            with Overlay(canvas) as draw:
                draw.rectangle(box(divider - 0.5, 360, 1, 62), fill=(255, 255, 255, 9))
                draw.rectangle(box(divider + 0.5, 360, 1, 62), fill=(0, 0, 0, 50))


def orbit_points(cx, cy, rx, ry, tilt, front):
    """Points of a tilted ellipse: its nearer (lower) half, or its farther half."""
    points = []
    steps = 360
    for i in range(steps + 1):
        t = math.pi * i / steps + (0 if front else math.pi)
        ex, ey = rx * math.cos(t), ry * math.sin(t)
        x = cx + ex * math.cos(tilt) - ey * math.sin(tilt)
        y = cy + ex * math.sin(tilt) + ey * math.cos(tilt)
        points.append((px(x), px(y)))
    return points


def orbits(canvas, cx, cy, front):
    colours = horizontal_gradient(with_alpha(BLUE, 1.0), with_alpha(ORANGE, 1.0), cx - 120, cx + 120)
    for rx, ry, tilt, strength, width in [
        (128, 30, -0.13, 235, 1.6),
        (104, 46, 0.22, 150, 1.2),
        (140, 58, 0.0, 80, 1.0),
    ]:
        line = mask()
        points = orbit_points(cx, cy, rx, ry, tilt, front)
        ImageDraw.Draw(line).line(points, fill=strength if front else strength // 2,
                                  width=px(width), joint="curve")
        glow = blurred(line, 2.5)
        fill_through(canvas, colours, ImageChops.add(line, glow))


def source_dot(canvas, cx, cy, colour, r):
    canvas.alpha_composite(radial_glow(cx, cy, r * 5, r * 5, colour, 200))
    dot = mask()
    ImageDraw.Draw(dot).ellipse(circle_box(cx, cy, r), fill=255)
    fill_through(canvas, flat(with_alpha(shaded(colour, 1.35), 1.0)), dot)
    core = mask()
    ImageDraw.Draw(core).ellipse(circle_box(cx - r * 0.25, cy - r * 0.25, r * 0.45), fill=230)
    fill_through(canvas, flat((255, 255, 255, 255)), blurred(core, 0.4))


def listener(canvas, cx, cy, r):
    """The listener at the centre: a dark sphere lit blue from the left and orange from the right."""
    sphere = mask()
    ImageDraw.Draw(sphere).ellipse(circle_box(cx, cy, r), fill=255)
    fill_through(canvas, flat((20, 23, 29, 255)), sphere)
    for colour, dx in [(BLUE, -1), (ORANGE, 1)]:
        light = radial_glow(cx + dx * r * 0.9, cy - r * 0.2, r * 1.2, r * 1.3, colour, 200)
        light.putalpha(ImageChops.multiply(light.getchannel("A"), sphere))
        canvas.alpha_composite(light)
    top = radial_glow(cx - r * 0.2, cy - r * 0.55, r * 0.7, r * 0.45, WHITE, 60)
    top.putalpha(ImageChops.multiply(top.getchannel("A"), sphere))
    canvas.alpha_composite(top)
    rim = mask()
    ImageDraw.Draw(rim).ellipse(circle_box(cx, cy, r), outline=255, width=px(1))
    fill_through(canvas, vertical_gradient((255, 255, 255, 70), (255, 255, 255, 10)), rim)


def centrepiece(canvas):
    cx, cy = 400, 208
    canvas.alpha_composite(radial_glow(cx - 70, cy, 160, 120, BLUE, 38))
    canvas.alpha_composite(radial_glow(cx + 70, cy, 160, 120, ORANGE, 34))

    # A faint floor under the listener: concentric ellipses seen from above.
    floor = mask()
    floor_draw = ImageDraw.Draw(floor)
    for i, (rx, ry) in enumerate([(60, 11), (96, 18), (132, 25)]):
        floor_draw.ellipse(
            [px(cx - rx), px(cy + 92 - ry), px(cx + rx), px(cy + 92 + ry)],
            outline=34 - i * 8,
            width=px(1),
        )
    fill_through(canvas, flat((255, 255, 255, 255)), floor)

    orbits(canvas, cx, cy, front=False)
    listener(canvas, cx, cy, 30)
    orbits(canvas, cx, cy, front=True)
    source_dot(canvas, cx - 118, cy + 16, BLUE, 4.2)
    source_dot(canvas, cx + 96, cy - 40, ORANGE, 3.4)
    source_dot(canvas, cx + 52, cy + 54, ORANGE, 2.6)


def side_panels(canvas):
    panel(canvas, 24, 88, 246, 244, 12)
    panel(canvas, 530, 88, 246, 244, 12)


def large_rotaries(canvas):
    for rect, colour in LARGE_ROTARIES.values():
        large_knob(canvas, rect, colour)


def make_skin():
    canvas = Image.new("RGBA", size(), (0, 0, 0, 255))
    background(canvas)
    header(canvas)
    side_panels(canvas)
    centrepiece(canvas)
    large_rotaries(canvas)
    small_rotaries(canvas)
    skin = canvas.resize((WINDOW[0] * SKIN_SCALE, WINDOW[1] * SKIN_SCALE), Image.LANCZOS)
    skin.putalpha(255)
    return skin


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else HERE / "Veyrun_3D_Auto_Panner_Skin.png"
    make_skin().save(out, format="PNG", optimize=False, compress_level=9)
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
