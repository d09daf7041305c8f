#!/usr/bin/env bash
# Fails unless the module exports exactly the three factories, undecorated.
# On a DLL it also checks that only system DLLs are imported; on a shared
# object, that its SONAME carries the ABI's major version
# (librecipline.so.N) and that the file's name begins with it, as ldconfig
# and the packages expect.
set -euo pipefail
module=$1
want=$'CreateIRecip\nCreateIRecipList\nCreateIRecipParser'
case "$module" in
*.dll)
    dump=$(i686-w64-mingw32-objdump -p "$module")
    got=$(awk '/\[Ordinal\/Name Pointer\] Table/{t=1; next} t && /^[ \t]*\[/{print $NF; next} t{t=0}' <<<"$dump" | sort)
    imports=$(awk '/DLL Name:/{print tolower($3)}' <<<"$dump" | sort -u)
    bad=$(grep -v -E '^(kernel32|msvcrt|user32|advapi32|ntdll|ws2_32|shell32|ole32)\.dll$' <<<"$imports" || true)
    if [ -n "$bad" ]; then
        echo "imports DLLs that are not part of Windows:"; echo "$bad"; exit 1
    fi
    ;;
*)
    got=$(nm -D --defined-only "$module" | awk '{print $3}' | sort)
    soname=$(readelf -d "$module" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
    if ! [[ "$soname" =~ ^librecipline\.so\.[1-9][0-9]*$ ]]; then
        echo "SONAME is '$soname', not librecipline.so.N"; exit 1
    fi
    file=$(basename "$(readlink -f "$module")")
    case "$file" in
    "$soname" | "$soname".*) ;;
    *) echo "file name $file does not begin with its SONAME $soname"; exit 1 ;;
    esac
    echo "SONAME: $soname"
    ;;
esac
if [ "$got" != "$want" ]; then
    echo "exports differ; got:"; echo "$got"; exit 1
fi
echo "exports: $(tr '\n' ' ' <<<"$got")"
