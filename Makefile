# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench clean format fuzz sanitizers asan tsan \
	asan-test tsan-test

all: build

deps:
	@bash scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/folvara

# Prints how long the build and the tests took, so that CI's log shows both. The project's own
# code builds with -Werror here (CI runs this target): a new warning fails the build.
test: configure
	@grep -qx 'FOLVARA_WERROR:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt \
		|| cmake -S . -B $(BUILD_DIR) -DFOLVARA_WERROR=ON
	@t0=$$(date +%s); cmake --build $(BUILD_DIR) -j $(JOBS) || exit $$?; t1=$$(date +%s); \
	echo "make test: build took $$((t1 - t0)) s on $(JOBS) jobs"; \
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600; \
	rc=$$?; t2=$$(date +%s); echo "make test: tests took $$((t2 - t1)) s"; exit $$rc

bench: build
	@for b in $(BUILD_DIR)/bin/folvara_bench_*; do [ -x "$$b" ] && "$$b"; done; true

# Fuzz targets in their own build (clang, libFuzzer, ASan, UBSan), each run FUZZ_SECONDS seconds;
# FUZZ_TARGETS names some of them (default: all). Not part of `make test`.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

fuzz:
	@bash scripts/install-deps --fuzz
	@[ -f $(FUZZ_DIR)/build.ninja ] || cmake -S . -B $(FUZZ_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DFOLVARA_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target folvara_fuzz_targets -j $(JOBS)
	bash fuzz/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The test programs of the import, export and designer, and the import's benchmarks (their
# drivers of whole imports), built under AddressSanitizer with UndefinedBehaviorSanitizer
# (build-asan) and under ThreadSanitizer (build-tsan); each build prints how long it took.
# `make asan-test` and `make tsan-test` then run those tests. Not part of `make test`.
SANITIZE_TARGETS ?= folvara_images_tests folvara_export_tests folvara_designer_tests \
	folvara_designer_model_tests folvara_designer_tools_tests folvara_designer_chrome_tests \
	folvara_bench_import folvara_bench_real_project
SANITIZE_TESTS ?= ^(images|export|designer|designer_model|designer_tools|designer_chrome):
# new_delete_type_mismatch=0: the web engine's own library frees some objects with another
# type's size (in Chromium's code, not ours).
export ASAN_TEST_OPTIONS := abort_on_error=1:detect_leaks=1:symbolize=1:new_delete_type_mismatch=0
export UBSAN_TEST_OPTIONS := print_stacktrace=1:halt_on_error=1
export LSAN_TEST_OPTIONS := suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0
# die_after_fork=0: ExifTool, zip and the other children are started from threaded code.
export TSAN_TEST_OPTIONS := suppressions=$(CURDIR)/tests/tsan.supp:halt_on_error=1:die_after_fork=0:second_deadlock_stack=1

sanitizers: asan tsan

# The build runs instrumented tools of its own: their reports do not stop it.
asan: deps
	@[ -f build-asan/build.ninja ] || cmake -S . -B build-asan -G Ninja $(CMAKE_FLAGS) -DFOLVARA_ASAN=ON
	@t0=$$(date +%s); ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j $(JOBS) \
		--target $(SANITIZE_TARGETS) || exit $$?; \
	echo "make asan: build took $$(( $$(date +%s) - t0 )) s on $(JOBS) jobs"

tsan: deps
	@[ -f build-tsan/build.ninja ] || cmake -S . -B build-tsan -G Ninja $(CMAKE_FLAGS) -DFOLVARA_TSAN=ON
	@t0=$$(date +%s); TSAN_OPTIONS=exitcode=0:report_bugs=0 cmake --build build-tsan -j $(JOBS) \
		--target $(SANITIZE_TARGETS) || exit $$?; \
	echo "make tsan: build took $$(( $$(date +%s) - t0 )) s on $(JOBS) jobs"

asan-test: asan
	cd build-asan && ASAN_OPTIONS=$$ASAN_TEST_OPTIONS UBSAN_OPTIONS=$$UBSAN_TEST_OPTIONS \
		LSAN_OPTIONS=$$LSAN_TEST_OPTIONS QT_QPA_PLATFORM=offscreen \
		ctest --output-on-failure -j $(JOBS) --timeout 1800 -R '$(SANITIZE_TESTS)'

tsan-test: tsan
	cd build-tsan && TSAN_OPTIONS=$$TSAN_TEST_OPTIONS QT_QPA_PLATFORM=offscreen \
		ctest --output-on-failure -j $(JOBS) --timeout 1800 -R '$(SANITIZE_TESTS)'

clean:
	rm -rf $(BUILD_DIR)

# Formats every C++ source and header with the repository's .clang-format.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
