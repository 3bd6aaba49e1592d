# Tarnwell: set up, build, test and benchmark.
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
# Qt's resource compiler writes each file's modification time into its unit; a fixed time keeps
# that unit the same in every clone, so it hits the compiler cache too.
export QT_RCC_SOURCE_DATE_OVERRIDE := 1
CMAKE_GEN := -G Ninja

.PHONY: setup configure build test bench asan run clean

setup:
	@./scripts/setup

configure: setup
	@cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build build -j $(JOBS)

test: build
	@cd build && ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTARNWELL_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target benchmarks
	@./scripts/run-benchmarks build-bench

asan: setup
	@cmake -S . -B build-asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DTARNWELL_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 ctest --output-on-failure -j $(JOBS)

clean:
	@rm -rf build build-bench build-asan

run: configure
	@cmake --build build -j $(JOBS) --target tarnwell
	@./build/src/app/tarnwell $(ARGS)
