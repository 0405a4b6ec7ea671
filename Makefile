# Front door: every target wraps CMake. `make run` and `make test` install what
# the build needs first, so on a fresh machine each of them is the whole set-up.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build test asan-test run bench fuzz package sample screenshots format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

test: build
	@ctest --preset $(PRESET)

asan-test:
	@$(MAKE) --no-print-directory test PRESET=asan

run: build
	@scripts/run-window $(BUILD_DIR)

bench: build
	@bench/run-bench $(BUILD_DIR)

fuzz: deps
	@test -f build/fuzz/build.ninja || cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

package:
	@scripts/install-deps package
	@test -f build/package/build.ninja || cmake --preset package >/dev/null
	@cmake --build --preset package

sample: build
	@mkdir -p build/sample
	@$(BUILD_DIR)/tools/elements-gen --small --version 156 --seed 1 -o build/sample/elements.data
	@echo "wrote build/sample/elements.data"

screenshots: build
	@scripts/take-screenshots $(BUILD_DIR)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
