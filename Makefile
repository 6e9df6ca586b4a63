# Both targets set up the machine and build first; see scripts/setup.sh.
.PHONY: build test run bench package seal-verifier clean

build:
	@scripts/setup.sh

test:
	@scripts/test.sh

run: build
	@scripts/run.sh

# Print request, register, form report, scan-measuring and office-register timings and memory,
# and the office under load and faults, against their bars; see scripts/bench.sh. Writes its files
# in build/bench-run.
bench: build
	@scripts/bench.sh

# The Debian package, build/notary-polis_<version>_amd64.deb.
package: build
	@cd build && cpack -G DEB

# The seal verifier page, build/seal-verifier.html, with the insurer's public key and revocation
# list inside: make seal-verifier SEAL_INSURER_KEY=insurer.pub SEAL_REVOKED=revoked.cose
seal-verifier:
	@SEAL_INSURER_KEY="$(SEAL_INSURER_KEY)" SEAL_REVOKED="$(SEAL_REVOKED)" scripts/seal_verifier.sh

clean:
	rm -rf build build-windows
