# Helpers shared by the folder CMakeLists files.

# corvane_library(NAME SOURCES... [QT] [DEPS ...])
function(corvane_library name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# corvane_test(NAME SOURCES... DEPS ... [QT] [ENV ...])
# One GoogleTest executable per library. Each test case is its own CTest test
# (listed from the executable just before the run, so new cases need no
# re-configure), so a GTEST_SKIP shows as "Skipped" and a failure names its
# case; gtest's own output is shown on failure.
function(corvane_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS;ENV" ${ARGN})
    if(NOT CORVANE_TESTS)
        return()
    endif()
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               CORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    # The tests also check that the layout keeps only rows nothing changed.
    set(env "LC_ALL=C.UTF-8" "CORVANE_CHECK_LAYOUT=1")
    if(ARG_QT)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    if(CORVANE_SANITIZE)
        list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp")
    endif()
    list(APPEND env ${ARG_ENV})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        TEST_LIST ${name}_cases
        PROPERTIES TIMEOUT 600 LABELS ${name})
    # gtest_discover_tests cannot pass a list-valued property such as the
    # environment, so a script CTest reads after the discovered cases sets it.
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE ${script}
         "if(${name}_cases)\n"
         "    set_tests_properties(\${${name}_cases} PROPERTIES ENVIRONMENT \"${env}\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
