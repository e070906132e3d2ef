# SPDX-License-Identifier: GPL-3.0-or-later
# The page around the module (cmake/Web.cmake): smaller fonts, the loading screen's sizes and
# the files compressed for the server. `fireworks-page` builds the whole page.

# The fonts cut down to the characters the toy's texts use (the sources' string literals, the
# What's New text, the translations) and the whole of the scripts its languages are written in
# (scripts/web/glyphs.py). SDL_ttf draws without shaping, so the layout tables go too.
find_program(FIREWORKS_PYFTSUBSET pyftsubset)
find_program(FIREWORKS_PYTHON3 python3)
if(NOT FIREWORKS_PYFTSUBSET OR NOT FIREWORKS_PYTHON3)
  message(FATAL_ERROR "the page's fonts need python3 and pyftsubset (Debian's fonttools)")
endif()
# The renaming below needs fontTools, which is the Python that runs pyftsubset (a python3 found
# first on PATH may be another one, without it).
file(STRINGS ${FIREWORKS_PYFTSUBSET} fonttools_shebang LIMIT_COUNT 1)
string(REGEX REPLACE "^#![ ]*" "" fonttools_python "${fonttools_shebang}")
if(NOT fonttools_python OR NOT EXISTS ${fonttools_python})
  set(fonttools_python ${FIREWORKS_PYTHON3})
endif()
set(page_fonts ${PROJECT_BINARY_DIR}/page-fonts)
file(GLOB_RECURSE glyph_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h
  ${PROJECT_SOURCE_DIR}/toolkit/*.cpp ${PROJECT_SOURCE_DIR}/toolkit/*.h
  ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h
  ${PROJECT_SOURCE_DIR}/assets/Text/* ${PROJECT_SOURCE_DIR}/po/*.po)
add_custom_command(OUTPUT ${page_fonts}/glyphs.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${page_fonts}
  COMMAND ${FIREWORKS_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/web/glyphs.py ${page_fonts}/glyphs.txt ${glyph_sources}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/web/glyphs.py ${glyph_sources}
  COMMENT "Listing the characters the toy's texts use"
  VERBATIM)
set(subset_fonts)
foreach(font Andika-Regular Andika-Bold)
  add_custom_command(OUTPUT ${page_fonts}/${font}.ttf
    COMMAND ${FIREWORKS_PYFTSUBSET} ${PROJECT_SOURCE_DIR}/assets/Fonts/${font}.ttf
      --unicodes-file=${page_fonts}/glyphs.txt --output-file=${page_fonts}/${font}.ttf
      --layout-features= --drop-tables+=GSUB,GPOS,GDEF,Silt --name-IDs=* --notdef-outline
    # A cut-down font is a modified one, which may not carry the font's reserved name.
    COMMAND ${fonttools_python} ${PROJECT_SOURCE_DIR}/scripts/web/rename-font.py ${page_fonts}/${font}.ttf
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/Fonts/${font}.ttf ${page_fonts}/glyphs.txt
      ${PROJECT_SOURCE_DIR}/scripts/web/rename-font.py
    COMMENT "Cutting ${font} down to the toy's characters"
    VERBATIM)
  list(APPEND subset_fonts ${page_fonts}/${font}.ttf)
  target_link_options(fireworks PRIVATE "SHELL:--preload-file ${page_fonts}/${font}.ttf@/assets/Fonts/${font}.ttf")
endforeach()
add_custom_target(fireworks-page-fonts DEPENDS ${subset_fonts})
add_dependencies(fireworks fireworks-page-fonts)
# The assets folder's own fonts stay out of the package; the cut ones stand in their place.
target_link_options(fireworks PRIVATE "SHELL:--exclude-file ${FIREWORKS_ASSETS_DIR}/Fonts/*.ttf")
set_property(TARGET fireworks APPEND PROPERTY LINK_DEPENDS ${subset_fonts})

# index.html with the files' sizes, and every file gzipped beside itself.
set(page_folder ${PROJECT_BINARY_DIR}/app)
set(page_outputs ${page_folder}/index.html)
foreach(name index.html fireworks.js fireworks.wasm fireworks.data)
  list(APPEND page_outputs ${page_folder}/${name}.gz)
endforeach()
# The loading screen's texts in every language, from the catalogues' sources.
file(STRINGS ${PROJECT_SOURCE_DIR}/po/LINGUAS page_languages REGEX "^[^#]")
string(REGEX REPLACE "[ \t]+" ";" page_languages "${page_languages}")
set(page_catalogues ${PROJECT_SOURCE_DIR}/po/LINGUAS)
foreach(language IN LISTS page_languages)
  list(APPEND page_catalogues ${PROJECT_SOURCE_DIR}/po/${language}.po)
endforeach()
set(page_texts ${PROJECT_BINARY_DIR}/page-texts.json)
add_custom_command(OUTPUT ${page_texts}
  COMMAND ${FIREWORKS_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/web/page-texts.py ${page_texts} ${PROJECT_SOURCE_DIR}/po
    ${FIREWORKS_WEB_FOLDER}/index.html ${FIREWORKS_WEB_FOLDER}/page.js
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/web/page-texts.py ${page_catalogues} ${FIREWORKS_WEB_FOLDER}/index.html
    ${FIREWORKS_WEB_FOLDER}/page.js
  COMMENT "Collecting the loading screen's texts in every language"
  VERBATIM)
add_custom_command(OUTPUT ${page_outputs}
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${page_folder} -DTEMPLATE=${FIREWORKS_WEB_FOLDER}/index.html
    -DTEXTS=${page_texts} -P ${PROJECT_SOURCE_DIR}/scripts/web/page-files.cmake
  DEPENDS fireworks ${FIREWORKS_WEB_FOLDER}/index.html ${PROJECT_SOURCE_DIR}/scripts/web/page-files.cmake ${page_texts}
  COMMENT "Writing the page's index.html and its compressed files"
  VERBATIM)
add_custom_target(fireworks-page ALL DEPENDS ${page_outputs})
