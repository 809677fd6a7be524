# One static library per folder of sources (two for a folder with windows) and one test binary per folder
# of tests. Sources are globbed so that adding a file needs no edit here.
#
# A folder's files are of two parts. Its windows (`NARO_FR_*`), its window registration (`registro.cpp`)
# and whatever sits in a `ui/` subfolder form the UI part; every other file is logic, built into a library
# that links no QtWidgets, so a logic file that reaches a widget or window header fails to compile.

# velmo_sources(<out> <folder> <LOGIC|UI|ALL> [UI_REGEX <regex>])
# UI_REGEX adds the file names it matches to the UI part (for a platform component whose widgets keep
# their place among the rest).
function(velmo_sources out folder parte)
  cmake_parse_arguments(A "" "UI_REGEX" "" ${ARGN})
  file(GLOB_RECURSE fuentes CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  set(elegidas "")
  foreach(f ${fuentes})
    get_filename_component(nombre ${f} NAME)
    file(RELATIVE_PATH relativa ${CMAKE_CURRENT_SOURCE_DIR}/${folder} ${f})
    set(es_ui FALSE)
    if(nombre MATCHES "^NARO_FR_" OR nombre STREQUAL "registro.cpp" OR relativa MATCHES "(^|/)ui/")
      set(es_ui TRUE)
    elseif(A_UI_REGEX AND nombre MATCHES "${A_UI_REGEX}")
      set(es_ui TRUE)
    endif()
    if(parte STREQUAL "ALL" OR (parte STREQUAL "UI" AND es_ui) OR (parte STREQUAL "LOGIC" AND NOT es_ui))
      list(APPEND elegidas ${f})
    endif()
  endforeach()
  set(${out} ${elegidas} PARENT_SCOPE)
endfunction()

# velmo_library(<target> <folder> [PART LOGIC|UI|ALL] [UI_REGEX <regex>] [VISTA <view>] [PUBLICA] [DEPS <targets...>])
# A part with no sources becomes an interface library that only passes its DEPS on. The library's sources
# see the source folders of its view (see velmo_vista); with PUBLICA its users see them too. A logic part
# is also kept from the widget headers (velmo_sin_widgets).
function(velmo_library target folder)
  cmake_parse_arguments(A "PUBLICA" "PART;UI_REGEX;VISTA" "DEPS" ${ARGN})
  if(NOT A_PART)
    set(A_PART ALL)
  endif()
  velmo_sources(fuentes ${folder} ${A_PART} UI_REGEX "${A_UI_REGEX}")
  set(hay_cpp FALSE)
  foreach(f ${fuentes})
    if(f MATCHES "\\.cpp$")
      set(hay_cpp TRUE)
    endif()
  endforeach()
  if(NOT hay_cpp)
    add_library(${target} INTERFACE)
    if(A_PUBLICA)
      target_include_directories(${target} INTERFACE ${A_VISTA})
    endif()
    target_link_libraries(${target} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${fuentes})
  if(A_PUBLICA)
    target_include_directories(${target} PUBLIC ${A_VISTA})
  else()
    target_include_directories(${target} PRIVATE ${A_VISTA})
  endif()
  if(A_PART STREQUAL "LOGIC")
    velmo_sin_widgets(${target})
  endif()
  target_link_libraries(${target} PUBLIC ${A_DEPS})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# velmo_vista(<out> <name> <folders...>)
# A folder of the build holding one link per source folder named (core, platform, an area): the include
# root of whoever may use exactly those folders. An area sees itself, core, platform and the areas it
# declares; a header of any other folder is not found, so an undeclared use fails to compile.
function(velmo_vista out nombre)
  set(dir ${CMAKE_BINARY_DIR}/vistas/${nombre})
  file(MAKE_DIRECTORY ${dir})
  file(GLOB viejas LIST_DIRECTORIES true ${dir}/*)
  foreach(v ${viejas})
    get_filename_component(n ${v} NAME)
    if(NOT n IN_LIST ARGN)
      file(REMOVE ${v})
    endif()
  endforeach()
  foreach(carpeta ${ARGN})
    if(NOT IS_SYMLINK ${dir}/${carpeta})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${carpeta} ${dir}/${carpeta} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${dir} PARENT_SCOPE)
endfunction()

# velmo_sin_widgets(<target>)
# Puts before every other include folder of <target> one whose QtWidgets/ and QtPrintSupport/ headers
# each stop the compilation: a logic file that includes a widget header fails to build. (Their short
# names, <QWidget>, are not found at all: logic libraries do not link QtWidgets.)
function(velmo_sin_widgets target)
  set(dir ${CMAKE_BINARY_DIR}/sin_widgets)
  if(NOT EXISTS ${dir}/.hecho)
    get_target_property(raices Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(raices_impresion Qt6::PrintSupport INTERFACE_INCLUDE_DIRECTORIES)
    foreach(modulo QtWidgets QtPrintSupport)
      foreach(raiz ${raices} ${raices_impresion})
        if(IS_DIRECTORY ${raiz}/${modulo})
          file(GLOB cabeceras RELATIVE ${raiz}/${modulo} ${raiz}/${modulo}/*)
          foreach(c ${cabeceras})
            if(NOT IS_DIRECTORY ${raiz}/${modulo}/${c})
              file(WRITE ${dir}/${modulo}/${c}
                   "#error \"A logic library includes ${modulo}/${c}: widgets belong to the area's UI part\"\n")
            endif()
          endforeach()
        endif()
      endforeach()
    endforeach()
    file(WRITE ${dir}/.hecho "")
  endif()
  target_include_directories(${target} BEFORE PRIVATE ${dir})
endfunction()

# velmo_logic_check(<logic targets...>)
# A test that no logic library brings QtWidgets: a small program linked against each one whole (every
# object of the archive, so a widget symbol any of them uses is an undefined reference and fails the
# build), every library of its link interface kept (--no-as-needed), whose resolved shared libraries must
# not include QtWidgets (QtPrintSupport, which needs QtWidgets, shows it too).
function(velmo_logic_check)
  set(programas "")
  foreach(logica ${ARGN})
    set(sonda velmo_sonda_${logica})
    add_executable(${sonda} ${PROJECT_SOURCE_DIR}/cmake/sonda_logica.cpp)
    target_link_libraries(${sonda} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${logica}>")
    target_link_options(${sonda} PRIVATE -Wl,--no-as-needed)
    list(APPEND programas $<TARGET_FILE:${sonda}>)
  endforeach()
  add_test(NAME velmo_logica_sin_widgets
           COMMAND ${CMAKE_COMMAND} "-DPROGRAMAS=${programas}" -P ${PROJECT_SOURCE_DIR}/cmake/logica_sin_widgets.cmake)
  set_tests_properties(velmo_logica_sin_widgets PROPERTIES LABELS "core;build")
endfunction()

# velmo_tests(<target> <folder> <label> [VISTA <view>] [MAIN <test main library>] [DEPS <targets...>])
# The binary gets its own database on the private server (see tests/support).
function(velmo_tests target folder label)
  cmake_parse_arguments(A "" "MAIN;VISTA" "DEPS" ${ARGN})
  if(NOT A_MAIN)
    set(A_MAIN velmo_test_main)
  endif()
  file(GLOB_RECURSE fuentes CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  add_executable(${target} ${fuentes})
  target_link_libraries(${target} PRIVATE ${A_MAIN} ${A_DEPS} GTest::gtest GTest::gmock Qt6::Test)
  target_include_directories(${target} PRIVATE ${A_VISTA})
  # In a unity batch every test file is an included file, so GCC takes a fixture in an unnamed namespace
  # for one declared in a header; each batch is still one file of its own.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-subobject-linkage)
  # Failure messages print Qt strings, bytes and variants as text (tests/support/impresion_qt.h): given to
  # every file of the program, so no file prints them otherwise.
  target_compile_options(${target} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/support/impresion_qt.h")
  # One ctest entry per binary: the binary builds one database for all its cases.
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1800)
endfunction()

# True when <folder> holds at least one source file; lets a component be declared before it exists.
function(velmo_has_sources out folder)
  file(GLOB_RECURSE fuentes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(fuentes)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
