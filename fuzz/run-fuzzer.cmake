# Runs one fuzzer for SECONDS from its seeds in CORPUS. What it finds goes to a scratch folder
# that is emptied first, so that the seeds change only by hand and every run starts from them
# alone. Any crash, leak, undefined behaviour or input slower than the time-out fails the run,
# prints the end of its log and leaves the input in WORK/artifacts/.
#   cmake -DFUZZER=<program> -DCORPUS=<seeds> -DSECONDS=<n> -DWORK=<build folder> -P run-fuzzer.cmake
get_filename_component(name ${FUZZER} NAME)
string(REGEX REPLACE "_fuzzer$" "" name ${name})
set(found ${WORK}/found/${name})
set(log ${WORK}/logs/${name}.log)
file(REMOVE_RECURSE ${found})
file(MAKE_DIRECTORY ${found} ${WORK}/artifacts ${WORK}/logs)

execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=5 -print_final_stats=1
    -artifact_prefix=${WORK}/artifacts/${name}- ${found} ${CORPUS}
  OUTPUT_FILE ${log} ERROR_FILE ${log}
  RESULT_VARIABLE status)
file(REMOVE_RECURSE ${found})

if(status EQUAL 0)
  file(STRINGS ${log} units REGEX "^stat::number_of_executed_units:")
  string(REGEX REPLACE ".*: *" "" units "${units}")
  message("${name}: ${units} inputs in ${SECONDS} s, no crash")
else()
  file(STRINGS ${log} lines)
  list(LENGTH lines count)
  set(first 0)
  if(count GREATER 40)
    math(EXPR first "${count} - 40")
  endif()
  list(SUBLIST lines ${first} -1 tail)
  list(JOIN tail "\n" tail)
  message("${tail}")
  message(FATAL_ERROR "${name} FAILED (${status}); its log is ${log}, the input in ${WORK}/artifacts/")
endif()
