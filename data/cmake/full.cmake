# The full data of the add-in's folder, built from open linguistic data that
# installs from Debian packages (see tools/data/build.py and .ci/install).
# Only with -DTOLMEDA_FULL_DATA=ON; the sample rules stand aside then.
if(NOT TOLMEDA_FULL_DATA)
  return()
endif()

find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)
find_program(TOLMEDA_LT_PRINT lt-print REQUIRED)
find_program(TOLMEDA_LT_PROC lt-proc REQUIRED)

set(full_data_work ${CMAKE_BINARY_DIR}/data-full)
set(full_data_report ${full_data_work}/REPORT.md)
set(full_data_tool_dir ${CMAKE_SOURCE_DIR}/tools/data)
file(GLOB full_data_scripts ${full_data_tool_dir}/*.py ${full_data_tool_dir}/heldout/*.txt
     ${CMAKE_SOURCE_DIR}/data/closed/*.tsv)
list(APPEND full_data_scripts ${CMAKE_SOURCE_DIR}/addin/core/Kategoriak.cpp)

# The files of the packages: a new package version rebuilds the data.
execute_process(
  COMMAND ${Python3_EXECUTABLE} -c
          "import sys; sys.path.insert(0, sys.argv[1]); import sources; print(';'.join(sources.Sources().all_files()))"
          ${full_data_tool_dir}
  OUTPUT_VARIABLE full_data_inputs
  OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
foreach(input IN LISTS full_data_inputs)
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "TOLMEDA_FULL_DATA needs ${input}: run .ci/install first")
  endif()
endforeach()

set(full_data_args
  --work ${full_data_work}
  --lettercode $<TARGET_FILE:tolmeda-lettercode>
  --lt-print ${TOLMEDA_LT_PRINT}
  --lt-proc ${TOLMEDA_LT_PROC}
  --categories ${CMAKE_SOURCE_DIR}/data/categories
  --closed ${CMAKE_SOURCE_DIR}/data/closed
  --category-table ${CMAKE_SOURCE_DIR}/addin/core/Kategoriak.cpp
  --addin ${TOLMEDA_ADDIN_DIR}
  --report ${full_data_report})
set(full_data_tools tolmeda-lettercode tolmeda-fstc tolmeda-dictc tolmeda-katscramble
                    ${CMAKE_SOURCE_DIR}/data/Quorvane.ini)
list(APPEND full_data_args
  --fstc $<TARGET_FILE:tolmeda-fstc>
  --dictc $<TARGET_FILE:tolmeda-dictc>
  --katscramble $<TARGET_FILE:tolmeda-katscramble>
  --settings ${CMAKE_SOURCE_DIR}/data/Quorvane.ini)
set(full_data_outputs ${full_data_report}
  ${TOLMEDA_ADDIN_DIR}/lmeuxx06.fst ${TOLMEDA_ADDIN_DIR}/lmfrxx06.fst
  ${TOLMEDA_ADDIN_DIR}/EUFR_06.TXT ${TOLMEDA_ADDIN_DIR}/hzeuvc06.txt
  ${TOLMEDA_ADDIN_DIR}/FREU_06.TXT ${TOLMEDA_ADDIN_DIR}/hzfrvc06.txt
  ${TOLMEDA_ADDIN_DIR}/EUKat03.txt ${TOLMEDA_ADDIN_DIR}/ESKat03.txt)

add_custom_command(
  OUTPUT ${full_data_outputs}
  COMMAND ${Python3_EXECUTABLE} ${full_data_tool_dir}/build.py ${full_data_args}
  DEPENDS ${full_data_scripts} ${full_data_tools} ${full_data_inputs}
  COMMENT "Building the full data from the open linguistic data (a few minutes)"
  VERBATIM)
add_custom_target(full_data ALL DEPENDS ${full_data_outputs})

# Targets that stand for the sample files elsewhere in the build stand for the
# full data here.
foreach(sample_target tolmeda_categories dictionary_samples lexicon_samples)
  if(NOT TARGET ${sample_target})
    add_custom_target(${sample_target})
    add_dependencies(${sample_target} full_data)
  endif()
endforeach()
