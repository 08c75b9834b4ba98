# The transducer files of the add-in's folder, compiled from the sample
# lexicons (samples/lmeu.pairs, samples/lmfr.pairs).  With TOLMEDA_FULL_DATA
# the full data set provides them instead.
if(TOLMEDA_FULL_DATA OR NOT TARGET tolmeda-fstc)
  return()
endif()

# The compiler's default alignment, as for the full data (tools/fstc/README.md,
# Alignment).  A fixed file date, so that the same sources give the same bytes.
set(lexicon_file_date 1700000000)
set(lexicon_outputs)
foreach(lexicon "lmeu;lmeuxx06.fst" "lmfr;lmfrxx06.fst")
  list(GET lexicon 0 source_name)
  list(GET lexicon 1 transducer_name)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/samples/${source_name}.pairs)
  set(pairs ${CMAKE_CURRENT_BINARY_DIR}/${source_name}.pairs)
  set(transducer ${TOLMEDA_ADDIN_DIR}/${transducer_name})
  add_custom_command(
    OUTPUT ${transducer}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${pairs}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/pair_list.cmake
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${lexicon_file_date}
            $<TARGET_FILE:tolmeda-fstc> -o ${transducer} ${pairs}
    DEPENDS tolmeda-fstc ${source} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/scripts/pair_list.cmake
    COMMENT "Compiling the ${source_name} sample lexicon into ${transducer_name}"
    VERBATIM)
  list(APPEND lexicon_outputs ${transducer})
endforeach()
add_custom_target(lexicon_samples ALL DEPENDS ${lexicon_outputs})
