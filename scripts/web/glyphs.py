#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The characters the toy's texts need, as a pyftsubset --unicodes-file.

Every character of the given files: the string literals of C++ sources (with their escapes,
such as "\\xE2\\x86\\x90", decoded), the msgid and msgstr strings of gettext catalogues, and
the whole of any other file. Beside them the scripts of the catalogues' languages, whole, so a
new translation keeps its letters.

    glyphs.py OUTPUT FILE...
"""
import re
import sys

# Basic Latin, Latin-1, Latin Extended-A, the comma-below letters of Romanian, Cyrillic, the
# common punctuation (dashes, quotes, the ellipsis, guillemets), the euro sign and the
# replacement character.
RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x218, 0x21B), (0x400, 0x4FF), (0x2010, 0x2027),
          (0x2030, 0x203A), (0x20AC, 0x20AC), (0xFFFD, 0xFFFD)]

LITERAL = re.compile(r'(?:u8|L|u|U)?"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(rb'\\(x[0-9A-Fa-f]+|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|[0-7]{1,3}|.)')
SIMPLE = {b'n': b'\n', b't': b'\t', b'r': b'\r', b'0': b'\0', b'a': b'\a', b'b': b'\b', b'f': b'\f',
          b'v': b'\v'}


def decode_literal(body):
    """A C++ or gettext string literal's body as the text it stands for."""
    def one(match):
        e = match.group(1)
        if e[:1] == b'x':
            return bytes([int(e[1:], 16) & 0xFF])
        if e[:1] in (b'u', b'U'):
            return chr(int(e[1:], 16)).encode('utf-8')
        if e[:1].isdigit() and e != b'0':
            return bytes([int(e, 8) & 0xFF])
        return SIMPLE.get(e, e)
    return ESCAPE.sub(one, body.encode('utf-8')).decode('utf-8', errors='replace')


def characters(path):
    text = open(path, encoding='utf-8', errors='replace').read()
    if path.endswith(('.cpp', '.h', '.po', '.pot')):
        return ''.join(decode_literal(m.group(1)) for m in LITERAL.finditer(text))
    return text


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    wanted = set()
    for low, high in RANGES:
        wanted.update(range(low, high + 1))
    for path in argv[2:]:
        wanted.update(ord(c) for c in characters(path) if ord(c) >= 0x20)
    with open(argv[1], 'w', encoding='ascii') as out:
        out.write(''.join('U+%04X\n' % c for c in sorted(wanted)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
