# Sourced by scripts/run and scripts/test: installs the Debian packages the build needs
# when they are missing, then configures and builds in build/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${KANDREL_BUILD_DIR:-$root/build}

packages=(
    g++ cmake ninja-build pkg-config
    libicu-dev libexpat1-dev libgtest-dev
    qt6-base-dev libgl-dev fonts-ipafont-gothic
    dosfstools fusefat mtools # the copy tests' FAT stick, and its folders' order
    exfatprogs exfat-fuse ntfs-3g # the FUSE disks whose write-out reaches their device
    python3-gi gir1.2-totemplparser-1.0 # the lists that the desktop's playlist library saves
    # Languages: Qt Linguist's tools, Qt's own Japanese, gettext's checks of the catalog
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n gettext
    # The package and the checks of what it installs
    dpkg-dev file desktop-file-utils appstream groff-base bash-completion
)

missing_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
            echo "$package"
    done
}

install_missing() {
    local missing
    missing=$(missing_packages "$@")
    [[ -z $missing ]] && return 0
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "Installing: $(echo $missing)" >&2
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

configure_and_build() {
    cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
    cmake --build "$build_dir"
}
