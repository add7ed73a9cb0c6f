#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype, pugixml and zlib for
# WebAssembly from Debian's source packages and prints the folder they are
# installed in.
#
# The sources come through a private apt state: a deb-src entry made at run
# time from this machine's own apt sources, its own package lists and cache,
# so the system's apt configuration is never touched. The result is kept
# outside the source tree, keyed by the package versions, the compiler and
# the text of this recipe (not its place, so every checkout shares one
# build), and a second build reuses it.
#
# Everything is linked statically and built without any of emscripten's own
# ports, which would download from outside.
set -euo pipefail

recipe="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
packages=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype pugixml zlib)
# TARVO_WEB_JOBS caps the build jobs on a shared machine.
jobs="${TARVO_WEB_JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

log() { echo "web libs: $*" >&2; }

state="$(mktemp -d)"
trap 'rm -rf "$state"' EXIT
mkdir -p "$state/sources.d" "$state/lists/partial" "$state/cache/archives/partial"

# deb-src twins of the machine's deb entries, in both apt formats.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$state/sources.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >"$state/sources.d/$(basename "$f").list"
done
if [ -z "$(ls -A "$state/sources.d")" ]; then
  log "this machine has no apt sources to take the source packages from" >&2
  exit 1
fi

apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$state/sources.d"
  -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o DPkg::Lock::Timeout=600 -q)
if [ "$(id -u)" -eq 0 ]; then
  # The private folders are not the sandbox user's to write in.
  apt_opts+=(-o APT::Sandbox::User=root)
fi

cache="${XDG_CACHE_HOME:-$HOME/.cache}/tarvoleap-web"
recipe_key="$({
  emcc --version | head -n1
  sha256sum <"$recipe"
} | sha256sum | cut -c1-16)"

# A build made earlier from the same sources is found without reading the
# package lists: the pointer names it and the source versions of this
# machine's own -dev packages when it was made. Only a new recipe, compiler
# or package version reads the lists again (and then builds).
installed="$(dpkg-query -W -f='${source:Package}=${source:Version}\n' libsdl2-dev libsdl2-image-dev \
  libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev libpugixml-dev zlib1g-dev 2>/dev/null | sort || true)"
pointer="$cache/last-$recipe_key"
if [ -f "$pointer" ]; then
  last_root="$(head -n1 "$pointer")"
  if [ -f "$last_root/complete" ] && [ "$(tail -n +2 "$pointer")" = "$installed" ]; then
    echo "$last_root/prefix"
    exit 0
  fi
fi

log "reading the source package lists"
apt-get "${apt_opts[@]}" update >/dev/null

versions=()
for p in "${packages[@]}"; do
  v="$(apt-cache "${apt_opts[@]}" showsrc --only-source "$p" | sed -n 's/^Version: //p' | sort -V | tail -n1)"
  if [ -z "$v" ]; then
    log "no source package $p in this machine's apt sources"
    exit 1
  fi
  versions+=("$p=$v")
done

key="$({
  printf '%s\n' "${versions[@]}"
  emcc --version | head -n1
  sha256sum <"$recipe"
} | sha256sum | cut -c1-16)"
root="$cache/$key"
prefix="$root/prefix"
remember() { printf '%s\n%s\n' "$root" "$installed" >"$pointer"; }
if [ -f "$root/complete" ]; then
  remember
  echo "$prefix"
  exit 0
fi

log "building ${versions[*]} into $root"
rm -rf "$root"
mkdir -p "$root/src" "$prefix"
(cd "$root/src" && apt-get "${apt_opts[@]}" source "${versions[@]}" >"$root/fetch.log" 2>&1) || {
  log "fetching the sources failed, see $root/fetch.log"
  exit 1
}

srcdir() { find "$root/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n1; }

common=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "-DCMAKE_INSTALL_PREFIX=$prefix"
  "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" -DCMAKE_INSTALL_LIBDIR=lib
  "-DSDL2_DIR=$prefix/lib/cmake/SDL2")

build() {
  local name="$1" src="$2"
  shift 2
  log "$name"
  local b="$root/build/$name"
  if ! { emcmake cmake -S "$src" -B "$b" "${common[@]}" "$@" &&
    cmake --build "$b" -j"$jobs" &&
    cmake --install "$b"; } >"$root/$name.log" 2>&1; then
    tail -n 30 "$root/$name.log" >&2
    log "$name failed, see $root/$name.log"
    exit 1
  fi
}

build SDL2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# zlib first (a shared run's raw deflate, and freetype's). Its CMake file wants a Windows resource
# that Debian's source leaves out; its own configure script builds the
# static library alone.
log zlib
if ! (cd "$(srcdir zlib)" && emconfigure ./configure --static "--prefix=$prefix" && emmake make -j"$jobs" libz.a &&
  emmake make install) >"$root/zlib.log" 2>&1; then
  tail -n 30 "$root/zlib.log" >&2
  log "zlib failed, see $root/zlib.log"
  exit 1
fi
# freetype takes the same zlib rather than a copy of its own, whose symbols
# would clash with it.
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON "-DZLIB_LIBRARY=$prefix/lib/libz.a" \
  "-DZLIB_INCLUDE_DIR=$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build SDL2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  "-DFREETYPE_LIBRARY=$prefix/lib/libfreetype.a" "-DFREETYPE_INCLUDE_DIRS=$prefix/include/freetype2" \
  "-DFREETYPE_INCLUDE_DIR_ft2build=$prefix/include/freetype2" \
  "-DFREETYPE_INCLUDE_DIR_freetype2=$prefix/include/freetype2"
build SDL2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
build SDL2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_MINIMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF
build pugixml "$(srcdir pugixml)" -DPUGIXML_BUILD_TESTS=OFF

rm -rf "$root/src" "$root/build"
touch "$root/complete"
remember
echo "$prefix"
