#!/usr/bin/env bash
# A development build without one of the X11 or Wayland libraries configures and leaves that
# code out; the package build (LOBWERK_REQUIRE_ALL_BACKENDS, which debian/rules sets) fails and
# names what is missing. The library is hidden by a pkg-config search path of this test's own:
# a copy of the system's .pc files without the one named.
#
#   backends.sh MODULE SOURCE_DIR
source "$(dirname "$0")/../support/session.sh"

module=${1:?pkg-config module} src=${2:?source dir}
mkdir "$work/pc"
for dir in $(pkg-config --variable pc_path pkg-config | tr ':' ' '); do
    [[ -d $dir ]] && find "$dir" -maxdepth 1 -name '*.pc' -exec cp -n {} "$work/pc" \;
done
[[ -f $work/pc/$module.pc ]] || fail "no $module.pc to hide: is its development package installed?"
rm "$work/pc/$module.pc"

configure() {  # NAME CMAKE_ARGUMENT...
    PKG_CONFIG_LIBDIR=$work/pc PKG_CONFIG_PATH= cmake -S "$src" -B "$work/$1" -G Ninja \
        -DBUILD_TESTING=OFF "${@:2}" >"$work/$1.log" 2>&1
}

configure tolerant || fail "the development build failed without $module: $(grep -A3 'Error' "$work/tolerant.log" | head -8)"
say "ok: the development build configures without $module"
if configure package -DLOBWERK_REQUIRE_ALL_BACKENDS=ON; then
    fail "the package build configured without $module"
fi
missing=$(grep -E -m1 -- "'$module'.*not found|No package '$module'" "$work/package.log")
[[ -n $missing ]] && grep -q 'CMake Error' "$work/package.log" ||
    fail "the package build failed without naming $module: $(grep -A3 'Error' "$work/package.log" | head -8)"
say "ok: the package build fails and names it: $missing"
say PASS
