#!/usr/bin/env python3
"""The editor's art, drawn as SVG from one palette.

Every image the editor loads by name is described here once: its name as the editor asks for it,
its logical size, how the editor stretches or turns it, where it is used, and the SVG that draws it
in logical units. scripts/render-art writes the SVG files, renders each one at twice its logical
size with rsvg-convert (and at 1x for the few images that also carry 1x art), re-encodes the result
as a compact 8-bit RGB or RGBA PNG, checks it, and writes manifest.txt.

Only the Python standard library is used; rsvg-convert (Debian: librsvg2-bin) does the drawing and
DejaVu Sans (fonts-dejavu-core) sets the few words.
"""

import math

# ---------------------------------------------------------------------------------------------
# Palette: one dark, calm family of greys with a faint blue cast; colour only where it means
# something (decay-rate EQ blue, post EQ amber, warm highlight, red bypass, green MIDI activity).

P = {
    "bg_top": "#1b1f26",  # controls area
    "bg_display": "#0e1115",  # the reverb display, the darkest and calmest surface
    "bar": "#14171c",
    "bar_line": "#272c35",
    "panel": "#1f242c",
    "panel_2": "#181c22",
    "panel_border": "#39404c",
    "well": "#0b0d10",
    "face_top": "#4a525e",
    "face_bottom": "#262b33",
    "face_edge": "#0d0f13",
    "track": "#2b313a",
    "track_active": "#39414d",
    "tick": "#5d6775",
    "ink": "#e9edf2",
    "ink_dim": "#a6afbc",
    "ink_faint": "#727b89",
    "ink_off": "#8a93a0",
    "post": "#ffc435",  # post EQ
    "decay": "#53a1d2",  # decay-rate EQ
    "warm": "#f3af44",  # the product's warm highlight (Space time, Lock Mix)
    "red": "#ff4f45",
    "green": "#5fe08a",
}

FONT = "DejaVu Sans"


# ---------------------------------------------------------------------------------------------
# SVG helpers (logical units; the renderer scales)


def svg(w, h, body, defs=""):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
        f"<defs>{defs}</defs>{body}</svg>\n"
    )


def f(v):
    return f"{v:.3f}".rstrip("0").rstrip(".")


def polar(c, r, deg):
    """Point at radius r and angle deg (0 up, clockwise) around centre (c, c)."""
    a = math.radians(deg)
    return c + r * math.sin(a), c - r * math.cos(a)


def arc(c, r, a0, a1):
    x0, y0 = polar(c, r, a0)
    x1, y1 = polar(c, r, a1)
    large = 1 if (a1 - a0) % 360 > 180 else 0
    return f"M{f(x0)},{f(y0)} A{f(r)},{f(r)} 0 {large} 1 {f(x1)},{f(y1)}"


def vgrad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{col}" stop-opacity="{op}"/>' for o, col, op in stops)
    return f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def rgrad(gid, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join(f'<stop offset="{o}" stop-color="{col}" stop-opacity="{op}"/>' for o, col, op in stops)
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def blur(fid, sd):
    return (
        f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
        f'<feGaussianBlur stdDeviation="{sd}"/></filter>'
    )


def rrect(x, y, w, h, r, extra=""):
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" {extra}/>'


def text(x, y, s, size, color, weight="bold", anchor="middle", spacing=0, opacity=1):
    return (
        f'<text x="{f(x)}" y="{f(y)}" font-family="{FONT}" font-size="{size}" font-weight="{weight}" '
        f'fill="{color}" fill-opacity="{opacity}" text-anchor="{anchor}" letter-spacing="{spacing}">{s}</text>'
    )


def stroke(d, color, width, opacity=1, cap="round", extra=""):
    return (
        f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{f(width)}" stroke-opacity="{opacity}" '
        f'stroke-linecap="{cap}" stroke-linejoin="round" {extra}/>'
    )


# ---------------------------------------------------------------------------------------------
# Knobs. A knob is a static body (lighting, track, ticks) and an overlay that the toolkit turns
# about the image centre: the overlay is drawn pointing up and is mirror-symmetric about the
# vertical centre line, so turning it never wobbles. Overlay states: Normal (not hovered), Active
# (hovered), Rotate (pointer on the ring: it can be grabbed there), Down (dragged by the ring).

SWEEP = 150  # the track runs from -150 to +150 degrees (seven to five o'clock)


def knob_body(size, face_r, track_r=None, track_w=0, ticks=(), tick_r=(0, 0), active=False,
              space=False):
    c = size / 2
    defs = blur("sh", 1.3 if not space else 2.2)
    top = "#535c69" if active else P["face_top"]
    if space:
        top = "#3d444f" if active else "#343a44"
    defs += vgrad("face", [(0, top, 1), (1, P["face_bottom"] if not space else "#181b21", 1)])
    defs += vgrad("hi", [(0, "#ffffff", 0.28 if active else 0.18), (0.5, "#ffffff", 0), (1, "#ffffff", 0)])
    body = ""
    if track_r:
        col = P["track_active"] if active else P["track"]
        body += stroke(arc(c, track_r, -SWEEP, SWEEP), col, track_w)
    for a in ticks:
        if space:
            x, y = polar(c, tick_r[0], a)
            body += f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(tick_r[1])}" fill="{P["tick"]}"/>'
        else:
            x0, y0 = polar(c, tick_r[0], a)
            x1, y1 = polar(c, tick_r[1], a)
            body += stroke(f"M{f(x0)},{f(y0)} L{f(x1)},{f(y1)}", P["tick"], 1.2)
    body += f'<circle cx="{f(c)}" cy="{f(c + (1.6 if not space else 2.5))}" r="{f(face_r + 0.5)}" fill="#000" fill-opacity="0.6" filter="url(#sh)"/>'
    if space:
        # a bezel ring around a dark face that holds the decay-time labels
        body += f'<circle cx="{f(c)}" cy="{f(c)}" r="{f(face_r + 2.5)}" fill="url(#bez)"/>'
        defs += vgrad("bez", [(0, "#59626f" if active else "#4b535f", 1), (1, "#1c2026", 1)])
    body += f'<circle cx="{f(c)}" cy="{f(c)}" r="{f(face_r)}" fill="url(#face)" stroke="{P["face_edge"]}" stroke-width="0.75"/>'
    body += f'<circle cx="{f(c)}" cy="{f(c)}" r="{f(face_r - 0.75)}" fill="none" stroke="url(#hi)" stroke-width="0.75"/>'
    return svg(size, size, body, defs)


def knob_overlay(size, state, pointer=None, marker=None, glow_r=None, glow_w=2.5):
    """pointer: (r0, r1, width) on the face; marker: (r0, r1, width) on the track."""
    c = size / 2
    ink = {"Normal": "#c3cad4", "Active": "#ffffff", "Rotate": "#ffffff", "Down": "#ffffff"}[state]
    mk = {"Normal": "#8c96a3", "Active": "#dfe4ea", "Rotate": "#ffffff", "Down": P["warm"]}[state]
    defs = blur("gl", 1.6)
    body = ""
    if glow_r and state in ("Rotate", "Down"):
        op = 0.35 if state == "Rotate" else 0.6
        col = "#ffffff" if state == "Rotate" else P["warm"]
        d = arc(c, glow_r, -26, 26)
        body += stroke(d, col, glow_w * 2.2, op, extra='filter="url(#gl)"')
        body += stroke(d, col, glow_w * 0.6, op + 0.15)
    if marker:
        r0, r1, w = marker
        d = f"M{f(c)},{f(c - r0)} L{f(c)},{f(c - r1)}"
        if state in ("Active", "Rotate", "Down"):
            body += stroke(d, mk, w * 2.4, 0.35, extra='filter="url(#gl)"')
        body += stroke(d, mk, w)
    if pointer:
        r0, r1, w = pointer
        d = f"M{f(c)},{f(c - r0)} L{f(c)},{f(c - r1)}"
        body += stroke(d, "#000000", w + 1.2, 0.45)
        body += stroke(d, ink, w)
    return svg(size, size, body, defs)


def knob_entries():
    e = []
    states = ("Normal", "Active", "Rotate", "Down")
    # Large: the six macro knobs; its overlay is also the pointer of the predelay and mono level knobs.
    for act in (False, True):
        n = "KnobLargeBack" + ("Active" if act else "Normal") + ".png"
        e.append((n, 73, 73, "knob-body", "knob row: the six macro knobs (body)",
                  lambda act=act: knob_body(73, 22.5, 30.5, 2.5, (-SWEEP, SWEEP), (33, 35.5), act)))
    for s in states:
        e.append(("KnobLargeOverlay" + s + ".png", 73, 73, "knob-overlay",
                  "knob row macro knobs; predelay, predelay offset and mono level knobs (turning pointer)",
                  lambda s=s: knob_overlay(73, s, pointer=(8, 19.5, 3), marker=(29, 32, 2.5), glow_r=30.5)))
    # Outer: the pan rings (around the small level knobs) and the body of the predelay / mono level knobs.
    for act in (False, True):
        n = "KnobOuterBack" + ("Active" if act else "Normal") + ".png"
        e.append((n, 73, 73, "knob-body",
                  "output panel pan rings; predelay and mono level knobs (body)",
                  lambda act=act: knob_body(73, 22.5, 30.5, 2.5, (-SWEEP, 0, SWEEP), (33, 35.5), act)))
    for s in states:
        e.append(("KnobOuterOverlay" + s + ".png", 73, 73, "knob-overlay",
                  "output panel pan rings (turning marker on the ring)",
                  lambda s=s: knob_overlay(73, s, marker=(27.5, 33.5, 3), glow_r=30.5, glow_w=3)))
    # Inner: the level knobs inside the pan rings (stereo).
    for act in (False, True):
        n = "KnobInnerBack" + ("Active" if act else "Normal") + ".png"
        e.append((n, 47, 47, "knob-body", "output panel: stereo level knobs inside the pan rings (body)",
                  lambda act=act: knob_body(47, 17.5, active=act)))
    for s in states:
        e.append(("KnobSmallOverlay" + s + ".png", 47, 47, "knob-overlay",
                  "output panel: stereo level knobs (turning pointer)",
                  lambda s=s: knob_overlay(47, s, pointer=(5.5, 15, 2.5), glow_r=19.5, glow_w=2)))
    # Space: the hero knob in the middle of the knob row.
    for act in (False, True):
        n = "KnobSpaceBack" + ("Active" if act else "Normal") + ".png"
        e.append((n, 131, 131, "knob-body", "knob row: the Space knob (body, holds the decay-time labels)",
                  lambda act=act: knob_body(131, 49, 59, 3, (-150, -90, -30, 30, 90, 150), (63.2, 1.3),
                                            act, space=True)))
    for s in states:
        e.append(("KnobSpaceOverlay" + s + ".png", 131, 131, "knob-overlay",
                  "knob row: the Space knob (turning pointer and ring marker)",
                  lambda s=s: knob_overlay(131, s, pointer=(38, 46.5, 4), marker=(56.5, 61.5, 3.5),
                                           glow_r=59, glow_w=3.5)))
    return e


# ---------------------------------------------------------------------------------------------
# Buttons: backgrounds that stretch sideways (the ends keep their rounded corners, the middle
# columns are identical), overlays and icons.


def button_bg(w, h, state, style):
    defs = ""
    body = ""
    r = 4 if h >= 20 else 3.5
    if style == "bar":
        fill, fop, border, bop = {
            "Normal": ("#ffffff", 0.035, "#ffffff", 0.07),
            "Active": ("#ffffff", 0.085, "#ffffff", 0.15),
            "Down": ("#000000", 0.45, "#ffffff", 0.09),
        }[state]
        body += rrect(0.5, 0.5, w - 1, h - 1, r, f'fill="{fill}" fill-opacity="{fop}" stroke="{border}" stroke-opacity="{bop}" stroke-width="1"')
        return svg(w, h, body, defs)
    if style == "hover":
        fill, fop, border, bop = {
            "Normal": ("#ffffff", 0.0, "#ffffff", 0.10),
            "Active": ("#ffffff", 0.07, "#ffffff", 0.22),
            "Down": ("#000000", 0.40, "#ffffff", 0.12),
        }[state]
        body += rrect(0.5, 0.5, w - 1, h - 1, r, f'fill="{fill}" fill-opacity="{fop}" stroke="{border}" stroke-opacity="{bop}" stroke-width="1"')
        if state != "Down":
            # a small caret at the top middle would not survive stretching: the hint is a top edge light
            body += f'<line x1="{r}" y1="1.25" x2="{w - r}" y2="1.25" stroke="#ffffff" stroke-opacity="{0.05 if state == "Normal" else 0.10}" stroke-width="0.5"/>'
        return svg(w, h, body, defs)
    # dark: a solid, slightly raised button; flat in its middle rows so that it also stretches upwards
    fill = {"Normal": "#272c34", "Active": "#313842", "Down": "#181b20"}[state]
    body += rrect(0.5, 0.5, w - 1, h - 1, r, f'fill="{fill}" stroke="{P["face_edge"]}" stroke-width="1"')
    if state != "Down":
        body += f'<line x1="{r}" y1="1.25" x2="{w - r}" y2="1.25" stroke="#ffffff" stroke-opacity="0.10" stroke-width="0.5"/>'
    else:
        body += f'<line x1="{r}" y1="1.5" x2="{w - r}" y2="1.5" stroke="#000000" stroke-opacity="0.35" stroke-width="1"/>'
    return svg(w, h, body, defs)


def button_on_overlay(w, h):
    r = 4
    defs = blur("gl", 1.0)
    body = rrect(1, 1, w - 2, h - 2, r - 0.5, f'fill="none" stroke="{P["warm"]}" stroke-opacity="0.9" stroke-width="1"')
    body += f'<line x1="{r + 2}" y1="{h - 2.5}" x2="{w - r - 2}" y2="{h - 2.5}" stroke="{P["warm"]}" stroke-width="1.5" stroke-linecap="round"/>'
    return svg(w, h, body, defs)


def delete_button(state):
    s = 18
    col = {"Normal": P["ink_off"], "Active": "#ffffff", "Down": "#ff8a80"}[state]
    body = ""
    if state == "Active":
        body += f'<circle cx="9" cy="9" r="8" fill="#ff5a4f" fill-opacity="0.22"/>'
    if state == "Down":
        body += f'<circle cx="9" cy="9" r="8" fill="#000" fill-opacity="0.45"/>'
    d = "M5.75,5.75 L12.25,12.25 M12.25,5.75 L5.75,12.25"
    body += stroke(d, col, 1.6)
    return svg(s, s, body)


def bypass_button(state):
    s = 22
    top, bottom = {
        "Normal": ("#2b3139", "#1f242a"),
        "Active": ("#38404a", "#282e36"),
        "Down": ("#15181c", "#1d2126"),
    }[state]
    defs = vgrad("g", [(0, top, 1), (1, bottom, 1)]) + blur("sh", 0.8)
    body = f'<circle cx="11" cy="11.6" r="9.6" fill="#000" fill-opacity="0.5" filter="url(#sh)"/>'
    body += f'<circle cx="11" cy="11" r="9.5" fill="url(#g)" stroke="{P["face_edge"]}" stroke-width="0.75"/>'
    if state != "Down":
        body += stroke(arc(11, 8.9, -60, 60), "#ffffff", 0.5, 0.14)
    return svg(s, s, body, defs)


def bypass_overlay(on):
    s = 22
    if not on:
        return svg(s, s, f'<circle cx="11" cy="11" r="9.5" fill="none" stroke="#000" stroke-opacity="0.25" stroke-width="0.75"/>')
    defs = blur("gl", 1.4)
    body = f'<circle cx="11" cy="11" r="9.4" fill="none" stroke="{P["red"]}" stroke-width="2.2" stroke-opacity="0.75" filter="url(#gl)"/>'
    body += f'<circle cx="11" cy="11" r="9.5" fill="{P["red"]}" fill-opacity="0.16" stroke="{P["red"]}" stroke-width="1"/>'
    return svg(s, s, body, defs)


# ---------------------------------------------------------------------------------------------
# Icons (16 x 16 unless noted): 1.6 strokes, round ends, light ink; hover and state come from the
# buttons that carry them.


def icon(body, s=16, defs=""):
    return svg(s, s, body, defs)


def ico_undo(mirror=False):
    g = stroke("M6,4.5 L3,7.5 L6,10.5 M3.2,7.5 L9.5,7.5 C12,7.5 13.2,9 13.2,10.75 C13.2,12.5 12,13.5 9.5,13.5 L7.5,13.5", P["ink"], 1.6)
    if mirror:
        g = f'<g transform="translate(16,0) scale(-1,1)">{g}</g>'
    return icon(g)


def ico_chevron(direction):
    d = {"left": "M10,3.5 L5.5,8 L10,12.5", "right": "M6,3.5 L10.5,8 L6,12.5"}[direction]
    return icon(stroke(d, P["ink"], 1.8))


def ico_fullscreen():
    d = ("M2.5,6 L2.5,2.5 L6,2.5 M10,2.5 L13.5,2.5 L13.5,6 M13.5,10 L13.5,13.5 L10,13.5 "
         "M6,13.5 L2.5,13.5 L2.5,10")
    return icon(stroke(d, P["ink"], 1.6))


def ico_menu():
    d = "M3,4.5 L13,4.5 M3,8 L13,8 M3,11.5 L13,11.5"
    return icon(stroke(d, P["ink"], 1.6))


def ico_resize():
    d = "M9,2.75 L13.25,2.75 L13.25,7 M13,3 L9.25,6.75 M7,13.25 L2.75,13.25 L2.75,9 M3,13 L6.75,9.25"
    return icon(stroke(d, P["ink"], 1.5))


def ico_dropdown():
    return icon(stroke("M3,4.5 L6,7.5 L9,4.5", "#ffffff", 1.6), s=12)


def ico_power(color, glow=False):
    defs = blur("gl", 1.1) if glow else ""
    g = stroke(arc(8, 5.4, 38, 322), color, 1.7) + stroke("M8,2.2 L8,7.6", color, 1.7)
    body = f'<g filter="url(#gl)" opacity="0.55">{g}</g>' + g if glow else g
    return icon(body, defs=defs)


def ico_lock(on):
    col = P["warm"] if on else P["ink_off"]
    shackle = "M5.25,7.25 L5.25,5.25 C5.25,2.25 10.75,2.25 10.75,5.25 L10.75,7.25" if on else \
        "M5.25,7.25 L5.25,5.25 C5.25,2.25 10.75,2.25 10.75,5.25 L10.75,5.5"
    body = stroke(shackle, col, 1.5)
    body += rrect(3.5, 7.25, 9, 6.75, 1.5, f'fill="{col}" fill-opacity="{1 if on else 0}" stroke="{col}" stroke-width="1.3"')
    if on:
        body += f'<circle cx="8" cy="10.6" r="1.1" fill="{P["bg_display"]}"/>'
    else:
        body += f'<circle cx="8" cy="10.6" r="0.9" fill="{col}"/>'
    return icon(body)


def light(on):
    s = 12
    defs = rgrad("g", [(0, "#d9ffe6" if on else "#3a414b", 1), (0.55, P["green"] if on else "#22272e", 1),
                       (1, "#1c7a40" if on else "#171a1f", 1)], cx=0.42, cy=0.38, r=0.62)
    defs += blur("gl", 1.2)
    body = ""
    if on:
        body += f'<circle cx="6" cy="6" r="4.6" fill="{P["green"]}" fill-opacity="0.7" filter="url(#gl)"/>'
    body += f'<circle cx="6" cy="6" r="3.6" fill="url(#g)" stroke="#0a0c0f" stroke-width="0.6"/>'
    return svg(s, s, body, defs)


def band_handle(selected):
    s = 25
    c = 12.5
    defs = blur("sh", 1.1)
    body = f'<circle cx="{c}" cy="{c + 0.8}" r="6.5" fill="#000" fill-opacity="0.55" filter="url(#sh)"/>'
    if selected:
        body += f'<circle cx="{c}" cy="{c}" r="10" fill="#ffffff" fill-opacity="0.12" stroke="#ffffff" stroke-width="1.4"/>'
    body += f'<circle cx="{c}" cy="{c}" r="5.75" fill="#ffffff" stroke="#0c0e11" stroke-opacity="0.8" stroke-width="1.1"/>'
    body += f'<circle cx="{c}" cy="{c}" r="2" fill="#0c0e11" fill-opacity="0.35"/>'
    return svg(s, s, body, defs)


# ---------------------------------------------------------------------------------------------
# Icon strips (22 x 22 cells)


def cell_strip(cells, color, w=22):
    body = ""
    for i, g in enumerate(cells):
        body += f'<g transform="translate({i * w},0)">{g(color)}</g>'
    return svg(w * len(cells), 22, body)


def shape_curve(kind):
    # curves in a 22 x 22 cell; the line y = 11 is 0 dB
    return {
        "bell": "M3,15 C8,15 8.5,6 11,6 C13.5,6 14,15 19,15",
        "lowshelf": "M3,7 L7,7 C10,7 11,15 14,15 L19,15",
        "lowcut": "M3.5,18.5 C6,10 8,8 11,8 L19,8",
        "highshelf": "M3,15 L8,15 C11,15 12,7 15,7 L19,7",
        "highcut": "M3,8 L11,8 C14,8 16,10 18.5,18.5",
        "notch": "M3,7 L8.5,7 C10,7 10.3,17 11,17 C11.7,17 12,7 13.5,7 L19,7",
    }[kind]


def shape_cell(kind):
    def g(color):
        base = '<line x1="3" y1="11" x2="19" y2="11" stroke="#ffffff" stroke-opacity="0.12" stroke-width="0.75"/>'
        return base + stroke(shape_curve(kind), color, 1.7)
    return g


def note_cell(flags):
    def g(color):
        body = f'<ellipse cx="8.5" cy="15.5" rx="3" ry="2.2" transform="rotate(-20 8.5 15.5)" fill="{color}"/>'
        body += stroke("M11.2,14.8 L11.2,4", color, 1.3, cap="butt")
        for k in range(flags):
            y = 4 + k * 3
            body += stroke(f"M11.2,{y} C13.5,{y + 1} 15,{y + 2.5} 14.6,{y + 5}", color, 1.2)
        return body
    return g


def stopwatch_cell(color):
    body = f'<circle cx="11" cy="12.5" r="6" fill="none" stroke="{color}" stroke-width="1.5"/>'
    body += stroke("M11,12.5 L11,9", color, 1.5)
    body += stroke("M9.25,4.25 L12.75,4.25 M11,4.25 L11,6.5", color, 1.5)
    return body


# Space icons: six places from a small room to a cathedral, in a 174 x 145 sheet around the Space knob
SPACE_CELLS = [(32, 125), (0, 65), (32, 2), (120, 2), (150, 65), (120, 125)]


def space_glyph(j, color):
    # each glyph is centred in a 24 x 20 box (the lower cells reach past the sheet by 2 pixels)
    shapes = [
        # 0 ambience: a small square room
        rrect(8.5, 6.5, 7, 7, 1, f'fill="none" stroke="{color}" stroke-width="1.4"'),
        # 1 small room with a pitched roof
        stroke("M6.5,15 L6.5,9 L12,5 L17.5,9 L17.5,15 Z", color, 1.4),
        # 2 studio: wider, lower
        stroke("M4.5,15 L4.5,8.5 L19.5,8.5 L19.5,15 Z M4.5,8.5 L12,5 L19.5,8.5", color, 1.4),
        # 3 hall: a wide gable with columns
        stroke("M3.5,15.5 L20.5,15.5 M4.5,8 L12,4 L19.5,8 Z M7,9.5 L7,14 M12,9.5 L12,14 M17,9.5 L17,14",
               color, 1.3),
        # 4 large hall: a dome
        stroke("M3.5,15.5 L20.5,15.5 M5,15.5 L5,10.5 C5,5.5 19,5.5 19,10.5 L19,15.5 M12,5.6 L12,3.5",
               color, 1.3),
        # 5 cathedral: a spire between towers
        stroke("M3.5,15.5 L20.5,15.5 M5,15.5 L5,8 L7.5,6 L7.5,15.5 M16.5,15.5 L16.5,6 L19,8 L19,15.5 "
               "M9.5,15.5 L9.5,7.5 L12,2.5 L14.5,7.5 L14.5,15.5", color, 1.2),
    ]
    return shapes[j]


def space_sheet(color, down=False):
    body = ""
    for j, (x, y) in enumerate(SPACE_CELLS):
        g = space_glyph(j, color)
        if down:
            body += f'<g transform="translate({x},{y})"><rect x="1" y="0.5" width="22" height="19" rx="4" fill="{P["warm"]}" fill-opacity="0.14"/>{g}</g>'
        else:
            body += f'<g transform="translate({x},{y})">{g}</g>'
    return svg(174, 145, body)


# ---------------------------------------------------------------------------------------------
# Panels and backgrounds


def panel(w, h, r=6, fill=None, border=None, shadow=True, fill_op=1.0, hi=True):
    fill = fill or P["panel"]
    border = border or P["panel_border"]
    defs = ""
    body = ""
    inset = 0.5
    body += rrect(inset, inset, w - 2 * inset, h - 2 * inset, r,
                  f'fill="{fill}" fill-opacity="{fill_op}" stroke="{border}" stroke-width="1"')
    if hi:
        body += f'<line x1="{r}" y1="1.5" x2="{w - r}" y2="1.5" stroke="#ffffff" stroke-opacity="0.06" stroke-width="1"/>'
    return defs, body


def background():
    w, h = 850, 600
    defs = vgrad("g", [(0, "#1c2027", 1), (150 / 200, P["bg_top"], 1), (1, P["bg_display"], 1)])
    body = f'<rect width="{w}" height="{h}" fill="{P["bg_display"]}"/>'
    body += f'<rect width="{w}" height="200" fill="url(#g)"/>'
    return svg(w, h, body, defs)


def bottom_bar():
    w, h = 850, 24
    body = f'<rect width="{w}" height="{h}" fill="{P["bar"]}"/>'
    body += f'<rect width="{w}" height="1" fill="{P["bar_line"]}"/>'
    body += f'<rect y="1" width="{w}" height="1" fill="#000" fill-opacity="0.35"/>'
    return svg(w, h, body)


def logo_mark(cx, cy, s, color):
    # three arcs widening to the right: a sound spreading into a space
    body = f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(1.6 * s)}" fill="{color}"/>'
    for k, op in ((1, 0.9), (2, 0.6), (3, 0.32)):
        r = (1.6 + 2.6 * k) * s
        x0, y0 = cx + r * math.cos(math.radians(-50)), cy + r * math.sin(math.radians(-50))
        x1, y1 = cx + r * math.cos(math.radians(50)), cy + r * math.sin(math.radians(50))
        body += stroke(f"M{f(x0)},{f(y0)} A{f(r)},{f(r)} 0 0 1 {f(x1)},{f(y1)}", color, 1.5 * s, op)
    return body


def logo_bar():
    w, h = 110, 30
    body = logo_mark(11, 15, 1.0, P["warm"])
    body += text(33, 20, "VERRO", 13, P["ink"], anchor="start", spacing=2.6)
    return svg(w, h, body)


def controls_background():
    w, h = 850, 201
    defs = vgrad("g", [(0, "#1e232a", 1), (0.62, P["bg_top"], 0.96), (1, P["bg_top"], 0)])
    # a quiet pool of light under the Space knob (centre 402.5, 114.5)
    defs += rgrad("sp", [(0, "#ffffff", 0.055), (0.6, "#ffffff", 0.02), (1, "#ffffff", 0)], r=0.5)
    body = f'<rect width="{w}" height="{h}" fill="url(#g)"/>'
    body += f'<ellipse cx="402.5" cy="112" rx="120" ry="92" fill="url(#sp)"/>'
    # a hairline under the top bar
    body += f'<rect y="0" width="{w}" height="1" fill="#000" fill-opacity="0.3"/>'
    return svg(w, h, body, defs)


KNOB_X = [1, 111, 221, 337, 511, 621, 731]
KNOB_TOP = [61, 61, 61, 49, 50, 50, 50]
CAPTIONS = ["BRIGHTNESS", "CHARACTER", "DISTANCE", "SPACE", "DECAY RATE", "STEREO WIDTH", "MIX"]


def controls_labels():
    w, h = 850, 201
    body = ""
    for i, cap in enumerate(CAPTIONS):
        if i == 3:
            continue
        cx = KNOB_X[i] + 36.5
        # captions sit 10 pixels above the knobs, within the strip that moves with the knobs
        y = KNOB_TOP[i] - 11
        body += text(cx, y, cap, 8.5, P["ink_dim"], spacing=1.3)
    # the Space caption under the Space knob (its column paints only from row 140 down)
    body += text(KNOB_X[3] + 65.5, 194, "SPACE", 9.5, P["ink"], spacing=2.2)
    return svg(w, h, body)


def output_background():
    w, h = 166, 94
    defs, body = panel(w, h, r=7, fill="#1d2128", fill_op=0.98)
    return svg(w, h, body, defs)


def menu_background():
    w, h = 117, 29
    defs, body = panel(w, h, r=5, fill="#232830")
    return svg(w, h, body, defs)


def eq_panel():
    w, h = 100, 48
    defs, body = panel(w, h, r=6, fill="#12151a", fill_op=0.94, border="#2c323c")
    return svg(w, h, body, defs)


def eq_border(color):
    w, h = 100, 48
    body = rrect(0.75, 0.75, w - 1.5, h - 1.5, 5.75, f'fill="none" stroke="{color}" stroke-opacity="0.85" stroke-width="1.5"')
    return svg(w, h, body)


def help_hint():
    w, h = 278, 90
    defs, body = panel(w, h, r=6, fill="#232831", fill_op=0.97, border="#3b4350")
    # a quiet "?" badge in the top right corner, inside the right margin
    body += f'<circle cx="260" cy="16" r="7.5" fill="none" stroke="{P["ink_faint"]}" stroke-width="1.2"/>'
    body += text(260, 19.6, "?", 10, P["ink_faint"])
    return svg(w, h, body, defs)


def value_display():
    w, h = 80, 24
    defs, body = panel(w, h, r=5, fill="#0b0d10", fill_op=0.92, border="#3a414d", hi=False)
    return svg(w, h, body, defs)


def midi_banner():
    w, h = 360, 26
    defs, body = panel(w, h, r=6, fill="#101317", fill_op=0.94, border=P["warm"], hi=False)
    return svg(w, h, body, defs)


def midi_tag():
    w, h = 56, 18
    defs, body = panel(w, h, r=5, fill="#101317", fill_op=0.94, border=P["warm"], hi=False)
    body += f'<line x1="5" y1="2" x2="{w - 5}" y2="2" stroke="{P["warm"]}" stroke-opacity="0.25" stroke-width="1"/>'
    return svg(w, h, body, defs)


def dialog_generic():
    w, h = 480, 230
    defs = blur("sh", 3)
    body = rrect(4, 6, w - 8, h - 10, 10, 'fill="#000" fill-opacity="0.55" filter="url(#sh)"')
    body += rrect(2.5, 2.5, w - 5, h - 7, 9, f'fill="{P["panel"]}" stroke="{P["panel_border"]}" stroke-width="1"')
    body += f'<line x1="12" y1="3.5" x2="{w - 12}" y2="3.5" stroke="#ffffff" stroke-opacity="0.06" stroke-width="1"/>'
    # the mark, large and quiet, left of the content
    body += logo_mark(40, 70, 2.6, P["warm"])
    body += text(55, 128, "DROVANELL", 8, P["ink_faint"], spacing=1.6)
    body += f'<line x1="108.5" y1="24" x2="108.5" y2="{h - 28}" stroke="#ffffff" stroke-opacity="0.07" stroke-width="1"/>'
    return svg(w, h, body, defs)


def full_screen_bg():
    return button_bg(22, 22, "Normal", "bar")


# ---------------------------------------------------------------------------------------------
# The list. Each entry: name as the editor asks for it, logical width and height, kind, use, the SVG
# drawing, and whether 1x art is made as well.

GREY = P["ink_off"]
WHITE = P["ink"]


def entries():
    e = []

    def add(name, w, h, kind, use, draw, also1x=False):
        e.append(dict(name=name, w=w, h=h, kind=kind, use=use, draw=draw, also1x=also1x))

    # the editor shell
    add("Background.png", 850, 600, "sliced", "whole editor: background behind the bars, knob row and display", background)
    add("LogoBar.png", 110, 30, "plain", "top bar: logo", logo_bar)
    add("BottomBar.png", 850, 24, "sliced-h", "bottom bar: background across the window", bottom_bar)
    for s in ("Normal", "Active", "Down"):
        add(f"ButtonBar{s}.png", 40, 22, "sliced", f"top and bottom bar buttons ({s.lower()} state)",
            lambda s=s: button_bg(40, 22, s, "bar"), also1x=(s == "Normal"))
    add("ButtonBarFullScreen.png", 22, 22, "plain", "top bar: Full Screen button background", full_screen_bg)
    add("IconUndo.png", 16, 16, "plain", "top bar: Undo", ico_undo)
    add("IconRedo.png", 16, 16, "plain", "top bar: Redo", lambda: ico_undo(True))
    add("IconPrevious.png", 16, 16, "plain", "top bar: Previous preset", lambda: ico_chevron("left"))
    add("IconNext.png", 16, 16, "plain", "top bar: Next preset", lambda: ico_chevron("right"))
    add("IconFullScreen.png", 16, 16, "plain", "top bar: Full Screen", ico_fullscreen)
    add("IconMenu.png", 16, 16, "plain", "bottom bar: MIDI menu", ico_menu)
    add("IconResize.png", 16, 16, "plain", "bottom bar: Resize / Scaling", ico_resize)
    add("LightOn.png", 12, 12, "plain", "bottom bar: MIDI activity light, lit", lambda: light(True))
    add("LightOff.png", 12, 12, "plain", "bottom bar: MIDI activity light, dark", lambda: light(False))
    add("HelpHintBackground.png", 278, 90, "sliced-v", "help hint panel (text margins 15, 10, 35, 15)", help_hint)
    add("ParameterValueDisplayBackground.png", 80, 24, "sliced", "value readout while a control is moved", value_display)
    add("MidiLearnLabelBackground.png", 360, 26, "sliced", "MIDI learn: status line background", midi_banner)
    add("MidiLearnLabel.png", 56, 18, "sliced", "MIDI learn: tag on an assignable or assigned control", midi_tag)
    add("DialogGeneric.png", 480, 230, "plain", "About box picture (content from 124, 29)", dialog_generic)

    # button styles of the product editor
    for s in ("Normal", "Active", "Down"):
        add(f"ButtonDark{s}.png", 40, 20, "sliced", f"Dark buttons: select buttons, MIDI Learn ({s.lower()})",
            lambda s=s: button_bg(40, 20, s, "dark"))
    add("ButtonDarkOn.png", 40, 20, "sliced", "Dark buttons: overlay of a selected toggle (MIDI Learn on)",
        lambda: button_on_overlay(40, 20))
    for s in ("Normal", "Active", "Down"):
        add(f"ButtonHover{s}.png", 48, 20, "sliced", f"bottom bar: Predelay and Output hover buttons ({s.lower()})",
            lambda s=s: button_bg(48, 20, s, "hover"), also1x=(s == "Normal"))
    for s in ("Normal", "Active", "Down"):
        add(f"ButtonDelete{s}.png", 18, 18, "plain", f"band panel: Delete button ({s.lower()})",
            lambda s=s: delete_button(s))
    for s in ("Normal", "Active", "Down"):
        add(f"ButtonBypass{s}.png", 22, 22, "plain", f"output panel: Global Bypass button ({s.lower()})",
            lambda s=s: bypass_button(s))
    add("ButtonBypassOn.png", 22, 22, "plain", "output panel: Global Bypass overlay, bypassed (red)", lambda: bypass_overlay(True))
    add("ButtonBypassOff.png", 22, 22, "plain", "output panel: Global Bypass overlay, running", lambda: bypass_overlay(False))
    for s in ("Normal", "Active", "Down"):
        add(f"ButtonPredelaySync{s}.png", 40, 22, "sliced", f"predelay panel: Predelay Sync button ({s.lower()})",
            lambda s=s: button_bg(40, 22, s, "dark"))
    for s, col in (("Normal", GREY), ("Active", WHITE)):
        add(f"SpaceIcons{s}", 174, 145, "cells:" + "/".join(f"{x},{y},24,22" for x, y in SPACE_CELLS),
            f"knob row: the six space icons around the Space knob ({s.lower()})",
            lambda col=col: space_sheet(col))
    add("SpaceIconsDown", 174, 145, "cells:" + "/".join(f"{x},{y},24,22" for x, y in SPACE_CELLS),
        "knob row: the six space icons around the Space knob (pressed)", lambda: space_sheet(P["warm"], down=True))

    # the knob row and panels
    add("ControlsBackground.png", 850, 201, "centre-sides:32", "knob row: background (fades into the display)",
        controls_background)
    add("ControlsLabels", 850, 201, "strips", "knob row: captions, painted per knob column in strips", controls_labels)
    add("OutputBackground.png", 166, 94, "sliced-h", "Predelay and Output hover panels", output_background)
    add("PredelayMenu.png", 117, 29, "sliced", "predelay panel: sync menu background", menu_background)
    add("ShapeMenu.png", 117, 29, "sliced", "band panel: shape menu background", menu_background)
    pre = [stopwatch_cell, note_cell(0), note_cell(1), note_cell(2), note_cell(3)]
    add("PredelayIconsOn.png", 110, 22, "strip:5", "predelay sync: Free, 1/4, 1/8, 1/16, 1/32 (current)",
        lambda: cell_strip(pre, WHITE))
    add("PredelayIconsOff.png", 110, 22, "strip:5", "predelay sync: Free, 1/4, 1/8, 1/16, 1/32",
        lambda: cell_strip(pre, GREY))
    eqs = [shape_cell(k) for k in ("bell", "lowshelf", "lowcut", "highshelf", "highcut")]
    decs = [shape_cell(k) for k in ("bell", "lowshelf", "highshelf", "notch")]
    add("ShapeEQIconsOn", 110, 22, "strip:5", "post EQ band shapes: Bell, Low Shelf, Low Cut, High Shelf, High Cut (current, amber)",
        lambda: cell_strip(eqs, P["post"]))
    add("ShapeEQIconsOff", 110, 22, "strip:5", "post EQ band shapes: Bell, Low Shelf, Low Cut, High Shelf, High Cut",
        lambda: cell_strip(eqs, GREY))
    add("ShapeDecayIconsOn", 88, 22, "strip:4", "decay-rate EQ band shapes: Bell, Low Shelf, High Shelf, Notch (current, blue)",
        lambda: cell_strip(decs, P["decay"]))
    add("ShapeDecayIconsOff", 88, 22, "strip:4", "decay-rate EQ band shapes: Bell, Low Shelf, High Shelf, Notch",
        lambda: cell_strip(decs, GREY))
    add("IconLockMixOn.png", 16, 16, "plain", "knob row: Lock Mix, locked", lambda: ico_lock(True))
    add("IconLockMixOff.png", 16, 16, "plain", "knob row: Lock Mix, unlocked", lambda: ico_lock(False))
    add("IconEnabled.png", 16, 16, "plain", "band panel: band enable, off", lambda: ico_power(GREY))
    add("IconEnabledOn.png", 16, 16, "plain", "band panel: post EQ band enabled (amber)", lambda: ico_power(P["post"], True))
    add("IconEnabledOnBlue.png", 16, 16, "plain", "band panel: decay-rate EQ band enabled (blue)", lambda: ico_power(P["decay"], True))
    add("IconDropDown.png", 12, 12, "plain", "band panel: slope menu button", ico_dropdown)
    add("IconBypass.png", 16, 16, "plain", "output panel: Global Bypass", lambda: ico_power(P["ink"]))
    add("CurvePeak.png", 25, 25, "plain", "reverb display: band handle (neutral, tinted by band colour)", lambda: band_handle(False))
    add("CurveSelect.png", 25, 25, "plain", "reverb display: selected band handle", lambda: band_handle(True))
    add("EQParameterDisplay.png", 100, 48, "sliced", "band panel: background", eq_panel)
    add("EQParameterDisplayEQBorder.png", 100, 48, "sliced", "band panel: border for a post EQ band (amber)", lambda: eq_border(P["post"]))
    add("EQParameterDisplayDecayBorder.png", 100, 48, "sliced", "band panel: border for a decay-rate EQ band (blue)", lambda: eq_border(P["decay"]))

    for name, w, h, kind, use, draw in knob_entries():
        add(name, w, h, kind, use, draw)
    return e
