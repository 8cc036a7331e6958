# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench clean format fuzz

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

clean:
	rm -rf $(BUILD_DIR)

# Formats every C++ source and header with the repository's .clang-format.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
