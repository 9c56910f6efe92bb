# The monster pictures "monster.qvt": one creature per row of the sample monster book and the
# numbered pictures of the big star monsters, drawn by tolvarine-monsterart, each image one
# sprite. The star monsters are the records numbered 265 to 328 (the dungeon floor's star ids
# 264 to 327 are their record indices).
set(monsterart_folder ${CMAKE_CURRENT_BINARY_DIR}/monsterart)
set(monsterart_book ${CMAKE_CURRENT_LIST_DIR}/files/モンスター図鑑.txt)
set(monsterart_pack ${TOLVARINE_SAMPLE_STAGING}/monster.qvt)
add_custom_command(OUTPUT ${monsterart_pack}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${monsterart_folder}
  COMMAND $<TARGET_FILE:tolvarine-monsterart> ${monsterart_book} ${monsterart_folder} 265-328
  COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${monsterart_pack} ${monsterart_folder}
  DEPENDS tolvarine-monsterart tolvarine-archive ${monsterart_book}
  COMMENT "Drawing the sample monsters into monster.qvt"
  VERBATIM)
set_property(GLOBAL APPEND PROPERTY TOLVARINE_SAMPLE_GENERATED ${monsterart_pack})
