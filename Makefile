# The two front-door commands:
#   make run    install what is missing, build, start Quorva64.exe under Wine
#   make test   install what is missing, build both worlds, run every test, print the summary
BUILD ?= $(CURDIR)/build
JOBS ?= $(shell nproc)
export QV_BUILD := $(BUILD)

.PHONY: run test setup native win clean fuzz bench

setup:
	@bash scripts/setup.sh

native: setup
	@cmake -S . -B $(BUILD)/native -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(BUILD)/native -j$(JOBS)

win: setup
	@cmake -S . -B $(BUILD)/win -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake >/dev/null
	@cmake --build $(BUILD)/win -j$(JOBS)

test: native win
	@bash scripts/test.sh

run: win
	@bash scripts/run.sh

# The fuzzers for a longer run: FUZZ_SECONDS a target (default 600).
FUZZ_SECONDS ?= 600
fuzz: setup
	@bash scripts/fuzz-smoke.sh $(BUILD)/fuzz-results $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
