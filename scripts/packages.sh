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

# install_missing WHAT NAME...: installs those of the Debian packages that are missing, saying
# what for first. Needs root.
install_missing() {
    local what=$1
    shift
    local missing
    mapfile -t missing < <(missing_packages "$@")
    if ((${#missing[@]})); then
        echo "Installing $what: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null
    fi
}
