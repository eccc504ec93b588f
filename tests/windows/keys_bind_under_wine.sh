#!/usr/bin/env bash
# korvane-keys.exe bind and set under Wine. bind reads real key presses: the
# events are written into the input buffer of a console window of its own
# (own_console_check, under xvfb-run), as on Windows. In a Linux terminal,
# which sends nothing for Shift, Ctrl or Alt alone, it asks for typed key
# names instead, and a typed word is never taken for presses. set saves while another
# process holds the key file open as the running game does: the file is then
# written in place, a copy of the old one kept beside it.
# usage: keys_bind_under_wine.sh PREFIX WINDOWS_BIN WINDOWS_TEST_BIN LINUX_KORVANE_SIM SOURCE_DIR WORK_DIR
. "$(dirname "$0")/keys_wine_test.sh" "$@"
command -v script >/dev/null || korvane_missing script bsdutils
command -v xvfb-run >/dev/null || korvane_missing xvfb-run xvfb
command -v xauth >/dev/null || korvane_missing xauth xauth # xvfb-run needs it
squash() { sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$1" | tr -d ' \t\r\n'; }

# press NAME EXPECTED_STATUS KEYS FILE: bind FILE with the key presses KEYS,
# typed once it asks for the clutch; then Enter closes its window.
press() {
  timeout 120 xvfb-run -a wine "$test_bin/own_console_check.exe" "Press the key for the clutch" "$3" \
    "Press Enter to close this window." 0D -- \
    "$keys" bind "$4" </dev/null >"$1.screen" 2>"$1.err"
  local got=$?
  [ "$got" -eq "$2" ] || { fail "$1: exit status $got, expected $2"; cat "$1.err" >&2; squash "$1.screen" | tail -c 600 >&2; echo >&2; }
}

# Shift alone for the clutch; W and the Right arrow refused; then 1, Enter
# (skips the unbound second gear), Shift refused (the clutch's), Left Ctrl and 4.
press bind_new 0 10,57,27,31,0D,10,A2,34 new.ini
printf '[Keys]\r\nClutch=16\r\nFirstGear=49\r\nThirdGear=162\r\nFourthGear=52\r\n' | cmp -s - new.ini ||
  { fail "bind_new: not the file the presses make:"; cat -A new.ini >&2; }
grep -qF 'Shift,code16' <(squash bind_new.screen) || fail "bind_new: Shift alone was not shown as 16"
grep -qF "itisthegame'sacceleratekey" <(squash bind_new.screen) || fail "bind_new: W was not refused"
grep -qF "itistheplugin'sswitch" <(squash bind_new.screen) || fail "bind_new: the Right arrow was not refused"
grep -qF "itisClutch'skeytoo:holdingtheclutchaloneselectsthirdgear" <(squash bind_new.screen) ||
  fail "bind_new: the clutch's key was not refused for a gear"
grep -qF 'Pressthekeyforsecondgear(noneyet;Enterskipsit):' <(squash bind_new.screen) ||
  fail "bind_new: the question for a key not bound yet"

# A Shift held while another key is pressed is no answer: the capital's key
# is (C, 67); Shift let go alone is (16).
press bind_capital 0 d10,43,u10,0D,0D,0D,0D capital.ini
[ "$("$sim" keys capital.ini | sed -n 3p)" = "Clutch=67" ] ||
  { fail "bind_capital: the Shift of a capital was taken"; cat -A capital.ini >&2; }

# In a Linux terminal it asks for the key's name: Ctrl typed, then Enter for
# each gear, binds the clutch to Ctrl (17), never to the word's letters.
python3 "$(dirname "$0")/terminal_answers.py" "for the clutch" 'Ctrl\r' "for first gear" '\r' \
  "for second gear" '\r' "for third gear" '\r' "for fourth gear" '\r' -- wine "$keys" bind typed.ini \
  >typed.screen 2>&1
got=$?
[ "$got" -eq 0 ] || fail "bind in a terminal: exit status $got"
printf '[Keys]\r\nClutch=17\r\n' | cmp -s - typed.ini ||
  { fail "bind in a terminal: not the key typed"; cat -A typed.ini >&2; squash typed.screen | tail -c 600 >&2; }
grep -qF "Typethekey'snamefortheclutch" <(squash typed.screen) ||
  fail "bind in a terminal: it did not ask for the key's name"

# Ctrl+C at a question stops bind as Esc does: exit 1, the file as it was.
cp new.ini ctrl_c.ini
press bind_ctrl_c 1 31,^43 ctrl_c.ini
cmp -s new.ini ctrl_c.ini || fail "bind_ctrl_c: the file changed"
grep -qF 'Stopped:ctrl_c.iniisleftasitwas.' <(squash bind_ctrl_c.screen) || fail "bind_ctrl_c: not stopped as such"

# set refuses W for the clutch: exit 2, the file untouched.
cp new.ini refused.ini
wine "$keys" set refused.ini Clutch=W >refused.out 2>&1
got=$?
[ "$got" -eq 2 ] || { fail "set Clutch=W: exit status $got, expected 2"; cat refused.out >&2; }
cmp -s new.ini refused.ini || fail "set Clutch=W: the file changed"
tr -d '\r' <refused.out | grep -qF "will not set Clutch to 87 (\"W\"): it is the game's accelerate key" ||
  { fail "set Clutch=W: no reason given"; cat refused.out >&2; }

# On the sample: only the lines of the keys pressed change.
cp "$source/dist/Korvaneconfig.ini" sample.ini
press bind_sample 0 11,0D,0D,0D,35 sample.ini
[ "$("$sim" keys sample.ini | tr '\n' ' ')" = "UpShift=0 DownShift=0 Clutch=17 FirstGear=49 SecondGear=50 ThirdGear=51 FourthGear=53 " ] ||
  fail "bind_sample: the reader gives $("$sim" keys sample.ini | tr '\n' ' ')"
pressed="$(grep -n '^Clutch=' sample.ini | cut -d: -f1)d;$(grep -n '^FourthGear=' sample.ini | cut -d: -f1)d"
diff <(sed "$pressed" "$source/dist/Korvaneconfig.ini") <(sed "$pressed" sample.ini) >/dev/null ||
  fail "bind_sample: other lines changed"

# Esc stops: the file stays as it was.
cp sample.ini copy.ini
press bind_esc 1 12,1B sample.ini
cmp -s copy.ini sample.ini || fail "bind_esc: the file changed"

# set while the file is held open as the game holds it.
cp "$source/dist/Korvaneconfig.ini" Korvaneconfig.ini
wine "$test_bin/key_file_hold_check.exe" Korvaneconfig.ini "$keys" set Korvaneconfig.ini Clutch=Ctrl \
  >held.out 2>&1
got=$?
[ "$got" -eq 0 ] || { fail "set on a held file: exit status $got"; cat held.out >&2; }
cmp -s Korvaneconfig.ini.bak "$source/dist/Korvaneconfig.ini" || fail "set on a held file: no copy of the old file"
[ "$("$sim" keys Korvaneconfig.ini | sed -n 3p)" = "Clutch=17" ] || fail "set on a held file: not saved"
tr -s '\r\n' ' ' <held.out | grep -qF "Another program (perhaps the game) has the file open, so it was written in place, the old one kept as Korvaneconfig.ini.bak. If that program is the game, the change applies at its next start." ||
  { fail "set on a held file: no word of the copy and the next start"; cat held.out >&2; }
[ ! -e Korvaneconfig.ini.new ] || fail "set on a held file: left Korvaneconfig.ini.new"

# And when nothing holds it, the new file replaces the old one, without a copy.
rm Korvaneconfig.ini.bak
wine "$keys" set Korvaneconfig.ini Clutch=Alt >free.out 2>&1 || fail "set on a free file: exit status $?"
[ ! -e Korvaneconfig.ini.bak ] || fail "set on a free file: kept a copy it did not need"
grep -q "written in place" free.out && fail "set on a free file: says it wrote in place"
[ "$("$sim" keys Korvaneconfig.ini | sed -n 3p)" = "Clutch=18" ] || fail "set on a free file: not saved"

finish "korvane-keys.exe bind reads key presses, and set saves also while the key file is held open"
