# SPDX-License-Identifier: GPL-3.0-or-later
# The toy's catalogues: po/LANG.po for each language of po/LINGUAS, compiled by msgfmt into the
# build's locale folder as LANG/LC_MESSAGES/fireworks.mo. The folder lies beside the build's
# assets folder, as share/locale lies beside share/fireworks when installed, so the program finds
# it the same way in both (../locale from its assets).
find_program(FIREWORKS_MSGFMT msgfmt NO_CMAKE_FIND_ROOT_PATH)
find_program(FIREWORKS_MSGEN msgen NO_CMAKE_FIND_ROOT_PATH)
if(NOT FIREWORKS_MSGFMT OR NOT FIREWORKS_MSGEN)
  message(FATAL_ERROR "msgfmt and msgen (Debian's gettext) build the toy's catalogues: "
                      "scripts/install-deps.sh installs them")
endif()

set(FIREWORKS_LOCALE_DIR ${PROJECT_BINARY_DIR}/locale)
set(po ${PROJECT_SOURCE_DIR}/po)
file(STRINGS ${po}/LINGUAS lines REGEX "^[^#]")
string(REPLACE " " ";" FIREWORKS_LANGUAGES "${lines}")
# The same as one string, for the programs: "de es fr ...".
string(REPLACE ";" " " FIREWORKS_LANGUAGE_CODES "${FIREWORKS_LANGUAGES}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${po}/LINGUAS)

set(catalogues)
foreach(lang IN LISTS FIREWORKS_LANGUAGES)
  set(mo ${FIREWORKS_LOCALE_DIR}/${lang}/LC_MESSAGES/fireworks.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FIREWORKS_LOCALE_DIR}/${lang}/LC_MESSAGES
    # --check: the format of each entry and the header, as translators' tools expect them.
    COMMAND ${FIREWORKS_MSGFMT} --check --output-file=${mo} ${po}/${lang}.po
    DEPENDS ${po}/${lang}.po
    COMMENT "Compiling po/${lang}.po"
    VERBATIM)
  list(APPEND catalogues ${mo})
endforeach()
# The template with its English as the translation, so that the tests read its messages with the
# toy's own reader and compare them with each catalogue's.
set(FIREWORKS_TEMPLATE_MO ${PROJECT_BINARY_DIR}/po/template.mo)
add_custom_command(OUTPUT ${FIREWORKS_TEMPLATE_MO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/po
  COMMAND ${FIREWORKS_MSGEN} --output-file=${PROJECT_BINARY_DIR}/po/template.po ${po}/fireworks.pot
  COMMAND ${FIREWORKS_MSGFMT} --output-file=${FIREWORKS_TEMPLATE_MO} ${PROJECT_BINARY_DIR}/po/template.po
  DEPENDS ${po}/fireworks.pot
  COMMENT "Compiling the template for the tests"
  VERBATIM)
add_custom_target(fireworks-translations ALL DEPENDS ${catalogues} ${FIREWORKS_TEMPLATE_MO})

# Re-extracts po/fireworks.pot from the sources and merges it into every po/LANG.po.
add_custom_target(fireworks-pot COMMAND bash ${po}/update.sh WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
