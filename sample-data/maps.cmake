# The tile maps: each description maps/<name>.txt becomes <name>.scm through tolvarine-archive
# map-create; their tiles "mapdata.qvt" are drawn by tolvarine-maptiles, each image one sprite.
file(GLOB _map_descriptions CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/maps/*.txt)
list(SORT _map_descriptions)
foreach(_description IN LISTS _map_descriptions)
  get_filename_component(_map_name ${_description} NAME_WE)
  set(_map ${TOLVARINE_SAMPLE_STAGING}/${_map_name}.scm)
  add_custom_command(OUTPUT ${_map}
    COMMAND $<TARGET_FILE:tolvarine-archive> map-create ${_map} ${_description}
    DEPENDS tolvarine-archive ${_description}
    COMMENT "Writing the sample tile map ${_map_name}.scm"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY TOLVARINE_SAMPLE_GENERATED ${_map})
endforeach()

set(_map_tile_folder ${CMAKE_CURRENT_BINARY_DIR}/maptiles)
set(_map_tile_pack ${TOLVARINE_SAMPLE_STAGING}/mapdata.qvt)
add_custom_command(OUTPUT ${_map_tile_pack}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_map_tile_folder}
  COMMAND $<TARGET_FILE:tolvarine-maptiles> ${_map_tile_folder}
  COMMAND $<TARGET_FILE:tolvarine-archive> qvt-create ${_map_tile_pack} ${_map_tile_folder}
  DEPENDS tolvarine-maptiles tolvarine-archive
  COMMENT "Drawing the sample map tiles into mapdata.qvt"
  VERBATIM)
set_property(GLOBAL APPEND PROPERTY TOLVARINE_SAMPLE_GENERATED ${_map_tile_pack})
