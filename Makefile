# Front door: `make run` starts the bar under Wine, `make test` runs every test layer.
BUILD        ?= build
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_GEN    := -G Ninja

NATIVE  := $(BUILD)/native
WINDOWS := $(BUILD)/windows
FUZZ    := $(BUILD)/fuzz
BENCH   := $(BUILD)/bench

.PHONY: all deps build test fuzz bench clean

all: build

deps:
	@tools/install-deps.sh

$(NATIVE)/build.ninja:
	cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQIKO_SANITIZE=ON

$(WINDOWS)/build.ninja:
	cmake -S . -B $(WINDOWS) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

build: deps $(NATIVE)/build.ninja $(WINDOWS)/build.ninja
	cmake --build $(NATIVE) -j $(JOBS)
	cmake --build $(WINDOWS) -j $(JOBS)

# One ctest run over both builds, so the last line is one summary.
test: build
	@printf 'subdirs("native" "windows")\n' > $(BUILD)/CTestTestfile.cmake
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600

fuzz: deps
	cmake -S . -B $(FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQIKO_FUZZ=ON -DQIKO_TESTS=OFF
	cmake --build $(FUZZ) -j $(JOBS)
	@mkdir -p $(FUZZ)/corpus
	$(FUZZ)/fuzz/fuzz_settings -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -dict=fuzz/settings.dict \
	  -artifact_prefix=$(FUZZ)/ $(FUZZ)/corpus fuzz/seeds

bench: deps
	cmake -S . -B $(BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQIKO_BENCH=ON -DQIKO_TESTS=OFF
	cmake --build $(BENCH) -j $(JOBS)
	@set -e; for b in $(BENCH)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
