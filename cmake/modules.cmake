# The three deliverables, named as the host knows them. Each folder's sources are gathered by glob so an
# area can add files without touching this list.

# Include rule: a module's public declarations live in include/; a folder's private headers are included
# with same-folder quotes, or by a target that adds that folder PRIVATE. The project root is on no public
# include path.

# The object module: its composition root, framework, string entity, styles and the triangulation kernel,
# other entities.
file(GLOB_RECURSE ZQ_OBJECT_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/module/*.cpp
  ${PROJECT_SOURCE_DIR}/framework/*.cpp
  ${PROJECT_SOURCE_DIR}/string/*.cpp
  ${PROJECT_SOURCE_DIR}/styles/*.cpp
  ${PROJECT_SOURCE_DIR}/zqtriangle/*.cpp
  ${PROJECT_SOURCE_DIR}/entities/*.cpp)
add_library(ZQACCust17 SHARED ${ZQ_OBJECT_SOURCES})
set_target_properties(ZQACCust17 PROPERTIES PREFIX "" OUTPUT_NAME "ZQACCust17" SUFFIX ".dbx")
target_include_directories(ZQACCust17 PUBLIC ${PROJECT_SOURCE_DIR}/include)
# The module's filing mechanism (framework/filing/) serves every filed class of the module: "filing/Layout.h".
target_include_directories(ZQACCust17 PRIVATE ${PROJECT_SOURCE_DIR}/framework)
target_link_libraries(ZQACCust17 PUBLIC hoststub)
# Calls inside the module bind to the module's own functions, never to a same-named symbol elsewhere.
target_link_options(ZQACCust17 PRIVATE -Wl,-Bsymbolic-functions)
target_sources(ZQACCust17 PRIVATE ${PROJECT_SOURCE_DIR}/platform/win/dllmain_shim.cc)
# g++ gives an inline variable or a function's static "unique" binding, which keeps a library mapped after
# its last dlclose; without it the module's unload really unmaps it, as the host's does, and a reload starts
# from fresh state.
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
