#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the template and the catalogues with Debian's i18nspector (installed when missing).
# The only tags let through are those of the placeholder contact address (example.org, a
# reserved domain), which go once the toy has a real one.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v i18nspector >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq i18nspector
fi
report=$(i18nspector po/fireworks.pot po/*.po)
left=$(grep -v -E "^W: [^ ]+: invalid-(report-msgid-bugs-to|last-translator|language-team) .*@example\.org" <<<"$report" || true)
if [ -n "$left" ]; then
  echo "$left"
  exit 1
fi
echo "i18nspector: nothing to report on po/ but the placeholder contact address"
