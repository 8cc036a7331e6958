# The precompiled header every target shares: built once (it was once per target) by
# folvara_pch, whose compile settings are those of every other target.
set(FOLVARA_PRECOMPILED_HEADERS
    <QByteArray> <QString> <QStringList> <QList> <QHash> <QVariant> <QVariantMap>
    <QObject> <QRectF> <QPointF> <QSizeF> <QDir> <QFile> <QFileInfo>
    <functional> <memory> <optional> <vector>)

# On in CI and in `make test`: a new warning in the project's own code fails the build. Headers
# of other libraries are system includes, whose warnings the compiler keeps to itself.
option(FOLVARA_WERROR "Treat compiler warnings in the project's own code as errors" OFF)

function(folvara_compile_settings target)
    # -pthread everywhere: libraries found through pkg-config add it (it defines _REENTRANT), and
    # the shared precompiled header is only used where the defines match its own.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -ffp-contract=off -pthread)
    if(FOLVARA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # glib (through libvips) defines `signals`; Qt keywords stay off everywhere.
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# Test code is compiled without optimisation: it is glue around the libraries, which keep their
# optimisation, and it is half of the build's time. Its own precompiled header follows suit,
# since gcc takes a header only from a compile with the same optimisation.
set(FOLVARA_TEST_CODE_OPTIMIZATION -O0 CACHE STRING "Optimisation of the tests' own sources")

function(folvara_shared_pch pch)
    if(TARGET ${pch})
        return()
    endif()
    set(source ${PROJECT_BINARY_DIR}/${pch}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// A shared precompiled header's own translation unit.\n")
    endif()
    add_library(${pch} OBJECT ${source})
    set_target_properties(${pch} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${pch} PRIVATE Qt6::Core)
    folvara_compile_settings(${pch})
    if(pch STREQUAL "folvara_test_pch")
        target_compile_options(${pch} PRIVATE ${FOLVARA_TEST_CODE_OPTIMIZATION})
    endif()
    target_precompile_headers(${pch} PRIVATE ${FOLVARA_PRECOMPILED_HEADERS})
endfunction()

# Shared settings of every target of the project. Sources are compiled in batches (unity
# builds): most of a file's compile time goes to instantiating the same Qt, JSON and test
# templates, which a batch does once. Names in anonymous namespaces must therefore be unique
# within a target. A batched source counts as a header to gcc, which warns when a class with
# linkage has a base or field from an anonymous namespace there: a test fixture that tests
# outside its namespace derive from lives in a named namespace of its file (FooTestLocal for
# FooTest.cpp, with a using-directive), file-local types a class's private part holds in a
# named one as well.
option(FOLVARA_UNITY_BUILD "Compile each target's sources in batches" ON)
set(FOLVARA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")
function(folvara_setup_target target)
    cmake_parse_arguments(ARG "TEST_CODE" "" "" ${ARGN})
    folvara_compile_settings(${target})
    if(FOLVARA_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${FOLVARA_UNITY_BATCH_SIZE})
    endif()
    set(pch folvara_pch)
    if(ARG_TEST_CODE)
        set(pch folvara_test_pch)
        target_compile_options(${target} PRIVATE ${FOLVARA_TEST_CODE_OPTIMIZATION})
    endif()
    folvara_shared_pch(${pch})
    target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

function(folvara_add_library target)
    add_library(${target} STATIC ${ARGN})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    folvara_setup_target(${target})
endfunction()

# The soname of the shared library at `path` (its real file's name up to the major version),
# for a library the program opens at run time.
function(folvara_soname variable path)
    file(REAL_PATH ${path} real_file)
    get_filename_component(name ${real_file} NAME)
    string(REGEX REPLACE "^(lib.+\\.so\\.[0-9]+).*$" "\\1" soname ${name})
    set(${variable} ${soname} PARENT_SCOPE)
endfunction()

# A part of a layer that start-up must not load: a shared module opened on first use through
# SharedModule (src/platform). It lands in lib/folvara beside the executables' bin folder, in the
# build tree and when installed. A module links no static library of ours (it would get copies
# of their state); what it needs of the host is passed in through its entry function. The layer
# that owns the module depends on it, so whatever links the layer also builds the module.
function(folvara_add_module target owner)
    add_library(${target} MODULE ${ARGN})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    folvara_compile_settings(${target})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/folvara
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    add_dependencies(${owner} ${target})
    install(TARGETS ${target} LIBRARY DESTINATION lib/folvara)
endfunction()

# One test executable per layer. Each GoogleTest suite runs as one ctest test in one process
# (cases still pass or fail one by one in the log and in build/test-output/gtest/<layer>/);
# suites listed after ISOLATED_SUITES keep a process per case.
set(FOLVARA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/FolvaraTestSuites.cmake)
function(folvara_add_tests target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ISOLATED_SUITES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} folvara_testsupport GTest::gtest GTest::gmock)
    folvara_setup_target(${target} TEST_CODE)

    string(REGEX REPLACE "^folvara_|_tests$" "" layer ${target})
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    string(REPLACE ";" "," isolated "${ARG_ISOLATED_SUITES}")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                ${CMAKE_COMMAND}
                -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
                -D CTEST_FILE=${ctest_file}
                -D TEST_PREFIX=${layer}:
                # One variable only: the test's property list would split a second one off.
                -D TEST_ENVIRONMENT=FOLVARA_RESOURCES=${FOLVARA_RESOURCE_DIR}
                -D TEST_TIMEOUT=600
                -D TEST_OUTPUT_DIR=${PROJECT_BINARY_DIR}/test-output/gtest/${layer}
                -D ISOLATED_SUITES=${isolated}
                -P ${FOLVARA_TEST_SUITES_SCRIPT}
        BYPRODUCTS ${ctest_file}
        VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
    # The sanitizer builds make only some of the test programs; ctest there reads the others as
    # programs without tests instead of refusing to run at all.
    if((FOLVARA_ASAN OR FOLVARA_TSAN) AND NOT EXISTS ${ctest_file})
        file(WRITE ${ctest_file} "")
    endif()
endfunction()

# Test sources whose own code does heavy work (a header-only validator run thousands of times)
# keep the libraries' optimisation; they are compiled on their own, without the tests' header.
function(folvara_optimized_test_sources)
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES
        SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS -O2)
endfunction()
