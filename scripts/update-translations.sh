#!/bin/sh
# Extracts every translatable text of the program into the English and
# Chinese translation files, keeping the translations they already hold.
# Run it after adding or changing texts, then translate the new entries
# (linguist resources/Lang_ZH.ts) and commit both files.
set -eu
cd "$(dirname "$0")/.."
folders="platform services widgets download pages shell toolkit wallpaper"
lupdate -silent -no-obsolete -locations none -extensions cpp,h -I . $folders \
  -source-language en -target-language en -ts resources/Lang_EN.ts
lupdate -silent -no-obsolete -locations none -extensions cpp,h -I . $folders \
  -source-language en -target-language zh_CN -ts resources/Lang_ZH.ts
