# make run   install what is missing, build the optimised bundle and start it
# make test  install what is missing, build under the sanitizers and run every test
# make build the optimised bundle only;  make bench  the benchmarks
# make soak  500 interrupted starts, a random session of 100,000 events and the threaded parts'
#            tests under ThreadSanitizer, with their figures
# make fuzz  each fuzz target for FUZZ_SECONDS (300) seconds, with its executions, coverage, findings
# make contact-sheet  all 100 pages on one picture;  make screenshot  the pictures in docs/ (the
#            window, in French, on a 1024x600 screen, in full screen at 1920x1080 and 3840x2160,
#            and switch scanning's ring around a group of the picture's areas)
# make guide-screenshots  the user guide's pictures
# make install  the optimised build into PREFIX (/usr/local), staged under DESTDIR when given
# make deb  the Debian package, built in a folder of its own: build/deb/vux-coloring-book_*.deb
# make format  lays out every C++ file as .clang-format says (make test fails on one that differs)
# Each preset builds in its own folder: build/release, build/test, build/bench, build/tsan, build/fuzz, build/deb.

BUNDLE := build/release/VUX Coloring Book.app
APP := $(BUNDLE)/Contents/MacOS/VUX Coloring Book

.PHONY: all deps build run test bench screenshot contact-sheet guide-screenshots install deb format soak fuzz clean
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

soak: deps
	@cmake --preset test >/dev/null
	@cmake --build --preset test
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan
	@tools/run-soak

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
# In French, three pages on, a night scene.
SHOT_CLICKS_FRENCH := 99,676 99,676 99,676 854,319 300,180 854,166 120,120 342,97 571,77 461,168 \
	391,238 731,138 52,258 771,60 135,395 290,425 854,257 560,200 854,288 40,500 360,500 854,226 \
	400,590 40,600 854,567 205,590 210,530 854,195 150,480 854,42 280,340 854,536 276,280 210,480 \
	638,450 854,135 700,250 854,412 470,490
screenshot: build
	@VUX_SHOT_CLICKS="$(SHOT_CLICKS)" tools/screenshot "$(APP)" docs/screenshot.png
	@VUX_SHOT_PREFS='1 0 2' VUX_SHOT_CLICKS="$(SHOT_CLICKS_FRENCH)" tools/screenshot "$(APP)" docs/screenshot-french.png
	@VUX_SHOT_SCREEN=1024x600 VUX_SHOT_CLICKS="$(SHOT_CLICKS)" tools/screenshot "$(APP)" docs/screen-1024x600.png
	@VUX_SHOT_SCREEN=1920x1080 VUX_SHOT_CLICKS="$(SHOT_CLICKS)" VUX_SHOT_KEYS=F11 tools/screenshot "$(APP)" docs/fullscreen-1920x1080.png
	@VUX_SHOT_ARGS=--scan=step VUX_SHOT_CLICKS="$(SHOT_CLICKS)" VUX_SHOT_KEYS="Tab Tab Tab space" tools/screenshot "$(APP)" docs/switch-scanning.png
	@VUX_SHOT_SCREEN=3840x2160 VUX_SHOT_CLICKS="$(SHOT_CLICKS)" VUX_SHOT_KEYS=F11 tools/screenshot "$(APP)" docs/fullscreen-3840x2160.png

contact-sheet: build
	@cmake --build --preset release --target contact-sheet

guide-screenshots: build
	@cmake --build --preset release --target guide-screenshots

format: deps
	@tools/check-format --fix

PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

DEB_DIR := build/deb
deb: deps
	@mkdir -p $(DEB_DIR)
	@name=vux-coloring-book_$$(dpkg-parsechangelog -S Version)_$$(dpkg-architecture -qDEB_HOST_ARCH) && \
	dpkg-buildpackage -b -us -uc --post-clean --buildinfo-option=-u$(DEB_DIR) --changes-option=-u$(DEB_DIR) \
		--buildinfo-file=$(DEB_DIR)/$$name.buildinfo --changes-file=$(DEB_DIR)/$$name.changes

clean:
	rm -rf build
