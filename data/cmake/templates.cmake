# The shipped template, copied into the add-in's folder as it stands.
add_custom_command(
  OUTPUT ${TOLMEDA_ADDIN_DIR}/Quorvane00.dot
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/templates/Quorvane00.dot
          ${TOLMEDA_ADDIN_DIR}/Quorvane00.dot
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/templates/Quorvane00.dot
  COMMENT "Copying the shipped template")
add_custom_target(tolmeda_templates ALL DEPENDS ${TOLMEDA_ADDIN_DIR}/Quorvane00.dot)
