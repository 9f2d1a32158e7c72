#!/usr/bin/env bash
# Builds the game for a phone's browser: WebAssembly through Debian's emscripten, with SDL2,
# Bullet and zlib built for the web from Debian's own source packages (the same versions as the
# native build's). The result, build/web/site/, is a folder any static file server can serve.
#   bash tools/web.sh            install what is missing, build the libraries and the game
#   bash tools/web.sh --serve    the same, then serve the site on http://localhost:8080 (WEB_HOST=0.0.0.0
#                                serves it to the local network too: a phone there can play, without
#                                offline play, which browsers allow on localhost or https only)
#   bash tools/web.sh --test     the same, then run the browser test (tests/web/) in headless Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build/web
deps=$out/deps
jobs=${WEB_JOBS:-4}
mode=${1:-}

export NODE_PATH=/usr/share/nodejs

install_packages() {
  if command -v em++ >/dev/null && command -v chromium >/dev/null && command -v dpkg-source >/dev/null &&
     [ -d /usr/include/CLI ] && [ -d /usr/include/nlohmann ] && [ -d /usr/include/glm ] && [ -d /usr/include/stb ] &&
     [ -f /usr/include/tiny_gltf.h ]; then return; fi
  if [ "$(id -u)" != 0 ]; then
    echo "web.sh: missing packages; as root: apt-get install $(tr '\n' ' ' <tools/web-packages.txt)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $(cat tools/web-packages.txt)
}

# Debian's source packages, through a source list made from the machine's own apt entries
# (same URIs and suites, Types: deb-src) inside the build folder: the system's apt set-up is
# left as it is. The release's own versions (bookworm), which match the -dev packages' and which
# the security archive does not serve as source.
fetch_sources() {
  local apt=$deps/apt
  if [ -d "$deps/src/sdl" ] && [ -d "$deps/src/bullet" ] && [ -d "$deps/src/zlib" ]; then return; fi
  mkdir -p "$apt/lists/partial" "$apt/sources.list.d" "$deps/src"
  : >"$apt/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt/sources.list" || true
  fi
  local opts=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
              -o "Dir::State::Lists=$apt/lists" -o "Debug::NoLocking=1")
  apt-get "${opts[@]}" update -q >"$apt/update.log"
  (cd "$deps/src" && apt-get "${opts[@]}" source -q --download-only libsdl2/bookworm bullet/bookworm zlib/bookworm >"$apt/source.log")
  (cd "$deps/src" && rm -rf sdl bullet zlib &&
   dpkg-source -x --no-check libsdl2_*.dsc sdl >/dev/null &&
   dpkg-source -x --no-check bullet_*.dsc bullet >/dev/null &&
   dpkg-source -x --no-check zlib_*.dsc zlib >/dev/null)
}

build_libraries() {
  local prefix=$deps/prefix
  if [ ! -f "$prefix/lib/libz.a" ]; then
    # Debian's zlib source lacks the Windows files its CMake list names; its own configure works.
    rm -rf "$deps/build-zlib" && cp -r "$deps/src/zlib" "$deps/build-zlib"
    (cd "$deps/build-zlib" && emconfigure ./configure --static --prefix="$prefix" >"$deps/zlib.log" 2>&1 &&
     emmake make -j"$jobs" libz.a >>"$deps/zlib.log" 2>&1 && make install >>"$deps/zlib.log" 2>&1 ||
     { echo "web.sh: zlib failed to build, see $deps/zlib.log" >&2; exit 1; })
  fi
  if [ ! -f "$prefix/lib/libSDL2.a" ]; then
    emcmake cmake -S "$deps/src/sdl" -B "$deps/build-sdl" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$deps/sdl.log"
    cmake --build "$deps/build-sdl" -j"$jobs" >>"$deps/sdl.log"
    cmake --install "$deps/build-sdl" >>"$deps/sdl.log"
  fi
  if [ ! -f "$prefix/lib/libBulletDynamics.a" ]; then
    emcmake cmake -S "$deps/src/bullet" -B "$deps/build-bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
      -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
      -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
      -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >"$deps/bullet.log"
    cmake --build "$deps/build-bullet" -j"$jobs" --target BulletDynamics BulletCollision LinearMath >>"$deps/bullet.log"
    # Only the three libraries the game links are built, so they are put in place by hand.
    mkdir -p "$prefix/lib" "$prefix/include/bullet"
    for lib in LinearMath BulletCollision BulletDynamics; do
      cp "$deps/build-bullet/src/$lib/lib$lib.a" "$prefix/lib/"
    done
    (cd "$deps/src/bullet/src" &&
     find LinearMath BulletCollision BulletDynamics btBulletCollisionCommon.h btBulletDynamicsCommon.h \
       -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  fi
}

# The levels' navigation meshes, baked by the native build's Recast (the web build has none):
# the native tool starts each level and writes the meshes it builds into build/web/nav/.
bake_nav() {
  local native=${TRACKSHOT_NATIVE_BUILD:-$root/build/dev}
  if [ ! -f "$native/CMakeCache.txt" ]; then cmake --preset dev >/dev/null; fi
  cmake --build "$native" -j"$jobs" --target trackshot_nav_bake >/dev/null
  "$native/trackshot_nav_bake" "$root" "$out/nav" >"$out/nav-bake.log" ||
    { cat "$out/nav-bake.log" >&2; echo "web.sh: baking the navigation meshes failed" >&2; exit 1; }
}

build_game() {
  emcmake cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRACKSHOT_WEB_DEPS="$deps/prefix" -DTRACKSHOT_WEB_NAV="$out/nav" >"$out/game-configure.log"
  cmake --build "$out/game" -j"$jobs"
  echo "web.sh: the site is in $out/game/site"
}

browser_test() {
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  TRACKSHOT_SITE="$out/game/site" node --test tests/web/browser.test.mjs
}

case "$mode" in
  ""|--serve|--test) ;;
  *) echo "web.sh: unknown option '$mode' (use --serve or --test)" >&2; exit 2 ;;
esac
install_packages
fetch_sources
build_libraries
bake_nav
build_game
case "$mode" in
  --serve) exec node tests/web/server.mjs "$out/game/site" "${WEB_PORT:-8080}" "${WEB_HOST:-127.0.0.1}" ;;
  --test) browser_test ;;
esac
