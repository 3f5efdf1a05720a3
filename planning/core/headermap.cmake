# Header-map files: a small library of its own until the planning core
# library exists. Paths are relative to this file so it can be included
# from any list file of the planning core.
add_library(planwright_hmap SHARED ${CMAKE_CURRENT_LIST_DIR}/src/HeaderMap.cpp)
target_include_directories(planwright_hmap PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(planwright_hmap PUBLIC zext)

zendrel_test(NAME headermap_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/HeaderMapTests.cpp
    LIBRARIES planwright_hmap zplist)

zendrel_fuzzer(NAME headermap_fuzzer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/HeaderMapFuzzer.cpp
    LIBRARIES planwright_hmap)
