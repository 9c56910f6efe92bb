# The window and effect packs "wnd.qvt", "cursor.qvt", "number.qvt", "number2.qvt" and
# "effects.qvt": frame pieces, pointer, arrows, digits, the shooting star and the monsters'
# entrance overlays drawn by tolvarine-windowart, each image one sprite; "effects.qvt" also holds
# the word pictures of textart/packed-with-others/effects.txt (tolvarine-textart). The battle
# backdrops "bg.qvt" come from tolvarine-windowart too, with the sprite list that gives their files
# names of their own. The committed pictures under wnd/ (the command menu's words) join "wnd.qvt".
file(GLOB windowart_committed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/wnd/*.png)
set(windowart_folder ${CMAKE_CURRENT_BINARY_DIR}/windowart)
set(windowart_words ${CMAKE_CURRENT_LIST_DIR}/textart/packed-with-others/effects.txt)
set(windowart_packs)
foreach(pack wnd cursor number number2 effects bg)
  list(APPEND windowart_packs ${TOLVARINE_SAMPLE_STAGING}/${pack}.qvt)
endforeach()
add_custom_command(OUTPUT ${windowart_packs}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${windowart_folder}
  COMMAND $<TARGET_FILE:tolvarine-windowart> ${windowart_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${windowart_committed} ${windowart_folder}/wnd
  COMMAND $<TARGET_FILE:tolvarine-textart> ${windowart_words} ${windowart_folder}/effects
  COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${TOLVARINE_SAMPLE_STAGING}/wnd.qvt ${windowart_folder}/wnd
  COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${TOLVARINE_SAMPLE_STAGING}/cursor.qvt ${windowart_folder}/cursor
  COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${TOLVARINE_SAMPLE_STAGING}/number.qvt ${windowart_folder}/number
  COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${TOLVARINE_SAMPLE_STAGING}/number2.qvt ${windowart_folder}/number2
  COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${TOLVARINE_SAMPLE_STAGING}/effects.qvt ${windowart_folder}/effects
  COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${TOLVARINE_SAMPLE_STAGING}/bg.qvt ${windowart_folder}/bg
    ${windowart_folder}/bg/sprites.txt
  DEPENDS tolvarine-windowart tolvarine-textart tolvarine-archive ${windowart_words}
    ${windowart_committed}
  COMMENT "Drawing the sample window and effect pieces"
  VERBATIM)
set_property(GLOBAL APPEND PROPERTY TOLVARINE_SAMPLE_GENERATED ${windowart_packs})
