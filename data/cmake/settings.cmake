# Quorvane.ini, the add-in's settings, into the add-in's folder.
add_custom_command(
  OUTPUT ${TOLMEDA_ADDIN_DIR}/Quorvane.ini
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/Quorvane.ini ${TOLMEDA_ADDIN_DIR}/Quorvane.ini
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Quorvane.ini
  COMMENT "Settings Quorvane.ini"
  VERBATIM)
add_custom_target(tolmeda_settings ALL DEPENDS ${TOLMEDA_ADDIN_DIR}/Quorvane.ini)
