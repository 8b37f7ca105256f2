# The unit tests of everything below the hosts as 32-bit WebAssembly programs, run under node
# (the build's emulator), one test for each program:
# what holds on a 64-bit machine only (the width of a handle, an address above 64 KiB, a C++
# library that has all of C++20) shows here. Included from tests/CMakeLists.txt.
# The tests start threads and wait for them, which a program may do only off the page's main
# thread; the tests' own main therefore runs on a thread of its own.
# Memory grows as the tests' surfaces need it; that JavaScript reads the memory more slowly with
# threads does not matter to them.
add_link_options(-sPROXY_TO_PTHREAD -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH -sMAXIMUM_MEMORY=2GB
                 -Wno-pthreads-mem-growth)

add_executable(zof_unit_tests ${below_host_unit_tests})
target_link_libraries(zof_unit_tests PRIVATE zof_platform zof_settings zof_draw zof_saver GTest::gtest_main)
zof_embed_resources(zof_unit_tests unit/resources/test.rc ${test_pictures}
  ${PROJECT_SOURCE_DIR}/res/resource.h ${PROJECT_SOURCE_DIR}/platform/scrnsave.h)
# Two cases need what the file system of a WebAssembly program has not: a named pipe, and a
# limit on the size of a file (setrlimit), which a write must meet.
add_test(NAME zof_unit_tests COMMAND zof_unit_tests
  --gtest_filter=-HostileSettings.EveryFileLoadsAndTheStageBoundsWhatItGets:Settings.SaveThatDoesNotFitLeavesTheOldFileWhole)

add_executable(zof_dialog_tests ${dialog_unit_tests})
target_link_libraries(zof_dialog_tests PRIVATE zof_platform zof_settings GTest::gtest_main)
zof_add_resources(zof_dialog_tests)
# Two need a file system that emscripten 3.1.6's is not: a file replaced by renameat stays under
# its name after it is removed, so that the next case reads the last one's file; and no limit on
# the size of a file makes a save fail.
add_test(NAME zof_dialog_tests COMMAND zof_dialog_tests
  --gtest_filter=-Dialog2003.EachCase:Dialog2003.OkSaysSoAndStaysOpenWhenTheSettingsAreNotAllSaved)

add_executable(zof_picture_tests unit/pictures_test.cpp)
target_link_libraries(zof_picture_tests PRIVATE zof_draw GTest::gtest_main)
zof_add_resources(zof_picture_tests)
add_test(NAME zof_picture_tests COMMAND zof_picture_tests)
