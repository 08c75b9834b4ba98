# The help files of the add-in's folder: our own HTML pages, in Basque and in
# French, under the file names the add-in opens.
set(help_files)
foreach(language eu fr)
  set(help_file ${TOLMEDA_ADDIN_DIR}/TolmedaEuFr_${language}.hlp)
  add_custom_command(
    OUTPUT ${help_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/help/TolmedaEuFr_${language}.html ${help_file}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help/TolmedaEuFr_${language}.html
    COMMENT "Help file TolmedaEuFr_${language}.hlp"
    VERBATIM)
  list(APPEND help_files ${help_file})
endforeach()
add_custom_target(tolmeda_help ALL DEPENDS ${help_files})
