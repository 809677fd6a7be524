# One static library per folder of sources and one test binary per folder of tests.
# Sources are globbed so that adding a file needs no edit here.

# velmo_library(<target> <folder> [DEPS <targets...>])
function(velmo_library target folder)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE fuentes CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  add_library(${target} STATIC ${fuentes})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${A_DEPS})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# velmo_tests(<target> <folder> <label> [DEPS <targets...>])
# The binary gets its own database on the private server (see tests/support).
function(velmo_tests target folder label)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE fuentes CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  add_executable(${target} ${fuentes})
  target_link_libraries(${target} PRIVATE velmo_test_main ${A_DEPS} GTest::gtest GTest::gmock Qt6::Test)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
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
