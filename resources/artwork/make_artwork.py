#!/usr/bin/env python3
"""Draws Quillory's pictures: the window background, the button and list glyphs and the icons.

The results are committed next to this script, so building the program never needs it. Run it
again after changing a drawing:

    python3 resources/artwork/make_artwork.py

It needs ImageMagick 6 (`convert`) and librsvg (`rsvg-convert`). Glyphs are small SVG drawings
rendered at their exact pixel size; each button glyph also gets a greyed copy for the disabled
state. The background is a seeded, hence repeatable, drawing of soft colour clouds and bands
with a faint paper grain.
"""

import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)
ICON_SIZES = (16, 24, 32, 48, 72, 96, 128)


def run(*command):
    subprocess.run(command, check=True)


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{body}</svg>')


def render(svg_text, out_path, width, height, work):
    source = os.path.join(work, os.path.basename(out_path) + ".svg")
    with open(source, "w", encoding="utf-8") as f:
        f.write(svg_text)
    rendered = os.path.join(work, os.path.basename(out_path))
    run("rsvg-convert", "-w", str(width), "-h", str(height), "-o", rendered, source)
    # A fixed PNG form (8-bit RGBA, no time stamps) keeps the committed files stable.
    run("convert", rendered, "-strip", "-define", "png:color-type=6", "-define", "png:bit-depth=8",
        out_path)


def greyed(in_path, out_path):
    """The disabled look: colour removed, contrast squeezed into light greys."""
    run("convert", in_path, "-channel", "RGB", "-colorspace", "Gray", "+level", "40%,82%",
        "-colorspace", "sRGB", "+channel", "-strip", "-define", "png:color-type=6",
        "-define", "png:bit-depth=8", out_path)


# ------------------------------------------------------------------ button glyphs (18 x 18)

def polar(cx, cy, r, degrees):
    a = math.radians(degrees)
    return cx + r * math.cos(a), cy - r * math.sin(a)


def clockwise_arrow(cx, cy, r, start, end, head):
    """An arc drawn clockwise on screen from angle `start` to `end` (degrees), with a head."""
    x0, y0 = polar(cx, cy, r, start)
    x1, y1 = polar(cx, cy, r, end)
    sweep = (start - end) % 360
    large = 1 if sweep > 180 else 0
    arc = f"M{x0:.2f},{y0:.2f} A{r},{r} 0 {large} 1 {x1:.2f},{y1:.2f}"
    a = math.radians(end)
    direction = (math.sin(a), math.cos(a))  # clockwise tangent on screen
    normal = (math.cos(a), -math.sin(a))  # pointing outwards
    tip = (x1 + head * direction[0], y1 + head * direction[1])
    outer = (x1 + head * normal[0], y1 + head * normal[1])
    inner = (x1 - head * normal[0], y1 - head * normal[1])
    triangle = (f"M{outer[0]:.2f},{outer[1]:.2f} L{tip[0]:.2f},{tip[1]:.2f} "
                f"L{inner[0]:.2f},{inner[1]:.2f} Z")
    return arc, triangle


def refresh_svg():
    body = ""
    arrows = [clockwise_arrow(9, 9, 5.8, start, end, 3.6) for start, end in ((215, 65), (35, -115))]
    for arc, _ in arrows:
        body += f'<path d="{arc}" fill="none" stroke="#15651b" stroke-width="3.2" stroke-linecap="butt"/>'
    for _, head in arrows:
        body += f'<path d="{head}" fill="#3cbf3a" stroke="#15651b" stroke-width="1" stroke-linejoin="round"/>'
    for arc, _ in arrows:
        body += f'<path d="{arc}" fill="none" stroke="#3cbf3a" stroke-width="1.4" stroke-linecap="butt"/>'
    return svg(18, 18, body)


def undo_svg():
    """The refresh glyph's arrow, alone and turned back: a half turn to the left over the top."""
    arc, head = clockwise_arrow(9, 10, 5.8, 190, -40, 3.6)
    body = (f'<path d="{arc}" fill="none" stroke="#15651b" stroke-width="3.2" stroke-linecap="butt"/>'
            f'<path d="{head}" fill="#3cbf3a" stroke="#15651b" stroke-width="1" stroke-linejoin="round"/>'
            f'<path d="{arc}" fill="none" stroke="#3cbf3a" stroke-width="1.4" stroke-linecap="butt"/>')
    # Mirrored, the clockwise arrow turns anticlockwise.
    return svg(18, 18, f'<g transform="matrix(-1 0 0 1 18 0)">{body}</g>')


def tick_svg():
    points = "3.2,9.6 7.2,13.4 14.8,4.4"
    return svg(18, 18,
               f'<polyline points="{points}" fill="none" stroke="#15651b" stroke-width="4.2" '
               'stroke-linecap="round" stroke-linejoin="round"/>'
               f'<polyline points="{points}" fill="none" stroke="#3cbf3a" stroke-width="2.4" '
               'stroke-linecap="round" stroke-linejoin="round"/>')


# ------------------------------------------------------------------ list glyphs

def file_unknown_svg():
    return svg(16, 15,
               '<path d="M3.5,0.5 H10 L13.5,4 V14.5 H3.5 Z" fill="#ffffff" stroke="#6b6b6b"/>'
               '<path d="M9.5,0.5 V4.5 H13.5" fill="#dcdcdc" stroke="#6b6b6b" stroke-linejoin="round"/>')


def file_executable_svg():
    return svg(16, 15,
               '<rect x="1.5" y="2.5" width="13" height="10" fill="#ffffff" stroke="#1d3f8f"/>'
               '<rect x="2" y="3" width="12" height="2.5" fill="#2f62d0"/>'
               '<rect x="11" y="3.5" width="2" height="1.5" fill="#ffffff"/>'
               '<rect x="3.5" y="7.5" width="4" height="3" fill="#9cc3f4" stroke="#2f62d0" stroke-width="0.8"/>')


FOLDER_BACK = "#d9a521"
FOLDER_FRONT = "#f7d25c"
FOLDER_LINE = "#8a6410"


def folder_closed_svg():
    return svg(16, 15,
               f'<path d="M0.5,2.5 H6 L7.5,4 H14.5 V13.5 H0.5 Z" fill="{FOLDER_FRONT}" stroke="{FOLDER_LINE}"/>'
               f'<path d="M1,5.5 H14" stroke="#fff3bf"/>')


def folder_open_svg(paper=False):
    sheet = ('<path d="M3.5,1.5 H11.5 V9 H3.5 Z" fill="#ffffff" stroke="#7a7a7a"/>'
             '<path d="M5,3.5 H10 M5,5.5 H10" stroke="#9aa6b8"/>') if paper else ""
    return svg(16, 15,
               f'<path d="M0.5,2.5 H5 L6.5,4 H12.5 V13.5 H0.5 Z" fill="{FOLDER_BACK}" stroke="{FOLDER_LINE}"/>'
               + sheet +
               f'<path d="M0.5,13.5 L3,7.5 H15.5 L13,13.5 Z" fill="{FOLDER_FRONT}" stroke="{FOLDER_LINE}" '
               'stroke-linejoin="round"/>')


def drive_box(extra, body_fill="#c9c9c9"):
    return svg(16, 11,
               f'<rect x="0.5" y="2.5" width="15" height="6" rx="1" fill="{body_fill}" stroke="#4d4d4d"/>'
               '<path d="M1.5,3.5 H14.5" stroke="#f2f2f2"/>' + extra)


def drive_fixed_svg():
    return drive_box('<rect x="11" y="5" width="2" height="2" fill="#25c825"/>')


def drive_removable_svg():
    return svg(16, 11,
               '<rect x="0.5" y="3.5" width="4" height="4" fill="#d8d8d8" stroke="#4d4d4d"/>'
               '<rect x="1.5" y="4.5" width="1" height="1" fill="#4d4d4d"/>'
               '<rect x="4.5" y="1.5" width="11" height="8" rx="1.5" fill="#3d7be0" stroke="#1d3f8f"/>'
               '<path d="M6,3.5 H14" stroke="#9cc3f4"/>')


def drive_network_svg():
    return svg(16, 11,
               '<rect x="2.5" y="0.5" width="11" height="5" rx="1" fill="#c9c9c9" stroke="#4d4d4d"/>'
               '<rect x="10" y="2" width="2" height="2" fill="#25c825"/>'
               '<path d="M8,6 V8.5 M1,9.5 H15" stroke="#2f62d0" stroke-width="1.4"/>'
               '<rect x="6.5" y="7.5" width="3" height="3" fill="#2f62d0"/>')


def drive_cd_svg():
    return svg(16, 11,
               '<circle cx="8" cy="5.5" r="5" fill="#e6e9ef" stroke="#5c6270"/>'
               '<path d="M8,1.5 A4,4 0 0 1 12,5.5" fill="none" stroke="#b58ee8" stroke-width="1.2"/>'
               '<path d="M4,5.5 A4,4 0 0 0 8,9.5" fill="none" stroke="#8ee0e8" stroke-width="1.2"/>'
               '<circle cx="8" cy="5.5" r="1.5" fill="#ffffff" stroke="#5c6270" stroke-width="0.8"/>')


def drive_ram_svg():
    chips = "".join(f'<rect x="{x}" y="3" width="2.5" height="3" fill="#222222"/>' for x in (2, 5.5, 9, 12.5))
    pins = "".join(f'<rect x="{x}" y="8" width="1" height="2" fill="#d4a017"/>' for x in range(2, 15, 2))
    return svg(16, 11,
               '<rect x="0.5" y="1.5" width="15" height="7" fill="#2e8b3e" stroke="#17501f"/>' + chips + pins)


# ------------------------------------------------------------------ background (1280 x 800)

def background_svg():
    """Soft colour clouds under a few silk-like bands, all in light tones so that text stays readable."""
    rng = random.Random(1115)
    width, height = 1280, 800
    body = ('<defs>'
            '<linearGradient id="base" x1="0" y1="0" x2="1" y2="1">'
            '<stop offset="0" stop-color="#f8f1e2"/><stop offset="1" stop-color="#e2eaf3"/></linearGradient>'
            '<filter id="cloud" x="-50%" y="-50%" width="200%" height="200%">'
            '<feGaussianBlur stdDeviation="70"/></filter>'
            '<filter id="band" x="-10%" y="-50%" width="120%" height="200%">'
            '<feGaussianBlur stdDeviation="9"/></filter>'
            '</defs>'
            f'<rect width="{width}" height="{height}" fill="url(#base)"/>')
    colours = ("#f6d7b4", "#c9def4", "#d3ecd9", "#ead6ee", "#fbefc8", "#cfe6ea")
    for i in range(11):
        x, y = rng.uniform(0, width), rng.uniform(0, height)
        r = rng.uniform(140, 320)
        body += (f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}" fill="{colours[i % len(colours)]}" '
                 'opacity="0.55" filter="url(#cloud)"/>')
    for i in range(6):
        y0 = 120 + i * 110 + rng.uniform(-30, 30)
        lift = rng.uniform(80, 170)
        path = (f"M-40,{y0:.0f} C{width * 0.3:.0f},{y0 - lift:.0f} {width * 0.55:.0f},{y0 + lift:.0f} "
                f"{width + 40},{y0 - lift * 0.4:.0f}")
        body += (f'<path d="{path}" fill="none" stroke="#ffffff" stroke-width="{rng.uniform(24, 56):.0f}" '
                 'opacity="0.38" filter="url(#band)"/>'
                 f'<path d="{path}" fill="none" stroke="#a9bbd0" stroke-width="1.2" opacity="0.35"/>')
    return svg(width, height, body)


def background(out_path, work):
    picture = os.path.join(work, "background.png")
    grain = os.path.join(work, "grain.png")
    render(background_svg(), picture, 1280, 800, work)
    # Fine grain, as in writing paper.
    run("convert", "-size", "1280x800", "xc:gray50", "-seed", "115", "-attenuate", "0.6",
        "+noise", "Gaussian", "-colorspace", "Gray", "-blur", "0x0.6", "+level", "46%,54%", grain)
    # Baseline JPEG, 8-bit sRGB with three components: what the window's decoder expects.
    run("convert", picture, "-alpha", "off", grain, "-compose", "Overlay", "-composite",
        "-colorspace", "sRGB", "-type", "TrueColor", "-depth", "8", "-strip",
        "-interlace", "None", "-sampling-factor", "2x2,1x1,1x1", "-quality", "90", out_path)


# ------------------------------------------------------------------ main

def main():
    for tool in ("convert", "rsvg-convert"):
        if shutil.which(tool) is None:
            sys.exit(f"make_artwork: {tool} is missing (ImageMagick / librsvg2-bin)")
    with tempfile.TemporaryDirectory() as work:
        glyphs = {
            "refresh.png": (refresh_svg(), 18, 18),
            "undo.png": (undo_svg(), 18, 18),
            "tick.png": (tick_svg(), 18, 18),
            "file_executable.png": (file_executable_svg(), 16, 15),
            "file_unknown.png": (file_unknown_svg(), 16, 15),
            "folder_open.png": (folder_open_svg(), 16, 15),
            "folder_current.png": (folder_open_svg(paper=True), 16, 15),
            "folder_closed.png": (folder_closed_svg(), 16, 15),
            "drive_removable.png": (drive_removable_svg(), 16, 11),
            "drive_fixed.png": (drive_fixed_svg(), 16, 11),
            "drive_network.png": (drive_network_svg(), 16, 11),
            "drive_cd.png": (drive_cd_svg(), 16, 11),
            "drive_ram.png": (drive_ram_svg(), 16, 11),
        }
        glyph_dir = os.path.join(RESOURCES, "glyphs")
        os.makedirs(glyph_dir, exist_ok=True)
        for name, (text, width, height) in glyphs.items():
            render(text, os.path.join(glyph_dir, name), width, height, work)
        for name in ("refresh", "undo", "tick"):
            greyed(os.path.join(glyph_dir, f"{name}.png"), os.path.join(glyph_dir, f"{name}_disabled.png"))

        background(os.path.join(RESOURCES, "background.jpg"), work)

        icons = os.path.join(RESOURCES, "icons")
        source = os.path.join(icons, "quillory.svg")
        scalable = os.path.join(icons, "hicolor", "scalable", "apps")
        os.makedirs(scalable, exist_ok=True)
        shutil.copyfile(source, os.path.join(scalable, "quillory.svg"))
        for size in ICON_SIZES:
            folder = os.path.join(icons, "hicolor", f"{size}x{size}", "apps")
            os.makedirs(folder, exist_ok=True)
            with open(source, encoding="utf-8") as f:
                render(f.read(), os.path.join(folder, "quillory.png"), size, size, work)


if __name__ == "__main__":
    main()
