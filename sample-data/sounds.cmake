# The sample music and sound effects, synthesised by tools/soundsynth from the two UTF-8 lists in
# files/ (the lists themselves are packed from files/ like every text table).
set(_sound_lists "${CMAKE_CURRENT_LIST_DIR}/files/bgmlist.txt" "${CMAKE_CURRENT_LIST_DIR}/files/selist.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_sound_lists})

set(_sound_outputs "${TOLVARINE_SAMPLE_STAGING}/リーチ.ogg")
foreach(_list IN LISTS _sound_lists)
  file(STRINGS "${_list}" _lines ENCODING UTF-8)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "//")
      break()
    endif()
    if(_line MATCHES "^[^,]*,+([^,]+)")
      list(APPEND _sound_outputs "${TOLVARINE_SAMPLE_STAGING}/${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES _sound_outputs)

add_custom_command(
  OUTPUT ${_sound_outputs}
  COMMAND soundsynth ${_sound_lists} "${TOLVARINE_SAMPLE_STAGING}"
  DEPENDS soundsynth ${_sound_lists}
  COMMENT "Synthesising the sample music and sound effects"
  VERBATIM)
set_property(GLOBAL APPEND PROPERTY TOLVARINE_SAMPLE_GENERATED ${_sound_outputs})
