# Installing: every program and shared library of the project, found by
# walking the source tree's targets, so a new folder needs no install rule
# of its own.
#
# Programs go to <prefix>/bin and libraries to <prefix>/lib. Both carry the
# run path $ORIGIN/../lib, in the build tree as well as installed, so a
# prefix (or a build folder) keeps working wherever it is moved, and every
# program finds its companion programs beside itself.
#
# The developer directory of our own goes to <prefix>/share/zendrel/Developer,
# so that an installed zendrel builds projects for Linux without its source
# tree; the specifications that exist only for the planning tests stay out.
#
# Left out: static libraries, tests and fuzzers (built outside bin/), the
# programs and libraries of bench/ and tests/, and any target with the
# property ZENDREL_NO_INSTALL set to ON.

# The build tree uses the installed run path as it is (bin/, tests/ and fuzz/
# sit beside lib/ there too). Otherwise the build run path is padded with
# empty entries for rewriting at install time, and an empty entry makes the
# loader look in the current folder.
set(CMAKE_SKIP_BUILD_RPATH OFF)
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib")
set(CMAKE_INSTALL_RPATH_USE_LINK_PATH OFF)

function(zendrel_collect_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        zendrel_collect_targets("${subdir}" more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(zendrel_install_all)
    zendrel_collect_targets("${CMAKE_SOURCE_DIR}" targets)
    set(programs)
    set(libraries)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(source_dir ${target} SOURCE_DIR)
        get_target_property(skip ${target} ZENDREL_NO_INSTALL)
        file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${source_dir}")
        if(skip OR folder MATCHES "^(bench|tests)(/|$)")
            continue()
        endif()
        if(type STREQUAL "EXECUTABLE")
            get_target_property(output_dir ${target} RUNTIME_OUTPUT_DIRECTORY)
            if(NOT output_dir OR output_dir STREQUAL "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
                list(APPEND programs ${target})
            endif()
        elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
            list(APPEND libraries ${target})
        endif()
    endforeach()
    if(programs)
        install(TARGETS ${programs} RUNTIME DESTINATION bin)
    endif()
    if(libraries)
        install(TARGETS ${libraries} LIBRARY DESTINATION lib)
    endif()
    install(DIRECTORY "${CMAKE_SOURCE_DIR}/tests/fixtures/developer/"
        DESTINATION share/zendrel/Developer
        USE_SOURCE_PERMISSIONS
        PATTERN "*TestTools.xcspec" EXCLUDE)
    if(TARGET install_tests)
        # The install test installs all of them.
        add_dependencies(install_tests ${programs} ${libraries})
    endif()
    # Builds what installing copies and nothing else (no benchmarks), for
    # a build folder where only some programs were built.
    add_custom_target(installable)
    add_dependencies(installable ${programs} ${libraries})
    list(LENGTH programs program_count)
    list(LENGTH libraries library_count)
    message(STATUS "zendrel: installing ${program_count} programs and ${library_count} shared libraries")
endfunction()
