# make run · make test · make bench — each sets up what it needs, then builds.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench

.PHONY: all setup build run test test-release test-asan bench fuzz clean

all: build

setup:
	@bash scripts/setup

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/corvane

test: test-release test-asan

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Unit and in-process tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and the window
# program in the end-to-end journeys that sound and then end it (tests/CMakeLists.txt chooses them).
# Optimised as the release build is: an unoptimised build keeps every local in memory and so never
# shows what the optimiser makes of a fault.
test-asan: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=ON -DCORVANE_GUI=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCH=ON -DCORVANE_TESTS=OFF >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	./$(BENCH_BUILD)/bin/corvane_bench
# Full redraws through the SDL/OpenGL backend need a window: a private X server of their own.
	SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1200x24" ./$(BENCH_BUILD)/bin/corvane_bench_gl
# The sequencer's timing as heard, 1000 ticks at 130 BPM with a full redraw per tick, recorded through
# SDL's disk driver (the benchmark chooses it itself): about two minutes.
	SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1200x24" ./$(BENCH_BUILD)/bin/corvane_bench_timer

# The voice file readers under libFuzzer with AddressSanitizer and UBSan, for FUZZ_TIME seconds. New inputs
# go to $(FUZZ_BUILD)/corpus, crashes to $(FUZZ_BUILD)/; the committed seeds in tests/fuzz/corpus, and a
# short fixed pass of damaged copies of them, also run in the engine tests (under ASan in test-asan).
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
FUZZ_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCORVANE_GUI=OFF -DCORVANE_TESTS=OFF "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link $(FUZZ_FLAGS)" >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target engine platform_headless
	clang++ -std=c++20 -g -O1 -fsanitize=fuzzer $(FUZZ_FLAGS) -Isource -Iplatform -I. tests/fuzz/voice_fuzz.cpp \
	  $(FUZZ_BUILD)/libengine.a $(FUZZ_BUILD)/libplatform_headless.a $$(pkg-config --libs sndfile) -lpng -lz -lpthread \
	  -o $(FUZZ_BUILD)/voice_fuzz
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/voice_fuzz -max_total_time=$(FUZZ_TIME) -max_len=4096 -artifact_prefix=$(FUZZ_BUILD)/ \
	  $(FUZZ_BUILD)/corpus tests/fuzz/corpus

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
