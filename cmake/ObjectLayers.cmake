# The object module's layers, lowest first. A layer's files are those of its source folder and of its public
# header folder, include/<layer>/ (the growable arrays have headers only, the composition root none); a layer
# sees its own and the lower layers' headers, never a higher layer's. Read by cmake/modules.cmake, which
# builds each layer as an object library, and by cmake/CheckLayerIncludes.cmake.
set(ZQ_OBJECT_LAYERS arrays kernel framework string styles entities module)
set(ZQ_LAYER_FOLDER_kernel zqtriangle)
set(ZQ_LAYER_FOLDER_framework framework)
set(ZQ_LAYER_FOLDER_string string)
set(ZQ_LAYER_FOLDER_styles styles)
set(ZQ_LAYER_FOLDER_entities entities)
set(ZQ_LAYER_FOLDER_module module)

# The folders (from the project root) that hold a layer's files, as they exist under root.
function(zq_layer_folders layer root out)
  set(folders)
  foreach(folder ${ZQ_LAYER_FOLDER_${layer}} include/${layer})
    if(IS_DIRECTORY ${root}/${folder})
      list(APPEND folders ${folder})
    endif()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()
