# Runs one fuzz target for a bounded time over a fresh corpus made of its seeds and
# of the program's own data files.
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
if(EXISTS ${SEEDS})
  file(GLOB seeds ${SEEDS}/*)
  file(COPY ${seeds} DESTINATION ${CORPUS})
endif()
file(GLOB own_data ${SOURCE_DIR}/forms/*.form ${SOURCE_DIR}/assets/generated/*)
file(COPY ${own_data} DESTINATION ${CORPUS})
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -rss_limit_mb=2048 -print_final_stats=1 ${CORPUS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzzer failed with ${rc}")
endif()
