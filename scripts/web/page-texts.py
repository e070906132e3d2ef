#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The loading screen's texts in every language of po/LINGUAS, for index.html: the messages the
# page's scripts mark with tr('...') and their translations, as one JSON object
# {"de": {"Loading…": "Wird geladen…", …}, …}. A fuzzy or empty translation is left out (the
# page shows the English then), as msgfmt leaves it out of the toy's catalogues.
#   page-texts.py OUTPUT PO_FOLDER SCRIPT...
import json
import re
import sys

MARKER = re.compile(r"\btr\('((?:[^'\\]|\\.)*)'\s*[,)]")


def unquote(text):
    return json.loads('"' + text.replace("\\'", "'") + '"')


def marked(paths):
    found = []
    for path in paths:
        with open(path, encoding="utf-8") as source:
            for match in MARKER.finditer(source.read()):
                message = unquote(match.group(1))
                if message not in found:
                    found.append(message)
    return found


def read_po(path):
    """The catalogue's translated messages, msgid -> msgstr; its entries are blocks between blank lines."""
    entries = {}
    with open(path, encoding="utf-8") as po:
        blocks = po.read().split("\n\n")
    for block in blocks:
        fields, field, fuzzy = {}, None, False
        for line in block.splitlines():
            line = line.strip()
            if line.startswith("#,"):
                fuzzy = fuzzy or "fuzzy" in line
            elif line.startswith("#"):
                continue
            elif line.startswith('"') and field:
                fields[field] += json.loads(line)
            elif line:
                field, _, value = line.partition(" ")
                fields[field] = json.loads(value)
        if fields.get("msgid") and fields.get("msgstr") and "msgctxt" not in fields and not fuzzy:
            entries[fields["msgid"]] = fields["msgstr"]
    return entries


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: page-texts.py OUTPUT PO_FOLDER SCRIPT...")
    output, po_folder, scripts = sys.argv[1], sys.argv[2], sys.argv[3:]
    messages = marked(scripts)
    if not messages:
        sys.exit("page-texts.py: no tr('...') texts in " + ", ".join(scripts))
    with open(f"{po_folder}/LINGUAS", encoding="utf-8") as linguas:
        languages = [w for line in linguas if not line.startswith("#") for w in line.split()]
    texts = {}
    for language in languages:
        catalogue = read_po(f"{po_folder}/{language}.po")
        texts[language] = {m: catalogue[m] for m in messages if m in catalogue}
    # Inside a <script>: no "</" may close it early.
    with open(output, "w", encoding="utf-8") as out:
        out.write(json.dumps(texts, ensure_ascii=False, sort_keys=True).replace("</", "<\\/"))


main()
