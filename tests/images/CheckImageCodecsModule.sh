#!/usr/bin/env bash
# Checks the image decoders' module against the programs that load it:
#   - the program given first loads neither libvips, lcms2 nor OpenCV itself (they come with
#     the module, once a picture is read);
#   - every function the module takes from its program is exported by each program given.
# Usage: CheckImageCodecsModule.sh MODULE PROGRAM [PROGRAM ...]
set -euo pipefail
module=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

nm -D --undefined-only "$module" | awk '{print $2}' | sed 's/@.*//' | sort -u > "$work/undefined"
for library in $(ldd "$module" | awk '/=> \//{print $3}'); do
    nm -D --defined-only "$library" 2>/dev/null | awk '{print $3}'
done | sed 's/@.*//' | sort -u > "$work/libraries"
# What neither the module's libraries nor the loader provide comes from the program.
comm -23 "$work/undefined" "$work/libraries" |
    grep -v -E '^(_ITM_|__gmon_start__|__tls_get_addr)' > "$work/from-program" || true
if [ ! -s "$work/from-program" ]; then
    echo "the module takes nothing from its program: the check would prove nothing" >&2
    exit 1
fi

status=0
if readelf -d "$1" | grep NEEDED | grep -E -i 'vips|lcms|opencv'; then
    echo "$1 loads the decoders' libraries at its start" >&2
    status=1
fi
for program in "$@"; do
    nm -D --defined-only "$program" | awk '{print $3}' | sort -u > "$work/program"
    missing=$(comm -23 "$work/from-program" "$work/program" | c++filt)
    if [ -n "$missing" ]; then
        echo "$program does not export what the module takes from it:" >&2
        echo "$missing" >&2
        echo "(reference it in src/images/ImageCodecs.cpp, keepWhatTheModuleCalls)" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "the module takes $(wc -l < "$work/from-program") functions from its programs; all are there"
exit $status
