# The member-making screen "making.qvt": the field labels, the statistic list and its cursor,
# drawn by tolvarine-makingart, each image one sprite.
set(making_folder ${CMAKE_CURRENT_BINARY_DIR}/making)
set(making_pack ${TOLVARINE_SAMPLE_STAGING}/making.qvt)
add_custom_command(OUTPUT ${making_pack}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${making_folder}
  COMMAND $<TARGET_FILE:tolvarine-makingart> ${making_folder}
  COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${making_pack} ${making_folder}
  DEPENDS tolvarine-makingart tolvarine-archive
  COMMENT "Drawing the sample member-making screen into making.qvt"
  VERBATIM)
set_property(GLOBAL APPEND PROPERTY TOLVARINE_SAMPLE_GENERATED ${making_pack})
