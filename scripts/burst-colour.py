#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Names the palette colour of the burst in a screenshot of scripts/burst-screenshots.sh: the
colour nearest to the mean of its lit pixels within 120 px of the tap (640, 300 from the top).
Reads the PNG with the standard library alone (8-bit RGB or RGBA, not interlaced)."""
import struct
import sys
import zlib

PALETTE = {"red": (1, 0, 0), "orange": (1, 0.5, 0), "yellow": (1, 1, 0), "green": (0, 1, 0),
           "cyan": (0, 1, 1), "blue": (0, 0, 1), "violet": (0.5, 0, 1)}


def rows_of(path):
    data = open(path, "rb").read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, _, ctype = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[ctype]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return rows, channels


def main():
    rows, channels = rows_of(sys.argv[1])
    total = [0, 0, 0]
    for y in range(180, 420):
        for x in range(520, 760):
            pixel = rows[y][x * channels:x * channels + 3]
            if sum(pixel) > 200:  # the sparks, not the sky
                total = [t + v for t, v in zip(total, pixel)]
    top = max(max(total), 1)
    mean = [t / top for t in total]
    print(min(PALETTE, key=lambda name: sum((m - q) ** 2 for m, q in zip(mean, PALETTE[name]))))


if __name__ == "__main__":
    main()
