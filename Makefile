# make run   install what is missing, build the optimised bundle and start it
# make test  install what is missing, build under the sanitizers and run every test
# make build the optimised bundle only;  make bench  the benchmarks
# make contact-sheet  all 100 pages on one picture;  make screenshot  the README's picture

BUNDLE := build/VUX Coloring Book.app
APP := $(BUNDLE)/Contents/MacOS/VUX Coloring Book

.PHONY: all deps build run test bench screenshot contact-sheet clean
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

screenshot: build
	@tools/screenshot "$(APP)" docs/screenshot.png

contact-sheet: build
	@cmake --build --preset release --target contact-sheet

clean:
	rm -rf build
