# Shared by scripts/run and scripts/test: installing what is missing, building.

# Installs the given Debian packages that are not installed yet; does nothing
# (and needs no network) when all are there.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# What building and running the program needs; ccache keeps the objects of
# every build on this machine, so a build repeated in any clone is quick.
BUILD_PACKAGES=(cmake make g++ ccache pkg-config libwxgtk3.2-dev libwxgtk-media3.2-dev libgtk-3-dev zlib1g-dev
    libseccomp-dev
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libopenimageio-dev librsvg2-dev
    libwebp-dev libjpeg-dev libspng-dev libfreetype-dev libassimp-dev libosmesa6-dev)
# What playing the previews needs, shared with the Debian package's rules:
# the GStreamer plug-ins for Ogg and WAV (base, good), FLAC and MP3 (good) and
# Opus (base); and what the package only recommends: tracker modules, MIDI
# and AAC (bad, libav), and a General MIDI sound font for the MIDI synthesizer.
# Videos need no video sink: the window paints their frames itself.
mapfile -t RUN_PACKAGES < <(cat "$(dirname "${BASH_SOURCE[0]}")/media_packages.txt" \
    "$(dirname "${BASH_SOURCE[0]}")/recommended_packages.txt")
HEADLESS_PACKAGES=(xvfb xauth)

# The compiler cache is shared by clones in any folder: paths below the
# clone are hashed relative to it, and the folder a build runs in is left out.
export CCACHE_BASEDIR="$REPO_ROOT"
export CCACHE_NOHASHDIR=1

# Configures the folder $1 with the extra CMake arguments after it.
configure_into() {
    local folder="$1"
    shift
    cmake -S "$REPO_ROOT" -B "$REPO_ROOT/$folder" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
}

# Configures and builds into the folder $1 with the extra CMake arguments after it.
build_into() {
    configure_into "$@"
    cmake --build "$REPO_ROOT/$1" -j "$(nproc)"
}
