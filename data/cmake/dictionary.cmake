# The dictionary files of the add-in's folder, compiled from the sample
# sources.  With TOLMEDA_FULL_DATA the full data set provides them instead.
if(TOLMEDA_FULL_DATA)
  return()
endif()

set(dictionary_outputs)
foreach(direction "EUFR;EUFR_06.TXT;hzeuvc06.txt" "FREU;FREU_06.TXT;hzfrvc06.txt")
  list(GET direction 0 source_name)
  list(GET direction 1 data_name)
  list(GET direction 2 index_name)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/samples/${source_name}.txt)
  set(data ${TOLMEDA_ADDIN_DIR}/${data_name})
  set(index ${TOLMEDA_ADDIN_DIR}/${index_name})
  add_custom_command(
    OUTPUT ${data} ${index}
    COMMAND tolmeda-dictc ${source} ${data} ${index}
    DEPENDS tolmeda-dictc ${source}
    COMMENT "Compiling the ${source_name} sample dictionary"
    VERBATIM)
  list(APPEND dictionary_outputs ${data} ${index})
endforeach()
add_custom_target(dictionary_samples ALL DEPENDS ${dictionary_outputs})
