# The web build (emcmake): the libraries scripts/web-deps built into VW_WEB_PREFIX, linked by
# their paths under the names the desktop's packages give them (emscripten's own ports would
# download them), and the machine's header-only libraries through a folder of their own, since
# the rest of /usr/include is not for the web.
set(VW_WEB_PREFIX "" CACHE PATH "The web libraries' prefix, as scripts/web-deps prints it")
if(NOT EXISTS "${VW_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "VW_WEB_PREFIX must name the prefix scripts/web-deps built")
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# The command line's parser reports through exceptions, which emscripten drops by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(vw_host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${vw_host_headers}")
foreach(dir nlohmann CLI)
  file(CREATE_LINK "/usr/include/${dir}" "${vw_host_headers}/${dir}" SYMBOLIC)
endforeach()

function(vw_web_library target includes)
  list(TRANSFORM ARGN PREPEND "${VW_WEB_PREFIX}/lib/lib")
  list(TRANSFORM ARGN APPEND ".a")
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
vw_web_library(SDL2::SDL2 "${VW_WEB_PREFIX}/include;${VW_WEB_PREFIX}/include/SDL2" SDL2)
vw_web_library(PkgConfig::SDL2_EXTRA "${VW_WEB_PREFIX}/include/SDL2" SDL2_image SDL2_mixer
  SDL2_ttf png16 freetype vorbisfile vorbis ogg z)
vw_web_library(PkgConfig::SODIUM "${VW_WEB_PREFIX}/include" sodium)
vw_web_library(nlohmann_json::nlohmann_json "${vw_host_headers}")

# The page: the game's own shell, its saves in IndexedDB, its assets packed beside it.
function(vw_web_page target)
  set(web "${PROJECT_SOURCE_DIR}/app/web")
  set(storage "${PROJECT_SOURCE_DIR}/engine/io/storage_web.js")
  # SDL's audio resumes the page's AudioContext on the first touch with these; a response file
  # keeps their '$' from the shell.
  set(rsp "${CMAKE_BINARY_DIR}/web-library-funcs.rsp")
  file(WRITE "${rsp}" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".html"
    LINK_DEPENDS "${web}/shell.html;${storage}")
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1 -sFETCH=1 -lidbfs.js -sMINIFY_HTML=0
    "@${rsp}"
    "SHELL:--shell-file ${web}/shell.html" "SHELL:--pre-js ${storage}"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Art@/Art"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Audio@/Audio"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Fonts@/Fonts")
endfunction()

# SDL sizes the page's canvas by the pixel ratio app/web/pixel_ratio.js gives: the screen's own,
# within a pixel budget.
function(vw_web_pixel_budget target)
  set(js "${PROJECT_SOURCE_DIR}/app/web/pixel_ratio.js")
  target_link_options(${target} PRIVATE "SHELL:--js-library ${js}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${js}")
endfunction()
