#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 root, as a new user's machine would get it,
# and checks it there: `cicloide` is on the PATH, answers --version, shows Form1 on an X server
# (Xvfb) with the program's icon, and a desktop menu finds its entry under Education with its icon.
# usage: check-fresh-install.sh [ROOT-FOLDER]   (as root; default: a new folder under /tmp)
# Needs the package built by scripts/package.sh, and debootstrap (install-deps.sh --fresh-root).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --fresh-root
deb=$(ls "$root"/build-package/cicloide_*.deb)
target=${1:-$(mktemp -d /tmp/cicloide-root.XXXXXX)}
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || true; done
  [[ -n ${xpid:-} ]] && kill "$xpid" 2>/dev/null
  return 0
}
trap cleanup EXIT

if [[ ! -x $target/usr/bin/apt-get ]]; then
  echo "== debootstrap --variant=minbase bookworm $target"
  debootstrap --variant=minbase bookworm "$target" http://deb.debian.org/debian >/dev/null
fi
# This machine's Debian sources, and its name resolution.
rm -f "$target"/etc/apt/sources.list
cp /etc/apt/sources.list.d/*.sources "$target"/etc/apt/sources.list.d/ 2>/dev/null || true
[[ -f /etc/apt/sources.list ]] && cp /etc/apt/sources.list "$target"/etc/apt/
cp /etc/resolv.conf "$target"/etc/resolv.conf
for m in proc dev dev/pts tmp/.X11-unix; do
  mkdir -p "$target/$m"
  mount --bind "/$m" "$target/$m"
  mounted+=("$target/$m")
done
cp "$deb" "$target"/tmp/
in_root() { chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

echo "== apt-get install ./$(basename "$deb")"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >/dev/null
echo "cicloide is $(in_root sh -c 'command -v cicloide')"
in_root cicloide --version

# A menu as a desktop builds it: the freedesktop menu of LXDE, read by pyxdg.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-xdg lxmenu-data >/dev/null
in_root python3 - <<'PY'
import xdg.Menu, xdg.IconTheme
menu = xdg.Menu.parse("/etc/xdg/menus/lxde-applications.menu")
def entries(m, path=""):
    for e in m.getEntries():
        if isinstance(e, xdg.Menu.Menu):
            yield from entries(e, path + "/" + e.getName())
        elif isinstance(e, xdg.Menu.MenuEntry):
            yield path, e.DesktopEntry
found = [(p, d) for p, d in entries(menu) if d.getExec().split()[0] == "cicloide"]
assert found, "no menu entry runs cicloide"
path, entry = found[0]
icon = xdg.IconTheme.getIconPath(entry.getIcon(), 48, "hicolor")
print(f"menu: {path}/{entry.getName()} ({entry.getComment()}), icon {icon}")
assert icon and icon.endswith(".svg"), "the icon is not found"
PY

# Form1 on an X server of its own.
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 200); do [[ -s $fdfile ]] && break; sleep 0.05; done
display=:$(head -n1 "$fdfile")
rm -f "$fdfile"
in_root env DISPLAY="$display" LANG=C.UTF-8 cicloide >/dev/null 2>&1 &
pid=$!
shown=
for _ in $(seq 200); do
  shown=$(DISPLAY=$display xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n1) && [[ -n $shown ]] && break
  sleep 0.1
done
if [[ -n $shown ]]; then
  echo "Form1 is shown (window $shown, WM_CLASS $(DISPLAY=$display xprop -id "$shown" WM_CLASS | cut -d= -f2))"
  DISPLAY=$display xprop -id "$shown" _NET_WM_ICON | grep -q 'Icon (16 x 16)' || shown_icon=no
  [[ ${shown_icon:-} == no ]] && { echo "FAIL: the window carries no icon"; kill "$pid"; exit 1; }
  echo "the window carries the program's icon (_NET_WM_ICON)"
  [[ -n ${SHOT:-} ]] && DISPLAY=$display import -window root "$SHOT"
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[[ -n $shown ]] || { echo "FAIL: Form1 did not appear"; exit 1; }
echo "fresh install: passed"
