#!/usr/bin/env bash
# The Windows build, cross-compiled with MinGW-w64 and tested under Wine in a fresh prefix whose
# display is an X server of its own (Xvfb):
#   1. the unit tests that need no simulator in-process, the GUI tests (offscreen), and the
#      Windows-only tests (registry discovery, the serial port through a COM port mapped to a
#      pseudo-terminal);
#   2. the portable folder and the installer (scripts/package-windows.sh); both programs run
#      below from the portable folder, and tests/windows/install_test.sh installs the installer;
#   3. molvanectl.exe and molvane.exe against cartsim (run on Linux, its pseudo-terminal mapped to
#      COM5 and registered as an FTDI device), found by registry discovery alone; molvanectl.exe
#      also recording on a PostgreSQL server (Linux's, as an ordinary user, over TCP with a
#      password); molvane.exe also
#      without the driver and with only a registered port that is missing. What the window shows
#      is read from the file that its --dump-window option keeps writing; it is driven with the
#      keyboard through the X server, and screenshots go to the artefacts folder.
# Installs nothing (scripts/install-deps.sh --windows does). Exits non-zero on any failure.
#
#   MOLVANE_MINGW_BUILD  cross build folder          (default build/mingw, the mingw preset)
#   MOLVANE_HOST_BUILD   Linux build holding cartsim (default build/default)
#   MOLVANE_ARTIFACTS    screenshots, window texts, logs (default build/windows-artifacts)
#   MOLVANE_WERROR=ON    warnings are errors in the cross build
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
MINGW_BUILD=${MOLVANE_MINGW_BUILD:-$ROOT/build/mingw}
HOST_BUILD=${MOLVANE_HOST_BUILD:-$ROOT/build/default}
ARTIFACTS=${MOLVANE_ARTIFACTS:-$ROOT/build/windows-artifacts}
PKG="$ROOT/build/molvane-windows"
JOBS=${MOLVANE_JOBS:-2}
TEST_COM=COM9   # the pty_responder's port for the serial tests
CART_COM=COM5   # cartsim's port for the end-to-end run

source "$ROOT/tests/windows/wine_session.sh"

PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-strip wine wineserver cmake ctest g++ \
  objcopy cmp Xvfb xdotool import "$PG_BIN/initdb" "$PG_BIN/pg_ctl" psql; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/install-deps.sh --windows)"
done

# ---------------------------------------------------------------- build
say "cross build in $MINGW_BUILD"
if [[ ! -f "$MINGW_BUILD/CMakeCache.txt" ]]; then
  (cd "$ROOT" && cmake --preset mingw -B "$MINGW_BUILD" -DMOLVANE_WERROR="${MOLVANE_WERROR:-OFF}")
fi
cmake --build "$MINGW_BUILD" -j "$JOBS"
MOLVANE_MINGW_BUILD="$MINGW_BUILD" "$ROOT/scripts/package-windows.sh"
CTL="$PKG/molvanectl.exe"
GUI="$PKG/molvane.exe"

say "cartsim in $HOST_BUILD"
if [[ ! -f "$HOST_BUILD/CMakeCache.txt" ]]; then
  cmake -S "$ROOT" -B "$HOST_BUILD" -DMOLVANE_BUILD_GUI=OFF -DMOLVANE_BUILD_BENCH=OFF
fi
cmake --build "$HOST_BUILD" --target cartsim -j "$JOBS"
CARTSIM="$HOST_BUILD/src/cartsim"

# ---------------------------------------------------------------- Wine prefix
WORK=$(mktemp -d /tmp/molvane-wine.XXXXXX)
cleanup() {
  for pid in "${STARTED_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  pg_stop
  wine_end
  rm -rf "$WORK"
}
trap cleanup EXIT

say "fresh Wine prefix in $WORK/prefix"
wine_fresh_prefix

g++ -std=c++20 -O1 -Wall -Wextra "$ROOT/tests/windows/host/pty_responder.cpp" -o "$WORK/pty_responder"

# ---------------------------------------------------------------- unit tests
"$WORK/pty_responder" "$(dosdevice $TEST_COM)" >"$WORK/responder.log" 2>&1 &
STARTED_PIDS+=($!)
wait_for "$WORK/responder.log" '^ready' || die "pty_responder did not start"

say "unit tests under Wine"
export MOLVANE_TEST_COM=$TEST_COM
status=0
# The COM port tests share one port, so they run one at a time after the rest. Now and then
# Wine fails to start a test program at all (it ends at once, without a line of output): a test
# that fails is run once more, and still counts as failed when it fails again.
ctest --test-dir "$MINGW_BUILD" -j "$JOBS" --timeout 120 --output-on-failure \
  --repeat until-pass:2 -E 'MappedComPort' | tee "$WORK/ctest.log" || status=1
ctest --test-dir "$MINGW_BUILD" -j 1 --timeout 120 --output-on-failure \
  -R 'MappedComPort' | tee -a "$WORK/ctest.log" || status=1
[[ $status == 0 ]] || die "unit tests under Wine"
grep -q 'MappedComPort' "$WORK/ctest.log" || die "the COM port tests did not run"
# Wine lets a second opener into a COM port, so that one test is skipped there; nothing else is.
if grep -E '\(Skipped\)|\*\*\*Skipped' "$WORK/ctest.log" | grep -v 'MappedComPort.APortIsNotShared'; then
  die "tests were skipped"
fi

# ---------------------------------------------------------------- end to end
# The unit tests above ran without a display (the GUI tests are offscreen); the desktop program
# runs on an X server of its own.
wine_desktop
say "molvanectl.exe without the FTDI driver key"
ctl() { (cd "$WORK" && wine "$CTL" "$@") >"$WORK/out.txt" 2>&1; }
out_has() { grep -qE -- "$1" "$WORK/out.txt"; }
ctl_fails() { ! ctl "$@"; }
ctl_shows() { local pattern=$1; shift; ctl "$@" && out_has "$pattern"; }
ctl_lacks() { local pattern=$1; shift; ctl "$@" && ! out_has "$pattern"; }

# The desktop program, from the portable folder, started in the work folder.
mkdir -p "$ARTIFACTS"
portable_start() { gui_start "$1" "$GUI" "$WORK"; }
NO_DRIVER="No USB Cart drivers have been installed on this system. Install the FTDI VCP driver \
for the cart's USB cable, then plug the cart in again."

mkdir -p "$WORK/flash"
start_cartsim "$CARTSIM" $CART_COM --state "$WORK/cart.state" --dump-flash "$WORK/flash"

check "without the FTDI driver key the driver is reported missing" ctl_fails status
check "  ... with its own message and what to do" \
  out_has 'No USB Cart drivers have been installed on this system\. Install the FTDI VCP driver'

say "molvane.exe without the FTDI driver key"
portable_start no-driver
check "the status field reads Disconnected" eventually 30 shows $STATUS Disconnected
check "  ... and its tip says that the driver is missing" shows "$STATUS (tip)" "$NO_DRIVER"
check "  ... with no message box" lacks qt_msgbox_label
screenshot no-driver
check "  ... Alt+F4 ends the program" gui_close

# A stale entry of an adapter no longer plugged in comes first, as the driver leaves them.
[[ ! -e "$(dosdevice COM3)" ]] || die "COM3 exists in this Wine prefix; the stale entry needs a missing port"
register 'VID_0403+PID_6001+A0STALE' COM3

say "molvane.exe with only a registered port that is missing"
portable_start missing-port
check "the status field reads Disconnected" eventually 30 shows $STATUS Disconnected
check "  ... with no tip: the driver is there" lacks "$STATUS (tip)"
check "  ... Alt+F4 ends the program" gui_close

register 'VID_0403+PID_6001+A6008isPA' $CART_COM

say "molvane.exe against cartsim on $CART_COM"
portable_start cart
check "the PIN list's age is told in a message box" \
  eventually 30 shows_like qt_msgbox_label '^(A pin code |Factory default PIN still active)'
screenshot cart-message
gui_key Return
check "Enter closes the box, and the status field reads Connected" \
  eventually 10 eval 'shows $STATUS Connected && lacks qt_msgbox_label'
screenshot cart-connected
check "  ... Alt+F4 ends the program" gui_close
check "its trace names the COM port" grep -q "^OPEN: $CART_COM @38400" "$WORK/comlog.txt"
check "  ... and shows the PIN list read" grep -q "pin_list_dump" "$WORK/comlog.txt"
cp "$WORK/comlog.txt" "$ARTIFACTS/cart-comlog.txt"

say "molvanectl.exe against cartsim on $CART_COM"

check "status finds the cart by registry discovery" ctl status
check "  ... and prints its status byte" out_has '^[0-9A-Fa-f]{2}'
# Without a site server named, the record is the embedded SQLite file.
check "fleet list names the cart that status reached" ctl_shows '^MV-20417[[:space:]]' fleet list
check "  ... kept in MolvaneFleet.db in the settings folder, the portable folder" \
  test -s "$PKG/MolvaneFleet.db"

say "molvanectl.exe recording on a PostgreSQL site server over TCP"
pg_start
FLEET_URI="postgresql://guarded:right-password@127.0.0.1:$PG_PORT/fleet"
check "status records the cart on the site server" ctl --fleet "$FLEET_URI" status
check "fleet list from the server names the cart" \
  ctl_shows '^MV-20417[[:space:]]' --fleet "$FLEET_URI" fleet list
check "  ... as the server holds it" \
  test "$(pg_sql 'SELECT serial_number FROM carts')" = MV-20417
check "a wrong password is refused" \
  ctl_fails --fleet "postgresql://guarded:wrong-password@127.0.0.1:$PG_PORT/fleet" fleet list
check "  ... with the server's reason and without the password" \
  eval "out_has 'password authentication failed' && ! out_has wrong-password"
pg_stop
check "ports lists the cart's port" ctl ports
check "  ... as answering" out_has "^$CART_COM: cart answered"
check "info reads the versions" ctl info
check "  ... firmware and hardware lines" out_has '^Firmware version 1: .+'
check "pins list" ctl pins list
check "  ... holds the cart's PIN 1234" out_has '^1234[[:space:]]'
check "pins add 556677" ctl pins add 556677
check "  ... is in the list" ctl_shows '^556677[[:space:]]' pins list
check "pins remove 556677" ctl pins remove 556677
check "  ... is gone from the list" ctl_lacks '^556677[[:space:]]' pins list
check "pins export" ctl pins export "$(win_path "$WORK/pins.txt")"
check "  ... the file holds PIN 1234" grep -qP '^1234\t' "$WORK/pins.txt"
check "log export" ctl log export "$(win_path "$WORK/log.txt")"
check "  ... the file has events" test -s "$WORK/log.txt"

head -c 4096 /dev/urandom >"$WORK/firmware.bin"
objcopy -I binary -O ihex "$WORK/firmware.bin" "$WORK/firmware.hex"
check "flash main" ctl flash main "$(win_path "$WORK/firmware.hex")"
check "  ... reports success" out_has 'Complete'
check "the trace names the COM port" grep -q "^OPEN: $CART_COM @38400" "$WORK/comlog.txt"

kill -TERM "$CARTSIM_PID"
wait "$CARTSIM_PID" || true
check "the main board's flash holds the file's image" \
  cmp -n 4096 "$WORK/firmware.bin" "$WORK/flash/main.bin"

if [[ $failures != 0 ]]; then
  echo "--- last molvanectl output:"; cat "$WORK/out.txt"
  die "$failures end-to-end checks"
fi
say "Windows build: all tests passed under Wine; screenshots in $ARTIFACTS"
