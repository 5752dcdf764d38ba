# Each source folder gives two libraries:
#   orv_<name>     its modules: every .cpp directly in the folder (no widgets),
#   orv_<name>_ui  its windows: every .cpp under the folder's ui/ subfolder.
# orvanta_folder(<name>
#   [MODULE_DEPS targets...]   libraries the modules link (Qt::Core is always there)
#   [UI_DEPS targets...])      further libraries the windows link (Qt::Widgets always)
function(orvanta_folder name)
  cmake_parse_arguments(ARG "" "" "MODULE_DEPS;UI_DEPS" ${ARGN})
  file(GLOB module_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  file(GLOB ui_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)

  add_library(orv_${name} STATIC ${module_sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(orv_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(orv_${name} PUBLIC Qt6::Core ${ARG_MODULE_DEPS})
  target_precompile_headers(orv_${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_core.h)

  add_library(orv_${name}_ui STATIC ${ui_sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(orv_${name}_ui PUBLIC orv_${name} Qt6::Widgets ${ARG_UI_DEPS})
  target_precompile_headers(orv_${name}_ui PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_widgets.h)
endfunction()
