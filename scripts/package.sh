#!/usr/bin/env bash
# Builds the Debian package of Cicloide with Debian's build and hardening flags into
# build-package/cicloide_<version>_<arch>.deb, then checks it: lintian (no tag at all, pedantic
# and informational ones included), desktop-file-validate on its desktop entry and appstreamcli
# on its AppStream metadata. Installs whatever is missing first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh --test
build=$root/build-package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
  -DCICLOIDE_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -f "$build"/cicloide_*.deb
if ! log=$(cd "$build" && cpack -G DEB 2>&1); then echo "$log"; exit 1; fi
deb=$(ls "$build"/cicloide_*.deb)
echo "package: $deb"

status=0
# (lintian's advice against running as root goes to its error output, which is left aside)
tags=$(lintian --pedantic --display-info "$deb" 2>/dev/null) || true
if [[ -n $tags ]]; then echo "$tags"; echo "lintian: FAIL"; status=1; else echo "lintian: no tags"; fi

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
if desktop-file-validate "$contents"/usr/share/applications/*.desktop; then
  echo "desktop-file-validate: passed"
else
  echo "desktop-file-validate: FAIL"; status=1
fi
if appstreamcli validate --pedantic --no-net "$contents"/usr/share/metainfo/*.metainfo.xml >/dev/null; then
  echo "appstreamcli validate: passed"
else
  appstreamcli validate --pedantic --no-net "$contents"/usr/share/metainfo/*.metainfo.xml || true
  echo "appstreamcli validate: FAIL"; status=1
fi
exit $status
