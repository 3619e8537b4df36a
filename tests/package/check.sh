#!/usr/bin/env bash
# Checks the Debian package as a player's machine would have it installed:
#   tests/package/check.sh DEB BUILD_DIR
# DEB is extracted with dpkg -x into a throwaway root; the files must be those the package lists
# and the ones expected, the desktop entry and the AppStream description must validate, the
# manual page must render without warnings, and the installed program must win a Golf deal as an
# ordinary user with an empty home and keep the score there (the end-to-end "package" scenario,
# which uses BUILD_DIR's golf_deal). Prints one line per check; the status is the number failed.
set -uo pipefail
cd "$(dirname "$0")/../.."

deb=$1
build=$2
root=$(mktemp -d /tmp/brevanto-package-XXXXXX)
trap 'rm -rf "$root"' EXIT
chmod 755 "$root"
failed=0

pass() { echo "package: $1: ok"; }
fail() { echo "package: $1: FAILED${2:+: $2}"; failed=$((failed + 1)); }

dpkg -x "$deb" "$root"

# The files: what the package lists is what lies in the root, and it is what is expected.
expected=(
  usr/games/brevanto
  usr/share/applications/brevanto.desktop
  usr/share/doc/brevanto/changelog.gz
  usr/share/doc/brevanto/copyright
  usr/share/icons/hicolor/scalable/apps/brevanto.svg
  usr/share/man/man6/brevanto.6.gz
  usr/share/metainfo/invalid.brevanto.Brevanto.metainfo.xml
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/brevanto.png")
done
listed=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./||; /[^/]$/p' | sort)
present=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$listed" = "$want" ] && [ "$present" = "$want" ]; then
  pass "files"
else
  fail "files" "$(diff <(echo "$want") <(echo "$present") | grep '^[<>]' | tr '\n' ' ')"
fi
[ -x "$root/usr/games/brevanto" ] && pass "program executable" || fail "program executable"

# Each bitmap icon has the size of its folder.
bad=()
for size in 16 22 24 32 48 64 128 256; do
  got=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/brevanto.png" 2>&1)
  [ "$got" = "${size}x${size}" ] || bad+=("${size}:$got")
done
svg=$root/usr/share/icons/hicolor/scalable/apps/brevanto.svg
python3 -c 'import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg" or not r.get("viewBox"))' "$svg" ||
  bad+=("svg")
[ ${#bad[@]} -eq 0 ] && pass "icon sizes" || fail "icon sizes" "${bad[*]}"

out=$(desktop-file-validate "$root/usr/share/applications/brevanto.desktop" 2>&1)
if [ $? -eq 0 ] && [ -z "$out" ]; then pass "desktop entry"; else fail "desktop entry" "$out"; fi
# The entry names every game, and its launcher is the installed program's name.
entry=$root/usr/share/applications/brevanto.desktop
missing=()
for game in Klondike Cruel Golf Spider Freecell; do grep -q "^Comment=.*$game" "$entry" || missing+=("$game"); done
grep -qx 'Categories=Game;CardGame;' "$entry" || missing+=("Categories")
grep -qx 'Exec=brevanto' "$entry" || missing+=("Exec")
[ ${#missing[@]} -eq 0 ] && pass "desktop entry fields" || fail "desktop entry fields" "${missing[*]}"

out=$(appstreamcli validate --no-net "$root"/usr/share/metainfo/*.xml 2>&1)
[ $? -eq 0 ] && pass "metainfo" || fail "metainfo" "$out"

page=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/brevanto.6.gz" 2>"$root/man.err")
if [ $? -eq 0 ] && [ ! -s "$root/man.err" ] && grep -q -- '--scores-dir' <<<"$page"; then
  pass "manual page"
else
  fail "manual page" "$(cat "$root/man.err")"
fi
rm -f "$root/man.err"
# Every option the program's usage names is in the manual page.
usage=$("$root/usr/games/brevanto" --help)
undocumented=()
for option in $(grep -o -- '--[a-z-]*' <<<"$usage" | sort -u); do
  grep -q -- "$option" <<<"$page" || undocumented+=("$option")
done
[ ${#undocumented[@]} -eq 0 ] && pass "manual page options" || fail "manual page options" "${undocumented[*]}"

# The program's folder is opened to everyone, so a program that kept its scores beside itself
# would succeed in doing so and be seen by the scenario.
chmod 777 "$root/usr/games"
if python3 tests/e2e/e2e.py --program "$root/usr/games/brevanto" --deal "$build/tests/e2e/klondike_deal" \
     --golf-deal "$build/tests/e2e/golf_deal" --source . --failures "$build/e2e-failures" package; then
  pass "installed program as an ordinary user"
else
  fail "installed program as an ordinary user"
fi
exit "$failed"
