# Packs whose pictures are words, one per description under textart/ (credit.txt makes
# "credit.qvt"), drawn with the game's Mincho face by tolvarine-textart, each image one sprite.
file(GLOB textart_descriptions CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/textart/*.txt)
foreach(description IN LISTS textart_descriptions)
  get_filename_component(pack ${description} NAME_WE)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/textart/${pack})
  set(output ${TOLVARINE_SAMPLE_STAGING}/${pack}.qvt)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND $<TARGET_FILE:tolvarine-textart> ${description} ${folder}
    COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${output} ${folder}
    DEPENDS tolvarine-textart tolvarine-archive ${description}
    COMMENT "Drawing the sample pictures of ${pack}.qvt"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY TOLVARINE_SAMPLE_GENERATED ${output})
endforeach()
