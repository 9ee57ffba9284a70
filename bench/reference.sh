# Sourced by the benches: builds a copy of the plain-SDL reference scenes into a temporary
# directory, $ref, removed when the bench ends.
ref_src=${VW_BENCH_REFERENCE:-../shared/bench-reference}
ref=$(mktemp -d)
trap 'rm -rf "$ref"' EXIT
cp -r "$ref_src"/. "$ref"
make -s -C "$ref" >/dev/null
