# The three deliverables, named as the host knows them. Each folder's sources are gathered by glob so an
# area can add files without touching this list.

# Include rule: a module's public declarations live in include/ (the object module's in one folder per layer,
# include/<layer>/, named by file name only: "TELKString.h"); a folder's private headers are included with
# same-folder quotes, or by a target that adds that folder PRIVATE. The project root is on no public include
# path.

# The object module is built in layers (cmake/ObjectLayers.cmake), lowest first: the growable arrays (headers
# only), the triangulation kernel, the framework, the string, its styles, the other entities and the
# composition root. Each layer is an object library that sees its own and the lower layers' header folders
# only, so an include of a higher layer's header fails to compile; cmake/CheckLayerIncludes.cmake, run before
# any layer compiles, refuses what include paths cannot (a relative path, a header no source of its layer
# includes). A lower layer reaches a higher one only through hooks the composition root installs.
include(${PROJECT_SOURCE_DIR}/cmake/ObjectLayers.cmake)

set(ZQ_LAYER_FILES)
foreach(layer ${ZQ_OBJECT_LAYERS})
  zq_layer_folders(${layer} ${PROJECT_SOURCE_DIR} folders)
  foreach(folder ${folders})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND ZQ_LAYER_FILES ${found})
  endforeach()
endforeach()
set(ZQ_LAYER_STAMP ${CMAKE_BINARY_DIR}/layer-includes.checked)
add_custom_command(OUTPUT ${ZQ_LAYER_STAMP}
  COMMAND ${CMAKE_COMMAND} -DZQ_ROOT=${PROJECT_SOURCE_DIR} -DZQ_STAMP=${ZQ_LAYER_STAMP}
          -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
  DEPENDS ${ZQ_LAYER_FILES} ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
          ${PROJECT_SOURCE_DIR}/cmake/ObjectLayers.cmake
  COMMENT "Checking the object module's includes against its layers" VERBATIM)
add_custom_target(zq_layer_includes DEPENDS ${ZQ_LAYER_STAMP})

# Every public header folder of the object module, for targets that take its declarations without linking it.
set(ZQ_OBJECT_INCLUDE_DIRS)
foreach(layer ${ZQ_OBJECT_LAYERS})
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/include/${layer})
    list(APPEND ZQ_OBJECT_INCLUDE_DIRS ${PROJECT_SOURCE_DIR}/include/${layer})
  endif()
endforeach()

# One target a layer, zq_<layer>, on the layer below it: the arrays are headers only, the others object
# libraries of their folder's sources. g++ gives an inline variable or a function's static "unique" binding,
# which keeps a library mapped after its last dlclose; without it the module's unload really unmaps it, as
# the host's does, and a reload starts from fresh state.
set(below)
foreach(layer ${ZQ_OBJECT_LAYERS})
  set(target zq_${layer})
  if(ZQ_LAYER_FOLDER_${layer})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ZQ_LAYER_FOLDER_${layer}}/*.cpp)
    add_library(${target} OBJECT ${sources})
    add_dependencies(${target} zq_layer_includes)
    target_link_libraries(${target} PUBLIC ${below} hoststub)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/include/${layer})
      target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/include/${layer})
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -fno-gnu-unique)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/include/${layer})
  endif()
  set(below ${target})
endforeach()
# The module's filing mechanism (framework/filing/) serves the framework and every layer above it:
# "filing/Layout.h".
foreach(layer framework string styles entities module)
  target_include_directories(zq_${layer} PRIVATE ${PROJECT_SOURCE_DIR}/framework)
endforeach()

# The object module: the layers' objects, linked in the order the module's folders have always been (static
# objects are constructed in link order), then the DllMain shim, the module's own source, last.
add_library(ZQACCust17 SHARED ${PROJECT_SOURCE_DIR}/platform/win/dllmain_shim.cc)
set_target_properties(ZQACCust17 PROPERTIES PREFIX "" OUTPUT_NAME "ZQACCust17" SUFFIX ".dbx")
target_link_libraries(ZQACCust17 PUBLIC zq_module zq_framework zq_string zq_styles zq_kernel zq_entities hoststub)
# Calls inside the module bind to the module's own functions, never to a same-named symbol elsewhere.
target_link_options(ZQACCust17 PRIVATE -Wl,-Bsymbolic-functions)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(ZQACCust17 PRIVATE -fno-gnu-unique)
endif()

# The automation module links the object module, as it links its import library on the host.
file(GLOB_RECURSE ZQ_COM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/automation/*.cpp)
if(ZQ_COM_SOURCES)
  add_library(ZQACCustCom17 SHARED ${ZQ_COM_SOURCES} ${PROJECT_SOURCE_DIR}/platform/win/dllmain_shim.cc)
  set_target_properties(ZQACCustCom17 PROPERTIES PREFIX "" OUTPUT_NAME "ZQACCustCom17" SUFFIX ".dbx")
  target_link_libraries(ZQACCustCom17 PRIVATE ZQACCust17)
  target_link_options(ZQACCustCom17 PRIVATE -Wl,-Bsymbolic-functions)
endif()

# The user-interface module, with its own copy of the suite-link library.
file(GLOB_RECURSE ZQ_UI_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/ui/*.cpp)
if(ZQ_UI_SOURCES)
  # Its own copy of the suite-link library, ahead of the DllMain shim, which stays last.
  file(GLOB ZQ_SUITELINK_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/framework/suitelink/*.cpp)
  add_library(ZQACCustUI17 SHARED ${ZQ_UI_SOURCES} ${ZQ_SUITELINK_SOURCES}
              ${PROJECT_SOURCE_DIR}/platform/win/dllmain_shim.cc)
  set_target_properties(ZQACCustUI17 PROPERTIES PREFIX "" OUTPUT_NAME "ZQACCustUI17" SUFFIX ".arx")
  target_link_libraries(ZQACCustUI17 PRIVATE ZQACCust17)
  target_link_options(ZQACCustUI17 PRIVATE -Wl,-Bsymbolic-functions)
endif()

# Only the entry points and exported interfaces leave a module: the automation module builds with hidden
# symbols, and the object module keeps its application class to itself (the automation module's settings
# object bears the same name).
if(TARGET ZQACCustCom17)
  set_target_properties(ZQACCustCom17 PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(ZQACCustCom17 PRIVATE ${PROJECT_SOURCE_DIR}/automation)
endif()
if(TARGET ZQACCustUI17)
  set_target_properties(ZQACCustUI17 PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endif()
target_link_options(ZQACCust17 PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/ZQACCust17.map)
set_property(TARGET ZQACCust17 APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/ZQACCust17.map)
