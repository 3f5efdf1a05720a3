# Every test binary (with, through their dependencies, the programs the tests
# run) and every fuzz target, so a build folder can build one kind only.
add_custom_target(all_tests)
add_custom_target(all_fuzzers)

# zendrel_test(NAME <name> SOURCES <files...> LIBRARIES <targets...>)
#
# One GoogleTest binary, registered test by test with ctest. Tests get the
# corpus and fixture folders as compile definitions; a test that needs the
# corpus skips when the folder is absent.
function(zendrel_test)
    if(NOT ZENDREL_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main zendrel_testsupport)
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_dependencies(all_tests ${ARG_NAME})
    gtest_discover_tests(${ARG_NAME}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "ZENDREL_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# zendrel_fuzzer(NAME <name> SOURCES <files...> LIBRARIES <targets...>)
#
# A libFuzzer target, built only with ZENDREL_FUZZ on clang. scripts/fuzz.sh
# runs each one for a bounded time.
function(zendrel_fuzzer)
    if(NOT ZENDREL_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES})
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(all_fuzzers ${ARG_NAME})
endfunction()

if(ZENDREL_FUZZ)
    # Instrument every library for coverage so the fuzzer can steer.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
