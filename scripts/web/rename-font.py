# SPDX-License-Identifier: GPL-3.0-or-later
"""Renames a cut-down font: Andika's licence reserves its name for unmodified copies, so the
page's subset goes by a name of its own (its copyright, trademark and licence records stay).

    rename-font.py FONT.ttf    (rewritten in place)
"""
import sys

from fontTools.ttLib import TTFont

FAMILY = "Fireworks Letters"


def main(path):
    font = TTFont(path)
    names = font["name"]
    style = names.getDebugName(2) or "Regular"
    given = {
        1: FAMILY,
        3: f"{FAMILY} {style}: page subset",
        4: f"{FAMILY} {style}" if style != "Regular" else FAMILY,
        6: f"{FAMILY.replace(' ', '')}-{style.replace(' ', '')}",
        16: FAMILY,
        17: style,
    }
    for record in names.names:
        if record.nameID in given:
            record.string = given[record.nameID]
    font.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
