# The scrambled category files EUKat03.txt and ESKat03.txt, made from their
# plain sources in categories/ with the key of Quorvane.ini.  With
# TOLMEDA_FULL_DATA the full data makes them from the tags it uses instead.
if(TOLMEDA_FULL_DATA)
  return()
endif()

set(category_files)
foreach(name EUKat03 ESKat03)
  add_custom_command(
    OUTPUT ${TOLMEDA_ADDIN_DIR}/${name}.txt
    COMMAND tolmeda-katscramble ${CMAKE_CURRENT_SOURCE_DIR}/Quorvane.ini
            ${CMAKE_CURRENT_SOURCE_DIR}/categories/${name}.tsv ${TOLMEDA_ADDIN_DIR}/${name}.txt
    DEPENDS tolmeda-katscramble ${CMAKE_CURRENT_SOURCE_DIR}/categories/${name}.tsv
            ${CMAKE_CURRENT_SOURCE_DIR}/Quorvane.ini
    COMMENT "Scrambling category file ${name}.txt"
    VERBATIM)
  list(APPEND category_files ${TOLMEDA_ADDIN_DIR}/${name}.txt)
endforeach()
add_custom_target(tolmeda_categories ALL DEPENDS ${category_files})
