# The two front-door commands:
#   make run    install what is missing, build, start Quorva64.exe under Wine
#   make test   install what is missing, build both worlds, run every test, print the summary
#   make installer   the Windows setup program, build/Quorvane-<version>-setup.exe
BUILD ?= $(CURDIR)/build
JOBS ?= $(shell nproc)
export QV_BUILD := $(BUILD)

.PHONY: run test setup native win installer clean fuzz bench

setup:
	@bash scripts/setup.sh

native: setup
	@cmake -S . -B $(BUILD)/native -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(BUILD)/native -j$(JOBS)

win: setup
	@cmake -S . -B $(BUILD)/win -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake >/dev/null
	@cmake --build $(BUILD)/win -j$(JOBS)

# The version comes from the project line of CMakeLists.txt.
VERSION := $(shell sed -n 's/^project.Quorvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
SETUP := $(BUILD)/Quorvane-$(VERSION)-setup.exe
export QV_SETUP := $(SETUP)

installer: win
	@mkdir -p $(BUILD)/installer
	@printf 'QUORVA64 simulated protection driver\r\n' >$(BUILD)/installer/QUORVA64.sys
	@makensis -V2 -DQV_VERSION=$(VERSION) -DQV_BIN=$(BUILD)/win \
	  -DQV_DRIVER=$(BUILD)/installer/QUORVA64.sys -DQV_OUT=$(SETUP) installer/Quorvane.nsi
	@echo "Setup program: $(SETUP)"

test: native win installer
	@bash scripts/test.sh

run: win
	@bash scripts/run.sh

# The fuzzers for a longer run: FUZZ_SECONDS a target (default 600).
FUZZ_SECONDS ?= 600
fuzz: setup
	@bash scripts/fuzz-smoke.sh $(BUILD)/fuzz-results $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
