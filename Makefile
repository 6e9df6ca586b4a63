# Both targets set up the machine and build first; see scripts/setup.sh.
.PHONY: build test run clean

build:
	@scripts/setup.sh

test: build
	cd build && ctest --output-on-failure -j2

run: build
	@scripts/run.sh

clean:
	rm -rf build
