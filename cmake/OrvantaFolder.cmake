# Three precompiled headers serve the whole tree: every library of modules
# reuses the core one, every library of windows the widgets one, every test
# program the test one. A header compiled once per target would cost the cold
# build about 35 compilations of the same Qt headers and some 150 MB each.
# Targets reusing one agree in what matters to it: the same compiler options and
# the Qt macros its headers read (the other libraries' QT_*_LIB are not read).
add_library(orv_pch_core STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(orv_pch_core PRIVATE Qt6::Core)
target_precompile_headers(orv_pch_core PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_core.h)
add_library(orv_pch_widgets STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(orv_pch_widgets PRIVATE Qt6::Widgets)
target_precompile_headers(orv_pch_widgets PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch_widgets.h)

# orvanta_pch(<target> core|widgets|test): the shared header a target compiles with.
function(orvanta_pch target kind)
  target_precompile_headers(${target} REUSE_FROM orv_pch_${kind})
endfunction()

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
  orvanta_pch(orv_${name} core)

  add_library(orv_${name}_ui STATIC ${ui_sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(orv_${name}_ui PUBLIC orv_${name} Qt6::Widgets ${ARG_UI_DEPS})
  orvanta_pch(orv_${name}_ui widgets)
endfunction()
