# Packs whose pictures are words, from the descriptions under textart/ (credit.txt makes
# "credit.qvt"), drawn with the game's Mincho face by tolvarine-textart, each image one sprite.
# A pack may take several descriptions, named <pack>.<anything>.txt beside <pack>.txt, so the
# pictures of one pack can come from the places that need them. The title menu and the
# member-making list show the windows' pointer: tolvarine-windowart draws it into their packs, so
# every pack holds the same "cursor.png" (the game keeps one texture per image name).
set(textart_packs_with_pointer title making)
file(GLOB textart_descriptions CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/textart/*.txt)
set(textart_packs)
foreach(description IN LISTS textart_descriptions)
  get_filename_component(pack ${description} NAME_WE)
  list(APPEND textart_packs ${pack})
  list(APPEND textart_of_${pack} ${description})
endforeach()
list(REMOVE_DUPLICATES textart_packs)
foreach(pack IN LISTS textart_packs)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/textart/${pack})
  set(output ${TOLVARINE_SAMPLE_STAGING}/${pack}.qvt)
  set(draw_commands)
  set(draw_tools tolvarine-textart)
  foreach(description IN LISTS textart_of_${pack})
    list(APPEND draw_commands COMMAND $<TARGET_FILE:tolvarine-textart> ${description} ${folder})
  endforeach()
  if(pack IN_LIST textart_packs_with_pointer)
    list(APPEND draw_commands COMMAND $<TARGET_FILE:tolvarine-windowart> ${folder} wnd cursor.png)
    list(APPEND draw_tools tolvarine-windowart)
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    ${draw_commands}
    COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${output} ${folder}
    DEPENDS ${draw_tools} tolvarine-archive ${textart_of_${pack}}
    COMMENT "Drawing the sample pictures of ${pack}.qvt"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY TOLVARINE_SAMPLE_GENERATED ${output})
endforeach()
