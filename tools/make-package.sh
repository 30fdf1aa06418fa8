#!/usr/bin/env bash
# Builds the program (the dev preset's build/, optimised with debugging information, which the package strips) and its
# Debian package with CPack, checks that apt can install it with its dependencies on this Debian (a simulation:
# nothing is installed), then installs it into a fresh root, runs it as an unprivileged user and removes it again
# (tools/test-package.sh). Prints the package's path.
#
#   tools/make-package.sh [--no-test]
#
# On a fresh Debian machine install the result with `apt-get install ./build/velmora_*.deb` and remove it with
# `apt-get purge velmora`.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
rm -f build/velmora_*.deb
(cd build && cpack -G DEB)
package=$(ls "$PWD"/build/velmora_*.deb)
dpkg-deb --field "$package" Package Version Depends
if [ "$(id -u)" -eq 0 ]; then
    apt-get install --simulate --no-install-recommends -q "$package" >/dev/null \
        || { echo "apt cannot install $package with its dependencies" >&2; exit 1; }
fi
if [ "${1:-}" != "--no-test" ]; then
    tools/test-package.sh "$package"
fi
echo "$package"
