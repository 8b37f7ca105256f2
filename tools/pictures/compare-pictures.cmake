# Runs the generator into a fresh folder and fails unless every file equals its committed copy.
set(pictures bonfire-bright.bmp bonfire-medium.bmp bonfire-dark.bmp chick-1.bmp chick-2.bmp
  chick-3.bmp chick-4.bmp wall.bmp planet.bmp visitor.bmp zof.ico)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${GENERATOR} ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${result}")
endif()
set(drifted "")
foreach(picture ${pictures})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${picture}
    ${COMMITTED}/${picture} RESULT_VARIABLE different)
  if(NOT different EQUAL 0)
    list(APPEND drifted ${picture})
  endif()
endforeach()
if(drifted)
  message(FATAL_ERROR "res/ differs from the generator's output in: ${drifted}\n"
    "Regenerate with: build/linux/bin/zof-pictures res")
endif()
