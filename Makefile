# make run   install what is missing, build the optimised bundle and start it
# make test  install what is missing, build under the sanitizers and run every test
# make build the optimised bundle only;  make bench  the benchmarks
# make contact-sheet  all 100 pages on one picture;  make screenshot  the README's picture
# make guide-screenshots  the user guide's pictures
# make format  lays out every C++ file as .clang-format says (make test fails on one that differs)
# Each preset builds in its own folder: build/release, build/test, build/bench.

BUNDLE := build/release/VUX Coloring Book.app
APP := $(BUNDLE)/Contents/MacOS/VUX Coloring Book

.PHONY: all deps build run test bench screenshot contact-sheet guide-screenshots format clean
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

# Colours a few areas of page 1 first (swatch, then area, in window coordinates).
SHOT_CLICKS := 854,135 260,300 165,450 452,470 854,195 260,455 854,381 50,50 854,104 650,120 410,215 \
	370,250 854,42 620,240 854,412 725,220 854,536 90,570 854,288 270,570
screenshot: build
	@VUX_SHOT_CLICKS="$(SHOT_CLICKS)" tools/screenshot "$(APP)" docs/screenshot.png

contact-sheet: build
	@cmake --build --preset release --target contact-sheet

guide-screenshots: build
	@cmake --build --preset release --target guide-screenshots

format: deps
	@tools/check-format --fix

clean:
	rm -rf build
