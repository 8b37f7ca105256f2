# The Linux build reads the same resource script as Windows: windres compiles it to a .res
# image, which is embedded in the program and handed to the software platform's resource
# functions before main.
find_program(ZOF_WINDRES NAMES x86_64-w64-mingw32-windres REQUIRED)
set(ZOF_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed-image.cmake)

# zof_embed_resources(target script [files the script includes...] [INCLUDE folder...])
function(zof_embed_resources target script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "INCLUDE")
  set(includes)
  foreach(include ${arg_INCLUDE})
    list(APPEND includes -I ${include})
  endforeach()
  get_filename_component(script ${script} ABSOLUTE)
  get_filename_component(folder ${script} DIRECTORY)
  get_filename_component(name ${script} NAME_WE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}-${name}.res)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}-${name}-image.cpp)
  add_custom_command(OUTPUT ${res}
    COMMAND ${ZOF_WINDRES} -O res -I ${folder} -I ${PROJECT_SOURCE_DIR} -I ${ZOF_GENERATED_DIR}
      ${includes} ${script} ${res}
    DEPENDS ${script} ${arg_UNPARSED_ARGUMENTS}
    WORKING_DIRECTORY ${folder}
    COMMENT "Compiling ${name}.rc")
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${res} -DOUTPUT=${source} -P ${ZOF_EMBED_SCRIPT}
    DEPENDS ${res} ${ZOF_EMBED_SCRIPT}
    COMMENT "Embedding ${name}.res")
  target_sources(${target} PRIVATE ${source})
endfunction()
