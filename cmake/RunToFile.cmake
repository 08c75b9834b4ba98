# cmake -DPROGRAM=... -DARGUMENTS=a;b -DOUTPUT=file -P RunToFile.cmake
# Runs a program of the build and keeps its standard output in OUTPUT; a
# failing run fails the build and leaves no OUTPUT behind.
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "${PROGRAM} ${ARGUMENTS} failed: ${status}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
