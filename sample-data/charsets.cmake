# The character sheets "char.qvt": figures drawn by tolvarine-charsheets, and the battle's weapons
# and bullet drawn by tolvarine-windowart; each image one sprite.
set(charsheet_folder ${CMAKE_CURRENT_BINARY_DIR}/charsheets)
set(charsheet_pack ${TOLVARINE_SAMPLE_STAGING}/char.qvt)
add_custom_command(OUTPUT ${charsheet_pack}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${charsheet_folder}
  COMMAND $<TARGET_FILE:tolvarine-charsheets> ${charsheet_folder}
  COMMAND $<TARGET_FILE:tolvarine-windowart> ${charsheet_folder} char
  COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${charsheet_pack} ${charsheet_folder}
  DEPENDS tolvarine-charsheets tolvarine-windowart tolvarine-archive
  COMMENT "Drawing the sample character sheets into char.qvt"
  VERBATIM)
set_property(GLOBAL APPEND PROPERTY TOLVARINE_SAMPLE_GENERATED ${charsheet_pack})
