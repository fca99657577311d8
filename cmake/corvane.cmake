# Helpers shared by the folder CMakeLists files.

# corvane_library(NAME SOURCES... [QT] [DEPS ...])
function(corvane_library name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# corvane_test(NAME SOURCES... DEPS ... [QT])
# One GoogleTest executable per library; registered with CTest as a whole so the
# run stays fast, with gtest's own output on failure.
function(corvane_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS;ENV" ${ARGN})
    if(NOT CORVANE_TESTS)
        return()
    endif()
    find_package(GTest REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               CORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    # The tests also check that the layout keeps only rows nothing changed.
    set(env "LC_ALL=C.UTF-8" "CORVANE_CHECK_LAYOUT=1")
    if(ARG_QT)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    if(CORVANE_SANITIZE)
        list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp")
    endif()
    list(APPEND env ${ARG_ENV})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()
