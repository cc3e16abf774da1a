# Common settings for the project's own targets: strict warnings and, when
# asked for, the sanitizers. Third-party code never goes through these.

set(TARVO_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 at -O3 raises known false alarms inside its own string code
    # ("x" + s seen as an overlapping copy, a moved-from string as
    # uninitialised); they would stop the Release build the benchmarks use.
    # Other build types keep both warnings.
    list(APPEND TARVO_WARNINGS
         $<$<CONFIG:Release>:-Wno-restrict>
         $<$<CONFIG:Release>:-Wno-maybe-uninitialized>)
endif()

set(TARVO_SANITIZER_FLAGS)
if(TARVO_FUZZ)
    # Coverage for the harnesses in every library they link.
    list(APPEND TARVO_SANITIZER_FLAGS -fsanitize=fuzzer-no-link)
endif()
if(TARVO_SANITIZE)
    list(APPEND TARVO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
endif()

function(tarvo_defaults target)
    target_compile_options(${target} PRIVATE ${TARVO_WARNINGS} ${TARVO_SANITIZER_FLAGS})
    target_link_options(${target} PRIVATE ${TARVO_SANITIZER_FLAGS})
    # The sources of this project live under src/; headers are included as
    # "platform/registry.h", "map/bit_reader.h" and so on.
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# tarvo_library(NAME SOURCES... [DEPENDS targets...])
function(tarvo_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    tarvo_defaults(${name})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# tarvo_executable(NAME SOURCES... [DEPENDS targets...])
function(tarvo_executable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tarvo_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# tarvo_test(NAME SOURCES... [DEPENDS targets...] [LABELS labels...] [GUI] [SERIAL])
# A GoogleTest program registered with ctest. GUI tests are discovered just
# before they run, because a program that builds a QApplication cannot be
# listed on a machine without a display. SERIAL tests run alone: they time a
# real program's reactions, which a machine busy with other tests distorts.
function(tarvo_test name)
    cmake_parse_arguments(ARG "GUI;SERIAL" "" "SOURCES;DEPENDS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tarvo_defaults(${name})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    if(ARG_GUI)
        target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest_main GTest::gmock)
    endif()
    target_compile_definitions(${name} PRIVATE
        TARVO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        TARVO_BINARY_DIR="${PROJECT_BINARY_DIR}"
        TARVO_PROGRAM_DIR="${TARVO_PROGRAM_DIR}")
    set(labels ${ARG_LABELS})
    if(NOT labels)
        set(labels unit)
    endif()
    set(serial FALSE)
    if(ARG_SERIAL)
        set(serial TRUE)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RUN_SERIAL ${serial}
        DISCOVERY_TIMEOUT 60)
endfunction()

# tarvo_fuzzer(NAME SOURCES... [DEPENDS targets...] [CORPUS dir])
# A libFuzzer harness (clang, TARVO_FUZZ=ON). With a corpus folder (relative
# to the harness's source folder) ctest replays the corpus and then runs a
# short bounded mutation pass, label "fuzz".
function(tarvo_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tarvo_defaults(${name})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
    if(TARVO_TESTS)
        # libFuzzer adds what it finds to the first corpus folder: that one
        # lives in the build tree, so the seeds in the source tree stay as
        # they are.
        set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}-found)
        file(MAKE_DIRECTORY ${found})
        set(corpus ${found})
        if(ARG_CORPUS)
            list(APPEND corpus ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
        endif()
        add_test(NAME ${name}
            COMMAND ${name} -runs=20000 -max_total_time=30 -max_len=65536 ${corpus})
        set_tests_properties(${name} PROPERTIES LABELS fuzz)
    endif()
endfunction()

# tarvo_benchmark(NAME SOURCES... [DEPENDS targets...])
function(tarvo_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tarvo_defaults(${name})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark)
endfunction()
