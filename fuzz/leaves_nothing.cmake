# Runs a harness with a temporary folder of its own and fails when anything
# is left in it afterwards: fuzzing must not fill /tmp.
#   cmake -DHARNESS=path -DFOLDER=path -P leaves_nothing.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${FOLDER} ${HARNESS} -runs=50
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HARNESS} failed: ${result}")
endif()
file(GLOB left ${FOLDER}/*)
file(REMOVE_RECURSE ${FOLDER})
if(left)
    message(FATAL_ERROR "${HARNESS} left behind: ${left}")
endif()
