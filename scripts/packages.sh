# Sourced by the set-up scripts. missing_packages NAME... prints those of the Debian packages
# that are not installed, one a line.
missing_packages() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$p"
        fi
    done
}
