# Kelvad configuration editor: the commands a developer types.
#   make run    install what is missing, build, seed the hive, start
#   make web    the same, for a browser: prints the link to open
#   make test   install what is missing, build, run every test (three times:
#               the second build has the address and undefined-behaviour
#               sanitizers, the third is made with clang; both hold the
#               product's warnings as errors), and beside them a short run
#               of each fuzz target (a fourth build, with clang); CI runs it
#   make check  build, run the tests of that first build alone (under a
#               minute): the loop of editing and running
#   make fuzz   a longer run of the fuzz targets: FUZZTIME seconds, FUZZJOBS
#               processes each
#   make screenshots  take the browser pictures README shows afresh, into
#               docs/screens
#   make install  build, then install the programs into $(PREFIX)/bin and the
#               help file and default tree into $(PREFIX)/share/kelvad, all
#               below $(DESTDIR) when it is set (for packaging)

BUILD    ?= build
JOBS     ?= $(shell nproc)
PACKAGES := g++ cmake ninja-build pkg-config libsqlite3-dev libncurses-dev \
            googletest libgtest-dev libgmock-dev libbenchmark-dev tmux \
            clang libclang-rt-14-dev clang-format shellcheck python3 man-db \
            libboost-dev nlohmann-json3-dev chromium chromium-driver python3-selenium

FUZZ     ?= $(BUILD)-fuzz
FUZZTIME ?= 60
FUZZJOBS ?= 1

PREFIX   ?= /usr/local
DESTDIR  ?=

.PHONY: deps build run web test check screenshots test-in-turn fuzz-build-beside bench clean fuzz-build fuzz install

# Installs the missing packages when run as root; otherwise says how.
deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || printf '%s ' $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "These packages are missing. Install them with:"; \
	    echo "  sudo apt-get install $$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run.sh $(BUILD)/bin

# The same editor for a browser: prints the link to open.
web: build
	@tools/run.sh $(BUILD)/bin --web

# The tests of the plain build alone.
check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every test; every test again built with the address and
# undefined-behaviour sanitizers, which must report nothing; and every test
# built with clang. The last two hold the product's warnings as errors.
# Beside them the fuzz build, at the lowest priority so that on few cores it
# takes only the time they leave; then a minute of each fuzz target, once
# the tests are done, so that the fuzzers have the cores they ran on before.
test: build
	@$(MAKE) --no-print-directory -j2 test-in-turn fuzz-build-beside
	tests/fuzz/run.sh $(FUZZ) 60 1

# The three builds' tests, one build after the other.
test-in-turn:
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVAD_SANITIZE=ON -DKELVAD_WERROR=ON
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	@$(call borrow-times,$(BUILD)-sanitize)
	ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS)
	cmake -S . -B $(BUILD)-clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVAD_WERROR=ON
	cmake --build $(BUILD)-clang -j $(JOBS)
	@$(call borrow-times,$(BUILD)-clang)
	ctest --test-dir $(BUILD)-clang --output-on-failure -j $(JOBS)

# CTest starts the longest tests first once it knows how long each took; a
# build that has not run its tests yet borrows the plain build's times, so
# that a long case does not start last and keep the others waiting.
times = Testing/Temporary/CTestCostData.txt
borrow-times = [ -e $(1)/$(times) ] || [ ! -e $(BUILD)/$(times) ] || \
	{ mkdir -p $(dir $(1)/$(times)) && cp $(BUILD)/$(times) $(1)/$(times); }

# Its output goes to a file, not between the tests' lines.
fuzz-build-beside:
	@mkdir -p $(FUZZ)
	@echo "== the fuzz build, beside the tests: output in $(FUZZ)/build.log"
	@nice -n 19 sh -c '$(FUZZ_CONFIGURE) && $(FUZZ_COMPILE)' >$(FUZZ)/build.log 2>&1 || { cat $(FUZZ)/build.log; exit 1; }

# The libFuzzer targets of tests/fuzz, built with clang in a folder of their
# own; only they and what they link are built.
FUZZ_CONFIGURE = cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKELVAD_FUZZ=ON
FUZZ_COMPILE   = cmake --build $(FUZZ) -j $(JOBS) --target reg_import_fuzz loaders_fuzz

fuzz-build: deps
	$(FUZZ_CONFIGURE)
	$(FUZZ_COMPILE)

# Every seed once, then FUZZTIME seconds of each target, the two side by
# side, on a copy of its seeds in $(FUZZ)/fuzz/corpus/; a crash or a
# sanitizer report fails it.
fuzz: fuzz-build
	tests/fuzz/run.sh $(FUZZ) $(FUZZTIME) $(FUZZJOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

bench: build
	$(BUILD)/bin/registry-bench
	$(BUILD)/bin/editor-bench
	$(BUILD)/bin/item-list-bench
	$(BUILD)/bin/list-moves-bench
	$(BUILD)/bin/item-search-bench
	$(BUILD)/bin/import-bench
	$(BUILD)/bin/review-bench
	$(BUILD)/bin/journal-bench
	cmake --build $(BUILD) --target web-bench

# The screenshot case saves into the build tree; README shows the copies.
screenshots: build
	ctest --test-dir $(BUILD) --output-on-failure -R '^web\.screenshots$$'
	mkdir -p docs/screens
	cp $(BUILD)/tests/web/screens/web-http.png $(BUILD)/tests/web/screens/web-users.png docs/screens/

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-clang $(FUZZ)
