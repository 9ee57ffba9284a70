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

# How the page gets each asset file (app/web/page_files.txt): the first package's files in
# `title_var`, the late ones in fetch order in `late_var`, those shipped beside it in `beside_var`.
function(vw_page_files title_var late_var beside_var)
  set(root "${PROJECT_SOURCE_DIR}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${root}/app/web/page_files.txt")
  file(STRINGS "${root}/app/web/page_files.txt" lines REGEX "^[a-z]+ ")
  set(late "")
  set(beside "")
  set(skip "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^(late|beside|skip) (.+)$" matched "${line}")
    if(NOT matched)
      message(FATAL_ERROR "app/web/page_files.txt: not a rule: ${line}")
    endif()
    set(kind ${CMAKE_MATCH_1})
    file(GLOB found CONFIGURE_DEPENDS RELATIVE "${root}" "${root}/${CMAKE_MATCH_2}")
    if(NOT found)
      message(FATAL_ERROR "app/web/page_files.txt: no file matches ${CMAKE_MATCH_2}")
    endif()
    list(APPEND ${kind} ${found})
  endforeach()
  list(REMOVE_DUPLICATES late)
  file(GLOB_RECURSE title CONFIGURE_DEPENDS RELATIVE "${root}" "${root}/Art/*" "${root}/Audio/*"
    "${root}/Fonts/*")
  foreach(kind late beside skip)
    if(${kind})
      list(REMOVE_ITEM title ${${kind}})
    endif()
  endforeach()
  list(SORT title)
  set(${title_var} "${title}" PARENT_SCOPE)
  set(${late_var} "${late}" PARENT_SCOPE)
  set(${beside_var} "${beside}" PARENT_SCOPE)
endfunction()

# The page: the game's own shell, its saves in IndexedDB, the title's files packed beside it,
# the rest fetched after the title, a manifest and a service worker, and compressed twins of the
# files that compress (app/web/finish_page.mjs). The lists it is made from are written only when
# their text changes (file CONFIGURE): scripts/web configures every time, and a page linked
# again each time would cost each test that builds it half a minute.
function(vw_web_page target)
  set(web "${PROJECT_SOURCE_DIR}/app/web")
  set(storage "${PROJECT_SOURCE_DIR}/engine/io/storage_web.js")
  # SDL's audio resumes the page's AudioContext on the first touch with these; a response file
  # keeps their '$' from the shell.
  set(rsp "${CMAKE_BINARY_DIR}/web-library-funcs.rsp")
  file(CONFIGURE OUTPUT "${rsp}" @ONLY
    CONTENT "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]\n")
  vw_page_files(title late beside)
  set(preload "")
  foreach(file IN LISTS title)
    list(APPEND preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/${file}@/${file}")
  endforeach()
  set(late_list "${CMAKE_BINARY_DIR}/late_file_list.js")
  list(JOIN late "\",\n  \"" quoted)
  file(CONFIGURE OUTPUT "${late_list}" @ONLY
    CONTENT "var vwLateFiles = [\n  \"${quoted}\"\n];\n")
  set(shipped ${title} ${late} ${beside})
  list(TRANSFORM shipped PREPEND "${PROJECT_SOURCE_DIR}/")
  # What finish_page.mjs lays out beside the page.
  set(page_list "${CMAKE_BINARY_DIR}/page_files.list")
  list(TRANSFORM late PREPEND "late ")
  list(TRANSFORM beside PREPEND "beside ")
  list(JOIN late "\n" late_lines)
  list(JOIN beside "\n" beside_lines)
  file(CONFIGURE OUTPUT "${page_list}" CONTENT "${late_lines}\n${beside_lines}\n" @ONLY)
  set(page_js "${late_list};${web}/late_files.js;${web}/service_worker.js;${web}/finish_page.mjs")
  set_target_properties(${target} PROPERTIES SUFFIX ".html"
    LINK_DEPENDS "${web}/shell.html;${storage};${page_js};${shipped}")
  target_link_options(${target} PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1 -sFETCH=1 -lidbfs.js -sMINIFY_HTML=0
    "@${rsp}"
    "SHELL:--shell-file ${web}/shell.html" "SHELL:--pre-js ${storage}"
    "SHELL:--pre-js ${late_list}" "SHELL:--pre-js ${web}/late_files.js"
    ${preload})
  find_program(VW_NODE node REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${VW_NODE}" "${web}/finish_page.mjs" "$<TARGET_FILE_DIR:${target}>"
      "${PROJECT_SOURCE_DIR}" "${PROJECT_VERSION}" "${page_list}"
    VERBATIM)
endfunction()

# SDL sizes the page's canvas by the pixel ratio app/web/pixel_ratio.js gives: the screen's own,
# within a pixel budget.
function(vw_web_pixel_budget target)
  set(js "${PROJECT_SOURCE_DIR}/app/web/pixel_ratio.js")
  target_link_options(${target} PRIVATE "SHELL:--js-library ${js}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${js}")
endfunction()
