#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Extracts the toy's texts into po/fireworks.pot (xgettext over the Tr("...") and TrNoop("...")
# markers of the sources, the page's tr('...'), and the What's New note as one whole text) and merges them into every
# po/LANG.po of po/LINGUAS.
#   po/update.sh           rewrites the template and the catalogues (the build's fireworks-pot target)
#   po/update.sh --check   changes nothing; fails when the template is not what the sources give
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
check=false
[ "${1:-}" = "--check" ] && check=true

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every source of the layers that show text, in a fixed order so that the template is stable.
mapfile -t sources < <(find app backend engine game toolkit -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Tr --keyword=TrNoop \
  --add-comments=TRANSLATORS: --add-location=file --package-name=Fireworks --package-version=1.0.0 \
  --msgid-bugs-address=fireworks@example.org --copyright-holder="The Fireworks authors" \
  -o "$work/code.pot" "${sources[@]}"

# The page's loading screen: tr('...') in its scripts. xgettext reads JavaScript, so index.html
# is read as its script alone, each other line left blank, under its own name.
mkdir -p "$work/page/backend/sdl/web"
awk '/^<script>$/ { on = 1; print ""; next } /^<\/script>$/ { on = 0 } { print on ? $0 : "" }' \
  backend/sdl/web/index.html > "$work/page/backend/sdl/web/index.html"
cp backend/sdl/web/page.js "$work/page/backend/sdl/web/page.js"
(cd "$work/page" && xgettext --from-code=UTF-8 --language=JavaScript --keyword= --keyword=tr \
  --add-comments=TRANSLATORS: --add-location=file -o "$work/page.pot" backend/sdl/web/index.html backend/sdl/web/page.js)

# The What's New note: its whole text is one message (a translation keeps the markup's tags).
note=assets/Text/WhatsNewText.txt
{
  echo
  echo "#. TRANSLATORS: the What's New note as a whole. Keep the <size=...> and <b> tags as they are."
  echo "#: $note"
  echo 'msgid ""'
  sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/\t/\\t/g' -e 's/^/"/' -e 's/$/\\n"/' "$note"
  echo 'msgstr ""'
} >> "$work/code.pot"
msgcat --use-first --add-location=file --sort-by-file -o "$work/fireworks.pot" "$work/code.pot" "$work/page.pot"
# The header's charset is UTF-8 (xgettext leaves CHARSET in a template), and its comment ours.
sed -i -e 's/charset=CHARSET/charset=UTF-8/' -e 's/^# SOME DESCRIPTIVE TITLE\.$/# The texts of Fireworks, for its translators./' \
  -e 's/^# Copyright (C) YEAR /# Copyright (C) /' -e '/^# FIRST AUTHOR <EMAIL@ADDRESS>, YEAR\.$/d' "$work/fireworks.pot"

# The same template but for its creation date.
same() { diff -q <(grep -v '^"POT-Creation-Date:' "$1") <(grep -v '^"POT-Creation-Date:' "$2") >/dev/null 2>&1; }

if $check; then
  if ! same "$work/fireworks.pot" po/fireworks.pot; then
    echo "po/fireworks.pot is not what the sources give; run po/update.sh (the build's fireworks-pot target):" >&2
    diff <(grep -v '^"POT-Creation-Date:' po/fireworks.pot) <(grep -v '^"POT-Creation-Date:' "$work/fireworks.pot") >&2 || true
    exit 1
  fi
  echo "po/fireworks.pot is current"
  exit 0
fi

same "$work/fireworks.pot" po/fireworks.pot || cp "$work/fireworks.pot" po/fireworks.pot
for lang in $(grep -v '^#' po/LINGUAS); do
  [ -f "po/$lang.po" ] || { echo "po/$lang.po is missing: msginit -l $lang -i po/fireworks.pot -o po/$lang.po" >&2; exit 1; }
  msgmerge --quiet --update --backup=none --previous --add-location=file "po/$lang.po" po/fireworks.pot
done
echo "po/fireworks.pot and the catalogues of po/LINGUAS are up to date"
