# Sourced by the gallery's window tests (needs $game, the executable, and $out, an existing folder).
# start_gallery ARGS...: plays the gallery scene in a window with ARGS added, its log in
# $out/game.log, killed if the test script exits early; returns once the window shows and the
# scene has started, with the game's process in $pid and its window in $wid.
start_gallery() {
  "$game" --scene scenes/gallery.scene.json "$@" 2>"$out/game.log" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  wid=$(xdotool search --sync --onlyvisible --name "Stamp Rally" | head -n 1)
  for _ in $(seq 1 100); do
    grep -q "app.start" "$out/game.log" && break
    sleep 0.1
  done
  sleep 1.5
}
