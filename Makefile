# The README's commands. Each target first installs the Debian packages the build needs.
FUZZ_SECONDS ?= 30
PREFIX ?= /usr/local
# Builds, tests, fuzzers and clang-tidy each run as many jobs at once as there are processors
# this process may use (nproc follows taskset and the cgroup's CPU set).
JOBS ?= $(shell nproc)

.PHONY: deps build test run bench asan-test fuzz lint install package package-test clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >&2
	@cmake --build --preset release -j$(JOBS) >&2

# Build output goes to standard error, so that what run prints is its own.
run: build
	@scripts/run-atelier build

test: build
	@ctest --preset release -j$(JOBS)

bench: build
	@scripts/run-benchmarks build/bin

asan-test: deps
	@cmake --preset asan
	@cmake --build --preset asan -j$(JOBS)
	@ctest --preset asan -j$(JOBS)

fuzz: deps
	@cmake --preset fuzz
	@cmake --build --preset fuzz --target fuzzers -j$(JOBS)
	@KT_FUZZ_JOBS=$(JOBS) scripts/run-fuzzers build-fuzz/bin $(FUZZ_SECONDS)

# The formatting of every tracked C++ file, then clang-tidy over every translation unit: a
# configure with clang++-14 gives the compile database, and the fuzz programs are in the fuzz
# build's (make fuzz first).
lint: deps
	@scripts/check-format
	@cmake -S . -B build-tidy -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
	@KT_TIDY_JOBS=$(JOBS) scripts/run-clang-tidy build-tidy
	@if [ -f build-fuzz/compile_commands.json ]; then KT_TIDY_JOBS=$(JOBS) scripts/run-clang-tidy build-fuzz '^fuzz/'; fi

# DESTDIR, when set, stages the installation under it (cmake --install reads it from the environment).
install: build
	@cmake --install build --prefix "$(PREFIX)"

# The Debian packages (and their -dbgsym packages, .changes and .buildinfo) into build-packages/.
package: deps
	@KT_PACKAGE_JOBS=$(JOBS) scripts/build-packages build-packages

# The packages built, checked with lintian, installed in a fresh Debian 12 system (debootstrap)
# and removed again. Root only.
package-test: deps
	@KT_PACKAGE_JOBS=$(JOBS) scripts/test-packages build-packages

# --one-file-system: an interrupted package test may leave a mount under build-packages/chroot.
clean:
	rm -rf build build-debug build-asan build-fuzz build-tidy
	rm -rf --one-file-system build-packages
