# make        build build/Project1
# make run    install what is missing, build, start the program with the sample page
# make test   install what is missing, build, run every test (GUI tests under Xvfb + openbox)
# make bench  run the benchmarks under bench/
# make fuzz   fuzz the skin reader for a few minutes
BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES := $(shell grep -v '^\s*\#' deps/debian-packages.txt | grep -v '^\s*$$')

.PHONY: all build deps run test bench fuzz fuzz-build fuzz-smoke format clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja $(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	cd $(BUILD) && ./Project1

test: deps build fuzz-smoke
	cd $(BUILD) && ctest --output-on-failure -j 1 -LE bench

bench: deps build
	cd $(BUILD) && ctest -L bench --output-on-failure -V

fuzz-build: deps
	cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DPROJECT1_FUZZ=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target skin_fuzz

# libFuzzer over the skin reader: minutes with `make fuzz`, a short smoke run inside `make test`
fuzz: fuzz-build
	mkdir -p $(BUILD)-fuzz/corpus
	$(BUILD)-fuzz/tests/fuzz/skin_fuzz -max_total_time=$${FUZZ_SECONDS:-300} $(BUILD)-fuzz/corpus tests/fuzz/seeds

fuzz-smoke: fuzz-build
	mkdir -p $(BUILD)-fuzz/corpus
	$(BUILD)-fuzz/tests/fuzz/skin_fuzz -max_total_time=20 $(BUILD)-fuzz/corpus tests/fuzz/seeds

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz
