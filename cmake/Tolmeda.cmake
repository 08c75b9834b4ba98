# Common settings and helpers of the build.

# The add-in's folder, laid out as an installed add-in would be.
set(TOLMEDA_ADDIN_DIR ${CMAKE_BINARY_DIR}/addin)
# Command-line programs.
set(TOLMEDA_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${TOLMEDA_ADDIN_DIR} ${TOLMEDA_BIN_DIR})

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${TOLMEDA_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

add_compile_options(-Wall -Wextra)

if(TOLMEDA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# tolmeda_addin_library(<target> <sources>...)
# A shared library that belongs in the add-in's folder: plain lib<name>.so,
# only explicitly exported symbols visible, and RUNPATH=$ORIGIN so that the
# libraries of the folder find one another without naming it.
function(tolmeda_addin_library target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${TOLMEDA_ADDIN_DIR}
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "$ORIGIN"
    INSTALL_RPATH "$ORIGIN")
  target_link_options(${target} PRIVATE -Wl,--enable-new-dtags -Wl,--no-undefined)
endfunction()

# tolmeda_private_cxx_runtime(<target>...)
# Links the C++ and GCC run-times into each target instead of loading the
# shared ones.  A command-line lookup runs only the program and the engine
# libraries it opens; when none of them needs libstdc++.so, the process maps
# and relocates none, which was most of its start.  Only for the program and
# for libraries whose exports are plain C and which hide all they link
# (--exclude-libs,ALL): a library that hands C++ objects to its host keeps the
# host's run-time.  Not with the sanitizers, whose run-times must be shared.
function(tolmeda_private_cxx_runtime)
  if(TOLMEDA_SANITIZE OR CMAKE_CXX_FLAGS MATCHES "sanitize")
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endforeach()
endfunction()

# tolmeda_test(<name> SOURCES <files>... [LIBS <targets>...] [LABELS <labels>...]
#              [ENVIRONMENT <NAME=VALUE>...])
# One GoogleTest executable registered with CTest.  Tests run with the build's
# add-in folder in TOLMEDA_ADDIN_DIR, any further ENVIRONMENT, and never open a
# dialog.
function(tolmeda_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The tests' environment comes from a launcher: a list-valued ENVIRONMENT
  # property does not survive test discovery.
  set(launcher ${CMAKE_COMMAND} -E env "TOLMEDA_ADDIN_DIR=${TOLMEDA_ADDIN_DIR}" "TOLMEDA_BIN_DIR=${TOLMEDA_BIN_DIR}"
      QT_QPA_PLATFORM=offscreen ${T_ENVIRONMENT})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}")
endfunction()
