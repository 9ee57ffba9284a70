#!/usr/bin/env bash
# tests/debian_sources.sh: the source list scripts/debian-sources derives from what apt reads,
# for a table of machines (apt-cache stands in for the machine's apt): only Debian's archives
# get a deb-src entry, one line per archive and suite, and a machine with none fails in one line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CACHE_HOME=$tmp/cache
mkdir "$tmp/bin"
cat >"$tmp/bin/apt-cache" <<'FAKE'
#!/bin/sh
cat "$POLICY"
FAKE
chmod +x "$tmp/bin/apt-cache"

entry() { # PRIORITY URI SUITE/COMPONENT ORIGIN
  printf ' %s %s %s amd64 Packages\n     release v=12,o=%s,n=x,c=main,b=amd64\n     origin host\n' "$@"
}
deb=http://deb.debian.org/debian
sec=http://deb.debian.org/debian-security
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
signed=""
[ -f "$keyring" ] && signed="[signed-by=$keyring] "

check() { # NAME EXPECTED-LIST, with the policy already in $tmp/policy
  local got
  got=$(POLICY=$tmp/policy PATH=$tmp/bin:$PATH "$here/../scripts/debian-sources" list)
  [ "$got" = "$2" ] || { printf 'case %s: got\n%s\nwanted\n%s\n' "$1" "$got" "$2"; exit 1; }
}

{ echo 'Package files:'; echo ' 100 /var/lib/dpkg/status'; echo '     release a=now'
  entry 500 $deb bookworm/main Debian; entry 500 $deb bookworm/contrib Debian
  entry 500 $sec bookworm-security/main Debian; } >"$tmp/policy"
check "Debian only" "deb-src ${signed}$deb bookworm contrib main
deb-src ${signed}$sec bookworm-security main"

{ entry 500 https://deb.nodesource.com/node_20.x nodistro/main "Node Source"
  entry 500 $deb bookworm/main Debian; entry 500 http://ppa.example/repo ./ Example; } >"$tmp/policy"
check "third-party repositories beside Debian" "deb-src ${signed}$deb bookworm main"

entry 500 https://deb.nodesource.com/node_20.x nodistro/main "Node Source" >"$tmp/policy"
if out=$(POLICY=$tmp/policy PATH=$tmp/bin:$PATH "$here/../scripts/debian-sources" fetch "$tmp" x=1 2>&1); then
  echo "case no Debian archive: fetch succeeded"; exit 1
fi
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "case no Debian archive: not one line: $out"; exit 1; }
echo "debian-sources: every case holds"
