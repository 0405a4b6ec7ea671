# Front door: every target wraps CMake. `make run` and `make test` install what
# the build needs first, so on a fresh machine each of them is the whole set-up.
PRESET ?= default
BUILD_DIR := build/$(PRESET)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build test asan-test windows-configure windows-build windows-test \
	windows-package windows-qt windows-screenshots run bench fuzz-build fuzz package sample \
	screenshots format format-check lower-case-table clean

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

# The core, the command line, the window and their tests built for Windows
# with MinGW-w64 and run under Wine. The window links the static Qt for
# Windows that scripts/build-qt-windows builds once into the user's cache.
windows-configure:
	@scripts/install-deps windows
	@scripts/build-qt-windows >/dev/null
	@test -f build/windows/build.ninja || cmake --preset windows \
		-DBRAMTOLIX_WINDOWS_QT="$$(scripts/build-qt-windows --print-prefix)" >/dev/null

windows-build: windows-configure
	@cmake --build --preset windows

windows-test: windows-build
	@ctest --preset windows

# Builds only what the zip holds.
windows-package: windows-configure
	@cmake --build --preset windows --target bramtolix bramtolix-cli
	@cd build/windows && cpack -G ZIP >/dev/null
	@ls build/packages/*.zip

# The static Qt for Windows, built once into the user's cache (about half an
# hour of CPU time); prints its prefix.
windows-qt:
	@scripts/install-deps windows
	@scripts/build-qt-windows

# Builds the window and what it needs only.
run: configure
	@cmake --build --preset $(PRESET) --target bramtolix
	@scripts/run-window $(BUILD_DIR)

bench: build
	@bench/run-bench $(BUILD_DIR)
	@bench/run-diff-bench $(BUILD_DIR)

# The libFuzzer targets, built with clang (preset fuzz); `make fuzz` runs them.
fuzz-build: deps
	@test -f build/fuzz/build.ninja || cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

fuzz: fuzz-build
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

# The same pictures of the Windows build, under Wine.
windows-screenshots: windows-build
	@scripts/take-screenshots build/windows

format: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

# Fails, naming each place, when a tracked source is not as clang-format has it.
format-check: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# Writes the checked-in lower-case table anew from this machine's ICU; commit
# it when it changes (a newer Unicode version).
lower-case-table: configure
	@cmake --build --preset $(PRESET) --target lower-case-table-gen
	@$(BUILD_DIR)/tools/lower-case-table-gen -o src/localisation/LowerCaseTable.inc
	@echo "wrote src/localisation/LowerCaseTable.inc"

clean:
	rm -rf build
