# make run   install what is missing, build the optimised bundle and start it
# make test  install what is missing, build under the sanitizers and run every test
# make build the optimised bundle only;  make bench  the benchmarks
# make fuzz  each fuzz target for FUZZ_SECONDS (300) seconds, with its executions, coverage, findings
# make contact-sheet  all 100 pages on one picture;  make screenshot  the README's picture

BUNDLE := build/VUX Coloring Book.app
APP := $(BUNDLE)/Contents/MacOS/VUX Coloring Book

.PHONY: all deps build run test bench fuzz screenshot contact-sheet clean
all: build

deps:
	@tools/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release

run: build
	@tools/run-app "$(APP)"

test: deps
	@cmake --preset test >/dev/null
	@cmake --build --preset test
	@ctest --preset test

bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench --target benches
	@tools/run-benches build/bench

FUZZ_SECONDS ?= 300
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz --target fuzzers
	@fuzz/run build/fuzz $(FUZZ_SECONDS)

# Colours a few areas of page 1 first (swatch, then area, in window coordinates).
SHOT_CLICKS := 854,135 260,300 165,450 452,470 854,195 260,455 854,381 50,50 854,104 650,120 410,215 \
	370,250 854,42 620,240 854,412 725,220 854,536 90,570 854,288 270,570
screenshot: build
	@VUX_SHOT_CLICKS="$(SHOT_CLICKS)" tools/screenshot "$(APP)" docs/screenshot.png

contact-sheet: build
	@cmake --build --preset release --target contact-sheet

clean:
	rm -rf build
