# The programs' resources, all described by res/zof.rc: linked in by windres on Windows,
# compiled to a .res image and embedded on Linux.
if(NOT WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake)
endif()
set(ZOF_RESOURCE_SCRIPT ${PROJECT_SOURCE_DIR}/res/zof.rc)
file(GLOB ZOF_RESOURCE_FILES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/res/*.bmp ${PROJECT_SOURCE_DIR}/res/*.ico
  ${PROJECT_SOURCE_DIR}/res/*.manifest ${PROJECT_SOURCE_DIR}/res/*.h)
# resource.h takes the ids the host loads from the screen-saver contract.
list(APPEND ZOF_RESOURCE_FILES ${PROJECT_SOURCE_DIR}/platform/scrnsave.h)
list(APPEND ZOF_RESOURCE_FILES ${ZOF_GENERATED_DIR}/zof_version.h)

# zof_add_resources(target): the program finds its bitmaps, icon, strings and dialog.
function(zof_add_resources target)
  if(WIN32)
    target_sources(${target} PRIVATE ${ZOF_RESOURCE_SCRIPT})
    # windres finds resource.h beside the script, the pictures through the include path.
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/res)
    set_source_files_properties(${ZOF_RESOURCE_SCRIPT} TARGET_DIRECTORY ${target}
      PROPERTIES OBJECT_DEPENDS "${ZOF_RESOURCE_FILES}")
  else()
    zof_embed_resources(${target} ${ZOF_RESOURCE_SCRIPT} ${ZOF_RESOURCE_FILES})
  endif()
endfunction()
