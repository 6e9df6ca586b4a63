# Both targets set up the machine and build first; see scripts/setup.sh.
.PHONY: build test run bench package clean

build:
	@scripts/setup.sh

test:
	@scripts/test.sh

run: build
	@scripts/run.sh

# Print request, register, form report and scan-measuring timings and memory against their bars;
# writes its files in build/bench-run.
bench: build
	mkdir -p build/bench-run && cd build/bench-run && QT_QPA_PLATFORM=offscreen ../print_bench
	# As root the register is timed in the tests' PostgreSQL cluster as well as in SQLite.
	bash -c 'if [ "$$(id -u)" = 0 ]; then source scripts/test_postgres.sh; fi; \
	    cd build/bench-run && QT_QPA_PLATFORM=offscreen ../register_bench'
	cd build/bench-run && QT_QPA_PLATFORM=offscreen ../form_stock_bench
	cd build/bench-run && QT_QPA_PLATFORM=offscreen ../detection_bench

# The Debian package, build/notary-polis_<version>_amd64.deb.
package: build
	@cd build && cpack -G DEB

clean:
	rm -rf build build-windows
