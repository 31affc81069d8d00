# make        build build/Project1
# make build-program  build only what running needs: build/Project1, its helper, the sample page
# make run    install what building and running need, build that, start the program with the
#             sample page (in build/, beside the sample hosts.ini: see README)
# make test   install what the tests need, build, run every test (GUI tests under Xvfb + openbox)
# make bench  run the benchmarks under bench/
# make install  install into PREFIX (/usr/local), under DESTDIR if given
# make package  build the Debian package build/project1_*.deb
# make fuzz   run every fuzz target in turn, FUZZ_SECONDS each (default 180)
# make sanitize  build everything with ASan and UBSan, run the unit, skin, adblock and GUI tests
# make release  dist/: the .deb, both Windows executables, SHA256SUMS; the same bytes at every
#               build of a commit (SOURCE_DATE_EPOCH from the commit, no paths, no time stamps)
# make verify-reproducible  build the release twice in two fresh clones of HEAD and compare
# make windows       cross-build the 32-bit Windows executable, build-win32/Project1.exe
# make windows-all   cross-build every target for 32-bit Windows (tests, test programs, benchmarks)
# make windows-package  what a Windows user downloads: build-win32/Project1-win32.zip, the
#                    executable with the sample page, the sample list and a note (README.txt)
# make test-windows  build the x86_64 Windows executable and run its tests under Wine
# make test-windows32  build every 32-bit Windows target and run the tests whose result can
#                      differ in 32 bits on them under 32-bit Wine in qemu's user-mode emulator
#                      (made once in ~/.cache); WINDOWS32_ALL=1: every test
# make test-debian13   build and run the Linux tests inside a Debian 13 root (made once in
#                      ~/.cache with debootstrap; as root or through sudo)
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=
package_list = $(shell grep -v '^\s*\#' $(1) | grep -v '^\s*$$')
PACKAGES := $(call package_list,deps/debian-packages.txt)
TEST_PACKAGES := $(call package_list,deps/debian-test-packages.txt)
BENCH_PACKAGES := $(call package_list,deps/debian-bench-packages.txt)
WINDOWS_PACKAGES := $(call package_list,deps/windows-packages.txt)
WINDOWS_TEST_PACKAGES := $(call package_list,deps/windows-test-packages.txt)
RELEASE_PACKAGES := $(call package_list,deps/debian-release-packages.txt)
WIN32_BUILD ?= build-win32
WIN64_BUILD ?= build-win64

.PHONY: all build build-program configure deps deps-test deps-bench deps-windows deps-windows-test \
        deps-release run test bench fuzz fuzz-build fuzz-smoke sanitize format clean install package windows windows-x64 \
        test-windows test-windows32 windows-all windows-package bench-windows release release-linux \
        release-win32 release-win64 verify-reproducible test-debian13

all: build

# Installs the Debian packages of $(1) that are missing.
define install_missing
	@missing=$$(for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

deps-test: deps
	$(call install_missing,$(TEST_PACKAGES))

deps-bench: deps-test
	$(call install_missing,$(BENCH_PACKAGES))

# The cross compiler and what the build needs; Wine and the X server only with the tests.
deps-windows:
	$(call install_missing,$(WINDOWS_PACKAGES))

deps-windows-test: deps-windows
	$(call install_missing,$(WINDOWS_TEST_PACKAGES))

deps-release:
	$(call install_missing,$(RELEASE_PACKAGES))

# The 32-bit executable for Windows, and the x86_64 one from the same sources.
windows: deps-windows
	cmake -S . -B $(WIN32_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build $(WIN32_BUILD) -j $(JOBS) --target Project1

# Every target for 32-bit Windows as well: the i686 compiler rejects a callback or COM method
# of the wrong calling convention, which the x86_64 one (a single convention) cannot see.
windows-all: windows
	cmake --build $(WIN32_BUILD) -j $(JOBS)

# The zip is dated by SOURCE_DATE_EPOCH, else by the commit (packaging/windows/make_zip.py).
windows-package: windows
	cmake --build $(WIN32_BUILD) -j $(JOBS) --target windows_package

windows-x64: deps-windows
	cmake -S . -B $(WIN64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DPROJECT1_WIN32_PROGRAM=$(abspath $(WIN32_BUILD))/Project1.exe
	cmake --build $(WIN64_BUILD) -j $(JOBS)

# The Windows cases wait on a doubled scale (a passing run waits no longer for it): on a busy
# CI machine a box once did not come within the probe's 20 s of the click that opens it.
test-windows: deps-windows-test windows windows-x64
	cd $(WIN64_BUILD) && PROJECT1_TEST_TIME_SCALE=$${PROJECT1_TEST_TIME_SCALE:-2} \
	  ctest --output-on-failure -j 1 -LE bench

# This machine runs 32-bit code only emulated: i386 Wine from Debian, unpacked into a private
# sysroot, under qemu-i386 (tests/windows/wine32_setup.sh; nothing i386 is installed on the
# system). The same test scripts as the x86_64 run, on the i686 executables, less the cases
# labelled same_in_32_bits, which the x86_64 run covers (docs/windows.md); WINDOWS32_ALL=1 runs
# those as well.
WINDOWS32_LEFT_OUT = $(if $(WINDOWS32_ALL),bench,bench|same_in_32_bits)
test-windows32: deps-windows-test windows-all
	tests/windows/wine32_setup.sh >/dev/null
	cd $(WIN32_BUILD) && PROJECT1_TEST_TIME_SCALE=$${PROJECT1_TEST_TIME_SCALE:-3} \
	  ctest --output-on-failure -j 1 -LE '$(WINDOWS32_LEFT_OUT)'

# Debian 13 besides the machine's own release: its root is made once (debootstrap from the archive
# the machine's apt sources name) and kept in ~/.cache/project1-debian13; the source is bound into
# it read-only and built in the root (tests/debian13/debian13_test.sh). Not part of `make test`:
# the first run downloads about 450 MB and installs about 2 GB and builds everything a second time,
# which would take a clean clone's `make test` past an hour on two cores; a CI runs it as a job of
# its own (README).
test-debian13:
	$(call install_missing,debootstrap)
	SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO env JOBS=$(JOBS) PROJECT1_TEST_TIME_SCALE=$${PROJECT1_TEST_TIME_SCALE:-2} \
	  tests/debian13/debian13_test.sh .

$(BUILD)/build.ninja $(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# Project1 brings its helper along; the sample page is copied when configuring.
build-program: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target Project1

# Configured again once the tests' packages are there: a build folder first made by `make run`
# left the tests out.
configure: $(BUILD)/Makefile
	cmake $(BUILD) >/dev/null

run: deps build-program
	cd $(BUILD) && ./Project1

test: deps-test configure build fuzz-smoke test-windows test-windows32
	cd $(BUILD) && ctest --output-on-failure -j 1 -LE bench

bench: deps-bench configure build bench-windows
	cd $(BUILD) && ctest -L bench --output-on-failure -V

# The program into PREFIX/lib/project1 with a link PREFIX/bin/project1, its desktop entry, icons,
# metainfo, man page and polkit action (cmake/Install.cmake lists them).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: deps build
	$(call install_missing,dpkg-dev)
	cd $(BUILD) && umask 022 && cpack -G DEB

# The release, in folders of its own under $(RELEASE_BUILD): the Linux build without the tests
# (CPack builds everything a build folder has), the Windows builds only Project1. Every step sees
# the commit's time as SOURCE_DATE_EPOCH (CPack dates the .deb's members by it).
RELEASE_BUILD ?= build-release
DIST ?= dist
VERSION := $(shell grep -o '^project.Project1 VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
RELEASE_CMAKE := -DPROJECT1_REPRODUCIBLE=ON
release release-linux release-win32 release-win64: export SOURCE_DATE_EPOCH = $(shell git log -1 --format=%ct)

release-linux: deps
	$(call install_missing,dpkg-dev)
	cmake -S . -B $(RELEASE_BUILD)/linux -DCMAKE_BUILD_TYPE=RelWithDebInfo $(RELEASE_CMAKE) \
	  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
	cmake --build $(RELEASE_BUILD)/linux -j $(JOBS)
	rm -f $(RELEASE_BUILD)/linux/project1_*.deb
	@# CPack gives the archive's members the modes its files get from the umask.
	cd $(RELEASE_BUILD)/linux && umask 022 && cpack -G DEB

release-win32: deps-windows
	cmake -S . -B $(RELEASE_BUILD)/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	  -DCMAKE_BUILD_TYPE=Release $(RELEASE_CMAKE)
	cmake --build $(RELEASE_BUILD)/win32 -j $(JOBS) --target Project1 windows_package

release-win64: deps-windows
	cmake -S . -B $(RELEASE_BUILD)/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release $(RELEASE_CMAKE)
	cmake --build $(RELEASE_BUILD)/win64 -j $(JOBS) --target Project1

# dist/ holds what is published and SHA256SUMS over all of it (`sha256sum -c SHA256SUMS`).
release: release-linux release-win32 release-win64
	rm -rf $(DIST) && mkdir -p $(DIST)
	cp $(RELEASE_BUILD)/linux/project1_$(VERSION)-*_amd64.deb $(DIST)/
	cp $(RELEASE_BUILD)/win32/Project1.exe $(DIST)/Project1-$(VERSION)-i686.exe
	cp $(RELEASE_BUILD)/win64/Project1.exe $(DIST)/Project1-$(VERSION)-x86_64.exe
	cp $(RELEASE_BUILD)/win32/Project1-win32.zip $(DIST)/Project1-$(VERSION)-win32.zip
	cd $(DIST) && LC_ALL=C sha256sum -- $$(LC_ALL=C ls | grep -vx SHA256SUMS) >SHA256SUMS
	@cat $(DIST)/SHA256SUMS

# Two releases of HEAD in fresh clones under /tmp, compared file by file (diffoscope on a
# difference). Uncommitted changes are not part of HEAD, so they are not verified.
verify-reproducible: deps deps-windows deps-release
	packaging/verify_reproducible.sh

# Sizes of both Windows executables; the x86_64 one's start under Wine and the i686 one's under the
# emulated 32-bit Wine, each against a minimal window program of the same build (time to window,
# private memory; the x86_64 one at 96 and 144 dpi)
bench-windows: deps-windows-test windows-all windows-x64
	bench/windows/windows_bench.sh $(WIN32_BUILD) $(WIN64_BUILD)
	tests/windows/wine32_setup.sh >/dev/null
	bench/windows/windows32_bench.sh $(WIN32_BUILD)
	cd $(WIN64_BUILD) && ctest -L bench --output-on-failure -V

# Every tests/fuzz/NAME_fuzz.cpp is a libFuzzer target with its seeds in tests/fuzz/seeds/NAME.
FUZZ_TARGETS := $(patsubst tests/fuzz/%_fuzz.cpp,%,$(wildcard tests/fuzz/*_fuzz.cpp))
FUZZ_SECONDS ?= 180
FUZZ_SMOKE_SECONDS ?= 3

fuzz-build: deps-test
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" "-DCMAKE_C_FLAGS_DEBUG=-g -O1" \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DPROJECT1_FUZZ=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_targets

# Runs each target for SECONDS on its growing corpus (in the fuzz build) and its seeds; the
# executions and time go to $(BUILD)-fuzz/NAME.log.
define run_fuzz_targets
	@for name in $(FUZZ_TARGETS); do \
	  mkdir -p $(BUILD)-fuzz/corpus/$$name; \
	  echo "fuzz $$name: $(1) s"; \
	  $(BUILD)-fuzz/tests/fuzz/$${name}_fuzz -max_total_time=$(1) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$(BUILD)-fuzz/$$name- $(BUILD)-fuzz/corpus/$$name tests/fuzz/seeds/$$name \
	    >$(BUILD)-fuzz/$$name.log 2>&1 || { tail -n 40 $(BUILD)-fuzz/$$name.log; exit 1; }; \
	  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb):' \
	    $(BUILD)-fuzz/$$name.log | tr '\n' ' '; echo; \
	done
endef

# libFuzzer over every reader: minutes with `make fuzz`, seconds each inside `make test`
fuzz: fuzz-build
	$(call run_fuzz_targets,$(FUZZ_SECONDS))

fuzz-smoke: fuzz-build
	$(call run_fuzz_targets,$(FUZZ_SMOKE_SECONDS))

# The program and its tests built with AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of their own; leaks that are the libraries' own are suppressed (tests/sanitize/lsan.supp).
SANITIZE_BUILD ?= $(BUILD)-sanitize
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_odr_violation=0 \
  LSAN_OPTIONS=suppressions=$(abspath tests/sanitize/lsan.supp):print_suppressions=0 \
  UBSAN_OPTIONS=suppressions=$(abspath tests/sanitize/ubsan.supp):print_stacktrace=1:halt_on_error=1

# The sanitizers make the program several times slower: every time-out of the tests is tripled.
sanitize: deps-test
	PROJECT1_TEST_TIME_SCALE=3 cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
	  "-DCMAKE_C_FLAGS_DEBUG=-g -O1" -DPROJECT1_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && PROJECT1_TEST_TIME_SCALE=3 $(SANITIZE_ENV) ctest --output-on-failure -j 1 -LE bench -E '^(install|layers)'

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz $(SANITIZE_BUILD) $(WIN32_BUILD) $(WIN64_BUILD) $(RELEASE_BUILD) $(DIST)
