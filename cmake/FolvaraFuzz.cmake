# Fuzz targets (fuzz/, see fuzz/README.md). In the fuzz build (make fuzz, folder build-fuzz,
# FOLVARA_FUZZ) each is a libFuzzer program, built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer over every library of the project. In every other build each is a
# plain program that replays its seeds and reproducers once, registered with ctest: a target that
# stops compiling, or an input that breaks it, fails `make test`. Included before the libraries
# are defined, so that in the fuzz build all of them are instrumented.
if(FOLVARA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "FOLVARA_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++; "
                            "make fuzz does so)")
    endif()

    set(FOLVARA_SANITIZE_FLAGS
        "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
    string(APPEND CMAKE_C_FLAGS " ${FOLVARA_SANITIZE_FLAGS} -fsanitize=fuzzer-no-link")
    string(APPEND CMAKE_CXX_FLAGS " ${FOLVARA_SANITIZE_FLAGS} -fsanitize=fuzzer-no-link")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=address,undefined")
endif()

add_custom_target(folvara_fuzz_targets)

# folvara_add_fuzz_target(<name> SOURCES <files> LIBS <libraries> [REPRODUCERS <files>]) makes
# the program folvara_fuzz_<name>. Its source defines LLVMFuzzerTestOneInput and
# folvaraFuzzSeeds (fuzz/FuzzSupport.h); fuzz/run-fuzz runs every such program of the fuzz
# build. REPRODUCERS names inputs that once broke the reader, as paths below tests/fixtures/;
# where a file of the same name lies in ../shared/fixtures/ beside the project, that one is
# replayed as well. Both builds start from them: the replay runs each once, the fuzzer adds them
# to its seeds.
function(folvara_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;REPRODUCERS" ${ARGN})
    set(target folvara_fuzz_${name})

    set(list_source ${CMAKE_CURRENT_BINARY_DIR}/reproducers/${name}.cpp)
    set(entries "")
    foreach(reproducer IN LISTS ARG_REPRODUCERS)
        if(NOT EXISTS ${PROJECT_SOURCE_DIR}/tests/fixtures/${reproducer})
            message(FATAL_ERROR "fuzz target ${name}: no reproducer tests/fixtures/${reproducer}")
        endif()
        string(APPEND entries "    \"${reproducer}\",\n")
    endforeach()
    file(CONFIGURE OUTPUT ${list_source} CONTENT
        "// Made by cmake/FolvaraFuzz.cmake from fuzz/CMakeLists.txt.\n#include \"FuzzSupport.h\"\n\nconst char *const Fuzz::kReproducers[] = {\n${entries}    nullptr,\n};\n")

    add_executable(${target} ${ARG_SOURCES} ${list_source})
    target_link_libraries(${target} PRIVATE folvara_fuzz_support ${ARG_LIBS})
    folvara_setup_target(${target})
    add_dependencies(folvara_fuzz_targets ${target})
    if(FOLVARA_FUZZ)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(${target} PRIVATE folvara_fuzz_replay)
        add_test(NAME fuzz:${name} COMMAND ${target})
        set_tests_properties(fuzz:${name} PROPERTIES
            ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 600 LABELS fuzz)
    endif()
endfunction()
