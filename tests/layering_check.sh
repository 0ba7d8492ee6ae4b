#!/usr/bin/env bash
# Only host/ may include platform headers (SDL, GL, EGL, Bullet, Recast/Detour); game code reaches
# the platform through the host's interfaces.
set -u
cd "$(dirname "$0")/.."
pattern='#\s*include\s*[<"](SDL|GLES|GL/|EGL|btBullet|Bullet|LinearMath|BulletCollision|BulletDynamics|recastnavigation|Recast|Detour)'
hits=$(grep -rnE "$pattern" --include='*.h' --include='*.cpp' framework game apps tests bench 2>/dev/null | grep -v '^tests/layering_check.sh')
if [ -n "$hits" ]; then
  echo "platform headers outside host/:"; echo "$hits"; exit 1
fi
hits=$(grep -rnE "$pattern" --include='*.h' host/include 2>/dev/null)
if [ -n "$hits" ]; then
  echo "platform headers in the host's public interface:"; echo "$hits"; exit 1
fi
# libzip (content archives) is the host core's private business: only host/src reads archives.
hits=$(grep -rnE '#\s*include\s*[<"]zip\.h' --include='*.h' --include='*.cpp' host/include host/backends framework game apps bench 2>/dev/null)
if [ -n "$hits" ]; then
  echo "libzip outside the host core:"; echo "$hits"; exit 1
fi
echo "ok: platform headers stay inside host/ backends"
