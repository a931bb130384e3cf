#!/usr/bin/env python3
"""Writes the font check's small seeds: tiny TrueType fonts, each good or
damaged in one way the check must refuse. Usage: tiny_font.py <folder>"""
import os
import struct
import sys

def table_dir(tables):
    tags = sorted(tables)
    n = len(tags)
    out = struct.pack('>IHHHH', 0x00010000, n, 0, 0, 0)
    off = 12 + 16 * n
    body = b''
    for t in tags:
        data = tables[t]
        out += struct.pack('>4sIII', t.encode(), 0, off + len(body), len(data))
        body += data + b'\0' * ((4 - len(data) % 4) % 4)
    return out + body

def font(glyphs, cmap_ranges, long_metrics=None, ascent=800, descent=-200):
    """glyphs: list of glyph bytes; cmap_ranges: [(first, last, glyph_of_first)]"""
    count = len(glyphs)
    head = bytearray(54)
    struct.pack_into('>I', head, 0, 0x00010000)
    struct.pack_into('>I', head, 12, 0x5F0F3CF5)
    struct.pack_into('>H', head, 18, 1000)
    struct.pack_into('>H', head, 50, 0)  # short offsets
    hhea = bytearray(36)
    struct.pack_into('>Ihhh', hhea, 0, 0x00010000, ascent, descent, 0)
    lm = count if long_metrics is None else long_metrics
    struct.pack_into('>H', hhea, 34, lm)
    hmtx = b''.join(struct.pack('>Hh', 500, 0) for _ in range(lm)) + b'\0\0' * max(0, count - lm)
    maxp = struct.pack('>IH', 0x00005000, count)
    glyf = b''
    loca = b''
    for g in glyphs:
        loca += struct.pack('>H', len(glyf) // 2)
        glyf += g + (b'\0' if len(g) % 2 else b'')
    loca += struct.pack('>H', len(glyf) // 2)
    # format 4 map: the given segments plus the closing 0xFFFF one
    segs = list(cmap_ranges) + [(0xFFFF, 0xFFFF, None)]
    n = len(segs)
    ends = b''.join(struct.pack('>H', s[1]) for s in segs)
    starts = b''.join(struct.pack('>H', s[0]) for s in segs)
    deltas = b''.join(struct.pack('>H', ((s[2] - s[0]) & 0xFFFF) if s[2] is not None else 1) for s in segs)
    ranges = b'\0\0' * n
    sr = 1
    es = 0
    while sr * 2 <= n:
        sr *= 2
        es += 1
    sub = struct.pack('>HHHHHHH', 4, 0, 0, n * 2, sr * 2, es, (n - sr) * 2) + ends + b'\0\0' + starts + deltas + ranges
    sub = sub[:2] + struct.pack('>H', len(sub)) + sub[4:]
    cmap = struct.pack('>HHHHI', 0, 1, 3, 1, 12) + sub
    return table_dir({'head': bytes(head), 'hhea': bytes(hhea), 'hmtx': hmtx, 'maxp': maxp,
                      'loca': loca, 'glyf': glyf, 'cmap': cmap})

def simple(box, contours_end, flags, xs, ys):
    """flags: one per point, coordinates as 16-bit (flag bits 2/4/16/32 clear)"""
    out = struct.pack('>hhhhh', len(contours_end), *box)
    out += b''.join(struct.pack('>H', e) for e in contours_end) + b'\0\0'
    out += bytes(flags)
    out += b''.join(struct.pack('>h', x) for x in xs) + b''.join(struct.pack('>h', y) for y in ys)
    return out

square = simple((0, 0, 400, 400), [3], [1, 1, 1, 1], [0, 400, 0, -400], [0, 0, 400, 0])


def collection(inner, fonts):
    """inner wrapped in a font collection listing `fonts` fonts (all the first)"""
    b = bytearray(inner)
    for i in range(struct.unpack('>H', b[4:6])[0]):
        r = 12 + i * 16
        struct.pack_into('>I', b, r + 8, struct.unpack('>I', b[r + 8:r + 12])[0] + 16)
    return b'ttcf' + struct.pack('>III', 0x00010000, fonts, 16) + bytes(b)


def composite(parts):
    """parts: [(glyph, dx, dy)], placed by 16-bit offsets"""
    out = struct.pack('>hhhhh', -1, 0, 0, 400, 400)
    for i, (glyph, dx, dy) in enumerate(parts):
        out += struct.pack('>HHhh', 0x0003 | (0x20 if i + 1 < len(parts) else 0), glyph, dx, dy)
    return out


def seeds():
    yield 'tiny_square.ttf', font([b'', square], [(0x41, 0x41, 1)])
    yield 'tiny_composite.ttf', font([b'', square, composite([(1, 100, 0)])], [(0x41, 0x42, 1)])
    # The atlas build asks for the collection's first font.
    yield 'collection_without_fonts.ttf', collection(font([b'', square], [(0x41, 0x41, 1)]), 0)
    # The last contour is one off-curve point: the reader reads one past it.
    lone = simple((0, 0, 400, 400), [3, 4], [1, 1, 1, 1, 0], [0, 400, 0, -400, 200], [0, 0, 400, 0, -200])
    yield 'lone_off_curve_point_at_end.ttf', font([b'', lone], [(0x41, 0x41, 1)])
    # The square placed at x = 32700: its far side is past 16-bit coordinates.
    yield 'part_beyond_16_bits.ttf', font([b'', square, composite([(1, 32700, 0)])], [(0x41, 0x42, 1)])
    # Points above the box the reader sizes the bitmap by: it stops on an edge
    # wholly above the bitmap's top (the box's top at the baseline, the square
    # drawn from 100 to 500).
    low = simple((0, -400, 400, 0), [3], [1, 1, 1, 1], [0, 400, 0, -400], [100, 0, 400, 0])
    yield 'points_above_box.ttf', font([b'', low], [(0x41, 0x41, 1)])
    below = struct.pack('>hhhhh', -1, 0, -400, 400, 0) + struct.pack('>HHhh', 0x0003, 1, 0, 100)
    yield 'part_above_box.ttf', font([b'', square, below], [(0x41, 0x42, 1)])
    # Eight levels of composites, each placing the one below 16 times.
    glyphs = [b'', square]
    for _ in range(8):
        glyphs.append(composite([(len(glyphs) - 1, 0, 0)] * 16))
    yield 'parts_multiplied_past_any_glyph.ttf', font(glyphs, [(0x41, 0x41, len(glyphs) - 1)])
    # The same over a part that is empty: no vertices, but 16^8 outlines read.
    glyphs = [b'', composite([(0, 0, 0)])]
    for _ in range(8):
        glyphs.append(composite([(len(glyphs) - 1, 0, 0)] * 16))
    yield 'empty_parts_multiplied.ttf', font(glyphs, [(0x41, 0x41, len(glyphs) - 1)])


if __name__ == '__main__':
    for name, data in seeds():
        with open(os.path.join(sys.argv[1], name), 'wb') as f:
            f.write(data)
