#!/usr/bin/env python3
"""Renders the editor's art from draw.py, checks it and writes manifest.txt.

    render.py [--check-only] [--contact-sheet FILE]

Writes resources/art/png/<name>_2x.png (and <name>.png for the images that carry 1x art), each an
8-bit RGBA, non-interlaced PNG as the editor's decoder reads it, then checks every manifest entry:
the file exists at twice its logical size (1x art at its logical size), stretchable images have
identical middle columns (rows) beyond the caps that sliced drawing keeps, and knob overlays are
mirror-symmetric about their vertical centre line, so they turn about their exact centre.
--check-only skips drawing and checks the committed files against the manifest.
"""

import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import numpy as np

import draw

HERE = os.path.dirname(os.path.abspath(__file__))
PNG_DIR = os.path.join(HERE, "png")
MANIFEST = os.path.join(HERE, "manifest.txt")


def base_name(name):
    return name[:-4] if name.lower().endswith(".png") else name


def file_2x(name):
    return base_name(name) + "_2x.png"


def file_1x(name):
    return base_name(name) + ".png"


# ---------------------------------------------------------------------------------------------
# PNG reading (8-bit RGB/RGBA, non-interlaced: what the editor's decoder accepts)


def read_png(path):
    with open(path, "rb") as fh:
        data = fh.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos = 8
    idat = b""
    ihdr = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    w, h, depth, ctype, comp, filt, interlace = ihdr
    if depth != 8 or ctype not in (2, 6) or comp or filt or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {ctype}, interlace {interlace}: "
                         "the editor reads only 8-bit RGB or RGBA without interlacing")
    bpp = 4 if ctype == 6 else 3
    raw = np.frombuffer(zlib.decompress(idat), dtype=np.uint8).reshape(h, 1 + w * bpp)
    out = np.zeros((h, w * bpp), dtype=np.uint8)
    prev = np.zeros(w * bpp, dtype=np.int32)
    for y in range(h):
        ft = raw[y, 0]
        line = raw[y, 1:].astype(np.int32)
        if ft == 0:
            cur = line
        elif ft == 1:
            cur = np.cumsum(line.reshape(w, bpp), axis=0).reshape(-1) & 255
        elif ft == 2:
            cur = (line + prev) & 255
        else:
            cur = np.zeros_like(line)
            for i in range(w * bpp):
                a = cur[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                if ft == 3:
                    cur[i] = (line[i] + ((a + b) >> 1)) & 255
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    pred = a if (pa <= pb and pa <= pc) else (b if pb <= pc else c)
                    cur[i] = (line[i] + pred) & 255
        out[y] = cur
        prev = cur
    img = out.reshape(h, w, bpp)
    if bpp == 3:
        img = np.concatenate([img, np.full((h, w, 1), 255, np.uint8)], axis=2)
    return img


def write_png(path, img):
    """RGBA uint8 array to an 8-bit RGBA PNG (whole-image Sub/Up/None, the smallest kept)."""
    h, w, _ = img.shape
    rows = img.reshape(h, w * 4).astype(np.int32)
    best = None
    for ft in (0, 1, 2):
        if ft == 0:
            filt = rows
        elif ft == 1:
            filt = rows.copy()
            filt[:, 4:] = (rows[:, 4:] - rows[:, :-4]) & 255
        else:
            filt = rows.copy()
            filt[1:] = (rows[1:] - rows[:-1]) & 255
        raw = np.concatenate([np.full((h, 1), ft, np.int32), filt], axis=1).astype(np.uint8).tobytes()
        z = zlib.compress(raw, 9)
        if best is None or len(z) < len(best):
            best = z

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", best) + chunk(b"IEND", b"")
    with open(path, "wb") as fh:
        fh.write(data)


# ---------------------------------------------------------------------------------------------
# Rendering


def mirror_average(img):
    """The mean of the image and its mirror image, in premultiplied colour: a turning overlay drawn
    symmetric stays exactly symmetric after rasterising (arc ends round off unevenly)."""
    a = img[:, :, 3:4].astype(float)
    pre = np.concatenate([img[:, :, :3].astype(float) * a / 255.0, a], axis=2)
    pre = (pre + pre[:, ::-1]) / 2
    al = pre[:, :, 3:4]
    rgb = np.where(al > 0, pre[:, :, :3] * 255.0 / np.maximum(al, 1e-9), 0)
    return np.clip(np.round(np.concatenate([rgb, al], axis=2)), 0, 255).astype(np.uint8)


def render(svg_path, png_path, w, h, kind):
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png_path, svg_path], check=True)
    img = read_png(png_path)
    if kind == "knob-overlay":
        img = mirror_average(img)
    img[img[:, :, 3] == 0, :3] = 0  # invisible colour compresses better and cannot leak when scaled
    write_png(png_path, img)
    if shutil.which("optipng"):
        # recompress harder, but never change colour type or bit depth (the editor reads RGBA/RGB)
        subprocess.run(["optipng", "-quiet", "-o2", "-nx", "-strip", "all", "-f0-2", png_path], check=True)


# ---------------------------------------------------------------------------------------------
# Checks


def caps(e, scale):
    """Device-pixel caps that sliced drawing keeps at the ends: min(a third of the side, the other side)."""
    w, h = e["w"], e["h"]
    return int(scale * min(w / 3.0, h)), int(scale * min(h / 3.0, w))


def check_entry(e, errors):
    name = e["name"]
    p2 = os.path.join(PNG_DIR, file_2x(name))
    if not os.path.exists(p2):
        errors.append(f"{name}: {file_2x(name)} is missing")
        return
    img = read_png(p2)
    if img.shape[:2] != (2 * e["h"], 2 * e["w"]):
        errors.append(f"{name}: 2x art is {img.shape[1]} x {img.shape[0]}, expected {2 * e['w']} x {2 * e['h']}")
        return
    if e["also1x"]:
        p1 = os.path.join(PNG_DIR, file_1x(name))
        if not os.path.exists(p1):
            errors.append(f"{name}: {file_1x(name)} is missing")
        else:
            one = read_png(p1)
            if one.shape[:2] != (e["h"], e["w"]):
                errors.append(f"{name}: 1x art is {one.shape[1]} x {one.shape[0]}, expected {e['w']} x {e['h']}")
    kind = e["kind"]
    cx, cy = caps(e, 2)
    if kind in ("sliced", "sliced-h"):
        mid = img[:, cx:img.shape[1] - cx].astype(int)
        if mid.shape[1] and np.abs(mid - mid[:, :1]).max() > 0:
            errors.append(f"{name}: middle columns beyond the {cx // 2}-pixel caps differ; stretching would show it")
    if kind in ("sliced", "sliced-v"):
        mid = img[cy:img.shape[0] - cy].astype(int)
        if mid.shape[0] and np.abs(mid - mid[:1]).max() > 0:
            errors.append(f"{name}: middle rows beyond the {cy // 2}-pixel caps differ; stretching would show it")
    if kind.startswith("centre-sides:"):
        n = 2 * int(kind.split(":")[1])
        for strip in (img[:, :n], img[:, -n:]):
            s = strip.astype(int)
            if np.abs(s - s[:, :1]).max() > 0:
                errors.append(f"{name}: the {n // 2}-pixel side strips are not uniform across; stretching would show it")
                break
    if kind == "knob-overlay":
        diff = np.abs(img.astype(int) - img[:, ::-1].astype(int)).max()
        if diff > 1:
            errors.append(f"{name}: overlay is not symmetric about its vertical centre line (off by {diff})")
        if e["w"] != e["h"]:
            errors.append(f"{name}: a turning overlay must be square")
    if kind == "knob-body" and e["w"] != e["h"]:
        errors.append(f"{name}: a knob body must be square")


def manifest_text(items):
    lines = [
        "# Every image the editor loads by name. Generated by scripts/render-art from resources/art/draw.py.",
        "#",
        "# name: as the editor asks for it (a name without an extension gets \".png\"); the resource is the",
        "#   name without extension, upper case, plus \"_2X\" for the 2x art (the file <name>_2x.png in png/);",
        "#   names marked 1x carry 1x art as well (<name>.png).",
        "# size: logical width x height; the 2x art is twice that in pixels.",
        "# kind:",
        "#   plain            drawn at its own size",
        "#   sliced           stretched both ways: the ends (min(a third of the side, the other side)) are",
        "#                    kept and the middle, whose columns and rows are all alike, repeats",
        "#   sliced-h         stretched sideways only (the same ends); sliced-v: upwards only",
        "#   centre-sides:N   drawn centred, the area beside it filled from its outer N-pixel strips",
        "#   strip:N          N cells of equal width side by side (image-menu items)",
        "#   cells:x,y,w,h/.. a sheet whose buttons show the listed cells (x, y, width, height)",
        "#   strips           drawn in horizontal strips per column (the knob row's captions)",
        "#   knob-body        the static part of a knob: lighting, track, ticks",
        "#   knob-overlay     the part that turns with the value, pointing up at angle 0, about the",
        "#                    exact image centre (mirror-symmetric, square)",
        "#",
        "# name | size | kind | art | use",
    ]
    for e in items:
        art = "1x,2x" if e["also1x"] else "2x"
        lines.append(f"{e['name']} | {e['w']}x{e['h']} | {e['kind']} | {art} | {e['use']}")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------------
# Contact sheet: every image at 1x (halved in linear light as the editor does) and 2x, named, on
# the editor's background, plus the knobs assembled at three values.


def to_linear(v):
    c = v / 255.0
    return np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


def from_linear(v):
    c = np.where(v <= 0.0031308, v * 12.92, 1.055 * np.power(np.maximum(v, 0), 1 / 2.4) - 0.055)
    return np.clip(np.round(c * 255), 0, 255)


def halve(img):
    """2x2 average in linear light of premultiplied colour, as the editor fits 2x art at scale 1."""
    a = img[:, :, 3:4].astype(float) / 255.0
    lin = to_linear(img[:, :, :3].astype(float)) * a
    h, w = img.shape[0] // 2, img.shape[1] // 2
    lin = lin[:2 * h, :2 * w].reshape(h, 2, w, 2, 3).mean(axis=(1, 3))
    al = a[:2 * h, :2 * w].reshape(h, 2, w, 2, 1).mean(axis=(1, 3))
    rgb = np.where(al > 0, lin / np.maximum(al, 1e-9), 0)
    out = np.concatenate([from_linear(rgb), np.round(al * 255)], axis=2)
    return out.astype(np.uint8)


def contact_sheet(items, out_path, work):
    bg = "#0e1115"
    pad = 24
    width = 1800
    outline = 'fill="none" stroke="#ffffff" stroke-opacity="0.10" stroke-width="1" stroke-dasharray="3 3"'
    parts = []
    pos = {"x": pad, "y": 84, "row": 0}

    def newline(gap=18):
        pos["x"] = pad
        pos["y"] += pos["row"] + gap
        pos["row"] = 0

    def local(path):
        # rsvg-convert loads images only from beside the SVG file
        target = os.path.join(work, os.path.basename(path))
        if not os.path.exists(target):
            shutil.copyfile(path, target)
        return target

    def image(px, py, pw, ph, pf):
        pf = local(pf)
        parts.append(f'<rect x="{px - 0.5}" y="{py - 0.5}" width="{pw + 1}" height="{ph + 1}" {outline}/>')
        parts.append(f'<image x="{px}" y="{py}" width="{pw}" height="{ph}" href="file://{pf}"/>')

    def place(e):
        p2 = os.path.join(PNG_DIR, file_2x(e["name"]))
        if e["also1x"]:
            p1 = os.path.join(PNG_DIR, file_1x(e["name"]))
        else:
            p1 = os.path.join(work, "half_" + file_2x(e["name"]))
            write_png(p1, halve(read_png(p2)))
        w1, h1 = e["w"], e["h"]
        w2, h2 = 2 * w1, 2 * h1
        wide = w1 >= 400
        cell_w = w2 if wide else max(w1 + 12 + w2, 150)
        cell_h = (h1 + 10 + h2 if wide else max(h1, h2)) + 30
        if pos["x"] + cell_w > width - pad:
            newline()
        x, y = pos["x"], pos["y"]
        parts.append(draw.text(x, y + 11, e["name"], 11, "#c9d0da", weight="normal", anchor="start"))
        parts.append(draw.text(x, y + 24, f'{w1} x {h1}  {e["kind"].split(":")[0]}', 9, "#6f7886",
                               weight="normal", anchor="start"))
        if wide:
            image(x, y + 30, w1, h1, p1)
            image(x, y + 40 + h1, w2, h2, p2)
        else:
            image(x, y + 30, w1, h1, p1)
            image(x + w1 + 12, y + 30, w2, h2, p2)
        pos["x"] += cell_w + 28
        pos["row"] = max(pos["row"], cell_h)

    for e in items:
        if e["w"] < 400:
            place(e)
    # knobs assembled: body and overlay turned to the minimum, the middle and the maximum, then hovered,
    # on the ring and dragged
    newline(30)
    parts.append(draw.text(pad, pos["y"], "Knobs assembled (2x): minimum, middle, maximum; hovered; on the ring; "
                           "dragged by the ring", 13, "#c9d0da", weight="normal", anchor="start"))
    pos["y"] += 16
    combos = [("KnobLargeBack", "KnobLargeOverlay", 73), ("KnobOuterBack", "KnobLargeOverlay", 73),
              ("KnobOuterBack", "KnobOuterOverlay", 73), ("KnobInnerBack", "KnobSmallOverlay", 47),
              ("KnobSpaceBack", "KnobSpaceOverlay", 131)]
    variants = [("Normal", "Normal", -150), ("Normal", "Normal", 0), ("Normal", "Normal", 150),
                ("Active", "Active", -60), ("Active", "Rotate", 60), ("Active", "Down", 110)]
    for body, over, s in combos:
        s2 = 2 * s
        if pos["x"] + 6 * (s2 + 10) > width:
            newline(20)
        for bstate, ostate, angle in variants:
            x, y = pos["x"], pos["y"]
            bp = local(os.path.join(PNG_DIR, f"{body}{bstate}_2x.png"))
            op = local(os.path.join(PNG_DIR, f"{over}{ostate}_2x.png"))
            parts.append(f'<image x="{x}" y="{y}" width="{s2}" height="{s2}" href="file://{bp}"/>')
            parts.append(f'<g transform="rotate({angle} {x + s} {y + s})"><image x="{x}" y="{y}" width="{s2}" '
                         f'height="{s2}" href="file://{op}"/></g>')
            pos["x"] += s2 + 10
        pos["x"] += 20
        pos["row"] = max(pos["row"], s2)
    newline(30)
    for e in items:
        if e["w"] >= 400:
            place(e)
    newline(0)
    height = pos["y"] + pad
    head = draw.text(pad, 40, "Verro editor art", 22, "#e9edf2", anchor="start")
    head += draw.text(pad, 62, "Every image the editor loads by name: 1x (the 2x art halved in linear light, as "
                      "the editor does) and 2x, on the display background", 12, "#8a93a0", weight="normal",
                      anchor="start")
    doc = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}"><rect width="{width}" height="{height}" fill="{bg}"/>'
           f'{head}{"".join(parts)}</svg>')
    sp = os.path.join(work, "contact-sheet.svg")
    with open(sp, "w") as fh:
        fh.write(doc)
    subprocess.run(["rsvg-convert", "-o", out_path, sp], check=True)
    if shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", out_path], check=True)


def mockup(out_path, work):
    """The art put together roughly as the editor lays it out (850 x 600 at 2x), with a stand-in
    spectrum and EQ curves: a check of the look as a whole, not a screenshot of the plug-in."""
    parts = []

    def local(name):
        path = os.path.join(PNG_DIR, name)
        target = os.path.join(work, name)
        if not os.path.exists(target):
            shutil.copyfile(path, target)
        return target

    def img(name, x, y, w, h, angle=None):
        tag = f'<image x="{x}" y="{y}" width="{w}" height="{h}" href="file://{local(name)}"/>'
        if angle is not None:
            tag = f'<g transform="rotate({angle} {x + w / 2} {y + h / 2})">{tag}</g>'
        parts.append(tag)

    def stretch(name, x, y, w, h, iw, ih):
        # sliced drawing: ends at min(a third, the other side), middle stretched (uniform by design)
        iw, ih = iw / 2, ih / 2  # the 2x art in logical units
        cx = min(iw / 3.0, ih)
        t = os.path.join(work, name)
        local(name)
        for sx, dx, sw, dw in ((0, x, cx, cx), (cx, x + cx, iw - 2 * cx, w - 2 * cx), (iw - cx, x + w - cx, cx, cx)):
            parts.append(f'<svg x="{dx}" y="{y}" width="{dw}" height="{h}" viewBox="{sx} 0 {sw} {ih}" '
                         f'preserveAspectRatio="none"><image width="{iw}" height="{ih}" href="file://{t}"/></svg>')

    def knob(body, over, x, y, s, value, state="Normal", ostate="Normal"):
        img(f"{body}{state}_2x.png", x, y, s, s)
        img(f"{over}{ostate}_2x.png", x, y, s, s, angle=-150 + 300 * value)

    W, H = 850, 600
    img("Background_2x.png", 0, 0, W, H)
    # stand-in display: grid, spectrum, decay (blue) and post EQ (amber) curves, band handles
    top, bottom = 156, 576
    g = ""
    for k in range(1, 10):
        for dec in (10, 100, 1000):
            f = k * dec
            xx = 16 + (math.log2(f) - math.log2(10)) / (math.log2(30000) - math.log2(10)) * (W - 33)
            g += f'<line x1="{xx:.1f}" y1="{top + 56}" x2="{xx:.1f}" y2="{bottom - 30}" stroke="#fff" stroke-opacity="0.06"/>'
    for i in range(7):
        yy = top + 56 + i * (bottom - 40 - top - 56) / 6
        g += f'<line x1="16" y1="{yy:.1f}" x2="{W - 16}" y2="{yy:.1f}" stroke="#fff" stroke-opacity="{0.2 if i == 3 else 0.06}"/>'
    pts = []
    for i in range(0, W + 1, 6):
        v = 0.55 + 0.25 * math.exp(-((i - 260) / 170.0) ** 2) - 0.0004 * i + 0.04 * math.sin(i / 17.0)
        pts.append(f"{i},{top + 56 + (1 - v) * 330:.1f}")
    g += f'<path d="M0,{bottom} L{" L".join(pts)} L{W},{bottom} Z" fill="#fff" fill-opacity="0.10"/>'
    mid = top + 56 + 3 * (bottom - 40 - top - 56) / 6
    post = " L".join(f"{i},{mid - 38 * math.exp(-((i - 560) / 70.0) ** 2) + 22 * math.exp(-((i - 160) / 90.0) ** 2):.1f}"
                     for i in range(16, W - 15, 4))
    dec = " L".join(f"{i},{mid - 70 - 50 * math.exp(-((i - 330) / 120.0) ** 2):.1f}" for i in range(16, W - 15, 4))
    g += f'<path d="M{dec}" fill="none" stroke="{draw.P["decay"]}" stroke-width="2"/>'
    g += f'<path d="M{post}" fill="none" stroke="{draw.P["post"]}" stroke-width="2"/>'
    g += draw.text(20, top + 24, "Decay Rate EQ", 11, draw.P["decay"], weight="normal", anchor="start")
    g += draw.text(W - 20, top + 18, "Post EQ", 11, draw.P["post"], weight="normal", anchor="end")
    parts.append(g)
    img("CurvePeak_2x.png", 560 - 12.5, mid - 38 - 12.5, 25, 25)
    img("CurveSelect_2x.png", 330 - 12.5, mid - 120 - 12.5, 25, 25)
    stretch("EQParameterDisplay_2x.png", 350, mid - 110, 110, 60, 200, 96)
    stretch("EQParameterDisplayDecayBorder_2x.png", 350, mid - 110, 110, 60, 200, 96)
    img("IconEnabledOnBlue_2x.png", 358, mid - 70, 16, 16)
    img("IconDropDown_2x.png", 380, mid - 68, 12, 12)
    img("ButtonDeleteNormal_2x.png", 436, mid - 71, 18, 18)
    parts.append(draw.text(358, mid - 94, "312 Hz", 10, "#e9edf2", weight="normal", anchor="start"))
    parts.append(draw.text(358, mid - 81, "155 %", 10, "#a6afbc", weight="normal", anchor="start"))
    # knob row
    img("ControlsBackground_2x.png", 0, 0, W, 201)
    img("ControlsLabels_2x.png", 0, 0, W, 201)
    values = [0.62, 0.35, 0.2, 0.45, 0.5, 0.5, 0.3]
    for i, v in enumerate(values):
        if i == 3:
            continue
        knob("KnobLargeBack", "KnobLargeOverlay", draw.KNOB_X[i], draw.KNOB_TOP[i], 73, v,
             "Active" if i == 1 else "Normal", "Rotate" if i == 1 else "Normal")
    knob("KnobSpaceBack", "KnobSpaceOverlay", 337, 49, 131, values[3])
    parts.append(f'<svg x="315.5" y="42" width="174" height="145" viewBox="0 0 174 145">'
                 f'<image width="174" height="145" href="file://{local("SpaceIconsNormal_2x.png")}"/></svg>')
    parts.append(draw.text(357, 49 + 58, "2.35s", 15, draw.P["warm"], anchor="start"))
    parts.append(draw.text(357, 49 + 78, "1.57s  150%", 9, "#a7bece", weight="normal", anchor="start", opacity=0.7))
    img("IconLockMixOn_2x.png", 738, 130, 16, 16)
    # top bar
    img("LogoBar_2x.png", 6, 0, 110, 30)
    x = 140
    for name, w, icon_name, label in (("ButtonBarNormal", 24, "IconUndo", None), ("ButtonBarNormal", 24, "IconRedo", None),
                                      (None, 16, None, None), ("ButtonBarNormal", 28, None, "A/B"),
                                      ("ButtonBarNormal", 38, None, "Copy"), (None, 20, None, None),
                                      ("ButtonBarNormal", 22, "IconPrevious", None),
                                      ("ButtonBarActive", 260, None, "Large Hall"),
                                      ("ButtonBarNormal", 22, "IconNext", None), (None, 150, None, None),
                                      ("ButtonBarNormal", 50, None, "Help")):
        if name:
            stretch(f"{name}_2x.png", x, 4, w, 22, 80, 44)
            if icon_name:
                img(f"{icon_name}_2x.png", x + (w - 16) / 2, 7, 16, 16)
            if label:
                parts.append(draw.text(x + w / 2, 19, label, 10, "#e9edf2", weight="normal"))
        x += w + 2
    img("ButtonBarFullScreen_2x.png", W - 28, 4, 22, 22)
    img("IconFullScreen_2x.png", W - 25, 7, 16, 16)
    # bottom bar and hover panels
    stretch("BottomBar_2x.png", 0, 576, W, 24, 1700, 48)
    stretch("ButtonDarkNormal_2x.png", 8, 578, 72, 20, 80, 40)
    parts.append(draw.text(44, 592, "MIDI Learn", 10, "#e9edf2", weight="normal"))
    img("LightOff_2x.png", 86, 582, 12, 12)
    img("IconMenu_2x.png", 102, 580, 16, 16)
    stretch("ButtonHoverActive_2x.png", 479, 578, 115, 20, 96, 40)
    parts.append(draw.text(536, 592, "Predelay: 24 ms", 10, "#e9edf2", weight="normal"))
    parts.append(draw.text(612, 592, "Analyzer:", 10, "#a6afbc", weight="normal", anchor="start"))
    stretch("ButtonHoverNormal_2x.png", 685, 578, 150, 20, 96, 40)
    parts.append(draw.text(760, 592, "In: 0.0 dB   Out: -1.5 dB", 10, "#e9edf2", weight="normal"))
    img("IconResize_2x.png", W - 22, 580, 16, 16)
    stretch("OutputBackground_2x.png", 471, 484, 131, 94, 332, 188)
    knob("KnobOuterBack", "KnobLargeOverlay", 483, 501, 73, 0.3)
    stretch("ButtonPredelaySyncNormal_2x.png", 552, 527, 44, 22, 80, 44)
    parts.append(f'<svg x="553" y="527" width="22" height="22" viewBox="0 0 22 22">'
                 f'<image width="110" height="22" href="file://{local("PredelayIconsOn_2x.png")}"/></svg>')
    img("IconDropDown_2x.png", 578, 532, 12, 12)
    stretch("OutputBackground_2x.png", 677, 484, 166, 94, 332, 188)
    for x0 in (689, 758):
        knob("KnobOuterBack", "KnobOuterOverlay", x0, 501, 73, 0.5)
        knob("KnobInnerBack", "KnobSmallOverlay", x0 + 13, 514, 47, 0.75)
    img("ButtonBypassNormal_2x.png", 739, 508, 22, 22)
    img("IconBypass_2x.png", 742, 511, 16, 16)
    # a help hint
    stretch("HelpHintBackground_2x.png", 40, 380, 278, 90, 556, 180)
    parts.append(draw.text(55, 400, "The Space knob is the most important control", 10, "#e9edf2",
                           weight="normal", anchor="start"))
    parts.append(draw.text(55, 414, "of Verro: from a small ambience to a hall.", 10, "#e9edf2",
                           weight="normal", anchor="start"))
    doc = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{2 * W}" height="{2 * H}" viewBox="0 0 {W} {H}">'
           f'{"".join(parts)}</svg>')
    sp = os.path.join(work, "mockup.svg")
    with open(sp, "w") as fh:
        fh.write(doc)
    subprocess.run(["rsvg-convert", "-o", out_path, sp], check=True)
    if shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", out_path], check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check-only", action="store_true")
    ap.add_argument("--contact-sheet")
    ap.add_argument("--mockup")
    ap.add_argument("--only", help="render only the images whose name contains this text")
    args = ap.parse_args()
    items = draw.entries()
    names = [e["name"].lower() for e in items]
    if len(set(base_name(n) for n in names)) != len(names):
        sys.exit("two images share a name")
    with tempfile.TemporaryDirectory() as work:
        if not args.check_only:
            if not shutil.which("rsvg-convert"):
                sys.exit("rsvg-convert is missing: run scripts/install-art-tools")
            os.makedirs(PNG_DIR, exist_ok=True)
            for e in items:
                if args.only and args.only.lower() not in e["name"].lower():
                    continue
                sp = os.path.join(work, base_name(e["name"]) + ".svg")
                with open(sp, "w") as fh:
                    fh.write(e["draw"]())
                render(sp, os.path.join(PNG_DIR, file_2x(e["name"])), 2 * e["w"], 2 * e["h"], e["kind"])
                if e["also1x"]:
                    render(sp, os.path.join(PNG_DIR, file_1x(e["name"])), e["w"], e["h"], e["kind"])
            with open(MANIFEST, "w") as fh:
                fh.write(manifest_text(items))
            # files of images no longer in the list
            known = {file_2x(e["name"]) for e in items} | {file_1x(e["name"]) for e in items if e["also1x"]}
            for fn in os.listdir(PNG_DIR):
                if fn not in known:
                    os.remove(os.path.join(PNG_DIR, fn))
        else:
            with open(MANIFEST) as fh:
                if fh.read() != manifest_text(items):
                    sys.exit("manifest.txt differs from draw.py: run scripts/render-art")
        errors = []
        for e in items:
            check_entry(e, errors)
        total = sum(os.path.getsize(os.path.join(PNG_DIR, fn)) for fn in os.listdir(PNG_DIR))
        if errors:
            print("\n".join(errors), file=sys.stderr)
            sys.exit(f"{len(errors)} problem(s) in the art")
        print(f"{len(items)} images, {len(os.listdir(PNG_DIR))} files, {total} bytes of PNG")
        if args.contact_sheet:
            contact_sheet(items, os.path.abspath(args.contact_sheet), work)
            print(f"contact sheet: {args.contact_sheet}")
        if args.mockup:
            mockup(os.path.abspath(args.mockup), work)
            print(f"mock-up: {args.mockup}")


if __name__ == "__main__":
    main()
