# The fuzz build (make fuzz, folder build-fuzz): clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer over every library of the project. Included before the libraries
# are defined, so that all of them are instrumented.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FOLVARA_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++; "
                        "make fuzz does so)")
endif()

set(FOLVARA_SANITIZE_FLAGS
    "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
string(APPEND CMAKE_C_FLAGS " ${FOLVARA_SANITIZE_FLAGS} -fsanitize=fuzzer-no-link")
string(APPEND CMAKE_CXX_FLAGS " ${FOLVARA_SANITIZE_FLAGS} -fsanitize=fuzzer-no-link")
string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=address,undefined")

add_custom_target(folvara_fuzz_targets)

# folvara_add_fuzz_target(<name> SOURCES <files> LIBS <libraries>) makes the libFuzzer program
# folvara_fuzz_<name>. Its source defines LLVMFuzzerTestOneInput and folvaraFuzzSeeds
# (fuzz/FuzzSupport.h); fuzz/run-fuzz runs every such program.
function(folvara_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(target folvara_fuzz_${name})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE folvara_fuzz_support ${ARG_LIBS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    folvara_setup_target(${target})
    add_dependencies(folvara_fuzz_targets ${target})
endfunction()
