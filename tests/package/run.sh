#!/usr/bin/env bash
# The library as its users get it, one check for each way of consuming it:
#  - the native build installed into a staging prefix, and the example built
#    against that with find_package and with pkg-config, run with nothing of
#    the build tree on any path; the Python module imported from there, and
#    built by pip into a virtual environment against it; the command,
#    copied into an installed tree that has moved, finding its library with
#    no variable set, and saying where it looked when there is none;
#  - the Debian packages built from a copy of the tree, lintian without
#    errors, the runtime and -dev packages unpacked into a scratch root and
#    the example built against that both ways, the packaged command and
#    the Python module;
#  - the win32 build installed (bin/ with the DLL and the command stripped
#    and their debug information beside them, include/, lib/ with both
#    import libraries and the .def, doc/, README.txt), its version
#    resources, the Microsoft import library's three decorated names, the
#    example linked through the mingw import library and run under Wine,
#    and the CPack ZIP;
#  - the steps of README.md and examples/README.md (install, Python, every
#    example with CMake, pkg-config, mingw-w64 and lld-link, Windows) run
#    from their own text, so that they cannot drift from what works; the
#    native ones in a fresh copy of the tree after the README's first
#    command (scripts/run.sh).
# The builds are kept in build/package-native and build/package-win32 so
# that runs after the first are quick; everything else lives in a scratch
# folder that is removed at the end. Nothing is installed on the system.
#   tests/package/run.sh [native] [deb] [win32]
set -uo pipefail
# (A pipe into grep lets grep read to the end, not -q: under pipefail a
# writer cut off by an early exit would fail the check.)
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
work=$(mktemp -d "${TMPDIR:-/tmp}/recipline-package.XXXXXX")
# The Wine server of the scratch prefix, if one was started, ends with it.
cleanup() {
    [ -d "$work/win32/wineprefix" ] && WINEPREFIX="$work/win32/wineprefix" wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
expected='John Smith <jsmith@host>, bob@host'
# The mail library's host (examples/print_recipients.cpp) reads this
# message and prints each recipient's decoded name and address.
mail_line='=?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <jm@example.com>, =?iso-8859-1?q?Fran=E7ois?= Pons <fp@example.org>'
mail_expected=$'Jürgen Müller\tjm@example.com\nFrançois Pons\tfp@example.org'
printf 'To: %s\nSubject: two names in encoded words\n\nTo: no field of the header\n' "$mail_line" >"$work/message.eml"
version=$(sed -n 's/^project(recipline VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
passed=0
failed=0

# check NAME COMMAND...: runs one step with its output in a log, shown when
# it fails.
check() {
    local name=$1
    shift
    if "$@" >"$work/$name.log" 2>&1; then
        echo "ok   $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name"
        tail -25 "$work/$name.log" | sed 's/^/     /'
        failed=$((failed + 1))
        return 1
    fi
}

# same WANT GOT: fails showing both unless they are equal.
same() {
    [ "$1" = "$2" ] && return 0
    printf 'expected: %s\n     got: %s\n' "$1" "$2"
    return 1
}

# has_files DIR PATH...: every path exists under DIR.
has_files() {
    local dir=$1 missing=0
    shift
    for f in "$@"; do
        [ -e "$dir/$f" ] || { echo "missing $dir/$f"; missing=1; }
    done
    return $missing
}

# Runs a program with an environment that holds nothing of this tree or of
# recipline: no RECIPLINE_MODULE, no library path but the one given.
run_clean() {
    local libpath=$1
    shift
    env -i PATH=/usr/bin:/bin HOME="$work" ${libpath:+LD_LIBRARY_PATH=$libpath} "$@"
}

# The library a program resolves must come from under DIR.
resolves_under() {
    local dir=$1 libpath=$2 program=$3 lib
    lib=$(run_clean "$libpath" ldd "$program" | awk '/librecipline/ {print $3}')
    case "$lib" in
    "$dir"/*) echo "librecipline from $lib" ;;
    *) echo "librecipline resolved to '$lib', not under $dir"; return 1 ;;
    esac
}

configure_build() {
    local preset=$1 dir=$2
    cmake --preset "$preset" -B "$dir" -DRECIPLINE_TESTS=OFF -DRECIPLINE_BENCH=OFF -DRECIPLINE_DOCS=ON &&
        cmake --build "$dir" -j "$jobs"
}

# readme_steps FILE NAME DIR [OLD=NEW...]: runs the block NAME of FILE as
# it is written (tests/package/readme_steps.py), in DIR, where examples/,
# cmake/ and build/ are the tree's, with nothing of the caller's
# environment but a Wine prefix of the suite's own. OLD=NEW are paths of
# the README that stand for folders of the suite.
readme_steps() {
    local file=$1 name=$2 dir=$3
    shift 3
    mkdir -p "$dir" && for d in examples cmake build; do [ -e "$dir/$d" ] || ln -s "$root/$d" "$dir/$d"; done &&
        python3 tests/package/readme_steps.py "$root/$file" "$name" "$@" >"$dir/$name.sh" &&
        (cd "$dir" && run_clean "" env WINEPREFIX="$work/win32/wineprefix" WINEDEBUG=-all \
            WINEDLLOVERRIDES=mscoree,mshtml= bash "$name.sh")
}

# A copy of the tree as a fresh clone has it, set up and built by the
# README's first command, which must print the example line's table.
readme_first_command() {
    local copy=$1
    mkdir -p "$copy" &&
        git ls-files -z -co --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$copy" &&
        same "0  John Smith    SMTP  jsmith@host" \
            "$(cd "$copy" && run_clean "" bash scripts/run.sh 'John Smith <jsmith@host>, bob@host' | sed -n 2p)"
}

# The README's Python session, as a doctest in the tree at DIR, with the
# PYTHONPATH the README gives.
readme_python() {
    local dir=$1
    python3 tests/package/readme_steps.py --raw README.md python >"$work/native/readme-python.txt" &&
        (cd "$dir" && run_clean "" env PYTHONPATH=build/native/python /usr/bin/python3 -m doctest \
            "$work/native/readme-python.txt")
}

# --- the native build, installed -------------------------------------------

native_install() {
    local stage=$work/native/stage
    cmake --install build/package-native --prefix "$stage" &&
        has_files "$stage" bin/recipline include/recipline/recipline.h lib/librecipline.so \
            "lib/librecipline.so.1" include/recipline/mail.h lib/librecipline-mail.so lib/librecipline-mail.so.0 \
            lib/pkgconfig/recipline-mail.pc lib/pkgconfig/recipline.pc lib/cmake/recipline/reciplineConfig.cmake \
            lib/cmake/recipline/reciplineConfigVersion.cmake share/man/man1/recipline.1 \
            share/doc/recipline/html/index.html share/doc/recipline/html/behaviours.html \
            share/bash-completion/completions/recipline share/zsh/vendor-completions/_recipline \
            share/fish/vendor_completions.d/recipline.fish &&
        bash tests/host/check_exports.sh "$stage/lib/librecipline.so"
}

# example_find_package PREFIX LIBDIR OUT [LIBPATH]: builds the examples with
# CMake against PREFIX and runs them. The mail library of an unpacked
# package, outside the loader's folders, finds its recipient library only
# through LIBPATH (under /usr it needs none; an installed tree's has a run
# path of its own).
example_find_package() {
    local prefix=$1 libdir=$2 out=$3 libpath=${4-}
    cmake -S examples -B "$out" -DCMAKE_PREFIX_PATH="$prefix" &&
        cmake --build "$out" &&
        resolves_under "$libdir" "" "$out/parse_format" &&
        same "$expected" "$(run_clean "" "$out/parse_format")" &&
        same "$mail_expected" "$(run_clean "$libpath" "$out/print_recipients" "$work/message.eml")"
}

# example_pkg_config LIBDIR OUT [SYSROOT]: builds the example with the flags
# pkg-config gives (PKG_CONFIG_LIBDIR=LIBDIR/pkgconfig) and runs it.
example_pkg_config() {
    local libdir=$1 out=$2 sysroot=${3-}
    local flags
    flags=$(PKG_CONFIG_LIBDIR="$libdir/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$sysroot" \
        pkg-config --cflags --libs "recipline >= $version") || return 1
    echo "pkg-config: $flags"
    # shellcheck disable=SC2086
    g++ examples/parse_format.cpp $flags -o "$out" &&
        resolves_under "$libdir" "$libdir" "$out" &&
        same "$expected" "$(run_clean "$libdir" "$out")" || return 1
    flags=$(PKG_CONFIG_LIBDIR="$libdir/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$sysroot" \
        pkg-config --cflags --libs "recipline-mail >= $version") || return 1
    echo "pkg-config: $flags"
    # shellcheck disable=SC2086
    # The linker looks for the recipient library the mail library names
    # in the system's folders, which a scratch root is not one of.
    g++ examples/print_recipients.cpp $flags ${sysroot:+-Wl,-rpath-link,$libdir} -o "$out-mail" &&
        same "$mail_expected" "$(run_clean "$libdir" "$out-mail" "$work/message.eml")"
}

# The command copied into an installed tree that has since moved finds the
# library there; alone, it says where it looked.
native_command() {
    local moved=$work/native/moved out
    mv "$work/native/stage" "$moved" &&
        cp build/package-native/recipline "$moved/bin/recipline" &&
        same "0  -             SMTP  a@b" "$(run_clean "" "$moved/bin/recipline" parse a@b | tail -1)" || return 1
    mkdir -p "$work/native/alone" && cp build/package-native/recipline "$work/native/alone/"
    out=$(run_clean "" "$work/native/alone/recipline" parse a@b 2>&1)
    local status=$?
    echo "$out"
    [ $status -eq 1 ] &&
        grep -q "^  $work/native/alone/librecipline.so: " <<<"$out" &&
        grep -q "^  $work/native/alone/../lib/librecipline.so.1: " <<<"$out" &&
        grep -q "^  librecipline.so.1 through the system's loader: " <<<"$out"
}

# The manual page tells of every command and option, long and short, that
# the help texts name, and says where to read more (SEE ALSO).
native_manual() {
    local page=$work/native/moved/share/man/man1/recipline.1 prog=build/package-native/recipline
    local commands help missing=0
    # The commands are the overall help's "Commands:" list.
    commands=$("$prog" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\)  .*/\1/p')
    [ -n "$commands" ] || { echo "no commands in the help"; return 1; }
    for c in $commands; do
        grep -qx "\.B $c" "$page" || { echo "the manual page has no entry for the command $c"; missing=1; }
    done
    # Long options and short ones (-o, not the -8 of UTF-8).
    help=$({ "$prog" --help; for c in $commands; do "$prog" "$c" --help; done; } |
        grep -oE -- '(^|[^[:alnum:]-])-(-[a-z][a-z-]*|[A-Za-z]\b)' | sed 's/^[^-]*//' | sort -u)
    for option in $help; do
        # roff writes each hyphen of an option as \-.
        grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" "$page" || { echo "the manual page does not tell of $option"; missing=1; }
    done
    grep -qx '\.SH "\?SEE ALSO"\?' "$page" || { echo "the manual page has no SEE ALSO"; missing=1; }
    # What man itself finds wrong with the page (lintian reports the same).
    if command -v man >/dev/null; then
        local warnings
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || { echo "$warnings"; missing=1; }
    fi
    return $missing
}

# import_recipline SITE LIBPATH [PYTHON]: Debian's python3 (or PYTHON)
# imports the module from SITE alone (the library through the module's own
# search path, or LIBPATH) and gets the example's line back.
import_recipline() {
    local site=$1 libpath=$2 python=${3-/usr/bin/python3}
    same "$expected" "$(run_clean "$libpath" env PYTHONPATH="$site" "$python" -c \
        'import recipline; print(recipline.format(recipline.parse("John Smith <jsmith@host>, bob@host")))')"
}

# pip's way: a virtual environment that sees Debian's setuptools, the
# module built from a copy of the sources against the staged library
# (pkg-config), imported from the environment.
native_pip() {
    local src=$work/native/pip-src venv=$work/native/venv
    mkdir -p "$src" && cp -r python check mail hostkit interface "$src/" &&
        /usr/bin/python3 -m venv --system-site-packages "$venv" &&
        PKG_CONFIG_PATH="$work/native/stage/lib/pkgconfig" "$venv/bin/pip" install -q --no-build-isolation --no-index \
            "$src/python" &&
        import_recipline "" "" "$venv/bin/python"
}

suite_native() {
    mkdir -p "$work/native"
    check native-build configure_build native build/package-native || return
    check native-install native_install
    check native-example-find-package example_find_package "$work/native/stage" "$work/native/stage/lib" "$work/native/ex"
    check native-example-pkg-config example_pkg_config "$work/native/stage/lib" "$work/native/pf"
    check native-python import_recipline "$(echo "$work"/native/stage/lib/python3*/*-packages)" ""
    check native-pip native_pip
    check native-command-installed native_command
    check native-manual native_manual
    check native-completion installed_completion "$work/native/moved/share" "$work/native/moved/bin/recipline"
    # The README's own steps in a fresh copy of the tree after its first
    # command, with /opt/recipline and /tmp in the suite's folder.
    local fresh=$work/native/fresh subs=(/opt/recipline="$work/native/opt" /tmp/="$work/native/tmp/")
    mkdir -p "$work/native/tmp"
    check native-readme-first-command readme_first_command "$fresh" || return
    check native-readme-install readme_steps README.md install "$fresh" "${subs[@]}" &&
        for b in cmake pkg-config; do
            check "native-readme-example-$b" readme_steps examples/README.md "$b" "$fresh" "${subs[@]}"
        done
    check native-readme-python readme_python "$fresh"
}

# --- the Debian packages -----------------------------------------------------

deb_build() {
    mkdir -p "$work/deb/src" &&
        git ls-files -z -co --exclude-standard | tar --null -T - -cf - | tar -xf - -C "$work/deb/src" &&
        (cd "$work/deb/src" && dpkg-buildpackage -us -uc -b -j"$jobs") &&
        ls "$work"/deb/*.deb
}

deb_unpack() {
    local arch
    arch=$(dpkg-architecture -qDEB_HOST_ARCH)
    for p in librecipline1 librecipline-mail0 librecipline-dev recipline python3-recipline; do
        dpkg -x "$work/deb/${p}_${version}_${arch}.deb" "$work/deb/root" || return 1
    done
    dpkg -x "$work/deb/librecipline-doc_${version}_all.deb" "$work/deb/root" || return 1
    local libdir=$work/deb/root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    has_files "$work/deb/root" usr/bin/recipline usr/share/man/man1/recipline.1.gz usr/include/recipline/recipline.h \
        usr/share/doc/librecipline-doc/html/index.html usr/share/doc/librecipline-doc/html/behaviours.html \
        usr/share/doc/librecipline-dev/examples/parse_format.cpp usr/include/recipline/mail.h \
        usr/share/doc/librecipline-dev/examples/print_recipients.cpp \
        usr/share/bash-completion/completions/recipline usr/share/zsh/vendor-completions/_recipline \
        usr/share/fish/vendor_completions.d/recipline.fish &&
        bash tests/host/check_exports.sh "$libdir/librecipline.so.1"
}

# installed_completion SHARE COMMAND: the completion scripts installed under
# SHARE, each where its shell looks, complete every command and option of
# the installed command's help texts (tests/cli/completion_test.py), and
# zsh and fish read them where they are installed.
installed_completion() {
    local share=$1 command=$2 folder
    folder=$(mktemp -d "$work/completion.XXXXXX")
    ln -s "$share/bash-completion/completions/recipline" "$folder/recipline.bash" &&
        ln -s "$share/zsh/vendor-completions/_recipline" "$folder/_recipline" &&
        ln -s "$share/fish/vendor_completions.d/recipline.fish" "$folder/recipline.fish" &&
        python3 tests/cli/completion_test.py "$command" "$folder" || return 1
    if command -v zsh >/dev/null; then zsh -n "$folder/_recipline" || return 1; fi
    if command -v fish >/dev/null; then fish -n "$folder/recipline.fish" || return 1; fi
}

suite_deb() {
    mkdir -p "$work/deb"
    local libdir
    libdir=$work/deb/root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    check deb-build deb_build || return
    check deb-lintian lintian --fail-on error "$work"/deb/*.changes
    check deb-unpack deb_unpack || return
    check deb-example-find-package example_find_package "$work/deb/root/usr" "$libdir" "$work/deb/ex" "$libdir"
    check deb-example-pkg-config example_pkg_config "$libdir" "$work/deb/pf" "$work/deb/root"
    check deb-command same "0  -             SMTP  a@b" \
        "$(run_clean "" "$work/deb/root/usr/bin/recipline" parse a@b | tail -1)"
    check deb-completion installed_completion "$work/deb/root/usr/share" "$work/deb/root/usr/bin/recipline"
    check deb-python import_recipline "$work/deb/root/usr/lib/python3/dist-packages" "$libdir"
}

# --- the win32 build, installed ----------------------------------------------

wine_run() {
    env WINEPREFIX="$work/win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wine "$@"
}

# What a program run under Wine writes, without the console's \r. Wine's
# first runs in a new prefix now and then lose a process start, which shows
# as no output at all: such a run is tried once more.
wine_output() {
    local out
    out=$(wine_run "$@" | tr -d '\r')
    [ -n "$out" ] || out=$(wine_run "$@" | tr -d '\r')
    printf '%s\n' "$out"
}

win32_install() {
    local stage=$work/win32/stage
    cmake --install build/package-win32 --prefix "$stage" &&
        has_files "$stage" bin/recipline.dll bin/recipline.exe include/recipline/recipline.h \
            lib/librecipline.dll.a lib/recipline.lib lib/recipline.def lib/cmake/recipline/reciplineConfig.cmake \
            include/recipline/mail.h lib/librecipline-mail.a lib/pkgconfig/recipline-mail.pc README.txt doc/html/index.html &&
        bash tests/host/check_exports.sh "$stage/bin/recipline.dll"
}

# The DLL and the command installed stripped, each naming its debug
# information beside it, which holds what was stripped.
win32_stripped() {
    local f sections ok=0
    for f in recipline.dll recipline.exe; do
        sections=$(i686-w64-mingw32-objdump -h "$work/win32/stage/bin/$f")
        grep -q '\.debug_info' <<<"$sections" && { echo "$f still has its debug information"; ok=1; }
        grep -q '\.gnu_debuglink' <<<"$sections" || { echo "$f has no .gnu_debuglink"; ok=1; }
        # The section's bytes, from objdump's hex columns: the name, a NUL.
        same "$f.debug" "$(i686-w64-mingw32-objdump -s -j .gnu_debuglink "$work/win32/stage/bin/$f" | python3 -c '
import re, sys
hex = "".join(m.group(1).replace(" ", "") for m in (re.match(r" [0-9a-f]+ ((?:[0-9a-f]+ ?){1,4})", line) for line in sys.stdin) if m)
print(bytes.fromhex(hex).split(b"\0")[0].decode())')" || ok=1
        i686-w64-mingw32-objdump -h "$work/win32/stage/bin/$f.debug" | grep '\.debug_info' >/dev/null ||
            { echo "$f.debug holds no debug information"; ok=1; }
        ls -l "$work/win32/stage/bin/$f" "$work/win32/stage/bin/$f.debug"
    done
    return $ok
}

# Each module's version resource names its file and the project's version.
win32_resources() {
    local f strings ok=0
    for f in recipline.dll recipline.exe; do
        llvm-readobj --coff-resources "$work/win32/stage/bin/$f" | grep 'Type: VERSIONINFO' >/dev/null ||
            { echo "$f has no version resource"; ok=1; }
        strings=$(strings -el -n 3 "$work/win32/stage/bin/$f")
        same "$f" "$(grep -x -A1 OriginalFilename <<<"$strings" | tail -1)" || ok=1
        same "$version" "$(grep -x -A1 ProductVersion <<<"$strings" | tail -1)" || ok=1
    done
    return $ok
}

# Microsoft's linker finds the decorated names the header declares, and
# imports them by their undecorated names.
win32_msvc_import_library() {
    local lib=$work/win32/stage/lib/recipline.lib
    same "_CreateIRecip@4 _CreateIRecipList@4 _CreateIRecipParser@4" \
        "$(llvm-nm "$lib" | awk '$2 == "T" && $3 !~ /^__imp_/ {print $3}' | sort | xargs)" &&
        same 3 "$(llvm-readobj "$lib" | grep -c 'Name type: undecorate')"
}

# The example linked the ordinary way, through librecipline.dll.a.
win32_example() {
    local stage=$work/win32/stage app=$work/win32/app
    mkdir -p "$app" && cp "$stage/bin/recipline.dll" "$app/" &&
        i686-w64-mingw32-g++-posix -I "$stage/include" examples/parse_format.cpp -L "$stage/lib" -lrecipline \
            -static -o "$app/parse_format.exe" &&
        i686-w64-mingw32-objdump -p "$app/parse_format.exe" | grep 'DLL Name: recipline.dll' >/dev/null &&
        wineboot_once &&
        same "$expected" "$(cd "$app" && wine_output parse_format.exe)" || return 1
    # The mail library, static, through the flags of its pkg-config file.
    local flags
    flags=$(PKG_CONFIG_LIBDIR="$stage/lib/pkgconfig" pkg-config --cflags --libs recipline-mail) || return 1
    echo "pkg-config: $flags"
    cp "$work/message.eml" "$app/" &&
        # shellcheck disable=SC2086
        i686-w64-mingw32-g++-posix examples/print_recipients.cpp $flags -static -o "$app/print_recipients.exe" &&
        # grep reads all of objdump's output (-q would end the pipe early).
        i686-w64-mingw32-objdump -p "$app/print_recipients.exe" | grep 'DLL Name: recipline.dll' &&
        same "$mail_expected" "$(cd "$app" && wine_output print_recipients.exe message.eml)"
}

wineboot_once() {
    [ -d "$work/win32/wineprefix" ] && return 0
    env WINEPREFIX="$work/win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wineboot -i >/dev/null 2>&1
    return 0
}

win32_command() {
    wineboot_once &&
        same "0  -             SMTP  a@b" \
            "$(cd "$work" && wine_output "$work/win32/stage/bin/recipline.exe" parse a@b | tail -1)"
}

win32_zip() {
    local zip=$work/win32/cpack/recipline-$version-win32.zip
    (cd build/package-win32 && cpack -G ZIP -B "$work/win32/cpack") &&
        python3 -m zipfile -l "$zip" >"$work/win32/zip.txt" &&
        for f in bin/recipline.dll bin/recipline.exe include/recipline/recipline.h lib/librecipline.dll.a \
            include/recipline/mail.h lib/librecipline-mail.a \
            lib/recipline.lib lib/recipline.def doc/html/index.html doc/html/behaviours.html README.txt \
            bin/recipline.dll.debug bin/recipline.exe.debug; do
            grep -q "recipline-$version-win32/$f " "$work/win32/zip.txt" || { echo "the ZIP lacks $f"; return 1; }
        done
    # Unpacked anywhere, its pkg-config file points into the unpacked tree.
    local tree=$work/win32/unzipped/recipline-$version-win32 includedir
    python3 -m zipfile -e "$zip" "$work/win32/unzipped" &&
        includedir=$(PKG_CONFIG_LIBDIR="$tree/lib/pkgconfig" pkg-config --variable=includedir recipline) &&
        has_files "$includedir" recipline/recipline.h &&
        case "$(realpath "$includedir")" in "$tree"/*) ;; *) echo "includedir $includedir"; false ;; esac
}

suite_win32() {
    mkdir -p "$work/win32"
    check win32-build configure_build win32 build/package-win32 || return
    check win32-install win32_install || return
    check win32-stripped win32_stripped
    check win32-resources win32_resources
    check win32-msvc-import-library win32_msvc_import_library
    check win32-example-import-library win32_example
    check win32-command-installed win32_command
    check win32-zip win32_zip
    local steps=$work/win32/steps subs=(build/win32=build/package-win32 C:/recipline="$work/win32/C/recipline")
    check win32-readme-install readme_steps README.md windows "$steps" "${subs[@]}" &&
        wineboot_once &&
        for b in mingw mingw-cmake msvc; do
            check "win32-readme-example-$b" readme_steps examples/README.md "$b" "$steps" "${subs[@]}"
        done
}

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(native deb win32)
for part in "${parts[@]}"; do
    "suite_$part"
done
echo "package: $passed passed, $failed failed"
[ $failed -eq 0 ]
