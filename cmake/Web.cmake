# SPDX-License-Identifier: GPL-3.0-or-later
# The browser build (emscripten; scripts/web.sh configures it): the page's module and the
# build-time tools, which run under Node.js.
set(FIREWORKS_WEB_FOLDER ${PROJECT_SOURCE_DIR}/backend/sdl/web)

# The page's side of the platform, and the stats the page's console asks for.
target_sources(sdl_backend PRIVATE ${FIREWORKS_WEB_FOLDER}/Page.cpp)
target_sources(fireworks PRIVATE ${PROJECT_SOURCE_DIR}/app/fireworks/web/Stats.cpp)

# The engine throws and catches exceptions (a damaged settings file, a malformed script): with
# WebAssembly's own exception handling, which costs nothing until one is thrown.
# The library has only <experimental/coroutine> (engine/compat/Coroutine.h), which this clang
# uses with a warning that it will stop doing so in a later version.
# WebAssembly's SIMD (every current browser has it): loops vectorise as on the desktop, and
# -msse2 with it brings emscripten's SSE headers, so the spark compositor's SSE2 path is built.
foreach(target engine toolkit game headless_backend sdl_backend fireworks_app fireworks fireworks-soundgen)
  target_compile_options(${target} PRIVATE -fwasm-exceptions -Wno-deprecated-experimental-coroutine
    -msimd128 -msse2)
  target_link_options(${target} PRIVATE -fwasm-exceptions -msimd128)
endforeach()

# The sound generator writes into the build tree, so it runs under Node.js on the real files.
target_link_options(fireworks-soundgen PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1)

# The page: fireworks.js and fireworks.wasm, the assets packed beside them (fireworks.data) as
# the folder /assets, which page.js names with --assets (a page has no program path to find them
# beside), and backend/sdl/web/index.html as the page.
target_link_options(fireworks PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_fireworks_page_hidden,_fireworks_start_sound,_fireworks_get_int,_fireworks_tilt,_fireworks_device_motion,_fireworks_set_int,_fireworks_print_stats,_fireworks_element_rect
  -sEXPORTED_RUNTIME_METHODS=ccall
  # The JavaScript helpers that SDL's sound and Page.cpp call: a list in a file, since their
  # names start with $.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${FIREWORKS_WEB_FOLDER}/library-functions.json
  "SHELL:--pre-js ${FIREWORKS_WEB_FOLDER}/page.js"
  "SHELL:--preload-file ${FIREWORKS_ASSETS_DIR}@/assets"
  # The catalogues as /locale, beside /assets as share/locale lies beside share/fireworks.
  "SHELL:--preload-file ${FIREWORKS_LOCALE_DIR}@/locale")
set_property(TARGET fireworks APPEND PROPERTY LINK_DEPENDS ${FIREWORKS_WEB_FOLDER}/page.js)
add_dependencies(fireworks fireworks-assets fireworks-translations)
set_property(TARGET fireworks APPEND PROPERTY LINK_DEPENDS ${catalogues})
# The page's fonts, its index.html and the compressed copies (fireworks-page).
include(${CMAKE_CURRENT_LIST_DIR}/WebPage.cmake)
