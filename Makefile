# Front door: `make run` starts the bar under Wine, `make test` runs every test layer,
# `make dist` packs the release archives.
BUILD        ?= build
JOBS         ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_GEN    := -G Ninja

NATIVE  := $(BUILD)/native
WINDOWS := $(BUILD)/windows
WINDOWS_X86 := $(BUILD)/windows-x86
FUZZ    := $(BUILD)/fuzz
BENCH   := $(BUILD)/bench
RUN     := $(BUILD)/run
DIST    := $(BUILD)/dist
RELEASE_X64 := $(BUILD)/release-x64
RELEASE_X86 := $(BUILD)/release-x86
RELEASE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DQIKO_TESTS=OFF -DQIKO_DIST_DIR=$(abspath $(DIST))
RUN_SECONDS ?= 5

.PHONY: all deps build run dist test fuzz bench clean

all: build

deps:
	@tools/install-deps.sh

$(NATIVE)/build.ninja:
	cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQIKO_SANITIZE=ON

$(WINDOWS)/build.ninja:
	cmake -S . -B $(WINDOWS) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQIKO_DIST_DIR=$(abspath $(DIST))

# The x86 build with its tests, run under Wine's 32-bit side: the Windows tests and a short
# end-to-end journey (QIKO_E2E_JOURNEY); the x64 build runs every end-to-end test.
$(WINDOWS_X86)/build.ninja:
	cmake -S . -B $(WINDOWS_X86) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DQIKO_E2E_JOURNEY=ON

# The release builds: optimised and stripped, without tests.
$(RELEASE_X64)/build.ninja:
	cmake -S . -B $(RELEASE_X64) $(CMAKE_GEN) $(RELEASE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

$(RELEASE_X86)/build.ninja:
	cmake -S . -B $(RELEASE_X86) $(CMAKE_GEN) $(RELEASE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake

build: deps $(NATIVE)/build.ninja $(WINDOWS)/build.ninja $(WINDOWS_X86)/build.ninja
	cmake --build $(NATIVE) -j $(JOBS)
	cmake --build $(WINDOWS) -j $(JOBS)
	cmake --build $(WINDOWS_X86) -j $(JOBS)

# The release bar from build/run/ with the demo settings (a settings file already there is
# kept, with whatever the user changed). With a working $DISPLAY it runs there
# until the bar is closed; without one it runs on a private Xvfb, leaves
# build/run/screenshot.png after RUN_SECONDS seconds and closes the bar. Its own
# prefix (build/run/wineprefix) keeps it apart from the tests' bars.
run: deps $(RELEASE_X64)/build.ninja
	cmake --build $(RELEASE_X64) -j $(JOBS) --target qiko Qiko qiko_help
	@mkdir -p $(RUN)
	cp $(RELEASE_X64)/qiko.exe $(RELEASE_X64)/Qiko.dll $(RUN)/
	rm -rf $(RUN)/help && cp -r $(RELEASE_X64)/help $(RUN)/help
	@[ -e $(RUN)/qiko.ini ] || cp res/demo/qiko.ini $(RUN)/qiko.ini
	@if [ -n "$$DISPLAY" ] && xdpyinfo -display "$$DISPLAY" >/dev/null 2>&1; then \
	  echo "qiko.exe on $$DISPLAY: the run ends when the bar is closed"; \
	  tools/wine-run.sh $(RUN)/qiko.exe; \
	else \
	  rm -f $(RUN)/screenshot.png; \
	  env -u DISPLAY QIKO_WINE_BESIDE='sleep $(RUN_SECONDS); \
	    import -window root -display "$$DISPLAY" "$(abspath $(RUN))/screenshot.png"; shot=$$?; \
	    "$$WINE" taskkill /im qiko.exe >/dev/null 2>&1; \
	    timeout 20 "$$WINESERVER" -w || "$$WINESERVER" -k; exit $$shot' \
	    tools/wine-run.sh $(RUN)/qiko.exe; \
	  echo "no display: screenshot in $(RUN)/screenshot.png"; \
	fi

# build/dist/zelvorant-<version>-x64.zip and -x86.zip; the tests unpack and start both.
dist: deps $(RELEASE_X64)/build.ninja $(RELEASE_X86)/build.ninja
	cmake --build $(RELEASE_X64) -j $(JOBS) --target dist
	cmake --build $(RELEASE_X86) -j $(JOBS) --target dist
	@ls -l $(DIST)/*.zip

# One ctest run over the three builds (native, x64 and x86), so the last line is one summary.
# The Windows tests that need a screen to themselves spread over the private desktops that
# desktops.json lists (tests/CMakeLists.txt; the x86 build's tests take the same slots, on
# desktops of their own under build/windows-x86/); none uses $$DISPLAY, unless
# QIKO_TEST_DISPLAY names a display to watch them on. A test that fails is run once
# more (its first failure stays in the log): Wine under full load now and then loses a
# window's activation or a process start, and one such hiccup must not fail the run.
# The archives are checked too, so the test run packs them first.
test: build dist
	@printf 'subdirs("native" "windows" "windows-x86")\n' > $(BUILD)/CTestTestfile.cmake
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600 --repeat until-pass:2 \
	  --resource-spec-file $(abspath $(WINDOWS))/desktops.json

fuzz: deps
	cmake -S . -B $(FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQIKO_FUZZ=ON -DQIKO_TESTS=OFF
	cmake --build $(FUZZ) -j $(JOBS)
	@mkdir -p $(FUZZ)/corpus
	$(FUZZ)/fuzz/fuzz_settings -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -dict=fuzz/settings.dict \
	  -artifact_prefix=$(FUZZ)/ $(FUZZ)/corpus fuzz/seeds tests/portable/fixtures
	@mkdir -p $(FUZZ)/corpus-dib
	$(FUZZ)/fuzz/fuzz_dib -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
	  -artifact_prefix=$(FUZZ)/dib- $(FUZZ)/corpus-dib fuzz/seeds-dib
	@mkdir -p $(FUZZ)/corpus-script
	$(FUZZ)/fuzz/fuzz_script -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
	  -artifact_prefix=$(FUZZ)/script- $(FUZZ)/corpus-script fuzz/seeds-script
	@mkdir -p $(FUZZ)/corpus-entries
	$(FUZZ)/fuzz/fuzz_entries -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -dict=fuzz/settings.dict \
	  -artifact_prefix=$(FUZZ)/entries- $(FUZZ)/corpus-entries fuzz/seeds-entries fuzz/seeds

# bench_idle runs qiko.exe and its baseline from the Windows build under Wine; the size and
# memory benchmark measures the release build.
bench: deps $(WINDOWS)/build.ninja $(RELEASE_X64)/build.ninja
	cmake --build $(RELEASE_X64) -j $(JOBS) --target qiko Qiko bench_minimal_win32
	cmake --build $(WINDOWS) -j $(JOBS) --target qiko Qiko bench_minimal_win32 bench_startup_probe bench_startup_buttons_probe bench_launch_probe bench_launch_target bench_click_probe bench_settings_probe \
	  bench_menu_probe bench_menu_plain bench_menu_icons_probe bench_menu_build_probe bench_type_probe bench_type_target \
	  bench_editor_probe bench_drop_probe bench_list_editor_probe
	cmake -S . -B $(BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQIKO_BENCH=ON -DQIKO_TESTS=OFF \
	  -DQIKO_WINDOWS_BUILD_DIR=$(abspath $(WINDOWS)) -DQIKO_RELEASE_BUILD_DIR=$(abspath $(RELEASE_X64))
	cmake --build $(BENCH) -j $(JOBS)
	@set -e; for b in $(BENCH)/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
